/*
 * Runs the bill-by-bill part of an entry screen: a grid of the allocations made, a floating list
 * of the party's open bills, and boxes for a bill number and an amount. Reading and writing go
 * through the functions in rules_, so the frame decides nothing about allocation itself, while
 * BillFrameLook sets captions and optional controls. Typing a number reloads the open bills,
 * picking one fills both boxes, and adding or deleting writes through runWrite and then reloads
 * the grid. pending_ and LV2 must stay alike row for row, since a pick is looked up by its row.
 */
#include "accounts/bill_by_bill_frame_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <array>
#include <variant>

#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

namespace {

// The sum of the seven column widths that build gives LV2; a width changed there has to be changed
// here too.
constexpr int kBillListWidth = (1900 + 1900 + 1440 + 1500 + 1500 + 1440 + 1440) / kTwipsPerPixel;
constexpr int kBillListHeight = 200;
// Rows the adjustment grid shows without scrolling: five bills and the
// empty row after them.
constexpr int kBillRowsInSight = 6;

// A missing date becomes an empty cell, as for bills whose source has no date of the party's own.
QString ShownBillDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

// Without the "Ref by." box onAccount does nothing, so the allocation part stays in sight whenever
// the frame is shown. The headings change captions only: loadPendingBills fills the same seven
// columns in the same order, with the bill number first.
BillFrameLook NoteBillFrameLook() {
    BillFrameLook l;
    l.refBy = false;
    l.addName = "cmdAdd";
    l.adjustedCaption = "Adjusted Amt:";
    l.balanceCaption = "Balance  Amt:";
    l.adjustedFirst = true;
    l.pendingHeadings = {QStringLiteral("Sr.No."),   QStringLiteral("Vdate"),
                         QStringLiteral("Bill Amt"), QStringLiteral("Rec amt"),
                         QStringLiteral("Bal Amt"),  QStringLiteral("Billno"),
                         QStringLiteral("Date")};
    l.refNoColumn = false;
    l.closeButton = true;
    l.escapeHides = true;
    return l;
}

namespace {

// A voucher line's allocations, waiting under this workstation until the
// line is added; on the frame's side of the moment (the journal's Mode).
BillFrameRules VoucherLineRules(const BillByBillFrame* f,
                                std::function<acc::AllocationLine()> line) {
    // line is called afresh in each rule, so a read or write uses the line as the screen has it at
    // that moment, not as it was when the frame was made. The frame pointer may be kept because
    // the rules are stored in that same frame.
    BillFrameRules r;
    r.pending = [f, line] { return acc::LoadPendingBills(gCompanyConn, line().acno, f->side()); };
    r.adjustments = [f, line] {
        // The empty second value means no balance is given, so loadAdjustments leaves txtBalance
        // alone.
        return std::pair{acc::LoadAdjustments(gCompanyConn, f->side(), line(), gComputerName),
                         std::optional<double>()};
    };
    r.add = [f, line](const QString& billNo, double amount) {
        return acc::AddAllocation(gCompanyConn, f->side(), line(), gComputerName, billNo, amount,
                                  f->bookName);
    };
    r.remove = [f, line](qint64 id) {
        acc::DeleteAllocation(gCompanyConn, f->side(), line(), gComputerName, id);
    };
    return r;
}

}  // namespace

BillByBillFrame::BillByBillFrame(QWidget* form, acc::BillSide side,
                                 std::function<acc::AllocationLine()> line)
    : BillByBillFrame(form, side, BillFrameRules{}, BillFrameLook{}) {
    // The rules need the finished frame, so it is first built with empty ones and they are put in
    // here. build must therefore not call any rule.
    rules_ = VoucherLineRules(this, std::move(line));
}

BillByBillFrame::BillByBillFrame(QWidget* form, acc::BillSide side, BillFrameRules rules,
                                 BillFrameLook look)
    : QGroupBox(QStringLiteral("Bill by Bill "), form),
      side_(side),
      look_(std::move(look)),
      rules_(std::move(rules)) {
    setObjectName(QStringLiteral("F3"));
    build(form);
}

void BillByBillFrame::build(QWidget* form) {
    grid_ = new QGridLayout(this);
    if (look_.refBy) {
        txtRefby = NamedCombo(this, "txtRefby", false, this);
        txtRefby->addItems({QStringLiteral("On account"), QStringLiteral("Bill by bill")});
        grid_->addWidget(NamedLabel(this, QStringLiteral("Ref by."), "lblRefby"), 0, 0);
        grid_->addWidget(txtRefby, 0, 1);
    }

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* adj = new QGridLayout(Frame3);
    txtBillno = NamedEdit(Frame3, "txtBillno", this);
    txtRecAmt = new NumberBox(Frame3, "txtRecAmt", NumberKind{true, false}, this);
    txtAdjAmount = TotalBox(Frame3, "txtAdjAmount");
    txtBalance = TotalBox(Frame3, "txtBalance");
    Command1 = NamedButton(Frame3, QStringLiteral("&Add"), look_.addName);
    Command5 = NamedButton(Frame3, QStringLiteral("Delete"), "Command5");
    Command4 = NamedButton(Frame3, QStringLiteral("Edit"), "Command4");
    // Counts the columns of the entry row and then serves as the span of the grid and the totals
    // below: 7 without the Close button, 8 with it.
    int c = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Bill No.", txtBillno}, {"Amount.", txtRecAmt}}) {
        adj->addWidget(new QLabel(QString::fromLatin1(caption), Frame3), 0, c++);
        adj->addWidget(box, 0, c++);
    }
    adj->addWidget(Command1, 0, c++);
    adj->addWidget(Command5, 0, c++);
    adj->addWidget(Command4, 0, c++);
    if (look_.closeButton) {
        cmdClose = NamedButton(Frame3, QStringLiteral("Close"), "cmdClose");
        // The filter lets Enter press the button, as key does for the other buttons.
        cmdClose->installEventFilter(this);
        adj->addWidget(cmdClose, 0, c++);
    }
    MSGrid1 =
        NamedList(Frame3, "MSGrid1",
                  {QString(), QStringLiteral("ID"), QStringLiteral("BILLNO"),
                   QStringLiteral("VDATE"), QStringLiteral("BILL AMT"), QStringLiteral("LAST BAL"),
                   QStringLiteral("RECAMT"), QString(), QString(), QString()});
    // Column 0 is not shown, so the visible columns start at 1 with the row's ID.
    MSGrid1->setColumnHidden(0, true);
    MSGrid1->setColumnWidth(1, 1000 / kTwipsPerPixel);
    for (int col = 2; col <= 7; ++col) MSGrid1->setColumnWidth(col, 1500 / kTwipsPerPixel);
    showSideColumns();
    MSGrid1->installEventFilter(this);
    adj->addWidget(MSGrid1, 1, 0, 1, c);
    auto* totals = new QHBoxLayout;
    const std::pair<const char*, QLineEdit*> adjusted{look_.adjustedCaption, txtAdjAmount};
    const std::pair<const char*, QLineEdit*> balance{look_.balanceCaption, txtBalance};
    for (const auto& [caption, box] :
         look_.adjustedFirst ? std::array{adjusted, balance} : std::array{balance, adjusted}) {
        totals->addWidget(new QLabel(QString::fromLatin1(caption), Frame3));
        totals->addWidget(box);
    }
    totals->addStretch(1);
    adj->addLayout(totals, 2, 0, 1, c);
    grid_->addWidget(Frame3, 1, 0, 1, 4);

