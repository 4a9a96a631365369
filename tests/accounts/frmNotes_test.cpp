// The credit note and debit note screens and their "Bill by Bill " frame,
// driven by keys as staff do, with the rows they store read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

#include "accounts/note_screen_ui.h"
#include "form_keys.h"
#include "layout_check.h"
#include "note_fixture.h"
#include "pdf_text.h"
#include "printing/report_render_ui.h"
#include "schema/staging_file.h"
#include "shell/note_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

// What differs between the two screens for the same walk through them.
struct NoteScreenCase {
    // The name the form goes by in FormManager, for both open and close; it also names the case in
    // a failed test.
    const char* form;
    const char* caption;
    const char* numberCaption;
    const char* noCaption;
    // Numbers expected in an empty series: the first note takes this one, and once it is saved the
    // screen offers the one in "second".
    const char* first;
    const char* second;
    // Expected in the Sts column of both ledger rows. The tests also branch on it: "C" selects
    // acc::kCreditNote and the expected PartyKind "P" for the open-bill party.
    const char* sts;
    const char* creditByMode;  // VMode of the "Credit By" row
    const char* billParty;     // its note is an open bill
    const char* billPartyName;
    // Expected LBill.EntryType of the open bill; billText below is what the same row holds in
    // PBILLNO.
    const char* billEntryType;
    const char* billText;
    const char* frameParty;  // its note is set against its bills
    const char* frameName;
    const char* frameKind;  // PartyKind of the frame's party
    // The table that receives the allocations. It is spliced into the SQL text, since a table name
    // cannot be a bound value.
    const char* allocTable;
    const char* frameBill;  // the frame party's bill of balance 100
    const char* otherBill;  // another party's bill
};

// The initializers are positional and each one is plain text, so two swapped lines would still
// compile and only show as odd test failures. Keep them in the order of the struct, and add a new
// field at the same place in both cases.
const NoteScreenCase kCreditNoteCase{"frmCreditnote",
                                     "Credit note",
                                     "Credit Note No.",
                                     "&Cancel",
                                     "CC000001",
                                     "CC000002",
                                     "C",
                                     "D",
                                     "SUP1",
                                     "SUPPLIER A",
                                     "P",
                                     "CREDIT NOTE",
                                     "CUS1",
                                     "CUSTOMER B",
                                     "S",
                                     "Recv",
                                     "S1",
                                     "S9"};
// The mirror of the credit note: here the customer's note becomes an open bill and the supplier's
// is set against bills, so the parties, the party kinds and the mode of the "Credit By" row change
// places.
const NoteScreenCase kDebitNoteCase{"frmDrCrNotes",
                                    "Debit Note",
                                    "Debit Note No.",
                                    "&No",
                                    "RD000001",
                                    "RD000002",
                                    "D",
                                    "C",
                                    "CUS1",
                                    "CUSTOMER B",
                                    "S",
                                    "DEBIT NOTE",
                                    "SUP1",
                                    "SUPPLIER A",
                                    "P",
                                    "Paym",
                                    "P2",
                                    "P9"};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NoteScreenCase. Without it a failure would show the parameter as raw bytes instead of the form's
// name.
void PrintTo(const NoteScreenCase& c, std::ostream* os) { *os << c.form; }

// What a note is typed with; a null text leaves the box as it is.
struct TypedNote {
    // An empty party makes typeNote skip the box and its look-up. The other defaults form a note
    // that saves, so a test changes just the field it is about.
    QString party = QStringLiteral("SUPPLIER A");
    QString amount = QStringLiteral("1500");
    QString narration = QStringLiteral("RATE DIFF");
    QString remark = QStringLiteral("Rate difference on bill P1");
    QString creditBy = QStringLiteral("DISCOUNT ALLOWED");
    QString date;
    // Null and empty differ here: null keeps the number the screen proposed, while an empty but
    // non-null text clears the box.
    QString number;
};

