/*
 * Takes one voucher from its proposed number or its stored rows, through lines edited in the
 * workstation's working rows, to the write into the ledger. The number box is the key to those
 * rows, so any step that needs the old number must run before the box is changed. hold_.loaded
 * tells a stored voucher from a new one, and the add button's caption tells a new line from one
 * held for change. Calls that can fail run inside told, whose false result lets a caller stop
 * before the next step. Derived screens must fill parts_ before calling the set-up methods.
 */
#include "accounts/voucher_screen_parts_ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "accounts/account_balance.h"
#include "accounts/cash_voucher.h"
#include "accounts/voucher_list.h"
#include "accounts/voucher_work.h"
#include "common/form_opening.h"
#include "common/numbering.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kVoucherLineAddCaption = QStringLiteral("&Add");
// This caption is also state: updating() compares the add button's text with it, so a button set
// to any other wording would send an edited line through the add rule.
const QString kVoucherLineUpdateCaption = QStringLiteral("&Update");
constexpr int kVoucherAccountListWidth = 620;
constexpr int kVoucherAccountListHeight = 220;

}  // namespace

void OpenVoucherListOf(const acc::VoucherKind& k) {
    FormOpening o;
    o.form = QStringLiteral("frmAccountlisthelp");
    o.presets << FormPreset{FormPreset::Kind::SelectEntry, QStringLiteral("txtAccount"), QString(),
                            acc::VoucherListIndexOf(k)};
    FormManager::instance().open(o);
}

void ShowVoucherSlip(const acc::ListedVoucher& v) {
    acc::PrintListedVoucher(v);
    ShowReportInViewer();
}

// Alignment belongs to each item, so rows put into the list after this call need it again. The
// heading is aligned separately in setUpLines.
void AlignLineAmounts(QTreeWidget* lines) {
    for (int col : {2, 3})
        for (int i = 0; i < lines->topLevelItemCount(); ++i)
            lines->topLevelItem(i)->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
}

// kind_ is kept as a reference, so the kind passed in must outlive the screen, as the namespace
// constants such as kCashPayment do.
VoucherScreenFrame::VoucherScreenFrame(const char* name, const QString& caption,
                                       const acc::VoucherKind& kind, QWidget* parent)
    : DocumentFrame(name, caption, parent), kind_(kind), hold_(acc::VoucherHold(kind)) {}

// --- Building -------------------------------------------------------------------------

void VoucherScreenFrame::numberBoxes(QWidget* parent, QLineEdit*& srNo, QLineEdit*& vno,
                                     DateBox*& date) {
    srNo = ShownOnlyBox(parent, "txtSRNo");
    vno = ShownOnlyBox(parent, "txtVoucherNo");
    date = new DateBox(parent, "aVdate", QStringLiteral("Date"), false, this);
}

void VoucherScreenFrame::setUpLines(const QList<int>& widths) {
    QTreeWidget* lines = parts_.lines;
    for (int col = 0; col < widths.size(); ++col)
        lines->setColumnWidth(col, widths[col] / kTwipsPerPixel);
    for (int col : {2, 3})
        lines->headerItem()->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    // Sends the list's events through eventFilter, so focusEntered also hears when the list gains
    // the focus.
    lines->installEventFilter(this);
}

void VoucherScreenFrame::setUpAccountList(const QList<int>& widths, bool keysSeen) {
    QTreeWidget* list = parts_.accountList;
    for (int col = 0; col < widths.size(); ++col)
        list->setColumnWidth(col, widths[col] / kTwipsPerPixel);
    list->setAutoFillBackground(true);
    if (keysSeen) list->installEventFilter(this);
    list->hide();
    CloseWhenLeft(list, parts_.accountName);
}

void VoucherScreenFrame::amountOpensFrame() {
    onKey(parts_.amount, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        parts_.frame->show();
        parts_.frame->txtRefby->setFocus();
        return true;
    });
}

