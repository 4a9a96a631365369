// The expiry and batch stock lists over the stock truth: the stock by the
// stock rule, the amount at the average purchase rate (or PRate), the months
// of the two dates, the text report and the staging.
#include "reports/expiry_lists.h"

#include <gtest/gtest.h>

#include <QFile>

#include "batch_lists_fixture.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "schema/staging_file.h"
#include "stock_truth.h"

namespace {

struct ExpiryLists : StockTruth {
    void SetUp() override {
        StockTruth::SetUp();
        SeedBatchListExtras(db);
    }
    static ReportCriteria period(const QDate& from, const QDate& upto, const QString& filter = {}) {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        c.fromText = DateDMY(from);
        c.uptoText = DateDMY(upto);
        c.filter = filter;
        return c;
    }
    // Rows after the headings: columns 1..12 joined by "|".
    static QStringList rowsOf(const ReportGrid& g) {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c < g.colCount(); ++c) cells << g.text(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(ExpiryLists, ExpiryListsTheBatchesOfTheMonthsWithTheirStockAndValue) {
    const ReportGrid g =
        RunReportNow(LoadExpiryReport, period(QDate(2025, 3, 1), QDate(2025, 3, 1)), db);
    EXPECT_EQ(g.colCount(), 13);
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_EQ(
        rowsOf(g),
        (QStringList{
            "TEA001|ASSAM TEA 250G|9000001|T1|||20|1900.00|01/01/2025|15/03/2025|RAM01|P00001",
            "TEA001|ASSAM TEA 250G|B-T2|T2|||2.5|260.00||31/03/2025|RAM01|", "|||||||||||",
            "|||Total|||22.5|2160.00||||"}));
    QStringList headings;
    for (int c = 1; c < 13; ++c) headings << g.heading(c);
    EXPECT_EQ(headings, (QStringList{"ICode", "IName", "BarCode", "Batch/Style", "Colour", "Size",
                                     "Qty", "Amount", "Mfg", "Exp", "PARTY CODE", "ENTRY NO"}));

    const struct {
        QDate from, upto;
        const char* filter;
        QStringList batches;
    } cases[] = {
        {{2025, 5, 1}, {2025, 4, 30}, "", {}},  // From's month after Upto's
        {{2025, 2, 28}, {2025, 4, 1}, "", {"T1", "T2", "G1"}},
        {{2025, 4, 1}, {2025, 12, 31}, "", {"G1"}},
        {{2025, 3, 31}, {2025, 3, 31}, "t2", {"T2"}},  // batch number
        {{2025, 3, 1}, {2025, 4, 30}, "gre", {"G1"}},  // item name
        {{2025, 3, 1}, {2025, 4, 30}, "TEA", {}},      // not the code
        {{2024, 3, 1}, {2024, 3, 31}, "", {}},         // another year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const ReportGrid e = RunReportNow(
            LoadExpiryReport, period(c.from, c.upto, QString::fromLatin1(c.filter)), db);
        QStringList batches;
        for (int r = 1; r < e.rowCount() - 2; ++r) batches << e.text(r, 4);
        EXPECT_EQ(batches, c.batches);
        EXPECT_EQ(e.text(e.rowCount() - 1, 4), "Total");
    }
}

TEST_F(ExpiryLists, BatchStockListsEveryBatchInStockByTheStockRule) {
    const ReportGrid g =
        RunReportNow(LoadBatchStock, period(QDate(2025, 3, 1), QDate(2025, 3, 1)), db);
    QStringList rows;
    for (int r = 1; r < g.rowCount(); ++r)
        rows << QStringList{g.text(r, 1), g.text(r, 2), g.text(r, 3),
                            g.text(r, 4), g.text(r, 7), g.text(r, 8)}
                    .join(QLatin1Char('|'));
    EXPECT_EQ(rows, (QStringList{"RIC001|BASMATI RICE 1KG|B-R1|R1|19.75|1738.00",
                                 "TEA001|ASSAM TEA 250G|9000001|T1|20|1900.00",
                                 "TEA001|ASSAM TEA 250G|B-T2|T2|2.5|260.00",
                                 "TEA002|GREEN TEA 100G|B-G1|G1|8|640.00", "|||||",
                                 "||Total||50.25|4538.00"}));

    const struct {
        const char* filter;
        QStringList batches;
    } cases[] = {
        {"TEA001", {"T1", "T2"}},          {"bas", {"R1"}}, {"9000", {"T1"}}, {"G", {"G1"}},
        {"   ", {"R1", "T1", "T2", "G1"}}, {"SOP", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        ReportCriteria crit =
            period(QDate(2025, 3, 1), QDate(2025, 3, 1), QString::fromLatin1(c.filter));
        const ReportGrid e = RunReportNow(LoadBatchStock, crit, db);
        QStringList batches;
        for (int r = 1; r < e.rowCount() - 2; ++r) batches << e.text(r, 4);
        EXPECT_EQ(batches, c.batches);
    }
    // Nothing listed: the headings, the empty row and totals of 0.
    const ReportGrid none =
        RunReportNow(LoadBatchStock, period(QDate(2025, 3, 1), QDate(2025, 3, 1), "SOP"), db);
    EXPECT_EQ(rowsOf(none), (QStringList{"|||||||||||", "||Total||||0|0.00||||"}));
}

TEST_F(ExpiryLists, UnitRateFallsBackToThePurchaseRate) {
    const struct {
        QVariant total, qty, prate;
        double rate;
    } cases[] = {{1900.0, 20.0, 100.0, 95},
                 {QVariant(), QVariant(), 104.0, 104},
                 {500.0, 0.0, 80.0, 80},
                 {QVariant(), QVariant(), QVariant(), 0},
                 {QVariant(), 5.0, 80.0, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(BatchUnitRate(c.total, c.qty, c.prate), c.rate);
}

TEST_F(ExpiryLists, OneStatementPerShowWhateverTheBatches) {
    auto statements = [&] {
        int n = 0;
        Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (!sql.startsWith(QLatin1String("BEGIN")) &&
                !sql.startsWith(QLatin1String("COMMIT")) && !sql.startsWith(QLatin1String("SET")) &&
                !sql.startsWith(QLatin1String("ROLLBACK")))
                ++n;
        });
        RunReportNow(LoadExpiryReport, period(QDate(2025, 1, 1), QDate(2025, 12, 31)), db);
        RunReportNow(LoadBatchStock, period(QDate(2025, 1, 1), QDate(2025, 12, 31)), db);
        Db::setStatementObserver(nullptr);
        return n;
    };
    const int five = statements();
    for (int i = 0; i < 45; ++i) {
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, IName, OpQty, EXP) "
                               "VALUES ('TEA001', ?, 'ASSAM TEA 250G', 1, '20/05/2025')"),
                {QStringLiteral("N%1").arg(i)});
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, ICode, Bhno, Qnty, "
                               "Total) VALUES ('P', 'P00099', 'A', ?, 'TEA001', ?, 2, 20)"),
                {SqlDateParam(QDate(2025, 1, 2)), QStringLiteral("N%1").arg(i)});
    }
    EXPECT_EQ(statements(), five);
}

