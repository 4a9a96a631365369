#include "masters/ledger_groups.h"

#include <QSqlQuery>
#include <QVariant>

#include "common/nulls.h"
#include "db/like.h"
#include "db/series_locks.h"
#include "masters/master_checks.h"
#include "posting/document_claims.h"
#include "schema/schema_engine.h"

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

int InsertMissingStandardGroups(const Db& db, UnitOfWork&) {
    return schema::InsertMissingRows(db, schema::StandardGroupSeeds());
}

int InsertMissingStandardGroups(const Db& db) {
    return RunAction(db, [&](UnitOfWork& uow) { return InsertMissingStandardGroups(db, uow); });
}

QStringList GroupNames(const Db& db) {
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT GName FROM Grp ORDER BY GName"));
    while (NextRow(q)) names << NullText(q.value(0));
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
    const QString cols =
        QStringLiteral("SELECT GName, Gtype, MainGroup, AcType, AcSide, id FROM Grp ");
    QSqlQuery q;
    if (filter.isEmpty() || filter == kGroupFilterHint) {
        q = db.exec(cols + QStringLiteral("ORDER BY GName"));
    } else {
        const QString like = LikePattern(filter, LikeMatch::StartsWith);
        q = db.exec(cols + QStringLiteral("WHERE %1 OR %2 OR %3 ORDER BY GName")
                               .arg(LikeSql(db.engine(), QStringLiteral("GName")),
                                    LikeSql(db.engine(), QStringLiteral("Gtype")),
                                    LikeSql(db.engine(), QStringLiteral("MainGroup"))),
                    {like, like, like});
    }
    QList<GroupListRow> rows;
    while (NextRow(q))
        rows.push_back({q.value(5).toLongLong(), NullText(q.value(0)), NullText(q.value(1)),
                        NullText(q.value(2)), StatementCaption(q.value(3)),
                        SideCaption(q.value(4))});
    return rows;
}

int GroupCount(const Db& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp")).toInt();
}

namespace {
std::optional<Refusal> checkGroup(GroupEntry& e) {
    e.name = KeyText(e.name);
    e.parent = KeyText(e.parent);
    if (e.name.isEmpty())
        return Refusal{QStringLiteral(" Invalid Group !!"), int(GroupField::Name)};
    if (e.parent.isEmpty())
        return Refusal{QStringLiteral(" Invalid Group Type!!"), int(GroupField::Parent)};
    if (auto r = TooLong(QStringLiteral("Group Name"), e.name,
                         {{"Grp", "GName"}, {"Grp", "GCode"}, {"Head", "GName"}}))
        return Refusal{*r, int(GroupField::Name)};
    if (auto r = TooLong(QStringLiteral("Under Group"), e.parent, {{"Grp", "Gtype"}}))
        return Refusal{*r, int(GroupField::Parent)};
    return std::nullopt;
}
}  // namespace

std::optional<Refusal> SaveGroup(const Db& db, UnitOfWork& uow, const GroupEntry& entry) {
    GroupEntry e = entry;
    if (auto refusal = checkGroup(e)) return refusal;
    uow.lock({locks::lookupKey(QStringLiteral("Grp.GName"), e.name.toUpper())});
    // The group that holds the name, in any letter case.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT id, GName FROM Grp WHERE GName = ? ORDER BY id LIMIT 1"), {e.name});
    const bool held = NextRow(q);
    const qint64 holder = held ? q.value(0).toLongLong() : 0;
    const QString holderName = held ? NullText(q.value(1)) : QString();
    q = QSqlQuery();
    if (held && holder != e.editing)
        return Refusal{QStringLiteral("Group %1 already exists; choose it in the list and press "
                                      "Edit to change it.")
                           .arg(holderName),
                       int(GroupField::Name)};
    if (!held) {
        db.exec(QStringLiteral(
                    "INSERT INTO Grp (GName, GCode, Gtype, MainGroup, AcType, AcSide, IndexId) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {e.name, e.name, e.parent, e.mainGroup, e.acType, e.acSide, e.index});
    } else {
        // The name is the group's key: its letter case stays as stored.
        db.exec(
            QStringLiteral("UPDATE Grp SET GCode = GName, Gtype = ?, MainGroup = ?, AcType = ?, "
                           "AcSide = ?, IndexId = ? WHERE id = ?"),
            {e.parent, e.mainGroup, e.acType, e.acSide, e.index, holder});
    }
    return std::nullopt;
}

std::optional<Refusal> SaveGroup(const Db& db, const GroupEntry& entry) {
    // A refusal is told before any transaction is opened.
    GroupEntry e = entry;
    if (auto refusal = checkGroup(e)) return refusal;
    return RunAction(db, [&](UnitOfWork& uow) { return SaveGroup(db, uow, entry); });
}

int AccountsInGroup(const Db& db, const QString& name) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head WHERE GName = ?"), {name}).toInt();
}

std::optional<QString> DeleteGroup(const Db& db, UnitOfWork&, qint64 id) {
    const QString name =
        NullText(db.scalar(QStringLiteral("SELECT GName FROM Grp WHERE id = ?"), {id}));
    Users users;
    AddUsers(users, db,
             QStringLiteral("SELECT COALESCE(Acno, '') || ' ' || COALESCE(AcName, '') FROM Head "
                            "WHERE GName = ? ORDER BY AcName, Acno"),
             QStringLiteral("SELECT COUNT(*) FROM Head WHERE GName = ?"), {name});
    if (users.total > 0)
        return InUseRefusal(QStringLiteral("Group %1").arg(name), users) +
               QStringLiteral(" Move those accounts to another group first.");
    db.exec(QStringLiteral("DELETE FROM Grp WHERE id = ?"), {id});
    return std::nullopt;
}

std::optional<QString> DeleteGroup(const Db& db, qint64 id) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteGroup(db, uow, id); });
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
        while (NextRow(q))
            saved.push_back(
                {NullText(q.value(0)),
                 {q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)}});
    }
    db.exec(QStringLiteral("DELETE FROM Grp"));
    InsertMissingStandardGroups(db, uow);
    for (const GroupRename& r : GroupRenames()) {
        // An account screen holding one would save its old group back.
        ClaimRowOwners(db, QStringLiteral("Head"), QStringLiteral("GName = ?"),
                       {QString::fromUtf8(r.oldName)});
        db.exec(QStringLiteral("UPDATE Head SET GName = ? WHERE GName = ?"),
                {QString::fromUtf8(r.standardName), QString::fromUtf8(r.oldName)});
    }

    // Groups accounts still name that no row holds now.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT DISTINCT GName FROM Head WHERE GName IS NOT NULL AND GName <> '' "
                       "AND GName NOT IN (SELECT GName FROM Grp WHERE GName IS NOT NULL)"));
    QStringList missing;
    while (NextRow(q)) missing << NullText(q.value(0));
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
