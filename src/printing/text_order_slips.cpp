// The order slip and the order lists (sale order lines, Sld kind "O").
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"
#include "printing/text_documents.h"
#include "printing/text_slips40.h"

namespace {


}  // namespace

// --- Order slip ------------------------------------------------------------

OrderSlip LoadOrderSlip(const Db& companyDb, const Db& mainDb, const QString& orderNo) {
    OrderSlip d;
    QSqlQuery h = companyDb.exec(
        QStringLiteral("SELECT OrderNo, OrderDate, AcName, Address, Amount, AdvAmt FROM ROrder "
                       "WHERE OrderNo = ? ORDER BY id LIMIT 1"),
        {orderNo.trimmed()});
    if (!NextRow(h))
        throw AppError(QStringLiteral("There is no order slip numbered %1").arg(orderNo.trimmed()));
    d.orderNo = NullText(h.value(0));
    d.orderDate = DocumentDate(h.value(1));
    d.acName = NullText(h.value(2));
    d.address = NullText(h.value(3));
    d.amount = NullVal(h.value(4));
    d.advAmt = NullVal(h.value(5));
    d.lines = LoadTextDocLines(companyDb, orderNo, QStringLiteral("O"), SavedTextLinesBy::Counter);
    d.company = LoadCompanyLines(mainDb, gInstDir, gCompanyName);
    d.billMessage = LoadBillMessage(mainDb, gInstDir);
    d.heading = PrinterSetting(QStringLiteral("ORDERSLIPHEADING"));
    for (int i = 0; i < 5; ++i)
        d.terms[i] = PrinterSetting(QStringLiteral("ORDERSLIPTERM%1").arg(i + 1));
    return d;
}

void WriteOrderSlip(const OrderSlip& d) {
    ReportStream& s = gReportStream;
    const QString rule = CondensedRule(40);
    WriteSlipHeading40(d.heading, d.company, QStringLiteral("Order Slip"));
    s.writeLine(kSI + LeftIn(QStringLiteral("Ord. No."), 10) + LeftIn(LastOf(d.orderNo, 6), 11) +
                LeftIn(QStringLiteral("Date:"), 6) + LeftIn(d.orderDate, 12) + kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("Customer"), 10) + LeftIn(LastOf(d.acName, 25), 26) +
                kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("Add&Ph."), 10) + LeftIn(LastOf(d.address, 25), 26) +
                kDC2);
    WriteRuledItemHeading40();
    for (const TextDocLine& l : d.lines) s.writeLine(ItemLine40(l.iname, l.qnty, l.rate, l.total));
    s.writeLine(rule);
    s.writeLine(ItemsTotalLine40(d.lines.size(), d.amount));
    s.writeLine(AmountLine40(QStringLiteral("Recived :"), d.advAmt));
    s.writeLine(AmountLine40(QStringLiteral("Bal Amt :"), d.amount - d.advAmt));
    s.writeLine(rule);
    s.writeLine(VatNoLine(d.company));
    s.writeLine(rule);
    s.writeLine(kSI + QStringLiteral("WARANTEE TERMS") + kDC2);
    for (const QString& t : d.terms) s.writeLine(kSI + t + kDC2);
    WriteSlipEnd40(d.billMessage, 6);
}

void PrintOrderSlip(const QString& orderNo) {
    const OrderSlip d = LoadOrderSlip(gCompanyConn, gMainConn, orderNo);
    ReplaceDevTxt([&] { WriteOrderSlip(d); });
}

// --- Order lists -----------------------------------------------------------

namespace {

OrderList loadOrderList(const Db& companyDb, const Db& mainDb, const QString& orderNo,
                        TextLineOrder order) {
    OrderList d;
    d.lines =
        LoadTextDocLines(companyDb, orderNo, QStringLiteral("O"), SavedTextLinesBy::Counter, order);
    // The list has no header row: an order without lines is not there.
    if (d.lines.isEmpty())
        throw AppError(QStringLiteral("There is no order numbered %1").arg(orderNo.trimmed()));
    d.company = LoadCompanyLines(mainDb, gInstDir, gCompanyName);
    return d;
}

// Title, company lines, the order's number, date and party from its first
// line, and the column heading.
void writeOrderListHead(const OrderList& d) {
    ReportStream& s = gReportStream;
    const QString rule = CondensedRule(40);
    const TextDocLine first = d.lines.value(0);
    s.writeLine();
    WriteCentredLine(kSI + QStringLiteral("Order List") + kDC2, 40);
    WriteCompanyLines(d.company, false);
    s.writeLine(rule);
    s.writeLine(kSI + LeftIn(QStringLiteral("Order No."), 10) +
                LeftIn(LastOf(first.billno, 10), 11) + LeftIn(QStringLiteral("Date:"), 6) +
                LeftIn(first.vdate, 12) + kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("Party "), 10) + LeftIn(LastOf(first.acname, 24), 25) +
                kDC2);
    WriteRuledItemHeading40();
}

