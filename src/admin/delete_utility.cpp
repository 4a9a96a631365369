/*
 * Empties chosen groups of tables, and moves an item, account or manufacturer from one code to
 * another. Both jobs run inside RunAction. A code change is planned twice: PlanCodeChange first
 * tells the caller whether it is a rename or a merge, then ChangeCode plans again under its locks
 * and goes on only if the answer is still the one asked for. A rename rewrites the code in place;
 * a merge also deletes the old master row and brings stock, opening balance or manufacturer name
 * into line with the surviving one. The table lists at the top decide which references follow.
 */
#include "admin/delete_utility.h"

#include <QPair>
#include <QSet>
#include <optional>

#include "common/nulls.h"
#include "db/dialect.h"
#include "inventory/batch_rename.h"
#include "masters/item_schemes.h"
#include "masters/master_code.h"
#include "posting/document_claims.h"
#include "posting/stock_recompute.h"

namespace {

// The inventory tables; the last three only some databases hold.
constexpr const char* kInventoryTables[] = {
    "Sld",    "Pur",    "Sale",     "Purr",     "SalR", "Paym",  "Recv",   "RSld",
    "ROrder", "Scheme", "PerForma", "Salea",    "Pura", "Ord",   "PayRev", "Batch",
    "SBATCH", "SORD",   "QPN",      "VOUCHERS", "PORD", "MServ", "MSale",  "MRech"};

// Tables whose ICode names an item, besides Product and Batch.
constexpr const char* kItemTables[] = {"PRODUCT_BR", "Sld", "tempSld", "RSld",      "SBATCH",
                                       "Scheme",     "Ord", "PSLIP",   "PRICELOGIC"};

// Tables whose Acno names an account, besides Head.
constexpr const char* kAccountTables[] = {"Sale",
                                          "SalR",
                                          "Sld",
                                          "Recv",
                                          "Paym",
                                          "LedTbl",
                                          "Pur",
                                          "Purr",
                                          "SORD",
                                          "PerForma",
                                          "PORD",
                                          "LBill",
                                          "RSld",
                                          "tempSld",
                                          "Ord",
                                          "PSLIP",
                                          "CustPoint",
                                          "PayRev",
                                          "Pura",
                                          "Salea",
                                          "ROrder",
                                          "SETTTBL",
                                          "ACCOUNTSETTLEMENT",
                                          "Company",
                                          "Tax"};

// Tables whose COMPANY holds a manufacturer's name.
constexpr const char* kCompanyNameTables[] = {"Product", "Batch",   "SBATCH",
                                              "Sld",     "tempSld", "RSld"};

QString trimmed(const QString& s) { return s.trimmed(); }

}  // namespace

// Builds the list in the order the tables will be emptied. The supplier and customer boxes add
// nothing here, because they remove only some rows of Head and RunDeleteUtility handles them
// itself.
QStringList DeleteUtilityTables(const Db& db, const DeleteGroups& g) {
    QStringList t;
    if (g.item) t << QStringLiteral("Product") << QStringLiteral("Product_BR");
    if (g.company) t << QStringLiteral("Company");
    if (g.group) t << QStringLiteral("IGroup");
    if (g.inventory)
        for (const char* name : kInventoryTables) t << QLatin1String(name);
    if (g.account) t << QStringLiteral("LedTbl");
    if (g.heads) t << QStringLiteral("Head");
    QStringList present;
    for (const QString& name : t)
        if (db.tableExists(name)) present << name;
    return present;
}

