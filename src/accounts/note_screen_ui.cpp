#include "accounts/note_screen_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/note_allocation.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/sale_bill_print_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kNoteSaveCaption = QStringLiteral("&Save");
const QString kNoteUpdateCaption = QStringLiteral("&Update");
constexpr int kNotePartyListWidth = (1000 + 5000 + 2000 + 5000 + 1500) / kTwipsPerPixel;
constexpr int kNotePartyListHeight = 220;

QString NoteDateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

NoteScreen::NoteScreen(const char* name, const QString& caption, const QString& numberCaption,
                       const QString& noCaption, const acc::NoteKind& kind, QWidget* parent)
    : DocumentFrame(name, caption, parent), kind_(kind), hold_(acc::NoteHold(kind)) {
    build(numberCaption, noCaption);
    wireKeys();
    open();
}

void NoteScreen::build(const QString& numberCaption, const QString& noCaption) {
    auto* root = new QVBoxLayout(this);

    auto* head = new QGroupBox(this);
    head->setObjectName(QStringLiteral("Frame1"));
    auto* hg = new QGridLayout(head);
    lblNoteNo = NamedLabel(head, numberCaption, "lblNoteNo");
    txtDebitNo = NamedEdit(head, "txtDebitNo", this);
    txtVdate = new DateBox(head, "txtVdate", QStringLiteral("Date."), false, this);
    txtCustomer = NamedEdit(head, "txtCustomer", this);
    txtAcNo = ShownOnlyBox(head, "txtAcNo");
    txtAmount = new NumberBox(head, "txtAmount", NumberKind{true, false}, this);
    txtNarration = NamedEdit(head, "txtNarration", this);
    txtNarration->setMaxLength(50);
    txtRemark = NamedEdit(head, "txtRemark", this);
    txtRemark->setMaxLength(250);
    txtCreditACName = NamedCombo(head, "txtCreditACName", true, this);
    txtCreditACName->setInsertPolicy(QComboBox::NoInsert);
    txtCRAcno = ShownOnlyBox(head, "txtCRAcno");
    hg->addWidget(lblNoteNo, 0, 0);
    hg->addWidget(txtDebitNo, 0, 1);
    hg->addWidget(new QLabel(QStringLiteral("Date."), head), 0, 2);
    hg->addWidget(txtVdate, 0, 3);
    const std::pair<const char*, QWidget*> rows[] = {{"Customer / Supplier :", txtCustomer},
                                                     {"Amount:", txtAmount},
                                                     {"Short Narration:", txtNarration},
                                                     {"Details narration", txtRemark},
                                                     {"Credit By", txtCreditACName}};
    int r = 1;
    for (const auto& [caption, box] : rows) {
        hg->addWidget(new QLabel(QString::fromLatin1(caption), head), r, 0);
        hg->addWidget(box, r, 1, 1, box == txtAmount ? 1 : (box == txtRemark ? 5 : 3));
        ++r;
    }
    hg->addWidget(txtAcNo, 1, 4);
    hg->addWidget(txtCRAcno, 5, 4);
    // Boxes as wide as what they hold (twips of the design); the rest of the row stays empty.
    for (auto [box, twips] :
         std::initializer_list<std::pair<QWidget*, int>>{{txtDebitNo, 1800},
                                                         {txtAmount, 1800},
                                                         {txtCustomer, 5000},
                                                         {txtAcNo, 1500},
                                                         {txtNarration, 5000},
                                                         {txtRemark, 9000},
                                                         {txtCreditACName, 5000},
                                                         {txtCRAcno, 1500}})
        box->setMinimumWidth(twips / kTwipsPerPixel);
    hg->setColumnStretch(5, 1);
    root->addWidget(head);

    cmdYes = NamedButton(this, kNoteSaveCaption, "cmdYes");
    cmdNo = NamedButton(this, noCaption, "cmdNo");
    cmdEdit = NamedButton(this, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdBillAdj = NamedButton(this, QStringLiteral("Reference bill no"), "cmdBillAdj");
    cmdBillAdj->setEnabled(false);
    QHBoxLayout* buttons = buttonRow({cmdYes, cmdNo, cmdEdit, cmdDelete, cmdPrint, cmdBillAdj});
    buttons->addStretch(1);
    root->addLayout(buttons);

    F3 = new BillByBillFrame(this, kind_.frameSide, frameRules(), NoteBillFrameLook());
    root->addWidget(F3);

    Lv1 = NamedList(this, "Lv1", acc::NoteListHeadings(kind_));
    const int widths[] = {1440, 1440, 1000, 3000, 1440, 3000, 4000, 4000, 4000};
    for (int col = 0; col < 9; ++col) Lv1->setColumnWidth(col, widths[col] / kTwipsPerPixel);
    Lv1->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    root->addWidget(Lv1, 1);

    // The party look-up floats over the screen under the party box.
    ListofCustomer = NamedList(this, "ListofCustomer", acc::kAccountListHeadings);
    ListofCustomer->headerItem()->setText(4, QString());
    const int listWidths[] = {1000, 5000, 2000, 5000, 1500};
    for (int col = 0; col < 5; ++col)
        ListofCustomer->setColumnWidth(col, listWidths[col] / kTwipsPerPixel);
    ListofCustomer->setAutoFillBackground(true);
    ListofCustomer->hide();
    CloseWhenLeft(ListofCustomer, txtCustomer);

    resize(14900 / kTwipsPerPixel, 10000 / kTwipsPerPixel);
    SetFormStyle(this);
    for (QTreeWidget* t : {Lv1, ListofCustomer, F3->LV2, F3->MSGrid1}) FitHeadings(t);

    // Only the note's own boxes are an entry: lists and the frame write at once.
    watchTyping(kCancelOperation);
    for (QWidget* w : std::initializer_list<QWidget*>{Lv1, ListofCustomer, F3->LV2, F3->MSGrid1,
                                                      F3->txtBillno, F3->txtRecAmt})
        typed_->ignore(w);
}

BillFrameRules NoteScreen::frameRules() {
    BillFrameRules r;
    r.pending = [this] {
        return acc::NotePendingBills(gCompanyConn, kind_, txtAcNo->text().trimmed());
    };
    r.adjustments = [this] {
        const acc::NoteAdjustments n = acc::LoadNoteAdjustments(
            gCompanyConn, kind_, txtDebitNo->text().trimmed(), txtAmount->number());
        return std::pair{acc::Allocations{n.rows, n.adjusted}, std::optional<double>(n.balance)};
    };
    r.add = [this](const QString& billNo, double amount) {
        return acc::AddNoteAllocation(gCompanyConn, kind_, txtDebitNo->text().trimmed(), billNo,
                                      amount, &hold_);
    };
    r.remove = [this](qint64 id) {
        acc::DeleteNoteAllocation(gCompanyConn, kind_, txtDebitNo->text().trimmed(), id, &hold_);
    };
    return r;
}

void NoteScreen::wireKeys() {
    next_[txtDebitNo] = txtVdate;
    next_[txtVdate] = txtCustomer;
    next_[txtAmount] = txtNarration;
    next_[txtNarration] = txtRemark;
    next_[txtRemark] = txtCreditACName;
    next_[txtCreditACName] = cmdYes;

    PartyBox party{txtCustomer, ListofCustomer, txtAmount, [this] { takeCustomerPick(); },
                   [this] { told([this] { lookUpParty(); }); }};
    party.open = [this] { showCustomerList(); };
    party.code = txtAcNo;
    party.escape = [] {};
    partyBox(party);
    connect(txtCustomer, &QLineEdit::textEdited, this, &NoteScreen::customerTyped);
    onLeave(txtCustomer, [this] {
        // Going into the look-up list is not leaving the party.
        if (!ListofCustomer->hasFocus()) told([this] { lookUpParty(); });
    });
    // A name typed anew has no code until it is found on leaving.
    connect(txtCreditACName->lineEdit(), &QLineEdit::textEdited, txtCRAcno, &QLineEdit::clear);
    onLeave(txtCreditACName, [this] { told([this] { creditByLeft(); }); });

    connect(cmdYes, &QPushButton::clicked, this, [this] { saveNote(); });
    connect(cmdNo, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdEdit, &QPushButton::clicked, this, &NoteScreen::editNote);
    connect(cmdDelete, &QPushButton::clicked, this, &NoteScreen::deleteNote);
    connect(cmdPrint, &QPushButton::clicked, this, &NoteScreen::printNote);
    connect(cmdBillAdj, &QPushButton::clicked, this, &NoteScreen::billAdj);
    connect(F3->cmdClose, &QPushButton::clicked, this, &NoteScreen::closeFrame);
    F3->hidden = [this] { cmdBillAdj->setFocus(); };
    // The frame writes into the saved note it holds.
    F3->guardWrite = [this](const std::function<void()>& write) {
        return guardedWrite(hold_, false, txtDebitNo->text().trimmed(), write) == acc::Written::Yes;
    };
}

std::optional<bool> NoteScreen::screenEvent(QObject* watched, QEvent* event) {
    // Selected after the box's own focus handling, which may place the cursor.
    if (event->type() == QEvent::FocusIn && (watched == txtVdate || watched == txtAmount))
        QMetaObject::invokeMethod(static_cast<QLineEdit*>(watched), &QLineEdit::selectAll,
                                  Qt::QueuedConnection);
    return std::nullopt;
}

void NoteScreen::open() {
    F3->hide();
    txtVdate->setDate(Today());
    told([this] {
        Billno();
        AC_NAME();
        ACCRNAME();
        ReadNotes();
    });
    BillFrameFlag = QStringLiteral("F");
    typed_->reset();
    txtVdate->setFocus();
}

void NoteScreen::Billno() {
    proposedNo_ = acc::NextNoteNumber(gCompanyConn, kind_);
    txtDebitNo->setText(proposedNo_);
}

void NoteScreen::AC_NAME() {
    QList<QStringList> rows;
    for (const acc::AccountItem& a : acc::SearchNoteParties(gCompanyConn, txtCustomer->text()))
        rows << QStringList{a.acno, a.name, a.add1, a.add2, a.phone};
    FillTreeRows(ListofCustomer, rows);
}

void NoteScreen::ACCRNAME() {
    txtCreditACName->clear();
    for (const acc::AccountItem& a : acc::SearchNoteParties(gCompanyConn, QString()))
        txtCreditACName->addItem(a.name);
    txtCreditACName->setCurrentIndex(-1);
}

// --- The party and the "Credit By" account ----------------------------------------

void NoteScreen::customerTyped(const QString& text) {
    // The code belongs to the name picked; a name typed anew has none yet.
    txtAcNo->clear();
    told([this] { AC_NAME(); });
    if (!text.trimmed().isEmpty())
        ShowListUnder(ListofCustomer, txtCustomer, kNotePartyListWidth, kNotePartyListHeight);
}

void NoteScreen::showCustomerList() {
    told([this] { AC_NAME(); });
    ShowListUnder(ListofCustomer, txtCustomer, kNotePartyListWidth, kNotePartyListHeight);
}

void NoteScreen::takeCustomerPick() {
    const QTreeWidgetItem* it = ListofCustomer->currentItem();
    if (!it || !ListofCustomer->isVisible()) return;
    txtAcNo->setText(it->text(0));
    txtCustomer->setText(it->text(1));
    ListofCustomer->hide();
    txtCustomer->setFocus();
}

void NoteScreen::lookUpParty() {
    if (txtCustomer->text().trimmed().isEmpty()) return;
    const acc::NotePartyLookup found = acc::LookUpNoteParty(
        gCompanyConn, kind_, txtCustomer->text().trimmed(), txtAcNo->text().trimmed());
    if (found.acno) txtAcNo->setText(*found.acno);
    if (!found.partyKind.isEmpty()) PartyKind = found.partyKind;
    if (found.billFrame) cmdBillAdj->setEnabled(*found.billFrame);
}

void NoteScreen::creditByLeft() {
    const QString name = txtCreditACName->currentText().trimmed();
    if (name.isEmpty()) return;
    const acc::NotePartyLookup found =
        acc::LookUpNoteParty(gCompanyConn, kind_, name, txtCRAcno->text().trimmed());
    if (found.acno) txtCRAcno->setText(*found.acno);
}

// --- Save ---------------------------------------------------------------------------

bool NoteScreen::updating() const { return cmdYes->text() == kNoteUpdateCaption; }

acc::NoteEntry NoteScreen::entry() const {
    acc::NoteEntry e;
    e.noteNo = txtDebitNo->text().trimmed();
    e.proposedNo = proposedNo_;
    e.vdate = txtVdate->date().value_or(QDate());
    e.partyCode = txtAcNo->text().trimmed();
    e.partyName = txtCustomer->text().trimmed();
    e.amount = txtAmount->value().value_or(0);
    e.narration = txtNarration->text();
    e.remark = txtRemark->text();
    e.creditByCode = txtCRAcno->text().trimmed();
    e.creditByName = txtCreditACName->currentText().trimmed();
    return e;
}

void NoteScreen::tellNoteRefusal(const acc::VoucherRefusal& r) {
    prompts().tell(r.title, r.text, Icon::Critical);
    auto* w = findChild<QWidget*>(r.focus);
    if (!w) return;
    w->setFocus();
    if (w == txtVdate || w == txtAmount) static_cast<QLineEdit*>(w)->selectAll();
}

bool NoteScreen::saveNote() {
    acc::NoteEntry e = entry();
    e.hold = &hold_;
    std::variant<acc::SavedNote, acc::VoucherRefusal> r;
    const bool update = updating();
    if (guardedWrite(hold_, false, e.noteNo, [&] {
            r = update ? acc::UpdateNote(gCompanyConn, kind_, e)
                       : acc::SaveNewNote(gCompanyConn, kind_, e);
        }) != acc::Written::Yes)
        return false;
    if (const auto* no = std::get_if<acc::VoucherRefusal>(&r)) {
        tellNoteRefusal(*no);
        return false;
    }
    noteSaved(e, std::get<acc::SavedNote>(r));
    return true;
}

void NoteScreen::noteSaved(const acc::NoteEntry& entry, const acc::SavedNote& saved) {
    acc::NoteEntry e = entry;
    e.noteNo = saved.noteNo;
    txtDebitNo->setText(saved.noteNo);
    LastNoteNo = saved.noteNo;
    typed_->reset();
    if (!saved.shownNoteNo.isEmpty())
        prompts().tell(kAppTitle,
                       QStringLiteral("%1 %2 was taken on another computer: this note is saved "
                                      "as %3")
                           .arg(lblNoteNo->text(), saved.shownNoteNo, saved.noteNo),
                       Icon::Information);
    // The note stays saved when its staging fails; the failure is told.
    told([&] { acc::StageNote(kind_, e, saved.noteNo); });
    told([this] { ReadNotes(); });
    if (BillFrameFlag == QLatin1String("F")) {
        resetScreen();
    } else {
        // The frame holds the saved note: its accounts stay as stored.
        cmdYes->setText(kNoteUpdateCaption);
        lockAccounts(true);
    }
}

acc::Written NoteScreen::guardedWrite(acc::DocumentHold& hold, bool deleting, const QString& number,
                                      const std::function<void()>& write) {
    acc::GuardedWriteSteps steps;
    steps.savedEarlier = [this](const SavedByToken& saved) {
        if (saved.action == GuardedAction::Delete) {
            // Gone: a note held for change goes with it, the list as stored.
            if (updating() &&
                txtDebitNo->text().trimmed().compare(saved.number, Qt::CaseInsensitive) == 0) {
                BillFrameFlag = QStringLiteral("F");
                F3->hide();
                F3->LV2->hide();
                resetScreen();
            }
            told([this] { ReadNotes(); });
            return;
        }
        // Shown as after the screen's own save, the note held as stored.
        told([&] { hold_.loaded = acc::ReadNoteStamp(gCompanyConn, kind_, saved.number); });
        noteSaved(entry(), acc::SavedNote{saved.number, QString()});
    };
    steps.changedElsewhere = [this, deleting, number] { settleChangedElsewhere(deleting, number); };
    return acc::RunGuardedWrite(gCompanyConn, pending_, hold, deleting, write, steps);
}

void NoteScreen::settleChangedElsewhere(bool deleting, const QString& number) {
    if (deleting) {
        // Nothing typed to keep: the stored note is shown.
        prompts().tell(kAppTitle, DeleteRefusedText(hold_.kind, number), Icon::Information);
        if (updating() && txtDebitNo->text().trimmed().compare(number, Qt::CaseInsensitive) == 0)
            showStoredNote(number);
        else
            told([this] { ReadNotes(); });
        return;
    }
    if (prompts().ask(kAppTitle, ChangedElsewhereText(hold_.kind, number), Icon::Question) ==
        Answer::Yes) {
        showStoredNote(number);
        return;
    }
    keepAsNewNote();
}

void NoteScreen::showStoredNote(const QString& number) {
    told([this] { ReadNotes(); });
    for (const acc::NoteListItem& n : notes_)
        if (n.noteNo.compare(number.trimmed(), Qt::CaseInsensitive) == 0) {
            showNote(n);
            if (F3->isVisible()) refreshFrame();
            return;
        }
    prompts().tell(kAppTitle, DeletedElsewhereText(hold_.kind, number), Icon::Information);
    BillFrameFlag = QStringLiteral("F");
    F3->hide();
    F3->LV2->hide();
    resetScreen();
}

void NoteScreen::keepAsNewNote() {
    // The boxes stay as typed, a new note under the next number.
    BillFrameFlag = QStringLiteral("F");
    F3->hide();
    F3->LV2->hide();
    told([this] { Billno(); });
    hold_.loaded.reset();
    cmdYes->setText(kNoteSaveCaption);
    lockAccounts(false);
    typed_->touch();
    txtVdate->setFocus();
}

void NoteScreen::resetScreen() {
    told([this] { Billno(); });
    hold_.loaded.reset();
    cmdYes->setText(kNoteSaveCaption);
    lockAccounts(false);
    for (QLineEdit* box : {txtAcNo, txtCustomer, txtCRAcno, static_cast<QLineEdit*>(txtAmount),
                           txtRemark, txtNarration})
        box->clear();
    txtCreditACName->setCurrentIndex(-1);
    txtCreditACName->clearEditText();
    typed_->reset();
    txtVdate->setFocus();
}

void NoteScreen::lockAccounts(bool locked) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtAcNo, txtCustomer, txtCRAcno, txtCreditACName})
        w->setEnabled(!locked);
}

