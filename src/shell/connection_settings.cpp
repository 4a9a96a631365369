#include "shell/connection_settings.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <optional>

#include <sys/stat.h>

#include "common/clock.h"
#include "common/document_guard.h"
#include "common/prompts.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "db/owner_only.h"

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

namespace {
// What Sql.txt was when it was last read, to see that it changed since.
struct SqlTxtStamp {
    QString path;
    qint64 modifiedNs = -1;
    qint64 size = -1;
    quint64 inode = 0;
    bool operator==(const SqlTxtStamp&) const = default;
};
std::optional<SqlTxtStamp> gSqlTxtStamp;

std::optional<SqlTxtStamp> sqlTxtStampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return SqlTxtStamp{path, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       qint64(st.st_size), quint64(st.st_ino)};
}
}  // namespace

void ReadSqlTxt(const QString& path) {
    const std::optional<SqlTxtStamp> stamp = sqlTxtStampOf(path);
    if (ReadSettingsLines(path, gSqlTxt) > 0) gSqlTxtRead = QStringLiteral("YES");
    gSqlTxtStamp = stamp;
}

bool RereadSqlTxtReaderLines() {
    if (!gSqlTxtStamp) return false;
    const std::optional<SqlTxtStamp> now = sqlTxtStampOf(gSqlTxtStamp->path);
    if (!now || *now == *gSqlTxtStamp) return false;
    QStringList lines;
    try {
        ReadSettingsLines(now->path, lines);
    } catch (const DbError&) {
        return false;  // being rewritten: read at the next look
    }
    while (gSqlTxt.size() < 7) gSqlTxt << QString();
    gSqlTxt[5] = lines.value(5);
    gSqlTxt[6] = lines.value(6);
    gSqlTxtStamp = now;
    return true;
}

void ReadSqlLocalTxt(const QString& path) { ReadSettingsLines(path, gSqlLocalTxt); }
void ReadFtpTxt(const QString& path) { ReadSettingsLines(path, gFtpTxt); }

namespace {
// Line 1 of Sql.txt: host[:port], [IPv6 address][:port], a bare IPv6
// address (more than one colon, the default port) or a socket folder.
void readServer(const QString& server, ServerSettings& s) {
    auto refuse = [&](const QString& why) {
        throw DbError(QStringLiteral("Sql.txt line 1 \"%1\" %2").arg(server, why));
    };
    auto readPort = [&](const QString& text) {
        bool ok = false;
        const int port = text.toInt(&ok);
        if (!ok || port < 1 || port > 65535) refuse(QStringLiteral("names no valid port"));
        s.port = port;
    };
    if (server.contains(QLatin1Char('@')))
        refuse(QStringLiteral("holds a user name: the user and password go on lines 3 and 4"));
    if (server.startsWith(QLatin1Char('['))) {
        const qsizetype close = server.indexOf(QLatin1Char(']'));
        if (close < 0) refuse(QStringLiteral("opens an address with \"[\" but does not close it"));
        s.host = server.mid(1, close - 1).trimmed();
        if (s.host.isEmpty()) refuse(QStringLiteral("names no host between \"[\" and \"]\""));
        const QString after = server.mid(close + 1);
        if (after.isEmpty()) return;
        if (!after.startsWith(QLatin1Char(':')))
            refuse(QStringLiteral("may only have \":port\" after the address"));
        readPort(after.mid(1));
        return;
    }
    if (server.count(QLatin1Char(':')) > 1) {
        s.host = server;
        return;
    }
    // A socket folder may itself hold no colon.
    const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
    if (ok) {
        s.host = server.left(colon);
        s.port = port;
    } else {
        s.host = server;
    }
}
}  // namespace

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
        readServer(server, s);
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
    MakeOwnerOnlyPath(QDir(s.appFolder).filePath(QStringLiteral("Data")));
    // Opening it is the test: the server's refusal tells a missing database,
    // so no connection is made only to look.
    try {
        gMainConn = OpenDatabase(s, name, kMainConnName);
        return false;
    } catch (const DbError& e) {
        if (!e.missingDatabase()) throw;
    }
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
    MakeOwnerOnlyPath(QDir(s.appFolder).filePath(QStringLiteral("Data")));
    bool created = false;
    try {
        gCompanyConnStr = name;
        try {
            gCompanyConn = OpenDatabase(s, name, kCompanyConnName);
        } catch (const DbError& e) {
            if (!e.missingDatabase() ||
                prompts().ask(kAppTitle, CreateDatabaseQuestion(name)) != Answer::Yes)
                throw;
            schema::CreateCompanyDatabase(s, name);
            created = true;
            gCompanyConn = OpenDatabase(s, name, kCompanyConnName);
        }
        schema::CreateCompanyTables(gCompanyConn);
        // A lost reply is looked up by the till's next action; a month-old
        // token tells nobody anything.
        ForgetDocumentTokensBefore(gCompanyConn, Today().addDays(-30));
    } catch (...) {
        // The connection now names this database: none is better than one
        // that the rest of the context does not describe.
        gCompanyConn.close();
        gCompanyConn = Db();
        QSqlDatabase::removeDatabase(kCompanyConnName);
        if (created) DropDatabase(s, name);
        throw;
    }
}

