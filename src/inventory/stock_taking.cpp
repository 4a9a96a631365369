#include "inventory/stock_taking.h"

#include <QSqlQuery>

#include "common/grid_export.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "db/series_locks.h"

namespace {

// Columns a first scan copies from the batch row, as both tables name them.
const char* const kCopied =
    "ID, SR, Bhno, ICode, IName, STax, Mrp, SRate, PRate, NRate, OpQty, CurQty, LotNo, Colour, "
    "SSize, PCode, AvgRate, OpRate, BillNo, SFROM, SUPTO, SQTY, ONQTY, ONQTY1, DISC, SCHM, EXP, "
    "MFG, STYLE, COMPANY, FIT, PURDATE, REMARK, GODOWN, BRAND";

QString num(const QVariant& v) {
    return v.isNull() ? QStringLiteral("0") : QString::number(NullVal(v));
}

bool categoryDiffers(const QString& batchCategory, const QString& chosen) {
    // A batch whose item is not on file has no category and passes.
    if (batchCategory.isNull()) return false;
    return batchCategory.trimmed().compare(chosen.trimmed(), Qt::CaseInsensitive) != 0;
}

ScanOutcome wrongCategory(const QString& category) {
    ScanOutcome o;
    o.kind = ScanOutcome::WrongCategory;
    o.message = kInvalidCategory + category;
    return o;
}

QList<CountRow> countRows(const Db& db, const QString& where, const QVariantList& values) {
    QList<CountRow> out;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT s.IID, s.ID, s.ICode, s.IName, s.Bhno, p.IGroup, s.CurQty, "
                               "s.PRate, s.Mrp, s.SSize, s.Colour, s.MFG, s.EXP, s.LotNo, s.SRate, "
                               "s.NRate FROM SBATCH s LEFT JOIN Product p ON p.ICode = s.ICode %1 "
                               "ORDER BY s.IID DESC")
                    .arg(where),
                values);
    while (NextRow(q)) {
        CountRow r;
        r.iid = q.value(0).toLongLong();
        r.batchId = q.value(1);
        r.icode = NullText(q.value(2));
        r.iname = NullText(q.value(3));
        r.bhno = NullText(q.value(4));
        r.category = NullText(q.value(5));
        r.count = q.value(6);
        r.prate = q.value(7);
        r.mrp = q.value(8);
        r.size = NullText(q.value(9));
        r.colour = NullText(q.value(10));
        r.mfg = NullText(q.value(11));
        r.exp = NullText(q.value(12));
        r.lotNo = NullText(q.value(13));
        r.srate = q.value(14);
        r.nrate = q.value(15);
        out << r;
    }
    return out;
}

}  // namespace

QStringList BarcodeBatchHeadings() {
    return {QStringLiteral("BHNO"),  QStringLiteral("CURQTY"), QStringLiteral("SRATE"),
            QStringLiteral("MRP"),   QStringLiteral("SSIZE"),  QStringLiteral("COLOUR"),
            QStringLiteral("MFG"),   QStringLiteral("EXP"),    QStringLiteral("LOTON"),
            QStringLiteral("PRATE"), QStringLiteral("NRATE"),  QStringLiteral("ID")};
}

QStringList BarcodeBatchCells(const BarcodeBatch& b) {
    return {b.bhno, num(b.curQty), num(b.srate), num(b.mrp),   b.size,       b.colour,
            b.mfg,  b.exp,         b.lotNo,      num(b.prate), num(b.nrate), QString::number(b.id)};
}

QList<BarcodeBatch> BatchesOfBarcode(const Db& db, const QString& barcode) {
    QList<BarcodeBatch> out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT b.id, b.ICode, b.Bhno, p.IGroup, b.CurQty, b.SRate, b.Mrp, "
                       "b.PRate, b.NRate, b.SSize, b.Colour, b.MFG, b.EXP, b.LotNo FROM Batch b "
                       "LEFT JOIN Product p ON p.ICode = b.ICode WHERE b.LotNo = ? ORDER BY b.id"),
        {barcode.trimmed()});
    while (NextRow(q)) {
        BarcodeBatch b;
        b.id = q.value(0).toLongLong();
        b.icode = NullText(q.value(1));
        b.bhno = NullText(q.value(2));
        // Null (no item row) stays Null: it passes the category test.
        b.category = q.value(3).isNull() ? QString() : NullText(q.value(3));
        b.curQty = q.value(4);
        b.srate = q.value(5);
        b.mrp = q.value(6);
        b.prate = q.value(7);
        b.nrate = q.value(8);
        b.size = NullText(q.value(9));
        b.colour = NullText(q.value(10));
        b.mfg = NullText(q.value(11));
        b.exp = NullText(q.value(12));
        b.lotNo = NullText(q.value(13));
        out << b;
    }
    return out;
}

ScanOutcome CountSingleBatch(const Db& db, const QString& barcode, const QString& category) {
    const QList<BarcodeBatch> batches = BatchesOfBarcode(db, barcode);
    if (batches.isEmpty()) return {};
    const BarcodeBatch& b = batches.first();
    if (categoryDiffers(b.category, category)) return wrongCategory(b.category);
    CountBatch(db, b.icode, b.bhno);
    ScanOutcome o;
    o.kind = ScanOutcome::Counted;
    o.icode = b.icode;
    o.bhno = b.bhno;
    o.id = b.id;
    return o;
}

ScanOutcome LoadBarcodeBatches(const Db& db, const QString& barcode, const QString& category) {
    ScanOutcome o;
    o.batches = BatchesOfBarcode(db, barcode);
    if (o.batches.isEmpty()) return {};
    const BarcodeBatch& b = o.batches.first();
    if (categoryDiffers(b.category, category)) return wrongCategory(b.category);
    o.kind = ScanOutcome::PickBatch;
    o.icode = b.icode;
    o.bhno = b.bhno;
    o.id = b.id;
    return o;
}

