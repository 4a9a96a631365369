// The wide text sale bills: "SFormat3" and "SFormat4" (76 columns, a fixed
// item area) and the paged "SFormat6", "SFormat8" and "SFormat9" (78
// columns, twelve lines a page with a running total).
#include <functional>

#include "common/text_format.h"
#include "printing/report_stream.h"
#include "printing/sale_bill_texts.h"

namespace {

// 2 blanks and 78 dashes, no control characters.
QString dashes78() { return Blanks(2) + Replicate(QStringLiteral("-"), 78); }

// --- "SFormat3" and "SFormat4" ----------------------------------------------------

// Lines 8 to 20 of "SFormat3"; "SFormat4" names the party "Customer" and
// fills a shorter item area.
void invoiceBody(const SaleBillText& d, const QString& partyLabel, int area) {
    ReportStream& s = gReportStream;
    const QString rule = CondensedRule(76);
    // The fields add up to the 76 columns of the rule: 12 + 10 + 35 + 7 + 12. The bill number is
    // cut to its last six characters, so 2024001234 shows as 001234.
    s.writeLine(kSI + LeftIn(QStringLiteral("Bill No."), 12) + LeftIn(LastOf(d.billno, 6), 10) +
                Blanks(35) + LeftIn(QStringLiteral("Date :"), 7) + LeftIn(d.vdate, 12) + kDC2);
    s.writeLine(kSI + LeftIn(partyLabel, 12) + LeftIn(LastOf(d.acname, 24), 25) + Blanks(16) +
                kDC2);
    s.writeLine();
    s.writeLine(rule);
    s.writeLine(kSI + LeftIn(QStringLiteral("Item "), 25) + RightIn(QStringLiteral("Qnty"), 10) +
                RightIn(QStringLiteral("Rate"), 12) + RightIn(QStringLiteral("Disc%"), 12) +
                RightIn(QStringLiteral("Amount"), 16) + kDC2);
    s.writeLine(rule);
    // Lines go out in stored order, not by Srno as in the paged layouts, and d.returns is not
    // printed. The column widths repeat those of the heading above, 25, 10, 12, 12 and 16, so
    // change both together. Cutting the name to 24 keeps a blank before the quantity.
    for (const SaleBillLine& l : d.sales)
        s.writeLine(kSI + LeftIn(FirstOf(l.iname, 24), 25) + RightIn(WholeMoney(l.qnty), 10) +
                    RightIn(Money(l.rate), 12) + RightIn(Money(l.disc), 12) + RightIn(GroupedMoney(l.total), 16) +
                    kDC2);
    // Keeps the totals at a fixed height: 5 lines in an area of 19 are followed by 14 blank ones.
    // A bill with more lines than the area gets no filler, and everything below moves down.
    WriteItemAreaFiller(static_cast<int>(d.sales.size()), area);
    s.writeLine(AmountInWordsLine(d.bamt));
    s.writeLine(rule);
    // The amounts are the stored ones of the bill and are not summed from the lines printed above.
    // The widths again make 76: 8 + 10 + 10 + 10 + 8 + 9 + 9 + 12.
    s.writeLine(kSI + LeftIn(QStringLiteral("Total :"), 8) + RightIn(Money(d.samt), 10) +
                LeftIn(QStringLiteral(" Discount"), 10) + RightIn(Money(d.discount), 10) +
                LeftIn(QStringLiteral(" TaxAmt"), 8) + RightIn(Money(d.taxAmt), 9) +
                LeftIn(QStringLiteral(" B.Amt:"), 9) + RightIn(Money(d.bamt), 12) + kDC2);
    s.writeLine(rule);
    s.writeLine(kSI + LeftIn(d.billMessage, 50) + kDC2);
    s.writeBlankLines(2);
    // Ends the sheet with a form feed, so these two layouts need no exact line count to reach the
    // next page, unlike the paged ones below. With the items inside the area, the body takes 6
    // lines before them and 8 after, this one included: 7 + 6 + 19 + 8 = 40 lines for "SFormat3"
    // and 6 + 6 + 13 + 8 = 33 for "SFormat4".
    s.writeLine(kFF);
}

// --- Paging of "SFormat6", "SFormat8" and "SFormat9" ------------------------------

void pageEnd(double running) {
    // Writes 14 lines and no form feed. The next page is reached by line count alone, so a line
    // added or dropped here shifts all that follows on the paper.
    ReportStream& s = gReportStream;
    s.writeBlankLines(2);
    s.writeLine(dashes78());
    s.writeLine(Blanks(2) + RightIn(QStringLiteral("Cont..On Next Page"), 77));
    // SO needs no closing code because double width ends with the line, but condensed print would
    // run on into the following lines without the DC2.
    s.writeLine(Blanks(37) + kSO + kSI + LeftIn(QStringLiteral("Total Of Page.:"), 16) +
                RightIn(Money(running), 20) + kDC2);
    s.writeBlankLines(8);
    s.writeLine(Blanks(2) + RightIn(QStringLiteral("Continued Next Page"), 77));
}

// Writes the lines by Srno, twelve a page; after each full page the page-end
// block and the continuation heading. Then the empty lines of the last page.
void pagedLines(const SaleBillText& d, const std::function<QString(int, const SaleBillLine&)>& line,
                const std::function<void()>& continuation, int lastPageArea) {
    // The running total is not reset at a page end: pages worth 1200 and 800 print 1200 and then
    // 2000. The serial number runs on across pages as well, and only m, the count of lines on the
    // current page, starts again.
    double running = 0;
    int m = 0;
    int serial = 0;
    for (const SaleBillLine& l : d.salesBySrno()) {
        // The number printed is the position in Srno order, counted from 1, and not l.srno itself,
        // so gaps or repeats in Srno do not show on the bill.
        gReportStream.writeLine(line(++serial, l));
        running += l.total;
        // The page closes as soon as its twelfth line is written, without looking whether another
        // line follows. A bill of exactly 12 lines therefore gets a second page with the
        // continuation heading, an empty item area and the totals.
        if (++m == 12) {
            pageEnd(running);
            continuation();
            m = 0;
        }
    }
    gReportStream.writeBlankLines(lastPageArea - m);
}

// The company lines of the continuation headings of "SFormat6" and "SFormat9".
void continuationCompany(const SaleBillText& d) {
    // Writes four lines, the same number as the company block on the first page of both layouts.
    // Each caller adds its own party block after it.
    ReportStream& s = gReportStream;
    WriteCentredLine(QStringLiteral("TAX INVOICE"), 78);
    s.writeLine(LeftIn(Blanks(9) + kSO + d.company.name + kDC2, 44));
    s.writeLine(RightIn(d.company.add1, 60) +
                RightIn(QStringLiteral("Tel :") + d.company.phone1, 20));
    s.writeLine(RightIn(d.company.add2, 60) + RightIn(Blanks(5) + d.company.phone2, 20));
}

// Lines 5 to 10 of the continuation heading of "SFormat6" (also "SFormat8"'s).
void continuationParty6(const SaleBillText& d) {
    // Shared by two layouts, so a change of width or line count here alters the later pages of
    // both. Both address lines come from the party's Head row.
    ReportStream& s = gReportStream;
    s.writeLine(Blanks(2) + LeftIn(QStringLiteral("Party "), 8) +
                LeftIn(FirstOf(d.acname, 30), 31) + Blanks(17) +
                LeftIn(QStringLiteral("Billno :"), 10) +
                LeftIn(kSO + kSI + FirstOf(d.billno, 10) + kDC2, 18));
    s.writeLine(Blanks(10) + LeftIn(FirstOf(d.headAdd1, 35), 36) + Blanks(12) +
                LeftIn(QStringLiteral("Date   :"), 10) + LeftIn(d.vdate, 11));
    s.writeLine(Blanks(10) + LeftIn(FirstOf(d.headAdd2, 35), 36) + Blanks(12));
    s.writeLine(dashes78());
    // The quantity, rate and amount headings end in columns 47, 60 and 78, where the item lines of
    // both "SFormat6" and "SFormat8" end theirs.
    s.writeLine(Blanks(2) + LeftIn(QStringLiteral("Sr"), 3) +
                LeftIn(QStringLiteral("Particulars"), 31) + RightIn(QStringLiteral("Vat%"), 6) +
                RightIn(QStringLiteral("Qnty"), 5) + RightIn(QStringLiteral("Free"), 6) +
                RightIn(QStringLiteral("Rate"), 7) + RightIn(QStringLiteral("Disc"), 6) +
                RightIn(QStringLiteral("Amount"), 12));
    s.writeLine(dashes78());
}

// Line 14 of "SFormat6" and "SFormat9": the words and the DrCr amount.
void wordsAndDrCr(const SaleBillText& d) {
    // Only a positive DrCr amount is printed; zero or a negative one leaves the field blank.
    const QString drcr =
        d.drcr > 0 ? QStringLiteral("DrCr Amt :  ") + Money(d.drcr) : QStringLiteral(" ");
    // The words are not padded, so the DrCr field starts wherever they end and its column varies
    // with the amount. Each word brings its own trailing blank, which is why "Only" is joined
    // without one.
    gReportStream.writeLine(Blanks(2) + WordsOfAmount(d.bamt) + QStringLiteral("Only") +
                            RightIn(drcr, 46));
}

}  // namespace