void VoucherScreenFrame::dateEnterGoesTo(QWidget* first) {
    onKey(parts_.date, [this, first](QKeyEvent* k) {
        // False lets every other key go on to its normal handling; true ends the handling of Enter
        // here. Whether first is enabled is asked at each key press, so the target follows
        // holdLine and clearLine without being set up again.
        if (!IsEnterKey(k)) return false;
        (first->isEnabled() ? first : static_cast<QWidget*>(parts_.amount))->setFocus();
        return true;
    });
}

// --- The voucher ----------------------------------------------------------------------

void VoucherScreenFrame::openDocument(const DocumentRequest& request) {
    bool changed = false;
    told([&] { changed = voucherChanged(); });
    // Unsaved work sits in two places: lines already in the working rows, which voucherChanged
    // finds, and text still in the boxes, which only typed_ knows of. Either one is enough to ask.
    if ((changed || (typed_ && typed_->dirty())) &&
        prompts().ask(kAppTitle, kCancelOperation, Icon::Question) != Answer::Yes)
        return;
    told([&] { loadVoucher(request.number); });
    finishLine();
}

void VoucherScreenFrame::srno() {
    // Must come before the number box is set, because dropWorking takes the voucher to drop from
    // that box.
    dropWorking();
    const QString next = acc::NextVoucherNumber(gCompanyConn, kind_);
    // Rows a crash left under the number are no voucher of this screen's.
    acc::DropWorkingVoucher(gCompanyConn, kind_, next, gComputerName);
    parts_.srNo->setText(next);
    // Without a stamp the voucher counts as new, so voucherChanged looks for any working row
    // instead of comparing with stored ones.
    hold_.loaded.reset();
    ReadLedTbl();
}

int VoucherScreenFrame::loadVoucher(const QString& number) {
    const QString no = number.trimmed();
    // The box still names the previous voucher here, so its working rows can be dropped. Reloading
    // the same number skips this and leaves the rows to OpenVoucherCopy.
    if (parts_.srNo->text().trimmed() != no) dropWorking();
    // The stamp before the rows: a change between the two is refused at the save.
    hold_.loaded = acc::ReadVoucherStamp(gCompanyConn, kind_, no);
    parts_.srNo->setText(no);
    const int copied = acc::OpenVoucherCopy(gCompanyConn, kind_, no, gComputerName);
    ReadLedTbl();
    return copied;
}

void VoucherScreenFrame::dropWorking() {
    acc::DropWorkingVoucher(gCompanyConn, kind_, parts_.srNo->text().trimmed(), gComputerName);
}

// A loaded voucher is changed when its working rows differ from the stored ones, so removing its
// last line counts. A new voucher has nothing to compare with: one line makes it changed, none
// leaves it unchanged.
bool VoucherScreenFrame::voucherChanged() {
    const QString no = parts_.srNo->text().trimmed();
    if (hold_.loaded) return acc::WorkingVoucherDiffers(gCompanyConn, kind_, no, gComputerName);
    return acc::HasWorkingRows(gCompanyConn, kind_, no, gComputerName);
}

bool VoucherScreenFrame::saveVoucher() {
    bool changed = false;
    // An error while comparing counts as not saved, so startNextVoucher and printSlip stop and the
    // voucher stays on the screen.
    if (!told([&] { changed = voucherChanged(); })) return false;
    if (!changed) return true;
    const QString shown = parts_.srNo->text().trimmed();
    // A delete is a save with no lines left. A loaded voucher of two lines with both removed
    // differs from the stored one, has no working rows and so is deleted; a new voucher without
    // lines has already returned above as unchanged.
    bool deleting = false;
    if (!told([&] {
            deleting =
                hold_.loaded && !acc::HasWorkingRows(gCompanyConn, kind_, shown, gComputerName);
        }))
        return false;
    acc::SavedVoucher saved;
    const Written w = guardedWrite(
        [&] { saved = acc::SaveWorkingVoucher(gCompanyConn, kind_, shown, gComputerName, &hold_); },
        deleting);
    // For any other outcome the number box and the messages belong to the steps given in
    // guardedWrite, so nothing here may touch them.
    if (w != Written::Yes) return false;
    if (const QString taken = acc::VoucherNumberTakenText(saved.shownVoucherNo, saved.voucherNo);
        !taken.isEmpty())
        prompts().tell(kAppTitle, taken, Icon::Information);
    // The save may have stored the voucher under another number than the one shown, for example
    // AAP0000008 instead of AAP0000007. Later loads, prints and drops read the box, so it must
    // follow.
    parts_.srNo->setText(saved.voucherNo);
    return true;
}