void RunDeleteUtility(const Db& db, const DeleteGroups& g,
                      const std::function<void(const QString& table)>& beforeTable) {
    const QStringList tables = DeleteUtilityTables(db, g);
    RunAction(db, [&](UnitOfWork&) {
        // Every document and master emptied away is claimed first: a screen
        // holding one is refused at its save instead of bringing it back.
        for (const QString& table : tables) ClaimRowOwners(db, table, QStringLiteral("1 = 1"));
        // With heads ticked, Head is in the table list and is claimed and emptied whole, so the
        // supplier and customer parts are skipped here and after the loop.
        if (g.supplier && !g.heads)
            ClaimRowOwners(db, QStringLiteral("Head"), QStringLiteral("AcType = 'S'"));
        if (g.customer && !g.heads)
            ClaimRowOwners(db, QStringLiteral("Head"), QStringLiteral("AcType = 'C'"));
        for (const QString& table : tables) {
            if (beforeTable) beforeTable(table);
            for (const QString& sql : dialect::emptyTableSql(db.engine(), table)) db.execPlain(sql);
            // The stock the emptied lines made goes with them.
            if (table == QLatin1String("Batch"))
                db.execCount(QStringLiteral("UPDATE Product SET CurQty = 0"));
        }
        if (g.supplier && !g.heads)
            db.execCount(QStringLiteral("DELETE FROM Head WHERE AcType = 'S'"));
        if (g.customer && !g.heads)
            db.execCount(QStringLiteral("DELETE FROM Head WHERE AcType = 'C'"));
    });
}

// Customer and Supplier share one kind because both are rows of Head, told apart by AcType; a code
// change treats them alike. Other text, an empty one included, gives nullopt.
std::optional<ChangeKind> ChangeKindOf(const QString& select) {
    if (select == QLatin1String("Product")) return ChangeKind::Item;
    if (select == QLatin1String("Customer") || select == QLatin1String("Supplier"))
        return ChangeKind::Account;
    if (select == QLatin1String("Company")) return ChangeKind::Company;
    return std::nullopt;
}

QStringList ChangeNames(const Db& db, const QString& select) {
    QString sql;
    QVariantList params;
    if (select == QLatin1String("Customer") || select == QLatin1String("Supplier")) {
        sql = QStringLiteral("SELECT AcName FROM Head WHERE AcType = ? ORDER BY AcName");
        params << (select == QLatin1String("Customer") ? QStringLiteral("C") : QStringLiteral("S"));
    } else if (select == QLatin1String("Product")) {
        sql = QStringLiteral("SELECT IName FROM Product ORDER BY IName");
    } else if (select == QLatin1String("Company")) {
        sql = QStringLiteral("SELECT CompName FROM Company ORDER BY CompName");
    } else {
        return {};
    }
    QStringList names;
    for (const QVariantList& r : db.rows(sql, params)) names << NullText(r[0]);
    return names;
}

// Names are not taken to be unique: if two items of the same name have ids 4 and 9, the code of id
// 4 is returned. Ordering by id keeps the answer the same from one call to the next.
QString ChangeCodeOf(const Db& db, const QString& select, const QString& name) {
    QString sql;
    if (select == QLatin1String("Product"))
        sql =
            QStringLiteral("SELECT ICode FROM Product WHERE IName = ? ORDER BY IName, id LIMIT 1");
    else if (select == QLatin1String("Customer") || select == QLatin1String("Supplier"))
        sql = QStringLiteral("SELECT Acno FROM Head WHERE AcName = ? ORDER BY AcName, id LIMIT 1");
    else if (select == QLatin1String("Company"))
        sql = QStringLiteral(
            "SELECT CompCode FROM Company WHERE CompName = ? ORDER BY CompName, id LIMIT 1");
    else
        return {};
    return NullText(db.scalar(sql, {name}));
}

namespace {
struct MasterOf {
    QString table, code;
};
MasterOf masterOf(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Item:
            return {QStringLiteral("Product"), QStringLiteral("ICode")};
        case ChangeKind::Account:
            return {QStringLiteral("Head"), QStringLiteral("Acno")};
        case ChangeKind::Company:
            break;
    }
    return {QStringLiteral("Company"), QStringLiteral("CompCode")};
}

bool exists(const Db& db, ChangeKind kind, const QString& code) {
    const MasterOf m = masterOf(kind);
    return db
        .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(m.table, m.code),
                {code})
        .isValid();
}

