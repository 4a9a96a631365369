#include "posting/stock_recompute.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <stdexcept>

#include "common/working_lines.h"
#include "db/dialect.h"

QString StockLineQtySql(Engine e, const QString& line) {
    const QString kind = line + QStringLiteral(".Rec_Type");
    // A working copy's line stands beside the stored line it copies: only
    // the stored one counts until the copy is saved in its place.
    return QStringLiteral(
               "CASE WHEN %3.WorkCopy = 1 THEN 0 "
               "WHEN %1 THEN COALESCE(%3.Qnty, 0) + COALESCE(%3.Free, 0) "
               "WHEN %2 THEN -(COALESCE(%3.Qnty, 0) + COALESCE(%3.Free, 0)) "
               "ELSE 0 END")
        .arg(dialect::letterIn(e, kind, QLatin1String(kStockInKinds)),
             dialect::letterIn(e, kind, QLatin1String(kStockOutKinds)), line);
}

LineStockColumns StockColumnsOf(const QString& recType, double qty) {
    const QString kind = recType.trimmed().toUpper();
    if (kind.size() == 1 && QLatin1String(kStockInKinds).contains(kind.at(0))) return {qty, 0};
    return {0, qty};
}

QString StockLineQtyAsOnSql(Engine e, const QString& line) {
    return QStringLiteral("CASE WHEN %1.Vdate < ? THEN %2 ELSE 0 END")
        .arg(line, StockLineQtySql(e, line));
}

QVariant StockAsOnParam(const QDate& day) { return SqlDateParam(day.addDays(1)); }

namespace {

QString signedLineQty(Engine e) { return StockLineQtySql(e); }

// The signed sum of the lines of the batch whose item code and number the
// two expressions give.
QString linesSumOf(Engine e, const QString& icode, const QString& bhno) {
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM Sld WHERE Sld.ICode = %2 AND "
                          "Sld.Bhno = %3), 0)")
        .arg(signedLineQty(e), icode, bhno);
}

// The sum of one batch's lines, correlated with the batch row named.
QString batchLinesSum(Engine e, const QString& batch) {
    return linesSumOf(e, batch + QStringLiteral(".ICode"), batch + QStringLiteral(".Bhno"));
}

QString recomputeSql(Engine e) {
    return QStringLiteral("UPDATE Batch SET CurQty = COALESCE(OpQty, 0) + %1")
        .arg(batchLinesSum(e, QStringLiteral("Batch")));
}

// A slice of the item-code order: lo <= ICode < hi, a Null bound open.
struct StockCodeSlice {
    QVariant lo, hi;
};

// " AND <alias>.ICode >= ? AND <alias>.ICode < ?" for the bounds given, with
// their values.
QString sliceTerms(const StockCodeSlice* slice, const QString& alias, QVariantList& params) {
    QString sql;
    if (!slice) return sql;
    if (!slice->lo.isNull()) {
        sql += QStringLiteral(" AND %1.ICode >= ?").arg(alias);
        params << slice->lo;
    }
    if (!slice->hi.isNull()) {
        sql += QStringLiteral(" AND %1.ICode < ?").arg(alias);
        params << slice->hi;
    }
    return sql;
}

