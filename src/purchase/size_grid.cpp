/*
 * Turns the sizes of a category into grid rows, works out their rates and totals, and adds the
 * filled rows to a purchase as one line each. Rows come from BuildSizeGrid, take steps from
 * SetSizeGridSteps and rates from RecomputeSizeGrid; CheckSizeSet then passes or refuses them, and
 * SizeSetLines copies them into the lines that AddSizeSet writes. No state is kept between calls:
 * the caller holds the rows and passes them on. The barcode update at the end works on the item
 * itself and uses none of the rows.
 */
#include "purchase/size_grid.h"

#include <cmath>

#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "masters/master_code.h"
#include "masters/product_barcodes.h"
#include "masters/size_categories.h"

QList<SizeGridRow> BuildSizeGrid(const Db& db, const QString& category) {
    QList<SizeGridRow> rows;
    for (const SizeRow& s : LoadSizeCategory(db, category).sizes) {
        SizeGridRow r;
        r.index = s.srno;
        r.size = s.size;
        rows << r;
    }
    return rows;
}

// Halves go to the even number: 2.5 gives 2, and 0.5 gives 0, which then becomes 1.
int RoundUpStep(double typed) {
    const auto s = static_cast<qint64>(RoundHalfEven(typed));
    return s <= 0 ? 1 : static_cast<int>(s);
}

// The limit of 3 does not grow with the step. With step 5, 138 leaves 3 and goes to 140, while 137
// leaves 2 and goes to 135; with step 10, 133 already goes to 140. Step 1 leaves no remainder, so
// only the rounding to a whole number counts.
double RoundUp(double x, int step) {
    const qint64 s = step <= 0 ? 1 : step;
    const auto n = static_cast<qint64>(RoundHalfEven(x));
    const qint64 r = n % s;
    return static_cast<double>(r >= 3 ? n + s - r : n - r);
}

void SetSizeGridSteps(QList<SizeGridRow>& rows, double mrpUp, double srateUp, double prateUp) {
    for (SizeGridRow& r : rows) {
        r.mrpUp = mrpUp;
        r.srateUp = srateUp;
        r.prateUp = prateUp;
    }
}

// The rates are worked out from the common values or the purchase rate, not from their own last
// result, so running this again on the same rows does not step them twice. A step of 0 leaves the
// rate in the row as it was typed.
SizeGridTotals RecomputeSizeGrid(QList<SizeGridRow>& rows, const SizeGridCommon& common,
                                 bool markup, int roundStep) {
    SizeGridTotals t;
    for (SizeGridRow& r : rows) {
        // A row without a size keeps its figures and stays out of both totals.
        if (r.size.trimmed().isEmpty()) continue;
        const double qty = r.qty.value_or(0);
        t.qty += qty;
        const int i = r.index;
        // The purchase rate comes first because the markup and the row total below use it. The
        // multiplier is the size's SRNO, not its place in the list: a common rate of 100 with step
        // 10 gives 100 for SRNO 1 and 120 for SRNO 3.
        if (r.prateUp > 0 && i != 0) r.prate = (i - 1) * r.prateUp + common.prate;
        if (!markup) {
            // SRNO 1 keeps the MRP already in its row; the purchase and sale rates of that size
            // are set back to the common value instead.
            if (r.mrpUp > 0 && i > 1) r.mrp = (i - 1) * r.mrpUp + common.mrp;
            if (r.srateUp > 0 && i != 0) r.srate = (i - 1) * r.srateUp + common.srate;
        } else {
            const double p = r.prate;
            // The step is a per cent here: a purchase rate of 120 with 15 gives 138, which round
            // step 5 makes 140.
            if (r.mrpUp > 0 && i > 0) r.mrp = RoundUp(p + p * r.mrpUp / 100, roundStep);
            if (r.srateUp > 0 && i != 0) r.srate = RoundUp(p + p * r.srateUp / 100, roundStep);
        }
        r.total = qty * r.prate;
        t.amount += r.total;
    }
    if (t.qty > 0 && t.amount > 0)
        t.avgRate = FormatNumber(t.amount / t.qty, QStringLiteral("#0.00"));
    return t;
}

