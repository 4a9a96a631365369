/*
 * Tests the instalment functions directly against the company database, without any screen. Credit
 * bills are listed, a series is split into amounts and monthly dates, written once per bill,
 * listed by bill and by period, and deleted again. The grids returned are checked by cell; they
 * have the heading in row 0 and end in a totals row or an empty row, which is why the row counts
 * exceed the data. The last test has several workstations create the same series at once.
 */
#include <gtest/gtest.h>

#include "common/dates.h"
#include "common/text_format.h"
#include "db/app_error.h"
#include "instalment_fixture.h"
#include "workstations.h"

namespace {

using Instalments = InstalmentFixture;

TEST_F(Instalments, CreditBillsOfThePeriodWithTheirPartyAndTotals) {
    // S000000103 is left out for its credit of 0 and S000000104 for its date, 7 April, which
    // leaves two bills.
    const ReportGrid g = CreditBillGrid(gCompanyConn, QDate(2025, 4, 3), QDate(2025, 4, 6), {});
    ASSERT_EQ(g.colCount(), 18);
    EXPECT_EQ(g.heading(13), QStringLiteral("Credit Amt"));
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_EQ(gridColumn(g, 1), (QStringList{kBill1, QStringLiteral("S000000102")}));
    EXPECT_EQ(g.text(1, 2), QStringLiteral("03-Apr-2025"));
    EXPECT_EQ(g.text(1, 3), kAnil);
    EXPECT_EQ(g.text(1, 4), QStringLiteral("ani@shop.in"));
    EXPECT_EQ(g.text(1, 5), QStringLiteral("ANIL KUMAR"));
    EXPECT_EQ(g.text(1, 9), QStringLiteral("1000.00"));
    EXPECT_EQ(g.text(1, 17), QStringLiteral("ASHA"));
    // A mobile without a party row leaves its cells empty.
    for (int c = 3; c <= 5; ++c) EXPECT_EQ(g.text(2, c), QString()) << c;
    EXPECT_EQ(g.text(2, 13), QStringLiteral("600.00"));
    // The totals row is the last row.
    ASSERT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.text(3, 5), QStringLiteral("Total"));
    // The totals cover the listed bills only: 1000 + 1500 = 2500 in amount, 900 in cash and 1000 +
    // 600 = 1600 on credit.
    EXPECT_EQ(g.text(3, 9), QStringLiteral("2500.00"));
    EXPECT_EQ(g.text(3, 10), QStringLiteral("900.00"));
    EXPECT_EQ(g.text(3, 13), QStringLiteral("1600.00"));
    // Column 16 holds nothing that can be summed, so its cell in the totals row stays empty.
    EXPECT_EQ(g.text(3, 16), QString());
    EXPECT_TRUE(g.cell(3, 1).bold);
    EXPECT_TRUE(g.cell(3, 15).bold);
    EXPECT_EQ(g.cell(3, 15).back, (CellColour{255, 100, 100}));

    // The filter 99 finds the walk-in bill by the mobile stored in the bill, even though the list
    // shows that cell empty. Case does not matter, and the apostrophe in O'N has to reach the
    // database as plain data. A filter only narrows the period: O'N finds its bill of 7 April once
    // the period reaches that day.
    struct Case {
        QDate from, upto;
        QString filter;
        QStringList bills;
    } cases[] = {
        {QDate(2025, 4, 3), QDate(2025, 4, 6), QStringLiteral("ANIL"), {kBill1}},
        {QDate(2025, 4, 3), QDate(2025, 4, 6), QStringLiteral("anil"), {kBill1}},
        {QDate(2025, 4, 3),
         QDate(2025, 4, 6),
         QStringLiteral("99"),
         {QStringLiteral("S000000102")}},
        {QDate(2025, 4, 3), QDate(2025, 4, 6), QStringLiteral("O'N"), {}},
        // The Upto day is included; a later bill is not, whatever the filter.
        {QDate(2025, 4, 7), QDate(2025, 4, 7), {}, {kBill4}},
        {QDate(2025, 4, 1), QDate(2025, 4, 6), QStringLiteral("O'N"), {}},
        {QDate(2025, 4, 1), QDate(2025, 4, 30), QStringLiteral("O'N"), {kBill4}},
        // The filter matches from the start only; a % is a letter.
        {QDate(2025, 4, 1), QDate(2025, 4, 30), QStringLiteral("KUMAR"), {}},
        {QDate(2025, 4, 1), QDate(2025, 4, 30), QStringLiteral("%"), {}},
    };
    for (const Case& c : cases) {
        const ReportGrid r = CreditBillGrid(gCompanyConn, c.from, c.upto, c.filter);
        // The totals stand in the spare row at the end of the grid, also when no bill matches.
        EXPECT_EQ(r.text(r.spareRow(), 5), QStringLiteral("Total"));
        EXPECT_EQ(gridColumn(r, 1), c.bills) << c.filter.toStdString();
    }
    const ReportGrid none = CreditBillGrid(gCompanyConn, QDate(2025, 5, 1), QDate(2025, 5, 2), {});
    // An empty period still gives the heading and a totals row showing 0.00.
    EXPECT_EQ(none.rowCount(), 2);
    EXPECT_EQ(none.text(1, 5), QStringLiteral("Total"));
    EXPECT_EQ(none.text(1, 1), QString());
    EXPECT_EQ(none.text(1, 13), QStringLiteral("0.00"));
}

