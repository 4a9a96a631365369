/*
 * Copies the Product rows of one database into another and, when asked, the Batch rows, then works
 * out stock for what was newly made there. Each table gets a ChunkedCopyPlan that names its match
 * columns, the columns to send and the columns to refresh on a row that already exists.
 * CopyChunked runs the plan and hands back the keys it inserted, and those keys drive the stock
 * step. Items go first, then batches, then stock, all under one lock and one unit of work on the
 * target, which the final commit closes.
 */
#include "exchange/product_copy.h"

#include <QPair>
#include <QSet>

#include "db/series_locks.h"
#include "exchange/chunked_copy.h"
#include "posting/stock_recompute.h"

namespace {

QStringList productCopyNames(const char* const* names, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << QString::fromLatin1(names[i]);
    return out;
}

// The item columns a copy sends; OpQty and CurQty are left out on purpose.
const char* const kProductCopyInsert[] = {
    "ICode",   "IName", "IGroup", "Company", "MinQty", "MaxQty",   "Stax",      "PTax",  "Packing",
    "BoxSize", "SRate", "Prate",  "LOTNO",   "IType",  "ITEMDISC", "IMAGEPATH", "IMAGES"};
// ICode is absent because it is the match column: an update finds its row by it and must not
// rewrite it.
const char* const kProductCopyUpdate[] = {
    "IName",   "IGroup", "Company", "MinQty", "MaxQty",   "Stax",      "PTax",   "Packing",
    "BoxSize", "SRate",  "Prate",   "LOTNO",  "ITEMDISC", "IMAGEPATH", "IMAGES", "IType"};
const char* const kBatchCopyInsert[] = {"SR",    "Bhno",    "ICode",   "IName",  "STax",   "Mrp",
                                        "SRate", "PRate",   "NRate",   "LotNo",  "Colour", "SSize",
                                        "PCode", "AvgRate", "OpRate",  "BillNo", "EXP",    "MFG",
                                        "SFROM", "SUPTO",   "SQTY",    "ONQTY",  "ONQTY1", "DISC",
                                        "SCHM",  "STYLE",   "COMPANY", "FIT"};
// The same columns as the insert list without ICode and Bhno, the pair a batch is matched by.
const char* const kBatchCopyUpdate[] = {
    "SR",    "IName", "STax",    "Mrp",    "SRate",  "PRate", "NRate",   "LotNo", "Colour",
    "SSize", "PCode", "AvgRate", "OpRate", "BillNo", "EXP",   "MFG",     "SFROM", "SUPTO",
    "SQTY",  "ONQTY", "ONQTY1",  "DISC",   "SCHM",   "STYLE", "COMPANY", "FIT"};

template <size_t N>
QStringList productCopyList(const char* const (&names)[N]) {
    return productCopyNames(names, static_cast<int>(N));
}

}  // namespace

// The extra five leave room after the last item for the batch and stock work: 200 items give 205,
// while none or one gives 10.
int ProductCopyBarMax(int itemCount) { return itemCount > 1 ? itemCount + 5 : 10; }

ProductCopyResult CopyProductsTo(const Db& master, const Db& target, bool withBatches,
                                 const std::function<void(int value, int max)>& bar) {
    const int items = master.scalar(QStringLiteral("SELECT COUNT(*) FROM Product")).toInt();
    const int max = ProductCopyBarMax(items);
    if (bar) bar(0, max);

    ProductCopyResult out;
    // Without the commit at the end the target keeps nothing of the copy, so an error in the
    // batches also undoes the items.
    UnitOfWork uow(target);
    uow.lock({locks::other(QStringLiteral("copy:PRODUCT"))});

    ChunkedCopyPlan items_;
    items_.table = QStringLiteral("Product");
    items_.match = ChunkedCopyPlan::Match::ByKey;
    items_.keyColumn = QStringLiteral("id");
    items_.sourceWhere = QStringLiteral("ICode IS NOT NULL");
    items_.matchColumns = {QStringLiteral("ICode")};
    items_.columns = productCopyList(kProductCopyInsert);
    items_.updateColumns = productCopyList(kProductCopyUpdate);
    // A new item starts at zero here and gets its real stock after the copy. The update list has
    // no quantities, so an existing item's stock stays.
    items_.insertValues = {{QStringLiteral("OpQty"), 0.0}, {QStringLiteral("CurQty"), 0.0}};
    items_.keepInsertedKeys = true;
    ChunkedCopyHooks hooks;
    hooks.afterChunk = [&](int read, int) {
        // Capped, since the master may have gained items after they were counted.
        if (bar) bar(std::min(read, max), max);
        return true;
    };
    const ChunkedCopyResult ir = CopyChunked(master, target, items_, hooks);
    out.itemsInserted = ir.inserted;
    out.itemsUpdated = ir.updated;

    QSet<QString> covered;  // items whose stock the batch recompute sets
    if (withBatches) {
        ChunkedCopyPlan batches;
        batches.table = QStringLiteral("Batch");
        batches.match = ChunkedCopyPlan::Match::ByKey;
        batches.keyColumn = QStringLiteral("id");
        batches.sourceWhere = QStringLiteral("ICode IS NOT NULL AND Bhno IS NOT NULL");
        batches.matchColumns = {QStringLiteral("ICode"), QStringLiteral("Bhno")};
        batches.columns = productCopyList(kBatchCopyInsert);
        batches.updateColumns = productCopyList(kBatchCopyUpdate);
        batches.insertValues = {{QStringLiteral("OpQty"), 0.0}, {QStringLiteral("CurQty"), 0.0}};
        batches.keepInsertedKeys = true;
        const ChunkedCopyResult br = CopyChunked(master, target, batches);
        out.batchesInserted = br.inserted;
        out.batchesUpdated = br.updated;
        QList<QPair<QString, QString>> made;
        made.reserve(br.insertedKeys.size());
        for (const QStringList& k : br.insertedKeys) {
            // An inserted key lists its values in the order of matchColumns: the item code, then
            // the batch number.
            made.append({k.at(0), k.at(1)});
            // Trimmed and lower-cased, the same form the item loop below looks codes up in.
            covered.insert(k.at(0).trimmed().toLower());
        }
        // A new batch may already have lines in the target (sold before it was copied).
        if (!made.isEmpty()) UpdateDocumentStock(target, made);
    }
    // A new item's stock is the sum of the target's batches of its code, if any.
    for (const QStringList& k : ir.insertedKeys)
        if (!covered.contains(k.at(0).trimmed().toLower())) UpdateProductStock(target, k.at(0));
    uow.commit();
    if (bar) bar(max, max);
    return out;
}
