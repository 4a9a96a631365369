// The sale bill record, its loader and the narrow text bills (40 and 65
// columns); the wide ones are in sale_bill_wide.cpp.
#include "printing/sale_bill_texts.h"

#include <QDate>
#include <algorithm>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"

namespace {


// Returns the lines in id order, each completed from two more tables. The Sld rows are read out
// first, then each line gets its batch price and tax rate by separate lookups. Values are read by
// column position, so a column added inside the SELECT list shifts the indexes after it. The
// callers here pass kind "S" for sold lines and "L" for returned ones.
QList<SaleBillLine> loadLines(const Db& db, const QString& billNo, const QString& kind) {
    QList<SaleBillLine> out;
    QSqlQuery q = db.exec(
        // The saved bill's lines ("B"), not another workstation's unsaved
        // copies under its number.
        QStringLiteral(
            "SELECT Iname, ICode, Bhno, Tax, Qnty, Free, Rate, Disc, Total, MRP, Srno "
            "FROM Sld WHERE Billno = ? AND Rec_Type = ? AND COUNTERNO = 'B' ORDER BY id"),
        {billNo, kind});
    while (NextRow(q)) {
        SaleBillLine l;
        l.iname = NullText(q.value(0));
        l.icode = NullText(q.value(1));
        l.bhno = NullText(q.value(2));
        l.tax = NullText(q.value(3));
        l.qnty = NullVal(q.value(4));
        l.free = NullVal(q.value(5));
        l.rate = NullVal(q.value(6));
        l.disc = NullVal(q.value(7));
        l.total = NullVal(q.value(8));
        l.lineMrp = NullVal(q.value(9));
        l.srno = static_cast<int>(NullVal(q.value(10)));
        out << l;
    }
    // By reference, because the lookups write back into the collected lines.
    for (SaleBillLine& l : out) {
        // The same code and batch may stand in Batch more than once; the row with the lowest id
        // supplies the price. With no row, hasBatch is not set, and batchMrpValue passes over the
        // line.
        QSqlQuery b =
            db.exec(QStringLiteral(
                        "SELECT Mrp FROM Batch WHERE ICode = ? AND Bhno = ? ORDER BY id LIMIT 1"),
                    {l.icode.trimmed(), l.bhno.trimmed()});
        if (NextRow(b)) {
            l.hasBatch = true;
            l.batchMrp = NullVal(b.value(0));
        }
        // A line with a blank tax code skips the lookup and keeps the record's initial taxRate.
        if (!l.tax.trimmed().isEmpty())
            l.taxRate = NullVal(db.scalar(
                QStringLiteral("SELECT TaxRate FROM Tax WHERE TaxCode = ? ORDER BY id LIMIT 1"),
                {l.tax.trimmed()}));
    }
    return out;
}

// SI + the text centred in 40 + DC2: the star lines of the 40-column bills.
void starLine(const QString& stars = QStringLiteral("* * * * *")) {
    WriteCentredLine(kSI + stars, 40, kDC2);
}

}  // namespace

// Sorts a copy, so sales itself stays in id order for the other layouts. The sort is stable: lines
// with equal srno keep their id order, so srno 2, 1, 1 comes out as the two 1s in their loaded
// order, then the 2.
QList<SaleBillLine> SaleBillText::salesBySrno() const {
    QList<SaleBillLine> out = sales;
    std::stable_sort(out.begin(), out.end(),
                     [](const SaleBillLine& a, const SaleBillLine& b) { return a.srno < b.srno; });
    return out;
}

// What the sold goods come to at their batch MRP. Two pieces at a batch MRP of 60 and one line
// without a batch give 120, since the line without a batch adds nothing. Returned lines are not
// counted.
double SaleBillText::batchMrpValue() const {
    double v = 0;
    for (const SaleBillLine& l : sales)
        if (l.hasBatch) v += l.qnty * l.batchMrp;
    return v;
}

