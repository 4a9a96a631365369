/*
 * Works out the tax of each document line, sums the lines into a bill and writes the line figures
 * back to the database. Terms read from Tax travel in TaxLineIn; ComputeBill puts each line
 * through taxLine of the chosen rules, and total of the same rules turns the results into
 * BillTotals. The two methods of a rules class are a pair: where taxLine leaves the bill discount
 * out of a line's discount, total adds it, so results of one class must not be summed by another.
 * Line amounts stay unrounded doubles; rounding happens in total or in the settling functions at
 * the end, which work in paise.
 */
#include "billing/bill_taxes.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <utility>

#include "common/nulls.h"
#include "common/text_format.h"
#include "posting/document_gst.h"

// The order is a contract with TaxTermsOf, which reads these five by position. A column added or
// moved here needs the same change to the offsets there.
const QString kTaxTermColumns = QStringLiteral("TaxRate, OnInclusive, STax, Cst, OnMRP");

// r must hold five values from at onwards when found is true. When it is false r is not touched,
// so a row whose join gave nothing yields terms of 0 with found unset.
TaxCodeTerms TaxTermsOf(const QVariantList& r, int at, bool found) {
    TaxCodeTerms t;
    if (!found) return t;
    t.found = true;
    t.rate = NullVal(r[at]);
    // The flag counts as set on exactly 1; another value leaves the code exclusive. The MRP flag
    // below is read the same way.
    t.inclusive = NullVal(r[at + 1]) == 1;
    t.share = NullVal(r[at + 2]);
    t.cess = NullVal(r[at + 3]);
    t.onMrp = NullVal(r[at + 4]) == 1;
    return t;
}

// The code is trimmed before the lookup, so spaces around it on a line do not matter. Without a
// row the result has found false, which is how the rules tell a missing code from a real one with
// rate 0.
TaxCodeTerms ReadTaxCode(const Db& db, const QString& code) {
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT ") + kTaxTermColumns +
            QStringLiteral(" FROM Tax WHERE TaxCode = ? LIMIT 1"),
        {code.trimmed()});
    return rows.isEmpty() ? TaxCodeTerms{} : TaxTermsOf(rows[0], 0, true);
}

