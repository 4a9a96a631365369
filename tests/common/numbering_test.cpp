/*
 * Tests the voucher and lot number generators, the price coder and the voucher writer. For each
 * test on the fixture a scratch Company store is opened, and small helpers either ask for the next
 * number or insert a row that the following request has to take into account. A number belongs to
 * nobody until a row carrying it is stored, so the tests alternate requests and inserts. The price
 * code test works on a plain Parameters record and needs no store. The voucher tests write through
 * RunAction and then read the VOUCHERS table back.
 */
#include "common/numbering.h"

#include <gtest/gtest.h>

#include "db/app_error.h"
#include "common/parameters.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

class Numbering : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenScratchStore(inst, "Co", "h2_numbering", schema::Store::Company);
    }
    void TearDown() override { db.close(); }

    // The unit of work ends without a commit, so a request made this way leaves the series where
    // it was; a stored ledger row is what moves it on.
    QString newVno() {
        UnitOfWork uow(db);
        return NewVno(db, uow);
    }
    QString newLot() {
        UnitOfWork uow(db);
        return NewLotNo(db, uow);
    }
    void ledger(const QString& vno) {
        db.exec("INSERT INTO LedTbl (VNO, Acno) VALUES (?, ?)", {vno, "A1"});
    }
    void lot(const QString& lotNo) {
        db.exec("INSERT INTO Batch (ICode, LotNo) VALUES (?, ?)", {"I1", lotNo});
    }

    // Members are destroyed in reverse order, so db goes before the installation it was opened
    // from.
    TestInstallation inst;
    Db db;
};

}  // namespace

TEST_F(Numbering, VoucherNumbersFollowTheHighest) {
    EXPECT_EQ(newVno(), "V0000001");
    ledger("V0000009");
    // A lower number stored later must not pull the series back: the next is one above the
    // highest, 9 + 1 = 10.
    ledger("V0000003");
    EXPECT_EQ(newVno(), "V0000010");
    ledger("V0000123");
    EXPECT_EQ(newVno(), "V0000124");
    // All seven digits are used up, so the request throws; it neither widens the number nor starts
    // again at 1.
    ledger("V9999999");
    EXPECT_THROW(newVno(), AppError);
}

TEST_F(Numbering, VoucherNumberTakenInTheSavingTransaction) {
    UnitOfWork uow(db);
    const QString v = NewVno(db, uow);
    ledger(v);
    uow.commit();
    EXPECT_EQ(newVno(), "V0000002");
}

TEST_F(Numbering, LotNumbersSkipOtherShapesAndUsedCandidates) {
    EXPECT_EQ(newLot(), "90000001");
    // None of these is a 9 followed by seven more digits: two are too short, one is too long, one
    // starts with 8 and one ends in a letter. The series therefore still starts at 90000001.
    for (const char* other : {"8000000", "123", "900000099", "80000050", "9000005A"}) lot(other);
    EXPECT_EQ(newLot(), "90000001");
    lot("90000041");
    lot("90000007");
    EXPECT_EQ(newLot(), "90000042");
    lot("99999999");
    EXPECT_THROW(newLot(), AppError);
}

TEST(PriceCodes, DigitsReplacedByTheirTexts) {
    Parameters p;
    p.A1 = "C";
    p.A5 = "R";
    p.A0 = "A";
    EXPECT_EQ(PriceCode(p, 150), "CRA");
    // The price is rounded to a whole number before its digits are replaced, so 149.6 is coded as
    // 150.
    EXPECT_EQ(PriceCode(p, 149.6), "CRA");
    // A digit whose text is empty adds nothing to the code, so 150 shrinks to two letters.
    p.A0.clear();
    EXPECT_EQ(PriceCode(p, 150), "CR");

    const QString word = "MAHESWIKNO";  // A0..A9
    Parameters q;
    // The index is the digit itself, so A0 stands first: 0 gives M, 1 gives A, 2 gives H, 3 gives
    // E.
    QString* a[] = {&q.A0, &q.A1, &q.A2, &q.A3, &q.A4, &q.A5, &q.A6, &q.A7, &q.A8, &q.A9};
    for (int i = 0; i < 10; ++i) *a[i] = word.mid(i, 1);
    q.A9 = "OX";  // only its first character counts
    EXPECT_EQ(PriceCode(q, 123), "AHE");
    EXPECT_EQ(PriceCode(q, 123.45), "AHE");
    // Rounds up to 100, which has one digit more than the typed figure; 0.4 below rounds to 0 and
    // still yields the one letter for 0.
    EXPECT_EQ(PriceCode(q, 99.6), "AMM");
    EXPECT_EQ(PriceCode(q, 0.4), "M");
    EXPECT_EQ(PriceCode(q, 9), "O");
    EXPECT_EQ(PriceCode(Parameters(), 150), "");
}

TEST_F(Numbering, VouchersOfABillAreReplacedAndDeletedById) {
    RunAction(db, [&](UnitOfWork& uow) {
        WriteVoucher(db, uow, "Quopn", "Quopn", "05/03/2024", "TR1", "SA0000001", "50", "A0000001");
        // The bill number is that of TR1, so this voucher takes its place. The amount text counts
        // up to its first character that is not part of a number: 75.5abc is stored as 75.5.
        WriteVoucher(db, uow, "Quopn", "Quopn", "05/03/2024", "TR2", "SA0000001", "75.5abc",
                     "A0000001");
        WriteVoucher(db, uow, "Quopn", "Quopn", "05/03/2024", "TR3", "SA0000002", "10", "A0000002");
    });
    // A bill save that fails after replacing its voucher leaves the old one.
    EXPECT_THROW(RunAction(db,
                           [&](UnitOfWork& uow) {
                               WriteVoucher(db, uow, "Quopn", "Quopn", "06/03/2024", "TR9",
                                            "SA0000001", "1", "A0000001");
                               throw AppError("the bill's save failed");
                           }),
                 AppError);
    QSqlQuery q =
        db.exec("SELECT VOUCHERNO, VOUCHERAMT, id FROM VOUCHERS WHERE BILLNO = ?", {"SA0000001"});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "TR2");
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 75.5);
    const qint64 id = q.value(2).toLongLong();
    EXPECT_FALSE(q.next());

    // No row has this id, so nothing goes and TR2 and TR3 both remain.
    DeleteVoucherById(db, id + 1000);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOUCHERS").toInt(), 2);
    DeleteVoucherById(db, id);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOUCHERS").toInt(), 1);
}

// A bill's voucher rows are its saved ones and this workstation's unsaved
// ones; another workstation's unsaved voucher under the same number stays.
TEST_F(Numbering, WriteVoucherLeavesOtherWorkstationsUnsavedRows) {
    for (const char* c : {"TILL-1", "TILL-2", ""})
        db.exec("INSERT INTO VOUCHERS (VOUCHERNAME, BILLNO, VOUCHERAMT, ComputerName) VALUES "
                "('Sodexo vouchers', 'S000000042', 5, ?)",
                {QString::fromLatin1(c)});
    RunAction(db, [&](UnitOfWork& uow) {
        WriteVoucher(db, uow, "Quopn", "Quopn", "13/12/2026", "TX1", "S000000042", "45.5",
                     "00000042", "TILL-1");
    });
    // Of the three rows the one of TILL-1 and the one without a workstation are replaced by TX1;
    // with the one of TILL-2 that makes two.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOUCHERS").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOUCHERS WHERE ComputerName = 'TILL-2'").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOUCHERS WHERE VOUCHERNO = 'TX1'").toInt(), 1);
}