// Leaves Product and Batch alone: changeItem handles them first, since a merge has to delete or
// combine rows there instead of just giving them a new code.
void moveItemReferences(const Db& db, const QString& from, const QString& to) {
    for (const char* table : kItemTables)
        db.execCount(
            QStringLiteral("UPDATE %1 SET ICode = ? WHERE ICode = ?").arg(QLatin1String(table)),
            {to, from});
}

// Every master and document whose rows the change rewrites is claimed
// before anything moves: a screen holding one is refused at its save instead
// of making the old code again or writing its old copy over the new rows.
void claimItemChange(const Db& db, const QString& from, const QString& to) {
    ClaimForWriters(db, guarded::item(), {{QString(), from}, {QString(), to}});
    const QVariantList code{from};
    for (const char* table : kItemTables)
        ClaimRowOwners(db, QLatin1String(table), QStringLiteral("ICode = ?"), code);
    // The old item's batches, under their old and their new item code.
    ClaimRowOwners(db, QStringLiteral("Batch"), QStringLiteral("ICode = ?"), code);
    // The first parameter is the new code, given out as KeySr, and the second picks the old item's
    // batches. With old code A, new code B and batches 1 and 2, the keys claimed are B/1 and B/2,
    // which is where those batches will stand afterwards.
    ClaimForWritersOf(db, guarded::openingStock(),
                      QStringLiteral("SELECT CAST(? AS TEXT) AS KeySr, Bhno AS KeyNo FROM Batch "
                                     "WHERE ICode = ?"),
                      {to, from});
}

void claimAccountChange(const Db& db, const QString& from, const QString& to) {
    ClaimForWriters(db, guarded::account(), {{QString(), from}, {QString(), to}});
    const QVariantList code{from};
    for (const char* table : kAccountTables)
        ClaimRowOwners(db, QLatin1String(table), QStringLiteral("Acno = ?"), code);
    // LedTbl holds account codes in two columns; the loop above finds rows by Acno only, so rows
    // that name the old account just in Sacno are claimed here.
    ClaimRowOwners(db, QStringLiteral("LedTbl"), QStringLiteral("Sacno = ?"), code);
}

void claimCompanyMerge(const Db& db, const QString& oldName) {
    for (const char* table : kCompanyNameTables)
        ClaimRowOwners(db, QLatin1String(table), QStringLiteral("Company = ?"), {oldName});
}

// Rename only rewrites the code, so no stock figure changes and it returns early. Merge goes in a
// fixed order: drop the old Product row, combine batches both items hold, move the remaining
// batches and references, then recompute stock from the combined rows.
void changeItem(const Db& db, const QString& from, const QString& to, CodeChange plan) {
    claimItemChange(db, from, to);
    if (plan == CodeChange::Rename) {
        db.execCount(QStringLiteral("UPDATE Product SET ICode = ? WHERE ICode = ?"), {to, from});
        db.execCount(QStringLiteral("UPDATE Batch SET ICode = ? WHERE ICode = ?"), {to, from});
        moveItemReferences(db, from, to);
        return;
    }
    db.execCount(QStringLiteral("DELETE FROM Product WHERE ICode = ?"), {from});
    // A batch number both items hold becomes one batch, as the batch screens merge two.
    const auto oldBatches =
        db.rows(QStringLiteral("SELECT DISTINCT Bhno FROM Batch WHERE ICode = ?"), {from});
    // Say the old item has batches B1 and B2 and the new one has B1. B1 goes through
    // MergeBatchInto; B2 finds no match and is moved by the UPDATE after the loop. The merge has
    // to come before that UPDATE: once both B1 rows bear the same item code, the code no longer
    // tells the old from the surviving one.
    for (const QVariantList& b : oldBatches) {
        const QString bhno = NullText(b[0]);
        const QVariant stored = db.scalar(
            QStringLiteral(
                "SELECT Bhno FROM Batch WHERE ICode = ? AND Bhno = ? ORDER BY id LIMIT 1"),
            {to, bhno});
        if (stored.isValid()) MergeBatchInto(db, from, bhno, to, NullText(stored));
    }
    db.execCount(QStringLiteral("UPDATE Batch SET ICode = ? WHERE ICode = ?"), {to, from});
    moveItemReferences(db, from, to);
    QList<QPair<QString, QString>> batches;
    for (const QVariantList& b :
         db.rows(QStringLiteral("SELECT Bhno FROM Batch WHERE ICode = ? ORDER BY id"), {to}))
        batches.append({to, NullText(b[0])});
    // The list was read after the moves, so it covers the surviving item's own batches and those
    // that came over. Without a batch there is nothing to hand to UpdateDocumentStock, and the
    // stock is recomputed by item code alone.
    if (batches.isEmpty())
        UpdateProductStock(db, to);
    else
        UpdateDocumentStock(db, batches);
}

