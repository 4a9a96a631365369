/*
 * Tests credit and debit notes against the company database: their numbers, the two ledger rows a
 * note posts, its open bill in LBill, updates, deletion, allocation to bills and saving from
 * several workstations at once. Most tests build a NoteEntry with note(), store it through save()
 * and read the tables back as counts or as text joined by bars. A credit note to a supplier and a
 * debit note to a customer have an open bill of their own; the opposite pairings are set against
 * the party's bills instead. Steps within a test depend on their order, since numbers run on from
 * the notes saved before.
 */
#include "common/prompts.h"
#include "note_fixture.h"
#include "workstations.h"

using namespace acc;

namespace {

struct AccountNotes : NoteFixture {
    // A sale of CUS1 with 100 to collect, a sale of CUS2, and purchases of SUP1.
    static void addBills() {
        // What can be collected on S1 is its CREDTAMT of 100, not its Bamt of 300; the allocation
        // tests count on that difference.
        exec(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CREDTAMT) VALUES "
            "('S1', 'S', '2024-04-03', 'CUS1', 'CUSTOMER B', 300, 100), "
            "('S3', 'S', '2024-04-04', 'CUS2', 'CUSTOMER D', 500, 500)");
        // P1 and P3 spell credit in two ways, and both must be offered as pending. P4 is a cash
        // purchase and must not be.
        exec(
            "INSERT INTO Pur (Billno, SR, Vdate, Acno, Acname, Bamt, Pamt_Type) VALUES "
            "('P1', 'P', '2024-04-02', 'SUP1', 'SUPPLIER A', 700, 'Credit'), "
            "('P3', 'P', '2024-04-06', 'SUP1', 'SUPPLIER A', 400, 'C'), "
            "('P4', 'P', '2024-04-07', 'SUP1', 'SUPPLIER A', 900, 'Cash')");
    }
    // Gives the ledger rows of one bill as text, in id order and with the columns in the order of
    // the SELECT. Expected strings start with account, name, side, debit, credit and the opposite
    // account, so a change to the SELECT shifts them and the column indexes below.
    static QStringList ledgerRows(const char* billNo) {
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT Acno, Name, Vmode, DrAmt, CrAmt, Sacno, SAcName, Sts, "
                                "BCode, Vtype, Reco, VARIFYED, VID, Refno, Narr1, Vdate, RefDate, "
                                "CHRETNO, SYN, FREZ FROM LedTbl WHERE Billno = ? ORDER BY id"),
                 {QString::fromUtf8(billNo)})) {
            QStringList cols;
            // Columns 15 and 16 are dates and 3 and 4 are amounts. In the other columns a null
            // prints as <null>, so that it cannot pass for an empty text.
            for (int i = 0; i < r.size(); ++i)
                cols << (i == 15 || i == 16 ? DateDMY(StoredDate(r[i]))
                         : i >= 3 && i <= 4 ? PlainNumber(NullVal(r[i]))
                         : r[i].isNull()    ? QStringLiteral("<null>")
                                            : NullText(r[i]).trimmed());
            out << cols.join(u'|');
        }
        return out;
    }
    // Gives the open bill of a number as text led by the count of rows found: "1:" is the normal
    // case, and a duplicate would show as "2:" even though the columns come from the first row.
    // Without a row the answer is "none".
    static QString openBill(const char* billNo) {
        const QList<QVariantList> r = gCompanyConn.rows(
            QStringLiteral("SELECT Acno, Acname, Bamt, RecAmt, BalAmt, EntryType, DPNAME, "
                           "PBILLNO, Remark, DrCr, Vdate FROM LBill WHERE Billno = ?"),
            {QString::fromUtf8(billNo)});
        if (r.isEmpty()) return QStringLiteral("none");
        QStringList cols;
        // The SELECT differs from the one in ledgerRows, and so do the indexes: the amounts are 2
        // to 4 and the date is 10.
        for (int i = 0; i < r[0].size(); ++i)
            cols << (i == 10            ? DateDMY(StoredDate(r[0][i]))
                     : i >= 2 && i <= 4 ? PlainNumber(NullVal(r[0][i]))
                     : r[0][i].isNull() ? QStringLiteral("<null>")
                                        : NullText(r[0][i]));
        return QString::number(r.size()) + u':' + cols.join(u'|');
    }
};

}  // namespace

