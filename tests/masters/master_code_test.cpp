#include "masters/master_code.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <atomic>
#include <thread>

#include "lock_wait.h"
#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "series_lock_table.h"
#include "test_env.h"

namespace {

// One scratch database holding every coded table (company and main alike).
Db codedTables(TestInstallation& inst, const QString& conn = QStringLiteral("codes")) {
    Db db = OpenScratchDatabase(inst, QStringLiteral("Codes"), conn);
    std::vector<schema::Table> tables;
    for (const char* t : {"Product", "IGroup", "UNIT", "COMPANY", "Head", "Sman"})
        tables.push_back(*schema::findTable(schema::Store::Company, QLatin1String(t)));
    tables.push_back(*schema::findTable(schema::Store::Main, QStringLiteral("MComp")));
    schema::EnsureTables(db, tables);
    AddSeriesLockTable(db);
    return db;
}

void addCodes(const Db& db, MasterCode kind, const QList<QVariant>& codes) {
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                            .arg(MasterCodeTable(kind), MasterCodeColumn(kind));
    for (const QVariant& c : codes) db.exec(sql, {c});
}

}  // namespace

TEST(MasterCode, PrefixRules) {
    struct Case {
        MasterCode kind;
        const char* name;
        int year;
        const char* prefix;
    };
    const Case cases[] = {
        {MasterCode::Product, "SOAP BAR", 0, "SOA"},
        {MasterCode::Unit, "KG", 0, "KG"},
        {MasterCode::Category, "A", 0, "A"},
        {MasterCode::Product, "", 0, ""},
        {MasterCode::Product, "AB CO", 0, "AB "},
        {MasterCode::Account, "AB CO", 0, "AB"},
        {MasterCode::Account, " A BC", 0, "A"},
        {MasterCode::Manufacturer, "acme", 0, "acm"},
        {MasterCode::Installation, "ANAND STORES", 2024, "A24"},
        {MasterCode::Installation, "  anand", 2025, "A25"},
        {MasterCode::Installation, "'SHREE' MART", 2024, "S24"},
        {MasterCode::Installation, "7 STAR", 2009, "709"},
        {MasterCode::Installation, "", 2024, "X24"},
        {MasterCode::Installation, "\u0936\u094D\u0930\u0940", 2100, "X00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MasterCodePrefix(c.kind, QString::fromUtf8(c.name), c.year),
                  QString::fromLatin1(c.prefix));
    }
}

