#include "inventory/stock_adjustment.h"

#include <tuple>

#include "common/clock.h"
#include "common/figure_limits.h"
#include "common/grid_export.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "common/text_format.h"
#include "db/series_locks.h"
#include "inventory/stock_pick.h"
#include "posting/stock_recompute.h"
#include "reports/grid_staging.h"

int NextAdjustmentLineNo(const Db& db, const QString& billno) {
    const QVariant last = db.scalar(
        QStringLiteral("SELECT MAX(SRNO) FROM Sld WHERE Billno = ? AND Rec_Type = 'A'"),
        {billno.trimmed()});
    return static_cast<int>(NullVal(last)) + 1;
}

AdjLineResult SaveAdjLine(const Db& db, const AdjLineEntry& e) {
    AdjLineResult r;
    const QVariant stax = db.scalar(QStringLiteral("SELECT STax FROM Product WHERE IName = ?"),
                                    {e.iname});
    const bool itemFound = db.scalar(QStringLiteral("SELECT 1 FROM Product WHERE IName = ?"),
                                     {e.iname}).isValid();
    if (!itemFound || e.iname.trimmed().isEmpty()) {
        r.error = kAdjInvalidProduct;
        return r;
    }
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE ICode = ? AND Bhno = ?"),
                   {e.icode, e.bhno})
             .isValid()) {
        r.error = kAdjInvalidBatch;
        return r;
    }
    if (!e.actual) {
        r.error = kAdjInvalidEntry;
        return r;
    }
    const double actual = *e.actual;
    // The stored difference is signed; the counted quantity is not.
    for (const auto& [kind, value, caption, box] :
         {std::tuple{FigureKind::Quantity, actual, "Actual qty", "txtActQty"},
          std::tuple{FigureKind::Rate, e.rate, "Rate", "aRate"}})
        if (const auto no = FigureRefusal(kind, value, QLatin1String(caption))) {
            r.error = *no;
            r.focus = QLatin1String(box);
            return r;
        }
    if (!e.vdate.isValid()) {
        r.error = kAdjInvalidDate;
        return r;
    }
    RunAction(db, [&](UnitOfWork& uow) {
        if (e.numberTaken) {
            uow.lock({locks::documentSeries(QStringLiteral("Sld"), QStringLiteral("A"))});
            r.billno = e.billno.trimmed();
        } else {
            r.billno = TakeAdjustmentNumber(db, uow, e.billno);
        }
        // A number taken anew is a new document whatever was shown.
        r.stamp = ClaimDocument(db, guarded::stockAdjustment(), kAdjStampSeries, r.billno,
                                r.billno == e.billno.trimmed() ? e.stamp : std::nullopt, e.token);
        // The difference is taken from the stock as it stands now, not as
        // it was shown: a sale saved meanwhile must not leave the batch off.
        UpdateBatchStock(db, e.icode, e.bhno);
        r.current = NullVal(db.scalar(
            QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?"),
            {e.icode, e.bhno}));
        r.qnty = actual - r.current;
        r.total = r.qnty * e.rate;
        r.srno = NextAdjustmentLineNo(db, r.billno);
        db.exec(QStringLiteral(
                    "INSERT INTO Sld (Billno, ICode, Iname, Qnty, Rate, Total, Vdate, Srno, "
                    "Rec_Type, Bhno, Acname, Acno, Free, Tax, Disc, MRP, Extra2, REMARK) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, ?, '', 0, ?, 0, 0, ?, ?)"),
                {r.billno, e.icode, e.iname, r.qnty, e.rate, r.total, SqlDateParam(e.vdate),
                 r.srno, e.bhno, kAdjStockName, NullText(stax), PlainNumber(r.current),
                 e.remark});
        UpdateDocumentStock(db, {{e.icode, e.bhno}});
    });
    return r;
}

static QList<AdjLine> ReadAdjLines(const Db& db, const QString& where, const QVariantList& params,
                                   const QString& order) {
    QList<AdjLine> out;
    const auto rows = db.rows(
        QStringLiteral("SELECT Billno, Vdate, Iname, ICode, Bhno, Extra2, Qnty, Rate, Total, "
                       "Srno, REMARK FROM Sld WHERE Rec_Type = 'A'") +
            where + order,
        params);
    for (const auto& v : rows) {
        AdjLine l;
        l.billno = NullText(v[0]);
        l.vdate = v[1];
        l.iname = NullText(v[2]);
        l.icode = NullText(v[3]);
        l.bhno = NullText(v[4]);
        l.extra2 = NullText(v[5]);
        l.qnty = v[6];
        l.rate = v[7];
        l.total = v[8];
        l.srno = v[9];
        l.remark = NullText(v[10]);
        out.push_back(l);
    }
    return out;
}

QList<AdjLine> LoadAdjDocument(const Db& db, const QString& billno) {
    return ReadAdjLines(db, QStringLiteral(" AND Billno = ?"), {billno.trimmed()},
                        QStringLiteral(" ORDER BY Srno, id"));
}

AdjShown ShowAdjDocument(const Db& db, const QString& billno) {
    AdjShown s;
    const int stamp = ReadDocumentStamp(db, guarded::stockAdjustment(), kAdjStampSeries, billno);
    s.lines = LoadAdjDocument(db, billno);
    if (!s.lines.isEmpty()) s.stamp = stamp;
    return s;
}

double AdjDocumentTotal(const QList<AdjLine>& lines) {
    double sum = 0;
    for (const auto& l : lines) sum += NullVal(l.total);
    return sum;
}

