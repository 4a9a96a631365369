// The head office's order list at a branch, and the map of companies to
// their local databases.
#include <gtest/gtest.h>

#include <QDate>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "exchange/ftp_map.h"
#include "exchange/ho_orders.h"
#include "printing/report_staging.h"
#include "printing/report_template.h"
#include "test_env.h"

namespace {

// Calls the functions behind the order list directly, without a form: listing, order lines, the
// status switch and the staging of a printed order. The fixture seeds a scratch head office store
// with four orders, and the tests pass that store in as the connection to work on. The company
// database gets no orders, so rows found there would mean that the wrong connection was used. The
// map test stands apart from the fixture, with an installation of its own, and follows a save and
// reload of the company map on the main connection.
class HoOrders : public ::testing::Test {
protected:
    void SetUp() override {
        OpenScratchCompany(inst);
        ho = OpenScratchStore(inst, QStringLiteral("Ho"), QStringLiteral("hoOrders"),
                              schema::Store::Company);
        const QDate d10(2024, 4, 10), d11(2024, 4, 11);
        // Two orders fit BR1 on 10 April: O0001 in series A and in series B. O0002 misses by its
        // day and O0003 by its branch. The empty status of O0002 serves the status switch test.
        for (const auto& [sr, no, day, branch, status] :
             {std::tuple{"A", "O0001", d10, "BR1", "Pending"},
              std::tuple{"B", "O0001", d10, "BR1", "Pending"},
              std::tuple{"A", "O0002", d11, "BR1", ""},
              std::tuple{"A", "O0003", d10, "BR2", "Pending"}})
            ho.exec(QStringLiteral("INSERT INTO SORD (Sr, BillNo, VDate, GODOWN, DELIVERYSTATUS, "
                                   "BAmt, AcName) VALUES (?, ?, ?, ?, ?, 1234.5, 'CASH')"),
                    {sr, no, SqlDateParam(day), branch, status});
        for (int srno = 1; srno <= 3; ++srno)
            ho.exec(
                QStringLiteral("INSERT INTO Sld (SR, Billno, Rec_Type, ICode, Qnty, Rate, Srno) "
                               "VALUES ('A', 'O0001', 'O', ?, 2, 10.5, ?)"),
                {QStringLiteral("I%1").arg(srno), srno});
        // Two lines that must stay out of order A O0001: one of the same number in series B, and
        // one of Rec_Type S whose Srno 9 would put it first if the kind were ignored.
        ho.exec(
            QStringLiteral("INSERT INTO Sld (SR, Billno, Rec_Type, ICode, Srno) VALUES "
                           "('B', 'O0001', 'O', 'IB', 1), ('A', 'O0001', 'S', 'IS', 9)"));
    }
    void TearDown() override { ho.close(); }
    // Takes series and number together, since O0001 exists in both series.
    QString status(const char* sr, const char* no) const {
        return NullText(
            ho.scalar(QStringLiteral("SELECT DELIVERYSTATUS FROM SORD WHERE Sr = ? AND BillNo = ?"),
                      {sr, no}));
    }

    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    TestInstallation inst;
    Db ho;
};

}  // namespace

TEST_F(HoOrders, ListsTheBranchsOrdersOfTheDay) {
    const QList<HoOrderRow> rows = LoadBranchOrders(ho, QStringLiteral("BR1"), QDate(2024, 4, 10));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].sr + rows[0].billno, "AO0001");
    EXPECT_EQ(rows[1].sr + rows[1].billno, "BO0001");
    EXPECT_EQ(rows[0].date, "10-Apr-2024");
    EXPECT_EQ(rows[0].billAmt, "1234.50");
    // The seed gives no total, and the field then stays empty instead of showing 0.00.
    EXPECT_EQ(rows[0].total, "");
    EXPECT_EQ(rows[0].account, "CASH");
    EXPECT_TRUE(LoadBranchOrders(ho, QStringLiteral("BR3"), QDate(2024, 4, 10)).isEmpty());
    // An invalid date gives an empty list, not the orders of all days.
    EXPECT_TRUE(LoadBranchOrders(ho, QStringLiteral("BR1"), QDate()).isEmpty());
    // Before connecting, the branch's own database: no orders there.
    EXPECT_TRUE(
        LoadBranchOrders(gCompanyConn, QStringLiteral("BR1"), QDate(2024, 4, 10)).isEmpty());
}

TEST_F(HoOrders, LinesOfTheOrderAndSeriesHighestFirst) {
    const QList<HoOrderLineRow> lines =
        LoadOrderLines(ho, QStringLiteral("A"), QStringLiteral("O0001"));
    ASSERT_EQ(lines.size(), 3);
    // Lines come by falling Srno: I3 has 3 and I1 has 1.
    EXPECT_EQ(lines[0].code, "I3");
    EXPECT_EQ(lines[2].code, "I1");
    EXPECT_EQ(lines[0].qty, "2.00");
    EXPECT_EQ(lines[0].rate, "10.50");
    EXPECT_EQ(lines[0].tax, "");
}

