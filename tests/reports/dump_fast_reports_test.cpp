// The dump and fast-moving reports on the stock fixture: which items each
// picks over the window, the lines and totals as printed, the weighed items
// that whole-number sums got wrong, and one statement whatever the item count.
#include "reports/dump_fast_reports.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/clock.h"
#include "common/parameters.h"
#include "dump_fast_fixture.h"
#include "printing/report_stream.h"

namespace {

// Control characters that the report writes in among its text. Each counts as one character in the
// strings compared here, so widths and positions must allow for them.
const QString kSO = QString(QChar(14)), kSI = QString(QChar(15)), kDC2 = QString(QChar(18));

// Runs the reports with no left margin, so that expected lines can start at their first printed
// character. gLeftMargin is global, so the old value is put back for whatever runs next.
struct DumpFastReports : DumpFastTruth {
    int savedMargin = 0;
    void SetUp() override {
        DumpFastTruth::SetUp();
        savedMargin = gLeftMargin;
        gLeftMargin = 0;
    }
    void TearDown() override {
        gLeftMargin = savedMargin;
        DumpFastTruth::TearDown();
    }

    // Reads the report's data without printing it. ReadDumpFast needs the ReportRead that
    // RunReportNow hands to its loader, so the data leaves through the captured d and the grid
    // returned is only an empty one to satisfy the signature.
    DumpFastData read(DumpFastKind kind, const DumpFastSettings& s) {
        DumpFastData d;
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& r) {
                d = ReadDumpFast(r, kind, s, Today());
                return ReportGrid();
            },
            ReportCriteria(), db);
        return d;
    }
    // Writes the report into DEV.txt and gives its bytes.
    QByteArray write(DumpFastKind kind, const DumpFastSettings& s) {
        // The store is read afresh on each call, so a test can change rows between two calls and
        // see the difference.
        WriteDumpFastReport(read(kind, s));
        QFile f(DevTxtPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The lines as text (CR LF split off), the code page being plain ASCII here.
    QStringList lines(DumpFastKind kind, const DumpFastSettings& s) {
        QStringList out = QString::fromLatin1(write(kind, s)).split(QStringLiteral("\r\n"));
        // The document ends in CR LF, which leaves an empty string after the last split. Removing
        // it lets body and totalLine count from the end.
        if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
        return out;
    }
    // The body: the lines between the heading and the closing rule block.
    QStringList body(DumpFastKind kind, const DumpFastSettings& s) {
        const QStringList all = lines(kind, s);
        // Nine lines of heading come off the top and three off the bottom. The total is the middle
        // one of those three, which is why totalLine takes the last but one.
        return all.mid(9, all.size() - 9 - 3);
    }
    QString totalLine(DumpFastKind kind, const DumpFastSettings& s) {
        const QStringList all = lines(kind, s);
        return all.value(all.size() - 2);
    }

    // Adds an item with a single batch, named after the code with "-B", that holds the whole
    // stock. MRP 50, purchase rate 30 and net rate 35 are fixed, and the expected detail lines
    // rely on them.
    void addItem(const QString& code, const QString& name, double curQty, double srate,
                 const QString& company = QString()) {
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, CurQty, SRate, Company, Lotno) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {code, name, curQty, srate, company, QStringLiteral("L") + code});
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, IName, MRP, SRate, PRate, NRate, "
                               "CurQty) VALUES (?, ?, ?, 50, ?, 30, 35, ?)"),
                {code, code + QStringLiteral("-B"), name, srate, curQty});
    }
    // Sells from the batch that addItem made. Each line also gives 5 free, so a report that
    // counted free units would miss the expected quantities at once.
    void sell(const QString& code, const QString& name, const QDate& day, double qnty,
              double rate = 40) {
        db.exec(
            QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, ICode, Bhno, IName, "
                           "Qnty, Free, Rate, COUNTERNO) VALUES ('S', 'W1', 'A', ?, ?, ?, ?, ?, "
                           "5, ?, 'B')"),
            {SqlDateParam(day), code, code + QStringLiteral("-B"), name, qnty, rate});
    }
};

// Sets just the window; everything else keeps its default.
DumpFastSettings days(const QString& n) {
    DumpFastSettings s;
    s.daysText = n;
    return s;
}

QString sp(int n) { return QString(n, u' '); }

}  // namespace