namespace {

// A line's amount after its own discount and its share of the bill
// discount, which the bill takes of the gross sub total: the value the
// line's tax is charged on.
double afterBothDiscounts(double amount, double lineDisc, double billDisc) {
    // Both percents are of the same gross amount, so they add up and do not compound: 1000 with 10
    // and 5 per cent leaves 1000 - 100 - 50 = 850, not 855.
    return amount - amount * lineDisc * 0.01 - amount * billDisc * 0.01;
}

// The inclusive share of a rate as the slab rule keeps it, to three decimals.
double slabShare(double rate) { return RoundHalfAway(100 * rate / (100 + rate), 3); }

// Needs o.taxValue set beforehand, since the amounts are worked out from it. A value of 1000 at 18
// gives rates 9 and 9 with 90 each inside the state, or IGST 18 with 180 across it. The fields of
// the other case keep their 0.
void splitGst(TaxLineOut& o, double g, bool local) {
    if (local) {
        o.sgstRate = o.cgstRate = g / 2;
        o.sgstAmt = o.cgstAmt = o.taxValue * (g / 2) * 0.01;
    } else {
        o.igstRate = g;
        o.igstAmt = o.taxValue * g * 0.01;
    }
}

// The line's whole tax (taxAmt, on the MRP or on its value) split as
// splitGst splits a rate: CGST and SGST halves inside the state, IGST across it.
void splitTaxAmount(TaxLineOut& o, bool local) {
    // Halves the finished tax and does not go back to o.taxValue, which is still 0 on a line taxed
    // on MRP. o.gstRate and o.taxAmt must be set before the call.
    if (local) {
        o.sgstRate = o.cgstRate = o.gstRate / 2;
        o.sgstAmt = o.cgstAmt = o.taxAmt / 2;
    } else {
        o.igstRate = o.gstRate;
        o.igstAmt = o.taxAmt;
    }
}

// The GST rate and inclusive share of a line's net amount: the slab's, by
// the value per unit net of tax, for an item priced by HSN slabs, else the
// code's; and the tax inside the amount and the value taxed.
void takeGstRate(const TaxLineIn& l, double amount, TaxLineOut& o) {
    // The code's own terms come first and stand unless the item has slabs.
    o.gstRate = l.tax.rate;
    o.share = l.tax.inclusive ? l.tax.share : 0;
    if (l.slabs) {
        o.fromSlab = true;
        // The slab depends on the value net of tax, yet that tax depends on the slab. The circle
        // is broken by taking the tax out at the code's own rate first: 1180 for one unit at 18
        // has a share of 15.254, so the slab is looked up with 1000.0028.
        const double share0 = l.tax.inclusive ? slabShare(l.tax.rate) : 0;
        // A line without quantity has no value per unit: it counts as 0.
        const double perUnit = l.qty != 0 ? (amount - amount * share0 * 0.01) / l.qty : 0;
        const HsnSlabPick pick = PickHsnSlab(*l.slabs, perUnit);
        o.gstRate = pick.rate;
        o.taxCode = pick.taxCode;
        // The share is worked out again from the rate picked, so the tax taken out matches the tax
        // charged: a slab rate of 5 gives 4.762. The code's stored share plays no part for a slab
        // item.
        o.share = l.tax.inclusive ? slabShare(o.gstRate) : 0;
    }
    // The two always add up to amount. An exclusive line has share 0, so its whole amount is the
    // value taxed.
    o.included = amount * o.share * 0.01;
    o.taxValue = amount - o.included;
}

// The lines' sums: every line counts in the sub total; a line without a tax
// row (skipped) adds nothing else.
BillTotals addUpLines(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out) {
    // Reads out by the index of in, so out must hold a result for every line, in the same order,
    // as ComputeBill builds it. The discount summed is what taxLine put on the line; the caller
    // adds a bill discount if the line left it out.
    BillTotals t;
    t.anyLine = !in.isEmpty();
    for (int i = 0; i < in.size(); ++i) {
        const TaxLineOut& o = out[i];
        t.subTotal += in[i].total;
        if (o.skipped) continue;
        t.discAmt += o.discount;
        t.sgst += o.sgstAmt;
        t.cgst += o.cgstAmt;
        t.igst += o.igstAmt;
        t.cess += o.cess;
        t.included += o.included;
        // One slab line is enough to set it, and later lines cannot clear it.
        t.relist = t.relist || o.fromSlab;
    }
    return t;
}

}  // namespace

TaxLineOut StandardSaleTaxRules::taxLine(const TaxLineIn& l, const TaxBillIn& bill) const {
    TaxLineOut o;
    const double b = bill.discRate;
    // The tax base is what remains after both discounts, although o.discount below records the
    // line's own discount alone.
    const double n = afterBothDiscounts(l.total, l.disc, b);
    o.taxCode = l.taxCode;
    takeGstRate(l, n, o);
    const double g = o.gstRate, p = o.share;
    const double c = l.tax.cess;
    if (c > 0) {
        // Cess counts once: out of an inclusive price, on top of an exclusive one.
        if (l.tax.inclusive) {
            // The cess held in n is n x c / (100 + c): 1120 at 12 holds 120. The cess charged on
            // the remaining 1000 is again 120, so total adds in cess what it takes off in
            // included, and the price the customer sees does not move.
            o.included += n * c / (100 + c);
            o.cess = (n - n * c / (100 + c)) * c * 0.01;
        } else {
            o.cess = o.taxValue * c * 0.01;
        }
    }
    // Must follow takeGstRate, which sets the rate and the taxable value it works on.
    splitGst(o, g, bill.local);
    // The rate goes through the same discounts and share as the amount did, so the net rate times
    // the quantity matches the line's taxable value when total is quantity x rate.
    const double r1 = afterBothDiscounts(l.rate, l.disc, b);
    o.netSRate = r1 - r1 * p * 0.01;
    o.netSAmt = l.qty * o.netSRate;
    // Leaves out the bill discount, which total takes once from the whole sub total. Adding it
    // here would count it twice.
    o.discount = l.total * l.disc * 0.01;
    return o;
}

