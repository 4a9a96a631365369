/*
 * Runs the CRM activity functions against a test company database and checks what they refuse,
 * store, look up and list. Tests take demoCall() as a valid follow-up, change the fields under
 * study, pass it to InsertActivity or RecordActivityOutcome on gCompanyConn, then read the table
 * back by SQL, field(), count() or TableRows. The fixture's addActivity and addProduct put in rows
 * where a test needs given dates, statuses or names. The parties are expected beforehand:
 * 9876543210 is a customer (type 0), 9812345678 and 9712345678 are prospects (type 1), and
 * 9000000000 belongs to nobody. The last two groups cover failure part way through a save and
 * eight workstations writing to one activity.
 */
#include "crm/activities.h"

#include <gtest/gtest.h>

#include "common/dates.h"
#include "crm_fixture.h"
#include "db/app_error.h"
#include "table_rows.h"
#include "workstations.h"

namespace {

using Activities = CrmFixture;

// Products stay unset, which makes this a follow-up and not an enquiry. The date, 7 April, differs
// from the 5 April expected in VDATE, so a mix-up of the two columns would show.
ActivityInsert demoCall(const QString& mobile = QStringLiteral("9876543210")) {
    ActivityInsert a;
    a.mobile = mobile;
    a.name = QStringLiteral("ANIL KUMAR");
    a.email = QStringLiteral("anil@shop.in");
    // Prospect on purpose: the default mobile belongs to a customer, so the tests can tell the
    // choice saved with the activity from the party's own type.
    a.customerType = 1;
    a.activityType = QStringLiteral("T");
    a.spec = QStringLiteral("DEMO CALL");
    a.details = QStringLiteral("Show new range");
    a.handleBy = QStringLiteral("RAVI");
    a.date = QDate(2025, 4, 7);
    a.time = QStringLiteral("10:30:00");
    a.reminderTime = QStringLiteral("10:15:00");
    return a;
}

// A case with several faults at once fixes which one is reported first; an empty refusal means the
// activity may be saved.
TEST_F(Activities, RefusalsComeInTheScreensOrder) {
    struct Case {
        const char* what;
        QString mobile, spec, details;
        // Three states count here: {} is no value and means a follow-up, while a QString() inside
        // the optional means an enquiry whose product list is empty.
        std::optional<QString> products;
        QString refusal;
    };
    // The unknown mobile also has an empty subject and details, so the party must be checked
    // first. A subject of two blanks counts as empty and is reported before the empty details. The
    // enquiry lacks subject and details as well, yet only its products are complained of. The last
    // case shows that +91 and the blank inside the number don't stop the party from being found.
    const Case cases[] = {
        {"unknown mobile",
         QStringLiteral("9000000000"),
         QString(),
         QString(),
         {},
         kActInvalidParty},
        {"empty mobile", QString(), QStringLiteral("X"), QStringLiteral("Y"), {}, kActInvalidParty},
        {"empty subject before details",
         QStringLiteral("9876543210"),
         QStringLiteral("  "),
         QString(),
         {},
         kActInvalidSpec},
        {"empty details",
         QStringLiteral("9876543210"),
         QStringLiteral("DEMO"),
         QString(),
         {},
         kActInvalidDetails},
        {"enquiry without products", QStringLiteral("9812345678"), QString(), QString(), QString(),
         kActInvalidProducts},
        {"typed with +91",
         QStringLiteral("+91 98123 45678"),
         QStringLiteral("DEMO"),
         QStringLiteral("D"),
         {},
         QString()},
    };
    for (const Case& c : cases) {
        ActivityInsert a = demoCall(c.mobile);
        a.spec = c.spec;
        a.details = c.details;
        a.products = c.products;
        EXPECT_EQ(ActivityRefusal(gCompanyConn, a), c.refusal) << c.what;
    }
    // The write itself refuses a mobile without a party and writes nothing.
    EXPECT_THROW(InsertActivity(gCompanyConn, demoCall(QStringLiteral("9000000000"))), AppError);
    EXPECT_EQ(count(), 0);
}

// Covers the columns one by one, including those a follow-up has to leave Null, and then the pick
// lists built from saved rows.
TEST_F(Activities, FollowUpRowHoldsTheScreensValues) {
    const qint64 id = InsertActivity(gCompanyConn, demoCall());
    const QList<QVariantList> rows =
        gCompanyConn.rows(QStringLiteral("SELECT MOBILE, EMAIL, CNAME, VDATE, CUSTOMERTYPE, "
                                         "ACTIVITYTYPE, ACTIVITYSPEC, ACTIVITYDETAILS, "
                                         "HandleBy, ACTIVIYUPDATES, ACTIVITYSTATUS, ACTIVITYDATE, "
                                         "ACTIVITYTIME, REMINDERTIME, USERNAME, "
                                         "SYNID, ENQ, BILLNO, INSTAMT, INAME, CONTACTPERSON, "
                                         "UPDATEDATE, RECAMT FROM CRMACTIVITY WHERE id = ?"),
                          {id});
    // Stops the test here if the row is missing, since first() on an empty list is undefined.
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& r = rows.first();
    EXPECT_EQ(r[0].toString(), QStringLiteral("9876543210"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("anil@shop.in"));
    EXPECT_EQ(r[2].toString(), QStringLiteral("ANIL KUMAR"));
    // VDATE is the day of entry, 5 April, and not the planned day of the activity, which r[11]
    // holds.
    EXPECT_EQ(StoredDate(r[3]), QDate(2025, 4, 5));
    EXPECT_EQ(r[4].toInt(), 1);  // the screen's choice, though the party is a customer
    EXPECT_EQ(r[5].toString(), QStringLiteral("T"));
    EXPECT_EQ(r[6].toString(), QStringLiteral("DEMO CALL"));
    EXPECT_EQ(r[7].toString(), QStringLiteral("Show new range"));
    EXPECT_EQ(r[8].toString(), QStringLiteral("RAVI"));
    EXPECT_EQ(r[9].toString(), QString());
    // A Null also reads as an empty string, so the line above can't tell them apart; the column
    // must hold real empty text.
    EXPECT_FALSE(r[9].isNull());
    EXPECT_EQ(r[10].toString(), QStringLiteral("Pending"));
    EXPECT_EQ(StoredDate(r[11]), QDate(2025, 4, 7));
    EXPECT_EQ(r[12].toString(), QStringLiteral("10:30:00"));
    EXPECT_EQ(r[13].toString(), QStringLiteral("10:15:00"));
    EXPECT_EQ(r[14].toString(), QStringLiteral("ASHA"));
    EXPECT_EQ(r[15].toInt(), 0);
    EXPECT_EQ(r[16].toString(), QStringLiteral("0"));
    // BILLNO, INSTAMT, INAME, CONTACTPERSON, UPDATEDATE and RECAMT, counted from 0 in the SELECT.
    // Adding or moving a column in that list shifts these numbers and the r[...] indexes above.
    for (int c : {17, 18, 19, 20, 21, 22}) EXPECT_TRUE(r[c].isNull()) << c;

    // The same save again is a second row; the new subject is offered once.
    InsertActivity(gCompanyConn, demoCall());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(ActivitySubjects(gCompanyConn), QStringList{QStringLiteral("DEMO CALL")});
    EXPECT_EQ(ActivityHandlers(gCompanyConn), QStringList{QStringLiteral("RAVI")});
    // Two spellings that differ only in case must make one subject, so three distinct texts give a
    // list of two.
    addActivity(QStringLiteral("9812345678"), QDate(2025, 4, 8), kActivityPending,
                QStringLiteral("call"));
    addActivity(QStringLiteral("9812345678"), QDate(2025, 4, 9), kActivityPending,
                QStringLiteral("CALL"));
    const QStringList specs = ActivitySubjects(gCompanyConn);
    ASSERT_EQ(specs.size(), 2);
    // Compared in upper case because either spelling, call or CALL, may be the one offered.
    EXPECT_EQ(specs[0].toUpper(), QStringLiteral("CALL"));
    EXPECT_EQ(specs[1], QStringLiteral("DEMO CALL"));
    // An empty handler and a Null one make one empty entry.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO CRMACTIVITY (MOBILE, HandleBy) VALUES ('9812345678', '')"));
    gCompanyConn.exec(QStringLiteral("INSERT INTO CRMACTIVITY (MOBILE) VALUES ('9812345678')"));
    EXPECT_EQ(ActivityHandlers(gCompanyConn), (QStringList{QString(), QStringLiteral("RAVI")}));
}

// The blanks around the number and its leading 0 are dropped before storing, so " 09812345678 "
// becomes 9812345678 and the row matches its party. The apostrophe in the name must come through
// the insert unchanged.
TEST_F(Activities, TypedMobileIsStoredAsThePartysKey) {
    ActivityInsert a = demoCall(QStringLiteral(" 09812345678 "));
    a.name = QStringLiteral("O'NEIL");
    const qint64 id = InsertActivity(gCompanyConn, a);
    EXPECT_EQ(field(id, "MOBILE").toString(), QStringLiteral("9812345678"));
    EXPECT_EQ(field(id, "CNAME").toString(), QStringLiteral("O'NEIL"));
}

TEST_F(Activities, PartyLookUpByTypePrefixAndMobileOrder) {
    auto mobiles = [](const QList<QStringList>& rows) {
        QStringList out;
        for (const QStringList& r : rows) out << r.value(0);
        return out;
    };
    // Both prospects, in ascending order of mobile; the customer must not appear under type 1.
    EXPECT_EQ(mobiles(ActivityParties(gCompanyConn, 1, QString())),
              (QStringList{QStringLiteral("9712345678"), QStringLiteral("9812345678")}));
    EXPECT_EQ(mobiles(ActivityParties(gCompanyConn, 0, QString())),
              QStringList{QStringLiteral("9876543210")});
    // Matches the start of the name, and the apostrophe in the filter must not break the query.
    const QList<QStringList> oneil = ActivityParties(gCompanyConn, 1, QStringLiteral("O'N"));
    ASSERT_EQ(oneil.size(), 1);
    EXPECT_EQ(oneil.first().value(1), QStringLiteral("O'NEIL"));
    EXPECT_EQ(oneil.first().size(), 8);
    // Only the mobile that begins with 98 is found; 9712345678 is left out.
    EXPECT_EQ(mobiles(ActivityParties(gCompanyConn, 1, QStringLiteral("98"))),
              QStringList{QStringLiteral("9812345678")});
    // By e-mail from its start; a % typed is a letter, not a wildcard.
    EXPECT_EQ(mobiles(ActivityParties(gCompanyConn, 1, QStringLiteral("sun"))),
              QStringList{QStringLiteral("9712345678")});
    EXPECT_TRUE(ActivityParties(gCompanyConn, 1, QStringLiteral("%")).isEmpty());
}

TEST_F(Activities, EnquiryProductsAndSameDay) {
    addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 5), kActivityCompleted);
    // A completed activity counts as well. The two checks after it change the day and then the
    // mobile, so both have to match.
    EXPECT_TRUE(ActivityExistsOnDay(gCompanyConn, QStringLiteral("9876543210"), QDate(2025, 4, 5)));
    EXPECT_FALSE(
        ActivityExistsOnDay(gCompanyConn, QStringLiteral("9876543210"), QDate(2025, 4, 6)));
    EXPECT_FALSE(
        ActivityExistsOnDay(gCompanyConn, QStringLiteral("9812345678"), QDate(2025, 4, 5)));

