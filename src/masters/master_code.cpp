#include "masters/master_code.h"

#include <QSqlQuery>
#include <vector>

#include "common/text_format.h"
#include "db/dialect.h"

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

namespace {

// The counter a stored code holds: the prefix (without letter case) and three
// digits, blanks around it aside; 0 for none.
int counterOf(QStringView stored, const QString& prefix) {
    const QStringView code = stored.trimmed();
    if (code.size() != prefix.size() + 3) return 0;
    const QStringView digits = code.right(3);
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    if (code.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0) return 0;
    return digits.toInt();
}

// Marks the counters that the codes of the kind's table hold. Only a code that
// begins with the prefix and a digit can hold one (blanks are trimmed off its
// end alone), and those are read through the code's index as one text: a row
// each would cost more than the rest of an item save. A code holding the
// separator itself has them read again row by row.
void markTaken(const Db& db, const Member& m, const QString& prefix, std::vector<bool>& taken) {
    const QString column = QLatin1String(m.column);
    const QString where = QStringLiteral(" FROM %1 WHERE ").arg(QLatin1String(m.table)) +
                          dialect::textRangeSql(db.engine(), column);
    const QVariantList range{prefix + QLatin1Char('0'), prefix + QLatin1Char(':')};
    const QVariantList r = db.rows(QStringLiteral("SELECT COUNT(%1), ").arg(column) +
                                       dialect::textListAgg(db.engine(), column) + where,
                                   range)
                               .value(0);
    const qsizetype count = r.value(0).toLongLong();
    if (count == 0) return;
    const QString all = r.value(1).toString();
    const QChar separator(dialect::kListSeparator);
    if (all.count(separator) + 1 == count) {
        for (const QStringView code : QStringView(all).tokenize(separator))
            taken[counterOf(code, prefix)] = true;
        return;
    }
    for (const QVariantList& row : db.rows(QStringLiteral("SELECT ") + column + where, range))
        if (!row.value(0).isNull()) taken[counterOf(row.value(0).toString(), prefix)] = true;
}

}  // namespace

QString NextFreeCode(const Db& db, MasterCode kind, const QString& prefix,
                     const CodeTakenElsewhere& elsewhere) {
    std::vector<bool> taken(kLastCounter + 1, false);  // [0]: codes that hold none
    markTaken(db, memberOf(kind), prefix, taken);
    for (int n = 1; n <= kLastCounter; ++n)
        if (!taken[n] && !(elsewhere && elsewhere(prefix + counterText(n))))
            return prefix + counterText(n);
    throw AppError(QStringLiteral("All codes from %1 to %2 are taken")
                       .arg(prefix + counterText(1), prefix + counterText(kLastCounter)));
}

QString ProposeMasterCode(const Db& db, MasterCode kind, const QString& name, int year,
                          const CodeTakenElsewhere& elsewhere) {
    return NextFreeCode(db, kind, MasterCodePrefix(kind, name, year), elsewhere);
}

void LockMasterCodeSeries(UnitOfWork& uow, MasterCode kind) { uow.lock({MasterCodeLock(kind)}); }

QString TakeMasterCode(const Db& db, UnitOfWork& uow, MasterCode kind, const QString& name,
                       int year, const CodeTakenElsewhere& elsewhere) {
    LockMasterCodeSeries(uow, kind);
    return ProposeMasterCode(db, kind, name, year, elsewhere);
}

namespace {

// The shown code while it still has the prefix's form and taken(code) says
// it is free, else the next free one; the series held first.
template <typename Taken>
QString takeShown(const Db& db, UnitOfWork& uow, MasterCode kind, const QString& name,
                  const QString& shown, Taken taken) {
    LockMasterCodeSeries(uow, kind);
    const QString prefix = MasterCodePrefix(kind, name, 0);
    const QString code = shown.trimmed();
    if (counterOf(code, prefix) > 0 && !taken(code)) return code;
    return NextFreeCode(db, kind, prefix);
}

}  // namespace

QString TakeShownMasterCode(const Db& db, UnitOfWork& uow, MasterCode kind, const QString& name,
                            const QString& shown) {
    return takeShown(db, uow, kind, name, shown,
                     [&](const QString& code) { return MasterCodeTaken(db, kind, code); });
}

QString TakeShownMasterCode(const Db& db, UnitOfWork& uow, MasterCode kind, const QString& name,
                            const QString& shown, bool shownTaken) {
    return takeShown(db, uow, kind, name, shown, [shownTaken](const QString&) { return shownTaken; });
}

bool MasterCodeTaken(const Db& db, MasterCode kind, const QString& code) {
    const Member& m = memberOf(kind);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %2 WHERE %1 = ?")
                            .arg(QLatin1String(m.column), QLatin1String(m.table));
    return db.scalar(sql, {code.trimmed()}).toInt() > 0;
}