// Gathers what the writers need into one record, so that they run no bill queries themselves.
// Without a Sale row found stays unset and the party, line and coupon parts stay empty, but the
// company lines, message and printer settings are still loaded, because several writers print
// their heading before they look at found.
SaleBillText LoadSaleBillText(const Db& companyDb, const Db& mainDb, const QString& billNo) {
    SaleBillText d;
    const QString no = billNo.trimmed();
    // The fields below are read by position in this list. A new column belongs at the end, or the
    // indexes after it must move with it.
    QSqlQuery h = companyDb.exec(
        QStringLiteral("SELECT Billno, Vdate, SMan, InvUser, InvTime, Acno, Acname, Add1, ADD2, "
                       "CUSTNAME, Mobile, email, Samt, DiscRate, Discount, TaxAmt, Bamt, AddAmt, "
                       "DrCr, Totalrec, RecAmt, CASHAMT, CARDAMT, CHQAMT, CREDTAMT, VDISC, "
                       "TECHDISC, TECHID FROM Sale WHERE Billno = ? ORDER BY id LIMIT 1"),
        {no});
    if (NextRow(h)) {
        d.found = true;
        d.billno = NullText(h.value(0));
        d.vdate = DocumentDate(h.value(1));
        d.sman = NullText(h.value(2));
        d.invUser = NullText(h.value(3));
        d.invTime = NullText(h.value(4));
        d.acno = NullText(h.value(5));
        d.acname = NullText(h.value(6));
        d.add1 = NullText(h.value(7));
        d.add2 = NullText(h.value(8));
        d.custName = NullText(h.value(9));
        d.mobile = NullText(h.value(10));
        d.email = NullText(h.value(11));
        d.samt = NullVal(h.value(12));
        d.discRate = NullVal(h.value(13));
        d.discount = NullVal(h.value(14));
        d.taxAmt = NullVal(h.value(15));
        d.bamt = NullVal(h.value(16));
        d.addAmt = NullVal(h.value(17));
        d.drcr = NullVal(h.value(18));
        d.totalRec = NullText(h.value(19));
        // Kept beside recAmt because a plain double cannot tell a null amount from a stored zero.
        d.recAmtNull = h.value(20).isNull();
        d.recAmt = NullVal(h.value(20));
        d.cashAmt = NullVal(h.value(21));
        d.cardAmt = NullVal(h.value(22));
        d.chqAmt = NullVal(h.value(23));
        d.credtAmt = NullVal(h.value(24));
        d.vdisc = NullVal(h.value(25));
        d.techDisc = NullText(h.value(26));
        d.techId = NullText(h.value(27));

        // The party's details come from Head through the bill's account number. headFound records
        // whether there was such a row, as blank fields alone would not show it.
        QSqlQuery p = companyDb.exec(
            QStringLiteral("SELECT Acname, Add1, Add2, Phno, MNo, Email FROM Head WHERE Acno = ? "
                           "ORDER BY id LIMIT 1"),
            {d.acno.trimmed()});
        if (NextRow(p)) {
            d.headFound = true;
            d.headAcname = NullText(p.value(0));
            d.headAdd1 = NullText(p.value(1));
            d.headAdd2 = NullText(p.value(2));
            d.headPhno = NullText(p.value(3));
            d.headMno = NullText(p.value(4));
            d.headEmail = NullText(p.value(5));
        }
        // Sold and returned lines sit in the same table under the same bill number, so they are
        // loaded into separate lists. Item counts, quantity sums and the MRP value in this file
        // use the sold list alone.
        d.sales = loadLines(companyDb, no, QStringLiteral("S"));
        d.returns = loadLines(companyDb, no, QStringLiteral("L"));
        QSqlQuery c = companyDb.exec(
            QStringLiteral("SELECT ENCODE, DAMT FROM QPN WHERE BILLNO = ? ORDER BY id"), {no});
        while (NextRow(c)) d.coupons << CouponRow{NullText(c.value(0)), NullVal(c.value(1))};
    }
    // Outside the test for the Sale row on purpose: a layout that prints its heading for a bill
    // that was not found still needs these.
    d.company = LoadCompanyLines(mainDb, gInstDir, gCompanyName);
    d.billMessage = LoadBillMessage(mainDb, gInstDir);
    d.blessing = PrinterSetting(QStringLiteral("SALEBILLBLESSING"));
    d.jurisdiction = PrinterSetting(QStringLiteral("SALEBILLJURISDICTION"));
    return d;
}

// --- "SFormat1" ------------------------------------------------------------------

namespace {

// Keeps the date in its column as the number grows. A 13-character number is 3 over, so its field
// widens to 13 and the gap shrinks from 27 to 24; both add up to 37 as before. That holds up to 36
// characters, where one blank is left; beyond that the blank stays and the date moves right.
QString sf1BillNoLine(const QString& billno, const QString& vdate) {
    // The whole number, never its tail: one longer than its field takes the
    // blanks before the date.
    const QString no = billno.trimmed();
    const int over = std::max(0, static_cast<int>(no.size()) - 10);
    return kSI + LeftIn(QStringLiteral("Bill No."), 12) + LeftIn(no, 10 + over) +
           Blanks(std::max(1, 27 - over)) + LeftIn(QStringLiteral("Date :"), 7) + LeftIn(vdate, 12);
}

// Takes the number and date as plain text rather than a record, so the sale bill and the "N" lines
// bill can share it. The column widths 23, 13, 13 and 16 make up the 65 of the rules.
void sf1Heading(const QString& billno, const QString& vdate) {
    ReportStream& s = gReportStream;
    s.writeLine(sf1BillNoLine(billno, vdate));
    s.writeLine();
    s.writeLine(CondensedRule(65));
    s.writeLine(kSI + LeftIn(QStringLiteral("Item "), 23) + RightIn(QStringLiteral("Qnty"), 13) +
                RightIn(QStringLiteral("Rate"), 13) + RightIn(QStringLiteral("Amount"), 16) + kDC2);
    s.writeLine(CondensedRule(65));
}

// Uses the heading's widths 23, 13, 13 and 16, so a change to one must be made in both. The name
// is cut to 22 characters, which leaves a blank before the quantity column. The filler then pads a
// short list towards 17 lines so that the closing part keeps its place on the page.
void sf1Items(const QList<SaleBillLine>& lines) {
    for (const SaleBillLine& l : lines)
        gReportStream.writeLine(kSI + LeftIn(FirstOf(l.iname, 22), 23) +
                                RightIn(FormatNumber(l.qnty, QStringLiteral("#,##0")), 13) +
                                RightIn(GroupedMoney(l.rate), 13) + RightIn(GroupedMoney(l.total), 16) + kDC2);
    // A bill longer than the area gets no filler.
    WriteItemAreaFiller(static_cast<int>(lines.size()), 17);
}

// The amount is handed in because the two callers get it differently: WriteSaleBillSF1 passes the
// stored bill amount, WriteBillNLines the sum of its lines.
void sf1Closing(double amount, const QString& message) {
    ReportStream& s = gReportStream;
    s.writeLine(AmountInWordsLine(amount));
    s.writeLine(CondensedRule(65));
    s.writeLine(kSI + Blanks(37) + LeftIn(QStringLiteral("Bill Amount:"), 15) +
                RightIn(GroupedMoney(amount), 12) + kDC2);
    s.writeLine(kSI + LeftIn(message, 50) + kDC2);
    s.writeBlankLines(2);
}

}  // namespace

