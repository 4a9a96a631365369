/*
 * Describes the item grid and fills PRODUCT_BR from the main barcodes of the items the grid lists.
 * ProductListSpec supplies both the grid's columns and the fields the filter text is matched on,
 * and the rebuild turns the same spec into its WHERE clause, so both go by one definition of a
 * listed item. The rebuild takes the series lock, clears orphaned rows, reads the held barcodes
 * and the items, claims the items it will write for, and inserts last.
 */
#include "masters/product_list.h"

#include <QSet>
#include <QSqlError>

#include "common/document_guard.h"
#include "common/nulls.h"
#include "masters/master_code.h"

ItemListSpec ProductListSpec() {
    ItemListSpec s;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    s.columns = {{QStringLiteral("ICode"), QStringLiteral("icode"), QString(), left},
                 {QStringLiteral("IName"), QStringLiteral("IName"), QString(), left},
                 {QStringLiteral("Category"), QStringLiteral("IGROUP"), QString(), left},
                 {QStringLiteral("Company"), QStringLiteral("Company"), QString(), left},
                 {QStringLiteral("STax"), QStringLiteral("STax"), QString(), left},
                 {QStringLiteral("PTax"), QStringLiteral("PTAX"), QString(), left},
                 {QStringLiteral("Unit"), QStringLiteral("Packing"), QString(), left},
                 {QStringLiteral("SRate"), QStringLiteral("SRate"), QStringLiteral("#0.00"), right},
                 {QStringLiteral("PRate"), QStringLiteral("PRate"), QStringLiteral("#0.00"), right},
                 {QStringLiteral("LotNo"), QStringLiteral("Lotno"), QString(), left}};
    // The rebuild builds its condition from these fields too, so a field added here also widens
    // the set of items whose barcodes it registers.
    s.filterFields = {{QStringLiteral("ICODE")},  {QStringLiteral("IName")},
                      {QStringLiteral("IGroup")}, {QStringLiteral("Company")},
                      {QStringLiteral("STax")},   {QStringLiteral("PTax")}};
    s.orderBy = QStringLiteral("ICode");
    return s;
}

BarcodeRebuild RebuildProductBarcodes(const Db& db, UnitOfWork& uow, const QString& filter) {
    BarcodeRebuild done;
    // The item master registers barcodes under the same series.
    LockMasterCodeSeries(uow, MasterCode::Product);
    // Goes before the held barcodes are read: a barcode left behind by a vanished item is then
    // free, and a listed item that has it as its main barcode can register it in the same run.
    done.removed = db.execCount(
        QStringLiteral("DELETE FROM PRODUCT_BR WHERE NOT EXISTS "
                       "(SELECT 1 FROM Product WHERE Product.ICode = PRODUCT_BR.ICODE)"));

    // Barcodes compare without letter case, as the column does.
    QSet<QString> held;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT LOTNO FROM PRODUCT_BR"));
        while (NextRow(q)) held.insert(NullText(q.value(0)).trimmed().toLower());
    }

    const ItemListSpec spec = ProductListSpec();
    QVariantList params;
    QString sql = QStringLiteral("SELECT ICode, Lotno FROM Product");
    // Fills params with the values for the condition's marks, so it must run before the query is
    // sent. An empty condition lists all items.
    const QString cond = ItemFilterCondition(db.engine(), spec, filter, params);
    if (!cond.isEmpty()) sql += QStringLiteral(" WHERE ") + cond;
    // The order decides who gets a shared barcode, since the first item listed wins; id settles
    // rows of equal code.
    sql += QStringLiteral(" ORDER BY ICode NULLS FIRST, id");
    // Read whole before writing: a PostgreSQL connection runs one statement at a time.
    QList<std::pair<QString, QString>> listed;
    {
        QSqlQuery items = db.exec(sql, params);
        while (NextRow(items))
            listed.append({NullText(items.value(0)).trimmed(), NullText(items.value(1)).trimmed()});
    }

    // The items whose barcodes are registered are claimed first, as every
    // writer of an item's rows claims it.
    {
        // A rehearsal of the insert loop on a copy of the set, so that held stays as read for the
        // real pass. If items A and B both have lot X1 and no row holds it, A alone is claimed and
        // A alone is inserted. The skip test must stay the same in both loops, or rows would be
        // written for unclaimed items.
        QSet<QString> pending = held;
        QList<DocumentKey> items;
        for (const auto& [icode, lot] : listed) {
            if (lot.isEmpty() || pending.contains(lot.toLower())) continue;
            pending.insert(lot.toLower());
            items.append({QString(), icode});
        }
        ClaimForWriters(db, guarded::item(), items);
    }
    QSqlQuery insert(db.handle());
    if (!insert.prepare(QStringLiteral("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES (?, ?)")))
        throw DbError(insert.lastError().text());
    for (const auto& [icode, lot] : listed) {
        if (lot.isEmpty() || held.contains(lot.toLower())) continue;
        insert.bindValue(0, icode);
        insert.bindValue(1, lot);
        if (!insert.exec()) throw DbError(insert.lastError().text());
        // Makes a later item with the same barcode, in whatever letter case, fail the test above.
        held.insert(lot.toLower());
        ++done.added;
    }
    return done;
}

BarcodeRebuild RebuildProductBarcodes(const Db& db, const QString& filter) {
    return RunAction(db, [&](UnitOfWork& uow) { return RebuildProductBarcodes(db, uow, filter); });
}
