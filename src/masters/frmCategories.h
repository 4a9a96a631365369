#pragma once
// "Categories": item categories (level I) and the group categories that
// gather them for the group-wise reports (level 2).
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmCategories : public QWidget {
    Q_OBJECT
public:
    explicit frmCategories(QWidget* parent = nullptr);

    void RefreshCategoryList();
    void RefreshGroupCounts();
    void RefreshGroupMembers();
    void FillGroupCategoryList();
    void FillFreeCategoryList();
    void ClearCategoryBoxes();
    bool isAdding() const { return adding_; }
    const QString& defaultScheme() const { return defaultScheme_; }

    QLabel* lblLevel1 = nullptr;
    QLabel* lblLevel2 = nullptr;
    QLineEdit* txtCategoryName = nullptr;
    QLineEdit* txtCategoryID = nullptr;
    QComboBox* txtBarcode = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTreeWidget* lv1 = nullptr;
    QComboBox* txtGCategory = nullptr;
    QComboBox* txtCategory = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QTreeWidget* LV2 = nullptr;
    QTreeWidget* LV3 = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void Command1_Click();
    void Command2_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void load();
    bool loadSelectedCategory();
    void txtCategoryName_LostFocus();

    QString defaultScheme_;
    QString oldName_;
    QString proposedCode_;
    bool adding_ = false;
};