// The batches (their ids) whose stored quantity is off the sum of their
// lines as one read sees them. Reads only: the rows are locked and summed
// again before anything is written (mendBatches).
QString offBatchesSql(Engine e, const StockCodeSlice* slice, QVariantList& params) {
    if (dialect::sumsPerRowThroughIndex(e)) {
        // Each batch walks its lines in the covering index.
        const QString s = QStringLiteral("COALESCE(SUM(%1), 0)").arg(signedLineQty(e));
        const QString where = sliceTerms(slice, QStringLiteral("b"), params);
        // A slice is read through the batches' code index in its order (the
        // row id last), not by a scan of every batch per slice.
        const QString group =
            slice ? QStringLiteral("b.ICode, b.Bhno, b.id") : QStringLiteral("b.id");
        return QStringLiteral(
                   "SELECT b.id FROM Batch b LEFT JOIN Sld ON Sld.ICode = b.ICode AND "
                   "Sld.Bhno = b.Bhno WHERE 1 = 1%2 GROUP BY %3 "
                   "HAVING b.CurQty IS NULL OR b.CurQty <> COALESCE(b.OpQty, 0) + %1")
            .arg(s, where, group);
    }
    // The lines grouped by batch in one pass over their index, then matched
    // to the batches.
    const QString lines = sliceTerms(slice, QStringLiteral("Sld"), params);
    const QString batches = sliceTerms(slice, QStringLiteral("b"), params);
    return QStringLiteral(
               "SELECT bid FROM (SELECT b.id AS bid, b.CurQty AS cur, b.OpQty AS op, "
               "COALESCE(s.q, 0) AS s FROM Batch b LEFT JOIN "
               "(SELECT Sld.ICode, Sld.Bhno, SUM(%1) AS q FROM Sld WHERE 1 = 1%2 "
               "GROUP BY Sld.ICode, Sld.Bhno) s ON s.ICode = b.ICode AND s.Bhno = b.Bhno "
               "WHERE 1 = 1%3) a WHERE a.cur IS NULL OR a.cur <> COALESCE(a.op, 0) + a.s")
        .arg(signedLineQty(e), lines, batches);
}

// The items (their ids) of a slice whose stored quantity is off the sum of
// their batches (0 without batches), as one read sees them. Grouped in the
// code index's order, so that SQLite reads the slice through it rather than
// every item per slice. The bounds stand on the batches as well: a batch of
// an item in the slice is in it too, and PostgreSQL otherwise read every
// batch of the file for each slice.
QString offItemsSql(const StockCodeSlice& slice, QVariantList& params) {
    const QString batches = sliceTerms(&slice, QStringLiteral("b"), params);
    const QString where = sliceTerms(&slice, QStringLiteral("p"), params);
    return QStringLiteral(
               "SELECT p.id FROM Product p LEFT JOIN Batch b ON b.ICode = p.ICode%1 "
               "WHERE 1 = 1%2 GROUP BY p.ICode, p.id, p.CurQty "
               "HAVING p.CurQty IS NULL OR p.CurQty <> COALESCE(SUM(b.CurQty), 0)")
        .arg(batches, where);
}

using Batches = QList<QPair<QString, QString>>;

// "(Batch.ICode = ? AND Batch.Bhno = ?) OR ..." for batches [at, end), with
// their values.
QString batchTerms(const Batches& batches, int at, int end, QVariantList& params) {
    QStringList terms;
    for (int i = at; i < end; ++i) {
        terms << QStringLiteral("(Batch.ICode = ? AND Batch.Bhno = ?)");
        params << batches[i].first << batches[i].second;
    }
    return terms.join(QStringLiteral(" OR "));
}

QString placeholders(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); }

// The statements that lock batches by their terms, and items by n codes, in
// the order of their row ids (lock: the engine's row-lock clause).
QString batchLockSql(const QString& terms, const QString& lock) {
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT Batch.id FROM Batch WHERE %1 ORDER BY Batch.id%2) b")
        .arg(terms, lock);
}
QString itemLockSql(qsizetype n, const QString& lock) {
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT Product.id FROM Product WHERE ICode IN (%1) "
                          "ORDER BY Product.id%2) p")
        .arg(placeholders(n), lock);
}

// Locks the batches' rows and then the items' rows before their sums are
// taken, each set in the order of its row ids: every workstation takes them
// in that one order, so two saves of the same stock queue rather than
// deadlock. The parts of one statement run in turn; a document of very many
// batches takes a few statements (the order then holds within each).
void lockStock(const Db& db, const Batches& batches, const QStringList& items) {
    const QString lock = dialect::rowLockClause(db.engine());
    if (lock.isEmpty()) return;
    constexpr int kPerPart = 500, kPartsPerStatement = 4;
    QStringList parts;
    QVariantList params;
    auto flush = [&] {
        if (!parts.isEmpty()) db.rows(parts.join(QStringLiteral(" UNION ALL ")), params);
        parts.clear();
        params.clear();
    };
    auto add = [&](const QString& part) {
        parts << part;
        if (parts.size() == kPartsPerStatement) flush();
    };
    for (int at = 0; at < batches.size(); at += kPerPart) {
        const QString terms = batchTerms(batches, at, qMin(at + kPerPart, int(batches.size())), params);
        add(batchLockSql(terms, lock));
    }
    for (int at = 0; at < items.size(); at += kPerPart) {
        const QStringList part = items.mid(at, kPerPart);
        for (const QString& c : part) params << c;
        add(itemLockSql(part.size(), lock));
    }
    flush();
}

