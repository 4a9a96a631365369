/*
 * Shows an account's bank statement for a period and lets its rows be marked with a reconciliation
 * date. The account is held twice, as a name in txtBank and as a code in txtAcNo; the drop-down
 * list and the focus changes bring the two together, and the code is what the statement and the
 * date update use. Show checks the period and goes through loadReport() to drawStatement(), which
 * gives the work to runLoader(). Marking a row writes to the database, remembers the row's id and
 * redraws; the reportShown signal then selects that row again.
 */
#include "accounts/frmBankReco.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/account_balance.h"
#include "accounts/bank_reco.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

namespace {

void tellBankRecoRefusal(const QString& text) { prompts().tell(kAppTitle, text, Icon::Critical); }

// Qt reports the main key as Key_Return and the one on the keypad as Key_Enter, so both have to be
// tested.
bool bankRecoEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

frmBankReco::frmBankReco(QWidget* parent)
    : ReportScreen(QStringLiteral("frmBankReco"), QStringLiteral("Bank Statment"), parent) {
    buildControls(ReportScreenControls{});
    // Show checks the period with this screen's own messages.
    disconnect(cmdShow, &QPushButton::clicked, this, &ReportScreen::Show);
    connect(cmdShow, &QPushButton::clicked, this, &frmBankReco::cmdShow_Click);
    layoutControls();
    // Gives the grid a statement without entries to show until the first load replaces it.
    MSGrid->setGrid(acc::EmptyStatement());
    SetFormStyle(this);
    txtRecoDate->setDate(Today());
    LoadBankList();

    // textEdited is sent for typing but not for setText(), so filling txtBank from the list or
    // from a code does not open the list again.
    connect(txtBank, &QLineEdit::textEdited, this, &frmBankReco::bankTextChanged);
    connect(ListofBank, &QListWidget::itemDoubleClicked, this, [this] { takeBankFromList(); });
    connect(cmdUpdate, &QPushButton::clicked, this, &frmBankReco::cmdUpdate_Click);
    connect(cmdUpdateDate, &QPushButton::clicked, this, &frmBankReco::cmdUpdateDate_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmBankReco::cmdExport_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // The row to reselect can only be looked up once the new statement is in the grid, so its id
    // waits in reselectId_ until this signal. It is dropped afterwards, or a later Show would jump
    // back to the old row.
    connect(this, &ReportScreen::reportShown, this, [this] {
        if (reselectId_) selectStatementRow(*reselectId_);
        reselectId_.reset();
    });
}

void frmBankReco::layoutControls() {
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblBank = NamedLabel(Frame1, QStringLiteral("Select Bank"), "lblBank");
    txtBank = NamedEdit(Frame1, "txtBank", this);
    lblAcNo = NamedLabel(Frame1, QStringLiteral("A/c No"), "lblAcNo");
    txtAcNo = NamedEdit(Frame1, "txtAcNo", this);
    lblRecoDate = NamedLabel(Frame1, QStringLiteral("Reco Date"), "lblRecoDate");
    txtRecoDate = new DateBox(Frame1, "txtRecoDate", QStringLiteral("Reco Date"), false, this);
    CHKBal_ClrDate = NamedCheck(Frame1, QStringLiteral("Balance by Reco Date"), "CHKBal_ClrDate");
    cmdShow->setText(QStringLiteral("Show"));
    cmdUpdate = NamedButton(Frame1, QStringLiteral("&Update"), "cmdUpdate");
    cmdUpdateDate = NamedButton(Frame1, QStringLiteral("Update Date"), "cmdUpdateDate");
    cmdExport = NamedButton(Frame1, QStringLiteral("Export"), "cmdExport");
    cmdExit = NamedButton(Frame1, QStringLiteral("E&xit"), "cmdExit");
    addOutputControls({cmdUpdate, cmdUpdateDate, cmdExport});
    lblBank->setBuddy(txtBank);
    lblAcNo->setBuddy(txtAcNo);
    lblRecoDate->setBuddy(txtRecoDate);
    txtBank->setMinimumWidth(220);

    // Over the grid under the bank box, outside the layouts.
    ListofBank = new QListWidget(this);
    ListofBank->setObjectName(QStringLiteral("ListofBank"));
    // ClickFocus keeps the list out of the Tab chain. The keyboard gets into it through Down in
    // txtBank, which sets the focus in code.
    ListofBank->setFocusPolicy(Qt::ClickFocus);
    ListofBank->installEventFilter(this);
    ListofBank->hide();
    MSGrid->installEventFilter(this);

    auto* first = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblBank, txtBank, lblAcNo, txtAcNo, lblFrom,
                                                      txtFrom, lblUpto, txtUpto})
        first->addWidget(w);
    // Item 1 of the row is txtBank, counted from 0, so the bank name gets the spare width. Putting
    // a widget in front of it would move the stretch to another one.
    first->setStretch(1, 1);
    auto* second = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblRecoDate, txtRecoDate, CHKBal_ClrDate, cmdShow,
                                         cmdUpdate, cmdUpdateDate, cmdExport, cmdExit})
        second->addWidget(w);
    second->addStretch(1);
    auto* frame = new QVBoxLayout(Frame1);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addLayout(first);
    frame->addLayout(second);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);

    QWidget* order[] = {txtBank, txtAcNo,   txtFrom,       txtUpto,   txtRecoDate, CHKBal_ClrDate,
                        cmdShow, cmdUpdate, cmdUpdateDate, cmdExport, cmdExit,     MSGrid};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    resize(1100, 600);
}