// Both plans end by moving the references; they differ in Head. Rename rewrites the code there,
// while merge adds the old opening balance to the surviving row and deletes the old rows.
void changeAccount(const Db& db, const QString& from, const QString& to, CodeChange plan) {
    claimAccountChange(db, from, to);
    if (plan == CodeChange::Rename) {
        db.execCount(QStringLiteral("UPDATE Head SET Acno = ? WHERE Acno = ?"), {to, from});
    } else {
        // The old opening balance stays in the books: added to the surviving account.
        const auto old = db.rows(
            QStringLiteral("SELECT COALESCE(DR, 0) - COALESCE(CR, 0) FROM Head WHERE Acno = ?"),
            {from});
        // Balances are held as debit minus credit. All rows of the old code are summed, since the
        // DELETE below removes all of them.
        double net = 0;
        for (const QVariantList& r : old) net += NullVal(r[0]);
        const double kept =
            NullVal(db.scalar(QStringLiteral("SELECT COALESCE(DR, 0) - COALESCE(CR, 0) FROM Head "
                                             "WHERE Acno = ? ORDER BY id LIMIT 1"),
                              {to}));
        // An old account with DR 500 and a surviving one with CR 200 give net 500 and kept -200,
        // so total is 300 and the row gets DR 300, CR 0. With CR 700 instead of 200 the total is
        // -200 and the row gets DR 0, CR 200. At least one side is always 0.
        const double total = kept + net;
        // Same filter and order as the balance read above, so the sum is written back to the very
        // row it was read from.
        const QVariant keptId = db.scalar(
            QStringLiteral("SELECT id FROM Head WHERE Acno = ? ORDER BY id LIMIT 1"), {to});
        db.execCount(QStringLiteral("UPDATE Head SET DR = ?, CR = ? WHERE id = ?"),
                     {total > 0 ? total : 0.0, total < 0 ? -total : 0.0, keptId});
        db.execCount(QStringLiteral("DELETE FROM Head WHERE Acno = ?"), {from});
    }
    for (const char* table : kAccountTables)
        db.execCount(
            QStringLiteral("UPDATE %1 SET Acno = ? WHERE Acno = ?").arg(QLatin1String(table)),
            {to, from});
    db.execCount(QStringLiteral("UPDATE LedTbl SET Sacno = ? WHERE Sacno = ?"), {to, from});
}

// A rename touches Company alone, because the tables in kCompanyNameTables refer to a manufacturer
// by name, not by code. A merge must rewrite those names, and reads both before the old row is
// deleted.
void changeCompany(const Db& db, const QString& from, const QString& to, CodeChange plan) {
    if (plan == CodeChange::Rename) {
        db.execCount(QStringLiteral("UPDATE Company SET CompCode = ? WHERE CompCode = ?"),
                     {to, from});
        return;
    }
    // Items and lines name their manufacturer: they take the surviving one's name.
    const QString oldName = NullText(db.scalar(
        QStringLiteral("SELECT CompName FROM Company WHERE CompCode = ? ORDER BY id LIMIT 1"),
        {from}));
    const QString newName = NullText(db.scalar(
        QStringLiteral("SELECT CompName FROM Company WHERE CompCode = ? ORDER BY id LIMIT 1"),
        {to}));
    // A blank name is left out: matching on it would catch rows that have no manufacturer and put
    // them under the surviving one.
    if (!oldName.trimmed().isEmpty()) claimCompanyMerge(db, oldName);
    if (!oldName.trimmed().isEmpty())
        for (const char* table : kCompanyNameTables)
            db.execCount(QStringLiteral("UPDATE %1 SET Company = ? WHERE Company = ?")
                             .arg(QLatin1String(table)),
                         {newName, oldName});
    db.execCount(QStringLiteral("DELETE FROM Company WHERE CompCode = ?"), {from});
}