// Inside the caller's unit of work, or one of its own: a lock taken outside
// a transaction would end with its statement, and the batch and its item are
// written together.
template <typename Fn>
void inAction(const Db& db, Fn fn) {
    if (UnitOfWork::openOn(db.connectionName()))
        fn();
    else
        RunAction(db, [&](UnitOfWork&) { fn(); });
}

const QString& productSql() {
    static const QString sql =
        QStringLiteral("UPDATE Product SET CurQty = COALESCE((SELECT SUM(Batch.CurQty) FROM Batch WHERE "
                       "Batch.ICode = ?), 0) WHERE ICode = ?");
    return sql;
}

using Ids = QList<qint64>;

Ids idsOf(const QList<QVariantList>& rows) {
    Ids out;
    out.reserve(rows.size());
    for (const QVariantList& r : rows) out << r.value(0).toLongLong();
    return out;
}

// Values per statement when rows are named by id or code.
constexpr qsizetype kIdsPerStatement = 512;

// The values of a list from at (at most kIdsPerStatement) as "?,?,…" with
// their values. The list is made up to a power of two with its last value
// again, so that a few statement texts serve every length and each is
// prepared once per connection.
template <typename List>
QString inTerms(const List& values, qsizetype at, QVariantList& params) {
    const qsizetype n = qMin(kIdsPerStatement, values.size() - at);
    qsizetype padded = 1;
    while (padded < n) padded *= 2;
    for (qsizetype i = 0; i < padded; ++i) params << values[at + qMin(i, n - 1)];
    return placeholders(padded);
}

Ids sortedUnique(Ids ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Locks the table's rows of the ids in row order (on PostgreSQL; SQLite's
// write transaction holds every row) and gives those still there, id first,
// with the further columns named. Every save locks batches, then items, each
// in row order: a recompute that keeps that order queues behind a save
// rather than deadlocking with it.
QList<QVariantList> lockIds(const Db& db, const QString& table, const QString& columns,
                            const Ids& sorted) {
    QList<QVariantList> out;
    for (qsizetype at = 0; at < sorted.size(); at += kIdsPerStatement) {
        QVariantList params;
        const QString terms = inTerms(sorted, at, params);
        out << db.rows(QStringLiteral("SELECT id%2 FROM %1 WHERE id IN (%3) ORDER BY id%4")
                           .arg(table, columns, terms, dialect::rowLockClause(db.engine())),
                       params);
    }
    return out;
}

// Stores anew the quantity of the batches of the ids, in the caller's unit of
// work: their rows are locked first and summed by a later statement, so that
// a line another workstation committed meanwhile is counted, and one it has
// not committed is counted by its own save, which waits for these rows. Gives
// the item codes of the batches (each once).
QStringList mendBatches(const Db& db, const Ids& ids) {
    Ids locked;
    QStringList codes;
    QSet<QString> seen;
    for (const QVariantList& r : lockIds(db, QStringLiteral("Batch"), QStringLiteral(", ICode"),
                                         sortedUnique(ids))) {
        locked << r.value(0).toLongLong();
        if (r.value(1).isNull()) continue;
        const QString code = r.value(1).toString();
        if (seen.contains(code.toUpper())) continue;
        seen.insert(code.toUpper());
        codes << code;
    }
    for (qsizetype at = 0; at < locked.size(); at += kIdsPerStatement) {
        QVariantList params;
        const QString terms = inTerms(locked, at, params);
        db.execCount(recomputeSql(db.engine()) + QStringLiteral(" WHERE Batch.id IN (%1)").arg(terms),
                     params);
    }
    return codes;
}

// The same for the items of the ids and of the codes (the items of batches
// just stored): each the sum of its batches as they stand once it is locked.
void mendItems(const Db& db, Ids ids, const QStringList& codes) {
    for (qsizetype at = 0; at < codes.size(); at += kIdsPerStatement) {
        QVariantList params;
        const QString terms = inTerms(codes, at, params);
        ids << idsOf(
            db.rows(QStringLiteral("SELECT id FROM Product WHERE ICode IN (%1)").arg(terms), params));
    }
    const Ids locked = idsOf(lockIds(db, QStringLiteral("Product"), QString(), sortedUnique(ids)));
    for (qsizetype at = 0; at < locked.size(); at += kIdsPerStatement) {
        QVariantList params;
        const QString terms = inTerms(locked, at, params);
        // An item whose sum stands as stored is not written again: a
        // recompute of every batch finds most items right.
        db.execCount(QStringLiteral("UPDATE Product SET CurQty = %2 WHERE Product.id IN (%1) AND "
                                    "(Product.CurQty IS NULL OR Product.CurQty <> %2)")
                         .arg(terms, QStringLiteral("COALESCE((SELECT SUM(Batch.CurQty) FROM Batch "
                                                    "WHERE Batch.ICode = Product.ICode), 0)")),
                     params);
    }
}

}  // namespace