BillTotals StandardSaleTaxRules::total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                                       const TaxBillIn& bill) const {
    BillTotals t = addUpLines(in, out);
    t.discAmt += t.subTotal * bill.discRate * 0.01;
    // The sub total is gross, so discounts and the tax held in inclusive prices come off and the
    // tax is added back. One exclusive line of 1000 with 10 and 5 per cent off at 18 has a taxable
    // 850 and tax 153: 1000 + 153 - 150 = 1003.
    t.unrounded = t.subTotal + t.sgst + t.cgst + t.igst + t.cess + bill.addCharge -
                  (t.discAmt + bill.returnAmt + t.included);
    // A half goes to the even rupee: 1002.50 becomes 1002 and 1003.50 becomes 1004.
    t.billAmt = bill.roundf ? RoundHalfEven(t.unrounded) : t.unrounded;
    // The round-off is what rounded this very amount.
    t.roundOff = bill.roundf ? t.billAmt - t.unrounded : 0;
    // On a bill that is not new, due stays 0 and the advance is not looked at.
    if (bill.newBill) t.due = RoundHalfAway(t.billAmt - bill.advance, 2);
    return t;
}

// Uses nothing of bill but local: the bill discount is not applied to returned goods. The net rate
// and amount are set before the check for a Tax row, so a skipped line still carries them.
TaxLineOut StandardReturnTaxRules::taxLine(const TaxLineIn& l, const TaxBillIn& bill) const {
    TaxLineOut o;
    o.taxCode = l.taxCode;
    o.netSRate = l.rate - l.rate * l.disc * 0.01;
    o.netSAmt = l.qty * o.netSRate;
    if (!l.tax.found) {
        o.skipped = true;
        return o;
    }
    const double n = l.total - l.total * l.disc * 0.01;
    const double c = l.tax.cess;
    if (l.tax.inclusive) {
        o.share = l.tax.share;
        o.included = n * l.tax.share * 0.01;
        // Set before the cess joins included, so the taxable value gives up the GST share and
        // nothing else. Moving it below the cess step would change the GST.
        o.taxValue = n - o.included;
        if (c > 0) {
            o.included += n * c / (100 + c);
            o.cess = (n - n * c / (100 + c)) * c * 0.01;
        }
    } else {
        o.taxValue = n;
        if (c > 0) o.cess = n * c * 0.01;
    }
    o.gstRate = l.tax.rate;
    splitGst(o, l.tax.rate, bill.local);
    o.discount = l.total * l.disc * 0.01;
    return o;
}

BillTotals StandardReturnTaxRules::total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                                         const TaxBillIn& bill) const {
    BillTotals t = addUpLines(in, out);
    // Neither the bill's charges nor its discount enter, as billAmt here is the value of the
    // returned lines alone.
    t.unrounded = t.subTotal + t.igst + t.cgst + t.sgst + t.cess - (t.discAmt + t.included);
    t.billAmt = bill.roundf ? RoundHalfEven(t.unrounded) : t.unrounded;
    return t;
}

// The discounts compound here, unlike on the sale side: the bill percent is taken of what the line
// discount leaves.
TaxLineOut PurReturnTaxRules::taxLine(const TaxLineIn& l, const TaxBillIn& bill) const {
    TaxLineOut o;
    o.taxCode = l.taxCode;
    if (!l.tax.found) {
        o.skipped = true;
        return o;
    }
    const double D = bill.discRate;
    double a = l.total - l.total * l.disc * 0.01;
    // Holds both discounts, so total must not add the bill's again. For 1000 with 10 and 5 per
    // cent it is 100 + 45 = 145, and the next step leaves a at 855.
    o.discount = l.total * l.disc * 0.01 + a * D * 0.01;
    a = a - a * D * 0.01;
    takeGstRate(l, a, o);
    const double R = o.gstRate, F = o.share;
    const double c = l.tax.cess;
    if (c > 0) {
        // Cess counts once: out of an inclusive amount, on top of an exclusive one.
        if (l.tax.inclusive) {
            // k is the cess rate turned into a per cent of the inclusive amount: 12 becomes about
            // 10.714, and 1120 x 10.714 % is the 120 it holds.
            const double k = 100 * c / (100 + c);
            o.included += a * k * 0.01;
            o.cess = (a - a * k * 0.01) * c * 0.01;
        } else {
            o.cess = o.taxValue * c * 0.01;
        }
    }
    splitGst(o, R, bill.local);
    // Takes the discounts off the rate in the same compounding order as off the amount, then the
    // inclusive share.
    double m = l.rate - l.rate * l.disc * 0.01;
    m = m * (1 - D * 0.01);
    o.netSRate = m * (1 - F * 0.01);
    o.netSAmt = l.qty * o.netSRate;
    return o;
}

