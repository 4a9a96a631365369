/*
 * Holds the controls and the working state of a settlement window. The controls are public
 * pointers that start as null, and the actions are public slots, so other code can reach both. The
 * private members keep values between calls: the current account code, a second account code, a
 * date, a series and a list of customers. Keys, the closing of the window and events of watched
 * widgets come in through the three protected overrides.
 */
#pragma once
// frmAccountSattlement ("Account Sattlement"): settles one credit customer or
// one day's bills of a series. The reads and the purge are in
// account_settlement.h; this screen maps keys and clicks onto them.
#include <QWidget>

#include "accounts/account_settlement.h"
#include "ui/form_manager_ui.h"

class DateBox;
class EntryWatch;
class NumberBox;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;

// QWidget has to stay the first base, because moc requires the QObject-derived class ahead of
// other bases such as ModeForm.
class frmAccountSattlement : public QWidget, public ModeForm {
    Q_OBJECT
public:
    explicit frmAccountSattlement(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QRadioButton* OpCustomerwise = nullptr;
    QRadioButton* OpDatewise = nullptr;
    QFrame* Frame5 = nullptr;
    QLineEdit* txtCustomer = nullptr;
    QFrame* Frame6 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtSr = nullptr;
    DateBox* txtVDate = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* Command1 = nullptr;
    QTreeWidget* LV1 = nullptr;
    QWidget* gridsArea = nullptr;
    QTableWidget* MSGrid = nullptr;
    QTableWidget* MSGrid2 = nullptr;
    QTableWidget* MSGRID3 = nullptr;
    QFrame* Frame2 = nullptr;
    QLineEdit* txtTotalSale = nullptr;
    QLineEdit* txtReceipt = nullptr;
    NumberBox* txtAdjestment = nullptr;
    QLineEdit* txtClosing = nullptr;
    QLineEdit* txtRemark = nullptr;
    QLineEdit* txtSrno = nullptr;
    QPushButton* cmdSettlement = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* Frame3 = nullptr;
    QTableWidget* MSGRID4 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

    // The form's current account code (set by taking a customer from the list).
    const QString& currentAccount() const { return acno_; }

    bool hasUnsavedEntry() const override;
    // Does nothing, so a change of mode leaves the controls here as they are.
    void applyMode() override {}

public slots:
    void Show();
    void Settlement();
    void SettlementListToggle();
    void ExportList();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void modeChosen();
    void counterChosen();
    void customerChanged();
    void fillCustomerList();
    void takeCustomer();
    void calcClosing();
    void fillBills(const acc::SettleBills& b);
    void fillLedger();
    void fillItems(const QList<acc::SettleItemRow>& rows, bool withGodown);
    void fillDay(const QList<acc::SettleDayCustomer>& rows);
    void fillSettlementList();

    EntryWatch* typed_ = nullptr;  // the adjustment and the remark
    // currentAccount() hands out a reference to this string, so a caller that needs the code after
    // it changes, or after the form is gone, must copy it.
    QString acno_;
    QString shownAcno_;
    QList<acc::SettleDayCustomer> dayCustomers_;
    QDate shownDate_;
    QString shownSeries_;
};
