// Two workstations on one stored voucher or note: what one changes is its
// own until its save; the save of a document changed elsewhere since it was
// loaded is refused and writes nothing; leaving drops the workstation's
// lines and the stored document stays as the other saved it. A voucher kept
// as new after a refusal is this workstation's lines under a fresh number.
// A delete whose reply was lost is told as deleted or not.
#include <gtest/gtest.h>

#include <functional>

#include "accounts/guarded_write.h"
#include "accounts/journal_voucher.h"
#include "accounts/voucher_work.h"
#include "note_fixture.h"

using namespace acc;

namespace {

const QString kOtherTill = QStringLiteral("TILL-2");

// A workstation holding the document.
struct Session {
    const Db* db = nullptr;
    QString computer;
    DocumentHold hold;
    NoteEntry note;  // the boxes of a note held for update
};

// How a kind's stored document is made, opened, changed, saved and left.
struct Driver {
    std::function<QString()> stored;
    std::function<void(Session&, const QString&)> open;
    std::function<void(Session&, const QString&, double, const QString&)> change;
    std::function<void(Session&, const QString&)> save;
    std::function<void(Session&, const QString&)> leave;
};

struct TwoSessionCase {
    const char* name;
    const VoucherKind* voucher;  // a voucher kind, or
    const NoteKind* note;        // a note kind
    const char* first;           // the account of the first line (the note's party)
    const char* other;           // the account of the line set against a bill
    const char* bill;
};

const TwoSessionCase kTwoSessionCases[] = {
    {"cash_payment", &kCashPayment, nullptr, "SUP1", "SUP2", "P1"},
    {"cash_receipt", &kCashReceipt, nullptr, "CUS1", "CUS2", "S1"},
    {"bank_deposit", &kBankDeposit, nullptr, "CUS1", "CUS2", "S1"},
    {"bank_withdrawal", &kBankWithdrawal, nullptr, "SUP1", "SUP2", "P1"},
    // The journal credits RENT and debits SUP2.
    {"journal", &kJournal, nullptr, "RENT", "SUP2", "P1"},
    {"credit_note", nullptr, &kCreditNote, "CUS2", nullptr, "S1"},
    {"debit_note", nullptr, &kDebitNote, "SUP2", nullptr, "P1"},
};

void PrintTo(const TwoSessionCase& c, std::ostream* os) { *os << c.name; }

struct TwoSessions : NoteFixture, ::testing::WithParamInterface<TwoSessionCase> {
    Db other;  // the second workstation's connection to the company

    void SetUp() override {
        NoteFixture::SetUp();
        exec(
            "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P1', 'P', "
            "'2024-04-02', 'SUP2', 700, 'Credit')");
        exec(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CREDTAMT) VALUES ('S1', "
            "'A', '2024-04-03', 'CUS2', 'CUSTOMER D', 1180, 1180)");
        other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(),
                             QStringLiteral("two_sessions_other"));
    }

    bool bank(const VoucherKind& k) const {
        return QLatin1String(k.bcode) == QLatin1String("BANK");
    }
    BillSide lineSide(const VoucherKind& k, const QString& account) const {
        if (&k != &kJournal) return k.billSide;
        return JournalBillSide(account == QLatin1String(GetParam().first) ? 'C' : 'D');
    }

