// The head office's map of company databases, the item copy from the master
// and the side-by-side reports over the mapped databases.
#include <gtest/gtest.h>

#include <thread>

#include "copy_fixture.h"
#include "exchange/company_map.h"
#include "exchange/consolidated_reports.h"
#include "exchange/product_copy.h"
#include "reports/report_grid.h"
#include "shell/connection_settings.h"

namespace {

// A row with every checked field filled, so a refusal can come only from what a test changes in
// it. It is for tests of the map alone: the server is just a text and is not connected to.
MapRow hoRow(const QString& server, const QString& database, const QString& sname,
             bool master = false) {
    MapRow r;
    r.company = QStringLiteral("Co ") + sname;
    r.server = server;
    r.database = database;
    r.user = QStringLiteral("u");
    r.password = QStringLiteral("secret");
    r.serverType = QStringLiteral("SQL");
    r.fy = QStringLiteral("2024-2025");
    r.shortName = sname;
    r.master = master;
    return r;
}

// "SERVERNAME/DATABASENAME/PASSWORD/INSTDIR" of every row, in id order.
QStringList hoMapRows() {
    QStringList out;
    // The stored password is part of the text, so a test sees whether an edit kept it. With an
    // empty INSTDIR the text ends in a slash.
    for (const MapRow& r : ReadMappedRows(gMainConn, MapRowOrder::AsStored))
        out << r.server + QLatin1Char('/') + r.database + QLatin1Char('/') + r.password +
                   QLatin1Char('/') + r.instDir;
    return out;
}

// Base for all head office tests below. mappedStore makes rows that can really be connected to,
// while hoRow makes rows that only need to be stored.
class HeadOffice : public CopyFixture {
protected:
    // A mapped row for a scratch database of the engine under test.
    MapRow mappedStore(const Db& db, const QString& sname, bool master = false) {
        // The settings lines hold the server at 0, the user at 2, the password at 3 and the server
        // type at 4. The database is taken from db, so one set of settings serves several scratch
        // databases.
        const QStringList lines = inst.defaultSqlTxt();
        MapRow r = hoRow(lines.at(0), db.recordedName(), sname, master);
        r.user = lines.value(2);
        // A server that trusts its clients still gets a password to store.
        r.password = lines.value(3).isEmpty() ? QStringLiteral("x") : lines.value(3);
        r.serverType = lines.value(4).isEmpty() ? QStringLiteral("SQL") : lines.value(4);
        return r;
    }
    // Saves a new row (id 0, not an edit) and reports a refusal with its message. The ASSERT
    // leaves only this helper, so the calling test runs on after a failure.
    void map(const MapRow& r) {
        const MapSaveResult s = SaveMapping(gMainConn, r, 0, false);
        ASSERT_TRUE(s.saved) << s.message.toStdString();
    }
};

// Each case spoils a valid row in one way and expects the exact message and the field that gets
// the focus. The last case spoils two fields to show which check comes first.
TEST_F(HeadOffice, SaveRefusalsInOrderWithTheirFocus) {
    struct Case {
        const char* what;
        // Gets a fresh valid row and damages it; the row is not shared between cases.
        std::function<void(MapRow&)> change;
        const char* message;
        MapField focus;
    };
    // The server case uses two blanks, so a text of blanks counts as empty. The messages are
    // compared letter for letter, including the double blank before the exclamation marks in two
    // of them.
    const std::vector<Case> cases = {
        {"server", [](MapRow& r) { r.server = QStringLiteral("  "); }, "Invalid Server  !!",
         MapField::Server},
        {"database", [](MapRow& r) { r.database.clear(); }, "Invalid Database  !!",
         MapField::Database},
        {"user", [](MapRow& r) { r.user.clear(); }, "Invalid User ID !!", MapField::User},
        {"password", [](MapRow& r) { r.password.clear(); }, "Invalid Password !!",
         MapField::Password},
        {"local asks a login too",
         [](MapRow& r) {
             // The server type Local does not excuse the login. Only the embedded engine further
             // down is let off.
             r.serverType = QStringLiteral("Local");
             r.user.clear();
         },
         "Invalid User ID !!", MapField::User},
        {"mode", [](MapRow& r) { r.serverType.clear(); }, "Invalid Server Mode !!",
         MapField::ServerMode},
        {"short name", [](MapRow& r) { r.shortName.clear(); }, "Invalid Company Short Name!!",
         MapField::ShortName},
        {"server before database",
         [](MapRow& r) {
             // With both fields empty the server is named, because the checks stop at the first
             // fault.
             r.server.clear();
             r.database.clear();
         },
         "Invalid Server  !!", MapField::Server},
    };
    for (const Case& c : cases) {
        MapRow r = hoRow(QStringLiteral("SRV1"), QStringLiteral("CO_A"), QStringLiteral("A"));
        c.change(r);
        const MapSaveResult s = SaveMapping(gMainConn, r, 0, false);
        EXPECT_FALSE(s.saved) << c.what;
        EXPECT_EQ(s.message, QString::fromLatin1(c.message)) << c.what;
        EXPECT_EQ(s.focus, c.focus) << c.what;
    }
    // No refused row may have reached the table.
    EXPECT_TRUE(hoMapRows().isEmpty());
    // The embedded engine has no login: none asked.
    MapRow embedded = hoRow(QStringLiteral("sqlite"), QStringLiteral("CO_E"), QStringLiteral("E"));
    // Unlike the cases above, an empty user and password are accepted here, because the server
    // text names the embedded engine.
    embedded.user.clear();
    embedded.password.clear();
    EXPECT_TRUE(SaveMapping(gMainConn, embedded, 0, false).saved);
}

// Runs one map through its rules in sequence: duplicates, one master per server, the limit of
// three, delete and edit. Each step counts on the rows left by the steps before.
TEST_F(HeadOffice, LimitDuplicatesMasterDeleteAndEdit) {
    map(hoRow(QStringLiteral("SRV1"), QStringLiteral("CO_A"), QStringLiteral("A"), true));
    // The same database name on another server is no duplicate; server and database are compared
    // together.
    map(hoRow(QStringLiteral("SRV2"), QStringLiteral("CO_A"), QStringLiteral("A2")));
    // Another master on the same server is refused, on another server taken.
    MapSaveResult s = SaveMapping(
        gMainConn, hoRow(QStringLiteral("SRV1"), QStringLiteral("CO_B"), QStringLiteral("B"), true),
        0, false);
    // Only two rows are stored at this point, so the limit of three cannot be the reason for the
    // refusal.
    EXPECT_EQ(s.message, QStringLiteral("DUPLICATE MASTER SERVER NOT ALLOWED !!"));
    // Differs from the first row only in case and a trailing blank, and still counts as the same
    // database. The message repeats the name as it was entered, in lower case.
    s = SaveMapping(gMainConn,
                    hoRow(QStringLiteral("srv1 "), QStringLiteral("co_a"), QStringLiteral("X")), 0,
                    false);
    EXPECT_EQ(s.message, QStringLiteral(" Database  : co_a already mapped  !!!"));
    // A second master is accepted because it is on another server. It also fills the third and
    // last place.
    map(hoRow(QStringLiteral("SRV3"), QStringLiteral("CO_C"), QStringLiteral("C"), true));
    s = SaveMapping(gMainConn,
                    hoRow(QStringLiteral("SRV4"), QStringLiteral("CO_D"), QStringLiteral("D")), 0,
                    false);
    EXPECT_EQ(s.message, QStringLiteral("Maximum three server u can configure!!"));
    EXPECT_EQ(hoMapRows().size(), 3);

    // Delete takes the chosen row only, not every row of that database name.
    const QList<MapRow> rows = ReadMappedRows(gMainConn, MapRowOrder::AsStored);
    DeleteMapping(gMainConn, rows.at(0).id);
    EXPECT_EQ(hoMapRows(), (QStringList{QStringLiteral("SRV2/CO_A/secret/"),
                                        QStringLiteral("SRV3/CO_C/secret/")}));
    // The delete freed a place, so this save is accepted. The map is full again, which means the
    // edit below also shows that editing is not stopped by the limit.
    map(hoRow(QStringLiteral("SRV4"), QStringLiteral("CO_D"), QStringLiteral("D")));

    // Edit: the chosen row, its INSTDIR and (left as loaded) its password kept.
    gMainConn.execCount(QStringLiteral("UPDATE MAPDATABASE SET INSTDIR = ? WHERE id = ?"),
                        {QStringLiteral("I7"), rows.at(1).id});
    MapRow edited = rows.at(1);
    edited.server = QStringLiteral("SRV9");
    // On an edit an empty password means keep the stored one; on a new row it is refused.
    edited.password.clear();
    // The last two arguments mark an edit and say which row it changes.
    s = SaveMapping(gMainConn, edited, edited.id, true);
    EXPECT_TRUE(s.saved);
    // Moves the edited row onto the server and database of another row. That is a duplicate on an
    // edit too, and the row must stay as the first edit left it.
    MapRow clash = edited;
    clash.server = QStringLiteral("SRV3");
    clash.database = QStringLiteral("CO_C");
    s = SaveMapping(gMainConn, clash, edited.id, true);
    EXPECT_EQ(s.message, QStringLiteral(" Database  : CO_C already mapped  !!!"));
    // The edited row keeps its id and so its first place; only its server changed, from SRV2 to
    // SRV9.
    EXPECT_EQ(hoMapRows(), (QStringList{QStringLiteral("SRV9/CO_A/secret/I7"),
                                        QStringLiteral("SRV3/CO_C/secret/"),
                                        QStringLiteral("SRV4/CO_D/secret/")}));
}

// Counting the rows and adding one must act as a single step. If they did not, eight writers could
// each see a free place and more than three rows would be stored.
TEST_F(HeadOffice, EightSavesAtOnceLeaveThreeRows) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
    const ServerSettings s = inst.settings();
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so each thread writes its own element
    // without a lock.
    std::vector<MapSaveResult> results(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // A Qt database connection belongs to the thread that opened it, so each thread opens
            // its own under its own name.
            const QString name = QStringLiteral("hoSave%1").arg(i);
            {
                Db db = OpenDatabase(s, inst.mainDb(), name);
                // The database names all differ and no row is a master, so the limit is the only
                // rule that can refuse a save.
                results[i] = SaveMapping(db,
                                         hoRow(QStringLiteral("SRV"), QStringLiteral("DB%1").arg(i),
                                               QStringLiteral("S%1").arg(i)),
                                         0, false);
                // Closed inside the inner block, so that the handle is gone before removeDatabase
                // is called.
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    // All threads must have ended before their results are read.
    for (auto& t : threads) t.join();
    int saved = 0, limit = 0;
    for (const MapSaveResult& r : results) {
        if (r.saved) ++saved;
        if (r.message == QStringLiteral("Maximum three server u can configure!!")) ++limit;
    }
    // Three saved and five refused make eight, so no thread may end with some other error.
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(limit, 5);
    EXPECT_EQ(hoMapRows().size(), 3);
}

// Master {A1 SOAP 30, B1 10/6; A2 OIL, B2 4}, target {A1 SOAP OLD 25, B1 3 with a sale of 1}.
class HeadOfficeCopy : public HeadOffice {
protected:
    // Master and target differ in name, rate and both quantities for A1, so the tests can tell
    // which side each value came from.
    void SetUp() override {
        HeadOffice::SetUp();
        const auto item = [](const Db& db, const char* code, const char* name, double srate,
                             double op, double cur) {
            db.execCount(QStringLiteral("INSERT INTO Product (ICode, IName, SRate, OpQty, CurQty) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {QString::fromLatin1(code), QString::fromLatin1(name), srate, op, cur});
        };
        const auto batch = [](const Db& db, const char* code, const char* bhno, double srate,
                              double op, double cur) {
            db.execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno, SRate, OpQty, CurQty) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {QString::fromLatin1(code), QString::fromLatin1(bhno), srate, op, cur});
        };
        item(server, "A1", "SOAP", 30, 10, 6);
        item(server, "A2", "OIL", 50, 4, 4);
        batch(server, "A1", "B1", 30, 10, 6);
        batch(server, "A2", "B2", 50, 4, 4);
        item(local, "A1", "SOAP OLD", 25, 3, 2);
        batch(local, "A1", "B1", 25, 3, 2);
        // The sale makes the target's figures agree: opening 3 less 1 sold is current 2. So 2 is
        // right both for stock left alone and for stock worked out again.
        local.execCount(
            QStringLiteral(
                "INSERT INTO Sld (SR, Billno, ICode, Bhno, Qnty) VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("B1"),
             1.0});
    }
    QStringList items(const Db& db) {
        QStringList out;
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "SELECT ICode, IName, SRate, OpQty, CurQty FROM Product ORDER BY ICode")))
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r.at(0).toString(), r.at(1).toString())
                       .arg(r.at(2).toDouble())
                       .arg(r.at(3).toDouble())
                       .arg(r.at(4).toDouble());
        return out;
    }
    // The same form as items, with the batch number in second place, sorted by code and then
    // batch.
    QStringList batches(const Db& db) {
        QStringList out;
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "SELECT ICode, Bhno, SRate, OpQty, CurQty FROM Batch ORDER BY ICode, Bhno")))
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r.at(0).toString(), r.at(1).toString())
                       .arg(r.at(2).toDouble())
                       .arg(r.at(3).toDouble())
                       .arg(r.at(4).toDouble());
        return out;
    }
};