TEST_F(Instalments, SplitToPaiseAndMonthSteps) {
    // An empty typed amount means the equal share is used. A typed amount equal to that share
    // counts as untouched, so the last row still takes the remainder. Any other amount is used for
    // each row as it stands: 3 x 300 = 900, and the missing 100 is not added anywhere. For 100 in
    // 7 parts the share 14.2857 rounds to 14.29, six of them make 85.74 and the last is 14.26.
    struct Case {
        double total;
        int count;
        std::optional<double> typed;
        QList<double> amounts;
    } cases[] = {
        {1000, 3, std::nullopt, {333.33, 333.33, 333.34}},
        {450.50, 3, std::nullopt, {150.17, 150.17, 150.16}},
        {1000, 3, 333.33, {333.33, 333.33, 333.34}},  // the shown amount kept
        {1000, 3, 300, {300, 300, 300}},              // another amount typed
        {600, 1, std::nullopt, {600}},
        {100, 7, std::nullopt, {14.29, 14.29, 14.29, 14.29, 14.29, 14.29, 14.26}},
    };
    for (const Case& c : cases) {
        const QList<double> got = InstalmentAmounts(c.total, c.count, c.typed);
        ASSERT_EQ(got.size(), c.amounts.size()) << c.total;
        double sum = 0;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i], c.amounts[i]) << c.total << " row " << i;
            sum += got[i];
        }
        // The sum has to meet the total only where the share was used; the typed 300 is expected
        // to miss it. Both sides are compared in paise, because adding doubles leaves tiny binary
        // errors.
        if (!c.typed || *c.typed == InstalmentShare(c.total, c.count)) {
            EXPECT_EQ(Paise(sum), Paise(c.total)) << c.total;
        }
    }
    EXPECT_DOUBLE_EQ(InstalmentShare(1000, 3), 333.33);
    // A count of zero gives 0 and no division, so the share can be asked for while the count box
    // is still empty or zero.
    EXPECT_DOUBLE_EQ(InstalmentShare(1000, 0), 0);
    EXPECT_DOUBLE_EQ(InstalmentShare(0, 3), 0);

    // Each date is one month after the previous one and not after the first. February cuts 31 to
    // 28, and the following months stay on the 28th.
    EXPECT_EQ(InstalmentDates(QDate(2025, 1, 31), 4),
              (QList<QDate>{QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 28),
                            QDate(2025, 4, 28)}));
    // In the leap year 2024 the same step ends on 29 February.
    EXPECT_EQ(InstalmentDates(QDate(2024, 1, 31), 2),
              (QList<QDate>{QDate(2024, 1, 31), QDate(2024, 2, 29)}));
    // A day that exists in each month is kept, also across the end of the year.
    EXPECT_EQ(InstalmentDates(QDate(2025, 11, 15), 3),
              (QList<QDate>{QDate(2025, 11, 15), QDate(2025, 12, 15), QDate(2026, 1, 15)}));
}

