#include "billing/sale_lines.h"

#include "common/entry_values.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/row_fields.h"

std::optional<SaleItemOfCode> SaleItemByCode(const Db& db, const QString& icode) {
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT IName, STax FROM Product WHERE ICode = ? ORDER BY id LIMIT 1"),
        {icode});
    if (r.isEmpty()) return std::nullopt;
    SaleItemOfCode i;
    ReadFields(r.first(), 0, i.iname, i.tax);
    return i;
}

std::optional<SaleItemOfName> SaleItemByName(const Db& db, const QString& iname) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT ICode, STax, ICOMM, SRate, PRate FROM Product "
                               "WHERE IName = ? ORDER BY IName, id LIMIT 1"),
                {iname});
    if (r.isEmpty()) return std::nullopt;
    SaleItemOfName i;
    ReadFields(r.first(), 0, i.icode, i.tax, i.icomm, i.srate, i.prate);
    return i;
}

int LotBatchCount(const Db& db, const QString& lotNo, bool inStock) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Batch WHERE LotNo = ?") +
                    (inStock ? QStringLiteral(" AND CurQty > 0") : QString()),
                {lotNo})
        .toInt();
}

QList<BatchRow> BatchesOfCodeOrLot(const Db& db, const QString& codeOrLot, bool inStock,
                                   bool stockFirst) {
    QList<BatchRow> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ") + kBatchRowColumns + QStringLiteral(" FROM Batch WHERE ") +
                     (inStock ? QStringLiteral("CurQty > 0 AND ") : QString()) +
                     QStringLiteral("(ICode = ? OR LotNo = ?) ORDER BY ") +
                     (stockFirst ? kSaleBatchListOrder : QStringLiteral("id")),
                 {codeOrLot, codeOrLot}))
        out.append(ReadBatchRow(r));
    return out;
}

std::optional<BatchRow> FirstBatchOfItem(const Db& db, const QString& icode) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT ") + kBatchRowColumns +
                    QStringLiteral(" FROM Batch WHERE ICode = ? ORDER BY id LIMIT 1"),
                {icode});
    if (r.isEmpty()) return std::nullopt;
    return ReadBatchRow(r.first());
}

SaleStock SaleLineStock(const Db& db, const QString& icode, const QString& bhno, double qty,
                        double free, double back) {
    const QVariant sum =
        db.scalar(QStringLiteral("SELECT SUM(CurQty) FROM Batch WHERE ICode = ? AND BHNO = ?"),
                  {icode.trimmed(), bhno.trimmed()});
    const bool found = sum.isValid() && !sum.isNull();
    SaleStock s;
    s.stock = found ? NullVal(sum) : 0;
    s.available = s.stock + back;
    s.shortOf = !found || qty + free > s.available;
    return s;
}

std::optional<ScaleLine> ReadScaleLine(const Db& db, const QString& text, const QString& prefix,
                                       int iCodeLength, int weightLength) {
    const std::optional<ScaleReading> s =
        ReadScaleBarcode(db, text, prefix, iCodeLength, weightLength);
    if (!s) return std::nullopt;
    return ScaleLine{s->icode, s->iname, s->tax, s->srate, ParseNumberEntry(s->qty).value_or(0)};
}

SaleCode ReadSaleCode(const Db& db, const QString& code, const SaleCodeOptions& o) {
    SaleCode c;
    if (o.readsScale && !o.scalePrefix.isEmpty() && code.startsWith(o.scalePrefix)) {
        const std::optional<ScaleLine> s =
            ReadScaleLine(db, code, o.scalePrefix, o.iCodeLength, o.weightLength);
        if (!s) {
            c.kind = SaleCodeKind::Unreadable;
            return c;
        }
        c.kind = SaleCodeKind::Scale;
        c.scale = *s;
        c.batch = FirstBatchOfItem(db, s->icode);
        return c;
    }
    if (const std::optional<SaleItemOfCode> item = SaleItemByCode(db, code)) {
        c.kind = SaleCodeKind::Item;
        c.item = *item;
        return c;
    }
    if (o.countsBarcode && LotBatchCount(db, code, o.barcodeInStock) > 1)
        c.kind = SaleCodeKind::SharedBarcode;
    return c;
}

std::optional<SaleFigureRefused> SaleLineFigureRefusal(bool goodsGoOut, double qty, double free,
                                                       double rate, double disc, double total,
                                                       const QString& discCaption) {
    const struct {
        FigureKind kind;
        double value;
        QString caption;
        SaleFigure box;
    } figures[] = {
        {goodsGoOut ? SaleQuantityKind(qty, free) : FigureKind::Quantity, qty,
         QStringLiteral("Qty"), SaleFigure::Qty},
        {FigureKind::FreeQuantity, free, QStringLiteral("Free"), SaleFigure::Free},
        {FigureKind::Rate, rate, QStringLiteral("Rate"), SaleFigure::Rate},
        {FigureKind::DiscountPercent, disc, discCaption, SaleFigure::Disc},
        {FigureKind::Amount, total, QStringLiteral("Total"), SaleFigure::Total},
    };
    for (const auto& f : figures)
        if (std::optional<QString> text = FigureRefusal(f.kind, f.value, f.caption))
            return SaleFigureRefused{*text, f.box};
    return std::nullopt;
}