    // A voucher line typed on the workstation into the voucher shown.
    void typeLine(const Db& db, const VoucherKind& k, const QString& voucherNo,
                  const QString& account, double amount, const QString& computer) const {
        const QString name = AccountNameOf(db, account).value_or(QString());
        if (&k == &kJournal) {
            JournalLineEntry e;
            e.voucherNo = voucherNo;
            e.vno = JournalLineNumber(LoadJournalLines(db, voucherNo, computer),
                                      ProposedLineNumber(db));
            if (e.vno.isEmpty()) e.vno = ProposedLineNumber(db);
            e.vdate = today;
            e.acno = account;
            e.acName = name;
            e.side = account == QLatin1String(GetParam().first) ? 'C' : 'D';
            e.amount = amount;
            const auto r = AddJournalLine(db, e, computer);
            ASSERT_TRUE(std::holds_alternative<AddedLine>(r));
            return;
        }
        VoucherLineEntry e;
        e.voucherNo = voucherNo;
        e.vno = ProposedLineNumber(db);
        e.vdate = today;
        e.bookCode = bank(k) ? QStringLiteral("BANK1") : QStringLiteral("CASH");
        e.bookName = AccountNameOf(db, e.bookCode).value_or(QString());
        e.partyCode = account;
        e.partyName = name;
        e.amount = amount;
        e.refNo = bank(k) ? QStringLiteral("123456") : QString();
        ASSERT_NO_THROW(WriteVoucherLine(db, k, e, computer));
        // The line set against its party's bill, waiting with it.
        if (account != QLatin1String(GetParam().other)) return;
        const AllocationLine line{voucherNo, e.vno, today, account, name, amount, false};
        ASSERT_TRUE(std::holds_alternative<double>(AddAllocation(
            db, lineSide(k, account), line, computer, QString::fromLatin1(GetParam().bill), 40)));
    }

    Driver voucherDriver(const VoucherKind& k) {
        Driver d;
        d.stored = [this, &k] {
            const QString no = NextVoucherNumber(gCompanyConn, k);
            const QString first = QString::fromLatin1(GetParam().first);
            const QString other2 = QString::fromLatin1(GetParam().other);
            typeLine(gCompanyConn, k, no, first, &k == &kJournal ? 140 : 100, me);
            typeLine(gCompanyConn, k, no, other2, &k == &kJournal ? 140 : 40, me);
            if (&k == &kJournal) {
                // The journal's debit line set against its bill.
                const JournalLines lines = LoadJournalLines(gCompanyConn, no, me);
                const AllocationLine line{no,   lines.items.first().vno, today, other2, {}, 140,
                                          false};
                EXPECT_TRUE(std::holds_alternative<double>(
                    AddAllocation(gCompanyConn, BillSide::Purchase, line, me, "P1", 40)));
            }
            DocumentHold fresh = VoucherHold(k);
            return SaveWorkingVoucher(gCompanyConn, k, no, me, &fresh).voucherNo;
        };
        d.open = [&k](Session& s, const QString& no) {
            s.hold = VoucherHold(k);
            s.hold.loaded = ReadVoucherStamp(*s.db, k, no);
            OpenVoucherCopy(*s.db, k, no, s.computer);
        };
        d.change = [&k](Session& s, const QString& no, double amount, const QString& narration) {
            if (&k == &kJournal) {
                // Both lines, so that the voucher still balances.
                for (const JournalLineItem& it : LoadJournalLines(*s.db, no, s.computer).items)
                    ASSERT_FALSE(UpdateJournalLine(*s.db, it.id, QDate(2024, 4, 20), narration,
                                                   Paise(it.drAmt) > 0 ? 'D' : 'C', amount,
                                                   s.computer));
                return;
            }
            const VoucherRow first = LoadWorkingRows(*s.db, k, no, s.computer).first();
            VoucherLineEntry e;
            e.voucherNo = no;
            e.vno = first.vno;
            e.vdate = QDate(2024, 4, 20);
            e.amount = amount;
            e.narration = narration;
            e.refNo = first.refNo;
            RewriteVoucherLine(*s.db, k, e, s.computer);
        };
        d.save = [&k](Session& s, const QString& no) {
            SaveWorkingVoucher(*s.db, k, no, s.computer, &s.hold);
        };
        d.leave = [&k](Session& s, const QString& no) {
            DropWorkingVoucher(*s.db, k, no, s.computer);
        };
        return d;
    }