// Writes the seven heading lines whether or not the bill was found, then leaves the rest to
// invoiceBody. Without a bill the document stops after the heading and has no form feed.
void WriteSaleBillSF3(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    const CompanyLines& c = d.company;
    s.writeLine();
    // The three blanks stand before the SI and so print at normal width. Each line switches
    // condensed print on and off for itself, which lets lines be moved without changing the print
    // of their neighbours.
    s.writeLine(Blanks(3) + LeftIn(kSI + QStringLiteral("Vat No."), 8) +
                LeftIn(FirstOf(c.vatNo, 33), 34) +
                RightIn(QStringLiteral("Tel. ") + c.phone1 + kDC2, 37));
    s.writeLine(Blanks(3) + LeftIn(kSI + QStringLiteral("Cst No."), 8) +
                LeftIn(FirstOf(c.cstNo, 33), 34) + RightIn(Blanks(5) + c.phone2 + kDC2, 37));
    WriteCentredLine(kSI + kSO + QStringLiteral("<< Tax Invoice >>") + kDC2, 78);
    WriteCentredLine(kSI + kSO + c.name.trimmed() + kDC2, 78);
    // No ESC before the address: without a command letter the printer would
    // read the address itself as its command.
    WriteCentredLine(kSI + c.add1 + kDC2, 78);
    WriteCentredLine(kSI + c.add2 + kDC2, 78);
    if (!d.found) return;
    invoiceBody(d, QStringLiteral("Party  "), 19);
}