// Does not look at found, so it must be given a loaded bill. Its print routine and
// SaleBillNeedsBill see to that by asking loadBill to throw when there is no Sale row.
void WriteSaleBillSF1(const SaleBillText& d) {
    gReportStream.writeLine();
    WriteRegisterHeading(d.company);
    sf1Heading(d.billno, d.vdate);
    sf1Items(d.sales);
    sf1Closing(d.bamt, d.billMessage);
    gReportStream.writeLine(kFF);
}

// --- "SFormat7" and the tax-inclusive cash memo ------------------------------------

namespace {

// Separate from cashMemoBill because WriteSaleBillIncTax prints this part even when the bill was
// not found. It therefore uses company data alone and nothing from the Sale row.
void cashMemoTop(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    s.writeLine();
    WriteCentredLine(kSI + QStringLiteral("CASH MEMO (INC TAX)") + kDC2, 40);
    // The control codes are inside the padded text, so they take up part of the 40 characters.
    s.writeLine(LeftIn(kSO + kSI + d.company.name.trimmed() + kDC2, 40));
    s.writeLine(LeftIn(kSO + kSI + d.company.add1.trimmed() + kDC2, 40));
}

void cashMemoBill(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    s.writeLine(kSI + LeftIn(QStringLiteral("Sales Man:"), 11) + LeftIn(LastOf(d.acname, 16), 17) +
                LeftIn(LastOf(d.acno, 6), 7) + kDC2);
    // The number's field is narrow, so just its last 6 characters are printed: 10023456 appears as
    // 023456.
    s.writeLine(kSI + LeftIn(QStringLiteral("Bill No."), 11) + LeftIn(LastOf(d.billno, 6), 7) +
                Blanks(4) + LeftIn(QStringLiteral("Date:"), 6) + LeftIn(d.vdate, 12) + kDC2);
    s.writeLine(CondensedRule(40));
    // The heading splits its first 22 columns as 17 and 5, the item lines below as 18 and 4. The
    // quantity ends in the same column either way, and a 17-character name still has a blank after
    // it.
    s.writeLine(kSI + LeftIn(QStringLiteral("Item "), 17) + RightIn(QStringLiteral("Qnty"), 5) +
                RightIn(QStringLiteral("Rate"), 8) + RightIn(QStringLiteral("Amount"), 10) + kDC2);
    s.writeLine(CondensedRule(40));
    for (const SaleBillLine& l : d.sales)
        s.writeLine(kSI + LeftIn(FirstOf(l.iname, 17), 18) + RightIn(WholeMoney(l.qnty), 4) +
                    RightIn(Money(l.rate), 8) + RightIn(Money(l.total), 10) + kDC2);
    s.writeLine(CondensedRule(40));
}

// The form feed goes out before the seven blank lines, so those lines fall at the top of the
// following page.
void cashMemoEnd(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    s.writeLine(AmountInWordsLine(d.bamt));
    s.writeLine(CondensedRule(40));
    s.writeLine(kSI + LeftIn(QStringLiteral("V.A.T."), 7) +
                LeftIn(FirstOf(d.company.vatNo, 23), 24));
    s.writeLine(kSI + LeftIn(QStringLiteral("C.S.T."), 7) +
                LeftIn(FirstOf(d.company.cstNo, 23), 24));
    s.writeLine(kSI + LeftIn(d.billMessage, 40) + kDC2);
    s.writeLine(kFF);
    s.writeBlankLines(7);
}

}  // namespace

