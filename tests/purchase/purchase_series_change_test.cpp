/*
 * Checks moving a saved purchase bill to another series and number. The fixture stores seven P
 * bills and three B bills; the tests then call ChangePurchaseSeries and count rows in the bill,
 * line, batch, ledger and log tables to see what moved. One test follows a whole move, one has a
 * workstation holding its own copy of the bill during the move, and one tries moves that must be
 * refused. The base fixture has to be set up first, since the bills are saved through its
 * connection and parameters.
 */
#include "purchase/purchase_series_change.h"

#include "common/document_guard.h"
#include "posting/ledger_posting.h"
#include "purchase/purchase_return.h"
#include "purchase_fixture.h"

namespace {

// P00005 is the only bill with three purchase lines and a return line; the other nine have one
// line each. Later counts rest on this: 3 + 1 gives the 4 items the tests look for.
struct SeriesChangeTest : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        for (int i = 1; i <= 7; ++i) bill(QStringLiteral("P"), i, i == 5 ? 3 : 1);
        for (int i = 1; i <= 3; ++i) bill(QStringLiteral("B"), i, 1);
    }
    // The number is the series, four zeros and n, so n must be a single digit to keep the width: P
    // and 5 give P00005.
    void bill(const QString& sr, int n, int lines) {
        PurchaseHeader h = header(sr + QStringLiteral("0000") + QString::number(n));
        h.sr = sr;
        const char* codes[] = {"RIC001", "SOAP01", "OIL001"};
        for (int i = 0; i < lines; ++i) add(h, line(codes[i], 2 + n, 10 + i, 60));
        if (lines == 3) {
            ReturnLineEntry r;
            r.icode = QStringLiteral("RIC001");
            r.iname = QStringLiteral("RICE BAG");
            // The return has to name an existing batch, so the number is read back after the
            // RIC001 purchase line has been added above.
            r.bhno = NullText(value("SELECT Bhno FROM Batch WHERE ICode = 'RIC001'"));
            r.qty = 1;
            r.rate = 10;
            r.mrp = 60;
            r.tax = QStringLiteral("GST5");
            ASSERT_TRUE(std::holds_alternative<int>(AddReturnLine(gCompanyConn, h, params, me, r)));
            // The net of the return lines must be in the header before save is called with it.
            h.drcr = RecalcReturnTotalsAlone(gCompanyConn, h, me).net;
        }
        save(h);
    }
};