// The sums of the quantities ("Total :" in labelWidth, then the sum right in
// qtyWidth) and of the Total column, the amount in words, the VAT number and
// the form feed.
void writeOrderListFoot(const OrderList& d, int labelWidth, int qtyWidth) {
    double qty = 0, amount = 0;
    for (const TextDocLine& l : d.lines) {
        qty += l.qnty;
        amount += l.total;
    }
    ReportStream& s = gReportStream;
    const QString rule = CondensedRule(40);
    s.writeLine(rule);
    s.writeLine(kSI + LeftIn(QStringLiteral("Total :"), labelWidth) + RightIn(WholeMoney(qty), qtyWidth) +
                RightIn(Money(amount), 16) + kDC2);
    s.writeLine(kSI + QStringLiteral(" ") + WordsOfAmount(amount) + QStringLiteral("Only"));
    s.writeLine(rule);
    s.writeLine(VatNoLine(d.company));
    s.writeBlankLines(6);
    s.writeLine(kFF);
}

}  // namespace

OrderList LoadOrderList(const Db& companyDb, const Db& mainDb, const QString& orderNo) {
    return loadOrderList(companyDb, mainDb, orderNo, TextLineOrder::NameBatchColour);
}

OrderList LoadOrderListByGroup(const Db& companyDb, const Db& mainDb, const QString& orderNo) {
    return loadOrderList(companyDb, mainDb, orderNo, TextLineOrder::Group);
}

void WriteOrderList(const OrderList& d) {
    ReportStream& s = gReportStream;
    writeOrderListHead(d);
    for (const TextDocLine& l : d.lines) {
        s.writeLine(ItemLine40(l.iname, l.qnty, l.rate, l.total));
        s.writeLine(kSI + LeftIn(FirstOf(l.bhno, 7), 8) + LeftIn(FirstOf(l.colour, 5), 6) +
                    LeftIn(FirstOf(l.ssize, 5), 6) + kDC2);
    }
    writeOrderListFoot(d, 16, 8);
}

void WriteOrderListByGroup(const OrderList& d) {
    ReportStream& s = gReportStream;
    writeOrderListHead(d);
    for (qsizetype i = 0; i < d.lines.size();) {
        const TextDocLine& first = d.lines[i];
        qsizetype end = i;
        double qty = 0, value = 0;
        QString sizes;
        while (end < d.lines.size() &&
               d.lines[end].extra1.compare(first.extra1, Qt::CaseInsensitive) == 0) {
            const TextDocLine& l = d.lines[end];
            qty += l.qnty;
            value += l.rate * l.qnty;
            sizes += l.ssize + QStringLiteral("-") + PlainNumber(l.qnty) + QStringLiteral(", ");
            ++end;
        }
        s.writeLine(ItemLine40(first.iname, qty, first.rate, value));
        s.writeLine(kSI + LeftIn(FirstOf(first.bhno, 7), 8) + LeftIn(FirstOf(first.colour, 5), 6) +
                    kDC2);
        s.writeLine(kSI + sizes + kDC2);
        i = end;
    }
    writeOrderListFoot(d, 8, 12);
}

void PrintOrderList(const QString& orderNo) {
    const OrderList d = LoadOrderList(gCompanyConn, gMainConn, orderNo);
    ReplaceDevTxt([&] { WriteOrderList(d); });
}

void PrintOrderListByGroup(const QString& orderNo) {
    const OrderList d = LoadOrderListByGroup(gCompanyConn, gMainConn, orderNo);
    ReplaceDevTxt([&] { WriteOrderListByGroup(d); });
}