void VoucherScreenFrame::closeEvent(QCloseEvent* event) {
    if (!exitAsked_) {
        bool changed = false;
        told([&] { changed = voucherChanged(); });
        if ((changed || (typed_ && typed_->dirty())) &&
            prompts().ask(kAppTitle, QStringLiteral("Do you want to Exit ? "), Icon::Question) !=
                Answer::Yes) {
            // Ignoring the event keeps the window open, and the working rows are not dropped, so
            // entry can go on.
            event->ignore();
            return;
        }
    }
    exitAsked_ = false;
    if (typed_) typed_->reset();
    // The result of told is not used: a drop that fails is reported, but the window still closes.
    // Rows left under a number are dropped again when srno proposes that number.
    told([this] { dropWorking(); });
    event->accept();
}

void VoucherScreenFrame::startNextVoucher() {
    // A save that did not go through keeps the voucher and its number on the screen; moving on
    // would let srno drop its working rows.
    if (!saveVoucher()) return;
    told([this] { srno(); });
    backToNewLine();
}

void VoucherScreenFrame::printSlip(bool hasLines) {
    if (!hasLines) return;
    bool changed = false;
    if (!told([&] { changed = voucherChanged(); })) return;
    // The slip is of the voucher as saved: a changed one is saved first and stays shown.
    if (changed) {
        if (!saveVoucher()) return;
        // Read from the box only after the save, which may have changed the number. The reload
        // also takes a fresh stamp and a fresh working copy, so entry can continue on the voucher
        // that stays shown.
        told([this] { loadVoucher(parts_.srNo->text()); });
        backToNewLine();
    }
    told([this] {
        ShowVoucherSlip(acc::ListedVoucher{QString::fromLatin1(kind_.vtype), QString(),
                                           parts_.srNo->text().trimmed(), QStringLiteral("A")});
    });
}

void VoucherScreenFrame::listVouchers() { OpenVoucherListOf(kind_); }

void VoucherScreenFrame::askExit() {
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to Exit ? "), Icon::Question) !=
        Answer::Yes)
        return;
    // Asked once: whatever is unsaved goes with the answer.
    exitAsked_ = true;
    // close() delivers the close event before it returns, so closeEvent sees the flag. Clearing it
    // afterwards makes a later close ask again.
    close();
    exitAsked_ = false;
}

// --- The voucher's guards -------------------------------------------------------------

VoucherScreenFrame::Written VoucherScreenFrame::guardedWrite(const std::function<void()>& write,
                                                             bool deleting) {
    acc::GuardedWriteSteps steps;
    // Runs when an earlier save whose reply was lost turns out to have been stored. The screen
    // then follows that result, using the number it was saved under, which need not be the one in
    // the box.
    steps.savedEarlier = [this](const SavedByToken& saved) {
        if (saved.action == GuardedAction::Delete) {
            // Gone: the screen goes on with a new voucher.
            told([this] { srno(); });
        } else {
            told([&] { loadVoucher(saved.number); });
        }
        finishLine();
    };
    steps.changedElsewhere = [this, deleting] { settleChangedElsewhere(deleting); };
    return acc::RunGuardedWrite(gCompanyConn, pending_, hold_, deleting, write, steps);
}