TEST_F(AccountNotes, NumbersOfEachKindAndTheirGaps) {
    // With no notes yet, both series start at 1, each under its own prefix.
    EXPECT_EQ(NextNoteNumber(gCompanyConn, kCreditNote), "CC000001");
    EXPECT_EQ(NextNoteNumber(gCompanyConn, kDebitNote), "RD000001");
    for (const char* no : {"CC000040", "CC000041"}) {
        NoteEntry e = note(kCreditNote, "CUS1", 10);
        e.noteNo = QString::fromUtf8(no);
        ASSERT_EQ(save(kCreditNote, e), no);
    }
    // A number typed in another form never becomes the series' largest.
    NoteEntry odd = note(kCreditNote, "CUS1", 10);
    odd.noteNo = QStringLiteral("CX9");
    ASSERT_EQ(save(kCreditNote, odd), "CX9");
    EXPECT_EQ(NextNoteNumber(gCompanyConn, kCreditNote), "CC000042");
    // DeleteNote returns a refusal if there is one, so false means that the note was deleted. The
    // gap it leaves at 40 is not filled: the largest number is still 41, so the next is 42.
    ASSERT_FALSE(DeleteNote(gCompanyConn, kCreditNote, "CC000040"));
    EXPECT_EQ(NextNoteNumber(gCompanyConn, kCreditNote), "CC000042");
    EXPECT_EQ(NextNoteNumber(gCompanyConn, kDebitNote), "RD000001");
    EXPECT_EQ(save(kCreditNote, note(kCreditNote, "CUS1", 10)), "CC000042");
}

// A credit note debits the discount account and credits the party with the same amount. When the
// party is a supplier, that amount is also owed as a bill, so LBill gets a row with EntryType P.
TEST_F(AccountNotes, CreditNoteToASupplierIsAlsoItsOpenBill) {
    ASSERT_EQ(save(kCreditNote,
                   note(kCreditNote, "SUP1", 1500, "RATE DIFF", "Rate difference on bill P1")),
              "CC000001");
    // The columns from Sts to FREZ, which are alike on both rows. The empty place after the two
    // dates is CHRETNO, stored as an empty text and not as null.
    const QString common =
        "C|JOUR|Jounral|Y|N|0|RATE DIFF|Rate difference on bill P1|20/04/2024|20/04/2024||0|0";
    EXPECT_EQ(ledgerRows("CC000001"),
              (QStringList{"DISC|DISCOUNT ALLOWED|D|1500|0|SUP1|SUPPLIER A|" + common,
                           "SUP1|SUPPLIER A|C|0|1500|DISC|DISCOUNT ALLOWED|" + common}));
    // Both rows have to share one voucher number, or the entry would fall into two unbalanced
    // halves.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT VNO) FROM LedTbl WHERE Billno = 'CC000001'"), 1);
    EXPECT_EQ(openBill("CC000001"),
              "1:SUP1|SUPPLIER A|1500|0|1500|P|RATE DIFF|CREDIT NOTE|Rate difference on bill "
              "P1|<null>|20/04/2024");
    // The cash payment screen offers it to the supplier.
    const QList<PendingBill> open = LoadPendingBills(gCompanyConn, "SUP1", BillSide::Purchase);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].billNo, "CC000001");
    EXPECT_EQ(Money(open[0].bal), "1500.00");
    // To a customer: no open bill.
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "CUS1", 200)), "CC000002");
    EXPECT_EQ(openBill("CC000002"), "none");
}

// The mirror of the credit note: the discount account is credited, the customer is debited, and
// the open bill has EntryType S.
TEST_F(AccountNotes, DebitNoteToACustomerIsItsOpenBill) {
    ASSERT_EQ(save(kDebitNote, note(kDebitNote, "CUS1", 800, "SHORT", "LONG")), "RD000001");
    const QString common = "D|JOUR|Jounral|Y|N|0|SHORT|LONG|20/04/2024|20/04/2024||0|0";
    EXPECT_EQ(ledgerRows("RD000001"),
              (QStringList{"DISC|DISCOUNT ALLOWED|C|0|800|CUS1|CUSTOMER B|" + common,
                           "CUS1|CUSTOMER B|D|800|0|DISC|DISCOUNT ALLOWED|" + common}));
    EXPECT_EQ(openBill("RD000001"),
              "1:CUS1|CUSTOMER B|800|0|800|S|SHORT|DEBIT NOTE|LONG|<null>|20/04/2024");
    ASSERT_EQ(save(kDebitNote, note(kDebitNote, "SUP1", 50)), "RD000002");
    ASSERT_EQ(save(kDebitNote, note(kDebitNote, "RENT", 50)), "RD000003");
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "RENT", 50)), "CC000001");
    // The one row is RD000001's. A debit note to a supplier makes no open bill, and neither kind
    // makes one for RENT, which is neither customer nor supplier.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LBill"), 1);
}