BillTotals PurReturnTaxRules::total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                                    const TaxBillIn& bill) const {
    BillTotals t = addUpLines(in, out);
    // The sub total loses the discounts already summed from the lines. Cess is kept in t.cess for
    // the caller and is not added here.
    t.unrounded = t.subTotal - (t.discAmt + t.included) + (bill.addCharge + t.igst + t.sgst + t.cgst);
    // Rounds to the rupee whatever bill.roundf says.
    t.billAmt = RoundHalfEven(t.unrounded);
    return t;
}

// All lines are worked out before total runs, since it needs the full list. The results are moved
// to the caller only after total has read them; a null out drops them.
BillTotals ComputeBill(const TaxRules& rules, const QList<TaxLineIn>& lines, const TaxBillIn& bill,
                       QList<TaxLineOut>* out) {
    QList<TaxLineOut> results;
    results.reserve(lines.size());
    for (const TaxLineIn& l : lines) results.append(rules.taxLine(l, bill));
    BillTotals t = rules.total(lines, results, bill);
    if (out) *out = std::move(results);
    return t;
}

// taxValue means something else under these rules: it holds the line's tax, not the value taxed,
// and total adds it to taxAmt. Code that settles or stores figures from taxValue as a taxable
// value does not fit these results.
TaxLineOut ProformaPurchaseTaxRules::taxLine(const TaxLineIn& line, const TaxBillIn& bill) const {
    TaxLineOut o;
    o.taxCode = line.taxCode;
    // Set before the check for a Tax row, because total counts the discount of a skipped line too.
    o.discount = line.total * line.disc * 0.01;
    if (!line.tax.found) {
        o.skipped = true;
        return o;
    }
    o.gstRate = line.tax.rate;
    if (line.tax.onMrp) {
        // Ten pieces at MRP 100 and rate 5 give a tax of 50. The early return leaves the SGST,
        // CGST and IGST fields at 0, so this tax shows in the tax total only.
        o.taxValue = line.qty * line.tax.rate * line.mrp * 0.01;
        if (line.tax.inclusive) o.included = o.taxValue;
        return o;
    }
    // An inclusive price holds its tax (STax % of it); it is not added on top.
    o.share = line.tax.inclusive ? line.tax.share : 0;
    o.taxValue = line.total * (line.tax.inclusive ? line.tax.share : line.tax.rate) * 0.01;
    // An inclusive line puts the same figure in the tax and in included, so the two cancel in
    // total and the bill stays at the price given.
    if (line.tax.inclusive) o.included = o.taxValue;
    if (bill.local) {
        o.sgstRate = o.cgstRate = line.tax.rate / 2;
        o.sgstAmt = o.cgstAmt = o.taxValue / 2;
    } else {
        o.igstRate = line.tax.rate;
        o.igstAmt = o.taxValue;
    }
    return o;
}

BillTotals ProformaPurchaseTaxRules::total(const QList<TaxLineIn>& in,
                                           const QList<TaxLineOut>& out,
                                           const TaxBillIn& bill) const {
    BillTotals t;
    double lineDisc = 0;
    // Stops at the shorter list, so a missing result drops the line from every sum, the sub total
    // included.
    for (int i = 0; i < in.size() && i < out.size(); ++i) {
        t.anyLine = true;
        t.subTotal += in[i].total;
        lineDisc += out[i].discount;
        if (out[i].skipped) continue;
        t.anyTax = true;
        t.taxAmt += out[i].taxValue;
        t.sgst += out[i].sgstAmt;
        t.cgst += out[i].cgstAmt;
        t.igst += out[i].igstAmt;
        t.included += out[i].included;
    }
    t.discAmt = lineDisc + t.subTotal * bill.discRate * 0.01;
    t.unrounded = t.subTotal + t.taxAmt - (t.included + t.discAmt);
    // bill.roundf has no effect: the amount equals the unrounded one.
    t.billAmt = t.unrounded;
    return t;
}

