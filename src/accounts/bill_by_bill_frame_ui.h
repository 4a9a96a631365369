#pragma once
// The frame "Bill by Bill " of a voucher screen: "Ref by." and, bill by bill,
// the party's pending bills, the amount set against one, and the line's
// allocations with their total. The screen puts its narration and its Add
// button into the frame and says which line the allocations belong to.
#include <QGroupBox>
#include <functional>

#include "accounts/bill_allocation.h"

class NumberBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class BillByBillFrame : public QGroupBox {
    Q_OBJECT
public:
    // form: the screen, over which the pending-bill list floats. line: the
    // line being entered, read each time it is needed.
    BillByBillFrame(QWidget* form, acc::BillSide side, std::function<acc::AllocationLine()> line);

    // The screen's narration box and Add button, under the allocations.
    void addLineControls(QWidget* caption, QWidget* narration, QPushButton* add);

    QComboBox* txtRefby = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtBillno = nullptr;
    QTreeWidget* LV2 = nullptr;
    NumberBox* txtRecAmt = nullptr;
    QLineEdit* txtAdjAmount = nullptr;
    QLineEdit* txtBalance = nullptr;
    QPushButton* Command1 = nullptr;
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
    // BOOKNAME of the allocations added here; empty: none.
    QString bookName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(QWidget* form);
    bool key(QWidget* w, QKeyEvent* k);
    void showPendingList();
    void pickBill();
    void addAllocation();
    void deleteAllocation();
    void hideFrame();
    void showSideColumns();

    acc::BillSide side_;
    std::function<acc::AllocationLine()> line_;
    class QGridLayout* grid_ = nullptr;
    QList<acc::PendingBill> pending_;  // the list's bills, in its order
};