// The parameter comes in through WithParamInterface beside NoteFixture, so the tests get the
// fixture's database and prompts together with the screen to run on.
struct NoteScreenForm : NoteFixture, ::testing::WithParamInterface<NoteScreenCase> {
    // The fixture's own set-up runs first; the bills, the staging connection, the renderer and the
    // form registration are laid on top of it.
    void SetUp() override {
        NoteFixture::SetUp();
        // One sale for the party the credit note is set against, and one for a different customer.
        // S1 must stay at 100, because the frame test expects that balance to be offered.
        exec(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CREDTAMT) VALUES "
            "('S1', 'S', '2024-04-06', 'CUS1', 'CUSTOMER B', 100, 100), "
            "('S9', 'S', '2024-04-07', 'CUS2', 'CUSTOMER D', 500, 500)");
        // Four bills that separate the cases of the bill list: P1 and P2 are on credit, written
        // "Credit" and "C", and are expected in it; P4 is the same supplier's but "Cash", and P9
        // is another supplier's, so neither may appear.
        exec(
            "INSERT INTO Pur (Billno, SR, Vdate, Acno, Acname, Bamt, Pamt_Type) VALUES "
            "('P1', 'P', '2024-04-02', 'SUP1', 'SUPPLIER A', 700, 'Credit'), "
            "('P2', 'P', '2024-04-05', 'SUP1', 'SUPPLIER A', 100, 'C'), "
            "('P4', 'P', '2024-04-07', 'SUP1', 'SUPPLIER A', 900, 'Cash'), "
            "('P9', 'P', '2024-04-08', 'SUP2', 'SUPPLIER C', 500, 'Credit')");
        // The tests reach the staging tables LOCALSALE and LOCALSLD through gTempConn, so this
        // connection is needed before a note is saved.
        OpenTempConnection();
        InstallReportRenderer();
        RegisterNoteForms();
    }
    void TearDown() override {
        // A typed note asks before it is dropped.
        inst.prompts.answers = {Answer::Yes, Answer::Yes};
        // Both names are closed whichever case ran, with one answer queued above for each.
        for (const char* name : {"frmCreditnote", "frmDrCrNotes"})
            FormManager::instance().close(QString::fromLatin1(name));
        // Previews are windows of their own and do not go away with the note screen. One left open
        // would be found by preview() in the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintPreviewDialog*>(w)) delete w;
        // Lets the events left by the closing run while the fixture is still up; its own tear-down
        // has to come last.
        QCoreApplication::processEvents();
        NoteFixture::TearDown();
    }

    NoteScreen* openScreen() {
        // The cast gives null when the form did not open or is of another type, which is why
        // callers assert the result before using it.
        auto* f = qobject_cast<NoteScreen*>(
            FormManager::instance().open(QString::fromLatin1(GetParam().form)));
        // Drops the messages collected so far, so a test sees just its own. The questions in
        // prompts.asked are not cleared here; a test that compares them a second time clears them
        // itself.
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
        return f;
    }
    // What was told, for the failure message.
    std::string told() const { return inst.prompts.told.join(QLatin1Char('\n')).toStdString(); }

    // The note typed box by box as staff do, the party and "Credit By" taken
    // from their look-ups; the cursor ends on cmdYes.
    static void typeNote(NoteScreen& f, const TypedNote& n) {
        // An ASSERT in this helper ends the helper alone and not the calling test, so after a
        // failure here the test goes on and may report further errors that merely follow from it.
        if (!n.number.isNull()) fill(f.txtDebitNo, n.number);
        if (!n.date.isNull()) fill(f.txtVdate, n.date);
        if (!n.party.isEmpty()) {
            // The look-up must open even for a name that matches no account: the "unknown party"
            // refusal types NOBODY and still passes this way, leaving it to the save to object.
            fill(f.txtCustomer, n.party);
            ASSERT_TRUE(f.ListofCustomer->isVisible());
            press(Qt::Key_Return);
        } else {
            into(f.txtAmount);
        }
        ASSERT_EQ(focus(), f.txtAmount);
        // Select-all first, so the typed amount replaces what is in the box. In the Escape test
        // the box still holds 250, and without this the two numbers would run together.
        press(Qt::Key_A, Qt::ControlModifier);
        type(n.amount);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtNarration);
        // Narration, remark and "Credit By" are typed with no select-all, so these boxes have to
        // be empty on entry, as they are on a new screen and after a save.
        type(n.narration);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtRemark);
        type(n.remark);
        press(Qt::Key_Return);
        ASSERT_EQ(focusName(), "txtCreditACName");
        type(n.creditBy);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.cmdYes);
    }
    // Moves the cursor to the button and presses Enter there, so the box being left runs its
    // leaving checks as it would for staff. A plain click() does not move the focus.
    static void pressButton(QPushButton* b) {
        into(b);
        enterOnButton();
    }

    // One string per row with the cells joined by "|", so a whole table compares in one EXPECT. A
    // null shows as <null> and cannot be mistaken for an empty text or a 0.
    static QStringList rows(const QString& sql) {
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(sql)) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList ledgerRows() {
        // The column order is the one the row lambda in the first test builds; change the two
        // together. Ordering by id gives the rows as they were inserted.
        return rows(QStringLiteral(
            "SELECT Billno, VNO, Acno, Name, Vmode, DrAmt, CrAmt, Sacno, SacName, Sts, BCode, "
            "Vtype, RECO, VARIFYED, VID, RefNo, Narr1, SYN FROM LedTbl ORDER BY id"));
    }
    static QStringList openBills() {
        // DPNAME is expected to hold the note's narration and PBILLNO the fixed text of the case,
        // so the names of these columns do not tell their content.
        return rows(QStringLiteral(
            "SELECT Billno, Acno, Acname, Bamt, RecAmt, BalAmt, EntryType, DPNAME, PBILLNO, "
            "REMARK, DRCR FROM LBill ORDER BY id"));
    }
    QStringList allocations() const {
        // A null RefNo is read as empty text, so an expected line ends in a bare "|" either way.
        return rows(QStringLiteral("SELECT SRNO, BILLNO, RECAMT, ADJAMT, BAMT, ACNO, "
                                   "COALESCE(RefNo, '') FROM %1 ORDER BY id")
                        .arg(QString::fromLatin1(GetParam().allocTable)));
    }
    static QStringList listed(const QTreeWidget* list, int column) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
    static int rowCount(const char* table) {
        // The UTF-8 temporary lives until the end of the full expression, so the pointer handed to
        // count() stays valid for the call. Do not split it off into a variable of its own.
        return count((QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
                         .toUtf8()
                         .constData());
    }
    static QPrintPreviewDialog* preview() {
        // Visible dialogs only, so one that is closed but not yet deleted does not count; null
        // means that nothing is being previewed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
};

TEST_P(NoteScreenForm, ANoteByKeysIsStoredAndTheScreenStartsANewOne) {
    const NoteScreenCase& c = GetParam();
    NoteScreen* f = openScreen();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), c.caption);
    EXPECT_EQ(f->lblNoteNo->text(), c.numberCaption);
    EXPECT_EQ(f->cmdNo->text(), c.noCaption);
    EXPECT_EQ(f->txtDebitNo->text(), c.first);
    EXPECT_EQ(f->txtVdate->text(), "20/04/2024");
    EXPECT_EQ(f->F3->title(), "Bill by Bill ");
    EXPECT_FALSE(f->F3->isVisible());
    EXPECT_EQ(f->BillFrameFlag, "F");
    QStringList captions;
    for (QPushButton* b : {f->cmdYes, f->cmdEdit, f->cmdDelete, f->cmdPrint, f->cmdBillAdj,
                           f->F3->Command1, f->F3->Command5, f->F3->Command4, f->F3->cmdClose})
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"&Save", "&Edit", "&Delete", "&Print", "Reference bill no",
                                     "&Add", "Delete", "Edit", "Close"}));
    // The object name differs from the member name. Code that looks the button up by name depends
    // on "cmdAdd".
    EXPECT_EQ(f->F3->Command1->objectName(), "cmdAdd");
    QStringList lv2;
    for (int col = 0; col < f->F3->LV2->columnCount(); ++col)
        lv2 << f->F3->LV2->headerItem()->text(col);
    EXPECT_EQ(lv2,
              QStringList({"Sr.No.", "Vdate", "Bill Amt", "Rec amt", "Bal Amt", "Billno", "Date"}));
    // typeNote can pick this account only if the combo was filled when the form was opened.
    EXPECT_GE(f->txtCreditACName->findText("DISCOUNT ALLOWED"), 0);
    // The checks above read captions and values and need no window. What follows depends on
    // keyboard focus, so the form has to be shown first.
    SHOW_OR_SKIP(*f);
    ASSERT_EQ(focus(), f->txtVdate);

    // A note to the party whose note is an open bill; a quote in the narrations.
    TypedNote n;
    n.party = QString::fromLatin1(c.billPartyName);
    n.narration = QStringLiteral("RATE DIFF");
    n.remark = QStringLiteral("O'Brien's rate on P1");
    typeNote(*f, n);
    EXPECT_EQ(f->txtAcNo->text(), c.billParty);
    EXPECT_EQ(f->txtCRAcno->text(), "DISC");
    // Wrapping one side in QStringLiteral makes this compare the text; two const char* would be
    // compared as addresses. The same holds for the other such tests on the case's fields.
    EXPECT_EQ(f->PartyKind, c.sts == QStringLiteral("C") ? "P" : "S");
    EXPECT_FALSE(f->cmdBillAdj->isEnabled()) << "the frame serves the other party type";
    enterOnButton();
    EXPECT_EQ(told(), "");

    const QString no = QString::fromLatin1(c.first);
    // A note is a balanced pair: the party's row takes the side opposite to "Credit By". For the
    // credit note "Credit By" is "D" and the party "C".
    const QString partyMode = c.creditByMode == QStringLiteral("D") ? "C" : "D";
    // Builds one expected LedTbl line. The mode decides which side carries the amount: for the
    // credit note the DISC row has "D" and so 1500|0, the SUP1 row "C" and so 0|1500. Fixed texts
    // such as "Jounral" are spelled the way they are stored.
    const auto row = [&](const QString& acno, const QString& name, const QString& mode,
                         const QString& sacno, const QString& sacname) {
        const bool dr = mode == QStringLiteral("D");
        return QStringList{no,
                           "V0000001",
                           acno,
                           name,
                           mode,
                           dr ? "1500" : "0",
                           dr ? "0" : "1500",
                           sacno,
                           sacname,
                           c.sts,
                           "JOUR",
                           "Jounral",
                           "Y",
                           "N",
                           "0",
                           "RATE DIFF",
                           "O'Brien's rate on P1",
                           "0"}
            .join('|');
    };
    // The "Credit By" row is written first and the party's second, and each names the other's
    // account in Sacno and SacName.
    EXPECT_EQ(
        ledgerRows(),
        QStringList({row("DISC", "DISCOUNT ALLOWED", c.creditByMode, c.billParty, c.billPartyName),
                     row(c.billParty, c.billPartyName, partyMode, "DISC", "DISCOUNT ALLOWED")}));
    // Nothing is received on a new note, so the balance equals the amount: 1500 less 0.
    EXPECT_EQ(openBills(), QStringList({no + "|" + c.billParty + "|" + c.billPartyName +
                                        "|1500|0|1500|" + c.billEntryType + "|RATE DIFF|" +
                                        c.billText + "|O'Brien's rate on P1|<null>"}));

    // Listed, newest first; the screen is ready for the next note.
    EXPECT_EQ(listed(f->Lv1, 0), QStringList({no}));
    EXPECT_EQ(listed(f->Lv1, 3), QStringList({c.billPartyName}));
    EXPECT_EQ(listed(f->Lv1, 8), QStringList({"DISCOUNT ALLOWED"}));
    EXPECT_EQ(f->txtDebitNo->text(), c.second);
    EXPECT_EQ(f->cmdYes->text(), "&Save");
    // The amount box has a type of its own, and a braced list needs one common element type, hence
    // the cast.
    for (QLineEdit* box : {f->txtCustomer, f->txtAcNo, f->txtCRAcno,
                           static_cast<QLineEdit*>(f->txtAmount), f->txtNarration, f->txtRemark})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(f->txtCreditACName->currentText().isEmpty());
    EXPECT_EQ(focus(), f->txtVdate);

    // The other party type: no open bill, the frame offered.
    n.party = QString::fromLatin1(c.frameName);
    // The note from before is typed again with just the party changed, so a difference in the
    // result comes from the kind of party.
    typeNote(*f, n);
    EXPECT_EQ(f->PartyKind, c.frameKind);
    EXPECT_TRUE(f->cmdBillAdj->isEnabled());
    enterOnButton();
    // Two ledger rows for each note make 4, while LBill stays at the one bill of the first note.
    EXPECT_EQ(rowCount("LedTbl"), 4);
    EXPECT_EQ(rowCount("LBill"), 1);
    EXPECT_EQ(listed(f->Lv1, 0), QStringList({c.second, c.first}));

    // An expense account: no open bill, the party type and the button as they were.
    n.party = QStringLiteral("RENT");
    typeNote(*f, n);
    EXPECT_EQ(f->txtAcNo->text(), "RENT");
    // An account that is neither customer nor supplier leaves PartyKind at the value the note
    // before it set.
    EXPECT_EQ(f->PartyKind, c.frameKind);
    EXPECT_TRUE(f->cmdBillAdj->isEnabled());
    enterOnButton();
    EXPECT_EQ(told(), "");
    EXPECT_EQ(rowCount("LedTbl"), 6);
    EXPECT_EQ(rowCount("LBill"), 1);

    // The staging fails: the note is saved all the same and the failure told.
    gTempConn.execDdl(QStringLiteral("DROP TABLE LOCALSLD"));
    n.party = QString::fromLatin1(c.billPartyName);
    typeNote(*f, n);
    enterOnButton();
    // Both tables have grown: 6 rows and this pair make 8, and the open-bill party adds a second
    // bill. The staging failure therefore does not undo the company's records.
    EXPECT_EQ(rowCount("LedTbl"), 8);
    EXPECT_EQ(rowCount("LBill"), 2);
    // An ASSERT, as the next line indexes the list; one message also shows that the failure is
    // told once.
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << told();
    EXPECT_EQ(f->cmdYes->text(), "&Save");
    EXPECT_TRUE(f->txtCustomer->text().isEmpty());
}