    Driver noteDriver(const NoteKind& k) {
        Driver d;
        d.stored = [&k] {
            DocumentHold fresh = NoteHold(k);
            NoteEntry e = note(k, GetParam().first, 100, "first");
            e.hold = &fresh;
            const QString no = outcome(SaveNewNote(gCompanyConn, k, e));
            EXPECT_TRUE(std::holds_alternative<double>(
                AddNoteAllocation(gCompanyConn, k, no, GetParam().bill, 40, &fresh)));
            return no;
        };
        d.open = [&k](Session& s, const QString& no) {
            s.hold = NoteHold(k);
            s.hold.loaded = NoteStampOf(ReadNoteStamps(*s.db, k), k, no);
            s.note = note(k, GetParam().first, 100, "first");
            s.note.noteNo = no;
        };
        d.change = [](Session& s, const QString&, double amount, const QString& narration) {
            s.note.amount = amount;
            s.note.narration = narration;
        };
        d.save = [&k](Session& s, const QString&) {
            s.note.hold = &s.hold;
            const auto r = UpdateNote(*s.db, k, s.note);
            ASSERT_TRUE(std::holds_alternative<SavedNote>(r));
        };
        // The note's boxes are the screen's own: leaving writes nothing.
        d.leave = [](Session&, const QString&) {};
        return d;
    }

    Driver driver() {
        return GetParam().voucher ? voucherDriver(*GetParam().voucher)
                                  : noteDriver(*GetParam().note);
    }

    // The stored documents: the ledger and the set-offs no workstation holds.
    static QStringList storedRows() {
        QStringList out = TableRows(gCompanyConn, {"LedTbl", "LBill"});
        for (const char* t : {"Paym", "Recv"})
            for (const QVariantList& r : gCompanyConn.rows(
                     QStringLiteral("SELECT * FROM %1 WHERE ComputerName IS NULL OR ComputerName "
                                    "= '' ORDER BY id")
                         .arg(QLatin1String(t)))) {
                QStringList cells;
                for (const QVariant& v : r)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                out << QLatin1String(t) + QStringLiteral(": ") + cells.join(u'|');
            }
        return out;
    }
    static int unbalanced() {
        return count(
            "SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl GROUP BY Billno, Vtype, Sts HAVING "
            "ABS(SUM(COALESCE(DrAmt, 0)) - SUM(COALESCE(CrAmt, 0))) >= 0.005) x");
    }
    static int heldBy(const QString& computer) {
        return count(
            "SELECT (SELECT COUNT(*) FROM LedWork WHERE ComputerName = ?) + (SELECT "
            "COUNT(*) FROM Paym WHERE ComputerName = ?) + (SELECT COUNT(*) FROM Recv "
            "WHERE ComputerName = ?)",
            {computer, computer, computer});
    }
};