QString TableExists(const QString& table) {
    return gMainConn.tableExists(table) ? QStringLiteral("True") : QStringLiteral("False");
}

QString FieldExists(const QString& table, const QString& column) {
    return gMainConn.fieldExists(table, column) ? QStringLiteral("True") : QStringLiteral("False");
}

Db& MappedSlotConn(int k) { return k == 1 ? gMapConn1 : k == 2 ? gMapConn2 : gMapConn3; }

QStringList& MappedSlotSettings(int k) {
    return k == 1 ? gMapSettings1 : k == 2 ? gMapSettings2 : gMapSettings3;
}

namespace {
QString mappedSlotConnName(int k) { return QStringLiteral("gMapConn%1").arg(k); }

void clearMappedSlot(int k) {
    Db& c = MappedSlotConn(k);
    if (c.valid()) c.close();
    c = Db();
    MappedSlotSettings(k).clear();
    while (gMapShortNames.size() < 3) gMapShortNames << QString();
    gMapShortNames[k - 1].clear();
}
}  // namespace

QStringList MappedSettingsLines(const QString& server, const QString& database, const QString& user,
                                const QString& password, const QString& serverType) {
    return {server.trimmed(), database.trimmed(), user, password, serverType.trimmed()};
}

Db OpenMappedDatabase(const QStringList& lines, const QString& connectionName) {
    const ServerSettings s = SettingsFromLines(gAppFolder, lines);
    try {
        return OpenDatabase(s, s.mainDb, connectionName);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("%1 (the mapped database \"%2\")").arg(e.text(), s.mainDb),
                      e.sqlState());
    }
}

namespace {
// SERVERNAME, DATABASENAME, USERID, PASSWORD, SERVERTYPE, SNAME, MASTERSERVER.
QList<QVariantList> mappedRowsForSlots(const QString& order) {
    return gMainConn.rows(QStringLiteral("SELECT SERVERNAME, DATABASENAME, USERID, PASSWORD, "
                                         "SERVERTYPE, SNAME, MASTERSERVER FROM MAPDATABASE "
                                         "ORDER BY %1")
                              .arg(order));
}
QStringList mappedLinesOf(const QVariantList& r) {
    return MappedSettingsLines(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(),
                               r.at(3).toString(), r.at(4).toString());
}
}  // namespace

void ConnectMappedDatabases() {
    const QList<QVariantList> rows = mappedRowsForSlots(QStringLiteral("DATABASENAME, id"));
    for (int k = 1; k <= 3; ++k) {
        clearMappedSlot(k);
        if (k > rows.size()) continue;
        MappedSlotSettings(k) = mappedLinesOf(rows.at(k - 1));
        gMapShortNames[k - 1] = rows.at(k - 1).at(5).toString();
    }
}

Db OpenMappedSlot(int k) {
    Db& c = MappedSlotConn(k);
    if (!c.valid() || !c.isOpen())
        c = OpenMappedDatabase(MappedSlotSettings(k), mappedSlotConnName(k));
    return c;
}

void ConnectMasterServer() {
    // Of several master rows the last by database name wins, as the map is read.
    const QList<QVariantList> rows = mappedRowsForSlots(QStringLiteral("DATABASENAME, id"));
    const QVariantList* master = nullptr;
    for (const QVariantList& r : rows)
        if (r.at(6).toInt() == 1) master = &r;
    if (!master) throw DbError(QStringLiteral("No master company database is mapped."));
    if (gMapConn1.valid()) gMapConn1.close();
    gMapShortNames[0] = master->at(5).toString();
    gMapConn1 = OpenMappedDatabase(mappedLinesOf(*master), mappedSlotConnName(1));
}