// Copies twice to the same target, first without batches and then with them. The second run must
// update what the first one added and not add it again.
TEST_F(HeadOfficeCopy, ItemsTravelQuantitiesDoNot) {
    int max = -1, last = -1;
    // The callback gets the current value and the maximum; only the last call is kept, which is
    // enough to see where the bar ends.
    CopyProductsTo(server, local, false, [&](int v, int m) {
        max = m;
        last = v;
    });
    EXPECT_EQ(max, 7);
    // The bar finishes exactly at its maximum, which is 7 for two master items.
    EXPECT_EQ(last, 7);
    // A1 takes the master's name and rate 30 but keeps its own 3 and 2. A2 is new and starts at 0
    // and 0, not at the master's 4 and 4.
    EXPECT_EQ(items(local),
              (QStringList{QStringLiteral("A1|SOAP|30|3|2"), QStringLiteral("A2|OIL|50|0|0")}));
    // Without the batch option the rate stays 25 and the batch of A2 is not brought in.
    EXPECT_EQ(batches(local), (QStringList{QStringLiteral("A1|B1|25|3|2")}));

    const ProductCopyResult r = CopyProductsTo(server, local, true);
    // B2 is new to the target and B1 is already there, hence one insert and one update.
    EXPECT_EQ(r.batchesInserted, 1);
    EXPECT_EQ(r.batchesUpdated, 1);
    // Batches follow the rule for items: B1 gets rate 30 and keeps 3 and 2, while B2 starts at
    // zero.
    EXPECT_EQ(batches(local),
              (QStringList{QStringLiteral("A1|B1|30|3|2"), QStringLiteral("A2|B2|50|0|0")}));
    EXPECT_EQ(items(local),
              (QStringList{QStringLiteral("A1|SOAP|30|3|2"), QStringLiteral("A2|OIL|50|0|0")}));
    EXPECT_EQ(ProductCopyBarMax(1), 10);
    // Even with no items the bar gets a maximum above zero.
    EXPECT_EQ(ProductCopyBarMax(0), 10);
    EXPECT_EQ(ProductCopyBarMax(2), 7);
}

