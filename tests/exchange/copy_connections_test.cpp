// The copy connections, copies between workstations at once, and a copy
// between the two engines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "copy_fixture.h"
#include "exchange/exchange_connections.h"
#include "schema/schema_engine.h"
#include "scoped_changes.h"
#include "workstations.h"

namespace {

// Sqllocal.txt's lines for a database of the engine under test.
QStringList copyLocalLines(const TestInstallation& inst, const QString& database) {
    // Index 1 holds the database name. The other lines stay those of the test installation, so
    // both databases are reached in the same way.
    QStringList lines = inst.defaultSqlTxt();
    lines[1] = database;
    return lines;
}

// Points the settings globals at the fixture's two databases for one test. Those globals and the
// bound pair outlive a test, so TearDown closes the pair, resets it and puts the former lines
// back.
class CopyConnections : public CopyFixture {
protected:
    void SetUp() override {
        CopyFixture::SetUp();
        // Kept as they stand after the base SetUp and restored before the base TearDown, so the
        // two levels undo their work in reverse order.
        savedSqlTxt = gSqlTxt;
        savedLocalTxt = gSqlLocalTxt;
        gSqlTxt = inst.defaultSqlTxt();
        gSqlLocalTxt = copyLocalLines(inst, inst.dbName(QStringLiteral("Lo")));
    }
    void TearDown() override {
        for (SyncConnection* c : {&gSyncSourceConn, &gSyncTargetConn}) {
            // A test may leave one side or both unbound, and only a valid connection is closed.
            // The reset follows in either case, so the next test starts without a pair.
            if (c->db.valid()) c->db.close();
            *c = SyncConnection();
        }
        gSqlTxt = savedSqlTxt;
        gSqlLocalTxt = savedLocalTxt;
        CopyFixture::TearDown();
    }
    QStringList savedSqlTxt, savedLocalTxt;
};

}  // namespace

// A missing database and a missing database name must each raise a DbError that names the settings
// file passed in. ADD_FAILURE is reached only if an open succeeds.
TEST_F(CopyConnections, RefusalsNameTheSettingsFile) {
    const QString missing = inst.dbName(QStringLiteral("Nowhere"));
    try {
        OpenExchangeDatabase(copyLocalLines(inst, missing), QStringLiteral("Sqllocal.txt"), QStringLiteral("copyX"));
        ADD_FAILURE() << "opened a missing database";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Sqllocal.txt"))) << e.text().toStdString();
        EXPECT_TRUE(e.missingDatabase()) << e.text().toStdString();
    }
    // Opening a SQLite file can create it, so the refusal must also leave no file of that name in
    // Data.
    EXPECT_FALSE(QFileInfo::exists(QDir(inst.folder()).filePath(QStringLiteral("Data/%1.sqlite").arg(missing))));
    try {
        // One line gives the engine but nothing at index 1, where the database name belongs.
        OpenExchangeDatabase({QStringLiteral("sqlite")}, QStringLiteral("Sqllocal.txt"), QStringLiteral("copyX"));
        ADD_FAILURE() << "opened without a database name";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Sqllocal.txt"))) << e.text().toStdString();
        // "Sqllocal.txt" does not contain "Sql.txt", so this fails only when the server's settings
        // file is named instead.
        EXPECT_FALSE(e.text().contains(QStringLiteral("Sql.txt"))) << e.text().toStdString();
    }
}