QList<AdjLine> LoadAdjList(const Db& db) {
    return ReadAdjLines(db, QString(), {}, QStringLiteral(" ORDER BY Billno, Srno, id"));
}

static QString Cell(const QVariant& v) { return v.isNull() ? QString() : NullText(v); }
static QString Money(const QVariant& v) {
    return v.isNull() ? QString() : FormatNumber(NullVal(v), QStringLiteral("#0.00"));
}

QStringList AdjDocumentHeadings() {
    return {QStringLiteral("INAME"), QStringLiteral("ICODE"), QStringLiteral("Batch"),
            QStringLiteral("Cur QTY"), QStringLiteral("ADJ QTY"), QStringLiteral("RATE"),
            QStringLiteral("TOTAL"), QStringLiteral("SRNO"), QStringLiteral("Remark")};
}

QStringList AdjDocumentCells(const AdjLine& l) {
    return {l.iname, l.icode, l.bhno, l.extra2, Cell(l.qnty), Cell(l.rate),
            Money(l.total), Cell(l.srno), l.remark};
}

QStringList AdjListHeadings() {
    return {QStringLiteral("SrNo"), QStringLiteral("Date"), QStringLiteral("INAME"),
            QStringLiteral("ICODE"), QStringLiteral("Batch"), QStringLiteral("Cur QTY"),
            QStringLiteral("ADJ QTY"), QStringLiteral("RATE"), QStringLiteral("TOTAL"),
            QStringLiteral("SRNO"), QStringLiteral("REMARK")};
}

QStringList AdjListCells(const AdjLine& l) {
    return {l.billno, NullDateText(l.vdate), l.iname, l.icode, l.bhno, l.extra2,
            Cell(l.qnty), Cell(l.rate), Money(l.total), Cell(l.srno), l.remark};
}

// Deletes the "A" lines matched and recomputes every batch they named.
static AdjDeleted DeleteAdjLines(const Db& db, const QString& billno, const QString* icode,
                                 std::optional<int> stamp) {
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::documentSeries(QStringLiteral("Sld"), QStringLiteral("A"))});
        AdjDeleted out;
        out.stamp = ClaimDocument(db, guarded::stockAdjustment(), kAdjStampSeries, billno, stamp);
        QString cond = QStringLiteral(" WHERE Billno = ? AND Rec_Type = 'A'");
        QVariantList params{billno.trimmed()};
        if (icode) {
            cond += QStringLiteral(" AND ICode = ?");
            params << *icode;
        }
        QList<QPair<QString, QString>> batches;
        for (const auto& v :
             db.rows(QStringLiteral("SELECT DISTINCT ICode, Bhno FROM Sld") + cond, params))
            batches.push_back({NullText(v[0]), NullText(v[1])});
        out.lines = db.execCount(QStringLiteral("DELETE FROM Sld") + cond, params);
        UpdateDocumentStock(db, batches);
        return out;
    });
}

AdjDeleted DeleteAdjItemLines(const Db& db, const QString& billno, const QString& icode,
                              std::optional<int> stamp) {
    return DeleteAdjLines(db, billno, &icode, stamp);
}

AdjDeleted RemoveAdjDocument(const Db& db, const QString& billno, std::optional<int> stamp) {
    return DeleteAdjLines(db, billno, nullptr, stamp);
}

void FillAdjReport(const Db& staging, const QList<QStringList>& shownLines,
                   const QString& vdateText, const QString& billno) {
    // The shown lines as grid rows 1.., the spare row after them.
    ReportGrid grid(int(shownLines.size()) + 2, 10);
    for (int r = 0; r < shownLines.size(); ++r)
        for (int c = 0; c < 9; ++c) grid.setText(r + 1, c + 1, shownLines[r].value(c));
    GridStageSpec spec;
    spec.datePeriod =
        QStringLiteral("As On Date : ") + Today().toString(QStringLiteral("dd/MM/yyyy"));
    for (int c = 1; c <= 9; ++c) spec.cols << c;
    spec.cols << vdateText << billno;
    StageGridRows(staging, grid, spec);
}

void ExportAdjList(const QString& path, const QList<QStringList>& shownRows) {
    SheetRows shown;
    shown.reserve(shownRows.size());
    for (const QStringList& r : shownRows) shown << r.mid(0, 9);
    WriteXlsxWorkbook(path, HeadedRows(AdjListHeadings().mid(0, 9), shown));
}

AdjBatchStock LeaveAdjBatch(const Db& db, const QString& icode, const QString& bhno,
                            const QString& basis) {
    AdjBatchStock s;
    const StockBatch b = StockBatchAfterRecompute(db, icode, bhno);
    if (!b.found) return s;
    s.found = true;
    s.curQty = b.curQty;
    s.rate = basis == QStringLiteral("PRate") ? b.prate : b.srate;
    return s;
}

AdjBarcodeHit AdjBatchOfBarcode(const Db& db, const QString& barcode) {
    AdjBarcodeHit h;
    if (barcode.trimmed().isEmpty()) return h;
    const auto rows = db.rows(
        QStringLiteral("SELECT b.ICode, b.Bhno, b.CurQty, p.IName FROM Batch b LEFT JOIN Product p "
                       "ON p.ICode = b.ICode WHERE b.LotNo = ? ORDER BY b.id"),
        {barcode.trimmed()});
    if (rows.isEmpty()) return h;
    h.found = true;
    h.icode = NullText(rows[0][0]);
    h.bhno = NullText(rows[0][1]);
    h.curQty = NullVal(rows[0][2]);
    h.iname = NullText(rows[0][3]);
    return h;
}