TEST_F(DumpFastReports, WindowStartsNDaysBackByTheNumberTheBoxBeginsWith) {
    const QDate today(2025, 3, 14);
    const struct {
        const char* text;
        int days;
    } cases[] = {{"30", 30}, {"", 0}, {"abc", 0}, {"7 days", 7}, {"2.9", 2}, {"-3", -3}};
    // Only the whole number at the start of the text counts: "2.9" gives 2 and "abc" gives 0,
    // which starts the window today. A negative number is kept, so "-3" starts it three days after
    // today.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WindowDays(QString::fromLatin1(c.text)), c.days);
        EXPECT_EQ(WindowStart(today, QString::fromLatin1(c.text)), today.addDays(-c.days));
    }
    // Fourteen days back is 28 February and sixteen more is the 12th.
    EXPECT_EQ(WindowStart(today, QStringLiteral("30")), QDate(2025, 2, 12));
}

TEST_F(DumpFastReports, DumpSummaryPrintsUnsoldItemsInStockAndTotalsEveryDumpItem) {
    DumpFastSettings s = days(QStringLiteral("30"));
    const QStringList all = lines(DumpFastKind::Dump, s);
    // Stops the test here if the heading is short, since the lines below index into it.
    ASSERT_GE(all.size(), 9);
    EXPECT_EQ(all[0], sp(29) + "SHREE GANESH STORES" + sp(29));
    EXPECT_EQ(all[2], sp(29) + "Dump Stock  Report" + sp(29));
    EXPECT_EQ(all[4], "Not Sold Since Last Days   :" + sp(6) + "30" + sp(10));
    // No filter is set, so the two control characters have nothing between them.
    EXPECT_EQ(all[5], kSO + kDC2);
    EXPECT_EQ(all[7], "Item Name" + sp(33) + "Sale Qty" + sp(8) + "Rate" + sp(7) + "Total");
    // BASMATI RICE sold 2.75 in the window; BATH SOAP is out of stock.
    EXPECT_EQ(body(DumpFastKind::Dump, s),
              (QStringList{"ASSAM TEA 250G" + sp(24) + "       22.50      120.00     2700.00",
                           "GREEN TEA 100G" + sp(24) + "        8.00       95.00      760.00"}));
    // The totals include BATH SOAP although its line is not printed: 22.50 + 8.00 - 5.00 = 25.50,
    // and 2700 + 760 - 125 = 3335. That is why the same line is expected again once nillStock
    // prints the item.
    const QString totals = sp(24) + "TOTAL :=" + sp(6) + "       25.50" + sp(17) + "3335.00";
    EXPECT_EQ(totalLine(DumpFastKind::Dump, s), totals);

    s.nillStock = true;
    EXPECT_EQ(body(DumpFastKind::Dump, s),
              (QStringList{"ASSAM TEA 250G" + sp(24) + "       22.50      120.00     2700.00",
                           "BATH SOAP 75G" + sp(25) + "       -5.00       25.00     -125.00",
                           "GREEN TEA 100G" + sp(24) + "        8.00       95.00      760.00"}));
    EXPECT_EQ(totalLine(DumpFastKind::Dump, s), totals);
    ExpectReportGolden(write(DumpFastKind::Dump, s), QStringLiteral("dump_stock.txt"));
}

TEST_F(DumpFastReports, DumpDetailListsTheBatchesOfDumpItemsInStock) {
    DumpFastSettings s = days(QStringLiteral("30"));
    s.detail = true;
    const QString rule = kSI + QString(100, u'=') + kDC2;
    const QStringList all = lines(DumpFastKind::Dump, s);
    ASSERT_GE(all.size(), 9);
    EXPECT_EQ(all[6], rule);
    EXPECT_EQ(all[7], kSI + "Item Name" + sp(16) + "Batch" + sp(7) +
                          "       MRP Sale Rate  Pur Rate  Sale Qty      Rate     Total");
    EXPECT_EQ(all[8], rule);
    // Amounts here use the batch's net rate, not the sale rate: 20 x 95 = 1900, 2.50 x 104 = 260
    // and 8 x 80 = 640.
    EXPECT_EQ(
        body(DumpFastKind::Dump, s),
        (QStringList{"ASSAM TEA 250G" + sp(46), rule,
                     kSI + "T1" + sp(10) +
                         "    130.00    120.00    100.00     20.00     95.00   1900.00" + kDC2,
                     kSI + "T2" + sp(10) +
                         "    135.00    125.00    104.00      2.50    104.00    260.00" + kDC2,
                     "GREEN TEA 100G" + sp(46), rule,
                     kSI + "G1" + sp(10) +
                         "    100.00     95.00     80.00      8.00     80.00    640.00" + kDC2}));
    // The two totals cover different items. The quantity still includes BATH SOAP, 30.50 - 5.00 =
    // 25.50, while the amount adds only the batches printed, 1900 + 260 + 640 = 2800.
    EXPECT_EQ(
        totalLine(DumpFastKind::Dump, s),
        sp(47) + kSI + "TOTAL :=" + sp(6) + "           25.50" + "             2800.00" + kDC2);
    ExpectReportGolden(write(DumpFastKind::Dump, s), QStringLiteral("dump_stock_detail.txt"));

    // With "Nill Stock Product" every dump item's batches, and no rule under the item.
    s.nillStock = true;
    const QStringList nill = body(DumpFastKind::Dump, s);
    ASSERT_EQ(nill.size(), 7);
    EXPECT_EQ(nill[1].left(3), kSI + "T1");
    EXPECT_EQ(nill[3], "BATH SOAP 75G" + sp(47));
    EXPECT_EQ(nill[4], kSI + "S1" + sp(10) +
                           "     30.00     25.00     20.00     -5.00     19.00    -95.00" + kDC2);
    // Now that the BATH SOAP batch is printed, its -95 enters the amount, 2800 - 95 = 2705, and
    // the quantity stays as it was.
    EXPECT_EQ(
        totalLine(DumpFastKind::Dump, s),
        sp(47) + kSI + "TOTAL :=" + sp(6) + "           25.50" + "             2705.00" + kDC2);
}