    // No separator is put before the first name when nothing was chosen earlier, and an empty
    // choice leaves the text as it was.
    EXPECT_EQ(JoinProductNames(QString(), {QStringLiteral("SOAP"), QStringLiteral("COMB")}),
              QStringLiteral("SOAP, COMB"));
    EXPECT_EQ(JoinProductNames(QStringLiteral("SOAP, COMB"), {QStringLiteral("SHAMPOO")}),
              QStringLiteral("SOAP, COMB, SHAMPOO"));
    EXPECT_EQ(JoinProductNames(QStringLiteral("SOAP"), {}), QStringLiteral("SOAP"));

    addProduct(QStringLiteral("P1"), QStringLiteral("SOAP"), 25.5);
    addProduct(QStringLiteral("P2"), QStringLiteral("COMB"), 10);
    // 120.125 is exact in binary, so it is a true tie at two decimals. The 120.13 expected below
    // means halves round up; rounding to the even digit would give 120.12.
    addProduct(QStringLiteral("P3"), QStringLiteral("SHAMPOO"), 120.125);
    // Names containing the filter, by name.
    const QList<QStringList> ap = ActivityProducts(gCompanyConn, QStringLiteral("p"));
    ASSERT_EQ(ap.size(), 2);
    EXPECT_EQ(ap[0],
              (QStringList{QStringLiteral("P3"), QStringLiteral("SHAMPOO"), QStringLiteral("SOAPS"),
                           QStringLiteral("HUL"), QStringLiteral("GST18"), QStringLiteral("120.13"),
                           QStringLiteral("PCS")}));
    EXPECT_EQ(ap[1].value(1), QStringLiteral("SOAP"));
    EXPECT_EQ(ActivityProducts(gCompanyConn, QString()).size(), 3);
    // Only SOAP has the letters side by side; SHAMPOO has an M between its A and P.
    ASSERT_EQ(ActivityProducts(gCompanyConn, QStringLiteral("ap")).size(), 1);
    EXPECT_EQ(ActivityProducts(gCompanyConn, QStringLiteral("ap")).first().value(1),
              QStringLiteral("SOAP"));