ScanOutcome ScanStockBarcode(const Db& db, const QString& barcode, const QString& category) {
    if (barcode.trimmed().isEmpty()) return {};
    const int n =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch WHERE LotNo = ?"), {barcode.trimmed()})
            .toInt();
    if (n > 1) return LoadBarcodeBatches(db, barcode, category);
    return CountSingleBatch(db, barcode, category);
}

void CountBatch(const Db& db, const QString& icode, const QString& bhno) {
    RunAction(db, [&](UnitOfWork& uow) {
        // One counter at a time: the first scan's copy is never made twice.
        uow.lock({locks::other(QStringLiteral("SBATCH.COUNT"))});
        if (db.execCount(QStringLiteral("UPDATE SBATCH SET CurQty = COALESCE(CurQty, 0) + 1 "
                                        "WHERE ICode = ? AND Bhno = ?"),
                         {icode.trimmed(), bhno}) > 0)
            return;
        const QString cols = QString::fromLatin1(kCopied);
        const QString selected =
            QString(cols).replace(QStringLiteral("CurQty"), QStringLiteral("1"));
        db.execCount(QStringLiteral("INSERT INTO SBATCH (%1) SELECT %2 FROM Batch WHERE ICode = ? "
                                    "AND Bhno = ? ORDER BY id LIMIT 1")
                         .arg(cols, selected),
                     {icode.trimmed(), bhno});
    });
}

QStringList CountHeadings() {
    return {QStringLiteral("ID"),     QStringLiteral("BID"),    QStringLiteral("ICODE"),
            QStringLiteral("INAME"),  QStringLiteral("BHNO"),   QStringLiteral("CATEGORY"),
            QStringLiteral("CURQTY"), QStringLiteral("PRATE"),  QStringLiteral("MRP"),
            QStringLiteral("SSIZE"),  QStringLiteral("COLOUR"), QStringLiteral("MFG"),
            QStringLiteral("EXP"),    QStringLiteral("LOTON"),  QStringLiteral("SRATE"),
            QStringLiteral("NRATE")};
}

QStringList CountCells(const CountRow& r) {
    return {
        QString::number(r.iid), num(r.batchId), r.icode, r.iname,  r.bhno, r.category, num(r.count),
        num(r.prate),           num(r.mrp),     r.size,  r.colour, r.mfg,  r.exp,      r.lotNo,
        num(r.srate),           num(r.nrate)};
}

QList<CountRow> LoadCategoryCount(const Db& db, const QString& category) {
    return countRows(db, QStringLiteral("WHERE p.IGroup = ?"), {category.trimmed()});
}

QList<CountRow> LoadAllCount(const Db& db) { return countRows(db, QString(), {}); }

QString CountStockValue(const QList<CountRow>& rows) {
    double total = 0;
    for (const CountRow& r : rows) total += NullVal(r.count) * NullVal(r.prate);
    return FormatNumber(total, QStringLiteral("#0.00"));
}

QList<CountRow> UncountedStock(const Db& db, const QString& category) {
    QList<CountRow> out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT b.id, b.ICode, b.IName, b.Bhno, p.IGroup, b.CurQty, b.PRate, "
                       "b.Mrp, b.SSize, b.Colour, b.MFG, b.EXP, b.LotNo, b.SRate, b.NRate "
                       "FROM Batch b JOIN Product p ON p.ICode = b.ICode WHERE p.IGroup = ? "
                       "AND b.CurQty > 0 AND NOT EXISTS (SELECT 1 FROM SBATCH s WHERE "
                       "s.ICode = b.ICode AND s.Bhno = b.Bhno) ORDER BY b.ICode, b.Bhno"),
        {category.trimmed()});
    while (NextRow(q)) {
        CountRow r;
        r.batchId = q.value(0);
        r.icode = NullText(q.value(1));
        r.iname = NullText(q.value(2));
        r.bhno = NullText(q.value(3));
        r.category = NullText(q.value(4));
        r.count = q.value(5);
        r.prate = q.value(6);
        r.mrp = q.value(7);
        r.size = NullText(q.value(8));
        r.colour = NullText(q.value(9));
        r.mfg = NullText(q.value(10));
        r.exp = NullText(q.value(11));
        r.lotNo = NullText(q.value(12));
        r.srate = q.value(13);
        r.nrate = q.value(14);
        out << r;
    }
    return out;
}

bool LowerCount(const Db& db, qint64 iid) {
    return RunAction(db, [&](UnitOfWork&) {
        return db.execCount(QStringLiteral("UPDATE SBATCH SET CurQty = CurQty - 1 WHERE IID = ? "
                                           "AND CurQty > 1"),
                            {iid}) > 0;
    });
}

void DeleteCountRow(const Db& db, qint64 iid) {
    RunAction(db, [&](UnitOfWork&) {
        db.execCount(QStringLiteral("DELETE FROM SBATCH WHERE IID = ?"), {iid});
    });
}

void TruncateCounts(const Db& db) {
    RunAction(db, [&](UnitOfWork&) {
        for (const QString& sql : dialect::emptyTableSql(db.engine(), QStringLiteral("SBATCH")))
            db.execPlain(sql);
    });
}

void ExportCountList(const QString& path, const QList<CountRow>& rows) {
    SheetRows sheet;
    sheet << CountHeadings().mid(0, 15) << QStringList();
    for (const CountRow& r : rows) sheet << CountCells(r).mid(0, 15);
    WriteXlsxWorkbook(path, sheet);
}