// Each check refuses with its message; nothing is written and the entry stays.
TEST_P(NoteScreenForm, RefusalsKeepTheEntryAndWriteNothing) {
    const NoteScreenCase& c = GetParam();
    // Each entry spoils one field of an otherwise valid note, so the message can come from one
    // check alone. "focus" is the box the cursor must be put on for the correction.
    struct Refusal {
        const char* what;
        std::function<void(TypedNote&)> change;
        const char* message;
        const char* focus;
    };
    // The "empty number" case assigns an empty text instead of calling clear(): a null number
    // would make typeNote keep the proposed one, and the note would be saved.
    const Refusal refusals[] = {
        {"no party", [](TypedNote& n) { n.party.clear(); }, "Invalid Customer / Supplier  !!",
         "txtCustomer"},
        {"unknown party", [](TypedNote& n) { n.party = QStringLiteral("NOBODY"); },
         "Invalid Customer / Supplier  !!", "txtCustomer"},
        {"no Credit By", [](TypedNote& n) { n.creditBy.clear(); },
         "Invalid debit note account   !!", "txtCreditACName"},
        {"empty number", [](TypedNote& n) { n.number = QStringLiteral(""); }, "Invalid Billno !!",
         "txtDebitNo"},
        {"amount 0", [](TypedNote& n) { n.amount = QStringLiteral("0"); }, "Invalid Bill Amount !!",
         "txtAmount"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        NoteScreen* f = openScreen();
        ASSERT_TRUE(f);
        SHOW_OR_SKIP(*f);
        TypedNote n;
        n.party = QString::fromLatin1(c.billPartyName);
        r.change(n);
        typeNote(*f, n);
        // Typing a bad value may already bring up a message on leaving the box. Clearing here
        // makes back() the one the save gave.
        inst.prompts.shown.clear();
        pressButton(f->cmdYes);
        ASSERT_FALSE(inst.prompts.shown.empty());
        EXPECT_EQ(inst.prompts.shown.back().text, r.message);
        EXPECT_EQ(inst.prompts.shown.back().title, "Vav Verovud");
        EXPECT_EQ(focusName(), r.focus);
        EXPECT_EQ(rowCount("LedTbl"), 0);
        EXPECT_EQ(rowCount("LBill"), 0);
        EXPECT_EQ(f->txtAmount->text(), n.amount);
        EXPECT_EQ(f->txtRemark->text(), n.remark);
        EXPECT_EQ(f->cmdYes->text(), "&Save");
        // The refused entry is still unsaved, so closing asks first; the queued Yes lets it go.
        // Events are then run so that the next turn opens a fresh form under the same name.
        inst.prompts.answers = {Answer::Yes};
        FormManager::instance().close(QString::fromLatin1(c.form));
        QCoreApplication::processEvents();
    }

    // A date that is none: the box refuses it as the cursor leaves, and a
    // save clicked meanwhile refuses it too.
    {
        NoteScreen* f = openScreen();
        ASSERT_TRUE(f);
        SHOW_OR_SKIP(*f);
        TypedNote n;
        n.party = QString::fromLatin1(c.billPartyName);
        // The note is complete and valid before the date is spoiled, so nothing but the date can
        // stop the save.
        typeNote(*f, n);
        fill(f->txtVdate, QStringLiteral("31/02/2025"));
        // click() and not pressButton: the cursor stays in the date box, so this tests the save's
        // own date check and not the one made on leaving the box.
        f->cmdYes->click();
        ASSERT_FALSE(inst.prompts.shown.empty());
        EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Date !!");
        EXPECT_EQ(focus(), f->txtVdate);
        // The refused text is left in place but selected, so typing replaces it.
        EXPECT_EQ(f->txtVdate->selectedText(), "31/02/2025");
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f->txtVdate);
        EXPECT_EQ(f->txtVdate->text(), "31/02/2025");
        EXPECT_EQ(rowCount("LedTbl"), 0);
        inst.prompts.answers = {Answer::Yes};
        FormManager::instance().close(QString::fromLatin1(c.form));
        QCoreApplication::processEvents();
    }

    // A number that has its rows already, typed by hand.
    NoteScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    TypedNote n;
    n.party = QString::fromLatin1(c.billPartyName);
    typeNote(*f, n);
    enterOnButton();
    ASSERT_EQ(rowCount("LedTbl"), 2);
    // Staging holds the first note now. The refused one below is for a different party, so if it
    // were staged this name would change, for the credit note from SUPPLIER A to CUSTOMER B.
    const QString stagedBefore =
        gTempConn.scalar(QStringLiteral("SELECT AcName FROM LOCALSALE")).toString();
    // After the save the screen proposes the second number; typing the first one back is what
    // causes the clash.
    n.number = QString::fromLatin1(c.first);
    n.party = QString::fromLatin1(c.frameName);
    n.amount = QStringLiteral("700");
    typeNote(*f, n);
    inst.prompts.shown.clear();
    enterOnButton();
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text,
              QStringLiteral("Transation Exist in this entry no : ") + c.first);
    EXPECT_EQ(rowCount("LedTbl"), 2);
    EXPECT_EQ(f->txtDebitNo->text(), c.first);
    EXPECT_EQ(f->txtCustomer->text(), c.frameName);
    EXPECT_EQ(f->txtAmount->text(), "700");
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT AcName FROM LOCALSALE")).toString(),
              stagedBefore)
        << "a refused note is not staged";

    // A negative amount is a note too.
    fill(f->txtDebitNo, QString::fromLatin1(c.second));
    // The refused entry is still in the boxes, so a free number and a new amount are enough to
    // make it a note that saves.
    fill(f->txtAmount, QStringLiteral("-100"));
    pressButton(f->cmdYes);
    // One side of each row is 0, so the sum gives the amount whichever side it is on. Two equal
    // lines show that both rows carry the minus.
    EXPECT_EQ(rows(QStringLiteral("SELECT DrAmt + CrAmt FROM LedTbl WHERE Billno = '%1'")
                       .arg(QString::fromLatin1(c.second))),
              QStringList({"-100", "-100"}));
}