TEST_F(DumpFastReports, WeighedItemsSoldInFractionsSumAsTheyWere) {
    addItem(QStringLiteral("WHT001"), QStringLiteral("WHEAT FLOUR LOOSE"), 10, 40);
    // Three sales of 0.4 make 1.2. Rounding each line to a whole number first would give 0 and
    // wrongly list the item as unsold.
    for (int day : {1, 5, 10})
        sell(QStringLiteral("WHT001"), QStringLiteral("WHEAT FLOUR LOOSE"), {2025, 3, day}, 0.4);
    // Tells whether the item appears anywhere in the report, so the summary and the detail can be
    // held to the same answer.
    const auto listed = [&](bool detail) {
        DumpFastSettings s = days(QStringLiteral("30"));
        s.detail = detail;
        return lines(DumpFastKind::Dump, s)
            .join(QLatin1Char('\n'))
            .contains(QStringLiteral("WHEAT FLOUR LOOSE"));
    };
    // 1.2 sold: not a dump item in either report.
    EXPECT_FALSE(listed(false));
    EXPECT_FALSE(listed(true));
    db.exec(QStringLiteral("DELETE FROM Sld WHERE ICode = 'WHT001'"));
    // 0.6 tests the other direction: rounded it would be 1 and the item would drop out, but as
    // sold it is below one unit.
    sell(QStringLiteral("WHT001"), QStringLiteral("WHEAT FLOUR LOOSE"), {2025, 3, 10}, 0.6);
    // 0.6 sold: less than a unit, a dump item in both.
    EXPECT_TRUE(listed(false));
    EXPECT_TRUE(listed(true));
    DumpFastSettings s = days(QStringLiteral("30"));
    s.detail = true;
    // The flour adds its 10 in stock to the quantity, 25.50 + 10 = 35.50, and 10 x 35 to the
    // amount, 2800 + 350 = 3150.
    EXPECT_EQ(
        totalLine(DumpFastKind::Dump, s),
        sp(47) + kSI + "TOTAL :=" + sp(6) + "           35.50" + "             3150.00" + kDC2);
}

TEST_F(DumpFastReports, DumpQuantityTotalGoesPastTheOldWholeNumberLimit) {
    addItem(QStringLiteral("BULK01"), QStringLiteral("BULK RICE"), 40000.25, 1);
    DumpFastSettings s = days(QStringLiteral("30"));
    s.detail = true;
    // 25.50 + 40000.25 = 40025.75, which is above 32767, the most a signed 16-bit integer holds,
    // and must also keep its fraction.
    EXPECT_TRUE(totalLine(DumpFastKind::Dump, s).contains(QStringLiteral("40025.75")));
}

