/*
 * Copies master records from the server into a location's local database, one master after
 * another. refreshTable describes each master as a table, its key, a row filter and the columns to
 * carry; RefreshMasters turns that description into a plan for CopyChunked and runs it under a
 * lock in a local action. CountRefreshMaster uses the same description and filter, so its counts
 * cover the rows a refresh would take. The server is only read.
 */
#include "exchange/master_refresh.h"

#include "db/series_locks.h"
#include "exchange/chunked_copy.h"

namespace {

// key serves three purposes: rows are matched by it, the lock is named after it, and rows where it
// is blank are filtered out. whereParams must supply one value for each placeholder in where.
struct RefreshTable {
    QString table, key;
    QString where;  // server rows taken (empty: every row)
    QVariantList whereParams;
    QStringList columns;
    QList<QPair<QString, QVariant>> insertValues;
};

RefreshTable refreshTable(RefreshMaster m) {
    switch (m) {
        case RefreshMaster::Items:
            return {
                QStringLiteral("Product"),
                QStringLiteral("ICode"),
                {},
                {},
                {QStringLiteral("ICode"),   QStringLiteral("IName"),    QStringLiteral("IGroup"),
                 QStringLiteral("Company"), QStringLiteral("MinQty"),   QStringLiteral("MaxQty"),
                 QStringLiteral("Stax"),    QStringLiteral("PTax"),     QStringLiteral("Packing"),
                 QStringLiteral("BoxSize"), QStringLiteral("SRate"),    QStringLiteral("Prate"),
                 QStringLiteral("OpQty"),   QStringLiteral("Lotno"),    QStringLiteral("Rate1"),
                 QStringLiteral("Rate2"),   QStringLiteral("Rate3"),    QStringLiteral("Rate4"),
                 QStringLiteral("Rate5"),   QStringLiteral("ITEMDISC"), QStringLiteral("IMAGEPATH"),
                 QStringLiteral("IType")},
                {}};
        // Customers are matched by mobile number, so one without a number is neither copied nor
        // counted.
        case RefreshMaster::Customers:
            return {QStringLiteral("CUSTOMER"),
                    QStringLiteral("MOBILE"),
                    {},
                    {},
                    {QStringLiteral("ADD1"), QStringLiteral("ADD2"), QStringLiteral("PHONE"),
                     QStringLiteral("MOBILE"), QStringLiteral("EMAIL"), QStringLiteral("DOB"),
                     QStringLiteral("DOA"), QStringLiteral("AREA"), QStringLiteral("ADD3"),
                     QStringLiteral("NAME"), QStringLiteral("PIN"), QStringLiteral("CITY")},
                    {}};
        // ACType is left out of the copied columns and set only through the insert values, so an
        // account the location already holds keeps its own type when it is updated.
        case RefreshMaster::Suppliers:
            return {QStringLiteral("Head"),
                    QStringLiteral("Acno"),
                    QStringLiteral("ACType = ?"),
                    {QStringLiteral("S")},
                    {QStringLiteral("Acno"), QStringLiteral("Acname"), QStringLiteral("Add1"),
                     QStringLiteral("Add2"), QStringLiteral("ADD3"), QStringLiteral("Fax"),
                     QStringLiteral("Email"), QStringLiteral("DOA"), QStringLiteral("DOB"),
                     QStringLiteral("Status"), QStringLiteral("VATNo"), QStringLiteral("CSTNo"),
                     QStringLiteral("AREA"), QStringLiteral("PIN"), QStringLiteral("STATE"),
                     QStringLiteral("CITY")},
                    // A supplier new to the location is a supplier there too.
                    {{QStringLiteral("ACType"), QStringLiteral("S")}}};
        // Leaves the switch for the return below it, which describes this master.
        case RefreshMaster::AccountHeads:
            break;
    }
    // Shares table and key with the suppliers but has no filter, so supplier accounts are covered
    // here as well, with a different set of columns.
    return {
        QStringLiteral("Head"),
        QStringLiteral("Acno"),
        {},
        {},
        {QStringLiteral("Acno"), QStringLiteral("Add1"), QStringLiteral("Add2"),
         QStringLiteral("Phno"), QStringLiteral("MNo"), QStringLiteral("Email"),
         QStringLiteral("Fax"), QStringLiteral("Status"), QStringLiteral("Dr"),
         QStringLiteral("Cr"), QStringLiteral("Oct"), QStringLiteral("Lt"), QStringLiteral("Disc"),
         QStringLiteral("Remark"), QStringLiteral("CurBal"), QStringLiteral("GName"),
         QStringLiteral("Acname"), QStringLiteral("PIN"), QStringLiteral("CITY")},
        {}};
}

// Rows with an empty key are left out of a refresh and of its count.
QString refreshWhere(const RefreshTable& t) {
    // COALESCE lets a NULL key count as blank. For the suppliers the result is TRIM(COALESCE(Acno,
    // '')) <> '' AND ACType = ?.
    QString w = QStringLiteral("TRIM(COALESCE(%1, '')) <> ''").arg(t.key);
    if (!t.where.isEmpty()) w += QStringLiteral(" AND ") + t.where;
    return w;
}

}  // namespace

// Suppliers must come before account heads. In the other order a new supplier would first be
// inserted by the heads, whose plan sets no ACType, and the suppliers would then find the row and
// update it without setting the type.
QList<RefreshMaster> RefreshMasterOrder() {
    return {RefreshMaster::Items, RefreshMaster::Customers, RefreshMaster::Suppliers,
            RefreshMaster::AccountHeads};
}

RefreshCounts CountRefreshMaster(const Db& server, const Db& local, RefreshMaster m) {
    const RefreshTable t = refreshTable(m);
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t.table, refreshWhere(t));
    return {server.scalar(sql, t.whereParams).toInt(), local.scalar(sql, t.whereParams).toInt()};
}

void RefreshMasters(const Db& server, const Db& local, const QList<RefreshMaster>& ticked,
                    const RefreshHooks& hooks) {
    // Walks the fixed order rather than the ticked list, so the order of ticking has no effect and
    // a master ticked twice runs once.
    for (const RefreshMaster m : RefreshMasterOrder()) {
        if (!ticked.contains(m)) continue;
        const RefreshTable t = refreshTable(m);
        ChunkedCopyPlan plan;
        plan.table = t.table;
        plan.columns = t.columns;
        plan.match = ChunkedCopyPlan::Match::ByKey;
        plan.matchColumns = {t.key};
        plan.updateColumns = t.columns;
        plan.insertValues = t.insertValues;
        plan.sourceWhere = refreshWhere(t);
        plan.sourceParams = t.whereParams;
        plan.keyColumn = QStringLiteral("id");
        // The extra 1 keeps the bar short of its end while rows are copied: with 1000 server rows
        // it reaches 1000 of 1001. The count is taken before the copy, with the same filter as the
        // plan.
        const int max = server
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                        .arg(t.table, plan.sourceWhere),
                                    plan.sourceParams)
                            .toInt() +
                        1;
        if (hooks.bar) hooks.bar(m, 0, max);
        RunAction(local, [&](UnitOfWork& uow) {
            // Two locations refreshing at once never write a code twice.
            uow.lock({locks::masterCode(t.table, t.key)});
            ChunkedCopyHooks h;
            h.afterChunk = [&](int rowsRead, int) {
                if (hooks.bar) hooks.bar(m, rowsRead, max);
                return true;
            };
            CopyChunked(server, local, plan, h);
        });
        // Reached only after the action has returned, so a master whose copy throws is not
        // reported as done.
        if (hooks.done) hooks.done(m);
    }
}
