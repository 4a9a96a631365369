#pragma once
// Stock lines of a category or manufacturer in a date range, ticked and
// deleted; their batches' and items' stock follows.
#include <QWidget>

class DateBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmDeleterecordwithcategory : public QWidget {
    Q_OBJECT
public:
    explicit frmDeleterecordwithcategory(QWidget* parent = nullptr);

    QRadioButton* OpCategory = nullptr;
    QRadioButton* OpCompany = nullptr;
    QComboBox* txtCategory = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QCheckBox* chkdeleteall = nullptr;
    QCheckBox* chkdeletesale = nullptr;
    QCheckBox* chkDeletePurchase = nullptr;
    QPushButton* cmdShow = nullptr;
    QTreeWidget* LV1 = nullptr;
    QPushButton* Command1 = nullptr;  // Select All
    QPushButton* Command2 = nullptr;  // Invert All
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* Label4 = nullptr;

public slots:
    void cmdShow_Click();
    void Command1_Click();
    void Command2_Click();
    void cmdDelete_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadCategoryNames();
    void LoadCompanyNames();
};