    // The pending bills float over the screen under the bill number box.
    LV2 = NamedList(form, "LV2",
                    !look_.pendingHeadings.isEmpty()
                        ? look_.pendingHeadings
                        : QStringList{QStringLiteral("Billno"), QStringLiteral("Vdate"),
                                      QStringLiteral("Bill Amt"), QStringLiteral("Rec amt"),
                                      QStringLiteral("Bal Amt"), QString(), QString()});
    // LV2 is a child of the form and not of this frame, so the frame's edge does not cut it off;
    // it also does not vanish with the frame and has to be hidden separately.
    const int widths[] = {1900, 1900, 1440, 1500, 1500, 1440, 1440};
    for (int col = 0; col < 7; ++col) LV2->setColumnWidth(col, widths[col] / kTwipsPerPixel);
    for (int col = 2; col <= 4; ++col)
        LV2->headerItem()->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    // The list lies over other controls, which could show through without a filled background.
    LV2->setAutoFillBackground(true);
    LV2->installEventFilter(this);
    LV2->hide();

    if (txtRefby)
        connect(txtRefby, &QComboBox::currentIndexChanged, this,
                [this](int i) { Frame3->setVisible(i == 1); });
    // textEdited comes only from the user's typing, not from setText or clear, so pickBill can
    // fill the box without opening the list again.
    connect(txtBillno, &QLineEdit::textEdited, this, [this](const QString& typed) {
        loadPendingBills();
        // The bill whose number begins with what is typed is the one Enter takes.
        const QString t = typed.trimmed();
        // Cleared first, so that when nothing matches Enter finds no chosen bill and the typed
        // number stands.
        LV2->setCurrentItem(nullptr);
        // The first match in list order wins: with bills 7, 120 and 123, typing 12 chooses 120. An
        // empty box chooses none.
        for (int i = 0; !t.isEmpty() && i < LV2->topLevelItemCount(); ++i)
            if (LV2->topLevelItem(i)->text(0).startsWith(t, Qt::CaseInsensitive)) {
                LV2->setCurrentItem(LV2->topLevelItem(i));
                break;
            }
    });
    connect(LV2, &QTreeWidget::itemDoubleClicked, this, [this] { pickBill(); });
    connect(Command1, &QPushButton::clicked, this, &BillByBillFrame::addAllocation);
    connect(Command5, &QPushButton::clicked, this, &BillByBillFrame::deleteAllocation);
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command5, Command4})
        w->installEventFilter(this);
    onAccount();
    hide();
}