void UpdateBatchStock(const Db& db, const QString& icode, const QString& bhno) {
    // Built once per engine: every saved line runs it.
    static const QString sql[2] = {
        recomputeSql(Engine::SQLite) + QStringLiteral(" WHERE Batch.ICode = ? AND Batch.Bhno = ?"),
        recomputeSql(Engine::PostgreSQL) + QStringLiteral(" WHERE Batch.ICode = ? AND Batch.Bhno = ?")};
    inAction(db, [&] {
        lockStock(db, {{icode, bhno}}, {});
        db.execCount(sql[db.engine() == Engine::SQLite ? 0 : 1], {icode, bhno});
    });
}

QString AllBatchStockSql(Engine e) {
    QVariantList none;
    return offBatchesSql(e, nullptr, none);
}

namespace {

// mendBatches and mendItems for a good part of every batch, where grouping
// every line once costs less than summing each batch's lines through the
// index: the batches locked in one statement, summed and stored in one, then
// their items locked in one and stored from their batches in one.
void mendManyBatches(const Db& db, const Ids& off) {
    const Engine e = db.engine();
    const QString lock = dialect::rowLockClause(e);
    const Ids batches =
        idsOf(db.rows(QStringLiteral("SELECT id FROM Batch WHERE %1 ORDER BY id%2")
                          .arg(dialect::idsInValueSql(e, QStringLiteral("id")), lock),
                      {dialect::idsValue(e, sortedUnique(off))}));
    if (batches.isEmpty()) return;
    const QVariant batchIds = dialect::idsValue(e, batches);
    db.execCount(QStringLiteral("UPDATE Batch SET CurQty = COALESCE(Batch.OpQty, 0) + "
                                "COALESCE(a.q, 0) FROM (SELECT x.id, s.q FROM Batch x LEFT JOIN "
                                "(SELECT Sld.ICode, Sld.Bhno, SUM(%1) AS q FROM Sld GROUP BY "
                                "Sld.ICode, Sld.Bhno) s ON s.ICode = x.ICode AND s.Bhno = x.Bhno "
                                "WHERE %2) a WHERE Batch.id = a.id")
                     .arg(signedLineQty(e), dialect::idsInValueSql(e, QStringLiteral("x.id"))),
                 {batchIds});
    const Ids items = idsOf(db.rows(
        QStringLiteral("SELECT id FROM Product WHERE ICode IN (SELECT ICode FROM Batch WHERE %1) "
                       "ORDER BY id%2")
            .arg(dialect::idsInValueSql(e, QStringLiteral("id")), lock),
        {batchIds}));
    if (items.isEmpty()) return;
    // An item whose sum stands as stored is not written again.
    db.execCount(QStringLiteral("UPDATE Product SET CurQty = a.q FROM (SELECT p.id, "
                                "COALESCE(SUM(b.CurQty), 0) AS q FROM Product p LEFT JOIN Batch b "
                                "ON b.ICode = p.ICode WHERE %1 GROUP BY p.id) a WHERE Product.id = "
                                "a.id AND (Product.CurQty IS NULL OR Product.CurQty <> a.q)")
                     .arg(dialect::idsInValueSql(e, QStringLiteral("p.id"))),
                 {dialect::idsValue(e, items)});
}

}  // namespace