TEST_F(SeriesChangeTest, ABillMovesWholeAndIsPostedUnderItsNewNumber) {
    EXPECT_EQ(NextPurchaseBillNo(gCompanyConn, QStringLiteral("P")), "P00008");
    EXPECT_EQ(NextPurchaseBillNo(gCompanyConn, QStringLiteral("B")), "B00004");
    const auto got = GetPurchaseBill(gCompanyConn, QStringLiteral("P00005"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->items, 4);
    EXPECT_EQ(got->acname, "LOCAL TRADERS");
    EXPECT_EQ(got->pbillNo, "INV-9");
    EXPECT_GT(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'P00005' AND Sts = 'P'"), 0);
    const double bamt = num("SELECT Bamt FROM Pur WHERE Billno = 'P00005'");
    const QString vno =
        NullText(value("SELECT MIN(VNO) FROM LedTbl WHERE Billno = 'P00005' AND Sts = 'P'"));
    // P00005 was saved before P00006, P00007 and the B bills, so its voucher is older than the
    // newest. Were it the newest, dropping it and taking the next number could give the same
    // number back, and the voucher checks below would prove nothing.
    const QString lastVno = NullText(value("SELECT MAX(VNO) FROM LedTbl"));
    ASSERT_NE(vno, lastVno) << "the bill's voucher is not the newest one";

    // A line of another kind of document under the same text stays where it is.
    exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, ICode, Qnty) VALUES ('P00005', 'P', 'S', "
        "'SOAP01', 1)");
    SeriesChange c = ChangePurchaseSeries(gCompanyConn, gMainConn, params, QStringLiteral("P00005"),
                                          QStringLiteral("B"), QStringLiteral("B00004"), gUserName);
    EXPECT_EQ(c.message, "RECORD CHANGE ");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00005' AND Rec_Type = 'S'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = 'P00005'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = 'B00004' AND SR = 'B'"), 1);
    // The return line travels with the three purchase lines: 3 + 1 = 4.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'B00004' AND SR = 'B'"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00005' AND Rec_Type <> 'S'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'P00005' AND Sts = 'P'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'B00004' AND Sts = 'P'"), 0);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("B00004")), 0);
    // Its own voucher number goes with it; no new one is taken.
    EXPECT_EQ(
        NullText(value("SELECT MIN(VNO) || '/' || MAX(VNO) FROM LedTbl WHERE Billno = 'B00004'"))
            .toStdString(),
        (vno + "/" + vno).toStdString());
    EXPECT_EQ(NullText(value("SELECT MAX(VNO) FROM LedTbl")).toStdString(), lastVno.toStdString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE BILLNO = 'P00005'"), 0);
    // Each bill buys RIC001, but only P00005 buys SOAP01 and OIL001, so two batches carry its
    // number and must name the new one after the move.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE BILLNO = 'B00004'"), 2);
    EXPECT_EQ(NextPurchaseBillNo(gCompanyConn, QStringLiteral("B")), "B00005");
    EXPECT_DOUBLE_EQ(num("SELECT Bamt FROM Pur WHERE Billno = 'B00004'"), bamt);
    // The log is in the main database. Billno holds the new number and Remark the old one, so the
    // move can be traced from either.
    EXPECT_EQ(gMainConn
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Billno = 'B00004' "
                                         "AND Disc = 'Modify' AND Remark = 'P00005'"))
                  .toInt(),
              1);
    // Posting it again later does not double its ledger.
    const int rows = count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'P'");
    PostLedgerAlone(gCompanyConn, params, QStringLiteral("P"), QStringLiteral("B00004"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'P'"), rows);
}

TEST_F(SeriesChangeTest, AWorkstationsCopyOfTheBillStaysItsOwnAndItsSaveIsRefused) {
    // TILL-2 has the stored bill open and has added a line and a return to
    // its copy, not saved.
    const QString other = QStringLiteral("TILL-2");
    const int stamp = ReadDocumentStamp(gCompanyConn, guarded::purchaseBill(), "P", "P00005");
    PurchaseHeader open = ReadPurchase(gCompanyConn, "P", "P00005")->header;
    // The stamp read before the move travels in the header, so the save further down can be seen
    // to come from an outdated copy.
    open.stamp = stamp;
    open.vdateText = QStringLiteral("05/04/2026");
    EXPECT_EQ(OpenPurchaseCopy(gCompanyConn, "P", "P00005", other), 4);
    add(open, line("OIL001", 1, 80, 120), {}, other);
    ReturnLineEntry r;
    r.icode = QStringLiteral("SOAP01");
    r.iname = QStringLiteral("SOAP");
    r.bhno = NullText(value("SELECT Bhno FROM Batch WHERE ICode = 'SOAP01'"));
    r.qty = 1;
    r.rate = 11;
    r.mrp = 60;
    r.tax = QStringLiteral("GST5");
    ASSERT_TRUE(std::holds_alternative<int>(AddReturnLine(gCompanyConn, open, params, other, r)));
    const auto got = GetPurchaseBill(gCompanyConn, QStringLiteral("P00005"));
    ASSERT_TRUE(got);
    // The stored bill still counts 4 although TILL-2's copy now has 4 + 1 + 1 = 6 rows: unsaved
    // workstation rows are not part of it.
    EXPECT_EQ(got->items, 4);

    const SeriesChange c =
        ChangePurchaseSeries(gCompanyConn, gMainConn, params, QStringLiteral("P00005"),
                             QStringLiteral("B"), QStringLiteral("B00004"), gUserName);
    ASSERT_TRUE(c.changed);
    // Only the stored rows move. TILL-2's six stay under the old number with its computer name on
    // them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'B00004'"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00005' AND SR = 'P' AND "
                    "ComputerName = 'TILL-2'"),
              6);
    // TILL-2's save is refused; kept as new, its lines are a new bill of the series.
    EXPECT_THROW(SavePurchase(gCompanyConn, gMainConn, open, params, other, gUserName, true),
                 DocumentChangedElsewhere);
    // The move has freed P00005, yet the new number follows P00007, the highest P bill left.
    const QString next = KeepPurchaseAsNew(gCompanyConn, gMainConn, open, other).number;
    EXPECT_EQ(next, "P00008");
    PurchaseHeader kept = header(next);
    // The three copied purchase lines and the added OIL001 make 4; the copied return and the added
    // SOAP01 make 2.
    EXPECT_EQ(ListPurchaseLines(gCompanyConn, QStringLiteral("P"), next, other, false).size(), 4);
    EXPECT_EQ(ListReturnLines(gCompanyConn, kept, other).size(), 2);
}

TEST_F(SeriesChangeTest, AUsedNumberOrAMissingBillMovesNothing) {
    const int ledger = count("SELECT COUNT(*) FROM LedTbl");
    // The target is typed in lower case on purpose: b00002 must be found to be the used B00002.
    // The message repeats the number as typed.
    SeriesChange c = ChangePurchaseSeries(gCompanyConn, gMainConn, params, QStringLiteral("P00005"),
                                          QStringLiteral("B"), QStringLiteral("b00002"), gUserName);
    EXPECT_FALSE(c.changed);
    EXPECT_EQ(c.message, SeriesNumberUsedMessage(QStringLiteral("b00002")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00005'"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = 'B00002'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), ledger);

    // The target B00004 is free here, so the missing source bill alone stops the move.
    c = ChangePurchaseSeries(gCompanyConn, gMainConn, params, QStringLiteral("P00009"),
                             QStringLiteral("B"), QStringLiteral("B00004"), gUserName);
    EXPECT_EQ(c.message, "NO RECORD ");
    EXPECT_FALSE(GetPurchaseBill(gCompanyConn, QStringLiteral("P00009")));
    // Covers both refused tries: neither may leave a change entry in the log.
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Modify'"))
                  .toInt(),
              0);
}

}  // namespace