TEST_F(Instalments, SeriesWrittenOnceWithTheirColumns) {
    InstalmentSeries s = series(kBill1, kAnil, 1000, 3);
    ASSERT_TRUE(CreateInstalmentSeries(gCompanyConn, s));
    // Ordered by id, so row i is the instalment i of the series and can be compared with the
    // arrays below.
    const QList<QVariantList> rows = gCompanyConn.rows(
        QStringLiteral("SELECT ACTIVITYDATE, INSTAMT, ACTIVITYSPEC, ACTIVITYTYPE, CUSTOMERTYPE, "
                       "ACTIVITYSTATUS, BILLNO, CONTACTPERSON, ACTIVITYTIME, REMINDERTIME, "
                       "MOBILE, HandleBy, ACTIVITYDETAILS, USERNAME, VDATE FROM CRMACTIVITY "
                       "ORDER BY id"));
    ASSERT_EQ(rows.size(), 3);
    // The expected dates and amounts belong together by index; the remainder of 0.01 falls on the
    // last date.
    const QDate days[] = {QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 28)};
    const double amounts[] = {333.33, 333.33, 333.34};
    for (int i = 0; i < 3; ++i) {
        const QVariantList& r = rows[i];
        EXPECT_EQ(StoredDate(r[0]), days[i]);
        EXPECT_DOUBLE_EQ(r[1].toDouble(), amounts[i]);
        EXPECT_EQ(r[2].toString(), QStringLiteral("INSTALLMENT"));
        // Stored as the letter T, which the grid below shows as Telephonic.
        EXPECT_EQ(r[3].toString(), QStringLiteral("T"));
        EXPECT_EQ(r[4].toInt(), 0);
        EXPECT_EQ(r[5].toString(), QStringLiteral("Pending"));
        EXPECT_EQ(r[6].toString(), kBill1);
        EXPECT_EQ(r[7].toString(), QStringLiteral("MR SHARMA"));
        EXPECT_EQ(r[8].toString(), QStringLiteral("10:20:00"));
        // The reminder time is filled with the time of the activity itself.
        EXPECT_EQ(r[9].toString(), QStringLiteral("10:20:00"));
        EXPECT_EQ(r[10].toString(), kAnil);
        EXPECT_EQ(r[11].toString(), QStringLiteral("RAVI"));
        // USERNAME is the user who wrote the rows, while HandleBy above is the person the work was
        // given to.
        EXPECT_EQ(r[13].toString(), QStringLiteral("ASHA"));
        // VDATE is the day of writing and is the same for all rows, whatever their due dates.
        EXPECT_EQ(StoredDate(r[14]), QDate(2025, 4, 5));
    }
    EXPECT_TRUE(BillHasActivities(gCompanyConn, kBill1));
    // The bill number is matched without regard to case or surrounding blanks.
    EXPECT_TRUE(BillHasActivities(gCompanyConn, QStringLiteral(" s000000101 ")));
    // A bill with a series gets no second one.
    EXPECT_FALSE(CreateInstalmentSeries(gCompanyConn, s));
    EXPECT_EQ(count(), 3);

    InstalmentSeries typed = series(kBill4, QStringLiteral("9812345678"), 450.50, 3);
    // A typed amount replaces the share, and the rows then need not add up to the total: 3 x 300
    // is well above 450.50.
    typed.amount = 300;
    ASSERT_TRUE(CreateInstalmentSeries(gCompanyConn, typed));
    EXPECT_EQ(amountsOf(kBill4), (QList<double>{300, 300, 300}));

    const ReportGrid g = InstalmentGrid(gCompanyConn, kBill1);
    ASSERT_EQ(g.colCount(), 10);
    EXPECT_EQ(g.rowCount(), 5);  // three rows and an empty one
    EXPECT_EQ(gridColumn(g, 2),
              (QStringList{QStringLiteral("31-Jan-2025"), QStringLiteral("28-Feb-2025"),
                           QStringLiteral("28-Mar-2025")}));
    EXPECT_EQ(gridColumn(g, 3), (QStringList{QStringLiteral("333.33"), QStringLiteral("333.33"),
                                             QStringLiteral("333.34")}));
    // Nothing has been received yet, and that shows as 0 and not as an empty cell.
    EXPECT_EQ(gridColumn(g, 4), (QStringList(3, QStringLiteral("0"))));
    EXPECT_EQ(g.text(1, 5), QStringLiteral("MR SHARMA"));
    EXPECT_EQ(g.text(1, 6), QStringLiteral("Telephonic"));
    EXPECT_EQ(g.text(1, 9), QStringLiteral("RAVI"));
}