void VoucherScreenFrame::settleChangedElsewhere(bool deleting) {
    const QString number = parts_.srNo->text().trimmed();
    if (deleting) {
        // Nothing typed to keep: the stored voucher is shown.
        prompts().tell(kAppTitle, DeleteRefusedText(hold_.kind, number), Icon::Information);
        showStored(number);
        return;
    }
    if (prompts().ask(kAppTitle, ChangedElsewhereText(hold_.kind, number), Icon::Question) ==
        Answer::Yes) {
        showStored(number);
        return;
    }
    keepAsNew();
}

void VoucherScreenFrame::showStored(const QString& number) {
    int copied = 0;
    told([&] { copied = loadVoucher(number); });
    // No rows copied means there is no stored voucher to show, so the user is told and the screen
    // moves on to the next number.
    if (copied == 0) {
        prompts().tell(kAppTitle, DeletedElsewhereText(hold_.kind, number), Icon::Information);
        told([this] { srno(); });
    }
    finishLine();
}

void VoucherScreenFrame::keepAsNew() {
    const QString shown = parts_.srNo->text().trimmed();
    told([&] {
        // The working rows pass to a new number, which the box must show before refreshLines reads
        // them. Clearing the stamp makes the next save store a new voucher instead of claiming the
        // one changed elsewhere.
        const QString next = acc::WorkingVoucherAsNew(gCompanyConn, kind_, shown, gComputerName);
        parts_.srNo->setText(next);
        hold_.loaded.reset();
        // The line typed or held for change stays in its boxes.
        refreshLines();
    });
}

// --- Boxes ----------------------------------------------------------------------------

void VoucherScreenFrame::showAccountList() {
    told([this] { fillAccountList(); });
    ShowListUnder(parts_.accountList, parts_.accountName, kVoucherAccountListWidth,
                  kVoucherAccountListHeight);
}

void VoucherScreenFrame::takeAccountPick() {
    // The list goes even without a row chosen.
    const QTreeWidgetItem* it = parts_.accountList->currentItem();
    parts_.accountList->hide();
    parts_.accountName->setFocus();
    if (!it) return;
    // Each screen's fillAccountList must put the code in column 0 and the name in column 1, as
    // both are read by position.
    parts_.accountName->setText(it->text(1));
    parts_.accountCode->setText(it->text(0));
}

QWidget* VoucherScreenFrame::afterAccount() const { return parts_.amount; }

void VoucherScreenFrame::accountBoxes(std::function<void()> byName, std::function<void()> escape) {
    PartyBox p{parts_.accountName, parts_.accountList, nullptr, [this] { takeAccountPick(); },
               [this, byName] { told(byName); }};
    p.onward = [this] { return afterAccount(); };
    p.open = [this] { showAccountList(); };
    p.master.clear();
    p.code = parts_.accountCode;
    // A code without an account and a look-up that fails both return false, and the name box is
    // not written here in either case.
    p.byCode = [this] {
        std::optional<QString> name;
        told(
            [&] { name = acc::AccountNameOf(gCompanyConn, parts_.accountCode->text().trimmed()); });
        if (name) parts_.accountName->setText(*name);
        return name.has_value();
    };
    p.escape = std::move(escape);
    partyBox(p);
}

void VoucherScreenFrame::checkDate() {
    // A text that is no date is the date box's own to refuse.
    const auto d = parts_.date->date();
    if (!d) return;
    // The default year check applies: in a year from 01/04/2024 to 31/03/2025, the date 01/04/2025
    // is refused. The cursor returns with the text selected, so typing replaces it.
    if (const auto no = acc::VoucherDateRefusal(*d)) {
        prompts().tell(no->title, no->text, Icon::Critical);
        parts_.date->setFocus();
        parts_.date->selectAll();
    }
}

void VoucherScreenFrame::focusEntered(QObject*) {}

bool VoucherScreenFrame::eventFilter(QObject* watched, QEvent* event) {
    // A failing look-up is told; it never leaves the event loop.
    try {
        if (event->type() == QEvent::FocusIn) focusEntered(watched);
        return DocumentFrame::eventFilter(watched, event);
    } catch (const AppError& e) {
        TellError(e.text());
        // True stops the event, so the watched box does not act on it after the failure. Only
        // AppError is caught; other exceptions pass through.
        return true;
    }
}