void UpdateAllBatchStock(const Db& db) {
    inAction(db, [&] {
        // Only the batches found off their lines are locked and stored, with
        // their items: a batch that is right stays right, as every save
        // stores the batches it touches. No table is held meanwhile.
        QVariantList none;
        const Ids off = idsOf(db.rows(offBatchesSql(db.engine(), nullptr, none)));
        if (off.isEmpty()) return;
        // Grouping every line pays once a third of the batches are off.
        if (!dialect::sumsPerRowThroughIndex(db.engine()) && off.size() > kIdsPerStatement &&
            off.size() * 3 > db.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch")).toLongLong()) {
            mendManyBatches(db, off);
            return;
        }
        mendItems(db, {}, mendBatches(db, off));
    });
}

void UpdateProductStock(const Db& db, const QString& icode) {
    inAction(db, [&] {
        lockStock(db, {}, {icode});
        db.execCount(productSql(), {icode, icode});
    });
}

namespace {

void updateDocumentStock(const Db& db, const QList<QPair<QString, QString>>& batches,
                         bool lockRows) {
    // Each batch and item once; the texts compare without case.
    Batches todo;
    QStringList items;
    QSet<QString> seen, seenItems;
    for (const auto& [icode, bhno] : batches) {
        const QString k = icode.toUpper() + QChar(1) + bhno.toUpper();
        if (seen.contains(k)) continue;
        seen.insert(k);
        todo.append({icode, bhno});
        // A set, not a list search: a sheet import touches many thousand items.
        if (!seenItems.contains(icode.toUpper())) {
            seenItems.insert(icode.toUpper());
            items << icode;
        }
    }
    if (todo.isEmpty()) return;
    inAction(db, [&] {
        if (lockRows) lockStock(db, todo, items);
        constexpr int kChunk = 50;
        if (dialect::writesInWith(db.engine()) && todo.size() <= kChunk && items.size() <= kChunk) {
            // One statement: the items' sums take the batches just written
            // from its RETURNING and the others as stored (the statement's
            // own reads do not see its writes).
            QVariantList params;
            const QString terms = batchTerms(todo, 0, int(todo.size()), params);
            for (const QString& c : items) params << c;
            db.execCount(
                QStringLiteral(
                    "WITH b AS (%1 WHERE %2 RETURNING Batch.id, Batch.ICode, Batch.CurQty) "
                    "UPDATE Product SET CurQty = COALESCE((SELECT SUM(x.CurQty) FROM Batch x "
                    "WHERE x.ICode = Product.ICode AND NOT EXISTS (SELECT 1 FROM b WHERE b.id = "
                    "x.id)), 0) + COALESCE((SELECT SUM(b.CurQty) FROM b WHERE b.ICode = "
                    "Product.ICode), 0) WHERE ICode IN (%3)")
                    .arg(recomputeSql(db.engine()), terms, placeholders(int(items.size()))),
                params);
            return;
        }
        for (int at = 0; at < todo.size(); at += kChunk) {
            QVariantList params;
            const QString terms = batchTerms(todo, at, qMin(at + kChunk, int(todo.size())), params);
            db.execCount(recomputeSql(db.engine()) + QStringLiteral(" WHERE ") + terms, params);
        }
        for (int at = 0; at < items.size(); at += kChunk) {
            const QStringList part = items.mid(at, kChunk);
            QVariantList params;
            for (const QString& c : part) params << c;
            db.execCount(QStringLiteral("UPDATE Product SET CurQty = COALESCE((SELECT SUM(Batch.CurQty) "
                                        "FROM Batch WHERE Batch.ICode = Product.ICode), 0) WHERE ICode "
                                        "IN (%1)")
                             .arg(placeholders(part.size())),
                         params);
        }
    });
}

}  // namespace