TEST_P(NoteScreenForm, EditUpdatesTheNoteAndDeleteRemovesAllOfIt) {
    const NoteScreenCase& c = GetParam();
    NoteScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    TypedNote n;
    n.party = QString::fromLatin1(c.billPartyName);
    typeNote(*f, n);
    enterOnButton();
    ASSERT_EQ(rowCount("LedTbl"), 2);
    // A save writes SYN as 0. Setting it to 1 makes it visible that the update puts it back to 0.
    exec("UPDATE LedTbl SET SYN = 1");
    exec("DELETE FROM LBill");  // made again by the update

    // No row is chosen in the list first; with a single note stored, Edit must bring up that one.
    pressButton(f->cmdEdit);
    EXPECT_EQ(f->cmdYes->text(), "&Update");
    EXPECT_EQ(f->txtDebitNo->text(), c.first);
    EXPECT_EQ(f->txtAcNo->text(), c.billParty);
    EXPECT_EQ(f->txtCRAcno->text(), "DISC");
    // The accounts of a stored note are fixed: both the names and their codes are locked, while
    // the date, amount and texts stay open.
    for (QWidget* w : std::initializer_list<QWidget*>{f->txtCustomer, f->txtAcNo, f->txtCRAcno,
                                                      f->txtCreditACName})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(focus(), f->txtVdate);
    fill(f->txtAmount, QStringLiteral("1200"));
    pressButton(f->cmdYes);
    EXPECT_EQ(told(), "");
    // Still two rows, so the update changed the pair in place and did not add another.
    EXPECT_EQ(rows(QStringLiteral("SELECT DrAmt + CrAmt, SYN FROM LedTbl ORDER BY id")),
              QStringList({"1200|0", "1200|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Bamt, RecAmt, BalAmt, EntryType FROM LBill")),
              QStringList({QStringLiteral("1200|0|1200|") + c.billEntryType}));
    // With the frame never opened, an update ends the edit and the next number is offered; compare
    // the frame test, where the note stays.
    EXPECT_EQ(f->cmdYes->text(), "&Save");
    EXPECT_EQ(f->txtDebitNo->text(), c.second);

    // Frozen: neither edited nor deleted.
    exec("UPDATE LedTbl SET FREZ = 1");
    // The flag was set by SQL behind the screen's back. A new form reads it from the database, so
    // nothing kept from before can decide the result. With no entry typed, closing needs no
    // answer.
    FormManager::instance().close(QString::fromLatin1(c.form));
    QCoreApplication::processEvents();
    f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Both buttons have to refuse for the same reason and with the same words, Edit without
    // switching to "&Update".
    for (QPushButton* b : {f->cmdEdit, f->cmdDelete}) {
        pressButton(b);
        ASSERT_FALSE(inst.prompts.shown.empty());
        EXPECT_EQ(inst.prompts.shown.back().text,
                  "Selected record freezed, you can't edit and delete ");
        EXPECT_EQ(inst.prompts.shown.back().title, CompanyTitle());
    }
    EXPECT_EQ(f->cmdYes->text(), "&Save");
    EXPECT_EQ(rowCount("LedTbl"), 2);

    // Delete, with an allocation of the note: everything of it goes.
    exec("UPDATE LedTbl SET FREZ = 0");
    FormManager::instance().close(QString::fromLatin1(c.form));
    QCoreApplication::processEvents();
    f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // The allocation is tied to the note through SRNO and the party; X1 is no seeded bill, so the
    // row can only be found by the note it belongs to.
    gCompanyConn.exec(QStringLiteral("INSERT INTO %1 (SRNO, BILLNO, RECAMT, ACNO) VALUES "
                                     "(?, 'X1', 10, ?)")
                          .arg(QString::fromLatin1(c.allocTable)),
                      {QString::fromLatin1(c.first), QString::fromLatin1(c.billParty)});
    inst.prompts.shown.clear();
    // No comes first: the question must be asked and nothing removed, before the same button is
    // answered with Yes.
    inst.prompts.answers = {Answer::No};
    pressButton(f->cmdDelete);
    EXPECT_EQ(inst.prompts.asked, QStringList({"Do you want to delete this record ?"}));
    EXPECT_EQ(rowCount("LedTbl"), 2);
    // The note held for change is the one deleted: the screen starts a new note.
    pressButton(f->cmdEdit);
    ASSERT_EQ(f->cmdYes->text(), "&Update");
    inst.prompts.answers = {Answer::Yes};
    pressButton(f->cmdDelete);
    EXPECT_EQ(f->cmdYes->text(), "&Save");
    EXPECT_EQ(f->txtDebitNo->text(), c.first) << "the series is empty again";
    // Edit had locked the party box, so the delete has to unlock it as well as empty it.
    EXPECT_TRUE(f->txtCustomer->isEnabled());
    EXPECT_TRUE(f->txtCustomer->text().isEmpty());
    EXPECT_EQ(rowCount("LedTbl"), 0);
    EXPECT_EQ(rowCount("LBill"), 0);
    EXPECT_EQ(allocations(), QStringList());
    EXPECT_EQ(f->Lv1->topLevelItemCount(), 0);
}

