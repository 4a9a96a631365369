#pragma once
// Stock is derived, never carried: a batch's current quantity is its opening
// quantity plus the lines that name it; an item's is the sum of its batches.
// Callers write their lines first, then recompute the batches and items they
// touched (including the batches of lines just deleted), inside the action
// that wrote them. Each routine locks the rows it stores into before it sums
// (batches, then items, each in row order) and holds them to the commit, so
// a figure is the sum of its lines whatever other workstations commit
// meanwhile; outside an action a routine runs in one of its own.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

#include "db/database.h"
#include "schema/batchpro.h"

// Kinds of document line (Sld.Rec_Type) that add to or take from a batch;
// any other kind (orders, …) does not move stock.
inline constexpr const char* kStockInKinds = "PALKX";
inline constexpr const char* kStockOutKinds = "MRSY";

// Where a line's quantity (Qnty + Free) is stored: STKIN on a kind that
// brings goods in (a sale return's "L" among them), STKOUT on any other.
// The stock itself goes by the kind, never by these two columns.
struct LineStockColumns {
    double in = 0, out = 0;
};
LineStockColumns StockColumnsOf(const QString& recType, double qty);

// The stock rule, shared by the recompute and every stock report: one line's
// signed quantity (Qnty + Free, Nulls 0; in kinds add, out kinds take, any
// other kind 0). line: the alias of Sld in the statement.
QString StockLineQtySql(Engine e, const QString& line = QStringLiteral("Sld"));
// The same for the lines dated on or before a day; a line without a date
// counts in no as-on figure. Takes one bound value: StockAsOnParam(day).
QString StockLineQtyAsOnSql(Engine e, const QString& line = QStringLiteral("Sld"));
QVariant StockAsOnParam(const QDate& day);
// A batch's stock at the end of a day: its opening plus its lines dated on or
// before it, in one statement. Reads; writes nothing.
double BatchStockAsOn(const Db& db, const QString& icode, const QString& bhno, const QDate& day);

// One batch (ICode, Bhno): one UPDATE evaluated by the database.
void UpdateBatchStock(const Db& db, const QString& icode, const QString& bhno);
// Every batch: the batches off their lines are found by one read over all
// of them, then only those are locked, summed again and stored, with their
// items. No table is held: a till saving meanwhile waits at most for the
// rows this stores.
void UpdateAllBatchStock(const Db& db);
// The read over every batch UpdateAllBatchStock runs on an engine (for its
// query plan).
QString AllBatchStockSql(Engine e);
// Product.CurQty = sum of the item's batches (0 without batches).
void UpdateProductStock(const Db& db, const QString& icode);
// The batches (ICode, Bhno) named, then their items, as UpdateBatchStock and
// UpdateProductStock would, in a few statements: the save of a document. One
// call for all a document touched keeps the lock order.
void UpdateDocumentStock(const Db& db, const QList<QPair<QString, QString>>& batches);
// The same for one batch and its item that no other workstation can write
// meanwhile, so they take no lock here: rows the caller has just made in its
// open unit of work, or rows its own read locked (BatchAndItemLockTerms).
void UpdateHeldBatchAndItemStock(const Db& db, const QString& icode, const QString& bhno);
// The stock of a batch about to be made and of its item, both held by the
// caller's unit of work (the item made in it), as BATCHPRO writes them with
// the batch's insert: what UpdateHeldBatchAndItemStock would write after
// it. Nothing where the engine does not write in WITH.
std::optional<schema::BatchProArgs::Stock> StockOfBatchBeingMade(const Db& db);
// The locks UpdateDocumentStock takes for one batch and its item, as two
// values ("(SELECT COUNT(*) ...)", the batch's first) a caller's read inside
// its unit of work may carry, so that the lock costs no statement of its
// own; their values are appended to params. Empty where the engine locks
// no rows. UpdateHeldBatchAndItemStock then recomputes them.
QStringList BatchAndItemLockTerms(const Db& db, const QString& icode, const QString& bhno,
                                  QVariantList& params);
// The same for any other range of (ICode, Bhno) pairs (a std::set, …).
template <typename Range>
void UpdateDocumentStock(const Db& db, const Range& batches) {
    QList<QPair<QString, QString>> list;
    for (const auto& [icode, bhno] : batches) list.append({icode, bhno});
    UpdateDocumentStock(db, list);
}
// Rate of the item's newest purchase line; empty when there is none or that
// line's rate is empty.
std::optional<double> LastPurchaseRate(const Db& db, const QString& icode);
// Older recompute that also stores AVGRate (purchase Total / (Qnty + Free));
// counts P, K, L, A in and S, M, R out, then recomputes the item.
void RecalcBatchStockAndAvgRate(const Db& db, const QString& icode, const QString& bhno);

// Told after each step (done of total); false cancels.
using StockProgress = std::function<bool(int done, int total)>;
// Re-Update: every batch, then every item's CurQty from its batches, in
// slices of the item-code order. A slice's batches and items off their
// figures are found by plain reads, then locked, summed again and stored in
// a transaction of the slice's own, so that tills save meanwhile, waiting at
// most for one slice's rows (on SQLite, for one slice's write). Progress is
// told twice a slice, inside its transaction; a cancel or a failure rolls
// back the slice in flight and stops, the slices before stay stored (each
// figure exact): false after a cancel.
// codesPerSlice: item codes per slice, 0 for the program's choice (about
// five thousand batches a slice).
bool ReUpdateStock(const Db& db, const StockProgress& progress = {}, int codesPerSlice = 0);