// --- Lines ----------------------------------------------------------------------------

bool VoucherScreenFrame::updating() const {
    return parts_.add->text() == kVoucherLineUpdateCaption;
}

acc::AllocationLine VoucherScreenFrame::line() {
    acc::AllocationLine l;
    l.voucherNo = parts_.srNo->text().trimmed();
    l.vno = parts_.vno->text().trimmed();
    l.vdate = parts_.date->date().value_or(QDate());
    l.acno = parts_.accountCode->text().trimmed();
    l.acname = parts_.accountName->text().trimmed();
    // An empty amount becomes 0 and an unreadable date an invalid QDate, here and in lineEntry, so
    // the rules that receive them get no separate sign of a missing value.
    l.lineAmount = parts_.amount->value().value_or(0);
    return l;
}

acc::VoucherLineEntry VoucherScreenFrame::lineEntry() const {
    acc::VoucherLineEntry e;
    e.voucherNo = parts_.srNo->text().trimmed();
    e.vno = parts_.vno->text().trimmed();
    e.vdate = parts_.date->date().value_or(QDate());
    e.partyCode = parts_.accountCode->text().trimmed();
    e.partyName = parts_.accountName->text().trimmed();
    e.amount = parts_.amount->value().value_or(0);
    return e;
}

void VoucherScreenFrame::writeLine(const acc::VoucherLineEntry& e, AddLineRule add,
                                   UpdateLineRule update) {
    std::optional<acc::VoucherRefusal> refused;
    const bool ok = told([&] {
        if (updating()) {
            refused = update(gCompanyConn, kind_, e, gComputerName);
            return;
        }
        const auto r = add(gCompanyConn, kind_, e, gComputerName);
        // The two rules report differently: update returns only a possible refusal, add returns
        // either the added line or a refusal. The added line is not used, since lineDone starts
        // the boxes anew.
        if (const auto* no = std::get_if<acc::VoucherRefusal>(&r)) refused = *no;
    });
    lineDone(ok, refused);
}

void VoucherScreenFrame::lineDone(bool ok, const std::optional<acc::VoucherRefusal>& refused) {
    // The error has already been told, so the boxes keep what was typed for another try.
    if (!ok) return;
    if (refused) {
        prompts().tell(refused->title, refused->text, Icon::Critical);
        // The focus is an object name, such as aVdate, so a screen's boxes must carry the names
        // the rules use. With an unknown name the message still appears and the cursor stays where
        // it is.
        if (auto* w = findChild<QWidget*>(refused->focus)) w->setFocus();
        return;
    }
    finishLine();
}

void VoucherScreenFrame::clearLine(const QList<QLineEdit*>& boxes,
                                   const QList<QWidget*>& unlocked) {
    // Restoring the caption ends the update mode. The unlocked list must cover what holdLine
    // locked, or those boxes stay disabled for the next new line.
    parts_.add->setText(kVoucherLineAddCaption);
    for (QLineEdit* box : boxes) box->clear();
    parts_.balance->clear();
    for (QWidget* w : unlocked) w->setEnabled(true);
    parts_.frame->hide();
    parts_.frame->LV2->hide();
}

void VoucherScreenFrame::holdLine(const QList<QWidget*>& locked) {
    for (QWidget* w : locked) w->setEnabled(false);
    parts_.add->setText(kVoucherLineUpdateCaption);
}

bool VoucherScreenFrame::lineDeleteConfirmed() {
    return prompts().ask(kAppTitle, QStringLiteral("Are you sure to delete this entry ?\n "),
                         Icon::Critical) == Answer::Yes;
}

void VoucherScreenFrame::backToNewLine() {
    if (updating()) {
        finishLine();
        return;
    }
    // Only the list is read again, so text already typed for a new line survives a save or delete.
    told([this] { refreshLines(); });
}