// --- The notes list -----------------------------------------------------------------

void NoteScreen::ReadNotes() {
    // The stamps before the rows: a note changed between the two is refused.
    listStamps_ = acc::ReadNoteStamps(gCompanyConn, kind_);
    notes_ = acc::ReadNotes(gCompanyConn, kind_);
    QList<QStringList> rows;
    for (const acc::NoteListItem& n : notes_)
        rows << QStringList{n.noteNo, NoteDateText(n.vdate), n.acno,
                            n.name,   Money(n.amount),       n.narration,
                            n.remark, n.creditByCode,        n.creditByName};
    FillTreeRows(Lv1, rows);
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i)
        Lv1->topLevelItem(i)->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
}

const acc::NoteListItem* NoteScreen::selectedNote() const {
    const int row = currentRow(Lv1, notes_.size());
    return row < 0 ? nullptr : &notes_[row];
}

void NoteScreen::editNote() {
    const acc::NoteListItem* n = selectedNote();
    if (!n) return;
    if (n->frez == 1) {
        tellNoteRefusal(acc::NoteFrozenRefusal());
        return;
    }
    showNote(*n);
    if (kind_.sts == 'C') BillFrameFlag = QStringLiteral("F");
    if (F3->isVisible()) refreshFrame();
    txtVdate->setFocus();
}