    ActivityInsert a = demoCall();
    // Giving a product text is what turns the activity into an enquiry: ENQ becomes 1 instead of 0
    // and the text goes to INAME.
    a.products = QStringLiteral("SOAP, COMB, SHAMPOO");
    const qint64 id = InsertActivity(gCompanyConn, a);
    EXPECT_EQ(field(id, "ENQ").toString(), QStringLiteral("1"));
    EXPECT_EQ(field(id, "INAME").toString(), QStringLiteral("SOAP, COMB, SHAMPOO"));
}

// One call writes the outcome to the existing row and, if a next activity is given, adds that as a
// new row and returns its id.
TEST_F(Activities, OutcomeAndNextScheduleAreOneAction) {
    const qint64 id = addActivity(QStringLiteral("9812345678"), QDate(2025, 4, 1));
    ActivityOutcome o;
    o.id = id;
    o.updates = QStringLiteral("Call back later");
    o.status = kActivityReschedule;
    o.updateDate = QDate(2025, 4, 5);
    o.updateTime = QStringLiteral("10:20:00");
    // Without a next activity the result is 0 and no row is added, even when the status is
    // Reschedule.
    EXPECT_EQ(RecordActivityOutcome(gCompanyConn, o, std::nullopt), 0);
    EXPECT_EQ(field(id, "ACTIVITYSTATUS").toString(), QStringLiteral("Reschedule"));
    EXPECT_EQ(field(id, "UPDATETIME").toString(), QStringLiteral("10:20:00"));
    EXPECT_EQ(StoredDate(field(id, "UPDATEDATE")), QDate(2025, 4, 5));
    EXPECT_EQ(count(), 1);

    // Completed with a next activity.
    ActivityInsert next = demoCall(QStringLiteral("9812345678"));
    next.activityType = QStringLiteral("F");
    next.date = QDate(2025, 4, 12);
    o.status = kActivityCompleted;
    // The same activity is recorded a second time, so an earlier outcome doesn't block a later
    // one.
    const qint64 added = RecordActivityOutcome(gCompanyConn, o, next);
    EXPECT_EQ(field(id, "ACTIVITYSTATUS").toString(), QStringLiteral("Completed"));
    EXPECT_EQ(field(added, "ACTIVITYSTATUS").toString(), QStringLiteral("Pending"));
    EXPECT_EQ(field(added, "MOBILE").toString(), QStringLiteral("9812345678"));
    EXPECT_EQ(field(added, "ACTIVITYTYPE").toString(), QStringLiteral("F"));
    EXPECT_EQ(StoredDate(field(added, "ACTIVITYDATE")), QDate(2025, 4, 12));
    // The new row starts with empty updates; the text typed for the finished activity must not be
    // carried over.
    EXPECT_EQ(field(added, "ACTIVIYUPDATES").toString(), QString());
}