// Like WriteSaleBillSF1, this expects a bill that was found and does not test for it. Quantities
// are summed as they are and formatted once at the end, unlike the running rounding in
// WriteSaleBillIncTax.
void WriteSaleBillSF7(const SaleBillText& d) {
    cashMemoTop(d);
    cashMemoBill(d);
    double qty = 0;
    for (const SaleBillLine& l : d.sales) qty += l.qnty;
    gReportStream.writeLine(kSI + LeftIn(QStringLiteral("T.Qty:"), 8) + LeftIn(WholeMoney(qty), 12) +
                            LeftIn(QStringLiteral("Total :"), 8) + RightIn(Money(d.bamt), 12) + kDC2);
    cashMemoEnd(d);
}

// Splits the bill amount into tax and the rest by a fixed share of 3.846 percent, not by the tax
// codes of the lines. A bill of 1040.00 gives 39.9984, so it prints Tax 40.00, Total 1000.00 and
// B.Amt 1040.00. A bill that was not found ends after the heading, without a form feed.
void WriteSaleBillIncTax(const SaleBillText& d) {
    cashMemoTop(d);
    if (!d.found) return;
    cashMemoBill(d);
    // The tax contained in a tax-inclusive amount.
    const double tax = d.bamt * 3.846 * 0.01;
    // A 16-bit whole number taken to a whole after each line.
    qint16 qty = 0;
    // Rounding at each step can give another result than rounding the sum. Two lines of 2.5 go 2.5
    // to 2, then 4.5 to 4, while their plain sum is 5. The running total has to stay within 32767
    // to fit the type.
    for (const SaleBillLine& l : d.sales)
        qty = static_cast<qint16>(RoundHalfEven(static_cast<double>(qty) + l.qnty));
    ReportStream& s = gReportStream;
    s.writeLine(kSI + Blanks(20) + LeftIn(QStringLiteral("Total :"), 8) +
                RightIn(Money(d.bamt - tax), 12) + kDC2);
    s.writeLine(kSI + Blanks(20) + LeftIn(QStringLiteral("Tax   :"), 8) + RightIn(Money(tax), 12) +
                kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("T.Qty:"), 8) + LeftIn(WholeMoney(qty), 12) +
                LeftIn(QStringLiteral("B.Amt :"), 8) + RightIn(Money(d.bamt), 12) + kDC2);
    cashMemoEnd(d);
}

// --- "SFormat2" and "SFormat5" -----------------------------------------------------

namespace {

// Without returns it writes nothing at all, not even the rules. batchLines follows the layout's
// sold lines: "SFormat2" prints a batch line under each item and "SFormat5" does not. No sum is
// formed here; the amounts in totalsBlock come from the stored bill.
void returnBlock(const SaleBillText& d, bool batchLines) {
    if (d.returns.isEmpty()) return;
    ReportStream& s = gReportStream;
    s.writeLine(CondensedRule(40));
    s.writeLine(kSI + LeftIn(QStringLiteral("Return/Replacement Note"), 25) + kDC2);
    s.writeLine(CondensedRule(40));
    for (const SaleBillLine& l : d.returns) {
        s.writeLine(ItemLine40(l.iname, l.qnty, l.rate, l.total));
        if (batchLines) s.writeLine(kSI + LeftIn(FirstOf(l.bhno, 18), 19) + kDC2);
    }
}

// Items is the number of sold lines, not of pieces: three lines of 5 pieces print "Items 3". An
// itemsWidth of 17 puts the Total label in the same column as the labels below it, which follow 17
// blanks; 16 starts it one column earlier.
void totalsBlock(const SaleBillText& d, int itemsWidth) {
    ReportStream& s = gReportStream;
    s.writeLine(CondensedRule(40));
    s.writeLine(kSI +
                LeftIn(QStringLiteral("Items ") + QString::number(d.sales.size()), itemsWidth) +
                LeftIn(QStringLiteral("Total    :"), 11) + RightIn(Money(d.samt), 12) + kDC2);
    if (d.discount > 0)
        s.writeLine(kSI + Blanks(17) + LeftIn(QStringLiteral("Discount :"), 11) +
                    RightIn(Money(d.discount), 12) + kDC2);
    s.writeLine(kSI + Blanks(17) + LeftIn(QStringLiteral("Bill Amt :"), 11) +
                RightIn(Money(d.bamt), 12) + kDC2);
    s.writeLine(AmountInWordsLine(d.bamt));
    s.writeLine(CondensedRule(40));
}

// Compares the goods at batch MRP with the final bill amount, so a bill discount counts as saving
// too. An MRP value of 120 against a bill of 100 prints 20. When the MRP value is equal or lower,
// the whole block is left out, its closing rule included.
void savingBlock(const SaleBillText& d) {
    const double mrp = d.batchMrpValue();
    if (!(mrp > d.bamt)) return;
    starLine();
    WriteCentredLine(kSI + QStringLiteral("** Saved Rs ") + Money(mrp - d.bamt) +
                         QStringLiteral(" /- On M.R.P. **"),
                     40, kDC2);
    starLine();
    gReportStream.writeLine(CondensedRule(40));
}

// With nothing recorded as paid, the block is left out. Otherwise the return is paid less bill:
// 500 against 450 gives 50, and a payment below the bill gives a negative figure. The caller
// supplies paid because the two layouts read it from different fields.
void paidBlock(double paid, double bamt) {
    if (!(paid > 0)) return;
    ReportStream& s = gReportStream;
    s.writeLine(kSI + QStringLiteral(" Total Rs. Paid by Customer.:") +
                RightIn(FirstOf(Money(paid), 9), 10));
    s.writeLine(kSI + QStringLiteral(" Total Bill Amt             :") +
                RightIn(FirstOf(Money(bamt), 9), 10));
    s.writeLine(kSI + QStringLiteral(" Total Return Rs To Customer:") +
                RightIn(FirstOf(Money(paid - bamt), 9), 10));
    s.writeLine(CondensedRule(40));
}

// The message is cut to 39 characters so that it stays inside the 40-column width.
void closingStars(const SaleBillText& d) {
    starLine();
    WriteCentredLine(FirstOf(d.billMessage, 39), 40, kSI + kDC2);
    starLine();
}

}  // namespace