// Another workstation changed the note held for update: the update is
// refused; Yes shows the stored note, No keeps the boxes as a new note that
// Save stores under the next number.
TEST_P(NoteScreenForm, ANoteChangedElsewhereIsLoadedOrKeptAsNew) {
    const NoteScreenCase& c = GetParam();
    // The calls that play the other workstation must act on the same kind of note as the screen
    // under test.
    const acc::NoteKind& k =
        QLatin1String(c.sts) == QLatin1String("C") ? acc::kCreditNote : acc::kDebitNote;
    NoteScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    TypedNote n;
    n.party = QString::fromLatin1(c.billPartyName);
    typeNote(*f, n);
    enterOnButton();
    const QString no = QString::fromLatin1(c.first);
    pressButton(f->cmdEdit);
    ASSERT_EQ(f->txtDebitNo->text(), no);

    // A second connection under its own name to the same company database; it takes the part of
    // the other workstation.
    const Db other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(),
                                  QStringLiteral("note_screen_other"));
    // The stamp is read anew on each call, so this update is accepted while the one held by the
    // screen goes stale. The hold is a local that the entry points to, which is enough as
    // UpdateNote runs before it goes out of scope.
    auto changeElsewhere = [&](double amount) {
        acc::DocumentHold h = acc::NoteHold(k);
        h.loaded = acc::NoteStampOf(acc::ReadNoteStamps(other, k), k, no);
        acc::NoteEntry e = note(k, c.billParty, amount, "elsewhere");
        e.noteNo = no;
        e.hold = &h;
        ASSERT_TRUE(std::holds_alternative<acc::SavedNote>(acc::UpdateNote(other, k, e)));
    };
    // The expected text comes from the function that words the question, so this checks that the
    // right kind and number are named, not the wording.
    const QString question = ChangedElsewhereText(acc::NoteHold(k).kind, no);

    // Three amounts tell the outcomes apart: 1500 as first saved, 2000 from the other side and
    // 1200 typed here. After Yes the boxes and both rows must show 2000.
    changeElsewhere(2000);
    fill(f->txtAmount, QStringLiteral("1200"));
    inst.prompts.answers = {Answer::Yes};
    pressButton(f->cmdYes);
    EXPECT_EQ(inst.prompts.asked, QStringList{question});
    EXPECT_EQ(f->cmdYes->text(), "&Update");
    EXPECT_EQ(f->txtAmount->text(), "2000");
    EXPECT_EQ(f->txtNarration->text(), "elsewhere");
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT DrAmt + CrAmt FROM LedTbl")),
              QStringList{"2000"});

    // Yes loaded the current note, so the screen's copy is up to date again; a second change
    // elsewhere is needed to make it stale for the No answer.
    changeElsewhere(2500);
    fill(f->txtAmount, QStringLiteral("1300"));
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::No};
    pressButton(f->cmdYes);
    EXPECT_EQ(inst.prompts.asked, QStringList{question});
    // No turns the entry into a new note: the typed 1300 stays, the next number is taken and the
    // party is unlocked. Nothing is stored until Save is pressed again.
    EXPECT_EQ(f->cmdYes->text(), "&Save");
    EXPECT_EQ(f->txtDebitNo->text(), c.second);
    EXPECT_EQ(f->txtAmount->text(), "1300");
    EXPECT_TRUE(f->txtCustomer->isEnabled());
    pressButton(f->cmdYes);
    // Leaving out DISC gives one row per note. The first keeps the other side's 2500; the second
    // has 1300 with the narration "elsewhere", which the earlier reload had put in the box.
    EXPECT_EQ(rows(QStringLiteral("SELECT Billno, Acno, DrAmt + CrAmt, RefNo FROM LedTbl WHERE "
                                  "Acno <> 'DISC' ORDER BY id")),
              QStringList({no + "|" + c.billParty + "|2500|elsewhere",
                           QString::fromLatin1(c.second) + "|" + c.billParty + "|1300|elsewhere"}));
}