TEST_F(HeadOfficeCopy, AFailedTargetKeepsNothing) {
    // A batch the target refuses half way: the items written before it go too.
    local.execCount(QStringLiteral("DELETE FROM Sld"));
    // The observer sees the statements run through Db, so throwing from it makes one chosen
    // statement fail without damaging the database. Here it is the insert that batch B2 of A2
    // needs.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QStringLiteral("INSERT INTO Batch")))
            throw DbError(QStringLiteral("forced"));
    });
    EXPECT_THROW(CopyProductsTo(server, local, true), DbError);
    // The observer is static and would outlast this test, so it is taken off before anything else
    // is run.
    Db::setStatementObserver(nullptr);
    // A1 has its old name and rate again and A2 is gone: the whole copy to a target is undone
    // together.
    EXPECT_EQ(items(local), (QStringList{QStringLiteral("A1|SOAP OLD|25|3|2")}));
    EXPECT_EQ(batches(local), (QStringList{QStringLiteral("A1|B1|25|3|2")}));
}

// Slot 1 {A: 2 + 3; B: none}, slot 2 empty server, slot 3 {"a": 2; C: 4}.
class HeadOfficeReports : public HeadOffice {
protected:
    void SetUp() override {
        HeadOffice::SetUp();
        // A third company database beside the two of the base, under a connection name of its own.
        third = OpenScratchStore(inst, QStringLiteral("T3"), QStringLiteral("hoThird"),
                                 schema::Store::Company);
        // The slots are filled by hand and not through the map, so their order does not depend on
        // the database names. The unused slot lies in the middle, so that a gap is tested and not
        // just a short list.
        mapped[0] = {server, QStringLiteral("S1"), true};
        mapped[1] = {Db(), QString(), false};
        mapped[2] = {third, QStringLiteral("S3"), true};
    }
    void TearDown() override {
        // Closed before the base fixture takes down the installation it belongs to.
        third.close();
        HeadOffice::TearDown();
    }
    // Called only by the test that needs stock; the test of the slots counts on finding no
    // products.
    void stockData() {
        const auto item = [](const Db& db, const char* code, const char* group) {
            db.execCount(
                QStringLiteral(
                    "INSERT INTO Product (ICode, IName, IGroup, Company) VALUES (?, ?, ?, ?)"),
                {QString::fromLatin1(code), QStringLiteral("N ") + QString::fromLatin1(code),
                 QString::fromLatin1(group), QStringLiteral("M")});
        };
        const auto batch = [](const Db& db, const char* code, const char* bhno, double cur) {
            db.execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno, CurQty) VALUES (?, ?, ?)"),
                         {QString::fromLatin1(code), QString::fromLatin1(bhno), cur});
        };
        // The groups are picked for the filter cases: lower case, an apostrophe, a group that does
        // not match, and a percent sign that must not act as a wildcard.
        item(server, "A", "abx");
        item(server, "B", "O'Brien");
        batch(server, "A", "1", 2);
        batch(server, "A", "2", 3);
        item(third, "a", "ZZ");
        item(third, "C", "AB%");
        batch(third, "a", "1", 2);
        batch(third, "C", "1", 4);
    }
    // A table name cannot be a bound value, so it is put into the text; it comes from literals in
    // the tests. The date and amount are bound.
    void bill(const Db& db, const char* table, const QDate& day, double amount) {
        db.execCount(QStringLiteral("INSERT INTO %1 (Vdate, Bamt) VALUES (?, ?)")
                         .arg(QString::fromLatin1(table)),
                     {SqlDateParam(day), amount});
    }
    Db third;
    ReportSlots mapped;
};