// The heading needs no Sale row, so it is printed first; a bill that was not found ends there,
// without totals or form feed. The print routine allows this by not asking for the bill to exist.
void WriteSaleBillSF2(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    const QString rule = CondensedRule(40);
    s.writeLine();
    WriteCentredLine(kSI + d.blessing + kDC2, 40);
    s.writeLine(rule);
    WriteCompanyLines(d.company, true);
    s.writeLine(rule);
    WriteCentredLine(kSI + QStringLiteral("CASH MEMO/TAX INVOICE") + kDC2, 40);
    s.writeLine(rule);
    s.writeLine();
    if (!d.found) return;
    s.writeLine(kSI + LeftIn(QStringLiteral("Bill No."), 10) + LeftIn(LastOf(d.billno, 10), 11) +
                LeftIn(QStringLiteral("Date:"), 6) + LeftIn(d.vdate, 12) + kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("Sale Man"), 10) + LeftIn(LastOf(d.sman, 15), 16) +
                kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("USER:"), 9) + LeftIn(FirstOf(d.invUser, 11), 12) +
                LeftIn(QStringLiteral("Time:"), 7) + LeftIn(d.invTime, 12) + kDC2);
    s.writeLine(rule);
    s.writeLine(ItemHeading40());
    s.writeLine(rule);
    for (const SaleBillLine& l : d.sales) {
        s.writeLine(ItemLine40(l.iname, l.qnty, l.rate, l.total));
        s.writeLine(kSI + LeftIn(FirstOf(l.bhno, 18), 19) + kDC2);
    }
    returnBlock(d, true);
    totalsBlock(d, 16);
    savingBlock(d);
    // totalRec is held as text, so its leading number is taken. If that is not above zero,
    // paidBlock prints nothing.
    paidBlock(LeadingNumber(d.totalRec), d.bamt);
    s.writeLine(VatNoLine(d.company));
    s.writeLine(CstNoLine(d.company));
    s.writeLine(rule);
    for (const char* t :
         {"TERMS & CONDITIONS", "-------------------", "1:- Cash will not be return",
          "2:- Warrany by Company", "3:- No guarantee on Chiens items"})
        s.writeLine(kSI + QString::fromLatin1(t) + kDC2);
    closingStars(d);
    s.writeBlankLines(8);
    s.writeLine(kFF);
}