TEST(MasterCode, LowestFreeCounter) {
    TestInstallation inst;
    Db db = codedTables(inst);
    struct Case {
        const char* what;
        MasterCode kind;
        QList<QVariant> codes;  // rows in the table before the proposal
        const char* name;
        const char* expected;
    };
    QList<QVariant> kg;
    for (int i = 1; i <= 99; ++i) kg << QStringLiteral("KG%1").arg(i, 3, 10, QLatin1Char('0'));
    const Case cases[] = {
        {"empty table", MasterCode::Product, {}, "SOAP", "SOA001"},
        {"gap in the middle",
         MasterCode::Product,
         {"SOA001", "SOA002", "SOA004"},
         "SOAP",
         "SOA003"},
        {"gap at the start", MasterCode::Category, {"SOA002"}, "SOAP", "SOA001"},
        {"code typed in lower case is taken", MasterCode::Unit, {"box001"}, "BOX", "BOX002"},
        {"counter past 99", MasterCode::Unit, kg, "KG", "KG100"},
        {"one letter", MasterCode::Category, {"A001"}, "A", "A002"},
        {"empty name", MasterCode::Manufacturer, {"001", "002", "ABC003"}, "", "003"},
        {"account keeps a short prefix", MasterCode::Account, {"AB001"}, "AB CO", "AB002"},
        {"manufacturer keeps the typed case",
         MasterCode::Manufacturer,
         {"ACM001"},
         "acme",
         "acm002"},
        {"other prefixes and shapes do not count",
         MasterCode::Salesman,
         {"RAM1", "RAMU001", "RAM00A", QVariant(), "XRAM001", "RAM0001"},
         "RAMESH",
         "RAM001"},
        {"trailing blank of a stored code", MasterCode::Salesman, {"RAM001 "}, "RAMESH", "RAM002"},
        {"wildcards in the name are plain text",
         MasterCode::SalesmanCard,
         {"AXB001", "A%B001"},
         "A_B",
         "A_B001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = MasterCodeTable(c.kind);
        db.exec(QStringLiteral("DELETE FROM %1").arg(table));
        addCodes(db, c.kind, c.codes);
        EXPECT_EQ(ProposeMasterCode(db, c.kind, QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.expected));
    }
}

TEST(MasterCode, InstallationCodeByYear) {
    TestInstallation inst;
    Db db = codedTables(inst);
    EXPECT_EQ(ProposeMasterCode(db, MasterCode::Installation, "ANAND STORES", 2024), "A24001");
    addCodes(db, MasterCode::Installation, {"A24001"});
    EXPECT_EQ(ProposeMasterCode(db, MasterCode::Installation, "ACME", 2024), "A24002");
    EXPECT_EQ(ProposeMasterCode(db, MasterCode::Installation, "ACME", 2025), "A25001");
    EXPECT_TRUE(MasterCodeTaken(db, MasterCode::Installation, "a24001"));
    EXPECT_FALSE(MasterCodeTaken(db, MasterCode::Installation, "A24002"));
}

TEST(MasterCode, FullSeriesIsAnError) {
    TestInstallation inst;
    Db db = codedTables(inst);
    {
        UnitOfWork uow(db);
        QList<QVariant> all;
        for (int i = 1; i <= 999; ++i) all << QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0'));
        addCodes(db, MasterCode::Unit, all);
        uow.commit();
    }
    EXPECT_THROW(ProposeMasterCode(db, MasterCode::Unit, "Z"), AppError);
    EXPECT_EQ(ProposeMasterCode(db, MasterCode::Unit, "ZZ"), "ZZ001");
}

// Two workstations save a unit with the same prefix at the same moment: the
// second waits for the first's series and takes the next code.
TEST(MasterCode, TwoWorkstationsNeverShareACode) {
    TestInstallation inst;
    Db first = codedTables(inst, QStringLiteral("ws1"));
    const ServerSettings s = inst.settings();
    const QString dbName = inst.dbName(QStringLiteral("Codes"));
    const QString insert = QStringLiteral("INSERT INTO UNIT (UCode, UName) VALUES (?, ?)");

    QString secondCode, secondError;
    // One clock for both sides: the second may only take its code once the
    // first has begun to commit, however slowly its connection opened.
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> secondTookAt{0};
    qint64 firstCommitAt = 0;
    std::unique_ptr<std::thread> second;
    LockWaitProbe probe;
    {
        UnitOfWork uow(first);
        const QString code = TakeMasterCode(first, uow, MasterCode::Unit, "BOX");
        first.exec(insert, {code, "BOX"});
        second = std::make_unique<std::thread>([&] {
            const QString cn = QStringLiteral("ws2");
            try {
                Db other = OpenDatabase(s, dbName, cn);
                probe.watch(other);
                UnitOfWork uow2(other);
                secondCode = TakeMasterCode(other, uow2, MasterCode::Unit, "BOXES");
                secondTookAt = clock.elapsed();
                other.exec(insert, {secondCode, "BOXES"});
                uow2.commit();
                other.close();
            } catch (const AppError& e) {
                secondError = e.text();
            }
            QSqlDatabase::removeDatabase(cn);
        });
        // Commit only once the second really waits for this series.
        EXPECT_TRUE(probe.waitUntilBlocked(first));
        EXPECT_EQ(code, "BOX001");
        firstCommitAt = clock.elapsed();
        uow.commit();
    }
    second->join();
    EXPECT_EQ(secondError, "");
    EXPECT_EQ(secondCode, "BOX002");
    EXPECT_GE(secondTookAt.load(), firstCommitAt);
    EXPECT_EQ(first.scalar("SELECT COUNT(DISTINCT UCode) FROM UNIT").toInt(), 2);
}

// The message of a full series names its first and last code.
TEST(MasterCode, FullSeriesNamesItsCodes) {
    TestInstallation inst;
    Db db = codedTables(inst);
    {
        UnitOfWork uow(db);
        QList<QVariant> all;
        for (int i = 1; i <= 999; ++i) all << QStringLiteral("KG%1").arg(i, 3, 10, QLatin1Char('0'));
        addCodes(db, MasterCode::Unit, all);
        uow.commit();
    }
    try {
        ProposeMasterCode(db, MasterCode::Unit, "KG");
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "All codes from KG001 to KG999 are taken");
    }
}

// The codes of a prefix come as one text with a separator between them; a
// code holding that separator has them read again one by one.
TEST(MasterCode, CodeHoldingTheListSeparator) {
    TestInstallation inst;
    Db db = codedTables(inst);
    const QString odd = QStringLiteral("SOA0") + QChar(u'\x01') + QStringLiteral("2");
    addCodes(db, MasterCode::Product, {"SOA001", odd, "soa002", "SOA004 "});
    EXPECT_EQ(ProposeMasterCode(db, MasterCode::Product, "SOAP"), "SOA003");
    addCodes(db, MasterCode::Product, {"SOA003"});
    EXPECT_EQ(ProposeMasterCode(db, MasterCode::Product, "SOAP"), "SOA005");
}