// One text per row: code, the three slots, total and the short names it came from.
QStringList hoStockRows(const CompanyStockReport& r) {
    QStringList out;
    // An item missing from a slot gives an empty text and an item with no stock gives 0, so the
    // two stay apart in the comparison.
    const auto cell = [](const std::optional<double>& v) {
        return v ? QString::number(*v) : QString();
    };
    for (const CompanyStockRow& row : r.rows)
        out << QStringList{row.code,
                           cell(row.stock[0]),
                           cell(row.stock[1]),
                           cell(row.stock[2]),
                           QString::number(row.total()),
                           row.from.join(QLatin1Char('-'))}
                   .join(QLatin1Char('|'));
    return out;
}

TEST_F(HeadOfficeReports, StockSideBySide) {
    stockData();
    CompanyStockReport r = CompanyStock(mapped, StockFilterColumn::Name, QString());
    // A has 2 + 3 = 5 in slot 1, and the code a in slot 3 adds 2 to the same row, for a total of
    // 7: codes are matched without regard to case. B has no batch and shows 0, and C exists in
    // slot 3 alone.
    EXPECT_EQ(hoStockRows(r),
              (QStringList{QStringLiteral("A|5||2|7|S1-S3"), QStringLiteral("B|0|||0|S1"),
                           QStringLiteral("C|||4|4|S3")}));
    // Slot 3 adds 2 and 4 to 6, and the unused slot gives 0.
    EXPECT_EQ(r.sums, (std::array<double, 3>{5, 0, 6}));
    // The count is -1 for an unused slot, which sets it apart from a database that has no items.
    EXPECT_EQ(r.itemCounts, (std::array<int, 3>{2, -1, 2}));

    struct Case {
        StockFilterColumn column;
        const char* filter;
        QStringList codes;
    };
    // The filter matches the start of the text without regard to case. So AB finds abx and AB%,
    // while AB% finds only the group that really holds a percent sign, and % alone finds nothing.
    const std::vector<Case> cases = {
        {StockFilterColumn::Category, "AB", {QStringLiteral("A"), QStringLiteral("C")}},
        {StockFilterColumn::Category, "O'B", {QStringLiteral("B")}},
        {StockFilterColumn::Category, "AB%", {QStringLiteral("C")}},
        {StockFilterColumn::Category, "%", {}},
        {StockFilterColumn::Name, "n c", {QStringLiteral("C")}},
        {StockFilterColumn::Company, "X", {}},
    };
    for (const Case& c : cases) {
        r = CompanyStock(mapped, c.column, QString::fromLatin1(c.filter));
        QStringList codes;
        for (const CompanyStockRow& row : r.rows) codes << row.code;
        EXPECT_EQ(codes, c.codes) << c.filter;
    }
    // The grid: slot titles, empty cells where a slot lacks the item, the TOTAL row.
    const ReportGrid g = CompanyStockGrid(CompanyStock(mapped, StockFilterColumn::Name, QString()),
                                          {QStringLiteral("S1"), QString(), QStringLiteral("S3")});
    // Heading, A, B, C and TOTAL.
    ASSERT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.heading(5), QStringLiteral("S1"));
    EXPECT_EQ(g.heading(6), QString());
    // The unused slot keeps its column, empty, so the later slots do not move to the left.
    EXPECT_EQ(g.text(1, 6), QString());
    EXPECT_EQ(g.text(1, 7), QStringLiteral("2"));
    EXPECT_EQ(g.text(1, 9), QStringLiteral("S1-S3"));
    QStringList total;
    for (int c = 1; c < 10; ++c) total << g.text(4, c);
    // 5 + 0 + 6 = 11. In the TOTAL row the unused slot shows 0.00, although its cells above are
    // empty.
    EXPECT_EQ(total, (QStringList{QString(), QStringLiteral("TOTAL"), QString(), QString(),
                                  QStringLiteral("5.00"), QStringLiteral("0.00"),
                                  QStringLiteral("6.00"), QStringLiteral("11.00"), QString()}));
    EXPECT_EQ(g.cell(4, 2).back, (CellColour{255, 60, 255}));
    // The last cell of the TOTAL row has no text but is styled all the same.
    EXPECT_TRUE(g.cell(4, 9).bold);
    EXPECT_EQ(g.cell(4, 9).fontSize, 10);
    // The count is of every item, whatever the filter.
    EXPECT_EQ(CompanyStock(mapped, StockFilterColumn::Category, QStringLiteral("AB")).itemCounts[2],
              2);
}