MasterCode masterCodeOf(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Item:
            return MasterCode::Product;
        case ChangeKind::Account:
            return MasterCode::Account;
        case ChangeKind::Company:
            break;
    }
    return MasterCode::Manufacturer;
}
}  // namespace

// Looks up and decides, writing nothing, so it can be asked before the user confirms and again
// inside the action. Codes are trimmed first: "A1 " to "a1" is Invalid, A1 to a free A2 is Rename,
// and A1 to an A2 in use is Merge.
CodeChange PlanCodeChange(const Db& db, ChangeKind kind, const QString& oldCode,
                          const QString& newCode) {
    const QString from = trimmed(oldCode), to = trimmed(newCode);
    // Codes compare without letter case: "c0001" into "C0001" would merge a record into itself.
    if (from.isEmpty() || to.isEmpty() || from.compare(to, Qt::CaseInsensitive) == 0)
        return CodeChange::Invalid;
    if (!exists(db, kind, from)) return CodeChange::Invalid;
    return exists(db, kind, to) ? CodeChange::Merge : CodeChange::Rename;
}

CodeChange ChangeCode(const Db& db, ChangeKind kind, const QString& oldCode, const QString& newCode,
                      CodeChange asked) {
    const QString from = trimmed(oldCode), to = trimmed(newCode);
    return RunAction(db, [&](UnitOfWork& uow) {
        // An item change needs more than the master-code lock: it also moves Scheme rows and
        // merges batches, so the scheme locks of both codes and the lot-number lock are taken in
        // the same call, before the plan is read.
        if (kind == ChangeKind::Item)
            uow.lock({SchemeItemLock(from), SchemeItemLock(to), locks::lotNumber(),
                      MasterCodeLock(MasterCode::Product)});
        else
            uow.lock({MasterCodeLock(masterCodeOf(kind))});
        // Planned anew under the locks. If the user agreed to rename A1 to A2 and another
        // workstation has since made A2, the plan is now Merge and not the Rename asked for. Both
        // throws come before the first write.
        const CodeChange plan = PlanCodeChange(db, kind, from, to);
        if (plan == CodeChange::Invalid) throw AppError(kInvalidCode);
        if (plan != asked) throw AppError(kCodeChangedMeanwhile);
        switch (kind) {
            case ChangeKind::Item:
                changeItem(db, from, to, plan);
                break;
            case ChangeKind::Account:
                changeAccount(db, from, to, plan);
                break;
            case ChangeKind::Company:
                changeCompany(db, from, to, plan);
                break;
        }
        return plan;
    });
}

// Invalid has no question of its own and would get the merge wording, so it has to be dealt with
// before asking.
QString ChangeQuestion(ChangeKind kind, CodeChange plan) {
    if (plan == CodeChange::Rename)
        return kind == ChangeKind::Item ? QStringLiteral("Do you want to Change ? ")
                                        : QStringLiteral("Do you want to Change ?");
    switch (kind) {
        case ChangeKind::Item:
            return QStringLiteral("Code Alredy Exist ! Do you want to Marge ");
        case ChangeKind::Account:
            return QStringLiteral("Code Alredy Exist ! Do you want to Mearge ?");
        case ChangeKind::Company:
            break;
    }
    return QStringLiteral("Code Alredy Exist !do you want to Mearge ?");
}
