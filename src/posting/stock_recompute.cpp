#include "posting/stock_recompute.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

#include "db/dialect.h"

QString StockLineQtySql(Engine e, const QString& line) {
    const QString kind = line + QStringLiteral(".Rec_Type");
    return QStringLiteral(
               "CASE WHEN %1 THEN COALESCE(%3.Qnty, 0) + COALESCE(%3.Free, 0) "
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

// The sum of one batch's lines, correlated with the batch row named.
QString batchLinesSum(Engine e, const QString& batch) {
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM Sld WHERE Sld.ICode = %2.ICode AND "
                          "Sld.Bhno = %2.Bhno), 0)")
        .arg(signedLineQty(e), batch);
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

// The batches whose quantity changes, with the sum of their lines (s),
// worked out once; then only those are written: rewriting every row is what
// costs. The opening is read from the row written, not from this snapshot, so
// an opening saved meanwhile is kept.
QString recomputeAllSql(Engine e, const StockCodeSlice* slice, QVariantList& params) {
    QString changed;
    if (dialect::sumsPerRowThroughIndex(e)) {
        // Each batch walks its lines in the covering index.
        const QString s = QStringLiteral("COALESCE(SUM(%1), 0)").arg(signedLineQty(e));
        const QString where = sliceTerms(slice, QStringLiteral("b"), params);
        // A slice is read through the batches' code index in its order (the
        // row id last), not by a scan of every batch per slice.
        const QString group =
            slice ? QStringLiteral("b.ICode, b.Bhno, b.id") : QStringLiteral("b.id");
        changed = QStringLiteral(
                      "SELECT b.id AS bid, %1 AS s FROM Batch b LEFT JOIN Sld "
                      "ON Sld.ICode = b.ICode AND Sld.Bhno = b.Bhno WHERE 1 = 1%2 GROUP BY %3 "
                      "HAVING b.CurQty IS NULL OR b.CurQty <> COALESCE(b.OpQty, 0) + %1")
                      .arg(s, where, group);
    } else {
        // The lines grouped by batch in one pass over their index, then
        // matched to the batches.
        const QString lines = sliceTerms(slice, QStringLiteral("Sld"), params);
        const QString batches = sliceTerms(slice, QStringLiteral("b"), params);
        changed = QStringLiteral(
                      "SELECT bid, s FROM (SELECT b.id AS bid, b.CurQty AS cur, b.OpQty AS op, "
                      "COALESCE(s.q, 0) AS s FROM Batch b LEFT JOIN "
                      "(SELECT Sld.ICode, Sld.Bhno, SUM(%1) AS q FROM Sld WHERE 1 = 1%2 "
                      "GROUP BY Sld.ICode, Sld.Bhno) s ON s.ICode = b.ICode AND s.Bhno = b.Bhno "
                      "WHERE 1 = 1%3) a WHERE a.cur IS NULL OR a.cur <> COALESCE(a.op, 0) + a.s")
                      .arg(signedLineQty(e), lines, batches);
    }
    // The slice's bounds again on the rows written: without them PostgreSQL
    // walked every batch of the file to meet each slice's few.
    const QString written = sliceTerms(slice, QStringLiteral("Batch"), params);
    return QStringLiteral(
               "WITH n AS MATERIALIZED (%1) UPDATE Batch SET CurQty = COALESCE(Batch.OpQty, 0) + "
               "n.s FROM n WHERE Batch.id = n.bid%2")
        .arg(changed, written);
}

// Product.CurQty of the items of a slice that differ from the sum of their
// batches (0 without batches). Grouped in the code index's order, so that
// SQLite reads the slice through it rather than every item per slice.
// The bounds stand on the batches and on the items written as well: a batch
// of an item in the slice is in it too, and PostgreSQL otherwise read every
// batch and every item of the file for each slice.
QString sliceProductsSql(const StockCodeSlice& slice, QVariantList& params) {
    const QString batches = sliceTerms(&slice, QStringLiteral("b"), params);
    const QString where = sliceTerms(&slice, QStringLiteral("p"), params);
    const QString written = sliceTerms(&slice, QStringLiteral("Product"), params);
    return QStringLiteral(
               "WITH n AS MATERIALIZED (SELECT p.id AS pid, COALESCE(SUM(b.CurQty), 0) AS q FROM "
               "Product p "
               "LEFT JOIN Batch b ON b.ICode = p.ICode%1 WHERE 1 = 1%2 GROUP BY p.ICode, p.id, "
               "p.CurQty "
               "HAVING p.CurQty IS NULL OR p.CurQty <> COALESCE(SUM(b.CurQty), 0)) "
               "UPDATE Product SET CurQty = n.q FROM n WHERE Product.id = n.pid%3")
        .arg(batches, where, written);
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
        add(QStringLiteral("SELECT COUNT(*) FROM (SELECT Batch.id FROM Batch WHERE %1 ORDER BY Batch.id%2) b")
                .arg(terms, lock));
    }
    for (int at = 0; at < items.size(); at += kPerPart) {
        const QStringList part = items.mid(at, kPerPart);
        for (const QString& c : part) params << c;
        add(QStringLiteral("SELECT COUNT(*) FROM (SELECT Product.id FROM Product WHERE ICode IN (%1) "
                           "ORDER BY Product.id%2) p")
                .arg(placeholders(part.size()), lock));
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
    return recomputeAllSql(e, nullptr, none);
}

void UpdateAllBatchStock(const Db& db) {
    inAction(db, [&] {
        // Every batch is summed: no save may be half seen, nor write after
        // the sums were taken and before they are stored.
        const QString lock = dialect::tableWriteLockSql(db.engine(), QStringLiteral("Batch"));
        if (!lock.isEmpty()) db.execPlain(lock);
        QVariantList none;
        db.execCount(recomputeAllSql(db.engine(), nullptr, none));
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

void UpdateNewBatchAndItemStock(const Db& db, const QString& icode, const QString& bhno) {
    updateDocumentStock(db, {{icode, bhno}}, false);
}

std::optional<double> LastPurchaseRate(const Db& db, const QString& icode) {
    // Newest purchase line; among lines of one date the latest written wins.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Rate FROM Sld WHERE ICode = ? AND Rec_Type = 'P' "
                                         "ORDER BY Vdate DESC, id DESC LIMIT 1"),
                          {icode});
    if (!NextRow(q) || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toDouble();
}

void RecalcBatchStockAndAvgRate(const Db& db, const QString& icode, const QString& bhno) {
    inAction(db, [&] {
        lockStock(db, {{icode, bhno}}, {icode});
        db.execCount(QStringLiteral(
                         "UPDATE Batch SET CurQty = COALESCE(OpQty, 0) + COALESCE(("
                         "SELECT SUM(CASE WHEN Sld.Rec_Type IN ('P','K','L','A') THEN COALESCE(Sld.Qnty, 0) "
                         "+ COALESCE(Sld.Free, 0) WHEN Sld.Rec_Type IN ('S','M','R') THEN "
                         "-(COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0)) ELSE 0 END) FROM Sld "
                         "WHERE Sld.ICode = Batch.ICode AND Sld.Bhno = Batch.Bhno), 0), "
                         "AVGRate = COALESCE((SELECT CASE WHEN SUM(COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0)) "
                         "= 0 THEN NULL ELSE SUM(COALESCE(Sld.Total, 0)) / SUM(COALESCE(Sld.Qnty, 0) + "
                         "COALESCE(Sld.Free, 0)) END FROM Sld WHERE Sld.ICode = Batch.ICode AND "
                         "Sld.Bhno = Batch.Bhno AND Sld.Rec_Type = 'P'), AVGRate) "
                         "WHERE Batch.ICode = ? AND Batch.Bhno = ?"),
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

// Thrown through the unit of work to roll a cancelled Re-Update back.
struct ReUpdateCancelled {};

}  // namespace

bool ReUpdateStock(const Db& db, const StockProgress& progress, int codesPerSlice) {
    try {
        RunAction(db, [&](UnitOfWork&) {
            if (db.isPg())
                db.execPlain(QStringLiteral("LOCK TABLE Sld IN SHARE ROW EXCLUSIVE MODE"));
            // The slices' bounds: every codesPerSlice-th item code, read once in order.
            const QList<QVariantList> codes = db.rows(QStringLiteral(
                "SELECT DISTINCT ICode FROM Batch WHERE ICode IS NOT NULL ORDER BY ICode"));
            const int per =
                codesPerSlice > 0 ? codesPerSlice : qMax(500, int(codes.size() / 20) + 1);
            QList<StockCodeSlice> slices;
            QVariant lo;
            for (qsizetype i = per; i < codes.size(); i += per) {
                slices.append({lo, codes[i].value(0)});
                lo = codes[i].value(0);
            }
            slices.append({lo, QVariant()});
            const int total = int(slices.size()) * 2;
            int done = 0;
            auto tell = [&] {
                if (progress && !progress(++done, total)) throw ReUpdateCancelled{};
            };
            for (const StockCodeSlice& slice : slices) {
                QVariantList params;
                const QString sql = recomputeAllSql(db.engine(), &slice, params);
                db.execCount(sql, params);
                tell();
            }
            // A batch without an item code is in no slice; no line names it.
            db.execCount(QStringLiteral(
                "UPDATE Batch SET CurQty = COALESCE(OpQty, 0) WHERE ICode IS NULL AND "
                "(CurQty IS NULL OR CurQty <> COALESCE(OpQty, 0))"));
            for (const StockCodeSlice& slice : slices) {
                QVariantList params;
                const QString sql = sliceProductsSql(slice, params);
                db.execCount(sql, params);
                tell();
            }
        });
    } catch (const ReUpdateCancelled&) {
        return false;
    }
    return true;
}