TEST_P(NoteScreenForm, TheFrameSetsTheSavedNoteAgainstThePartysBills) {
    const NoteScreenCase& c = GetParam();
    NoteScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    TypedNote n;
    n.party = QString::fromLatin1(c.frameName);
    // Less than the bill's balance of 100, so the note and not the bill sets the limit on what can
    // be allocated.
    n.amount = QStringLiteral("60");
    typeNote(*f, n);
    ASSERT_TRUE(f->cmdBillAdj->isEnabled());

    // Opening the frame saves the note and keeps it on the screen, locked.
    pressButton(f->cmdBillAdj);
    EXPECT_EQ(told(), "");
    EXPECT_EQ(rowCount("LedTbl"), 2);
    EXPECT_TRUE(f->F3->isVisible());
    EXPECT_EQ(f->BillFrameFlag, "T");
    EXPECT_EQ(f->cmdYes->text(), "&Update");
    EXPECT_EQ(f->txtDebitNo->text(), c.first);
    EXPECT_FALSE(f->txtCustomer->isEnabled());
    EXPECT_FALSE(f->txtCreditACName->isEnabled());
    EXPECT_EQ(focus(), f->F3->txtBillno);

    // Every key relists all the party's bills; the purchase screen's and the sale's alike.
    type(QStringLiteral("ZZ"));
    // "ZZ" is part of no seeded bill number, so a list that filtered by the typed text would be
    // empty here.
    ASSERT_TRUE(f->F3->LV2->isVisible());
    if (c.allocTable == QStringLiteral("Paym"))
        EXPECT_EQ(listed(f->F3->LV2, 0), QStringList({"P1", "P2"}));
    else
        EXPECT_EQ(listed(f->F3->LV2, 0), QStringList({"S1"}));
    // The bill of balance 100, picked.
    for (int i = 0; i < f->F3->LV2->topLevelItemCount(); ++i)
        if (f->F3->LV2->topLevelItem(i)->text(0) == c.frameBill)
            f->F3->LV2->setCurrentItem(f->F3->LV2->topLevelItem(i));
    // Down moves from the bill box into the list with the picked row still current. Return then
    // copies the bill and its balance into the boxes and gives the cursor back to the bill box.
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f->F3->LV2);
    press(Qt::Key_Return);
    EXPECT_EQ(f->F3->txtBillno->text(), c.frameBill);
    EXPECT_EQ(f->F3->txtRecAmt->text(), "100");
    ASSERT_EQ(focus(), f->F3->txtBillno);
    // Return walks on from the bill to the amount and then to Add, where the last one stores the
    // allocation.
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtRecAmt);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->Command1);
    press(Qt::Key_Return);
    EXPECT_EQ(told(), "");
    // RECAMT is 60 although the box offered 100, since the note has no more than 60 to give; the
    // bill's own 100 follows unchanged.
    EXPECT_EQ(allocations(), QStringList({QString::fromLatin1(c.first) + "|" + c.frameBill +
                                          "|60|100|100|" + c.frameParty + "|"}));
    // 60 of the note's 60 is used, which leaves a balance of 0. The grid lists the allocation with
    // an empty row after it.
    EXPECT_EQ(f->F3->txtAdjAmount->text(), "60");
    EXPECT_EQ(f->F3->txtBalance->text(), "0");
    EXPECT_EQ(listed(f->F3->MSGrid1, 2), QStringList({c.frameBill, ""}));

    // Nothing of the note is left; another party's bill is no bill of this note.
    f->F3->txtBillno->setText(QString::fromLatin1(c.frameBill));
    f->F3->txtRecAmt->setText(QStringLiteral("10"));
    // Even 10 is too much with a balance of 0, though the bill itself would still take it.
    pressButton(f->F3->Command1);
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text, "No. amount for adjustment!!");
    EXPECT_EQ(inst.prompts.shown.back().title, CompanyTitle());
    inst.prompts.answers = {Answer::Yes};
    // The allocation has to be the current row, not the empty one below it, for Delete to act on
    // it.
    f->F3->MSGrid1->setCurrentItem(f->F3->MSGrid1->topLevelItem(0));
    pressButton(f->F3->Command5);
    EXPECT_EQ(allocations(), QStringList());
    // Removing the allocation gives its 60 back to the note.
    EXPECT_EQ(f->F3->txtBalance->text(), "60");
    f->F3->txtBillno->setText(QString::fromLatin1(c.otherBill));
    // 10 fits in the restored 60, so the balance check passes and the refusal can only be about
    // whose bill it is.
    f->F3->txtRecAmt->setText(QStringLiteral("10"));
    pressButton(f->F3->Command1);
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Billno !!");
    EXPECT_EQ(allocations(), QStringList());

    // Escape in the bill box hides the frame, the flag stays: a save keeps the note shown.
    into(f->F3->txtBillno);
    // The list is put away first, so that Escape acts on the frame.
    f->F3->LV2->hide();
    press(Qt::Key_Escape);
    EXPECT_FALSE(f->F3->isVisible());
    EXPECT_EQ(f->BillFrameFlag, "T");
    EXPECT_TRUE(f->isVisible());
    fill(f->txtNarration, QStringLiteral("SETTLED"));
    inst.prompts.told.clear();
    pressButton(f->cmdYes);
    EXPECT_EQ(told(), "");
    // While the flag is "T" a save is an update that leaves the note in place, so more bills can
    // be set against it. In the edit test the same button moved on to the next number.
    EXPECT_EQ(f->txtDebitNo->text(), c.first);
    EXPECT_EQ(f->cmdYes->text(), "&Update");
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT RefNo FROM LedTbl")), QStringList({"SETTLED"}));

    // Shown again and closed: the flag back to "F", the next save starts a new note.
    pressButton(f->cmdBillAdj);
    EXPECT_TRUE(f->F3->isVisible());
    pressButton(f->F3->cmdClose);
    EXPECT_FALSE(f->F3->isVisible());
    EXPECT_EQ(f->BillFrameFlag, "F");
    pressButton(f->cmdYes);
    EXPECT_EQ(f->txtDebitNo->text(), c.second);
    EXPECT_EQ(f->cmdYes->text(), "&Save");
    // The note was saved three times here, once by opening the frame and twice by the button, and
    // still has its one pair of rows.
    EXPECT_EQ(rowCount("LedTbl"), 2);
}

