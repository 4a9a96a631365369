/*
 * Turns a filled size grid into purchase order lines, one for each size with a quantity. The grid
 * rows come from the SSize table, are totalled, then checked as a set, expanded into line entries
 * and handed one by one to AddOrderLine. Whatever can refuse the whole set, and the questions to
 * the user, come before the action opens, so no lock is held while a dialog waits for its answer.
 */
#include "purchase/purchase_order_sizes.h"

#include "common/nulls.h"
#include "db/series_locks.h"

QList<SizeGridRow> SizeGridLayout(const Db& db) {
    QList<SizeGridRow> rows;
    int k = 0;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT SSize FROM SSize ORDER BY SRNO, id"))) {
        SizeGridRow row;
        row.index = ++k;
        row.size = NullText(r.at(0));
        rows << row;
    }
    return rows;
}

SizeGridTotals OrderSizeGridTotals(QList<SizeGridRow>& rows) {
    // The order's grid has no steps: the shared pass only totals.
    SetSizeGridSteps(rows, 0, 0, 0);
    return RecomputeSizeGrid(rows, SizeGridCommon{}, false, 1);
}

std::optional<SizeSetRefusal> CheckOrderSizeSet(const QList<SizeGridRow>& rows, double lineQty,
                                                std::optional<double> totalQty) {
    // An empty total box counts as 0: a line quantity of 5 with no cell confirmed is refused here.
    if (lineQty != totalQty.value_or(0)) return SizeSetRefusal{kOrderSetQtyMismatch, QString()};
    return CheckSizeRowRates(rows, QStringLiteral("Invalid PORD  Rate !!"));
}

QList<OrderLineEntry> OrderSizeSetLines(const QList<SizeGridRow>& rows, const OrderLineEntry& line,
                                        const SizeSetEntry& panel) {
    QList<OrderLineEntry> out;
    const QString colour = NillIfEmpty(panel.colour.trimmed());
    for (const SizeGridRow& r : rows) {
        if (!SizeRowFilled(r)) continue;
        OrderLineEntry e = line;
        // Only the first filled size keeps the edit mode and line number; otherwise every size
        // would overwrite the same line. Free pieces stay with it too: 2 free over three sizes
        // remain 2, not 6.
        if (!out.isEmpty()) {
            e.edit = false;
            e.srno = 0;
            e.free = 0;
            e.lotDisc = 0;
        }
        e.style = panel.style.trimmed();
        e.bhno = SizeSetBatchBox(e.style, r.size, colour);
        e.colour = colour;
        e.brand = panel.brand;
        e.fit = panel.fit;
        e.disc = panel.disc;
        e.exp = panel.exp;
        e.mfg = panel.mfg;
        // The dereference relies on SizeRowFilled having skipped rows without a quantity.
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

OrderSizeSetResult AddOrderSizeSet(const Db& db, const OrderHeader& h, const Parameters& p,
                                   const QString& computer, const QList<SizeGridRow>& rows,
                                   std::optional<double> totalQty, const OrderLineEntry& line,
                                   const SizeSetEntry& panel, Prompts& ui) {
    OrderSizeSetResult out;
    out.refusal = CheckOrderSizeSet(rows, line.qty, totalQty);
    if (!out.refusal) out.refusal = SizeSetDiscountRefusal(panel);
    if (out.refusal) return out;
    const QList<OrderLineEntry> lines = OrderSizeSetLines(rows, line, panel);
    // A figure no shop means in any size refuses the whole set.
    for (const OrderLineEntry& e : lines)
        if (const auto no = OrderLineFigures(h, e)) {
            out.refusal = SizeSetRefusal{no->text, no->focus};
            return out;
        }
    if (const auto shared = OrderSizeSetSharedBatch(db, h, p, lines)) {
        out.refusal = SizeSetRefusal{*shared, QStringLiteral("txttempmrp")};
        return out;
    }
    // The questions come before the action: No leaves that size out.
    QList<OrderLineEntry> kept;
    for (const OrderLineEntry& e : lines) {
        // A size that fails its check is kept without a question, so that AddOrderLine refuses it
        // below and its message reaches out.refused.
        if (!CheckOrderLine(db, h, p, e))
            if (const auto q = OrderLineMrpQuestion(db, h, p, e))
                if (ui.ask(kAppTitle, *q, Icon::Question) != Answer::Yes) continue;
        kept << e;
    }
    RunAction(db, [&](UnitOfWork& uow) {
        // The series is trimmed and upper-cased so that "a" and "A " take the same lock.
        uow.lock({locks::documentSeries(QStringLiteral("PORD"), h.sr.trimmed().toUpper()),
                  locks::lotNumber()});
        // Reset inside the body, so the counts describe one run of it.
        out.added = 0;
        out.refused = Warnings();
        for (const OrderLineEntry& e : kept) {
            const auto r = AddOrderLine(db, h, p, computer, e);
            if (const auto* no = std::get_if<OrderRefusal>(&r))
                out.refused.add(no->text);
            else
                ++out.added;
        }
    });
    return out;
}