// Follows the course of WriteSaleBillSF2 with the same shared blocks, but without batch lines, and
// adds the VAT amount, payment modes and coupon details. As there, a bill that was not found stops
// after the heading.
void WriteSaleBillSF5(const SaleBillText& d) {
    ReportStream& s = gReportStream;
    const QString rule = CondensedRule(40);
    s.writeLine();
    WriteCompanyLines(d.company, true);
    s.writeLine(rule);
    WriteCentredLine(kSI + QStringLiteral("CASH MEMO") + kDC2, 40);
    s.writeLine(rule);
    s.writeLine();
    if (!d.found) return;
    s.writeLine(kSI + LeftIn(QStringLiteral("Bill No."), 10) + LeftIn(LastOf(d.billno, 10), 11) +
                Blanks(2) + LeftIn(QStringLiteral("Date:"), 6) + LeftIn(d.vdate, 12) + kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("Sale Man"), 10) + LeftIn(LastOf(d.sman, 6), 7) + kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("USER "), 10) + LeftIn(LastOf(d.invUser, 6), 7) +
                Blanks(5) + LeftIn(QStringLiteral("Time:"), 7) + LeftIn(d.invTime, 12) + kDC2);
    s.writeLine(rule);
    s.writeLine(ItemHeading40());
    s.writeLine(rule);
    for (const SaleBillLine& l : d.sales) s.writeLine(ItemLine40(l.iname, l.qnty, l.rate, l.total));
    returnBlock(d, false);
    totalsBlock(d, 17);
    savingBlock(d);
    if (d.taxAmt > 0) {
        starLine();
        WriteCentredLine(kSI + QStringLiteral("VAT Amt: ") + Money(d.taxAmt), 40, kDC2);
        starLine();
    }
    // This layout takes the paid amount from the numeric recAmt, where "SFormat2" uses the text in
    // totalRec. A null counts as nothing paid and drops the block.
    paidBlock(d.recAmtNull ? 0 : d.recAmt, d.bamt);
    starLine(QStringLiteral("* * * Payment mode * * *"));
    // The array order is the printing order. Modes at zero or below are skipped, so a bill paid
    // 300 in cash and 200 by card shows two lines; the star lines around them are printed even
    // when no mode has an amount.
    const std::pair<const char*, double> modes[] = {{"Cash: ", d.cashAmt},
                                                    {"Card: ", d.cardAmt},
                                                    {"Quopn Saving: ", d.vdisc},
                                                    {"Chq Amt: ", d.chqAmt},
                                                    {"Credit Amt: ", d.credtAmt}};
    for (const auto& [label, value] : modes)
        if (value > 0)
            s.writeLine(kSI + QStringLiteral(" ") + QString::fromLatin1(label) + Money(value));
    starLine(QStringLiteral("* * * * * * * * * * * *"));
    // The stored techDisc decides whether this section appears, not the presence of coupon rows:
    // rows without a positive techDisc are not printed. The total shown is techDisc itself and is
    // not added up from the rows.
    if (LeadingNumber(d.techDisc) > 0) {
        starLine(QStringLiteral("* * * Quopn Details * * *"));
        s.writeLine(kSI + QStringLiteral(" Transaction id: ") + RightIn(FirstOf(d.techId, 16), 17));
        s.writeLine(kSI + QStringLiteral(" Total Quopn Saving: ") +
                    RightIn(FirstOf(Money(LeadingNumber(d.techDisc)), 16), 17));
        starLine(QStringLiteral("* * * Quopn Article Details * * *"));
        s.writeLine(kSI + LeftIn(QStringLiteral("Prod. Name "), 25) +
                    RightIn(QStringLiteral("Max Quopn Disc"), 15) + kDC2);
        // Coupon rows without a positive amount are passed over.
        for (const CouponRow& c : d.coupons)
            if (c.damt > 0)
                s.writeLine(kSI + QStringLiteral(" ") + LeftIn(FirstOf(c.encode, 24), 25) +
                            RightIn(Money(c.damt), 15));
    }
    s.writeLine(VatNoLine(d.company));
    s.writeLine(CstNoLine(d.company));
    s.writeLine(rule);
    s.writeLine(kSI + QStringLiteral("*** FREE HOME DELIVERY ***") + kDC2);
    for (const char* t : {"*No Return Without Bill.", "*No Refund Only Exchange",
                          "*No Perishable Items Will Not be exchanged"})
        s.writeLine(kSI + LeftIn(QString::fromLatin1(t), 45) + kDC2);
    closingStars(d);
    s.writeBlankLines(6);
    s.writeLine(kFF);
}

// --- Layouts no setting selects ---------------------------------------------------

double LineMemo::total() const {
    // A memo has no Sale row behind it to supply an amount, so the sum of the lines serves as its
    // total. Without lines it is 0.
    double t = 0;
    for (const SaleBillLine& l : lines) t += l.total;
    return t;
}