// A changes a line; B, which loaded the same document, changes it and saves
// first. A's change never reached the ledger, its save is refused and writes
// nothing: the stored document is B's save, row for row, in LedTbl, Paym and
// Recv. A leaves: nothing of A's is left and the stored document is still B's.
TEST_P(TwoSessions, TheFirstSaveStandsAndTheRefusedOneWritesNothing) {
    Driver d = driver();
    const QString no = d.stored();
    ASSERT_FALSE(no.isEmpty());
    const QStringList asStored = storedRows();
    Session a{&other, kOtherTill, {}, {}};
    Session b{&gCompanyConn, me, {}, {}};
    d.open(a, no);
    d.open(b, no);
    d.change(a, no, 150, QStringLiteral("by A"));
    EXPECT_EQ(storedRows(), asStored) << "a change is the workstation's own";

    d.change(b, no, 175, QStringLiteral("by B"));
    d.save(b, no);
    const QStringList savedByB = storedRows();
    EXPECT_NE(savedByB, asStored);
    EXPECT_EQ(heldBy(me), 0);

    EXPECT_THROW(d.save(a, no), DocumentChangedElsewhere);
    EXPECT_EQ(storedRows(), savedByB);
    d.leave(a, no);
    EXPECT_EQ(storedRows(), savedByB);
    EXPECT_EQ(heldBy(kOtherTill), 0);
    EXPECT_EQ(unbalanced(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoSessions, ::testing::ValuesIn(kTwoSessionCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The voucher kinds only: keep as new, and a delete against a change.
struct VoucherGuard : TwoSessions {};

const TwoSessionCase kVoucherCases[] = {kTwoSessionCases[0], kTwoSessionCases[1],
                                        kTwoSessionCases[2], kTwoSessionCases[3],
                                        kTwoSessionCases[4]};

// Refused, A keeps its lines as a new voucher: its own lines (a line it
// added included) under the next number of the kind, saved as a voucher of
// their own; the stored one stays as B saved it.
TEST_P(VoucherGuard, KeptAsNewTheWorkstationsLinesGetAFreshNumber) {
    const VoucherKind& k = *GetParam().voucher;
    Driver d = driver();
    const QString no = d.stored();
    Session a{&other, kOtherTill, {}, {}};
    Session b{&gCompanyConn, me, {}, {}};
    d.open(a, no);
    d.open(b, no);
    d.change(a, no, 150, QStringLiteral("by A"));
    if (&k != &kJournal) typeLine(other, k, no, QStringLiteral("CUS1"), 25, kOtherTill);
    QStringList mine;
    for (const VoucherRow& r : LoadWorkingRows(other, k, no, kOtherTill))
        mine << r.acno + u'|' + QString::number(r.drAmt) + u'|' + QString::number(r.crAmt) + u'|' +
                    r.narration;
    d.change(b, no, 175, QStringLiteral("by B"));
    d.save(b, no);
    const QStringList savedByB = storedRows();
    EXPECT_THROW(d.save(a, no), DocumentChangedElsewhere);

    const QString expected = NextVoucherNumber(other, k);
    const QString fresh = WorkingVoucherAsNew(other, k, no, kOtherTill);
    EXPECT_EQ(fresh, expected);
    EXPECT_NE(fresh, no);
    EXPECT_EQ(storedRows(), savedByB);
    DocumentHold asNew = VoucherHold(k);
    EXPECT_EQ(SaveWorkingVoucher(other, k, fresh, kOtherTill, &asNew).voucherNo, fresh);
    QStringList kept;
    for (const VoucherRow& r : LoadVoucherRows(gCompanyConn, k, fresh))
        kept << r.acno + u'|' + QString::number(r.drAmt) + u'|' + QString::number(r.crAmt) + u'|' +
                    r.narration;
    EXPECT_EQ(kept, mine);
    // The stored voucher's set-off stays with it; the new one takes none of it twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE SRNo = ?", {fresh}) +
                  count("SELECT COUNT(*) FROM Recv WHERE SRNo = ?", {fresh}),
              0);
    EXPECT_EQ(LoadVoucherRows(gCompanyConn, k, no).size(),
              savedByB.filter(QStringLiteral("LedTbl: ")).size());
    EXPECT_EQ(heldBy(kOtherTill), 0);
    EXPECT_EQ(unbalanced(), 0);
}

// A removes every line (its save deletes the voucher) while B saved a
// change: A's delete is refused and writes nothing. Had B deleted it, A's
// save of its change would not bring it back.
TEST_P(VoucherGuard, DeleteAndChangeEachRefuseTheOther) {
    const VoucherKind& k = *GetParam().voucher;
    Driver d = driver();
    const QString no = d.stored();
    Session a{&other, kOtherTill, {}, {}};
    Session b{&gCompanyConn, me, {}, {}};
    d.open(a, no);
    d.open(b, no);
    DropWorkingVoucher(other, k, no, kOtherTill);  // every line removed
    d.change(b, no, 175, QStringLiteral("by B"));
    d.save(b, no);
    const QStringList savedByB = storedRows();
    a.hold.action = GuardedAction::Delete;
    EXPECT_THROW(d.save(a, no), DocumentChangedElsewhere);
    EXPECT_EQ(storedRows(), savedByB);

    // Now B deletes it, and A's change is refused.
    d.open(a, no);
    d.open(b, no);
    d.change(a, no, 150, QStringLiteral("by A"));
    DropWorkingVoucher(gCompanyConn, k, no, me);
    EXPECT_TRUE(SaveWorkingVoucher(gCompanyConn, k, no, me, &b.hold).deleted);
    EXPECT_TRUE(LoadVoucherRows(gCompanyConn, k, no).isEmpty());
    const QStringList deleted = storedRows();
    EXPECT_THROW(d.save(a, no), DocumentChangedElsewhere);
    EXPECT_EQ(storedRows(), deleted);
    EXPECT_TRUE(LoadVoucherRows(gCompanyConn, k, no).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, VoucherGuard, ::testing::ValuesIn(kVoucherCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct VoucherSaveToken : VoucherFixture {};

// A save whose commit reply was lost is found by its token: told, shown,
// and not written again. A delete whose reply was lost is told as deleted,
// or as nothing deleted, never as another workstation's change.
TEST_F(VoucherSaveToken, ALostReplyIsToldAsWhatHappened) {
    const auto lost = [] { return DbError("server closed the connection unexpectedly"); };
    std::optional<SavedByToken> shown;
    GuardedWriteSteps steps;
    steps.savedEarlier = [&](const SavedByToken& s) { shown = s; };
    steps.changedElsewhere = [] { ADD_FAILURE() << "refused"; };
    PendingSave pending;

    // A new voucher's save committed, then the connection lost.
    VoucherLineEntry e = entry(kCashPayment, "SUP1", 100);
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddVoucherLine(gCompanyConn, kCashPayment, e, me)));
    DocumentHold hold = VoucherHold(kCashPayment);
    EXPECT_EQ(RunGuardedWrite(
                  gCompanyConn, pending, hold, false,
                  [&] {
                      SaveWorkingVoucher(gCompanyConn, kCashPayment, e.voucherNo, me, &hold);
                      throw lost();
                  },
                  steps),
              Written::Shown);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->number, "AAP0000001");
    EXPECT_EQ(shown->action, GuardedAction::Save);
    EXPECT_EQ(inst.prompts.told.last(), SavedAfterAllText(guarded::voucher(), "AAP0000001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 2);

    // Its delete (every line removed, saved) committed, the reply lost.
    hold.loaded = ReadVoucherStamp(gCompanyConn, kCashPayment, "AAP0000001");
    OpenVoucherCopy(gCompanyConn, kCashPayment, "AAP0000001", me);
    DropWorkingVoucher(gCompanyConn, kCashPayment, "AAP0000001", me);
    shown.reset();
    EXPECT_EQ(
        RunGuardedWrite(
            gCompanyConn, pending, hold, true,
            [&] {
                EXPECT_TRUE(SaveWorkingVoucher(gCompanyConn, kCashPayment, "AAP0000001", me, &hold)
                                .deleted);
                throw lost();
            },
            steps),
        Written::Shown);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->action, GuardedAction::Delete);
    EXPECT_EQ(inst.prompts.told.last(), DeletedAfterAllText(guarded::voucher(), "AAP0000001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);

    // A delete rolled back with the connection lost: nothing was deleted.
    add(kCashPayment, entry(kCashPayment, "SUP1", 50));
    hold = openVoucher(kCashPayment, "AAP0000001", me);
    const QStringList before = TableRows(gCompanyConn, {"LedTbl", "Paym"});
    shown.reset();
    EXPECT_EQ(RunGuardedWrite(
                  gCompanyConn, pending, hold, true,
                  [&] {
                      RunAction(gCompanyConn, [&](UnitOfWork&) {
                          hold.claim(gCompanyConn, "AAP0000001");
                          throw lost();
                      });
                  },
                  steps),
              Written::No);
    EXPECT_EQ(inst.prompts.told.last(), NotDeletedText());
    EXPECT_FALSE(shown.has_value());
    EXPECT_FALSE(pending.unknown());
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl", "Paym"}), before);
}

}  // namespace