// The same bills are read by month and by day, with one bill outside the year and one purchase
// that must stay out of the sales.
TEST_F(HeadOfficeReports, MonthlyAndDailyTotals) {
    bill(server, "Sale", QDate(2024, 4, 5), 1000);
    bill(server, "Sale", QDate(2024, 4, 20), 500.50);
    bill(server, "Sale", QDate(2025, 1, 10), 300);
    // Also in April but a year earlier; it would show up in the April row if only the month were
    // compared.
    bill(server, "Sale", QDate(2023, 4, 5), 700);
    bill(third, "Sale", QDate(2024, 4, 15), 200);
    // On the last day of the year, to show that the end date is included.
    bill(third, "Sale", QDate(2025, 3, 31), 99.99);
    bill(third, "Pur", QDate(2024, 4, 15), 55);
    // The third slot is copied before it is emptied; in the other order the database would be
    // lost.
    mapped[1] = mapped[2];  // the second database as slot 2, slot 3 empty
    mapped[2] = {Db(), QString(), false};
    const QDate fyFrom(2024, 4, 1), fyUpto(2025, 3, 31);

    const PeriodTotalsReport m = MonthlyTotals(mapped, BillKind::Sale, fyFrom, fyUpto);
    // There is a row for each month of the year, whether or not it has bills.
    ASSERT_EQ(m.rows.size(), 12u);
    QStringList got;
    for (const PeriodTotalsRow& r : m.rows)
        got << QStringLiteral("%1 %2 %3/%4/%5")
                   .arg(r.period, r.year)
                   .arg(r.amounts[0])
                   .arg(r.amounts[1])
                   .arg(r.amounts[2]);
    // 1000 + 500.50 from slot 1, without the 700 of April 2023.
    EXPECT_EQ(got.at(0), QStringLiteral("April 2024 1500.5/200/0"));
    EXPECT_EQ(got.at(1), QStringLiteral("May 2024 0/0/0"));
    // The year shown is that of the month itself, so it changes to 2025 from January.
    EXPECT_EQ(got.at(9), QStringLiteral("January 2025 300/0/0"));
    EXPECT_EQ(got.at(11), QStringLiteral("March 2025 0/99.99/0"));
    // 1000 + 500.50 + 300 for slot 1 and 200 + 99.99 for slot 2. These are sums of doubles, so
    // they are compared with a small tolerance.
    EXPECT_NEAR(m.sums[0], 1800.50, 1e-9);
    EXPECT_NEAR(m.sums[1], 299.99, 1e-9);
    EXPECT_EQ(m.sums[2], 0);

    int statements = 0;
    // Counts the statements of the daily report alone; the observer is removed before the results
    // are looked at.
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    const PeriodTotalsReport d =
        DailyTotals(mapped, BillKind::Sale, QDate(2024, 4, 5), QDate(2024, 4, 20), fyFrom);
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 2);  // one per slot in use, not one per day
    got.clear();
    for (const PeriodTotalsRow& r : d.rows)
        got << QStringLiteral("%1 %2 %3/%4")
                   .arg(r.period, r.year)
                   .arg(r.amounts[0])
                   .arg(r.amounts[1]);
    // Both end days are included, days without bills are left out, and the days of both databases
    // are merged in date order. A slot without a bill on a listed day shows 0.
    EXPECT_EQ(got, (QStringList{QStringLiteral("05-Apr-2024 2024 1000/0"),
                                QStringLiteral("15-Apr-2024 2024 0/200"),
                                QStringLiteral("20-Apr-2024 2024 500.5/0")}));
    const ReportGrid dg = PeriodTotalsGrid(
        d, {QStringLiteral("S1"), QStringLiteral("S2"), QString()}, QStringLiteral("Date"));
    EXPECT_EQ(dg.text(4, 2), QStringLiteral("TOTAL"));
    EXPECT_EQ(dg.text(4, 3) + QLatin1Char('/') + dg.text(4, 4) + QLatin1Char('/') + dg.text(4, 5),
              QStringLiteral("1500.50/200.00/0.00"));
    // Unlike the stock report, a slot with nothing on that day shows 0.00 and not an empty cell.
    EXPECT_EQ(dg.text(1, 4), QStringLiteral("0.00"));
    // The start is after the end. That gives an empty report and no error, and the grid still has
    // its heading and TOTAL row.
    const PeriodTotalsReport none =
        DailyTotals(mapped, BillKind::Sale, QDate(2024, 4, 21), QDate(2024, 4, 20), fyFrom);
    EXPECT_TRUE(none.rows.empty());
    const ReportGrid ng = PeriodTotalsGrid(none, {}, QStringLiteral("Date"));
    EXPECT_EQ(ng.rowCount(), 2);
    EXPECT_EQ(ng.text(1, 2) + QLatin1Char(' ') + ng.text(1, 3), QStringLiteral("TOTAL 0.00"));
    const ReportGrid mg = PeriodTotalsGrid(m, {}, QStringLiteral("Month"));
    // Row 13 follows the heading and twelve months.
    EXPECT_EQ(mg.text(13, 3) + QLatin1Char('/') + mg.text(13, 4), QStringLiteral("1800.50/299.99"));
    const PeriodTotalsReport p =
        DailyTotals(mapped, BillKind::Purchase, QDate(2024, 4, 1), QDate(2024, 4, 30), fyFrom);
    // The sales of the same month must not appear; only the purchase of 55 in slot 2 is left.
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0].amounts[1], 55);
}