// Same course as WriteSaleBillSF3, but with a left-aligned heading of six lines, no title line and
// an item area of 13 instead of 19.
void WriteSaleBillSF4(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    const CompanyLines& c = d.company;
    s.writeLine();
    s.writeLine(LeftIn(kSI + QStringLiteral("VatNo."), 8) + LeftIn(FirstOf(c.vatNo, 28), 29) +
                RightIn(QStringLiteral("Tel. ") + c.phone1 + kDC2, 37));
    s.writeLine(LeftIn(kSI + QStringLiteral("CstNo."), 8) + LeftIn(FirstOf(c.cstNo, 28), 29) +
                RightIn(Blanks(5) + c.phone2 + kDC2, 37));
    s.writeLine(LeftIn(kSI + kSO + c.name.trimmed() + kDC2, 40));
    s.writeLine(LeftIn(kSI + c.add1 + kDC2, 40));
    s.writeLine(LeftIn(kSI + c.add2 + kDC2, 40));
    if (!d.found) return;
    invoiceBody(d, QStringLiteral("Customer"), 13);
}

// Three parts: the company heading, the bill itself when it was found, and the closing lines. The
// closing lines stand outside the condition, so a missing bill still gives a heading with the
// signature line and the message.
void WriteSaleBillSF6(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    const CompanyLines& c = d.company;
    WriteCentredLine(QStringLiteral("TAX INVOICE"), 78);
    s.writeLine(Blanks(2) + LeftIn(kSO + c.name + kDC2, 38));
    s.writeLine(Blanks(2) + LeftIn(c.add1, 53) + RightIn(QStringLiteral("Tel :") + c.phone1, 23));
    s.writeLine(Blanks(2) + LeftIn(c.add2, 53) + RightIn(Blanks(5) + c.phone2, 23));
    if (d.found) {
        s.writeLine();
        s.writeLine(Blanks(2) + LeftIn(QStringLiteral("Party "), 8) +
                    LeftIn(FirstOf(d.acname, 30), 31) + Blanks(17) +
                    LeftIn(QStringLiteral("Billno:"), 10) +
                    LeftIn(kSO + kSI + FirstOf(d.billno, 9) + kDC2, 12));
        s.writeLine(Blanks(10) + LeftIn(FirstOf(d.add1, 35), 36) + Blanks(12) +
                    LeftIn(QStringLiteral("Date   :"), 10) + LeftIn(d.vdate, 11));
        s.writeLine(Blanks(10) + LeftIn(FirstOf(d.headAdd2, 35), 36) + Blanks(12));
        s.writeLine(dashes78());
        // These widths differ from those of the item lines below, yet Vat%, Qty, Rate, Disc and
        // Amount end in the same columns in both: 38, 47, 60, 66 and 78. When changing a width,
        // compare these sums and not the single fields.
        s.writeLine(Blanks(2) + LeftIn(QStringLiteral("Sr"), 3) +
                    LeftIn(QStringLiteral("Particulars"), 27) + RightIn(QStringLiteral("Vat%"), 6) +
                    RightIn(QStringLiteral("Qty"), 9) + RightIn(QStringLiteral("Free"), 6) +
                    RightIn(QStringLiteral("Rate"), 7) + RightIn(QStringLiteral("Disc"), 6) +
                    RightIn(QStringLiteral("Amount"), 12));
        s.writeLine(dashes78());
        pagedLines(
            d,
            [](int serial, const SaleBillLine& l) {
                // The quantity keeps three decimals here, so 1.5 prints as 1.500, while "SFormat8"
                // and "SFormat9" pass it through WholeMoney. The tax rate is cut to 6 characters
                // in a field of 7, which keeps it apart from the name.
                return Blanks(2) + LeftIn(WholeMoney(serial), 3) + LeftIn(FirstOf(l.iname, 25), 26) +
                       RightIn(FirstOf(Money(l.taxRate), 6), 7) +
                       RightIn(FormatNumber(l.qnty, QStringLiteral("#0.000")), 9) +
                       RightIn(WholeMoney(l.free), 4) + RightIn(Money(l.rate), 9) + RightIn(Money(l.disc), 6) +
                       RightIn(GroupedMoney(l.total), 12);
            },
            [&] {
                continuationCompany(d);
                continuationParty6(d);
            },
            12);
        wordsAndDrCr(d);
        s.writeLine(dashes78());
        // LeftIn pads after the DC2, so the sentence is condensed but the filling blanks are of
        // normal width. Changing the length of a sentence therefore moves the amount to its right,
        // even though the field stays at 94.
        s.writeLine(LeftIn(kSI +
                               QStringLiteral("I/We hereby certify that my/our reg. crtificate "
                                              "under the maharashtra value added tax act02") +
                               kDC2,
                           94) +
                    LeftIn(QStringLiteral("Tot Amt :"), 10) + RightIn(Money(d.samt), 15));
        // The label and the rate share a field of 16, followed by 9 for the amount. That makes the
        // same 25 columns as the 10 + 15 of the lines around it, so the amounts end together.
        s.writeLine(LeftIn(kSI +
                               QStringLiteral("is in force on the date on which the sale of the "
                                              "goods specified in this tax invoice is is ") +
                               kDC2,
                           94) +
                    LeftIn(QStringLiteral("Disc Amt:") + LeftIn(Money(d.discRate), 6), 16) +
                    RightIn(Money(d.discount), 9));
        s.writeLine(LeftIn(kSI +
                               QStringLiteral("made by me/us and the transaction of sale covered "
                                              "by this tax invoice hsa been effected by ") +
                               kDC2,
                           94) +
                    LeftIn(QStringLiteral("Tax Amt :"), 10) + RightIn(Money(d.taxAmt), 15));
        s.writeLine(LeftIn(kSI +
                               QStringLiteral("me/us and it shall be accounted for in turnover of "
                                              "sale while filling of return and the due") +
                               kDC2,
                           94) +
                    LeftIn(QStringLiteral("Bill Amt:"), 10) + kSO + kSI +
                    RightIn(Money(d.bamt), 12) + kDC2);
        s.writeLine(LeftIn(kSI +
                               QStringLiteral("tax if any payable on the sales has been paid or "
                                              "shall be paid") +
                               kDC2,
                           96));
        s.writeLine(LeftIn(QStringLiteral("Vat No."), 8) + LeftIn(FirstOf(c.vatNo, 33), 34) +
                    LeftIn(QStringLiteral("CHEQUE RETURN CHARGE RS. 200/- EXTRA"), 37));
        s.writeLine(LeftIn(QStringLiteral("Cst No."), 8) + LeftIn(FirstOf(c.cstNo, 28), 29));
    }
    s.writeLine(LeftIn(d.jurisdiction, 40) + LeftIn(QStringLiteral("E. & O.E."), 19) +
                LeftIn(QStringLiteral("Authorised Signtory"), 29));
    s.writeLine(Blanks(2) + LeftIn(d.billMessage, 30));
    s.writeLine();
}

