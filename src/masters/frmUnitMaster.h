#pragma once
// "Unit Master": the units of measure items name in their packing.
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmUnitMaster : public QWidget {
    Q_OBJECT
public:
    explicit frmUnitMaster(QWidget* parent = nullptr);

    void ClearUnitBoxes();
    bool isAdding() const { return adding_; }

    QLineEdit* txtCategoryName = nullptr;
    QLineEdit* txtCategoryID = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTreeWidget* lv1 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void refillAll();
    bool loadSelectedUnit();
    void txtCategoryName_LostFocus();

    bool adding_ = false;
    QString oldName_;
    // The code the name box proposed; an add still carrying it takes the code afresh.
    QString proposedCode_;
};
