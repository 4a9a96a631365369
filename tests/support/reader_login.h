#pragma once
// A login that can only read, for typed SQL on PostgreSQL: made on the test
// server under a name of its own, given SELECT on the company database's
// tables (and whatever more a test grants it), named on Sql.txt lines 6 and 7
// while it lives, and dropped after. Nothing happens on SQLite.
#include <gtest/gtest.h>

#include <QStringList>

#include "db/app_context.h"
#include "test_env.h"

class ScopedReaderLogin {
public:
    // grants: further statements run as the test server's login, "%1" standing
    // for the reader's name.
    explicit ScopedReaderLogin(const TestInstallation& inst, const QStringList& grants = {})
        : saved_(gSqlTxt) {
        if (TestEngine() != Engine::PostgreSQL) return;
        company_ = gCompanyConn;
        name_ = inst.dbName(QStringLiteral("reader")).toLower();
        // Names made by the tests themselves: safe to write into the statements.
        company_.execDdl(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'reader'").arg(name_));
        company_.execDdl(
            QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(name_));
        // Its session's bounds, as the README's recipe sets them.
        company_.execDdl(QStringLiteral("ALTER ROLE %1 SET work_mem = '16MB'").arg(name_));
        company_.execDdl(QStringLiteral("ALTER ROLE %1 SET temp_file_limit = '1GB'").arg(name_));
        for (const QString& g : grants) company_.execDdl(g.arg(name_));
        QStringList lines = gSqlTxt.isEmpty() ? inst.defaultSqlTxt() : gSqlTxt;
        while (lines.size() < 5) lines << QString();
        lines = lines.mid(0, 5) << name_ << QStringLiteral("reader");
        gSqlTxt = lines;
    }
    ~ScopedReaderLogin() {
        gSqlTxt = saved_;
        if (name_.isEmpty()) return;
        // Its grants go with DROP OWNED; the role has no session left open.
        try {
            company_.execDdl(QStringLiteral("DROP OWNED BY %1").arg(name_));
            company_.execDdl(QStringLiteral("DROP ROLE %1").arg(name_));
        } catch (const DbError& e) {
            ADD_FAILURE() << "the reader login stays: " << e.text().toStdString();
        }
    }
    ScopedReaderLogin(const ScopedReaderLogin&) = delete;
    ScopedReaderLogin& operator=(const ScopedReaderLogin&) = delete;
    const QString& name() const { return name_; }
    // The installation's server, logged in to as the reader.
    ServerSettings settings(const TestInstallation& inst) const {
        ServerSettings s = inst.settings();
        s.user = name_;
        s.password = QStringLiteral("reader");
        s.osLogin = false;
        return s;
    }

private:
    QStringList saved_;
    Db company_;
    QString name_;
};