std::optional<SizeSetRefusal> SizeSetDiscountRefusal(const SizeSetEntry& s) {
    if (const auto no =
            FigureRefusal(FigureKind::DiscountPercent, s.disc, QStringLiteral("Disc %")))
        return SizeSetRefusal{*no, QStringLiteral("txtDisc1")};
    return std::nullopt;
}

bool SizeRowFilled(const SizeGridRow& r) {
    return !r.size.trimmed().isEmpty() && r.qty.has_value();
}

// Stops at the first figure refused, so the user gets one message at a time. A quantity of 0
// counts as filled, and its rates are checked too.
std::optional<SizeSetRefusal> CheckSizeRowRates(const QList<SizeGridRow>& rows,
                                                const QString& noPurchaseRate) {
    for (const SizeGridRow& r : rows) {
        if (!SizeRowFilled(r)) continue;
        if (r.mrp <= 0)
            return SizeSetRefusal{QStringLiteral("Invalid MRP !!"), QStringLiteral("txttempmrp")};
        if (r.srate <= 0)
            return SizeSetRefusal{QStringLiteral("Invalid Sale Rate !!"),
                                  QStringLiteral("txtTempSRate")};
        if (r.prate <= 0) return SizeSetRefusal{noPurchaseRate, QStringLiteral("txttempPrate")};
        struct Figure {
            FigureKind kind;
            double value;
            const char *caption, *box;
        };
        // The order of this list decides which refusal is shown when several figures are out of
        // range. Quantity and total send the cursor to the grid, the rates to their common boxes.
        for (const Figure& f : {Figure{FigureKind::Quantity, *r.qty, "Qty", "MSGrid"},
                                Figure{FigureKind::Rate, r.mrp, "MRP", "txttempmrp"},
                                Figure{FigureKind::Rate, r.srate, "Sale Rate", "txtTempSRate"},
                                Figure{FigureKind::Rate, r.prate, "Rate", "txttempPrate"},
                                Figure{FigureKind::Amount, *r.qty * r.prate, "Total", "MSGrid"}})
            if (const auto no = FigureRefusal(f.kind, f.value, QLatin1String(f.caption)))
                return SizeSetRefusal{*no, QLatin1String(f.box)};
    }
    return std::nullopt;
}

std::optional<SizeSetRefusal> CheckSizeSet(const QList<SizeGridRow>& rows, const SizeSetEntry& s,
                                           double gridQty) {
    if (s.gst.trimmed().isEmpty())
        return SizeSetRefusal{QStringLiteral("Invalid GST !!"), QStringLiteral("txtGST")};
    // An exact comparison, with no box named for the cursor. A line quantity of 12 needs sizes
    // that add up to 12, such as 4, 4 and 4.
    if (s.lineQty != gridQty) return SizeSetRefusal{QStringLiteral("Qty Not Match !!"), QString()};
    if (const auto no = SizeSetDiscountRefusal(s)) return no;
    return CheckSizeRowRates(rows, QStringLiteral("Invalid Pur Rate !!"));
}

// The total is copied from the row, not worked out again, so RecomputeSizeGrid must have run after
// the last change of a quantity or rate.
QList<PurchaseLineEntry> SizeSetLines(const QList<SizeGridRow>& rows, const SizeSetEntry& s) {
    QList<PurchaseLineEntry> out;
    const QString colour = NillIfEmpty(s.colour.trimmed());
    for (const SizeGridRow& r : rows) {
        if (!SizeRowFilled(r)) continue;
        PurchaseLineEntry e;
        e.icode = s.icode.trimmed();
        e.iname = s.iname.trimmed();
        e.style = s.style.trimmed();
        e.bhno = SizeSetBatchBox(e.style, r.size, colour);
        e.colour = colour;
        e.brand = s.brand;
        e.fit = s.fit;
        e.disc = s.disc;
        e.tax = s.gst.trimmed();
        e.exp = s.exp;
        e.mfg = s.mfg;
        e.qty = *r.qty;
        e.size = r.size.trimmed();
        e.mrp = r.mrp;
        e.rate = r.prate;
        e.srate = r.srate;
        e.total = r.total;
        out << e;
    }
    return out;
}

