/*
 * Builds a pair of company databases for each test and supplies the helpers that fill them and
 * read them back. SetUp opens a scratch company, takes its connection as server and opens a second
 * store as local; a test then passes the two to start or transactions in the direction it wants to
 * copy. Both run over the window from 01/04/2024 to 30/04/2024 and report to one progress object,
 * whose bars keep the values of the latest call.
 */
#pragma once
// Two company databases of the engine under test, server and local, with the
// clock at 30/04/2024 10:00:00, and what the copy tests read back from them.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "exchange/copy_tables.h"
#include "test_env.h"

// Bars and cancel flag as the screen would keep them.
class RecordedCopyProgress : public CopyProgress {
public:
    void tableBar(int value, int max) override {
        table = value;
        tableMax = max;
    }
    void rowBar(int value, int max) override {
        row = value;
        rowMax = max;
        // A call with 0 sets the bar but does not count as a move.
        if (value > 0) ++rowMoves;
    }
    // Without a cancelWhen the answer is no; the test in front is needed because calling an empty
    // std::function throws.
    bool cancelled() override { return cancelWhen && cancelWhen(); }
    // -1 marks a bar that was not set yet, as 0 is a value it can be given.
    int table = -1, tableMax = -1, row = -1, rowMax = -1, rowMoves = 0;
    std::function<bool()> cancelWhen;
};

// Returns the new row's id, which the tests expect to find as SYNID in the other database.
inline qint64 CopyAddSale(const Db& db, const QString& sr, const QString& billno, const QDate& day) {
    return db.insertReturning(QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate) VALUES (?, ?, ?) RETURNING id"),
                              {sr, billno, SqlDateParam(day)});
}

inline qint64 CopyAddLine(const Db& db, const QString& billno, const QDate& day, const QString& icode) {
    return db.insertReturning(
        QStringLiteral("INSERT INTO Sld (SR, Billno, Vdate, ICode, Qnty) VALUES (?, ?, ?, ?, ?) RETURNING id"),
        {QStringLiteral("S"), billno, SqlDateParam(day), icode, 1.0});
}

// Lines of one day in bulk, in two statements.
inline void CopyAddLines(const Db& db, int count, const QDate& day) {
    // The first line serves as the pattern. The recursion counts from 2 to count and copies it
    // once per number, with the number as Qnty: 2500 gives 1 + 2499 lines. As 2 comes out before
    // the limit is tested, count must be at least 2.
    const qint64 first = CopyAddLine(db, QStringLiteral("B0"), day, QStringLiteral("I1"));
    db.execCount(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                "INSERT INTO Sld (SR, Billno, Vdate, ICode, Qnty) "
                                "SELECT s.SR, s.Billno, s.Vdate, s.ICode, n.i FROM n, Sld s WHERE s.id = ?"),
                 {count, first});
}

// SYNID of every row of a table, in order, Null as 0.
inline QList<qlonglong> CopySynids(const Db& db, const QString& table) {
    QList<qlonglong> out;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT SYNID FROM %1 ORDER BY SYNID").arg(table)))
        out << r.at(0).toLongLong();
    return out;
}

// The copy log: "VDATE|TBLNAME|SYNDT" in order.
inline QStringList CopyLogRows(const Db& db, const QString& logName = QString()) {
    QStringList out;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT VDATE, TBLNAME, SYNDT FROM SYNCTBL ORDER BY id")))
        if (logName.isEmpty() || r.at(1).toString() == logName)
            out << NullText(r.at(0)) + QLatin1Char('|') + r.at(1).toString() + QLatin1Char('|') +
                       r.at(2).toString();
    return out;
}

inline int CopyCount(const Db& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

class CopyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        OpenScratchCompany(inst);
        // The copy connections find the company database by this name, so it has to be set before
        // a test binds them.
        gCompanyConnStr = inst.dbName(QStringLiteral("Co"));
        server = gCompanyConn;
        local = OpenScratchStore(inst, QStringLiteral("Lo"), QStringLiteral("copyLocal"), schema::Store::Company);
    }
    void TearDown() override {
        local.close();
        gCompanyConnStr.clear();
    }
    // Both routines, as Start runs them.
    CopyReport start(const Db& source, const Db& destination, CopyObserver* observer = nullptr) {
        CopyReport report;
        SyncMasters(source, destination, progress, from, upto, report, observer);
        if (!report.cancelled) SyncTransactions(source, destination, progress, from, upto, report, observer);
        return report;
    }
    CopyReport transactions(const Db& source, const Db& destination, CopyObserver* observer = nullptr) {
        CopyReport report;
        SyncTransactions(source, destination, progress, from, upto, report, observer);
        return report;
    }

    // Declared before inst, so the fixed time holds while the installation is made and, as members
    // go in reverse order, until it is gone.
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    TestInstallation inst;
    Db server, local;
    RecordedCopyProgress progress;
    const QDate from{2024, 4, 1};
    const QDate upto{2024, 4, 30};
};