TaxLineOut SaleOrderTaxRules::taxLine(const TaxLineIn& l, const TaxBillIn& bill) const {
    TaxLineOut o;
    const double D = bill.discRate;
    const double t1 = l.total - l.total * l.disc * 0.01;
    o.taxCode = l.taxCode;
    o.discount = l.total * l.disc * 0.01;
    // The net rate leaves out the line's own discount, the tax its rate
    // holds (IDISC as stored) and the document discount.
    const double n = l.rate - l.rate * l.disc * 0.01 - l.rate * l.idisc * 0.01;
    o.netSRate = n - n * D * 0.01;
    o.netSAmt = l.qty * o.netSRate;
    if (l.tax.found && l.tax.inclusive) {
        // The inclusive share comes out first and the document discount is taken of the rest. Both
        // are factors, so the order does not change the result.
        const double v = t1 - t1 * l.tax.share * 0.01;
        o.taxValue = v - v * D * 0.01;
    } else {
        o.taxValue = t1 - t1 * D * 0.01;
    }
    if (!l.tax.found) return o;  // counted without tax
    const double g = l.tax.rate;
    o.gstRate = g;
    o.taxAmt = o.taxValue * g * 0.01;
    // The line keeps two taxes here: taxAmt on its taxable value, and taxInTotal on the MRP, so 2
    // pieces at MRP 100 and rate 18 add 36 to the bill. Returning now keeps the GST columns and
    // included at 0.
    if (l.tax.onMrp) {
        o.taxInTotal = l.qty * l.mrp * g * 0.01;
        return o;
    }
    o.taxInTotal = o.taxAmt;
    if (l.tax.inclusive) {
        o.share = l.tax.share;
        o.included = t1 * l.tax.share * 0.01;
    }
    splitGst(o, g, bill.local);
    return o;
}

BillTotals SaleOrderTaxRules::total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                                    const TaxBillIn& bill) const {
    BillTotals t;
    for (int i = 0; i < in.size() && i < out.size(); ++i) {
        const TaxLineOut& o = out[i];
        t.anyLine = true;
        t.subTotal += in[i].total;
        t.discAmt += o.discount;
        // Sums taxInTotal and not taxAmt, so an MRP-taxed line counts with its MRP tax. The GST
        // sums below can therefore come to less than taxAmt.
        t.taxAmt += o.taxInTotal;
        t.sgst += o.sgstAmt;
        t.cgst += o.cgstAmt;
        t.igst += o.igstAmt;
        t.included += o.included;
        t.anyTax = t.anyTax || in[i].tax.found;
    }
    // The document percent is taken of the whole sub total here.
    t.discAmt += t.subTotal * bill.discRate * 0.01;
    t.unrounded = t.subTotal + t.taxAmt + bill.addCharge -
                  (t.discAmt + bill.returnAmt + t.included);
    t.billAmt = bill.roundf ? RoundHalfEven(t.unrounded) : t.unrounded;
    t.roundOff = bill.roundf ? t.billAmt - t.unrounded : 0;
    // Worked out whatever bill.newBill says, and not rounded further.
    t.due = t.billAmt - bill.advance;
    return t;
}

TaxLineOut SaleReturnTaxRules::taxLine(const TaxLineIn& l, const TaxBillIn& bill) const {
    TaxLineOut o;
    o.taxCode = l.taxCode;
    if (!l.tax.found) {
        o.skipped = true;
        return o;
    }
    const double D = bill.discRate;
    // Both discounts are of the gross total, as on the sale it takes back.
    const double t2 = afterBothDiscounts(l.total, l.disc, D);
    const double c = l.tax.cess;
    if (l.tax.inclusive) {
        o.share = l.tax.share;
        o.included = t2 * l.tax.share * 0.01;
        if (c > 0) {
            const double k = 100 * c / (100 + c);
            // GST share and cess are each taken of the same t2 and add up in included. The taxable
            // value below is worked out from t2 directly, so it is not lowered by the cess.
            o.included += t2 * k * 0.01;
            o.cess = (t2 - t2 * k * 0.01) * c * 0.01;
        }
        o.taxValue = t2 - t2 * l.tax.share * 0.01;
    } else {
        o.taxValue = t2;
        if (c > 0) o.cess = t2 * c * 0.01;
    }
    o.gstRate = l.tax.rate;
    splitGst(o, l.tax.rate, bill.local);
    o.taxAmt = o.taxValue * l.tax.rate * 0.01;
    o.taxInTotal = o.taxAmt;
    // The line's own discount only; total adds the document's share.
    o.discount = l.total * l.disc * 0.01;
    o.netSRate = afterBothDiscounts(l.rate, l.disc, D);
    o.netSAmt = l.qty * o.netSRate;
    return o;
}