// Follows a bill out and back. Export binds Server to Local, and the copied row has its server id
// in SYNID; Import turns the pair round and sends the bill entered locally, with its local id in
// SYNID.
TEST_F(CopyConnections, ExportAndImportBindTheConnectionsToTheirDatabases) {
    const qint64 serverBill = CopyAddSale(server, QStringLiteral("S"), QStringLiteral("S00001"), QDate(2024, 4, 5));
    BindExportConnections();
    ASSERT_TRUE(SyncConnectionsBound());
    EXPECT_EQ(gSyncSourceConn.side, CopySide::Server);
    EXPECT_EQ(gSyncTargetConn.side, CopySide::Local);
    // Counting from zero here shows whether the second bind opens a connection of its own.
    Db::resetCounts();
    BindExportConnections();  // bound already: kept
    EXPECT_EQ(Db::connectionCount(), 0);

    CopyReport report;
    SyncTransactions(gSyncSourceConn.db, gSyncTargetConn.db, progress, from, upto, report);
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT SYNID FROM Sale")).toLongLong(), serverBill);

    const qint64 localBill = CopyAddSale(local, QStringLiteral("L"), QStringLiteral("L00001"), QDate(2024, 4, 6));
    BindImportConnections();
    EXPECT_EQ(gSyncSourceConn.side, CopySide::Local);
    EXPECT_EQ(gSyncTargetConn.side, CopySide::Server);
    SyncTransactions(gSyncSourceConn.db, gSyncTargetConn.db, progress, from, upto, report);
    // Two bills and not three: the local copy of S00001, which has a SYNID already, is not added
    // to the server again.
    EXPECT_EQ(CopyCount(server, QStringLiteral("Sale")), 2);
    EXPECT_EQ(server.scalar(QStringLiteral("SELECT SYNID FROM Sale WHERE Billno = ?"), {QStringLiteral("L00001")})
                  .toLongLong(),
              localBill);
}

// SetUp has filled gSqlLocalTxt, yet without the file nothing gets bound. Once the file exists,
// the pair is bound from Local to Server, the direction of an import.
TEST_F(CopyConnections, OpenSyncConnectionsNeedsSqllocalTxt) {
    OpenSyncConnections();
    EXPECT_FALSE(SyncConnectionsBound());

    QFile f(QDir(inst.folder()).filePath(QStringLiteral("Sqllocal.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(copyLocalLines(inst, inst.dbName(QStringLiteral("Lo"))).join(QLatin1Char('\n')).toUtf8() + "\n");
    f.close();
    // Emptied so that the last check can pass only if the lines were read from the file.
    gSqlLocalTxt.clear();
    OpenSyncConnections();
    ASSERT_TRUE(SyncConnectionsBound());
    EXPECT_EQ(gSyncSourceConn.side, CopySide::Local);
    EXPECT_EQ(gSyncTargetConn.side, CopySide::Server);
    EXPECT_EQ(gSqlLocalTxt.value(1), inst.dbName(QStringLiteral("Lo")));
}

// Eight workers copy the same window into one local database at once. Equal counts show that no
// row was lost, and as many distinct SYNID values as rows show that none came twice.
TEST_F(CopyConnections, EightWorkstationsCopyEveryRowOnce) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
    // With i from 1 to 20 the days run from 2 to 21 April, all within the copied window.
    for (int i = 1; i <= 20; ++i)
        CopyAddSale(server, QStringLiteral("S"), QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                    QDate(2024, 4, 1 + i % 30));
    CopyAddLines(server, 1500, QDate(2024, 4, 12));
    for (int i = 1; i <= 10; ++i)
        server.execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno) VALUES (?, ?)"),
                         {QStringLiteral("I1"), QStringLiteral("B%1").arg(i)});
    const QString localName = inst.dbName(QStringLiteral("Lo"));
    const ServerSettings s = inst.settings();
    const QStringList errors =
        RunWorkstations(s, inst.dbName(QStringLiteral("Co")), inst.mainDb(), 8, [&](int w, const Db& company, const Db&) {
            const QString cn = QStringLiteral("ws_copy_%1").arg(w);
            {
                // Each worker has a connection name of its own, because Qt replaces an existing
                // connection when its name is added again.
                const Db destination = OpenDatabase(s, localName, cn);
                NoCopyProgress quiet;
                CopyReport report;
                SyncTransactions(company, destination, quiet, from, upto, report);
                destination.close();
            }
            // Comes after the inner block, when destination is gone, since Qt expects no handle to
            // be in use when a connection is removed.
            QSqlDatabase::removeDatabase(cn);
        });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    for (const char* table : {"Sale", "Sld", "Batch"}) {
        const QString t = QString::fromLatin1(table);
        EXPECT_EQ(CopyCount(local, t), CopyCount(server, t)) << table;
        EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(DISTINCT SYNID) FROM %1").arg(t)).toInt(),
                  CopyCount(server, t))
            << table;
    }
}