// The frame value is 1 for a customer's credit note and a supplier's debit note, the pairs the
// allocation tests use, and 0 for the opposite pairs. An account of neither kind, or an unknown
// name, gives no value, shown here as -1. The lower-case name in the first case shows that case
// does not matter.
TEST_F(AccountNotes, PartyLookUpDecidesKindAndFrame) {
    struct Case {
        const NoteKind* kind;
        const char* name;
        const char* acno;
        const char* partyKind;
        int frame;  // -1 unchanged
    } cases[] = {
        {&kCreditNote, "customer b", "CUS1", "S", 1}, {&kCreditNote, "SUPPLIER A", "SUP1", "P", 0},
        {&kDebitNote, "CUSTOMER B", "CUS1", "S", 0},  {&kDebitNote, "SUPPLIER A", "SUP1", "P", 1},
        {&kCreditNote, "RENT", "RENT", "", -1},       {&kDebitNote, "NOBODY", "", "", -1},
    };
    for (const Case& c : cases) {
        const NotePartyLookup l = LookUpNoteParty(gCompanyConn, *c.kind, c.name, QString());
        // An unknown name has no code at all, and value_or turns that into the empty text which
        // the table expects for NOBODY.
        EXPECT_EQ(l.acno.value_or(QString()), c.acno) << c.name;
        EXPECT_EQ(l.partyKind, c.partyKind) << c.name;
        EXPECT_EQ(l.billFrame ? int(*l.billFrame) : -1, c.frame) << c.name;
    }
    // The list: every account, by the start of its name only.
    QStringList names;
    for (const AccountItem& a : SearchNoteParties(gCompanyConn, "c")) names << a.acno;
    EXPECT_EQ(names, (QStringList{"CASH", "CUS1", "CUS2"}));
    // The percent sign is looked for as a plain character. Taken as an SQL wildcard it would match
    // the whole list, as the blank search below does with its nine accounts.
    EXPECT_EQ(SearchNoteParties(gCompanyConn, "%").size(), 0);
    EXPECT_EQ(SearchNoteParties(gCompanyConn, " ").size(), 9);
}

TEST_F(AccountNotes, RefusalsWriteNothing) {
    // One saved note of each kind gives the duplicate cases a number to run into, and the snapshot
    // something to lose.
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "CUS1", 10)), "CC000001");
    ASSERT_EQ(save(kDebitNote, note(kDebitNote, "CUS1", 10)), "RD000001");
    const QStringList before = TableRows(gCompanyConn, {"LedTbl", "LBill"});
    // Each case spoils one field of an otherwise good note, so the refusal has a single cause. 31
    // February yields an invalid QDate, 0.004 is refused like 0 because nothing is left of it at
    // two decimals, and cc000001 collides with CC000001 despite its case.
    struct Case {
        const NoteKind* kind;
        std::function<void(NoteEntry&)> change;
        const char* text;
        const char* focus;
    } cases[] = {
        {&kCreditNote, [](NoteEntry& e) { e.partyCode.clear(); }, "Invalid Customer / Supplier  !!",
         "txtCustomer"},
        {&kDebitNote, [](NoteEntry& e) { e.partyCode = "GHOST"; },
         "Invalid Customer / Supplier  !!", "txtCustomer"},
        {&kCreditNote, [](NoteEntry& e) { e.creditByCode.clear(); },
         "Invalid debit note account   !!", "txtCreditACName"},
        {&kCreditNote, [](NoteEntry& e) { e.noteNo = "  "; }, "Invalid Billno !!", "txtDebitNo"},
        {&kDebitNote, [](NoteEntry& e) { e.vdate = QDate::fromString("31/02/2025", "dd/MM/yyyy"); },
         "Invalid Date !!", "txtVdate"},
        {&kCreditNote, [](NoteEntry& e) { e.amount = 0; }, "Invalid Bill Amount !!", "txtAmount"},
        {&kCreditNote, [](NoteEntry& e) { e.amount = 0.004; }, "Invalid Bill Amount !!",
         "txtAmount"},
        {&kCreditNote, [](NoteEntry& e) { e.noteNo = "cc000001"; },
         "Transation Exist in this entry no : cc000001", "txtDebitNo"},
        {&kDebitNote, [](NoteEntry& e) { e.noteNo = "RD000001"; },
         "Transation Exist in this entry no : RD000001", "txtDebitNo"},
    };
    for (const Case& c : cases) {
        NoteEntry e = note(*c.kind, "SUP1", 100);
        c.change(e);
        const auto r = SaveNewNote(gCompanyConn, *c.kind, e);
        // get_if gives null when the note was saved, and the ASSERT below stops the test before
        // the pointer is used.
        const auto* no = std::get_if<VoucherRefusal>(&r);
        ASSERT_TRUE(no) << c.text;
        EXPECT_EQ(no->text, c.text);
        EXPECT_EQ(no->focus, c.focus) << c.text;
        EXPECT_EQ(no->title, kAppTitle) << c.text;
    }
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl", "LBill"}), before);
    // A negative amount passes, as typed on both rows.
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "SUP1", -100)), "CC000002");
    // The minus stays on its own side and is not turned into a positive amount on the other one.
    // With -100 as debit and -100 as credit the voucher still balances.
    EXPECT_EQ(num("SELECT DrAmt FROM LedTbl WHERE Billno = 'CC000002' AND Vmode = 'D'"), -100);
    EXPECT_EQ(num("SELECT CrAmt FROM LedTbl WHERE Billno = 'CC000002' AND Vmode = 'C'"), -100);
}