void NoteScreen::showNote(const acc::NoteListItem& n) {
    hold_.loaded = acc::NoteStampOf(listStamps_, kind_, n.noteNo);
    txtDebitNo->setText(n.noteNo);
    txtVdate->setDate(n.vdate);
    txtAcNo->setText(n.acno);
    txtCustomer->setText(n.name);
    txtAmount->setText(PlainNumber(n.amount));
    txtNarration->setText(n.narration);
    txtRemark->setText(n.remark);
    txtCRAcno->setText(n.creditByCode);
    txtCreditACName->setCurrentIndex(-1);
    txtCreditACName->setEditText(n.creditByName);
    lockAccounts(true);
    told([this] { lookUpParty(); });
    cmdYes->setText(kNoteUpdateCaption);
    typed_->reset();
}

void NoteScreen::deleteNote() {
    const acc::NoteListItem* n = selectedNote();
    if (!n) return;
    if (n->frez == 1) {
        tellNoteRefusal(acc::NoteFrozenRefusal());
        return;
    }
    const QString noteNo = n->noteNo;
    // The note held for change claims its own stamp, another the one it was listed with.
    const bool held =
        updating() && txtDebitNo->text().trimmed().compare(noteNo, Qt::CaseInsensitive) == 0;
    acc::DocumentHold listed = acc::NoteHold(kind_);
    listed.loaded = acc::NoteStampOf(listStamps_, kind_, noteNo);
    acc::DocumentHold& hold = held ? hold_ : listed;
    if (prompts().ask(CompanyTitle(), QStringLiteral("Do you want to delete this record ?"),
                      Icon::Critical) == Answer::Yes) {
        std::optional<acc::VoucherRefusal> refused;
        const acc::Written w = guardedWrite(hold, true, noteNo, [&] {
            refused = acc::DeleteNote(gCompanyConn, kind_, noteNo, &hold);
        });
        // Refused: the list and the note held show the stored notes already.
        if (w == acc::Written::Shown) return;
        if (refused) tellNoteRefusal(*refused);
        // The note held for change is gone: the screen starts a new one.
        if (w == acc::Written::Yes && !refused && held) {
            BillFrameFlag = QStringLiteral("F");
            F3->hide();
            F3->LV2->hide();
            resetScreen();
        }
    }
    told([this] { ReadNotes(); });
    if (F3->isVisible()) refreshFrame();
}