// Dates, a Null and an apostrophe have to survive the change of engine. On the way back only
// L00001 is new: four bills become five and the single batch stays single.
TEST_F(CopyConnections, ExportToALocalSqliteFileAndBack) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "the server is SQLite already";
    const QString name = QStringLiteral("CopyLocal");
    {
        ServerSettings sqlite;
        sqlite.appFolder = inst.folder();
        QDir().mkpath(QDir(inst.folder()).filePath(QStringLiteral("Data")));
        // The file gets its tables beforehand over a connection of its own, which is dropped again
        // before the copy opens the file by its settings.
        const Db made = OpenSqliteFile(SqliteDatabasePath(sqlite, name), QStringLiteral("mixMake"), true);
        schema::CreateCompanyTables(made);
        made.close();
        QSqlDatabase::removeDatabase(QStringLiteral("mixMake"));
    }
    // Replaces the lines from SetUp and must come before the bind, which picks the target database
    // by them.
    gSqlLocalTxt = {QStringLiteral("sqlite"), name};
    for (int i = 1; i <= 4; ++i)
        CopyAddSale(server, QStringLiteral("S"), QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                    QDate(2024, 4, i));
    server.execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno, PURDATE, Mrp) VALUES (?, ?, ?, ?)"),
                     {QStringLiteral("I1"), QStringLiteral("B1"), QVariant(), 12.25});
    server.execCount(QStringLiteral("INSERT INTO Head (Acno, Acname) VALUES (?, ?)"),
                     {QStringLiteral("A900"), QStringLiteral("D'SOUZA")});

    BindExportConnections();
    ASSERT_EQ(gSyncTargetConn.db.engine(), Engine::SQLite);
    CopyReport out;
    SyncMasters(gSyncSourceConn.db, gSyncTargetConn.db, progress, from, upto, out);
    SyncTransactions(gSyncSourceConn.db, gSyncTargetConn.db, progress, from, upto, out);
    // A second handle on the export target, used to read the file and to add L00001 before the
    // pair is turned round.
    const Db file = gSyncTargetConn.db;
    EXPECT_EQ(CopyCount(file, QStringLiteral("Sale")), 4);
    EXPECT_EQ(NullText(file.scalar(QStringLiteral("SELECT Vdate FROM Sale WHERE Billno = ?"), {QStringLiteral("S00003")})),
              QStringLiteral("2024-04-03"));
    EXPECT_TRUE(file.scalar(QStringLiteral("SELECT PURDATE FROM Batch")).isNull());
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT Acname FROM Head WHERE Acno = ?"), {QStringLiteral("A900")}),
              QStringLiteral("D'SOUZA"));

    const qint64 localBill = CopyAddSale(file, QStringLiteral("L"), QStringLiteral("L00001"), QDate(2024, 4, 20));
    BindImportConnections();
    CopyReport in;
    SyncMasters(gSyncSourceConn.db, gSyncTargetConn.db, progress, from, upto, in);
    SyncTransactions(gSyncSourceConn.db, gSyncTargetConn.db, progress, from, upto, in);
    EXPECT_EQ(CopyCount(server, QStringLiteral("Sale")), 5);
    EXPECT_EQ(CopyCount(server, QStringLiteral("Batch")), 1);
    EXPECT_EQ(server.scalar(QStringLiteral("SELECT SYNID FROM Sale WHERE Billno = ?"), {QStringLiteral("L00001")})
                  .toLongLong(),
              localBill);
}