TEST_F(Activities, ReceivedAmountIsKeptWhenNoneIsGiven) {
    const qint64 id = addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 1));
    ActivityOutcome o;
    o.id = id;
    o.updates = QStringLiteral("paid");
    o.status = kActivityCompleted;
    o.updateDate = QDate(2025, 4, 5);
    o.updateTime = QStringLiteral("10:20:00");
    // The steps run in this order on one row, each starting from what the last one stored. 500 is
    // saved, no value keeps the 500, and a given 0 replaces it; so "not given" and "zero" must
    // stay distinct.
    const std::pair<std::optional<double>, double> steps[] = {
        {500.0, 500}, {std::nullopt, 500}, {0.0, 0}};
    for (const auto& [received, stored] : steps) {
        o.received = received;
        RecordActivityOutcome(gCompanyConn, o, std::nullopt);
        EXPECT_DOUBLE_EQ(field(id, "RECAMT").toDouble(), stored);
        // Needed for the last step, since a Null would also read as 0.
        EXPECT_FALSE(field(id, "RECAMT").isNull());
    }
}

TEST_F(Activities, FailedNextScheduleLeavesTheOutcomeUnwritten) {
    const qint64 id = addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 1));
    // A snapshot of the table's rows, so that a changed outcome and a leftover row both show up in
    // one comparison.
    const QStringList before = TableRows(gCompanyConn, {QStringLiteral("CRMACTIVITY")});
    ActivityOutcome o;
    o.id = id;
    o.updates = QStringLiteral("done");
    o.status = kActivityCompleted;
    o.updateDate = QDate(2025, 4, 5);
    o.updateTime = QStringLiteral("10:20:00");
    o.received = 100;
    {
        // Makes just the insert of the next activity fail, while other statements run as usual. An
        // outcome written in the same call must then be undone.
        Db::setStatementObserver([](const QString& sql, const QVariantList&) {
            if (sql.startsWith(QStringLiteral("INSERT INTO CRMACTIVITY")))
                throw DbError(QStringLiteral("forced failure"), QString());
        });
        // The observer is set on the Db class and not on one connection, so it has to be cleared
        // on leaving this block or later inserts would fail too.
        ScopeGuard undo([] { Db::setStatementObserver(nullptr); });
        EXPECT_THROW(RecordActivityOutcome(gCompanyConn, o, demoCall()), AppError);
    }
    EXPECT_EQ(TableRows(gCompanyConn, {QStringLiteral("CRMACTIVITY")}), before);
    // A removed activity is told, not updated silently.
    o.id = id + 100;
    EXPECT_THROW(RecordActivityOutcome(gCompanyConn, o, std::nullopt), AppError);
}

