#pragma once
// "Packing Slip": packs sold lines of an account's saved bills into
// consignments, lists the slips, shows a day's courier manifest and prints a
// slip. The rules live in sales/packing_slip.h.
#include <QWidget>

#include "sales/packing_slip.h"

class DateBox;
class NumberBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;

class frmPackingSlip : public QWidget {
    Q_OBJECT
public:
    explicit frmPackingSlip(QWidget* parent = nullptr);

    // The entry area.
    QWidget* Pt1 = nullptr;
    DateBox* txtVdate = nullptr;
    QLineEdit* txtPackingSlip = nullptr;
    QLineEdit *txtACName = nullptr, *txtACNo = nullptr, *txtCustomerName = nullptr,
              *txtMobile = nullptr, *txtEmail = nullptr, *txtAdd1 = nullptr, *txtAdd2 = nullptr,
              *txtadd3 = nullptr;
    QComboBox* txtBox = nullptr;
    NumberBox *txtX = nullptr, *txtY = nullptr, *txtZ = nullptr, *txtWT = nullptr;
    QLineEdit* txtAirwayBill = nullptr;
    QComboBox* txtCOD = nullptr;
    QLineEdit *txtRefNo = nullptr, *txtTQTY = nullptr, *txtTitem = nullptr;
    QTreeWidget *LVCustomer = nullptr, *LV2 = nullptr;
    QTableWidget* MSGRID = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton *Command1 = nullptr, *Command3 = nullptr, *Command4 = nullptr, *Command5 = nullptr,
                *Command6 = nullptr, *cmdPrint = nullptr;
    // The list of slips and the manifest.
    QGroupBox* Frame1 = nullptr;
    QTableWidget* MSGrid1 = nullptr;
    DateBox* txtVVDate = nullptr;
    QPushButton *Command8 = nullptr, *Command7 = nullptr, *Command2 = nullptr, *cmdexport = nullptr,
                *cmdClose = nullptr;

    const PackingSlipState& slip() const { return slip_; }
    // The title of the report window the last Print opened.
    QString lastPrintTitle;

public slots:
    void Command1_Click();
    void LV2_DblClick();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();
    void Command8_Click();
    void Command7_Click();
    void Command2_Click();
    void cmdexport_Click();
    void cmdPrint_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    // Save; false when it failed (and was told).
    bool save();
    void fillAccounts();
    void takeAccount();
    void fillSlipGrid();
    void fillSlipList();
    void fillBoxSizes();
    void boxSizeChosen(int index);
    SlipHeader header() const;
    void showHeader(const SlipHeader& h);
    void showSlipNo();
    QWidget* box(const QString& name) const;
    // A pack, save or delete refused because the slip was changed or deleted
    // on another workstation: asks, then shows the stored slip or goes on to
    // a new one with the boxes kept.
    void settleChangedElsewhere();

    PackingSlipState slip_;
    QList<PackingAccount> accounts_;
    QList<SlipListRow> listRows_;
    bool manifestShown_ = false;
};

// Registers "frmPackingSlip" with the form manager.
void RegisterPackingSlipForms();