// Both entries are built before either is saved, so both propose CC000001. A proposal found taken
// moves on to the next free number, whereas RefusalsWriteNothing shows that a typed number which
// exists is refused. The result holds both the number stored and the one that was on the screen.
TEST_F(AccountNotes, AProposalTakenMeanwhileGivesTheNextNumber) {
    const NoteEntry first = note(kCreditNote, "SUP1", 100);
    const NoteEntry second = note(kCreditNote, "SUP1", 200);
    ASSERT_EQ(first.noteNo, second.noteNo);
    ASSERT_EQ(save(kCreditNote, first), "CC000001");
    const auto r = SaveNewNote(gCompanyConn, kCreditNote, second);
    ASSERT_TRUE(std::holds_alternative<SavedNote>(r));
    EXPECT_EQ(std::get<SavedNote>(r).noteNo, "CC000002");
    EXPECT_EQ(std::get<SavedNote>(r).shownNoteNo, "CC000001");
    EXPECT_EQ(openBill("CC000002"),
              "1:SUP1|SUPPLIER A|200|0|200|P||CREDIT NOTE||<null>|20/04/2024");
}

TEST_F(AccountNotes, UpdateRewritesRowsAndTheOpenBill) {
    NoteEntry e = note(kCreditNote, "SUP1", 1500, "RATE DIFF", "first");
    ASSERT_EQ(save(kCreditNote, e), "CC000001");
    NoteEntry d = note(kDebitNote, "CUS1", 800, "SHORT", "first");
    ASSERT_EQ(save(kDebitNote, d), "RD000001");
    // These two updates plant values that saving a note does not write. The checks below expect
    // SYN and RecAmt back at 0, which proves that the update rewrites them.
    exec("UPDATE LedTbl SET SYN = 1");
    exec("UPDATE LBill SET RecAmt = 5");
    // The pairs hold pointers, so the changes reach e and d themselves, and the later steps go on
    // with the changed entries.
    for (auto [k, entry] : {std::pair{&kCreditNote, &e}, std::pair{&kDebitNote, &d}}) {
        entry->amount = 1200;
        entry->narration = "NEW SHORT";
        entry->remark = "second";
        entry->vdate = QDate(2024, 4, 22);
        // The party boxes are locked: a changed entry does not move the note.
        entry->partyCode = "CUS2";
        ASSERT_EQ(outcome(UpdateNote(gCompanyConn, *k, *entry)), entry->noteNo);
    }
    // RecAmt is back at 0 and the balance is the full 1200. DPNAME keeps the first narration, RATE
    // DIFF, although the ledger rows take the new one.
    EXPECT_EQ(openBill("CC000001"),
              "1:SUP1|SUPPLIER A|1200|0|1200|P|RATE DIFF|CREDIT NOTE|second|<null>|22/04/2024");
    EXPECT_EQ(openBill("RD000001"),
              "1:CUS1|CUSTOMER B|1200|0|1200|S|SHORT|DEBIT NOTE|second|<null>|22/04/2024");
    // The voucher date moves to 22/04/2024 while RefDate, the second date, stays at 20/04/2024.
    const QString common = "|Jounral|Y|N|0|NEW SHORT|second|22/04/2024|20/04/2024||0|0";
    EXPECT_EQ(ledgerRows("CC000001"),
              (QStringList{"DISC|DISCOUNT ALLOWED|D|1200|0|SUP1|SUPPLIER A|C|JOUR" + common,
                           "SUP1|SUPPLIER A|C|0|1200|DISC|DISCOUNT ALLOWED|C|JOUR" + common}));
    EXPECT_EQ(ledgerRows("RD000001"),
              (QStringList{"DISC|DISCOUNT ALLOWED|C|0|1200|CUS1|CUSTOMER B|D|JOUR" + common,
                           "CUS1|CUSTOMER B|D|1200|0|DISC|DISCOUNT ALLOWED|D|JOUR" + common}));
    // The open bill deleted meanwhile is made again.
    exec("DELETE FROM LBill");
    // The entry still names CUS2, yet the bill is made again for SUP1, the note's own party. Being
    // a new row it takes the current narration, so DPNAME is now NEW SHORT.
    e.amount = 1100;
    ASSERT_EQ(outcome(UpdateNote(gCompanyConn, kCreditNote, e)), "CC000001");
    EXPECT_EQ(openBill("CC000001"),
              "1:SUP1|SUPPLIER A|1100|0|1100|P|NEW SHORT|CREDIT NOTE|second|<null>|22/04/2024");
    // A customer's credit note has no open bill: one of its number goes.
    NoteEntry c = note(kCreditNote, "CUS1", 300);
    ASSERT_EQ(save(kCreditNote, c), "CC000002");
    exec("INSERT INTO LBill (Billno, Acno, Bamt, EntryType) VALUES ('CC000002', 'CUS1', 300, 'P')");
    ASSERT_EQ(outcome(UpdateNote(gCompanyConn, kCreditNote, c)), "CC000002");
    EXPECT_EQ(openBill("CC000002"), "none");
    // A note removed meanwhile is not written again.
    ASSERT_FALSE(DeleteNote(gCompanyConn, kCreditNote, "CC000002"));
    // A missing note is reported by an exception and not by a refusal, so a caller has to be ready
    // for both.
    EXPECT_THROW(UpdateNote(gCompanyConn, kCreditNote, c), AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'CC000002'"), 0);
    EXPECT_EQ(openBill("CC000002"), "none");
}

TEST_F(AccountNotes, FrozenNotesStayAndDeleteTakesEverythingOfTheNote) {
    addBills();
    NoteEntry frozen = note(kCreditNote, "SUP1", 100);
    ASSERT_EQ(save(kCreditNote, frozen), "CC000001");
    // Just the credit row is frozen: one frozen row of the two is enough to lock the whole note.
    exec("UPDATE LedTbl SET FREZ = 1 WHERE Billno = 'CC000001' AND Vmode = 'C'");
    const QStringList before = TableRows(gCompanyConn, {"LedTbl", "LBill", "Recv", "Paym"});
    frozen.amount = 5;
    // Update and delete must answer with the same text. If the delete went through, value_or would
    // supply an empty refusal and the comparison would fail.
    for (const QString& text :
         {outcome(UpdateNote(gCompanyConn, kCreditNote, frozen)),
          DeleteNote(gCompanyConn, kCreditNote, "CC000001").value_or(VoucherRefusal{}).text})
        EXPECT_EQ(text, "Selected record freezed, you can't edit and delete ");
    EXPECT_EQ(NoteFrozenRefusal().title, CompanyTitle());
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl", "LBill", "Recv", "Paym"}), before);
    ASSERT_EQ(ReadNotes(gCompanyConn, kCreditNote).size(), 1);
    EXPECT_EQ(ReadNotes(gCompanyConn, kCreditNote)[0].frez, 1);

    // A supplier's debit note set against a purchase, its own open bill
    // taken by a payment, and a voucher's allocation under the same number.
    ASSERT_EQ(save(kDebitNote, note(kDebitNote, "SUP1", 100)), "RD000001");
    ASSERT_TRUE(std::holds_alternative<double>(
        AddNoteAllocation(gCompanyConn, kDebitNote, "RD000001", "P1", 100)));
    // The two rows differ in RefNo. The one with V0000009 belongs to a voucher and must outlive
    // the note; the one with a null RefNo counts as the note's own allocation and goes with it.
    exec(
        "INSERT INTO Recv (SrNo, Billno, RECAMT, RefNo) VALUES ('RD000001', 'S1', 5, "
        "'V0000009'), ('RD000001', 'S1', 7, NULL)");
    ASSERT_EQ(save(kDebitNote, note(kDebitNote, "CUS1", 100)), "RD000002");
    // LBill now holds the bills of CC000001 and RD000002. RD000001 went to a supplier and has no
    // bill there, so deleting it must leave the table as it is.
    const QStringList kept = TableRows(gCompanyConn, {"LBill"});
    ASSERT_FALSE(DeleteNote(gCompanyConn, kDebitNote, "RD000001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'RD000001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE SRNo = 'RD000001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Recv WHERE SrNo = 'RD000001'"), 1)
        << "a voucher's row stays";
    EXPECT_EQ(TableRows(gCompanyConn, {"LBill"}), kept);
    ASSERT_FALSE(DeleteNote(gCompanyConn, kDebitNote, "RD000002"));
    EXPECT_EQ(openBill("RD000002"), "none");
    EXPECT_EQ(openBill("CC000001"),
              "1:SUP1|SUPPLIER A|100|0|100|P||CREDIT NOTE||<null>|20/04/2024");
}

TEST_F(AccountNotes, NotesListNewestFirstPartyRowsOnly) {
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "SUP1", 100, "a", "aa")), "CC000001");
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "CUS1", 250.5, "b", "bb")), "CC000002");
    // This note is missing from the expected list below: a credit note with a negative amount is
    // saved but not listed.
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "CUS1", -20)), "CC000003");
    ASSERT_EQ(save(kDebitNote, note(kDebitNote, "CUS2", 70)), "RD000001");
    QStringList credit;
    // A note has two ledger rows but appears once, with the party as its account and the discount
    // account in the last two columns.
    for (const NoteListItem& i : ReadNotes(gCompanyConn, kCreditNote))
        credit << QStringList{i.noteNo, DateDMY(i.vdate),      i.acno,
                              i.name,   PlainNumber(i.amount), i.narration,
                              i.remark, i.creditByCode,        i.creditByName}
                      .join(u'|');
    EXPECT_EQ(credit,
              (QStringList{"CC000002|20/04/2024|CUS1|CUSTOMER B|250.5|b|bb|DISC|DISCOUNT ALLOWED",
                           "CC000001|20/04/2024|SUP1|SUPPLIER A|100|a|aa|DISC|DISCOUNT ALLOWED"}));
    const QList<NoteListItem> debit = ReadNotes(gCompanyConn, kDebitNote);
    ASSERT_EQ(debit.size(), 1);
    EXPECT_EQ(debit[0].acno, "CUS2");
    EXPECT_EQ(debit[0].amount, 70);
    EXPECT_EQ(NoteListHeadings(kCreditNote).size(), 9);
    // mid(7) takes the rest of the headings from the eighth on, so this also holds the debit list
    // to nine columns.
    EXPECT_EQ(NoteListHeadings(kDebitNote).mid(7), (QStringList{"DRAcNo", "Debit by "}));
}