// Prints no company lines, tax or amount in words on any page of its own heading and totals. The
// item area of the last page is 19 lines instead of 12, which leaves 8 to 19 blank lines after the
// items.
void WriteSaleBillSF8(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    s.writeLine(LeftIn(Blanks(2) + kSO + QStringLiteral("ESTIMATE") + kDC2, 25));
    if (d.found) {
        s.writeLine();
        s.writeLine(Blanks(2) + LeftIn(QStringLiteral("Party "), 8) +
                    LeftIn(FirstOf(d.acname, 30), 31) + Blanks(17));
        s.writeLine(Blanks(10) + LeftIn(FirstOf(d.add1, 35), 36) + Blanks(12));
        s.writeLine(Blanks(10) + LeftIn(FirstOf(d.headAdd2, 35), 36) + Blanks(12));
        s.writeLine(dashes78());
        // The blank runs of 6 stand where the continuation heading has Vat%, Free and Disc, so
        // Qnty, Rate and Amount keep their columns from page to page.
        s.writeLine(Blanks(2) + LeftIn(QStringLiteral("Sr"), 3) +
                    LeftIn(QStringLiteral("Particulars"), 31) + Blanks(6) +
                    RightIn(QStringLiteral("Qnty"), 5) + Blanks(6) +
                    RightIn(QStringLiteral("Rate"), 7) + Blanks(6) +
                    RightIn(QStringLiteral("Amount"), 12));
        s.writeLine(dashes78());
        pagedLines(
            d,
            [](int serial, const SaleBillLine& l) {
                return Blanks(2) + LeftIn(WholeMoney(serial), 3) + LeftIn(FirstOf(l.iname, 29), 30) +
                       Blanks(7) + RightIn(WholeMoney(l.qnty), 5) + Blanks(4) + RightIn(Money(l.rate), 9) +
                       Blanks(6) + RightIn(GroupedMoney(l.total), 12);
            },
            [&] {
                // Three lines take the place of the four company lines of the other paged layouts;
                // the party block is the one of "SFormat6".
                s.writeLine(LeftIn(Blanks(9) + kSO + QStringLiteral("ESTIMATE") + kDC2, 44));
                s.writeBlankLines(2);
                continuationParty6(d);
            },
            19);
        s.writeLine(dashes78());
        s.writeLine(Blanks(55) + LeftIn(QStringLiteral("Tot Amt :"), 10) + RightIn(Money(d.samt), 15));
        // The bill amount is printed only together with a discount. Without one the total stands
        // alone, and the message below moves up two lines.
        if (d.discount > 0) {
            s.writeLine(Blanks(55) +
                        LeftIn(QStringLiteral("Disc Amt:") + LeftIn(Money(d.discRate), 6), 16) +
                        RightIn(Money(d.discount), 9));
            s.writeLine(Blanks(55) + LeftIn(QStringLiteral("Bill Amt:"), 10) + kSO + kSI +
                        RightIn(Money(d.bamt), 12) + kDC2);
        }
    }
    s.writeLine(Blanks(2) + LeftIn(d.billMessage, 30));
    s.writeLine();
}