namespace {

// Builds a memo from Sld rows alone. The kind picks the sort of line, "C" for the warranty memo
// and "N" for the others, and an invalid date means no date condition. Finding no lines is not an
// error here; each caller decides what that means.
LineMemo loadMemo(const Db& companyDb, const Db& mainDb, const QString& billNo, const QString& kind,
                  const QDate& date) {
    LineMemo d;
    const QString no = billNo.trimmed();
    QString sql = QStringLiteral(
        "SELECT Billno, Vdate, Iname, Qnty, Rate, Total FROM Sld WHERE Billno = ? AND Rec_Type = "
        "?");
    QVariantList params{no, kind};
    // The condition and its parameter are added together, so the placeholders and params stay in
    // step. ORDER BY is appended last because it must follow this optional part.
    if (date.isValid()) {
        sql += QStringLiteral(" AND Vdate = ?");
        params << SqlDateParam(date);
    }
    QSqlQuery q = companyDb.exec(sql + QStringLiteral(" ORDER BY id"), params);
    while (NextRow(q)) {
        // The number and date repeat on each row, so they are taken from the first one. With no
        // rows both stay empty.
        if (d.lines.isEmpty()) {
            d.billno = NullText(q.value(0));
            d.vdate = DocumentDate(q.value(1));
        }
        SaleBillLine l;
        l.iname = NullText(q.value(2));
        l.qnty = NullVal(q.value(3));
        l.rate = NullVal(q.value(4));
        l.total = NullVal(q.value(5));
        d.lines << l;
    }
    d.company = LoadCompanyLines(mainDb, gInstDir, gCompanyName);
    d.billMessage = LoadBillMessage(mainDb, gInstDir);
    return d;
}

void memoBillNoLine(const QString& billno, const QString& date) {
    gReportStream.writeLine(LeftIn(QStringLiteral("Bill No."), 10) + LeftIn(LastOf(billno, 6), 7) +
                            Blanks(5) + LeftIn(QStringLiteral("Date:"), 6) + LeftIn(date, 12));
}

// Heading and items use the same widths, 18, 5, 8 and 9, which fill the 40 columns of the rules.
// The name is cut to 17 to keep a blank before the quantity.
void memoItems(const LineMemo& d) {
    ReportStream& s = gReportStream;
    s.writeLine(CondensedRule(40));
    s.writeLine(LeftIn(QStringLiteral("Item "), 18) + RightIn(QStringLiteral("Qnty"), 5) +
                RightIn(QStringLiteral("Rate"), 8) + RightIn(QStringLiteral("Amount"), 9));
    s.writeLine(CondensedRule(40));
    for (const SaleBillLine& l : d.lines)
        s.writeLine(LeftIn(FirstOf(l.iname, 17), 18) + RightIn(WholeMoney(l.qnty), 5) +
                    RightIn(Money(l.rate), 8) + RightIn(Money(l.total), 9));
    s.writeLine(CondensedRule(40));
}

}  // namespace

LineMemo LoadWarrantyCashMemo(const Db& companyDb, const Db& mainDb, const QString& billNo,
                              const QDate& date) {
    LineMemo d = loadMemo(companyDb, mainDb, billNo, QStringLiteral("C"), date);
    // Replaces the date read from the first line with the one asked for, so vdate is set even when
    // no lines matched.
    d.vdate = DateDMY(date);
    // The settings are numbered from 1 and the array from 0: terms[0] holds WARRANTYTERM1 and
    // terms[5] holds WARRANTYTERM6.
    for (int i = 0; i < 6; ++i)
        d.terms[i] = PrinterSetting(QStringLiteral("WARRANTYTERM%1").arg(i + 1));
    return d;
}

// Refuses a memo without lines, which is why WriteCashMemoNLines can print the number and date
// without checking.
LineMemo LoadNLinesMemo(const Db& companyDb, const Db& mainDb, const QString& billNo) {
    LineMemo d = loadMemo(companyDb, mainDb, billNo, QStringLiteral("N"), QDate());
    if (d.lines.isEmpty())
        throw AppError(QStringLiteral("The bill %1 has no lines to print").arg(billNo.trimmed()));
    return d;
}

// Copes with a memo without lines: the number and date line is left out, while the column heading,
// a total of zero and the terms are still printed.
void WriteWarrantyCashMemo(const LineMemo& d) {
    ReportStream& s = gReportStream;
    s.writeLine();
    WriteNarrowRegisterHeading(d.company, QStringLiteral("Cash Memo"));
    if (!d.lines.isEmpty()) memoBillNoLine(d.billno, d.vdate);
    memoItems(d);
    s.writeLine(LeftIn(QStringLiteral("Total :"), 28) + RightIn(Money(d.total()), 12));
    s.writeLine(CondensedRule(40));
    s.writeLine(kSI + QStringLiteral("WARANTEE TERMS") + kDC2);
    s.writeLine(kSI + Replicate(QStringLiteral("-"), 19) + kDC2);
    for (const QString& t : d.terms) s.writeLine(kSI + t + kDC2);
    s.writeLine(kSI + d.billMessage.trimmed() + kDC2);
    s.writeBlankLines(4);
    s.writeLine(kFF);
}

// Expects at least one line, as LoadNLinesMemo ensures, because the number and date come from the
// first line.
void WriteCashMemoNLines(const LineMemo& d) {
    ReportStream& s = gReportStream;
    s.writeLine();
    WriteNarrowRegisterHeading(d.company, QStringLiteral("Cash Memo"));
    memoBillNoLine(d.billno, d.vdate);
    memoItems(d);
    s.writeLine(LeftIn(QStringLiteral("Total :"), 8) + RightIn(Money(d.total()), 12));
    s.writeLine(AmountInWordsLine(d.total()));
    s.writeLine(CondensedRule(40));
    s.writeLine(kSI + LeftIn(d.billMessage, 40) + kDC2);
    s.writeLine(kFF);
}

// Reuses the "SFormat1" parts for a bill known only by its "N" lines, with their sum as the bill
// amount. Without lines the bill number and column heading are skipped, but the item area and
// closing part are still written.
void WriteBillNLines(const LineMemo& d) {
    gReportStream.writeLine();
    WriteRegisterHeading(d.company);
    if (!d.lines.isEmpty()) {
        sf1Heading(d.billno, d.vdate);
    }
    sf1Items(d.lines);
    sf1Closing(d.total(), d.billMessage);
}

