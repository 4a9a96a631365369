#include "closing_bench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "admin/year_end_closing.h"
#include "db/dialect.h"
#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "shell/company_master.h"

namespace {

double clTimeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

QSqlQuery clRaw(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i) q.bindValue(i, params[i]);
    ok = ok && q.exec();
    if (!ok)
        throw DbError(q.lastError().text() + QStringLiteral(" [") + sql.left(200) +
                      QLatin1Char(']'));
    return q;
}

// Every column of a master but its identity, as the closing copies them.
QStringList clColumns(const QString& table) {
    QStringList out;
    for (const schema::Column& c : schema::findTable(schema::Store::Company, table)->columns)
        if (c.type != schema::ColType::Identity) out << c.name;
    return out;
}

// Removes the company a closing made: its main rows, database and folder.
void clForget(const Db& main, const ServerSettings& s, const ClosingResult& r) {
    for (const char* t : {"MComp", "PMeter", "SMS"})
        main.exec(QStringLiteral("DELETE FROM %1 WHERE INSTDIR = ?").arg(QLatin1String(t)),
                  {r.instDir});
    DropDatabase(s, r.dbName);
    QDir(QDir(s.appFolder).filePath(r.instDir)).removeRecursively();
}

void clSqliteReference(const Db& co, const ServerSettings& s, const QString& name) {
    const QSqlDatabase h = co.handle();
    clRaw(h, QStringLiteral("ATTACH DATABASE ? AS dst"), {SqliteDatabasePath(s, name)});
    clRaw(h, QStringLiteral("BEGIN"));
    for (const QString& t : ClosingEmptiedTables())
        clRaw(h, QStringLiteral("DELETE FROM dst.%1").arg(t));
    for (const QString& t : ClosingMasterTables()) {
        const QString cols = clColumns(t).join(QStringLiteral(", "));
        clRaw(h, QStringLiteral("INSERT INTO dst.%1 (%2) SELECT %2 FROM main.%1").arg(t, cols));
    }
    clRaw(h, QStringLiteral("COMMIT"));
    clRaw(h, QStringLiteral("DETACH DATABASE dst"));
}

void clPgReference(const Db& co, const Db& dst) {
    const QSqlDatabase src = co.handle();
    QSqlDatabase out = dst.handle();
    out.transaction();
    for (const QString& t : ClosingEmptiedTables()) {
        QSqlQuery q(out);
        if (!q.exec(QStringLiteral("TRUNCATE TABLE %1 RESTART IDENTITY").arg(t)))
            throw DbError(q.lastError().text());
    }
    for (const QString& t : ClosingMasterTables()) {
        const QStringList cols = clColumns(t);
        const int width = cols.size();
        const int perInsert = std::min(1000, 30000 / width);
        const QString one = QLatin1Char('(') +
                            QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) +
                            QLatin1Char(')');
        QSqlQuery q =
            clRaw(src, QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), t));
        QSqlQuery full(out);
        bool fullReady = false;
        QVariantList values;
        int rows = 0;
        const auto flush = [&] {
            if (rows == 0) return;
            QSqlQuery part(out);
            QSqlQuery& ins = rows == perInsert ? full : part;
            if (rows != perInsert || !fullReady) {
                if (!ins.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                     .arg(t, cols.join(QLatin1Char(',')),
                                          QStringList(rows, one).join(QLatin1Char(',')))))
                    throw DbError(ins.lastError().text());
                fullReady = fullReady || rows == perInsert;
            }
            for (int i = 0; i < values.size(); ++i) ins.bindValue(i, values[i]);
            if (!ins.exec()) throw DbError(ins.lastError().text());
            values.clear();
            rows = 0;
        };
        while (q.next()) {
            for (int i = 0; i < width; ++i) values << q.value(i);
            if (++rows == perInsert) flush();
        }
        flush();
    }
    out.commit();
}

}  // namespace

std::vector<ReportTiming> RunClosingBenches(const Db& co, const ServerSettings& s,
                                            const QString& prefix, int repeat,
                                            const std::function<void(const QString&)>& say) {
    ReportTiming closing{
        QStringLiteral("year-end closing (CloseFinancialYear)"),
        {},
        {},
        co.isPg() ? QStringLiteral("new database, one SELECT per table, multi-row INSERTs")
                  : QStringLiteral("new database, ATTACH, INSERT ... SELECT per table")};
    const QString cn = QStringLiteral("bench_closing_main");
    {
        const Db main = OpenDatabase(s, s.mainDb, cn);
        const qint64 companyId =
            main.scalar(QStringLiteral("SELECT COMPANYID FROM MComp WHERE TBL_STAR = ?"),
                        {co.recordedName()})
                .toLongLong();
        SetCompanyDbPrefix(prefix + QStringLiteral("_cl_"));
        const QString refName = prefix + QStringLiteral("_clref");
        for (int r = 0; r < repeat; ++r) {
            int steps = 0;
            ClosingHooks hooks;
            hooks.progress = [&](int) { ++steps; };
            hooks.cancelled = [] { return false; };
            ClosingResult made;
            Db::resetCounts();
            closing.program.push_back(clTimeMs(
                [&] { made = CloseFinancialYear(s, companyId, QDate(2026, 4, 2), hooks); }));
            say(QStringLiteral("closing %1: %2 statements, %3 progress steps")
                    .arg(made.instDir)
                    .arg(Db::statementCount())
                    .arg(steps));
            clForget(main, s, made);

            if (DatabaseExists(s, refName)) DropDatabase(s, refName);
            closing.reference.push_back(clTimeMs([&] {
                schema::CreateCompanyDatabase(s, refName);
                if (co.isPg()) {
                    const QString dn = QStringLiteral("bench_closing_ref");
                    {
                        const Db dst = OpenDatabase(s, refName, dn);
                        clPgReference(co, dst);
                        dst.close();
                    }
                    QSqlDatabase::removeDatabase(dn);
                } else {
                    clSqliteReference(co, s, refName);
                }
            }));
            DropDatabase(s, refName);
        }
        SetCompanyDbPrefix(QString());
        main.close();
    }
    QSqlDatabase::removeDatabase(cn);
    return {closing};
}