// Unlike the tests above, this one goes through the stored map: two rows in, then connect, then an
// empty map.
TEST_F(HeadOfficeReports, SlotsFollowTheMap) {
    map(mappedStore(third, QStringLiteral("S3")));
    map(mappedStore(server, QStringLiteral("S1"), true));
    ConnectMappedDatabases();
    // In database name order; the rest cleared.
    const QString first = std::min(server.recordedName().toLower(), third.recordedName().toLower());
    // Slots are numbered from 1, and value 1 of the settings is the database name. It is compared
    // in lower case, as is the name order itself.
    EXPECT_EQ(MappedSlotSettings(1).value(1).toLower(), first);
    EXPECT_TRUE(MappedSlotSettings(3).isEmpty());
    EXPECT_EQ(OpenMappedSlot(1).scalar(QStringLiteral("SELECT COUNT(*) FROM Product")).toInt(), 0);
    ConnectMasterServer();
    EXPECT_TRUE(gMapConn1.isOpen());
    for (const MapRow& r : ReadMappedRows(gMainConn, MapRowOrder::AsStored))
        DeleteMapping(gMainConn, r.id);
    // Connecting with an empty map must clear what the earlier connection left in the slots. The
    // list of short names keeps its three places.
    ConnectMappedDatabases();
    EXPECT_TRUE(MappedSlotSettings(1).isEmpty());
    EXPECT_EQ(gMapShortNames, (QStringList{QString(), QString(), QString()}));
    // With no master mapped this throws, so a copy cannot start without a source.
    EXPECT_THROW(ConnectMasterServer(), DbError);
}