// Each case spoils a series that is otherwise good. Two of them spoil two fields at once to fix
// the order of the checks: the party comes before the date and the count before the total. Screens
// rely on this order, as one message is given at a time.
TEST_F(Instalments, RefusalsInTheirOrderWriteNothing) {
    struct Case {
        const char* what;
        std::function<void(InstalmentSeries&)> change;
        QString message;
    } cases[] = {
        {"no party", [](InstalmentSeries& s) { s.mobile = QStringLiteral("9999999999"); },
         kActInvalidParty},
        {"no party before a bad date",
         [](InstalmentSeries& s) {
             s.mobile.clear();
             s.firstDate.reset();
         },
         kActInvalidParty},
        {"date", [](InstalmentSeries& s) { s.firstDate.reset(); }, kInstInvalidDate},
        {"fraction", [](InstalmentSeries& s) { s.count = 2.5; }, kInstInvalidCount},
        {"zero count", [](InstalmentSeries& s) { s.count = 0; }, kInstInvalidCount},
        {"negative count", [](InstalmentSeries& s) { s.count = -2; }, kInstInvalidCount},
        {"count past an int", [](InstalmentSeries& s) { s.count = 1e12; }, kInstInvalidCount},
        {"total", [](InstalmentSeries& s) { s.total = 0.5; }, kInstInvalidAmount},
        {"count before total",
         [](InstalmentSeries& s) {
             s.total = 0;
             s.count = 0;
         },
         kInstInvalidCount},
        {"handler", [](InstalmentSeries& s) { s.handleBy = QStringLiteral("  "); },
         kInstInvalidHandler},
        {"details", [](InstalmentSeries& s) { s.details.clear(); }, kActInvalidDetails},
    };
    for (const Case& c : cases) {
        // A fresh series for each case, so that no change carries over to the next.
        InstalmentSeries s = series(kBill1, kAnil, 1000, 3);
        c.change(s);
        // The same check is reachable in two ways: InstalmentRefusal returns the message for a
        // screen to show, while CreateInstalmentSeries throws, so a caller that skips the check
        // still writes nothing.
        EXPECT_EQ(InstalmentRefusal(gCompanyConn, s), c.message) << c.what;
        EXPECT_THROW(CreateInstalmentSeries(gCompanyConn, s), AppError) << c.what;
    }
    EXPECT_EQ(count(), 0);
    // The mobile of any party passes, whatever the bill's own mobile.
    InstalmentSeries typed = series(QStringLiteral("S000000102"), kAnil, 600, 2);
    // An empty text means the series may be created. The bill itself carries 9999999999, which has
    // no party, and the mobile given here is used in its place.
    EXPECT_EQ(InstalmentRefusal(gCompanyConn, typed), QString());
}

TEST_F(Instalments, DeleteTakesTheBillsInstalmentsOnly) {
    ASSERT_TRUE(CreateInstalmentSeries(gCompanyConn, series(kBill1, kAnil, 1000, 3)));
    ASSERT_TRUE(CreateInstalmentSeries(gCompanyConn,
                                       series(kBill4, QStringLiteral("9812345678"), 450.50, 3)));
    // A call without a bill number for the same mobile: the delete must go by bill and not by
    // party.
    const qint64 call = addActivity(kAnil, QDate(2025, 4, 8));
    // One instalment received.
    ActivityOutcome o;
    // The lowest id of the bill is its first instalment, due on 31 January.
    o.id = gCompanyConn
               .scalar(QStringLiteral("SELECT MIN(id) FROM CRMACTIVITY WHERE BILLNO = ?"), {kBill1})
               .toLongLong();
    o.updates = QStringLiteral("paid");
    o.status = kActivityCompleted;
    o.updateDate = QDate(2025, 2, 1);
    o.updateTime = QStringLiteral("11:00:00");
    o.received = 333.33;
    RecordActivityOutcome(gCompanyConn, o, std::nullopt);

    // The result is the number of rows deleted. It is 3, so the completed instalment with money
    // received goes along with the two pending ones.
    EXPECT_EQ(DeleteInstalments(gCompanyConn, kBill1), 3);
    EXPECT_FALSE(BillHasActivities(gCompanyConn, kBill1));
    EXPECT_EQ(count(QStringLiteral("BILLNO = ?"), {kBill4}), 3);
    EXPECT_EQ(count(QStringLiteral("id = ?"), {call}), 1);
    // The heading and the empty row are all that remain.
    EXPECT_EQ(InstalmentGrid(gCompanyConn, kBill1).rowCount(), 2);
    // The bill may get a new series.
    EXPECT_TRUE(CreateInstalmentSeries(gCompanyConn, series(kBill1, kAnil, 1000, 2)));
}