BillTotals SaleReturnTaxRules::total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                                     const TaxBillIn& bill) const {
    BillTotals t = addUpLines(in, out);
    // A second pass for the two sums addUpLines does not make. A skipped line adds 0 to taxAmt, as
    // its taxInTotal was never set.
    for (int i = 0; i < in.size() && i < out.size(); ++i) {
        t.anyTax = t.anyTax || in[i].tax.found;
        t.taxAmt += out[i].taxInTotal;
    }
    t.discAmt += t.subTotal * bill.discRate * 0.01;
    // Tax enters through its three parts. taxAmt holds the same tax for display and storage, so
    // adding it as well would count it twice.
    t.unrounded = t.subTotal + t.igst + t.sgst + t.cgst + t.cess - (t.discAmt + t.included);
    t.billAmt = bill.roundf ? RoundHalfEven(t.unrounded) : t.unrounded;
    // Comes to 0 by itself when roundf is off, as both amounts are then equal.
    t.roundOff = t.billAmt - t.unrounded;
    return t;
}

TaxLineOut AlternateTaxRules::taxLine(const TaxLineIn& l, const TaxBillIn& bill) const {
    TaxLineOut o;
    o.taxCode = l.taxCode;
    o.discount = l.total * l.disc * 0.01;
    // Returns without setting skipped: the line's discount still counts in total, and its tax
    // fields are 0.
    if (!l.tax.found) return o;
    o.gstRate = l.tax.rate;
    if (l.tax.onMrp) {
        // No discount touches this tax, and taxValue stays 0. That is why the split below works
        // from taxAmt and not through splitGst.
        o.taxAmt = l.qty * (l.tax.rate * l.mrp * 0.01);
    } else {
        const double v = afterBothDiscounts(l.total, l.disc, bill.discRate);
        if (l.tax.inclusive) {
            o.share = l.tax.share;
            o.included = v * l.tax.share * 0.01;
        }
        // included is still 0 for an exclusive code, so one line serves both cases.
        o.taxValue = v - o.included;
        o.taxAmt = o.taxValue * l.tax.rate * 0.01;
    }
    o.taxInTotal = o.taxAmt;
    splitTaxAmount(o, bill.local);
    return o;
}

BillTotals AlternateTaxRules::total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                                    const TaxBillIn& bill) const {
    BillTotals t;
    t.anyLine = !in.isEmpty();
    double lineDisc = 0;
    // Walks by in alone, so out must be at least as long.
    for (int i = 0; i < in.size(); ++i) {
        t.subTotal += in[i].total;
        lineDisc += out[i].discount;
        t.taxAmt += out[i].taxAmt;
        t.sgst += out[i].sgstAmt;
        t.cgst += out[i].cgstAmt;
        t.igst += out[i].igstAmt;
        t.included += out[i].included;
        t.anyTax = t.anyTax || in[i].tax.found;
    }
    t.discAmt = lineDisc + t.subTotal * bill.discRate * 0.01;
    t.unrounded = t.subTotal + t.taxAmt + bill.addCharge - (t.discAmt + t.included + bill.returnAmt);
    t.billAmt = bill.roundf ? RoundHalfEven(t.unrounded) : t.unrounded;
    t.roundOff = bill.roundf ? t.billAmt - t.unrounded : 0;
    return t;
}

TaxLineOut TouchTaxRules::taxLine(const TaxLineIn& l, const TaxBillIn& bill) const {
    TaxLineOut o;
    o.taxCode = l.taxCode;
    o.discount = l.total * l.disc * 0.01;
    // Set before the check for a Tax row, so a line without one still has its net rate. The
    // inclusive share is not taken out of it.
    o.netSRate = afterBothDiscounts(l.rate, l.disc, bill.discRate);
    o.netSAmt = l.qty * o.netSRate;
    if (!l.tax.found) return o;
    o.gstRate = l.tax.rate;
    if (l.tax.onMrp) {
        o.taxAmt = l.qty * l.mrp * l.tax.rate * 0.01;
    } else {
        const double net = afterBothDiscounts(l.total, l.disc, bill.discRate);
        if (l.tax.inclusive) {
            o.share = l.tax.share;
            o.included = net * l.tax.share * 0.01;
        }
        o.taxValue = net - o.included;
        o.taxAmt = o.taxValue * l.tax.rate * 0.01;
    }
    o.taxInTotal = o.taxAmt;
    splitTaxAmount(o, bill.local);
    return o;
}