// --- Print routines ----------------------------------------------------------------

namespace {

// With needed set, a missing Sale row becomes an error for the user. Otherwise the record is
// returned with found unset, and the writer has to deal with it.
SaleBillText loadBill(const QString& billNo, bool needed) {
    SaleBillText d = LoadSaleBillText(gCompanyConn, gMainConn, billNo);
    if (needed && !d.found)
        throw AppError(QStringLiteral("There is no sale bill numbered %1").arg(billNo.trimmed()));
    return d;
}

// The bill is loaded before ReplaceDevTxt is entered, so a missing bill or a failed query throws
// before any writing to DEV.txt starts. The writer finds its output through the global
// gReportStream and so must run inside that call.
void print(const QString& billNo, bool needed, SaleBillWriter write) {
    const SaleBillText d = loadBill(billNo, needed);
    ReplaceDevTxt([&] { write(d); });
}

}  // namespace

// The second argument says whether a missing bill is an error. It is true for "SFormat1" and
// "SFormat7", whose writers do not test found, and must agree with SaleBillNeedsBill, which
// answers the same question for printing by format name.
void PrintSaleBillSF1(const QString& billNo) { print(billNo, true, WriteSaleBillSF1); }
void PrintSaleBillSF2(const QString& billNo) { print(billNo, false, WriteSaleBillSF2); }
void PrintSaleBillSF3(const QString& billNo) { print(billNo, false, WriteSaleBillSF3); }
void PrintSaleBillSF4(const QString& billNo) { print(billNo, false, WriteSaleBillSF4); }
void PrintSaleBillSF5(const QString& billNo, const QString&) {
    print(billNo, false, WriteSaleBillSF5);
}
void PrintSaleBillSF6(const QString& billNo) { print(billNo, false, WriteSaleBillSF6); }
void PrintSaleBillSF7(const QString& billNo) { print(billNo, true, WriteSaleBillSF7); }
void PrintSaleBillSF8(const QString& billNo) { print(billNo, false, WriteSaleBillSF8); }
void PrintSaleBillSF9(const QString& billNo) { print(billNo, false, WriteSaleBillSF9); }
void PrintSaleBillIncTax(const QString& billNo) { print(billNo, false, WriteSaleBillIncTax); }

void PrintWarrantyCashMemo(const QString& billNo, const QDate& date) {
    const LineMemo d = LoadWarrantyCashMemo(gCompanyConn, gMainConn, billNo, date);
    ReplaceDevTxt([&] { WriteWarrantyCashMemo(d); });
}

void PrintCashMemoNLines(const QString& billNo) {
    const LineMemo d = LoadNLinesMemo(gCompanyConn, gMainConn, billNo);
    ReplaceDevTxt([&] { WriteCashMemoNLines(d); });
}

// Calls loadMemo directly instead of LoadNLinesMemo, so a bill without lines is printed rather
// than refused; WriteBillNLines handles the empty list.
void PrintBillNLines(const QString& billNo) {
    const LineMemo d = loadMemo(gCompanyConn, gMainConn, billNo, QStringLiteral("N"), QDate());
    ReplaceDevTxt([&] { WriteBillNLines(d); });
}

// The name must match exactly, capitals included: "sformat1" finds nothing. A null result means
// there is no text layout of that name, as with "RPTFormat", and callers must test for it before
// calling the writer. The tax-inclusive memo is not in the table and is reached through
// PrintSaleBillIncTax.
SaleBillWriter SaleBillWriterFor(const QString& format) {
    static const std::pair<const char*, SaleBillWriter> writers[] = {
        {"SFormat1", WriteSaleBillSF1}, {"SFormat2", WriteSaleBillSF2},
        {"SFormat3", WriteSaleBillSF3}, {"SFormat4", WriteSaleBillSF4},
        {"SFormat5", WriteSaleBillSF5}, {"SFormat6", WriteSaleBillSF6},
        {"SFormat7", WriteSaleBillSF7}, {"SFormat8", WriteSaleBillSF8},
        {"SFormat9", WriteSaleBillSF9}};
    for (const auto& [name, writer] : writers)
        if (format == QLatin1String(name)) return writer;
    return nullptr;
}

// Names the formats whose writers go straight to the bill's data without testing found. A new
// writer of that kind has to be added here, or a missing bill would be printed with empty fields
// instead of raising an error.
bool SaleBillNeedsBill(const QString& format) {
    return format == QLatin1String("SFormat1") || format == QLatin1String("SFormat7");
}

// The format is checked first, so an unknown name throws before the bill is read or DEV.txt is
// touched.
void PrintSaleBillText(const QString& format, const QString& billNo) {
    const SaleBillWriter write = SaleBillWriterFor(format);
    if (!write) throw AppError(QStringLiteral("%1 is not a text bill format").arg(format));
    print(billNo, SaleBillNeedsBill(format), write);
}