void UpdateDocumentStock(const Db& db, const QList<QPair<QString, QString>>& batches) {
    updateDocumentStock(db, batches, true);
}

void UpdateHeldBatchAndItemStock(const Db& db, const QString& icode, const QString& bhno) {
    updateDocumentStock(db, {{icode, bhno}}, false);
}

std::optional<schema::BatchProArgs::Stock> StockOfBatchBeingMade(const Db& db) {
    if (!dialect::writesInWith(db.engine())) return std::nullopt;
    schema::BatchProArgs::Stock s;
    s.linesSum = linesSumOf(db.engine(), QStringLiteral("?"), QStringLiteral("?"));
    // The statement's reads do not see the batch it makes: the item's
    // stored batches, and the one made.
    s.itemUpdate = QStringLiteral(
        "UPDATE Product SET CurQty = COALESCE((SELECT SUM(x.CurQty) FROM Batch x WHERE x.ICode = "
        "Product.ICode), 0) + COALESCE((SELECT SUM(m.CurQty) FROM made m WHERE m.ICode = "
        "Product.ICode), 0) WHERE ICode = ? AND EXISTS (SELECT 1 FROM made)");
    return s;
}

QStringList BatchAndItemLockTerms(const Db& db, const QString& icode, const QString& bhno,
                                  QVariantList& params) {
    // lockStock's parts for one batch and its item, in its order.
    const QString lock = dialect::rowLockClause(db.engine());
    if (lock.isEmpty()) return {};
    const QString batch = batchTerms({{icode, bhno}}, 0, 1, params);
    params << icode;
    return {QLatin1Char('(') + batchLockSql(batch, lock) + QLatin1Char(')'),
            QLatin1Char('(') + itemLockSql(1, lock) + QLatin1Char(')')};
}

std::optional<double> LastPurchaseRate(const Db& db, const QString& icode) {
    // Newest purchase line; among lines of one date the latest written wins.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Rate FROM Sld WHERE ICode = ? AND Rec_Type = 'P' "
                                         "AND ") +
                              NoWorkCopySql(QStringLiteral("Sld")) +
                              QStringLiteral(" ORDER BY Vdate DESC, id DESC LIMIT 1"),
                          {icode});
    if (!NextRow(q) || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toDouble();
}

void RecalcBatchStockAndAvgRate(const Db& db, const QString& icode, const QString& bhno) {
    inAction(db, [&] {
        lockStock(db, {{icode, bhno}}, {icode});
        db.execCount(
            QStringLiteral(
                "UPDATE Batch SET CurQty = COALESCE(OpQty, 0) + COALESCE(("
                "SELECT SUM(CASE WHEN Sld.WorkCopy = 1 THEN 0 "
                "WHEN Sld.Rec_Type IN ('P','K','L','A') THEN COALESCE(Sld.Qnty, 0) "
                "+ COALESCE(Sld.Free, 0) WHEN Sld.Rec_Type IN ('S','M','R') THEN "
                "-(COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0)) ELSE 0 END) FROM Sld "
                "WHERE Sld.ICode = Batch.ICode AND Sld.Bhno = Batch.Bhno), 0), "
                "AVGRate = COALESCE((SELECT CASE WHEN SUM(COALESCE(Sld.Qnty, 0) + "
                "COALESCE(Sld.Free, 0)) "
                "= 0 THEN NULL ELSE SUM(COALESCE(Sld.Total, 0)) / SUM(COALESCE(Sld.Qnty, 0) + "
                "COALESCE(Sld.Free, 0)) END FROM Sld WHERE Sld.ICode = Batch.ICode AND "
                "Sld.Bhno = Batch.Bhno AND Sld.Rec_Type = 'P' AND ") +
                NoWorkCopySql(QStringLiteral("Sld")) +
                QStringLiteral("), AVGRate) WHERE Batch.ICode = ? AND Batch.Bhno = ?"),
            {icode, bhno});
        db.execCount(productSql(), {icode, icode});
    });
}