TEST_F(AccountNotes, NoteSetAgainstTheCustomersBills) {
    addBills();
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "CUS1", 60)), "CC000001");
    const QList<PendingBill> open = NotePendingBills(gCompanyConn, kCreditNote, "CUS1");
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(Money(open[0].bal), "100.00");
    // Returns either the amount granted or the text of the refusal, so that both can be compared
    // in one line.
    const auto add = [](const char* noteNo, const char* bill, double amount) {
        const auto r = AddNoteAllocation(gCompanyConn, kCreditNote, noteNo, bill, amount);
        if (const auto* no = std::get_if<VoucherRefusal>(&r)) return no->text;
        return PlainNumber(std::get<double>(r));
    };
    // The grant is the smallest of the amount asked, what is left of the note and what is open on
    // the bill: here the least of 100, 60 and 100.
    EXPECT_EQ(add("CC000001", "S1", 100), "60");
    const QList<QVariantList> row = gCompanyConn.rows(
        "SELECT SrNo, Billno, BAMT, ADJAMT, RECAMT, ACNO, ACNAME, RefNo, ComputerName FROM Recv");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(NullText(row[0][0]), "CC000001");
    // BAMT and ADJAMT hold 100 here; the 60 really set off is in RECAMT.
    EXPECT_EQ(NullVal(row[0][2]), 100);
    EXPECT_EQ(NullVal(row[0][3]), 100);
    EXPECT_EQ(NullVal(row[0][4]), 60);
    EXPECT_EQ(NullText(row[0][5]), "CUS1");
    // The null RefNo marks the row as the note's own and not a voucher's; deleting a note goes by
    // the same mark.
    EXPECT_TRUE(row[0][7].isNull());
    EXPECT_EQ(NullText(row[0][8]), "");
    NoteAdjustments a = LoadNoteAdjustments(gCompanyConn, kCreditNote, "CC000001", 60);
    ASSERT_EQ(a.rows.size(), 1);
    EXPECT_EQ(a.adjusted, 60);
    EXPECT_EQ(a.balance, 0);
    // S1 still has 40 open, but the 60 of the note are used up, so nothing is left to set off.
    EXPECT_EQ(add("CC000001", "S1", 40), "No. amount for adjustment!!");

    // The cap by the bill's balance, another party's bill, nothing typed.
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "CUS1", 500)), "CC000002");
    // S3 is a sale to CUS2, and a note can be set only against bills of its own party.
    EXPECT_EQ(add("CC000002", "S3", 300), "Invalid Billno !!");
    // S1 had 100 open and CC000001 took 60 of it, so 40 is granted although 300 is asked and the
    // note has 500.
    EXPECT_EQ(add("CC000002", "S1", 300), "40");
    // Raising the credit to 200 opens S1 again: 200 less the 60 and 40 already set off leaves 100,
    // the most that the next call with an amount can get.
    exec("UPDATE Sale SET CREDTAMT = 200 WHERE Billno = 'S1'");
    EXPECT_EQ(add("CC000002", "S1", 0), "Invalid Amount !!");
    EXPECT_EQ(add("CC000002", "S1", 300), "100");
    a = LoadNoteAdjustments(gCompanyConn, kCreditNote, "CC000002", 500);
    // The two grants add up, 40 + 100 = 140, which leaves 360 of the 500.
    EXPECT_EQ(a.adjusted, 140);
    EXPECT_EQ(a.balance, 360);

    // Delete by ID: a heading row, another note's row, then its own.
    const qint64 own = a.rows[0].id;
    // The id of a row that exists but belongs to CC000001. Passed with CC000002 it must delete
    // nothing, so the row has to match the note as well as the id.
    const qint64 other = LoadNoteAdjustments(gCompanyConn, kCreditNote, "CC000001", 60).rows[0].id;
    EXPECT_FALSE(DeleteNoteAllocation(gCompanyConn, kCreditNote, "CC000002", 0));
    EXPECT_FALSE(DeleteNoteAllocation(gCompanyConn, kCreditNote, "CC000002", other));
    EXPECT_TRUE(DeleteNoteAllocation(gCompanyConn, kCreditNote, "CC000002", own));
    // The deleted row was the first grant of 40, so the 100 of the second one remains.
    EXPECT_EQ(LoadNoteAdjustments(gCompanyConn, kCreditNote, "CC000002", 500).adjusted, 100);
}