void BillByBillFrame::showEvent(QShowEvent* event) {
    // Fixed at a few pixels, the grid showed a row or two until the window
    // was maximised.
    KeepRowsInSight(MSGrid1, kBillRowsInSight);
    QGroupBox::showEvent(event);
}

// Fills the row under Frame3 with the screen's own controls: caption in column 0, narration across
// 1 and 2, button in 3. The layout makes them children of the frame, so they show and hide with
// it.
void BillByBillFrame::addLineControls(QWidget* caption, QWidget* narration, QPushButton* add) {
    grid_->addWidget(caption, 2, 0);
    grid_->addWidget(narration, 2, 1, 1, 2);
    grid_->addWidget(add, 2, 3);
    grid_->setColumnStretch(2, 1);
}

// With a line number column 7 is shown and 8 and 9 are hidden; without one all three are hidden.
void BillByBillFrame::showSideColumns() {
    const bool vno = refNoShown();
    MSGrid1->headerItem()->setText(7, vno ? QStringLiteral("VNO") : QString());
    // Columns with no heading carry nothing on these screens.
    for (int col = 7; col < 10; ++col) MSGrid1->setColumnHidden(col, col >= (vno ? 8 : 7));
}

void BillByBillFrame::setSide(acc::BillSide side) {
    if (side == side_) return;
    side_ = side;
    // The bills of the old side go from both the array and the list, so that none of them can
    // still be picked. The grid of allocations is not reloaded here; that takes a call of
    // loadAdjustments.
    pending_.clear();
    LV2->clear();
    showSideColumns();
}