double BatchStockAsOn(const Db& db, const QString& icode, const QString& bhno, const QDate& day) {
    return db
        .scalar(
            QStringLiteral(
                "SELECT COALESCE((SELECT SUM(COALESCE(OpQty, 0)) FROM Batch WHERE ICode = ? AND "
                "Bhno = ?), 0) + COALESCE((SELECT SUM(%1) FROM Sld WHERE Sld.ICode = ? AND "
                "Sld.Bhno = ?), 0)")
                .arg(StockLineQtyAsOnSql(db.engine())),
            {icode, bhno, StockAsOnParam(day), icode, bhno})
        .toDouble();
}

namespace {

// Thrown through a slice's unit of work to roll the slice back and stop.
struct ReUpdateCancelled {};

// Batches a Re-Update slice holds at most, cut at item codes: a slice's
// transaction is what a till saving one of its batches may wait for.
constexpr qint64 kBatchesPerSlice = 5000;

// The slices' bounds, read once in code order: about kBatchesPerSlice
// batches each, or codesPerSlice item codes when given.
QList<StockCodeSlice> stockSlices(const Db& db, int codesPerSlice) {
    const QList<QVariantList> codes = db.rows(QStringLiteral(
        "SELECT ICode, COUNT(*) FROM Batch WHERE ICode IS NOT NULL GROUP BY ICode ORDER BY ICode"));
    QList<StockCodeSlice> slices;
    QVariant lo;
    qint64 batches = 0;
    int inSlice = 0;
    for (const QVariantList& c : codes) {
        if (codesPerSlice > 0 ? inSlice >= codesPerSlice : batches >= kBatchesPerSlice) {
            slices.append({lo, c.value(0)});
            lo = c.value(0);
            batches = 0;
            inSlice = 0;
        }
        batches += c.value(1).toLongLong();
        ++inSlice;
    }
    slices.append({lo, QVariant()});
    return slices;
}

}  // namespace

bool ReUpdateStock(const Db& db, const StockProgress& progress, int codesPerSlice) {
    const QList<StockCodeSlice> slices = stockSlices(db, codesPerSlice);
    const int total = int(slices.size()) * 2;
    auto tell = [&](int done) {
        if (progress && !progress(done, total)) throw ReUpdateCancelled{};
    };
    try {
        for (qsizetype i = 0; i < slices.size(); ++i) {
            const StockCodeSlice& slice = slices[i];
            const int step = int(i) * 2;
            // What is off is found by plain reads, holding nothing; only
            // those rows are locked and stored, each slice in a transaction
            // of its own.
            QVariantList batchParams, itemParams;
            const Ids offBatches =
                idsOf(db.rows(offBatchesSql(db.engine(), &slice, batchParams), batchParams));
            const Ids offItems = idsOf(db.rows(offItemsSql(slice, itemParams), itemParams));
            if (offBatches.isEmpty() && offItems.isEmpty()) {
                tell(step + 1);
                tell(step + 2);
                continue;
            }
            RunAction(db, [&](UnitOfWork&) {
                const QStringList codes = mendBatches(db, offBatches);
                tell(step + 1);
                mendItems(db, offItems, codes);
                tell(step + 2);
            });
        }
        // A batch without an item code is in no slice; no line names it.
        RunAction(db, [&](UnitOfWork&) {
            db.execCount(QStringLiteral(
                "UPDATE Batch SET CurQty = COALESCE(OpQty, 0) WHERE ICode IS NULL AND "
                "(CurQty IS NULL OR CurQty <> COALESCE(OpQty, 0))"));
        });
    } catch (const ReUpdateCancelled&) {
        return false;
    }
    return true;
}