void WriteSaleBillSF9(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    const CompanyLines& c = d.company;
    WriteCentredLine(QStringLiteral("Cash Memo"), 78);
    s.writeLine(Blanks(2) + LeftIn(kSO + c.name + kDC2, 38));
    s.writeLine(Blanks(2) + LeftIn(c.add1, 53) + kSO + kSI +
                RightIn(QStringLiteral("Tel :") + c.phone1, 20) + kDC2);
    s.writeLine(Blanks(2) + LeftIn(c.add2, 53) + RightIn(Blanks(5) + c.phone2, 23));
    if (d.found) {
        // One heading for the first page and the continuation pages. Its widths, 3, 39, 9, 11 and
        // 14, are exactly those of the item line below and must change with it.
        const auto heading = [&] {
            s.writeLine(Blanks(2) + LeftIn(QStringLiteral("Sr"), 3) +
                        LeftIn(QStringLiteral("Particulars"), 39) +
                        RightIn(QStringLiteral("Qty"), 9) + RightIn(QStringLiteral("Rate"), 11) +
                        RightIn(QStringLiteral("Amount"), 14));
        };
        s.writeLine();
        // Double width lasts to the end of the line, so it covers the bill number as well as the
        // name; the single DC2 at the end closes the condensed print for both.
        s.writeLine(Blanks(2) + LeftIn(QStringLiteral("Name :"), 8) + kSO + kSI +
                    LeftIn(FirstOf(d.acname, 30), 31) + Blanks(10) +
                    LeftIn(QStringLiteral("Billno:"), 8) + LeftIn(d.billno, 11) + kDC2);
        s.writeLine(Blanks(10) + LeftIn(FirstOf(d.add1, 35), 36) + Blanks(12) +
                    LeftIn(QStringLiteral("Date  :"), 8) + LeftIn(d.vdate, 13));
        s.writeLine(Blanks(10) + LeftIn(FirstOf(d.headAdd2, 35), 36) + Blanks(12));
        s.writeLine(dashes78());
        heading();
        s.writeLine(dashes78());
        pagedLines(
            d,
            [](int serial, const SaleBillLine& l) {
                return Blanks(2) + LeftIn(WholeMoney(serial), 3) + LeftIn(FirstOf(l.iname, 38), 39) +
                       RightIn(WholeMoney(l.qnty), 9) + RightIn(Money(l.rate), 11) + RightIn(GroupedMoney(l.total), 14);
            },
            [&] {
                // Only the company block is shared with "SFormat6". The party lines are written
                // here because this layout has its own item columns, which continuationParty6 does
                // not fit.
                continuationCompany(d);
                s.writeLine(Blanks(2) + LeftIn(QStringLiteral("Name :"), 8) +
                            LeftIn(FirstOf(d.acname, 30), 31) + Blanks(17) +
                            LeftIn(QStringLiteral("Billno :"), 8) +
                            LeftIn(kSO + kSI + FirstOf(d.billno, 12) + kDC2, 18));
                s.writeLine(Blanks(10) + LeftIn(FirstOf(d.headAdd1, 35), 36) + Blanks(14) +
                            LeftIn(QStringLiteral("Date   :"), 8) + LeftIn(d.vdate, 11));
                s.writeLine(Blanks(10) + LeftIn(FirstOf(d.headAdd2, 35), 36) + Blanks(12));
                s.writeLine(dashes78());
                heading();
                s.writeLine(dashes78());
            },
            12);
        wordsAndDrCr(d);
        s.writeLine(dashes78());
        // As with the certificate text of "SFormat6", the padding falls after the DC2 and prints
        // at normal width. The label fields beside the texts make up for it: the first text has 72
        // characters and a label field of 17, the second 66 and a field of 14. A reworded text
        // needs its label width adjusted.
        const auto care = [](const char* text, int width) {
            return LeftIn(kSI + QString::fromLatin1(text) + kDC2, width);
        };
        s.writeLine(
            care("* Goods once sold will not be taken back.        * First wash Dry Clean.", 81) +
            RightIn(QStringLiteral("  Total:"), 17) + RightIn(Money(d.samt), 13));
        s.writeLine(care("* Weavings are natural part of fabric.           * Do not Bleach. ", 81) +
                    RightIn(QStringLiteral("Discount:"), 14) + RightIn(Money(d.discount), 13));
        s.writeLine(
            care("* Always hand wash separately in cold water.     * Colours may bleed.", 81) +
            RightIn(QStringLiteral("Other Charge:"), 15) + RightIn(Money(d.addAmt), 13));
        s.writeLine(
            care("* Top & Salwar should be separately wash.        * Fabric may Shrink. ", 81) +
            RightIn(QStringLiteral(" Bill Amt:"), 16) + kSO + kSI + RightIn(Money(d.bamt), 11) +
            kDC2);
        // With no amount beside them, the last two texts are padded to 96 instead of 81.
        s.writeLine(
            care("* Dupatta dry clean only.                        * Wash inside out.", 96));
        s.writeLine(care("* No Guarantee for Fabrics, Colour, Jari & Print * Dry in shade.", 96));
    }
    s.writeLine();
}
