#include "masters/ledger_groups.h"

#include <QSqlQuery>
#include <QVariant>

#include "common/nulls.h"

const std::vector<StandardGroup>& StandardGroups() {
    static const std::vector<StandardGroup> groups = {
        {"Capital Account", "MAIN", "LIABILITIES", "BL", "CR", 1},
        {"Current Liabilities", "MAIN", "LIABILITIES", "BL", "CR", 2},
        {"Sundry Creditors", "CURRENT LIABILITIES", "LIABILITIES", "BL", "CR", 3},
        {"Duties & Taxes", "CURRENT LIABILITIES", "LIABILITIES", "BL", "DR", 4},
        {"Provisions", "CURRENT LIABILITIES", "LIABILITIES", "BL", "DR", 5},
        {"Loans (Liability)", "MAIN", "LIABILITIES", "BL", "CR", 6},
        {"Bank OD A/c", "Loans (Liability)", "LIABILITIES", "BL", "CR", 7},
        {"Secured Loans", "MAIN", "LIABILITIES", "BL", "CR", 8},
        {"Unsecured Loans", "MAIN", "LIABILITIES", "BL", "DR", 9},
        {"Suspense A/C", "MAIN", "LIABILITIES", "BL", "CR", 10},
        {"Current Assets", "MAIN", "ASSITS", "BL", "DR", 11},
        {"Bank Accounts", "CAPITAL ACCOUNT", "ASSITS", "BL", "DR", 12},
        {"Cash-in-Hand", "CAPITAL ACCOUNT", "ASSITS", "BL", "DR", 13},
        {"Stock-in-Hand", "CAPITAL ACCOUNT", "ASSITS", "BL", "CR", 14},
        {"Sundry Debtors", "CURRENT ASSETS", "ASSETS", "BL", "DR", 15},
        {"Fixed Assets", "MAIN", "ASSITS", "BL", "DR", 16},
        {"Investments", "MAIN", "ASSETS", "BL", "DR", 17},
        {"Deposits (ASSET)", "CAPITAL ACCOUNT", "ASSITS", "BL", "DR", 18},
        {"Branch / Divisions", "MAIN", "ASSITS", "BL", "CR", 19},
        {"Reserves & Surplus", "MAIN", "ASSITS", "BL", "CR", 20},
        {"Loans & Advances (Asset)", "CURRENT ASSETS", "ASSETS", "BL", "DR", 21},
        {"Misc.Expenses (ASSET)", "CURRENT ASSETS", "ASSITS", "BL", "DR", 22},
        {"Sales Accounts", "MAIN", "INCOME", "TR", "CR", 23},
        {"Purchase Accounts", "MAIN", "EXPENSES", "TR", "DR", 24},
        {"Direct Incomes", "MAIN", "INCOME", "TR", "CR", 25},
        {"Direct Expenses", "MAIN", "EXPENSES", "TR", "DR", 26},
        {"Indirect Expenses", "MAIN", "EXPENSES", "PL", "DR", 27},
        {"InDirect Incomes", "MAIN", "INCOME", "PL", "CR", 28},
    };
    return groups;
}

const std::vector<GroupRename>& GroupRenames() {
    static const std::vector<GroupRename> renames = {
        {"BANK", "Bank Accounts"},
        {"BANK OD A/C", "Bank OD A/c"},
        {"CAPITAL Account", "Capital Account"},
        {"CASH IN HAND", "Cash-in-Hand"},
        {"CURRENT ASSETS", "Current Assets"},
        {"CURRENT LIABILITES", "Current Liabilities"},
        {"DIRECT EXPENCES", "Direct Expenses"},
        {"DIRECT INCOME", "Direct Incomes"},
        {"DUITES & TAXES", "Duties & Taxes"},
        {"FIXED ASSETS", "Fixed Assets"},
        {"INDIRECT INCOME", "InDirect Incomes"},
        {"INDIRECT EXPENSES", "InDirect Expenses"},
        {"INVESTMENTS", "Investments"},
        {"LOAN & ADV", "Loans & Advances (Asset)"},
        {"SUNDRY CREDITORS", "Sundry Creditors"},
        {"SUNDRY DEBTORS", "Sundry Debtors"},
        {"SUSPENSE A/C", "Suspense A/C"},
        {"SALE ACCOUNT", "Sales Accounts"},
        {"PURCHASE ACCOUNT", "Purchase Accounts"},
        {"PROVISIONS", "Provisions"},
    };
    return renames;
}

namespace {

int insertMissing(const Db& db) {
    int added = 0;
    for (const StandardGroup& g : StandardGroups()) {
        const QString name = QString::fromUtf8(g.name);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp WHERE GCode = ?"), {name}).toInt() >
            0)
            continue;
        db.exec(QStringLiteral(
                    "INSERT INTO Grp (GName, GCode, Gtype, MainGroup, AcType, AcSide, IndexId) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {name, name, QString::fromUtf8(g.parent), QString::fromUtf8(g.mainGroup),
                 QString::fromUtf8(g.acType), QString::fromUtf8(g.acSide), g.indexId});
        ++added;
    }
    return added;
}

}  // namespace

int InsertMissingStandardGroups(const Db& db) {
    UnitOfWork uow(db);
    const int added = insertMissing(db);
    uow.commit();
    return added;
}

QStringList GroupNames(const Db& db) {
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT GName FROM Grp ORDER BY GName"));
    while (q.next()) names << NullText(q.value(0));
    return names;
}