TEST_F(Instalments, DueListOfThePeriodWithAmounts) {
    ASSERT_TRUE(CreateInstalmentSeries(gCompanyConn, series(kBill1, kAnil, 1000, 3)));
    // The id is read back by due date, so that the list below can be checked for exactly this row.
    const qint64 feb = gCompanyConn
                           .scalar(QStringLiteral("SELECT id FROM CRMACTIVITY WHERE BILLNO = ? "
                                                  "AND ACTIVITYDATE = ?"),
                                   {kBill1, SqlDateParam(QDate(2025, 2, 28))})
                           .toLongLong();
    addActivity(kAnil, QDate(2025, 2, 10));  // a follow-up, not an instalment
    const QDate from(2025, 2, 1), upto(2025, 2, 28);
    ReportGrid g = DueInstalmentGrid(gCompanyConn, from, upto, {});
    ASSERT_EQ(g.colCount(), 13);
    EXPECT_EQ(g.heading(10), QStringLiteral("Inst. Amt"));
    // The series also has rows on 31 January and 28 March, which lie outside the period. The call
    // of 10 February lies inside it and is still left out.
    EXPECT_EQ(gridColumn(g, 1), QStringList{QString::number(feb)});
    EXPECT_EQ(g.text(1, 2), QStringLiteral("28-Feb-2025"));
    EXPECT_EQ(g.text(1, 3), QStringLiteral("10:20:00"));
    EXPECT_EQ(g.text(1, 5), kAnil);
    EXPECT_EQ(g.text(1, 6), QStringLiteral("Telephonic"));
    EXPECT_EQ(g.text(1, 10), QStringLiteral("333.33"));
    EXPECT_EQ(g.text(1, 11), QStringLiteral("0"));
    EXPECT_EQ(g.text(1, 12), kBill1);

    ActivityOutcome o;
    o.id = feb;
    o.updates = QStringLiteral("paid");
    o.status = kActivityCompleted;
    // Completed after the period ends. The row must stay in the February list, because the period
    // is compared with the due date and not with the date of the update.
    o.updateDate = QDate(2025, 3, 1);
    o.updateTime = QStringLiteral("11:00:00");
    o.received = 333.33;
    RecordActivityOutcome(gCompanyConn, o, std::nullopt);
    g = DueInstalmentGrid(gCompanyConn, from, upto, {});
    // A completed instalment is not dropped from the list; it now shows the amount received.
    EXPECT_EQ(gridColumn(g, 11), QStringList{QStringLiteral("333.33")});

    // Whole and half amounts in their shortest form; a reminder of a mobile without a party.
    gCompanyConn.exec(QStringLiteral("UPDATE CRMACTIVITY SET INSTAMT = 1500 WHERE id = ?"), {feb});
    // Inserted by hand, because CreateInstalmentSeries refuses a mobile that has no party.
    const qint64 stray = gCompanyConn.insertReturning(
        QStringLiteral("INSERT INTO CRMACTIVITY (MOBILE, CNAME, ACTIVITYSPEC, ACTIVITYDETAILS, "
                       "HandleBy, ACTIVITYSTATUS, ACTIVITYDATE, ACTIVITYTIME, ACTIVITYTYPE, "
                       "INSTAMT, BILLNO) VALUES ('9999999999', 'WALK IN', 'INSTALLMENT', "
                       "'Due of the walk-in bill', 'RAVI', 'Pending', ?, '09:00:00', 'F', "
                       "1250.5, 'S000000102') RETURNING id"),
        {SqlDateParam(QDate(2025, 2, 10))});
    g = DueInstalmentGrid(gCompanyConn, from, upto, {});
    // The list is sorted by due date: the stray row was written later and has the higher id, but
    // 10 February comes before 28 February.
    EXPECT_EQ(gridColumn(g, 1), (QStringList{QString::number(stray), QString::number(feb)}));
    EXPECT_EQ(gridColumn(g, 10), (QStringList{QStringLiteral("1250.5"), QStringLiteral("1500")}));
    // The insert gave no received amount, and the list shows that as 0 too.
    EXPECT_EQ(g.text(1, 11), QStringLiteral("0"));
    EXPECT_EQ(g.text(1, 6), QStringLiteral("Face to Face"));

    // The filter looks at several columns: the activity kind, the mobile, the e-mail, the name,
    // the details and the handler. KUMAR and walk-in are found in the middle of their texts,
    // unlike in the credit bill list. 76543210 is the tail of mobile 9876543210 and finds nothing.
    struct Case {
        QString filter;
        QStringList ids;
    } cases[] = {
        {QStringLiteral("INSTALL"), {QString::number(stray), QString::number(feb)}},
        {QStringLiteral("98"), {QString::number(feb)}},
        {QStringLiteral("ani@"), {QString::number(feb)}},
        {QStringLiteral("KUMAR"), {QString::number(feb)}},
        {QStringLiteral("walk-in"), {QString::number(stray)}},
        {QStringLiteral("RAV"), {QString::number(stray), QString::number(feb)}},
        // Mobile and e-mail match from their start only.
        {QStringLiteral("76543210"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridColumn(DueInstalmentGrid(gCompanyConn, from, upto, c.filter), 1), c.ids)
            << c.filter.toStdString();
    // A day alone.
    EXPECT_EQ(
        gridColumn(DueInstalmentGrid(gCompanyConn, QDate(2025, 1, 31), QDate(2025, 1, 31), {}), 2),
        QStringList{QStringLiteral("31-Jan-2025")});
}

// Lead source and filter must both hold: 98 fits O'NEIL and FACEBOOK is the source of SUNITA, so
// together they find no one, while 97 with FACEBOOK finds SUNITA.
TEST_F(Instalments, ProspectsByLeadSourceAndFilter) {
    const QString oneil = QStringLiteral("O'NEIL"), sunita = QStringLiteral("SUNITA"),
                  zoya = QStringLiteral("ZOYA");
    // An empty source means all prospects, including ZOYA, whose source is NULL. The source is
    // compared as a whole and without regard to case; the filter matches the start of the mobile
    // or the name.
    struct Case {
        QString lead, filter;
        QStringList names;
    } cases[] = {
        {{}, {}, {oneil, sunita, zoya}},
        {QStringLiteral("WALK-IN"), {}, {oneil}},
        {QStringLiteral("walk-in"), {}, {oneil}},
        {QStringLiteral("REFERRAL"), {}, {}},
        {{}, QStringLiteral("98"), {oneil}},
        {{}, QStringLiteral("su"), {sunita}},
        {QStringLiteral("FACEBOOK"), QStringLiteral("98"), {}},
        {QStringLiteral("FACEBOOK"), QStringLiteral("97"), {sunita}},
        // A name that merely contains the filter does not match.
        {{}, QStringLiteral("NEIL"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridColumn(ProspectGrid(gCompanyConn, c.lead, c.filter), 2), c.names)
            << c.lead.toStdString() << "/" << c.filter.toStdString();
    const ReportGrid g = ProspectGrid(gCompanyConn, {}, QStringLiteral("98"));
    ASSERT_EQ(g.colCount(), 15);
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_EQ(g.heading(12), QStringLiteral("DOM"));
    EXPECT_EQ(g.text(1, 1), QStringLiteral("9812345678"));
    EXPECT_EQ(g.text(1, 13), QStringLiteral("WALK-IN"));
    // The heading, the one match and the empty row at the end.
    EXPECT_EQ(g.rowCount(), 3);
    // One empty item for Null and empty lead sources, first on both engines.
    EXPECT_EQ(LeadSources(gCompanyConn),
              (QStringList{QString(), QStringLiteral("FACEBOOK"), QStringLiteral("WALK-IN")}));
}

// Eight workstations race to write a series for the same bill. Looking for existing rows and
// inserting the new ones has to act as one step; otherwise two of them could both find none and
// both write.
TEST_F(Instalments, WorkstationsCreatingOneBillsSeriesAtOnce) {
    // Atomic, because the callback runs for several workstations at the same time.
    std::atomic<int> created{0}, refused{0};
    const QStringList errors =
        RunWorkstations(inst.settings(), gCompanyConn.recordedName(), gCompanyConn.recordedName(),
                        8, [&](int, const Db& company, const Db&) {
                            if (CreateInstalmentSeries(company, series(kBill1, kAnil, 1000, 3)))
                                ++created;
                            else
                                ++refused;
                        });
    // Losing the race is a normal result of false, so no workstation may report an error for it.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(created.load(), 1);
    EXPECT_EQ(refused.load(), 7);
    // Exactly one series of three rows exists. Counting the rows as well as the results shows that
    // a refused workstation left no part of its series behind.
    EXPECT_EQ(count(QStringLiteral("BILLNO = ?"), {kBill1}), 3);
}

}  // namespace