BillTotals TouchTaxRules::total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                                const TaxBillIn& bill) const {
    BillTotals t;
    t.anyLine = !in.isEmpty();
    double lineDisc = 0;
    for (int i = 0; i < in.size(); ++i) {
        t.subTotal += in[i].total;
        lineDisc += out[i].discount;
        t.included += out[i].included;
        t.anyTax = t.anyTax || in[i].tax.found;
    }
    // The tax box shows the tax the save stores, each line's to the paisa,
    // and the total is formed from it.
    const DocumentGst gst = SettledLinesGst(out);
    t.taxAmt = gst.tax();
    t.igst = gst.igst;
    t.sgst = gst.sgst;
    t.cgst = gst.cgst;
    // Rounded before the bill is formed, so the amount follows from the discount shown and not
    // from a longer figure behind it.
    t.discAmt = RoundHalfAway(lineDisc + t.subTotal * bill.discRate / 100, 2);
    t.unrounded = t.subTotal + t.taxAmt + bill.addCharge - (t.discAmt + t.included);
    // Rounds whatever bill.roundf says; the round-off is thus set on every bill.
    t.billAmt = RoundHalfEven(t.unrounded);
    t.roundOff = t.billAmt - t.unrounded;
    return t;
}

QString RoundOffText(double roundOff) { return FormatNumber(roundOff, QStringLiteral("#0.00")); }

// One list of columns drives the names, the placeholders and the parameters, so the three cannot
// drift apart. A new figure is added once, to that list.
LineTaxValues LineTaxValuesOf(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                              LineTaxColumns which) {
    LineTaxValues v;
    const int n = int(std::min(in.size(), out.size()));
    // Leaves values empty, which WriteLineTaxes takes as nothing to store.
    if (n == 0) return v;
    // Each column with how it is read from a line's results.
    QList<std::pair<QString, std::function<QVariant(const TaxLineOut&)>>> columns;
    // Ties a column name to a member of TaxLineOut. The member pointer is captured by value, as
    // the reader is called long after this call has returned.
    auto number = [&](const char* column, double TaxLineOut::*field) {
        columns.append({QString::fromLatin1(column),
                        [field](const TaxLineOut& o) { return QVariant(o.*field); }});
    };
    if (which.net) {
        number("NETSRATE", &TaxLineOut::netSRate);
        number("NETSAMT", &TaxLineOut::netSAmt);
    }
    number("TAXVALUE", &TaxLineOut::taxValue);
    if (which.taxAmt) number("TAXAMT", &TaxLineOut::taxAmt);
    number("SGSTRATE", &TaxLineOut::sgstRate);
    number("SGSTAMT", &TaxLineOut::sgstAmt);
    number("CGSTRATE", &TaxLineOut::cgstRate);
    number("CGSTAMT", &TaxLineOut::cgstAmt);
    number("IGSTRATE", &TaxLineOut::igstRate);
    number("IGSTAMT", &TaxLineOut::igstAmt);
    if (which.shareAndCode) {
        number("IDISC", &TaxLineOut::share);
        columns.append(
            {QStringLiteral("TAX"), [](const TaxLineOut& o) { return QVariant(o.taxCode); }});
    }
    // Joined to its row by its id when every line's is known (SQLite then
    // goes straight to each row, where by the serial it reads every line of
    // the bill for each), else by the serial.
    v.byId =
        std::all_of(in.cbegin(), in.cbegin() + n, [](const TaxLineIn& l) { return l.id > 0; });
    // The key is the first placeholder of each row, and its type follows byId. A single line
    // without an id moves the whole statement to serials, since all rows share one key column.
    QStringList row{v.byId ? QStringLiteral("CAST(? AS BIGINT)")
                           : QStringLiteral("CAST(? AS DOUBLE PRECISION)")};
    for (const auto& c : columns) {
        // TAX is the one text column; the others are cast to double so that the type does not hang
        // on how a parameter is bound.
        row << (c.first == QLatin1String("TAX") ? QStringLiteral("CAST(? AS TEXT)")
                                                : QStringLiteral("CAST(? AS DOUBLE PRECISION)"));
        v.columns << c.first;
    }
    const QString oneRow = QLatin1Char('(') + row.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList rows;
    for (int i = 0; i < n; ++i) {
        rows << oneRow;
        // Parameters follow the placeholders of the row: key first, then the columns in order.
        // With the default choice a line has 9 figures and a key, so 3 lines bind 30 values.
        v.params << (v.byId ? QVariant(in[i].id) : QVariant(double(in[i].srno)));
        for (const auto& c : columns) v.params << c.second(out[i]);
    }
    // VALUES gives its columns the names column1, column2 and so on, which the joining statement
    // relies on.
    v.values = QStringLiteral("(VALUES ") + rows.join(QStringLiteral(", ")) + QLatin1Char(')');
    return v;
}