QStringList UnderGroupList(const Db& db) {
    QStringList names = GroupNames(db);
    if (!names.isEmpty()) names.prepend(QStringLiteral("Main"));
    return names;
}

QString StatementCaption(const QVariant& acType) {
    if (acType.isNull()) return {};
    const QString t = acType.toString();
    if (t == QLatin1String("BL")) return QStringLiteral("Balance Sheet");
    if (t == QLatin1String("TR")) return QStringLiteral("Trading Account");
    return QStringLiteral("P&L Account");
}

QString SideCaption(const QVariant& acSide) {
    if (acSide.isNull()) return {};
    return acSide.toString() == QLatin1String("DR") ? QStringLiteral("Debit")
                                                    : QStringLiteral("Credit");
}

QList<GroupListRow> GroupList(const Db& db, const QString& filter) {
    const QString cols = QStringLiteral("SELECT GName, Gtype, MainGroup, AcType, AcSide FROM Grp ");
    QSqlQuery q;
    if (filter.isEmpty() || filter == kGroupFilterHint) {
        q = db.exec(cols + QStringLiteral("ORDER BY GName"));
    } else {
        const QString like = filter + QLatin1Char('%');
        q = db.exec(
            cols + QStringLiteral(
                       "WHERE GName LIKE ? OR Gtype LIKE ? OR MainGroup LIKE ? ORDER BY GName"),
            {like, like, like});
    }
    QList<GroupListRow> rows;
    while (q.next())
        rows.push_back({NullText(q.value(0)), NullText(q.value(1)), NullText(q.value(2)),
                        StatementCaption(q.value(3)), SideCaption(q.value(4))});
    return rows;
}

int GroupCount(const Db& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp")).toInt();
}

std::optional<Refusal> SaveGroup(const Db& db, const GroupEntry& e) {
    if (e.name.isEmpty())
        return Refusal{QStringLiteral(" Invalid Group !!"), int(GroupField::Name)};
    if (e.parent.isEmpty())
        return Refusal{QStringLiteral(" Invalid Group Type!!"), int(GroupField::Parent)};
    const int index = static_cast<int>(LeadingNumber(e.index));
    UnitOfWork uow(db);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp WHERE GName = ?"), {e.name}).toInt() ==
        0) {
        db.exec(QStringLiteral(
                    "INSERT INTO Grp (GName, GCode, Gtype, MainGroup, AcType, AcSide, IndexId) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {e.name, e.name, e.parent, e.mainGroup, e.acType, e.acSide, index});
    } else {
        db.exec(QStringLiteral(
                    "UPDATE Grp SET GCode = ?, Gtype = ?, MainGroup = ?, AcType = ?, AcSide = ?, "
                    "IndexId = ? WHERE GName = ?"),
                {e.name, e.parent, e.mainGroup, e.acType, e.acSide, index, e.name});
    }
    uow.commit();
    return std::nullopt;
}

int AccountsInGroup(const Db& db, const QString& name) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head WHERE GName = ?"), {name}).toInt();
}

std::optional<QString> DeleteGroup(const Db& db, const QString& name) {
    UnitOfWork uow(db);
    const int used = AccountsInGroup(db, name);
    if (used > 0)
        return QStringLiteral(
                   "The group \"%1\" cannot be deleted: %2 account(s) are under it. "
                   "Move them to another group first.")
            .arg(name)
            .arg(used);
    db.exec(QStringLiteral("DELETE FROM Grp WHERE GName = ?"), {name});
    uow.commit();
    return std::nullopt;
}

void ResetGroupsToStandard(const Db& db) {
    UnitOfWork uow(db);
    // Keep the operator's groups as they stand, to put back the ones in use.
    struct Saved {
        QVariant code, parent, mainGroup, acType, acSide, index;
    };
    QList<QPair<QString, Saved>> saved;
    {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT GName, GCode, Gtype, MainGroup, AcType, AcSide, IndexId FROM Grp"));
        while (q.next())
            saved.push_back(
                {NullText(q.value(0)),
                 {q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)}});
    }
    db.exec(QStringLiteral("DELETE FROM Grp"));
    insertMissing(db);
    for (const GroupRename& r : GroupRenames())
        db.exec(QStringLiteral("UPDATE Head SET GName = ? WHERE GName = ?"),
                {QString::fromUtf8(r.standardName), QString::fromUtf8(r.oldName)});

    // Groups accounts still name that no row holds now.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT DISTINCT GName FROM Head WHERE GName IS NOT NULL AND GName <> '' "
                       "AND GName NOT IN (SELECT GName FROM Grp WHERE GName IS NOT NULL)"));
    QStringList missing;
    while (q.next()) missing << NullText(q.value(0));
    for (const QString& name : missing) {
        const Saved* old = nullptr;
        for (const auto& s : saved)
            if (s.first.compare(name, Qt::CaseInsensitive) == 0) {
                old = &s.second;
                break;
            }
        if (old) {
            db.exec(QStringLiteral(
                        "INSERT INTO Grp (GName, GCode, Gtype, MainGroup, AcType, AcSide, IndexId) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {name, old->code, old->parent, old->mainGroup, old->acType, old->acSide,
                     old->index});
        } else {
            db.exec(QStringLiteral("INSERT INTO Grp (GName, GCode, Gtype) VALUES (?, ?, ?)"),
                    {name, name, QStringLiteral("Main")});
        }
    }
    uow.commit();
}
