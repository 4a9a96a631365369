#pragma once
// One screen for three purchase analyses, by the mode its menu entry gives:
// the bill-wise register of a supplier and an item ("ITEM_WISE_PUR"), and
// purchases by category ("CATEGORYWISEPUR") or company ("COMPANYWISEPUR")
// and supplier. The rules are in reports/purchase_analysis.
#include "reports/purchase_analysis.h"
#include "reports/report_screen_ui.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QTreeWidget;

class frmSupplierItemWisePurchase : public ReportScreen {
    Q_OBJECT
public:
    explicit frmSupplierItemWisePurchase(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    DateBox* from = nullptr;
    QLabel* Label2 = nullptr;
    DateBox* Upto = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* aacname = nullptr;
    QTreeWidget* ListofCustomer = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* ainame = nullptr;
    QTreeWidget* ListofItem = nullptr;
    QCheckBox* Check1 = nullptr;
    QFrame* Frame2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* Command2 = nullptr;

    // The row last chosen from each list: its code and the name it wrote.
    QString CustomerListCode, ItemListCode;

    PurchaseAnalysisMode mode() const { return mode_; }
    // The boxes and the dates as the loaders take them.
    PurchaseAnalysisCriteria criteria() const;

    void applyMode() override;

public slots:
    void AC_NAME();
    void INAME_LIST();
    void cmdOk_Click();
    void Command1_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();
    void setUpMode();
    void showList(QTreeWidget* list, QLineEdit* box);
    // Takes the list's current row when the list is shown; false otherwise.
    bool choose(QTreeWidget* list);
    void ainameEdited();
    static void setColumns(QTreeWidget* list, const PickListColumns& columns);

    PurchaseAnalysisMode mode_ = PurchaseAnalysisMode::None;
    QString customerListName_, itemListName_;
};