// The rows are chosen so that each filter has something to leave out: a1 by period, done by
// status, and stray by having no party.
TEST_F(Activities, ListsByPeriodStatusAndParty) {
    const qint64 a1 = addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 1));
    const qint64 a5 = addActivity(QStringLiteral("9812345678"), QDate(2025, 4, 5), kActivityPending,
                                  QStringLiteral("CALL"), QStringLiteral("11:00:00"));
    // Saved after a5 but planned two hours before it, so ordering by id and ordering by time give
    // different results.
    const qint64 a5early =
        addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 5), kActivityPending,
                    QStringLiteral("CALL"), QStringLiteral("09:00:00"));
    const qint64 a10 = addActivity(QStringLiteral("9712345678"), QDate(2025, 4, 10),
                                   kActivityPending, QStringLiteral("VISIT 98"));
    const qint64 done =
        addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 5), kActivityCompleted);
    const qint64 stray = addActivity(QStringLiteral("9000000000"), QDate(2025, 4, 6));
    (void)a1;

    // Reads the id column, so the checks compare both which activities are listed and their order.
    const auto ids = [](const ReportGrid& g) { return gridColumn(g, kActivityGridIdCol); };
    const auto s = [](qint64 v) { return QString::number(v); };

    // Ordered by date and then by time, with both end days included. The stray activity is listed
    // though its mobile has no party; a1 is too early and done isn't pending.
    const ReportGrid pending =
        PendingActivityGrid(gCompanyConn, QDate(2025, 4, 5), QDate(2025, 4, 10));
    EXPECT_EQ(ids(pending), (QStringList{s(a5early), s(a5), s(stray), s(a10)}));
    EXPECT_EQ(pending.colCount(), 10);
    // Column 0 isn't shown to the user. Data starts at row 1, so row 1 below is a5early.
    EXPECT_TRUE(pending.column(0).hidden());
    EXPECT_EQ(pending.heading(6), QStringLiteral("Activity(T/F)"));
    EXPECT_EQ(pending.text(1, 2), QStringLiteral("05-Apr-2025"));
    EXPECT_EQ(pending.text(1, 3), QStringLiteral("09:00:00"));
    EXPECT_EQ(pending.text(1, 6), QStringLiteral("Telephonic"));
    EXPECT_EQ(pending.text(pending.spareRow(), 1), QString());
    const ReportGrid reversed =
        PendingActivityGrid(gCompanyConn, QDate(2025, 4, 10), QDate(2025, 4, 5));
    // A period given backwards isn't swapped: no activity is listed and only the heading and the
    // spare row remain.
    EXPECT_EQ(reversed.rowCount(), 2);

    const QDate from(2025, 4, 1), upto(2025, 4, 30);
    // The party's own row decides (a5early was saved with Prospect chosen).
    EXPECT_EQ(ids(PartyActivityGrid(gCompanyConn, 0, from, upto, QString())),
              (QStringList{s(a1), s(a5early), s(done)}));
    // Completed activities can appear in this grid, but stray is in neither list, because it has
    // no party row to give it a type.
    EXPECT_EQ(ids(PartyActivityGrid(gCompanyConn, 1, from, upto, QString())),
              (QStringList{s(a5), s(a10)}));
    // 98 begins one prospect's mobile and stands inside the other's subject.
    EXPECT_EQ(ids(PartyActivityGrid(gCompanyConn, 1, from, upto, QStringLiteral("98"))),
              (QStringList{s(a5), s(a10)}));
    EXPECT_EQ(ids(PartyActivityGrid(gCompanyConn, 0, from, upto, QStringLiteral("98"))),
              (QStringList{s(a1), s(a5early), s(done)}));
    EXPECT_EQ(ids(PartyActivityGrid(gCompanyConn, 1, from, upto, QStringLiteral("VISIT"))),
              QStringList{s(a10)});
    // The filter also looks at the party's name, ignoring case; the next check finds rows by their
    // handler, RAVI.
    EXPECT_EQ(ids(PartyActivityGrid(gCompanyConn, 1, from, upto, QStringLiteral("o'n"))),
              QStringList{s(a5)});
    EXPECT_EQ(ids(PartyActivityGrid(gCompanyConn, 1, from, upto, QStringLiteral("RAV"))),
              (QStringList{s(a5), s(a10)}));
    // The mobile matches from its start only.
    EXPECT_TRUE(
        ids(PartyActivityGrid(gCompanyConn, 1, from, upto, QStringLiteral("345678"))).isEmpty());

    // One party's activities whatever their status, with no period asked for, oldest first.
    const ReportGrid history = ConversationHistoryGrid(gCompanyConn, QStringLiteral("9876543210"));
    EXPECT_EQ(history.colCount(), 11);
    EXPECT_EQ(ids(history), (QStringList{s(a1), s(a5early), s(done)}));
    EXPECT_EQ(gridColumn(history, 10),
              (QStringList{QStringLiteral("Pending"), QStringLiteral("Pending"),
                           QStringLiteral("Completed")}));
    const CellColour red{255, 0, 0};
    // Pending rows are red from the first visible column to the status in column 10; the completed
    // one, row 3, has no colour of its own.
    EXPECT_EQ(history.cell(1, 1).fore, red);
    EXPECT_EQ(history.cell(1, 10).fore, red);
    EXPECT_FALSE(history.cell(3, 1).fore.has_value());
    // An empty mobile matches nobody and must not list everyone's history.
    EXPECT_EQ(ConversationHistoryGrid(gCompanyConn, QString()).rowCount(), 2);
}