// --- Print and the frame ------------------------------------------------------------

void NoteScreen::printNote() {
    // Only a note this press saved is printed: a refused save shows nothing.
    if (!saveNote()) return;
    told([this] {
        PrintThroughReportTemplate(nullptr, QString::fromLatin1(kind_.templateName),
                                   ReportDestination::Preview, 1, QStringLiteral("Debit Note"));
    });
}

void NoteScreen::billAdj() {
    if (F3->isVisible()) {
        closeFrame();
        return;
    }
    // The frame sets the saved note against bills: it saves the note first
    // and keeps it on the screen.
    const QString was = BillFrameFlag;
    BillFrameFlag = QStringLiteral("T");
    if (!saveNote()) {
        BillFrameFlag = was;
        return;
    }
    F3->show();
    refreshFrame();
    F3->txtBillno->setFocus();
}

void NoteScreen::closeFrame() {
    BillFrameFlag = QStringLiteral("F");
    F3->LV2->hide();
    F3->hide();
    cmdBillAdj->setFocus();
}

void NoteScreen::refreshFrame() {
    told([this] { F3->loadAdjustments(); });
}

// --- The two screens ----------------------------------------------------------------

frmCreditnote::frmCreditnote(QWidget* parent)
    : NoteScreen("frmCreditnote", QStringLiteral("Credit note"), QStringLiteral("Credit Note No."),
                 QStringLiteral("&Cancel"), acc::kCreditNote, parent) {}

frmDrCrNotes::frmDrCrNotes(QWidget* parent)
    : NoteScreen("frmDrCrNotes", QStringLiteral("Debit Note"), QStringLiteral("Debit Note No."),
                 QStringLiteral("&No"), acc::kDebitNote, parent) {}