SizeSetResult AddSizeSet(const Db& db, const PurchaseHeader& h, const Parameters& p,
                         const QString& computer, const QList<PurchaseLineEntry>& lines,
                         const QList<LineAnswers>& answers) {
    // A figure no shop means refuses the whole set before anything is written.
    for (const PurchaseLineEntry& e : lines)
        if (auto no = PurchaseLineFigures(h, e)) {
            SizeSetResult out;
            out.refusal = no;
            return out;
        }
    return RunAction(db, [&](UnitOfWork& uow) {
        // Both locks are taken before the shared batch check, so that they cover the check as well
        // as the adds that rely on it.
        uow.lock({locks::documentSeries(QStringLiteral("Pur"), h.sr), locks::lotNumber()});
        SizeSetResult out;
        // This refusal goes into the refused messages with added left at 0, whereas a refused
        // figure comes back in refusal.
        if (const auto shared = SizeSetSharedBatch(db, h, p, lines)) {
            out.refused.add(*shared);
            return out;
        }
        for (int i = 0; i < lines.size(); ++i) {
            const PurchaseLineEntry& e = lines.at(i);
            if (const auto no = CheckPurchaseLine(db, h, p, e)) {
                out.refused.add(no->text);
                continue;
            }
            // value(i) gives empty answers when the list is shorter than the lines.
            const auto r = AddPurchaseLine(db, h, p, computer, e, answers.value(i));
            if (const auto* no = std::get_if<PurchaseRefusal>(&r))
                out.refused.add(no->text);
            else
                ++out.added;
        }
        return out;
    });
}

std::optional<SizeSetRefusal> BarcodeUpdateFigureRefusal(double mrp, double srate) {
    if (const auto no = FigureRefusal(FigureKind::Rate, mrp, QStringLiteral("MRP")))
        return SizeSetRefusal{*no, QStringLiteral("txtUpdateMRP")};
    if (const auto no = FigureRefusal(FigureKind::Rate, srate, QStringLiteral("Sale Rate")))
        return SizeSetRefusal{*no, QStringLiteral("txtUpdateSaleRate")};
    return std::nullopt;
}

// The blank and figure checks need no database and run before the lock. The item and the barcode's
// holder are looked up under it, so another action that takes the same lock cannot come between
// these checks and the two writes.
std::optional<QString> UpdateItemBarcode(const Db& db, const QString& icode, const QString& barcode,
                                         double mrp, double srate) {
    const QString lot = barcode.trimmed();
    if (lot.isEmpty()) return kBarcodeBlank;
    if (const auto no = BarcodeUpdateFigureRefusal(mrp, srate)) return no->text;
    const QString code = icode.trimmed();
    return RunAction(db, [&](UnitOfWork& uow) -> std::optional<QString> {
        uow.lock({MasterCodeLock(MasterCode::Product)});
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE ICode = ?"), {code})
                .toInt() == 0)
            return kBarcodeUpdateNoItem;
        if (const auto holder = OtherBarcodeHolder(db, lot, code))
            return BarcodeAssignedMessage(*holder);
        StoreItemBarcodeLocked(db, code, lot);
        db.execCount(
            QStringLiteral("UPDATE Product SET SRate = ?, Lotno = ?, MRP = ? WHERE ICode = ?"),
            {srate, lot, mrp, code});
        return std::nullopt;
    });
}