TEST_F(DumpFastReports, FastSummaryTakesTheQuantityOrTheAmountLimit) {
    // The amount is the quantity sold at the item's sale rate, 2.75 x 110 = 302.50.
    const QString rice =
        "8901000000042  RIC001      BASMATI RICE 1KG" + sp(29) + "        2.75      302.50";
    const QString totals = sp(24) + "TOTAL :=" + sp(40) + "        2.75      302.50";
    // The rice passes a quantity limit of 2 and an amount limit of 300, but not one of 303. With
    // both boxes empty there is no limit, and all four items are listed, even those with no sales.
    const struct {
        const char *qty, *amount;
        bool orTicked;
        int lines;
    } cases[] = {
        {"2", "", false, 1}, {"", "300", true, 1}, {"", "303", true, 0}, {"", "", false, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + "/" + c.amount);
        DumpFastSettings s = days(QStringLiteral("30"));
        s.qtyText = QString::fromLatin1(c.qty);
        s.amountText = QString::fromLatin1(c.amount);
        s.amountLimit = c.orTicked;
        const QStringList b = body(DumpFastKind::Fast, s);
        ASSERT_EQ(b.size(), c.lines);
        if (c.lines == 1) {
            EXPECT_EQ(b[0], rice);
        }
        // The total is the same in all four cases, including the one that lists nothing, so the
        // limits choose lines and do not touch the totals.
        EXPECT_EQ(totalLine(DumpFastKind::Fast, s), totals);
    }
    DumpFastSettings s = days(QStringLiteral("30"));
    const QStringList all = lines(DumpFastKind::Fast, s);
    EXPECT_EQ(all[0], sp(39) + "SHREE GANESH STORES" + sp(39));
    EXPECT_EQ(all[6], QString(97, u'='));
    EXPECT_EQ(all[7], "Barcode        ICODE       Item Name" + sp(36) + "    Sale Qty       Total");
    ExpectReportGolden(write(DumpFastKind::Fast, s), QStringLiteral("fast_moving.txt"));
    s.detail = true;
    ExpectReportGolden(write(DumpFastKind::Fast, s), QStringLiteral("fast_moving_detail.txt"));
}