// A line of the batch lists' print: fields of 10, 12, 26, 10 and 12 each,
// a text longer than its field written whole.
QString printLine(const QStringList& cells) {
    const int widths[] = {10, 12, 26, 10, 12, 12, 12, 12, 12, 12};
    QString line;
    for (int i = 0; i < 10; ++i) line += cells.value(i).leftJustified(widths[i]);
    return line;
}

TEST_F(ExpiryLists, TextReportCutsTheNameColumnsAndKeepsTheEmptyRow) {
    gLeftMargin = 0;
    const ReportGrid g =
        RunReportNow(LoadExpiryReport, period(QDate(2025, 3, 1), QDate(2025, 3, 1)), db);
    WriteGridReport(g, ExpiryTextLayout());
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(dev.readAll()).split(QStringLiteral("\r\n"));
    const QString rule(77, u'=');
    const auto sp = [](int n) { return QString(n, u' '); };
    const QStringList expected = {
        sp(29) + "SHREE GANESH STORES" + sp(29), sp(33) + "14 MG ROAD" + sp(33),
        sp(26) + "Date wise Expiry Reports" + sp(26), "", rule,
        // "Batch/Style" is longer than its field and pushes the rest on.
        printLine({"ICode", "IName", "BarCode", "Batch/Style", "Colour", "Size", "Qty", "Amount",
                   "Mfg", "Exp"}),
        rule,
        printLine({"TEA001", "ASSAM TEA 2", "9000001", "T1", "", "", "20", "1900.00", "01/01/2025",
                   "15/03/2025"}),
        printLine(
            {"TEA001", "ASSAM TEA 2", "B-T2", "T2", "", "", "2.5", "260.00", "", "31/03/2025"}),
        QString(130, u' '), rule, printLine({"", "", "", "Total", "", "", "22.5", "2160.00"}), rule,
        ""};
    EXPECT_EQ(expected[5].size(), 131);
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(ExpiryLists, StagingHoldsTheEmptyRowThenTheClosingRow) {
    gAppFolder = inst.folder();
    OpenTempConnection();
    const Db staging = StagingConnection();
    const ReportCriteria c = period(QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("ASSAM"));
    const ReportGrid g = RunReportNow(LoadExpiryReport, c, db);
    StageGridRows(staging, g, ExpiryStageSpec(true, c));
    const QList<QVariantList> rows =
        staging.rows(QStringLiteral("SELECT DATEPERIOD, COL1, COL4, COL7, COL8, COL10, COL11, "
                                    "ACCOUNT, COMPANY FROM TEMPREP ORDER BY rowid"));
    gTempConn.close();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value(0).toString(), "( 01/03/2025 To 31/03/2025 )");
    EXPECT_EQ(rows[0].value(2).toString(), "T1");
    EXPECT_EQ(rows[0].value(4).toString(), "1900.00");
    EXPECT_EQ(rows[0].value(6).toString(), "Item wise Expiry Report");
    EXPECT_EQ(rows[0].value(7).toString(), "Product :ASSAM");
    EXPECT_EQ(rows[2].value(2).toString(), "");  // the empty row before the totals
    EXPECT_EQ(rows[2].value(6).toString(), "Item wise Expiry Report");
    EXPECT_EQ(rows[3].value(1).toString(), "");  // the closing row: company and address only
    EXPECT_EQ(rows[3].value(8).toString(), "SHREE GANESH STORES");
    EXPECT_EQ(std::get<QString>(ExpiryStageSpec(false, c).cols.last()), "Batch wise Stock Report");
}

}  // namespace