void BillByBillFrame::onAccount() {
    // Without "Ref by." the frame is bill by bill only.
    if (!txtRefby) return;
    txtRefby->setCurrentIndex(0);
    // Needed although the index handler hides it too: if the index is already 0, setting it sends
    // no signal.
    Frame3->hide();
}

void BillByBillFrame::hideFrame() {
    // The list belongs to the form and would stay on the screen after the frame has gone.
    LV2->hide();
    hide();
    if (hidden) hidden();
}

// Returns the number of allocations, not counting the empty row at the end. The total is written
// only when there are allocations, so a line without any shows an empty box and not 0.
int BillByBillFrame::loadAdjustments() {
    MSGrid1->clear();
    txtAdjAmount->clear();
    const auto [a, left] = rules_.adjustments();
    QList<QStringList> rows;
    QList<qint64> ids;
    for (const acc::AllocationRow& r : a.rows) {
        rows << QStringList{QString(),       QString::number(r.id),
                            r.billNo,        ShownBillDate(r.vdate),
                            Money(r.bamt),   Money(r.adjAmt),
                            Money(r.recAmt), refNoShown() ? r.refNo : QString()};
        ids << r.id;
    }
    // One empty row after the last, as the grid always shows.
    rows << QStringList();
    // Keeps ids as long as rows. Id 0 marks the empty row, which deleteAllocation then leaves
    // alone.
    ids << 0;
    FillTreeRows(MSGrid1, rows, ids);
    if (!a.rows.isEmpty()) txtAdjAmount->setText(PlainNumber(a.total));
    if (left) txtBalance->setText(PlainNumber(*left));
    return static_cast<int>(a.rows.size());
}

// Reads the bills again on each call and always ends by opening the list, so it serves for typing,
// F4 and Enter in an empty box alike.
void BillByBillFrame::loadPendingBills() {
    QList<QStringList> rows;
    pending_ = rules_.pending();
    for (const acc::PendingBill& b : pending_)
        rows << QStringList{
            b.billNo,  ShownBillDate(b.vdate), Money(b.bamt), Money(b.rec), Money(b.bal),
            b.pbillNo, ShownBillDate(b.pdate)};
    FillTreeRows(LV2, rows);
    for (int i = 0; i < LV2->topLevelItemCount(); ++i)
        for (int col = 2; col <= 4; ++col)
            LV2->topLevelItem(i)->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    showPendingList();
}

void BillByBillFrame::showPendingList() {
    ShowListUnder(LV2, txtBillno, kBillListWidth, kBillListHeight);
}

// With no current item the row is -1 and nothing changes. The bill's whole balance is proposed as
// the amount; for a voucher line AddAllocation still cuts it to what the line has left, so 1500
// proposed on a remainder of 800 is stored as 800.
void BillByBillFrame::pickBill() {
    const int row = LV2->indexOfTopLevelItem(LV2->currentItem());
    if (row < 0 || row >= pending_.size()) return;
    txtBillno->setText(pending_[row].billNo);
    txtRecAmt->setText(PlainNumber(pending_[row].bal));
    LV2->hide();
    txtBillno->setFocus();
}

