/*
 * Turns a loaded sale bill into an ordered list of print lines, and such a list into plain text.
 * BuildCouponBill works from the top of the paper down: each call on its Lines object appends
 * lines stamped with the size and bold in force at that moment, so moving a statement can change
 * the font as well as the order. The item loop also gathers the sums that the totals and the
 * saving message need further down. The two formats share one frame and differ in item columns,
 * line order and totals.
 */
#include "printing/coupon_bills.h"

#include <algorithm>

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_error.h"

namespace {


// Builds the lines with the printer's running font state: a size or bold set
// holds for the lines after it.
class Lines {
public:
    QList<CouponPrintLine> out;
    // Copied into each line as it is added, so a later change leaves the lines already in out as
    // they were.
    double size = 8;
    bool bold = false;

    void at(int position, const QString& text) {
        out << CouponPrintLine{size, bold, position, false, text};
    }
    void centred(const QString& text, int width = 40) {
        // The position is worked out from the trimmed text, so the trimmed text is what must be
        // stored: leading blanks would shift it a second time.
        const QString t = text.trimmed();
        out << CouponPrintLine{size, bold, CouponCentrePosition(t, width), true, t};
    }
    void rule() {
        out << CouponPrintLine{size, bold, 0, false, Replicate(QStringLiteral("-"), 40)};
    }

    // Header.txt / Footer.txt entries: "SIZE n" sets the size, "LINE text"
    // prints characters 6 to 35 at position 2; blank lines and others are passed over.
    void entries(const std::array<QString, 21>& cells) {
        for (int i = 1; i <= 20; ++i) {
            const QString& line = cells[static_cast<size_t>(i)];
            if (line.trimmed().isEmpty()) continue;
            // The first four characters decide, in any case; the fifth is skipped unread.
            const QString kind = line.left(4).toUpper();
            if (kind == QLatin1String("SIZE")) {
                const double s = LeadingNumber(line.mid(5, 3));
                if (s > 0) size = s;  // a size of 0 would draw nothing
            } else if (kind == QLatin1String("LINE")) {
                at(2, line.mid(5, 30));
            }
        }
    }
};

// A line MRP of 0 counts as not set and falls back to the batch's. Without a batch the result is
// 0, and the line adds nothing to the value at MRP.
double lineMrp(const SaleBillLine& l) {
    if (l.lineMrp != 0) return l.lineMrp;
    return l.hasBatch ? l.batchMrp : 0;
}

QString cut(const QString& text, int n) { return text.left(n); }

}  // namespace

// On a width of 40, nine characters give 15.5 and so 16, eleven give 14.5 and so 14. A text longer
// than the width starts at position 1 instead of a negative one.
int CouponCentrePosition(const QString& text, int width) {
    const double p = RoundHalfEven((width - static_cast<double>(text.trimmed().size())) / 2.0);
    return std::max(1, static_cast<int>(p));
}