void frmBankReco::LoadBankList() {
    // Clearing comes before the read, so after a failed read the list is empty rather than out of
    // date. The screen still works then, as a code can be typed into txtAcNo.
    ListofBank->clear();
    try {
        ListofBank->addItems(acc::LoadBankBooks(gCompanyConn).names);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmBankReco::placeBankList() {
    // The list is a child of the form while txtBank sits inside Frame1, so the point two pixels
    // below the box has to be converted to the form's coordinates.
    const QPoint at = txtBank->mapTo(this, QPoint(0, txtBank->height() + 2));
    // The height is what is left below the box less a 4 pixel margin, held between 80 and 220.
    // With the list starting at 60, a form 600 high leaves 536 and gets 220, one 200 high gets
    // 136, and one 120 high would leave 56 and gets 80, which then reaches past the lower edge.
    const int height = std::max(80, std::min(220, this->height() - at.y() - 4));
    ListofBank->setGeometry(at.x(), at.y(), std::max(txtBank->width(), 260), height);
}

void frmBankReco::openBankList() {
    placeBankList();
    ListofBank->show();
    // The list and MSGrid are siblings that overlap, so the list has to be brought to the front to
    // be seen.
    ListofBank->raise();
}

void frmBankReco::closeBankList() { ListofBank->hide(); }

// Runs on each edit of the name. Text that is already an account name returns at once and leaves
// the list as it is, open or closed; other text opens it and marks the first entry that starts
// with what was typed.
void frmBankReco::bankTextChanged(const QString& text) {
    try {
        if (acc::AccountNameExists(gCompanyConn, text)) return;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    openBankList();
    const QString typed = text.trimmed();
    // The old mark goes first. If no entry starts with the new text, nothing stays selected, and
    // takeBankFromList() then keeps the typed text instead of replacing it with an earlier match.
    ListofBank->setCurrentRow(-1);
    ListofBank->clearSelection();
    if (typed.isEmpty()) return;
    for (int i = 0; i < ListofBank->count(); ++i)
        if (ListofBank->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
            ListofBank->setCurrentRow(i);
            return;
        }
}

// Serves both Enter and a double click. The text is replaced only by a selected row of a visible
// list; otherwise the typed name stands and is looked up as it is.
void frmBankReco::takeBankFromList() {
    if (ListofBank->isVisible() && ListofBank->currentItem() &&
        ListofBank->currentItem()->isSelected())
        txtBank->setText(ListofBank->currentItem()->text());
    closeBankList();
    // A name without an account empties the code, so the code of the previous bank cannot stay
    // beside a new name.
    txtAcNo->setText(acc::AccountCodeOf(gCompanyConn, txtBank->text()).value_or(QString()));
    cmdShow->setFocus(Qt::TabFocusReason);
}

// Returns true when the key is used up here. Escape and Down count only while the list is open;
// otherwise they go on to the usual handling.
bool frmBankReco::bankBoxKey(QKeyEvent* e) {
    if (bankRecoEnterKey(e->key())) {
        if (txtBank->text().trimmed().isEmpty())
            openBankList();
        else
            takeBankFromList();
        return true;
    }
    if (e->key() == Qt::Key_Escape && ListofBank->isVisible()) {
        closeBankList();
        return true;
    }
    if (e->key() == Qt::Key_Down && ListofBank->isVisible()) {
        // When typing marked no entry, the first one becomes current so that the arrow keys have a
        // place to start.
        if (ListofBank->currentRow() < 0 && ListofBank->count() > 0) ListofBank->setCurrentRow(0);
        ListofBank->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

// Enter takes the marked bank, and Escape goes back to txtBank without changing its text. Other
// keys return false and reach the list itself, which keeps its normal movement.
bool frmBankReco::bankListKey(QKeyEvent* e) {
    if (bankRecoEnterKey(e->key())) {
        takeBankFromList();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        closeBankList();
        txtBank->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

// Only a day inside the financial year, or text that gives no date at all, lets the focus go. A
// refusal and a failed check both run on to the last two lines, which bring the cursor back with
// the old text selected for overtyping.
void frmBankReco::checkRecoDateInYear() {
    const std::optional<QDate> d = txtRecoDate->date();
    if (!d) return;  // the box itself refuses what it cannot read
    try {
        if (IsInFinYear(*d)) return;
        tellBankRecoRefusal(QStringLiteral("Invalid Date !! Valid Date Between ( %1 To %2)")
                                .arg(DateDMY(gFinYearFrom), DateDMY(gFinYearUpto)));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    txtRecoDate->setFocus(Qt::OtherFocusReason);
    txtRecoDate->selectAll();
}

// Keys that are handled return true and stop here. The focus branches run on to the base class
// instead, because the widgets still need their own focus events to draw and behave correctly.
bool frmBankReco::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtBank && bankBoxKey(key)) return true;
        if (watched == ListofBank && bankListKey(key)) return true;
        if (watched == MSGrid && key->key() == Qt::Key_F2) {
            txtRecoDate->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == txtRecoDate) {
        // The selection waits until the current event is finished, since the mouse press that gave
        // the focus would otherwise clear it. With the box as context, the call is dropped if the
        // box is destroyed first.
        QTimer::singleShot(0, txtRecoDate, [box = txtRecoDate] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut && MovesOnInside(event)) {
        // Name and code stay in step: a statement never runs under another account's name.
        if (watched == txtBank && !ListofBank->hasFocus()) {
            // Qt has already set the new focus widget when FocusOut arrives, so hasFocus() tells
            // whether the cursor went into the list. In that case the choice is still open and
            // neither the list nor the code is touched.
            closeBankList();
            txtAcNo->setText(acc::AccountCodeOf(gCompanyConn, txtBank->text()).value_or(QString()));
        } else if (watched == ListofBank && !txtBank->hasFocus()) {
            // Left for another box: the list no longer covers the grid.
            closeBankList();
            txtAcNo->setText(acc::AccountCodeOf(gCompanyConn, txtBank->text()).value_or(QString()));
        } else if (watched == txtAcNo) {
            // Works in the other direction: the code fetches the name. An unknown code empties the
            // name but stays in its own box.
            txtBank->setText(acc::AccountNameOf(gCompanyConn, txtAcNo->text()).value_or(QString()));
        } else if (watched == txtRecoDate) {
            checkRecoDateInYear();
        }
    }
    return ReportScreen::eventFilter(watched, event);
}

void frmBankReco::resizeEvent(QResizeEvent* event) {
    ReportScreen::resizeEvent(event);
    // A hidden list needs no move, because openBankList() places it afresh each time.
    if (ListofBank->isVisible()) placeBankList();
}

void frmBankReco::cmdShow_Click() {
    if (running()) return;
    if (const auto no = acc::StatementPeriodRefusal(txtFrom->date(), txtUpto->date())) {
        tellBankRecoRefusal(*no);
        return;
    }
    loadReport();
}

// The tick is read at each load, so a change of CHKBal_ClrDate takes effect with the next Show.
void frmBankReco::loadReport() { drawStatement(CHKBal_ClrDate->isChecked()); }

void frmBankReco::Party_ledger() { drawStatement(false); }

void frmBankReco::Party_ledgerClrDate() { drawStatement(true); }

// Checks the period again because the two public Party_ledger slots come here without passing
// cmdShow_Click(). The dates are dereferenced right after, so StatementPeriodRefusal() has to
// refuse a missing one.
void frmBankReco::drawStatement(bool byClearingDate) {
    const std::optional<QDate> from = txtFrom->date(), upto = txtUpto->date();
    if (const auto no = acc::StatementPeriodRefusal(from, upto)) {
        tellBankRecoRefusal(*no);
        return;
    }
    runLoader(acc::LoadBankStatement,
              acc::StatementCriteria(txtAcNo->text(), *from, *upto,
                                     byClearingDate ? acc::StatementOrder::ClearingDate
                                                    : acc::StatementOrder::VoucherDate));
}

void frmBankReco::cmdUpdate_Click() {
    if (running()) return;
    const std::optional<QDate> day = txtRecoDate->date();
    if (!day) {
        tellBankRecoRefusal(QStringLiteral("Invalid Date !!"));
        txtRecoDate->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<qint64> id = acc::StatementRowId(grid(), MSGrid->currentGridRow());
    if (!id) return;  // the opening, a balance row or an empty one
    try {
        acc::ToggleReco(gCompanyConn, *id, *day);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Has to be set before the redraw is started, as the reportShown handler reads it when the new
    // rows are in.
    reselectId_ = *id;
    Party_ledger();
}

void frmBankReco::cmdUpdateDate_Click() {
    if (running()) return;
    try {
        acc::FillMissingRefDate(gCompanyConn, txtAcNo->text());
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmBankReco::cmdExport_Click() {
    if (running()) return;
    try {
        SheetToExcel(this, QStringLiteral("BankStatement"), acc::StatementSheet(grid()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Searches by id because a redraw can put the entry on another row. Rows without an id never
// compare equal and are passed over, and if the entry is not in the new statement the selection is
// left alone. Grid row 5, for example, is model row 4.
void frmBankReco::selectStatementRow(qint64 id) {
    const ReportGrid& g = grid();
    for (int r = 1; r < g.rowCount(); ++r)
        if (acc::StatementRowId(g, r) == id) {
            // Model row r-1: row 0 of the grid is the header.
            MSGrid->setCurrentIndex(MSGrid->model()->index(r - 1, acc::kStmtVno));
            return;
        }
}
