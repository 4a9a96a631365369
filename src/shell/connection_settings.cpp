#include "shell/connection_settings.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "common/prompts.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"

int ReadSettingsLines(const QString& path, QStringList& holder) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("Cannot read the settings file %1: %2").arg(path, f.errorString()));
    QTextStream in(&f);
    int n = 0;
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (n < holder.size())
            holder[n] = line;
        else
            holder << line;
        ++n;
    }
    return n;
}

void ReadSqlTxt(const QString& path) {
    if (ReadSettingsLines(path, gSqlTxt) > 0) gSqlTxtRead = QStringLiteral("YES");
}

void ReadSqlLocalTxt(const QString& path) { ReadSettingsLines(path, gSqlLocalTxt); }
void ReadFtpTxt(const QString& path) { ReadSettingsLines(path, gFtpTxt); }

ServerSettings SettingsFromLines(const QString& appFolder, const QStringList& lines) {
    auto line = [&](int n) { return n <= lines.size() ? lines.at(n - 1).trimmed() : QString(); };
    ServerSettings s;
    s.appFolder = appFolder;
    const QString server = line(1);
    s.mainDb = line(2);
    if (server.isEmpty() || server.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) {
        s.engine = Engine::SQLite;
    } else {
        s.engine = Engine::PostgreSQL;
        // host[:port]; a socket folder may itself hold no colon.
        const int colon = server.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int port = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
        if (ok) {
            s.host = server.left(colon);
            s.port = port;
        } else {
            s.host = server;
        }
        // Only the exact text "Local" selects the operating-system login.
        s.osLogin = lines.size() >= 5 && lines.at(4).trimmed() == QLatin1String("Local");
        if (!s.osLogin) {
            s.user = line(3);
            s.password = lines.size() >= 4 ? lines.at(3) : QString();
        }
    }
    if (s.mainDb.isEmpty()) throw DbError(QStringLiteral("Sql.txt names no main database on its second line"));
    return s;
}

ServerSettings CurrentServerSettings() { return SettingsFromLines(gAppFolder, gSqlTxt); }

QString CreateDatabaseQuestion(const QString& name) {
    return QStringLiteral("DATABASE  (") + name + QStringLiteral(") NOT EXIST , DO YOU WANT TO CREATE NEW DATABASE ?");
}

bool CheckMainDatabase(const QString& name) {
    const ServerSettings s = CurrentServerSettings();
    QDir().mkpath(QDir(s.appFolder).filePath(QStringLiteral("Data")));
    if (DatabaseExists(s, name)) return false;
    if (prompts().ask(kAppTitle, CreateDatabaseQuestion(name)) != Answer::Yes) return false;
    CreateDatabase(s, name);
    try {
        gMainConn = OpenDatabase(s, name, kMainConnName);
        schema::CreateMainTables(gMainConn);
    } catch (...) {
        gMainConn.close();
        gMainConn = Db();
        QSqlDatabase::removeDatabase(kMainConnName);
        DropDatabase(s, name);
        throw;
    }
    return true;
}

void OpenMainConnection() {
    const ServerSettings s = CurrentServerSettings();
    if (gMainConn.valid() && gMainConn.isOpen()) return;
    gMainConn = OpenDatabase(s, s.mainDb, kMainConnName);
}

void OpenCompanyDatabase(const QString& name) {
    const ServerSettings s = CurrentServerSettings();
    QDir().mkpath(QDir(s.appFolder).filePath(QStringLiteral("Data")));
    bool created = false;
    if (!DatabaseExists(s, name) && prompts().ask(kAppTitle, CreateDatabaseQuestion(name)) == Answer::Yes) {
        CreateDatabase(s, name);
        created = true;
    }
    try {
        gCompanyConnStr = name;
        gCompanyConn = OpenDatabase(s, name, kCompanyConnName);
        schema::CreateCompanyTables(gCompanyConn);
    } catch (...) {
        if (created) {
            gCompanyConn.close();
            gCompanyConn = Db();
            QSqlDatabase::removeDatabase(kCompanyConnName);
            DropDatabase(s, name);
        }
        throw;
    }
}

QString TableExists(const QString& table) {
    return gMainConn.tableExists(table) ? QStringLiteral("True") : QStringLiteral("False");
}

QString FieldExists(const QString& table, const QString& column) {
    return gMainConn.fieldExists(table, column) ? QStringLiteral("True") : QStringLiteral("False");
}