TEST_P(NoteScreenForm, EscapeAsksOnlyWhileATypedNoteIsUnsaved) {
    const NoteScreenCase& c = GetParam();
    NoteScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Nothing typed: closed at once.
    QPointer<NoteScreen> alive(f);
    press(Qt::Key_Escape);
    // Closing destroys the form, and the QPointer turns null when that happens. It is waited for,
    // as the deletion may need the event loop; from here on f dangles until it is opened again.
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
    EXPECT_TRUE(inst.prompts.asked.isEmpty());

    f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    alive = f;
    // One typed box is enough to make the screen ask.
    fill(f->txtAmount, QStringLiteral("250"));
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked, QStringList({"Do you want to Cancel operation ?"}));
    // Must hold before f is used again: had the form closed in spite of the No, the next line
    // would read a deleted object.
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(f->txtAmount->text(), "250");

    // Saved: nothing to lose.
    TypedNote n;
    n.party = QString::fromLatin1(c.billPartyName);
    typeNote(*f, n);
    enterOnButton();
    ASSERT_EQ(rowCount("LedTbl"), 2);
    // The earlier question is still recorded; without this the last check would fail on it.
    inst.prompts.asked.clear();
    into(f->txtVdate);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
}

TEST_P(NoteScreenForm, FitsTheSmallScreenWithTheFrameShown) {
    const NoteScreenCase& c = GetParam();
    NoteScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // The problems are joined into one text and compared with an empty one, so a failure prints
    // what does not fit.
    EXPECT_EQ(LayoutProblems(f, kSmallScreen).join("\n").toStdString(), "");
    TypedNote n;
    n.party = QString::fromLatin1(c.frameName);
    n.amount = QStringLiteral("60");
    typeNote(*f, n);
    pressButton(f->cmdBillAdj);
    ASSERT_TRUE(f->F3->isVisible());
    into(f->F3->txtBillno);
    // Return in an empty bill box opens the list; with a bill filled in it goes on to the amount
    // instead. The layout is then measured at its fullest, with the frame and its list both open.
    press(Qt::Key_Return);
    ASSERT_TRUE(f->F3->LV2->isVisible());
    EXPECT_EQ(LayoutProblems(f, kSmallScreen).join("\n").toStdString(), "");
}