TEST_F(HoOrders, StatusSwitchTouchesOnlyThatSeries) {
    // The caller passes the status it shows, and the order gets the one that follows it.
    SwitchOrderStatus(ho, QStringLiteral("A"), QStringLiteral("O0001"), QStringLiteral("Pending"));
    EXPECT_EQ(status("A", "O0001"), "Dispatch");
    EXPECT_EQ(status("B", "O0001"), "Pending");
    // An order without a status goes to Pending first, so it takes two switches to reach Dispatch.
    SwitchOrderStatus(ho, QStringLiteral("A"), QStringLiteral("O0002"), QString());
    EXPECT_EQ(status("A", "O0002"), "Pending");
    // The comparison is case-sensitive: lowercase pending is not taken for Pending, so it leads to
    // Pending and not to Dispatch.
    for (const auto& [shown, next] :
         {std::pair{"Pending", "Dispatch"}, std::pair{"Dispatch", "Pending"},
          std::pair{"", "Pending"}, std::pair{"pending", "Pending"}})
        EXPECT_EQ(NextDeliveryStatus(QString::fromUtf8(shown)), next) << shown;
}

TEST_F(HoOrders, BranchListIsTheStoresByCode) {
    gCompanyConn.exec(QStringLiteral("DELETE FROM GND"));
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO GND (CODE, NAME) VALUES ('BR2', 'B'), ('BR1', 'A')"));
    EXPECT_EQ(LoadBranchList(gCompanyConn), QStringList({"BR1", "BR2"}));
}

TEST(FtpMap, GridFromTheCompaniesAndUpdateKeepsOneRowPerCode) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    const Db& m = gMainConn;
    m.exec(QStringLiteral("DELETE FROM MComp"));
    // The doubled quote is SQL for a single apostrophe, so the name also tests text with a quote
    // in it. The second company has null dates, which must load as empty text.
    m.exec(QStringLiteral("INSERT INTO MComp (COMPANYID, Company, INSTDIR, TBL_STAR, FromDate, "
                          "UptoDate) VALUES (1, 'ACME STORES', 'A', 'ACME2024', ?, ?), "
                          "(2, 'D''SOUZA & SONS', 'D', NULL, NULL, NULL)"),
           {SqlDateParam(QDate(2024, 4, 1)), SqlDateParam(QDate(2025, 3, 31))});
    FtpMapGrid g = LoadFtpMapGrid(m);
    ASSERT_EQ(g.rows.size(), 2);
    // Nothing is saved in the map yet, so this name comes from the company's TBL_STAR.
    EXPECT_EQ(g.rows[0].ftpDatabase, "ACME2024");
    EXPECT_FALSE(g.rows[0].bookFrom.isEmpty());
    EXPECT_EQ(g.rows[1].bookFrom, "");
    EXPECT_FALSE(g.useLocalMasters);

    g.rows[0].localDatabase = QStringLiteral("ACME_LOCAL");
    SaveFtpMap(m, g.rows, true);
    // The same rows saved again must replace the first ones: two rows are expected afterwards, not
    // four.
    SaveFtpMap(m, g.rows, true);
    const QList<QVariantList> rows = m.rows(QStringLiteral(
        "SELECT COMPANYNAME, INSTDIR, LOCALDATABASE, mActive FROM FTPMAP ORDER BY INSTDIR"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(NullText(rows[0][2]), "ACME_LOCAL");
    EXPECT_EQ(NullText(rows[1][0]), "D'SOUZA & SONS");
    // The one flag passed to SaveFtpMap is stored as mActive on both rows.
    for (const QVariantList& r : rows) EXPECT_EQ(NullText(r[3]), "1");

    g = LoadFtpMapGrid(m);
    // The local name exists just in the saved map, so loading has to join that map to the company
    // list.
    EXPECT_EQ(g.rows[0].localDatabase, "ACME_LOCAL");
    EXPECT_TRUE(g.useLocalMasters);
    SaveFtpMap(m, g.rows, false);
    EXPECT_FALSE(LoadFtpMapGrid(m).useLocalMasters);
}

TEST_F(HoOrders, PrintStagesTheOrderFromTheDatabaseGiven) {
    gMainConn.exec(QStringLiteral("INSERT INTO MComp (Company, INSTDIR) VALUES ('BRANCH', ?)"),
                   {gInstDir});
    // The order is given by number alone; O0003 occurs once in the seed, whereas O0001 would fit
    // two series.
    FillSaleOrderReport(ho, QStringLiteral("O0003"));
    const QList<StagingRow> sale = ReadStagingRows(gTempConn, QStringLiteral("LOCALSALE"), {});
    ASSERT_FALSE(sale.isEmpty());
    EXPECT_EQ(sale.first().value(QStringLiteral("BAMT")), "1234.50");
    // With no orders in the company database, the staged amount can only have come from ho.
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM SORD")).toInt(), 0);
}