TEST_F(DumpFastReports, FastDetailWritesTheFirstBatchAndBreaksPagesByItemsExamined) {
    // An item of a 30-character name, then 55 more: 60 items.
    addItem(QStringLiteral("LONG01"), QStringLiteral("CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC"), 1, 1);
    // The two-digit numbers keep these names in order when sorted as text.
    for (int i = 0; i < 55; ++i)
        addItem(QStringLiteral("GEN%1").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0')), 1, 1);
    DumpFastSettings s = days(QStringLiteral("30"));
    s.detail = true;
    const QStringList all = lines(DumpFastKind::Fast, s);
    int endPage = -1;
    for (int i = 0; i < all.size(); ++i)
        if (all[i].contains(QStringLiteral("End Page... "))) {
            // Only one break is expected in 60 items, as just four are left after it.
            ASSERT_EQ(endPage, -1) << "a second page break";
            endPage = i;
        }
    // Nine heading lines, then a line for each of the 56 items before it.
    ASSERT_EQ(endPage, 9 + 56);
    EXPECT_EQ(all[endPage], kSI + sp(66) + "End Page... " + kDC2);
    // Items come in name order. Five names sort ahead of ITEM 00, so the 56th item is ITEM 50.
    EXPECT_TRUE(all[endPage - 1].startsWith(kSI + "ITEM 50"));
    // The rice line: its first batch, the sold quantity at the net rate.
    EXPECT_EQ(all[9], kSI + "ASSAM TEA 250G" + sp(11) + "T1" + sp(10) +
                          "    130.00    120.00    100.00      0.00     95.00      0.00" + kDC2);
    // 2.75 x 88 = 242, where the summary uses the sale rate and gets 302.50.
    const QString rice = kSI + "BASMATI RICE 1KG" + sp(9) + "R1" + sp(10) +
                         "    120.00    110.00     90.00      2.75     88.00    242.00" + kDC2;
    EXPECT_TRUE(all.contains(rice));
    // The 30-character name is cut to 24 and a blank, so the batch column stays in line.
    EXPECT_TRUE(all.contains(kSI + "CCCCCCCCCCCCCCCCCCCCCCCC " + "LONG01-B" + sp(4) +
                             "     50.00      1.00     30.00      0.00     35.00      0.00" +
                             kDC2));

    // With a limit, the quantity total still covers every item examined.
    s.qtyText = QStringLiteral("2");
    EXPECT_EQ(
        totalLine(DumpFastKind::Fast, s),
        sp(47) + kSI + "TOTAL :=" + sp(6) + "            2.75" + "              242.00" + kDC2);
}

TEST_F(DumpFastReports, WindowCountsFromTheCutOffToTodayUnderTheItemsName) {
    addItem(QStringLiteral("WIN001"), QStringLiteral("WINDOW TEST"), 5, 10);
    // Cuts the 12 characters of the quantity column out of the first body line, which starts at 72
    // in the summary layout. The filter is typed in lower case and must still find the item,
    // otherwise another item's line would be read.
    const auto sold = [&](const QString& daysText) {
        DumpFastSettings s = days(daysText);
        s.filter = QStringLiteral("window test");
        return body(DumpFastKind::Fast, s).value(0).mid(72, 12).trimmed();
    };
    // The quantities are 1, 2, 4, 8 and 16, so any sum shows exactly which sales were counted.
    sell(QStringLiteral("WIN001"), QStringLiteral("WINDOW TEST"), {2025, 2, 12}, 1);  // the cut-off
    sell(QStringLiteral("WIN001"), QStringLiteral("WINDOW TEST"), {2025, 2, 11},
         2);  // the day before
    sell(QStringLiteral("WIN001"), QStringLiteral("WINDOW TEST"), {2025, 3, 15}, 4);  // after today
    sell(QStringLiteral("WIN001"), QStringLiteral("window test"), {2025, 3, 14},
         8);  // today, other case
    sell(QStringLiteral("WIN001"), QStringLiteral("OLD NAME"), {2025, 3, 14},
         16);  // an earlier name
    // 1 + 8: the cut-off day and today are both inside, and letter case in the name does not
    // matter. The sale after today and the one under another name stay out.
    EXPECT_EQ(sold(QStringLiteral("30")), "9.00");
    // "abc" means 0 days, so only today's 8 is left.
    EXPECT_EQ(sold(QStringLiteral("abc")), "8.00");
    // One day more brings in 11 February: 1 + 2 + 8 = 11.
    EXPECT_EQ(sold(QStringLiteral("31")), "11.00");
}

TEST_F(DumpFastReports, CompanyFilterIgnoresLetterCaseAndTakesAnyText) {
    addItem(QStringLiteral("OAT001"), QStringLiteral("ROLLED OATS"), 3, 60,
            QStringLiteral("O'BRIEN"));
    DumpFastSettings s = days(QStringLiteral("30"));
    // BATH SOAP has a stock of -5, so without this its line would not be printed.
    s.nillStock = true;
    s.filter = QStringLiteral("hul");
    QStringList b = body(DumpFastKind::Dump, s);
    ASSERT_EQ(b.size(), 1);
    EXPECT_TRUE(b[0].startsWith(QStringLiteral("BATH SOAP 75G")));
    // The filter is shown in the heading as it was typed, not in the company's own letter case.
    EXPECT_EQ(lines(DumpFastKind::Dump, s).value(5), kSO + "hul" + kDC2);
    // The apostrophe would end a quoted SQL string early if the filter were pasted into the
    // statement.
    s.filter = QStringLiteral("O'BRIEN");
    b = body(DumpFastKind::Dump, s);
    ASSERT_EQ(b.size(), 1);
    EXPECT_TRUE(b[0].startsWith(QStringLiteral("ROLLED OATS")));
}

TEST_F(DumpFastReports, TheMarginStartsEveryLineButTheCentredOnes) {
    gLeftMargin = 3;
    DumpFastSettings s = days(QStringLiteral("30"));
    const QStringList all = lines(DumpFastKind::Dump, s);
    // The centred title keeps its 29 blanks whatever the margin is.
    EXPECT_EQ(all[0], sp(29) + "SHREE GANESH STORES" + sp(29));
    for (int i = 4; i < all.size(); ++i) EXPECT_TRUE(all[i].startsWith(sp(3))) << i;
    gLeftMargin = -2;
    // Run only for its effect on gLeftMargin: writing a report with a negative margin sets the
    // global itself to 0.
    lines(DumpFastKind::Dump, s);
    EXPECT_EQ(gLeftMargin, 0);
}

TEST_F(DumpFastReports, EachReportIsOneStatementForFourItemsAsForSixty) {
    // Reads both kinds, each as summary and as detail, and returns how many statements that took.
    // The counter keeps running, so the difference is used, and the inserts made between the two
    // calls do not enter it.
    const auto count = [&] {
        const int before = Db::statementCount();
        for (DumpFastKind kind : {DumpFastKind::Dump, DumpFastKind::Fast})
            for (bool detail : {false, true}) {
                DumpFastSettings s = days(QStringLiteral("30"));
                s.detail = detail;
                s.nillStock = true;
                read(kind, s);
            }
        return Db::statementCount() - before;
    };
    const int four = count();
    // With the four items of the fixture this makes 60. Each sells 0.5, under one unit, so it
    // stays a dump item and also has a sale in the window; a statement per item would show in
    // either report.
    for (int i = 0; i < 56; ++i) {
        const QString code = QStringLiteral("GEN%1").arg(i, 2, 10, QLatin1Char('0'));
        addItem(code, code, 1, 1);
        sell(code, code, {2025, 3, 1}, 0.5);
    }
    EXPECT_EQ(count(), four);
}