void WriteLineTaxes(const Db& db, LineTaxTable table, const QString& where,
                    const QVariantList& params, const QList<TaxLineIn>& in,
                    const QList<TaxLineOut>& out, LineTaxColumns which) {
    const LineTaxValues v = LineTaxValuesOf(in, out, which);
    // Without lines there would be no VALUES list to join, so no statement is run.
    if (v.values.isEmpty()) return;
    const QString name =
        table == LineTaxTable::WorkingLines ? QStringLiteral("tempSld") : QStringLiteral("Sld");
    QStringList sets;
    // column1 is the key, so the figures start at column2: the first name in v.columns takes
    // v.column2.
    for (int c = 0; c < v.columns.size(); ++c)
        sets << QStringLiteral("%1 = v.column%2").arg(v.columns[c]).arg(c + 2);
    // where is appended after AND, so it must not be empty, and an OR in it needs its own brackets
    // or it would reach beyond the joined line. Its parameters come last because its placeholders
    // follow those of the VALUES list.
    db.execCount(QStringLiteral("UPDATE ") + name + QStringLiteral(" SET ") +
                     sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + v.values +
                     QStringLiteral(" AS v WHERE ") + name +
                     (v.byId ? QStringLiteral(".id = v.column1 AND ")
                             : QStringLiteral(".SRNO = v.column1 AND ")) +
                     where,
                 v.params + params);
}

namespace {

// The one place that chooses the settling rule, so the figures stored per line and the sums made
// from them agree to the paisa.
LineGstPaise settledLine(const TaxLineOut& o) {
    return SettleLineGst(o.taxValue, o.igstAmt, o.cgstAmt, o.sgstAmt, o.igstRate, o.cgstRate,
                         o.sgstRate, LineGstRule::RateOfTaxable);
}

}  // namespace

// Works on its own copy of the list, so the caller's unrounded results stay as they are. Rates,
// discount and net figures pass through unchanged.
QList<TaxLineOut> SettledSaleLineTaxes(QList<TaxLineOut> out) {
    for (TaxLineOut& o : out) {
        const LineGstPaise p = settledLine(o);
        o.taxValue = double(p.taxable) / 100;
        o.igstAmt = double(p.igst) / 100;
        o.cgstAmt = double(p.cgst) / 100;
        o.sgstAmt = double(p.sgst) / 100;
        // Added up in paise before the division, so the tax equals the sum of its parts: 9001 +
        // 9001 paise give 180.02.
        o.taxAmt = double(p.igst + p.cgst + p.sgst) / 100;
    }
    return out;
}

DocumentGst SettledLinesGst(const QList<TaxLineOut>& out) {
    // The sums stay in paise until the end, so no fraction builds up over many lines. lines counts
    // only those that were not skipped.
    LineGstPaise sum;
    int lines = 0;
    for (const TaxLineOut& o : out) {
        if (o.skipped) continue;
        const LineGstPaise p = settledLine(o);
        sum.taxable += p.taxable;
        sum.igst += p.igst;
        sum.cgst += p.cgst;
        sum.sgst += p.sgst;
        ++lines;
    }
    // Filled by position: the count, the taxable value, IGST, CGST, then SGST.
    return {lines, double(sum.taxable) / 100, double(sum.igst) / 100, double(sum.cgst) / 100,
            double(sum.sgst) / 100};
}

// out must be the results t was summed from. billAmt is not formed again from the settled tax, and
// the other fields, such as unrounded and roundOff, keep what the rules gave.
BillTotals AsSaved(BillTotals t, const QList<TaxLineOut>& out) {
    const DocumentGst gst = SettledLinesGst(out);
    t.igst = gst.igst;
    t.cgst = gst.cgst;
    t.sgst = gst.sgst;
    t.taxAmt = gst.tax();
    // Changes nothing on an amount already at a full rupee; an unrounded 1003.456 becomes 1003.46.
    t.billAmt = RoundHalfAway(t.billAmt, 2);
    return t;
}
