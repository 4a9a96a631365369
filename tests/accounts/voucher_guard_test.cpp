// Two workstations on one voucher: every write into a voucher changed since
// it was loaded is refused and writes nothing; the stored voucher can be
// loaded again, or the rows a workstation shows kept as a new voucher. A
// save whose reply was lost is found by its token and never written twice.
#include <gtest/gtest.h>

#include "accounts/guarded_write.h"
#include "accounts/journal_voucher.h"
#include "accounts/voucher_list.h"
#include "table_rows.h"
#include "voucher_fixture.h"

using namespace acc;

namespace {

// One voucher kind: the first line's account and the one a second line
// takes (with a pending bill it is allocated against).
struct GuardCase {
    const char* name;
    const VoucherKind* kind;
    const char* first;
    const char* other;
    const char* otherBill;
};

const GuardCase kGuardCases[] = {
    {"cash_payment", &kCashPayment, "SUP1", "SUP2", "P1"},
    {"cash_receipt", &kCashReceipt, "CUS1", "CUS2", "S1"},
    {"bank_deposit", &kBankDeposit, "CUS1", "CUS2", "S1"},
    {"bank_withdrawal", &kBankWithdrawal, "SUP1", "SUP2", "P1"},
    // The journal's first line credits RENT, the second debits SUP2.
    {"journal", &kJournal, "RENT", "SUP2", "P1"},
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

const QString kOtherTill = QStringLiteral("TILL-2");

struct VoucherGuard : VoucherFixture, ::testing::WithParamInterface<GuardCase> {
    Db other;  // the second workstation's connection to the company

    void SetUp() override {
        VoucherFixture::SetUp();
        addBanksAndExpenses();
        exec(
            "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P1', 'P', "
            "'2024-04-02', 'SUP2', 700, 'Credit')");
        exec(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CREDTAMT) VALUES ('S1', "
            "'A', '2024-04-03', 'CUS2', 'CUSTOMER D', 1180, 1180)");
        other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(),
                             QStringLiteral("voucher_guard_other"));
    }

    const VoucherKind& kind() const { return *GetParam().kind; }
    bool journal() const { return GetParam().kind == &kJournal; }
    // A screen's hold on a voucher loaded (or, empty number, a new one).
    DocumentHold loaded(const Db& db, const QString& voucherNo) const {
        DocumentHold h = VoucherHold(kind());
        if (!voucherNo.isEmpty()) h.loaded = ReadVoucherStamp(db, kind(), voucherNo);
        return h;
    }
    BillSide sideOf(const QString& account) const {
        if (journal()) return JournalBillSide(account == GetParam().first ? 'C' : 'D');
        return kind().billSide;
    }

    // A line written by the kind's own rule under the hold: the voucher's
    // number (the shown one of a new voucher taken, or the one held kept).
    QString addLine(const Db& db, DocumentHold& hold, const QString& voucherNo,
                    const QString& account, double amount, const QString& vno,
                    const QString& computer) const {
        const bool own = hold.loaded.has_value();
        const QString shown = own ? voucherNo : NextVoucherNumber(db, kind());
        if (journal()) {
            JournalLineEntry e;
            e.voucherNo = shown;
            e.ownVoucher = own;
            e.vno = vno;
            e.vdate = today;
            e.acno = account;
            e.acName = AccountNameOf(db, account).value_or(QString());
            e.side = account == GetParam().first ? 'C' : 'D';
            e.amount = amount;
            e.hold = &hold;
            const auto r = AddJournalLine(db, e, computer);
            if (const auto* no = std::get_if<VoucherRefusal>(&r))
                throw AppError(QStringLiteral("refused: ") + no->text);
            return std::get<AddedLine>(r).voucherNo;
        }
        VoucherLineEntry e;
        e.voucherNo = shown;
        e.ownVoucher = own;
        e.vno = vno;
        e.vdate = today;
        const bool bank = QLatin1String(kind().bcode) == QLatin1String("BANK");
        e.bookCode = bank ? QStringLiteral("BANK1") : QStringLiteral("CASH");
        e.bookName = AccountNameOf(db, e.bookCode).value_or(QString());
        e.partyCode = account;
        e.partyName = AccountNameOf(db, account).value_or(QString());
        e.amount = amount;
        e.refNo = bank ? QStringLiteral("123456") : QString();
        e.hold = &hold;
        return WriteVoucherLine(db, kind(), e, computer).voucherNo;
    }
    // The first line of the voucher rewritten to amount, or removed.
    void rewriteFirst(const Db& db, DocumentHold& hold, const QString& voucherNo,
                      double amount) const {
        if (journal()) {
            const JournalLineItem first = LoadJournalLines(db, voucherNo).items.first();
            UpdateJournalLine(db, first.id, today, QStringLiteral("changed"), 'C', amount,
                              voucherNo, &hold);
            return;
        }
        const VoucherRow first = LoadVoucherRows(db, kind(), voucherNo).first();
        VoucherLineEntry e;
        e.voucherNo = voucherNo;
        e.vno = first.vno;
        e.vdate = today;
        e.amount = amount;
        e.narration = QStringLiteral("changed");
        e.refNo = first.refNo;
        e.hold = &hold;
        RewriteVoucherLine(db, kind(), e);
    }
    void removeFirst(const Db& db, DocumentHold& hold, const QString& voucherNo) const {
        if (journal()) {
            DeleteJournalLine(db, LoadJournalLines(db, voucherNo).items.first().id, voucherNo,
                              &hold);
            return;
        }
        DeleteVoucherLine(db, kind(), voucherNo, LoadVoucherRows(db, kind(), voucherNo).first().vno,
                          &hold);
    }
    // A voucher of one line of 100 for the first account, stored by this
    // workstation.
    QString storedVoucher() const {
        DocumentHold fresh = loaded(gCompanyConn, QString());
        return addLine(gCompanyConn, fresh, QString(), QString::fromLatin1(GetParam().first), 100,
                       ProposedVno(gCompanyConn), me);
    }
    static QStringList everything() {
        return TableRows(gCompanyConn, {"LedTbl", "Paym", "Recv", "DOCSTAMP"});
    }
    // What a voucher's rows hold, whatever its numbers.
    static QStringList contents(const QList<VoucherRow>& rows) {
        QStringList out;
        for (const VoucherRow& r : rows)
            out << QStringList{r.acno,
                               r.vmode,
                               QString::number(r.drAmt),
                               QString::number(r.crAmt),
                               r.narration,
                               r.refNo,
                               r.sacno,
                               r.tallyIndex ? QString::number(*r.tallyIndex) : QString()}
                       .join(u'|');
        return out;
    }
};

// Session 2 loaded the voucher before session 1 rewrote it: its add, rewrite
// and delete are refused with nothing written (nor its waiting allocation
// taken); the stored voucher loads with session 1's change; kept as new,
// session 2's rows become a voucher of their own, its line added there.
TEST_P(VoucherGuard, AWriteIntoAVoucherChangedSinceItsLoadIsRefused) {
    const QString no = storedVoucher();
    DocumentHold one = loaded(gCompanyConn, no);
    DocumentHold two = loaded(other, no);
    const QList<VoucherRow> shownToTwo = LoadVoucherRows(other, kind(), no);
    rewriteFirst(gCompanyConn, one, no, 150);

    // Session 2 allocates the line it is typing, then adds it.
    const QString other2 = QString::fromLatin1(GetParam().other);
    const QString shownVno = ProposedVno(other);
    const AllocationLine typing{
        no, shownVno, today, other2, AccountNameOf(other, other2).value_or(QString()), 40, false};
    ASSERT_TRUE(std::holds_alternative<double>(AddAllocation(
        other, sideOf(other2), typing, kOtherTill, QString::fromLatin1(GetParam().otherBill), 40)));
    const QStringList before = everything();
    EXPECT_THROW(addLine(other, two, no, other2, 40, shownVno, kOtherTill),
                 DocumentChangedElsewhere);
    EXPECT_THROW(rewriteFirst(other, two, no, 175), DocumentChangedElsewhere);
    EXPECT_THROW(removeFirst(other, two, no), DocumentChangedElsewhere);
    EXPECT_EQ(everything(), before);

    // Keep as new: the rows session 2 showed, its waiting allocation with them.
    const QString next = NextVoucherNumber(other, kind());
    const KeptVoucher kept = KeepVoucherAsNew(other, kind(), no, shownToTwo, kOtherTill, &two);
    EXPECT_NE(kept.voucherNo, no);
    EXPECT_EQ(kept.voucherNo, next);
    const QList<VoucherRow> keptRows = LoadVoucherRows(gCompanyConn, kind(), kept.voucherNo);
    EXPECT_EQ(contents(keptRows), contents(shownToTwo));
    for (const VoucherRow& r : keptRows) EXPECT_EQ(r.vno, kept.vnos.value(shownToTwo.first().vno));
    EXPECT_EQ(addLine(other, two, kept.voucherNo, other2, 40, shownVno, kOtherTill),
              kept.voucherNo);
    const QString table = AllocationTable(sideOf(other2));
    EXPECT_EQ(value(qPrintable(QStringLiteral("SELECT SRNo FROM %1 WHERE (ComputerName IS NULL OR "
                                              "ComputerName = '')")
                                   .arg(table)))
                  .toString(),
              kept.voucherNo);
    // The voucher changed elsewhere stays as session 1 left it.
    EXPECT_EQ(LoadVoucherRows(gCompanyConn, kind(), no).first().drAmt +
                  LoadVoucherRows(gCompanyConn, kind(), no).first().crAmt,
              150);

    // Load the stored one: session 1's version, and writes go on from it.
    DocumentHold reloaded = loaded(other, no);
    const QList<VoucherRow> stored = LoadVoucherRows(other, kind(), no);
    EXPECT_EQ(stored.first().narration, "changed");
    rewriteFirst(other, reloaded, no, 175);
    EXPECT_THROW(rewriteFirst(gCompanyConn, one, no, 200), DocumentChangedElsewhere);
}

// Delete against edit, both ways, also from the voucher list.
TEST_P(VoucherGuard, DeleteAndEditEachRefuseTheOther) {
    // Session 1 removes the voucher's only line: session 2's add does not
    // bring the voucher back.
    const QString gone = storedVoucher();
    DocumentHold one = loaded(gCompanyConn, gone);
    DocumentHold two = loaded(other, gone);
    removeFirst(gCompanyConn, one, gone);
    const QStringList afterDelete = everything();
    EXPECT_THROW(addLine(other, two, gone, QString::fromLatin1(GetParam().other), 40,
                         ProposedVno(other), kOtherTill),
                 DocumentChangedElsewhere);
    EXPECT_EQ(everything(), afterDelete);
    EXPECT_TRUE(LoadVoucherRows(gCompanyConn, kind(), gone).isEmpty());

    // Session 1 rewrites: session 2's delete, from its screen or from a
    // voucher list read before, is refused.
    const QString kept = storedVoucher();
    one = loaded(gCompanyConn, kept);
    two = loaded(other, kept);
    const DocumentStamps listed = ReadVoucherStamps(other);
    const ListedVoucher row{QString::fromLatin1(kind().vtype),
                            LoadVoucherRows(other, kind(), kept).first().vno, kept,
                            QStringLiteral("A")};
    rewriteFirst(gCompanyConn, one, kept, 150);
    const QStringList afterEdit = everything();
    EXPECT_THROW(removeFirst(other, two, kept), DocumentChangedElsewhere);
    DocumentHold fromList = ListedVoucherHold(row, listed);
    EXPECT_THROW(DeleteListedVoucher(other, row, &fromList), DocumentChangedElsewhere);
    EXPECT_EQ(everything(), afterEdit);
    // Listed again, the delete goes through; session 1's hold is stale now.
    fromList = ListedVoucherHold(row, ReadVoucherStamps(other));
    const auto removed = DeleteListedVoucher(other, row, &fromList);
    ASSERT_TRUE(std::holds_alternative<int>(removed));
    EXPECT_GT(std::get<int>(removed), 0);
    EXPECT_THROW(addLine(gCompanyConn, one, kept, QString::fromLatin1(GetParam().other), 60,
                         ProposedVno(gCompanyConn), me),
                 DocumentChangedElsewhere);
    EXPECT_TRUE(LoadVoucherRows(gCompanyConn, kind(), kept).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, VoucherGuard, ::testing::ValuesIn(kGuardCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct VoucherSaveToken : VoucherFixture {};

// A line whose commit reply was lost is found by its token: told, shown, and
// the next write of it does not add it again. One rolled back is not found:
// told, and the line is written when sent again.
TEST_F(VoucherSaveToken, ALostReplyIsFoundAndNeverWrittenTwice) {
    DocumentHold hold = VoucherHold(kCashPayment);
    PendingSave pending;
    std::optional<QString> shown;
    GuardedWriteSteps steps;
    steps.savedEarlier = [&](const SavedByToken& s) { shown = s.number; };
    steps.changedElsewhere = [] { ADD_FAILURE() << "refused"; };
    QString held;  // the voucher written into
    auto writeLine = [&] {
        VoucherLineEntry e = entry(kCashPayment, "SUP1", 100);
        if (hold.loaded) {
            e.voucherNo = held;
            e.ownVoucher = true;
        }
        e.hold = &hold;
        held = WriteVoucherLine(gCompanyConn, kCashPayment, e, me).voucherNo;
    };
    auto lines = [] { return count("SELECT COUNT(*) FROM LedTbl"); };
    const auto lost = [] { return DbError("server closed the connection unexpectedly"); };

    // Committed, then the connection is lost before the reply.
    EXPECT_EQ(RunGuardedWrite(
                  gCompanyConn, pending, hold, false,
                  [&] {
                      writeLine();
                      throw lost();
                  },
                  steps),
              Written::Shown);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, "AAP0000001");
    EXPECT_EQ(inst.prompts.told.last(), SavedAfterAllText(guarded::voucher(), "AAP0000001"));
    EXPECT_FALSE(pending.unknown());
    EXPECT_EQ(lines(), 2);

    // Lost with the action rolled back: nothing found, said so.
    shown.reset();
    EXPECT_EQ(RunGuardedWrite(
                  gCompanyConn, pending, hold, false,
                  [&] {
                      RunAction(gCompanyConn, [&](UnitOfWork&) {
                          hold.claim(gCompanyConn, held);
                          throw lost();
                      });
                  },
                  steps),
              Written::No);
    EXPECT_EQ(inst.prompts.told.last(), NotSavedLinesKeptText());
    EXPECT_FALSE(shown.has_value());
    EXPECT_FALSE(pending.unknown());

    // A save whose outcome is still unknown when the next is sent: it went
    // through, so it is shown and the next one is not written.
    hold.token = pending.begin();
    writeLine();
    int sent = 0;
    EXPECT_EQ(RunGuardedWrite(
                  gCompanyConn, pending, hold, false, [&] { ++sent; }, steps),
              Written::Shown);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(lines(), 4);
    EXPECT_EQ(RunGuardedWrite(gCompanyConn, pending, hold, false, writeLine, steps), Written::Yes);
    EXPECT_EQ(lines(), 6);
}

}  // namespace
