#include "masters/master_code.h"

#include <QSqlQuery>
#include <vector>

#include "common/text_format.h"
#include "db/like.h"

namespace {

struct Member {
    MasterCode kind;
    const char* table;
    const char* column;
};

// The program's own list of coded tables: no table or column name ever comes
// from elsewhere.
constexpr Member kMembers[] = {
    {MasterCode::Product, "Product", "ICode"},
    {MasterCode::Category, "IGroup", "GCode"},
    {MasterCode::Unit, "UNIT", "UCode"},
    {MasterCode::Manufacturer, "COMPANY", "CompCode"},
    {MasterCode::Account, "Head", "Acno"},
    {MasterCode::Salesman, "Sman", "SCODE"},
    {MasterCode::SalesmanCard, "Sman", "BarCode"},
    {MasterCode::Installation, "MComp", "INSTDIR"},
};

const Member& memberOf(MasterCode kind) {
    for (const Member& m : kMembers)
        if (m.kind == kind) return m;
    throw AppError(QStringLiteral("Unknown master code kind"));
}

constexpr int kLastCounter = 999;

QString counterText(int n) { return ZeroPad(QString::number(n), 3); }

}  // namespace

LockKey MasterCodeLock(MasterCode kind) {
    const Member& m = memberOf(kind);
    return locks::masterCode(QLatin1String(m.table), QLatin1String(m.column));
}

QString MasterCodeTable(MasterCode kind) { return QLatin1String(memberOf(kind).table); }
QString MasterCodeColumn(MasterCode kind) { return QLatin1String(memberOf(kind).column); }

QString MasterCodePrefix(MasterCode kind, const QString& name, int year) {
    if (kind == MasterCode::Installation) {
        // The code names a folder and a database: letters and digits only.
        QString first = QStringLiteral("X");
        for (const QChar c : name) {
            if (c.unicode() < 128 && c.isLetterOrNumber()) {
                first = c.toUpper();
                break;
            }
        }
        return first +
               QStringLiteral("%1").arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
    }
    const QString p = name.left(3);
    return kind == MasterCode::Account ? p.trimmed() : p;
}

QString NextFreeCode(const Db& db, MasterCode kind, const QString& prefix) {
    const Member& m = memberOf(kind);
    const QString sql = (QStringLiteral("SELECT %1 FROM %2 WHERE ") + LikeSql(db.engine(), QStringLiteral("%1")))
                            .arg(QLatin1String(m.column), QLatin1String(m.table));
    QSqlQuery q = db.exec(sql, {LikePattern(prefix, LikeMatch::StartsWith)});
    std::vector<bool> taken(kLastCounter + 1, false);
    while (q.next()) {
        if (q.value(0).isNull()) continue;
        const QString code = q.value(0).toString().trimmed();
        if (code.size() != prefix.size() + 3) continue;
        if (QStringView(code).left(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const QStringView digits = QStringView(code).right(3);
        bool allDigits = true;
        for (const QChar c : digits) allDigits &= c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int n = allDigits ? digits.toInt(&ok) : 0;
        if (ok && n >= 1) taken[n] = true;
    }
    for (int n = 1; n <= kLastCounter; ++n)
        if (!taken[n]) return prefix + counterText(n);
    throw AppError(QStringLiteral("All codes from %1001 to %1999 are taken").arg(prefix));
}

QString ProposeMasterCode(const Db& db, MasterCode kind, const QString& name, int year) {
    return NextFreeCode(db, kind, MasterCodePrefix(kind, name, year));
}

void LockMasterCodeSeries(UnitOfWork& uow, MasterCode kind) { uow.lock({MasterCodeLock(kind)}); }

QString TakeMasterCode(const Db& db, UnitOfWork& uow, MasterCode kind, const QString& name,
                       int year) {
    LockMasterCodeSeries(uow, kind);
    return ProposeMasterCode(db, kind, name, year);
}

bool MasterCodeTaken(const Db& db, MasterCode kind, const QString& code) {
    const Member& m = memberOf(kind);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %2 WHERE %1 = ?")
                            .arg(QLatin1String(m.column), QLatin1String(m.table));
    return db.scalar(sql, {code.trimmed()}).toInt() > 0;
}