// Two databases marked master: the later by database name is the master,
// however the rows were entered.
TEST_F(HeadOfficeReports, OfTwoMastersTheLaterByNameIsCopiedFrom) {
    // Which database sorts later depends on the scratch names, so the test finds out first and
    // then gives the roles.
    const bool serverFirst = server.recordedName().toLower() < third.recordedName().toLower();
    const Db& earlier = serverFirst ? server : third;
    const Db& later = serverFirst ? third : server;
    // The marker item exists only in the later database, so finding it through gMapConn1 shows
    // which one was connected.
    later.execCount(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES ('LATER', 'L')"));
    map(mappedStore(earlier, QStringLiteral("E"), true));
    // The screen refuses a second master on one server; masters on two
    // servers are what the map can hold, so the flag is set behind it.
    map(mappedStore(later, QStringLiteral("L")));
    gMainConn.execCount(QStringLiteral("UPDATE MAPDATABASE SET MASTERSERVER = 1 WHERE SNAME = 'L'"));
    ConnectMasterServer();
    EXPECT_EQ(gMapConn1.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE ICode = 'LATER'"))
                  .toInt(),
              1);
    // The first short name belongs to the master that was connected.
    EXPECT_EQ(gMapShortNames.value(0), QStringLiteral("L"));
}

}  // namespace