// Eight workstations record an outcome and a next activity for the same row, each through its own
// company connection. Any of them may be the last to write, so the test doesn't expect a given
// winner.
TEST_F(Activities, WorkstationsUpdatingOneActivityAtOnce) {
    const qint64 id = addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 1));
    const QStringList errors =
        RunWorkstations(inst.settings(), gCompanyConn.recordedName(), gCompanyConn.recordedName(),
                        8, [&](int w, const Db& company, const Db&) {
                            ActivityOutcome o;
                            o.id = id;
                            // Status, date, time and amount are all derived from w like this text,
                            // so a row mixed from two writers can be recognised. For w = 5 they
                            // are Reschedule, 6 April, 10:05:00 and 600.
                            o.updates = QStringLiteral("outcome %1").arg(w);
                            o.status = w % 2 ? kActivityReschedule : kActivityCompleted;
                            o.updateDate = QDate(2025, 4, 1 + w);
                            o.updateTime = QStringLiteral("10:0%1:00").arg(w);
                            o.received = 100.0 * (w + 1);
                            ActivityInsert next = demoCall();
                            next.spec = QStringLiteral("NEXT %1").arg(w);
                            RecordActivityOutcome(company, o, next);
                        });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Takes the winner's number from the stored text, 5 from "outcome 5"; the checks below then
    // require the other columns to come from that same workstation.
    const int w = field(id, "ACTIVIYUPDATES").toString().section(QLatin1Char(' '), 1).toInt();
    EXPECT_EQ(field(id, "ACTIVIYUPDATES").toString(), QStringLiteral("outcome %1").arg(w));
    EXPECT_EQ(field(id, "ACTIVITYSTATUS").toString(),
              w % 2 ? kActivityReschedule : kActivityCompleted);
    EXPECT_EQ(StoredDate(field(id, "UPDATEDATE")), QDate(2025, 4, 1 + w));
    EXPECT_EQ(field(id, "UPDATETIME").toString(), QStringLiteral("10:0%1:00").arg(w));
    EXPECT_DOUBLE_EQ(field(id, "RECAMT").toDouble(), 100.0 * (w + 1));
    // Overwriting each other's outcome must not cost anyone the next activity: all eight inserts
    // have to be there.
    EXPECT_EQ(count(QStringLiteral("ACTIVITYSTATUS = 'Pending' AND ACTIVITYSPEC LIKE 'NEXT %'")),
              8);
}

}  // namespace