// "&Print" previews the note it saved, titled "Debit Note" on both screens;
// a refused save previews nothing, not even the note staged before.
TEST_P(NoteScreenForm, PrintPreviewsOnlyANoteItSaved) {
    const NoteScreenCase& c = GetParam();
    NoteScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    TypedNote n;
    n.party = QString::fromLatin1(c.billPartyName);
    // A fraction shows that the printed amount keeps both decimals.
    n.amount = QStringLiteral("1250.50");
    typeNote(*f, n);
    pressButton(f->cmdPrint);
    EXPECT_EQ(told(), "");
    EXPECT_EQ(rowCount("LedTbl"), 2);
    QPrintPreviewDialog* d = preview();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Debit Note");
    // The pages shown, written by the preview's "PDF" button.
    const QString pdf = QDir(inst.folder()).filePath(QStringLiteral("note.pdf"));
    {
        // The block limits the scripted dialogs to this one export; the answer is the path that
        // the "PDF" button's file dialog returns.
        ScriptedFileDialogs dialogs;
        ScopedFileDialogs useDialogs(dialogs);
        dialogs.answers = {pdf};
        QToolButton* button = nullptr;
        // The tool button is recognised by the text of its default action, so renaming that action
        // breaks the search.
        for (QToolButton* b : d->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->text() == QStringLiteral("PDF"))
                button = b;
        ASSERT_TRUE(button);
        button->click();
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading the text out of the file checks what was really drawn, including the amount in words
    // with its double spaces exactly as printed.
    const QString text = PdfPageText(file.readAll());
    for (const QString& part :
         {QString::fromLatin1(c.first), QString::fromLatin1(c.billPartyName),
          QStringLiteral("1250.50"), QStringLiteral("One  Thousand Two  Hundred Fifty")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in\n" << text.toStdString();
    // Has to go before the second print, or preview() would find this window and the check that
    // nothing is shown would fail.
    delete d;

    // The preview had taken the focus; the note screen needs it back before keys can reach its
    // buttons.
    f->activateWindow();
    settle();
    pressButton(f->cmdPrint);  // the boxes are empty after the save
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Customer / Supplier  !!");
    EXPECT_FALSE(preview());
    // Two rows as before: the refused print neither previewed nor stored anything.
    EXPECT_EQ(rowCount("LedTbl"), 2);
}

// Runs each test above twice, once for each screen, so a check added there has to hold for both
// cases or branch on the parameter.
INSTANTIATE_TEST_SUITE_P(Notes, NoteScreenForm, ::testing::Values(kCreditNoteCase, kDebitNoteCase));

}  // namespace