bool BillByBillFrame::runWrite(const std::function<void()>& write) {
    // A guard set by the screen takes over completely, error messages included; its result tells
    // the caller whether to go on.
    if (guardWrite) return guardWrite(write);
    try {
        write();
        return true;
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
}

// Two kinds of failure are kept apart: an error from the write ends here with the boxes as typed,
// while a refusal is shown with its own title and moves the focus. Only a successful add empties
// the boxes.
void BillByBillFrame::addAllocation() {
    std::variant<double, acc::VoucherRefusal> r;
    if (!runWrite([&] { r = rules_.add(txtBillno->text(), txtRecAmt->number()); })) return;
    if (const auto* no = std::get_if<acc::VoucherRefusal>(&r)) {
        prompts().tell(no->title, no->text, Icon::Critical);
        // Searched from the window down, because a refusal may name a box of the screen outside
        // this frame, such as txtAmount. If no such box exists the focus stays where it is.
        if (QWidget* w = window()->findChild<QWidget*>(no->focus)) w->setFocus();
        return;
    }
    txtBillno->clear();
    txtRecAmt->clear();
    txtBillno->setFocus();
    loadAdjustments();
}

void BillByBillFrame::deleteAllocation() {
    // Taken before the question is asked, so the answer applies to the row that was current when
    // deletion was requested.
    const qint64 id = CurrentRowId(MSGrid1);
    if (prompts().ask(CompanyTitle(), QStringLiteral("Are you sure to delete record ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    // The empty row removes nothing.
    if (id > 0 && !runWrite([&] { rules_.remove(id); })) return;
    loadAdjustments();
}

bool BillByBillFrame::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && event->type() == QEvent::KeyPress) {
        // Exceptions must not travel through Qt's event handling, so a failed read started by a
        // key is reported here and the key counts as used.
        try {
            if (key(w, static_cast<QKeyEvent*>(event))) return true;
        } catch (const AppError& e) {
            TellError(e.text());
            return true;
        }
    }
    // Queued so that it runs after the event that gave the focus; a mouse click would otherwise
    // place the cursor and undo the selection.
    if (w == txtRecAmt && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(txtRecAmt, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QGroupBox::eventFilter(watched, event);
}

// Returns true when the key has been used up and false to let the control handle it itself. The
// usual path needs only Enter: from the bill number to the amount, from there to the Add button,
// and on the button it adds.
bool BillByBillFrame::key(QWidget* w, QKeyEvent* k) {
    const int code = k->key();
    const bool enter = IsEnterKey(k);
    if (auto* b = qobject_cast<QPushButton*>(w); b && enter) {
        b->animateClick();
        return true;
    }
    if (w == txtRefby) {
        if (enter) {
            // "Bill by bill" leads to the bill number; "On account" skips the bills and goes to
            // the narration if the screen has set toNarration.
            if (txtRefby->currentIndex() == 1)
                txtBillno->setFocus();
            else if (toNarration)
                toNarration();
            return true;
        }
        if (code == Qt::Key_Escape) {
            hideFrame();
            return true;
        }
        return false;
    }
    if (w == txtBillno) {
        if (enter && txtBillno->text().trimmed().isEmpty()) {
            loadPendingBills();
        } else if (enter) {
            // Enter takes the bill chosen in the list, whatever was typed.
            if (LV2->isVisible() && LV2->currentItem()) pickBill();
            // Hides the list also when no bill was chosen. The focus is set after pickBill, which
            // puts it back on the bill number.
            LV2->hide();
            txtRecAmt->setFocus();
        } else if (code == Qt::Key_F4) {
            loadPendingBills();
        } else if (code == Qt::Key_Escape) {
            // Where escapeHides is set, the first Escape closes an open list and the next one
            // closes the frame. Elsewhere Escape closes only the list.
            if (look_.escapeHides && !LV2->isVisible())
                hideFrame();
            else
                LV2->hide();
        } else if (code == Qt::Key_Down && LV2->isVisible()) {
            LV2->setFocus();
        } else {
            // Ordinary typing has to reach the box, or textEdited would not fire and the list
            // would not follow.
            return false;
        }
        return true;
    }
    if (w == LV2) {
        if (enter) {
            pickBill();
            return true;
        }
        if (code == Qt::Key_Escape) {
            LV2->hide();
            txtBillno->setFocus();
            return true;
        }
        // Arrow keys go on to the list, which moves its current row itself.
        return false;
    }
    if (w == txtRecAmt) {
        if (!enter) return false;
        Command1->setFocus();
        return true;
    }
    if (w == MSGrid1 && code == Qt::Key_Delete) {
        deleteAllocation();
        return true;
    }
    return false;
}