TEST_F(AccountNotes, DebitNoteFrameOffersThePurchaseSide) {
    addBills();
    // The supplier's credit note is saved first because its open bill must be offered along with
    // the purchases, as the first of the three numbers below.
    ASSERT_EQ(save(kCreditNote, note(kCreditNote, "SUP1", 250)), "CC000001");
    QStringList bills;
    for (const PendingBill& b : NotePendingBills(gCompanyConn, kDebitNote, "SUP1"))
        bills << b.billNo;
    EXPECT_EQ(bills, (QStringList{"CC000001", "P1", "P3"}));
    ASSERT_EQ(save(kDebitNote, note(kDebitNote, "SUP1", 1000)), "RD000001");
    const auto r = AddNoteAllocation(gCompanyConn, kDebitNote, "RD000001", "P3", 1000);
    ASSERT_TRUE(std::holds_alternative<double>(r));
    // 1000 is asked and the note would cover it, but P3 is a purchase of 400. The grant stops
    // there and leaves 600 on the note.
    EXPECT_EQ(std::get<double>(r), 400);
    // Allocations against purchases are kept in Paym; those against sales, as in the test before,
    // are in Recv.
    EXPECT_EQ(num("SELECT RECAMT FROM Paym WHERE SRNo = 'RD000001' AND Billno = 'P3'"), 400);
    EXPECT_EQ(LoadNoteAdjustments(gCompanyConn, kDebitNote, "RD000001", 1000).balance, 600);
}

