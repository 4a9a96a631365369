#pragma once
// The frame "Bill by Bill " of a voucher or note screen: ("Ref by." and,)
// bill by bill, the party's pending bills, the amount set against one, and
// the line's allocations with their total. A voucher screen puts its
// narration and its Add button into the frame; the screen says which line
// (or note) the allocations belong to.
#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "accounts/bill_allocation.h"

class NumberBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// What a screen's frame shows beyond the bills and allocations: the voucher
// screens' look unless told otherwise.
struct BillFrameLook {
    bool refBy = true;                 // "Ref by." chooses on account or bill by bill
    const char* addName = "Command1";  // object name of the Add button
    const char* adjustedCaption = "Adj amt:";
    const char* balanceCaption = "Bal amt:";
    bool adjustedFirst = false;   // "Adjusted Amt:" before "Balance  Amt:"
    QStringList pendingHeadings;  // LV2; empty: the vouchers'
    bool refNoColumn = true;      // the grid's VNO on the sale side
    bool closeButton = false;     // cmdClose "Close" (the screen wires it)
    bool escapeHides = false;     // Escape in the bill box, list hidden: the frame hides
};
// The note screens' frame.
BillFrameLook NoteBillFrameLook();

// The frame's actions: the voucher line's allocation rules, or a note's.
struct BillFrameRules {
    std::function<QList<acc::PendingBill>()> pending;
    // The allocations and, where the frame shows it, the amount left.
    std::function<std::pair<acc::Allocations, std::optional<double>>()> adjustments;
    std::function<std::variant<double, acc::VoucherRefusal>(const QString& billNo, double amount)>
        add;
    std::function<void(qint64 id)> remove;
};

class BillByBillFrame : public QGroupBox {
    Q_OBJECT
public:
    // form: the screen, over which the pending-bill list floats. line: the
    // line being entered, read each time it is needed.
    BillByBillFrame(QWidget* form, acc::BillSide side, std::function<acc::AllocationLine()> line);
    BillByBillFrame(QWidget* form, acc::BillSide side, BillFrameRules rules, BillFrameLook look);

    // The screen's narration box and Add button, under the allocations.
    void addLineControls(QWidget* caption, QWidget* narration, QPushButton* add);

    QComboBox* txtRefby = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtBillno = nullptr;
    QTreeWidget* LV2 = nullptr;
    NumberBox* txtRecAmt = nullptr;
    QLineEdit* txtAdjAmount = nullptr;
    QLineEdit* txtBalance = nullptr;
    QPushButton* Command1 = nullptr;  // Add ("cmdAdd" on the notes)
    QPushButton* cmdClose = nullptr;  // notes only
    QPushButton* Command5 = nullptr;
    QPushButton* Command4 = nullptr;
    QTreeWidget* MSGrid1 = nullptr;

    // "On account" chosen, the allocation area hidden.
    void onAccount();
    // The side the line is allocated on, where a screen's lines change it
    // (the journal's Mode); the grid and the bill list follow.
    void setSide(acc::BillSide side);
    acc::BillSide side() const { return side_; }
    // The line's allocations into the grid and their total into "Adj amt:";
    // how many there are.
    int loadAdjustments();
    // The party's pending bills into the list.
    void loadPendingBills();
    // Runs when Escape hides the frame (the screen puts the cursor back).
    std::function<void()> hidden;
    // Runs on Enter in "Ref by." on account (the screen's narration).
    std::function<void()> toNarration;
    // BOOKNAME of the voucher line's allocations added here; empty: none.
    QString bookName;
    // Where given, an allocation's write runs through it, which tells what
    // went wrong itself: false when nothing was written.
    std::function<bool(const std::function<void()>& write)> guardWrite;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The adjusted bills keep room for several rows in the font shown.
    void showEvent(QShowEvent* event) override;

private:
    void build(QWidget* form);
    bool key(QWidget* w, QKeyEvent* k);
    void showPendingList();
    void pickBill();
    void addAllocation();
    void deleteAllocation();
    void hideFrame();
    // Runs an allocation's write: false when it failed (told).
    bool runWrite(const std::function<void()>& write);
    bool refNoShown() const { return look_.refNoColumn && side_ == acc::BillSide::Sale; }
    void showSideColumns();

    acc::BillSide side_;
    BillFrameLook look_;
    BillFrameRules rules_;
    class QGridLayout* grid_ = nullptr;
    QList<acc::PendingBill> pending_;  // the list's bills, in its order
};