QList<CouponPrintLine> BuildCouponBill(const SaleBillText& b, CouponFormat format,
                                       const std::array<QString, 21>& header,
                                       const std::array<QString, 21>& footer) {
    if (!b.found) throw AppError(QStringLiteral("There is no sale bill of that number"));
    const bool mrp = format == CouponFormat::QuopnMrp;
    const CompanyLines& c = b.company;
    Lines p;
    // A size set by a header entry lasts only to the end of the header, because the size is set
    // anew before the next line in both formats.
    p.entries(header);
    if (!mrp) {
        p.size = 11;
        p.centred(c.name);
    }
    p.size = 8;
    p.centred(c.add1);
    p.centred(c.add2);
    p.centred(QStringLiteral("Phone: ") + c.phone1 + QStringLiteral(",") + c.phone2);
    p.rule();
    p.size = 11;
    p.bold = true;  // and it stays on for the rest of the bill
    // Nine characters on a width of 35 give position 13.
    p.centred(QStringLiteral("CASH MEMO"), 35);
    p.size = 8;
    p.rule();
    p.at(2, LeftIn(QStringLiteral("Bill No :") + b.billno, 20) +
                LeftIn(QStringLiteral("Date :") + b.vdate, 18));
    p.at(2, LeftIn(QStringLiteral("Salesman :") + b.sman, 20));
    p.at(2, LeftIn(QStringLiteral("User :") + b.invUser, 20) +
                LeftIn(QStringLiteral("Time :") + b.invTime, 18));
    p.rule();
    // An empty value adds no line, so the customer block closes up instead of showing gaps.
    const auto field = [&](const QString& v) {
        if (!v.isEmpty()) p.at(2, LeftIn(cut(v, 39), 40));
    };
    if (b.headFound)
        for (const QString& v :
             {b.headAcname, b.headAdd1, b.headAdd2, b.headPhno, b.headMno, b.headEmail})
            field(v);
    for (const QString& v : {b.custName, b.add2, b.mobile, b.email}) field(v);
    p.rule();

    int items = 0;
    double mrpValue = 0, netSale = 0, lineDisc = 0, totalQty = 0, netReturn = 0;
    // The rate less the line's discount in per cent: 200 at 15 gives 170.
    const auto netRate = [](const SaleBillLine& l) { return l.rate - l.rate * l.disc * 0.01; };
    // Used for sold and returned lines alike, so both stand in the same columns. QuopnMrp prints
    // the discounted rate and works out the amount from it; Quopn prints the rate and total as the
    // bill holds them.
    const auto itemLine = [&](const SaleBillLine& l) {
        if (mrp)
            p.at(1, LeftIn(cut(l.iname, 14), 15) + RightIn(WholeMoney(l.qnty), 4) +
                        RightIn(WholeMoney(l.lineMrp), 5) + RightIn(Money(netRate(l)), 8) +
                        RightIn(Money(netRate(l) * l.qnty), 9));
        else
            p.at(2, LeftIn(cut(l.iname, 17), 18) + RightIn(WholeMoney(l.qnty), 5) + RightIn(Money(l.rate), 8) +
                        RightIn(Money(l.total), 9));
    };
    if (mrp)
        p.at(1, LeftIn(QStringLiteral("ITEM"), 15) + RightIn(QStringLiteral("QTY"), 4) +
                    RightIn(QStringLiteral("MRP"), 5) + RightIn(QStringLiteral("RATE"), 8) +
                    RightIn(QStringLiteral("AMOUNT"), 10));
    else
        p.at(2, LeftIn(QStringLiteral("ITEM"), 18) + RightIn(QStringLiteral("QTY"), 5) +
                    RightIn(QStringLiteral("RATE"), 8) + RightIn(QStringLiteral("AMOUNT"), 10));
    p.rule();
    // QuopnMrp takes the sold lines by srno; Quopn keeps the order in which the bill holds them.
    const QList<SaleBillLine> sold = mrp ? b.salesBySrno() : b.sales;
    for (const SaleBillLine& l : sold) {
        itemLine(l);
        ++items;
        // Only sold lines count here and in items; the returned lines below enter neither.
        mrpValue += l.qnty * lineMrp(l);
        if (mrp) {
            netSale += netRate(l) * l.qnty;
            lineDisc += l.total * l.disc * 0.01;
            totalQty += l.qnty + l.free;
        }
    }
    // A copy, since the bill is const. The stable sort keeps returned lines with the same srno in
    // their given order.
    QList<SaleBillLine> returned = b.returns;
    if (mrp)
        std::stable_sort(
            returned.begin(), returned.end(),
            [](const SaleBillLine& x, const SaleBillLine& y) { return x.srno < y.srno; });
    if (!returned.isEmpty()) {
        p.rule();
        p.at(2, LeftIn(QStringLiteral("Return/Replacement Note"), 25));
        p.rule();
        for (const SaleBillLine& l : returned) {
            itemLine(l);
            if (mrp) netReturn += netRate(l) * l.qnty;
        }
    }
    p.rule();
    const QString billAmt = RightIn(Money(b.bamt), 12);
    if (!mrp) {
        p.at(2, LeftIn(QStringLiteral("Items ") + QString::number(items), 17) +
                    LeftIn(QStringLiteral("Total    :"), 11) + RightIn(Money(b.samt), 12));
        if (b.drcr > 0)
            p.at(2, Blanks(14) + LeftIn(QStringLiteral("Sale Ret Amt :"), 15) +
                        RightIn(Money(b.drcr), 12));
        if (b.discount > 0)
            p.at(2, Blanks(17) + LeftIn(QStringLiteral("Discount :"), 11) +
                        RightIn(Money(b.discount), 12));
        p.at(2, Blanks(17) + LeftIn(QStringLiteral("Bill Amt :"), 11) + billAmt);
    } else {
        // Decided on the amounts in paise, so that a discount equal to the line
        // discounts is not taken for a sliver more.
        const double billDisc = RoundHalfAway(b.discount - lineDisc, 2);
        // The net sale already has the line discounts taken off, so only the rest of the bill
        // discount is shown. A discount of 50 with 30 in the lines prints 20; with nothing left
        // over, both the Total and Discount rows are dropped.
        if (billDisc > 0) {
            p.at(2, Blanks(17) + LeftIn(QStringLiteral("Total:"), 11) + RightIn(Money(netSale), 12));
            p.at(2,
                 Blanks(17) + LeftIn(QStringLiteral("Discount :"), 11) + RightIn(Money(billDisc), 12));
        }
        if (RoundHalfAway(netReturn, 2) > 0)
            p.at(2, Blanks(14) + LeftIn(QStringLiteral("Sale Ret Amt :"), 15) +
                        RightIn(Money(netReturn), 12));
        p.at(2, LeftIn(QStringLiteral("Total Qty ") + PlainNumber(totalQty), 17));
        p.at(2, LeftIn(QStringLiteral("Items ") + QString::number(items), 17) +
                    LeftIn(QStringLiteral("Bill Amt :"), 11) + billAmt);
    }
    p.at(2, WordsOfAmount(b.bamt) + QStringLiteral("Only"));
    p.rule();
    // Goods worth 500 at MRP on a bill of 450 print a saving of 50. When the value at MRP is not
    // above the bill amount, the whole block is left out.
    if (mrpValue > b.bamt) {
        p.centred(QStringLiteral("* * * * *"));
        p.centred(QStringLiteral("** Saved Rs ") + Money(mrpValue - b.bamt) +
                  QStringLiteral(" /- On M.R.P. **"));
        p.centred(QStringLiteral("* * * * *"));
        p.rule();
    }
    if (b.taxAmt > 0) {
        p.centred(QStringLiteral("* * * * *"));
        p.at(2, QStringLiteral("VAT Amt: ") + Money(b.taxAmt));
        p.centred(QStringLiteral("* * * * *"));
    }
    // A received amount that is null or not above 0 drops all three rows and their rule. Otherwise
    // 500 received on a bill of 430 shows 70 returned.
    if (!b.recAmtNull && b.recAmt > 0) {
        p.at(2,
             QStringLiteral("Total Rs. Paid by Customer.:") + RightIn(cut(Money(b.recAmt), 9), 10));
        p.at(2,
             QStringLiteral("Total Bill Amt             :") + RightIn(cut(Money(b.bamt), 9), 10));
        p.at(2, QStringLiteral("Total Return Rs To Customer:") +
                    RightIn(cut(Money(b.recAmt - b.bamt), 9), 10));
        p.rule();
    }
    p.centred(QStringLiteral("* * * Payment mode * * *"));
    const std::pair<const char*, double> modes[] = {{"Cash: ", b.cashAmt},
                                                    {"Card: ", b.cardAmt},
                                                    {"Quopn Saving: ", b.vdisc},
                                                    {"Chq Amt: ", b.chqAmt},
                                                    {"Credit Amt: ", b.credtAmt}};
    // A bill paid in several ways prints a row for each amount above 0.
    for (const auto& [label, value] : modes)
        if (value > 0) p.at(2, QString::fromLatin1(label) + Money(value));
    p.rule();
    p.at(2, QStringLiteral("VAT No :") + LeftIn(cut(c.vatNo, 28), 29));
    p.at(2, QStringLiteral("CST No :") + LeftIn(cut(c.cstNo, 28), 29));
    p.rule();
    p.at(2, QStringLiteral("*** FREE HOME DELIVERY ***"));
    for (const char* t : {"*No Return Without Bill.", "*No Refund Only Exchange",
                          "*No Perishable Items Will Not be exchanged"})
        p.at(2, LeftIn(QString::fromLatin1(t), 45));
    p.centred(QStringLiteral("* * * * * *"));
    p.centred(cut(b.billMessage, 39));
    p.centred(QStringLiteral("* * * * * *"));
    // The footer starts at size 8 in bold. A size it sets, unlike one from the header, stays in
    // force for the coupon details and the closing line.
    p.entries(footer);
    // techDisc is held as text, and the number read from it decides whether the coupon section
    // prints at all.
    if (LeadingNumber(b.techDisc) > 0) {
        p.centred(QStringLiteral("* * * Quopn Details * * *"));
        p.at(2, QStringLiteral("Transaction id: ") + RightIn(cut(b.techId, 16), 17));
        p.at(2, QStringLiteral("Total Quopn Saving: ") +
                    RightIn(cut(Money(LeadingNumber(b.techDisc)), 16), 17));
        p.centred(QStringLiteral("* * * Quopn Article Details * * *"));
        p.at(2, LeftIn(QStringLiteral("Prod. Name "), 25) +
                    RightIn(QStringLiteral("Max Quopn Disc"), 15));
        // Coupons without a discount are passed over; the headings above stand even when no row
        // follows.
        for (const CouponRow& r : b.coupons)
            if (r.damt > 0) p.at(2, LeftIn(cut(r.encode, 24), 25) + RightIn(Money(r.damt), 15));
    }
    p.centred(QStringLiteral("* * * * * * * * * * * *"));
    return p.out;
}

// Blanks stand in for the print position: 5 gives four of them, 0 and 1 give none. Size and bold
// are not carried into this text.
QString CouponBillText(const QList<CouponPrintLine>& lines) {
    QStringList out;
    for (const CouponPrintLine& l : lines) out << Blanks(std::max(0, l.position - 1)) + l.text;
    return out.join(QLatin1Char('\n'));
}