TEST_F(AccountNotes, AFailedOpenBillLeavesNoNoteRows) {
    // A trigger makes the database itself refuse the insert into LBill, so the save fails partway.
    // PostgreSQL needs a function for the trigger to call, while the other engine takes the
    // statement inside the trigger.
    if (gCompanyConn.isPg()) {
        gCompanyConn.execDdl(QStringLiteral(
            "CREATE FUNCTION refuse_note_bill() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'disk full'; END $$"));
        gCompanyConn.execDdl(QStringLiteral(
            "CREATE TRIGGER refuse_note_bill BEFORE INSERT ON lbill FOR EACH ROW EXECUTE "
            "FUNCTION refuse_note_bill()"));
    } else {
        gCompanyConn.execDdl(QStringLiteral(
            "CREATE TRIGGER refuse_note_bill BEFORE INSERT ON LBill BEGIN SELECT RAISE(ABORT, "
            "'disk full'); END"));
    }
    EXPECT_THROW(SaveNewNote(gCompanyConn, kCreditNote, note(kCreditNote, "SUP1", 1500)), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
    // The voucher number is released along with the rows: the next proposal is still the first
    // number.
    EXPECT_EQ(ProposedVno(gCompanyConn), "V0000001");
}

TEST_F(AccountNotes, WorkstationsSavingNotesAtOnce) {
    // That makes 80 notes of each kind on PostgreSQL and 40 on the other engine.
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4, notes = 10;
    const int total = workers * notes;
    struct Series {
        const NoteKind* kind;
        const char* party;
        const char* entryType;
    };
    for (const Series& s : {Series{&kCreditNote, "SUP1", "P"}, Series{&kDebitNote, "CUS1", "S"}}) {
        // Built once, before the workers start, so they all begin with the same proposed number
        // and their first saves compete for it.
        const NoteEntry shown = note(*s.kind, s.party, 100);
        const QStringList errors =
            RunWorkstations(inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(),
                            workers, [&](int, const Db& c, const Db&) {
                                NoteEntry e = shown;
                                for (int i = 0; i < notes; ++i) {
                                    // The save may store a later number than the one shown.
                                    // Afterwards noteNo and proposedNo are set to the same new
                                    // value, which keeps the entry an untouched proposal; if they
                                    // differed, the number would count as typed and could be
                                    // refused.
                                    const auto r = SaveNewNote(c, *s.kind, e);
                                    // A refusal is no exception by itself. It is thrown here so
                                    // that it ends up in the list of errors checked after the run.
                                    if (const auto* no = std::get_if<VoucherRefusal>(&r))
                                        throw AppError(no->text);
                                    // The screen shows the next proposal after each save.
                                    e.noteNo = e.proposedNo = NextNoteNumber(c, *s.kind);
                                }
                            });
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        const QString sts = QString(QChar::fromLatin1(s.kind->sts));
        const QString prefix = QString::fromLatin1(s.kind->prefix);
        // This count and the next two checks together rule out gaps and repeats: 80 different
        // numbers between 000001 and 000080 must be the whole series.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM LedTbl WHERE Sts = ?", {sts}), total);
        EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM LedTbl WHERE Sts = ?", {sts})),
                  prefix + "000001");
        EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM LedTbl WHERE Sts = ?", {sts})),
                  prefix + QStringLiteral("%1").arg(total, 6, 10, QLatin1Char('0')));
        // Looks for notes that do not have exactly two ledger rows under one voucher number; there
        // must be none.
        EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl WHERE Sts = ? GROUP BY "
                        "Billno HAVING COUNT(*) <> 2 OR COUNT(DISTINCT VNO) <> 1) x",
                        {sts}),
                  0);
        // Has no filter on the kind, so the second pass also covers the notes of the first. A
        // voucher number shared by two notes would show as four rows.
        EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT VNO FROM LedTbl GROUP BY VNO HAVING "
                        "COUNT(*) <> 2) x"),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM LBill WHERE EntryType = ?",
                        {QString::fromLatin1(s.entryType)}),
                  total);
        EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM LBill WHERE EntryType = ?",
                        {QString::fromLatin1(s.entryType)}),
                  total);
        // A bill must agree with its note's ledger rows in account as well as number, or it would
        // be collected from the wrong party.
        EXPECT_EQ(count("SELECT COUNT(*) FROM LBill WHERE NOT EXISTS (SELECT 1 FROM LedTbl WHERE "
                        "LedTbl.Billno = LBill.Billno AND LedTbl.Acno = LBill.Acno)"),
                  0);
    }
}
