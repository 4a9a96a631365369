// The voucher slip and today's bill-wise sale and purchase lists.
#include <QDateTime>
#include <algorithm>

#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "printing/text_documents.h"

// --- Voucher slip ----------------------------------------------------------

VoucherSlip LoadVoucherSlip(const Db& companyDb, const Db& mainDb, const QString& voucherNo,
                            const QString& status, const QString& vtype) {
    VoucherSlip d;
    QString sql =
        QStringLiteral("SELECT Name, DrAmt, CrAmt, Narr1 FROM LedTbl WHERE Billno = ? AND Sts = ?");
    QVariantList params{voucherNo.trimmed(), status.trimmed()};
    // Account vouchers of two kinds may share a number (deposit and withdrawal).
    if (!vtype.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Vtype = ?");
        params << vtype.trimmed();
    }
    QSqlQuery q = companyDb.exec(sql + QStringLiteral(" ORDER BY id"), params);
    while (NextRow(q)) {
        d.rows << VoucherSlipRow{NullText(q.value(0)), NullVal(q.value(1)), NullVal(q.value(2))};
        d.narration = NullText(q.value(3));
    }
    d.company = LoadCompanyLines(mainDb, gInstDir, gCompanyName);
    return d;
}

void WriteVoucherSlip(const VoucherSlip& d) {
    ReportStream& s = gReportStream;
    const QString rule = Replicate(QStringLiteral("-"), 78);
    const QString f2 = QStringLiteral("#0.00");
    WriteCentredLine(kSI + QStringLiteral("Voucher Slip") + kDC2, 78);
    s.writeLine(LeftIn(Blanks(26) + kSO + kSI + d.company.name + kDC2, 78));
    WriteCentredLine(d.company.add1, 78);
    WriteCentredLine(d.company.add2, 78);
    WriteCentredLine(d.company.phone1 + QStringLiteral(",") + d.company.phone2 +
                         QStringLiteral(",") + d.company.mobile,
                     78);
    s.writeLine(rule);
    s.writeLine(LeftIn(QStringLiteral("Sr."), 6) + LeftIn(QStringLiteral("Account"), 41) +
                RightIn(QStringLiteral("Debit"), 15) + RightIn(QStringLiteral("Credit"), 15));
    s.writeLine(rule);
    int sr = 0;
    for (const VoucherSlipRow& r : d.rows)
        s.writeLine(LeftIn(FormatNumber(++sr, QStringLiteral("#0")), 6) +
                    LeftIn(FirstOf(r.name, 40), 41) + RightIn(FormatNumber(r.drAmt, f2), 15) +
                    RightIn(FormatNumber(r.crAmt, f2), 15));
    WriteItemAreaFiller(static_cast<int>(d.rows.size()), 14);
    s.writeLine(rule);
    s.writeLine(QStringLiteral("Narration : ") + LeftIn(d.narration, 49));
    s.writeLine(rule);
    s.writeLine(LeftIn(QStringLiteral("Receiver's Sing"), 40) + Blanks(19) +
                LeftIn(QStringLiteral("Authorised Signtory"), 29));
    s.writeBlankLines(1);
}

void PrintVoucherSlip(const QString& voucherNo, const QString& status, const QString& vtype) {
    const VoucherSlip d = LoadVoucherSlip(gCompanyConn, gMainConn, voucherNo, status, vtype);
    ReplaceDevTxt([&] { WriteVoucherSlip(d); });
}

// --- Bill-wise lists -------------------------------------------------------

BillWiseLists LoadBillWiseLists(const Db& companyDb) {
    BillWiseLists d;
    d.companyName = gCompanyName;
    d.companyAdd1 = gCompanyAdd1;
    d.leftMargin = gLeftMargin;
    const QDateTime now = Now();
    d.moment =
        DateDMY(now.date()) + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));
    const QVariant today = SqlDateParam(now.date());

    QSqlQuery s = companyDb.exec(
        QStringLiteral("SELECT Billno, Vdate, SMan, Bamt, CASHAMT, CARDAMT, VDISC, CREDTAMT, "
                       "CUSTNAME, Mobile FROM Sale WHERE Vdate = ? ORDER BY Billno, id"),
        {today});
    while (NextRow(s)) {
        BillWiseSale b;
        b.billno = NullText(s.value(0));
        b.vdate = DocumentDate(s.value(1));
        b.sman = NullText(s.value(2));
        b.bamt = NullVal(s.value(3));
        b.cash = NullVal(s.value(4));
        b.card = NullVal(s.value(5));
        b.voucher = NullVal(s.value(6));
        b.credit = NullVal(s.value(7));
        b.custName = NullText(s.value(8));
        b.mobile = NullText(s.value(9));
        d.sales << b;
    }
    QSqlQuery p = companyDb.exec(
        QStringLiteral("SELECT Billno, PBillno, PDate, Acname, Pamt_Type, Bamt FROM Pur "
                       "WHERE Vdate = ? ORDER BY Billno, id"),
        {today});
    while (NextRow(p)) {
        BillWisePurchase b;
        b.billno = NullText(p.value(0));
        b.pbillno = NullText(p.value(1));
        b.pdate = DocumentDate(p.value(2));
        b.acname = NullText(p.value(3));
        b.mode = NullText(p.value(4));
        b.bamt = NullVal(p.value(5));
        d.purchases << b;
    }
    return d;
}

void WriteBillWiseLists(const BillWiseLists& d) {
    ReportStream& s = gReportStream;
    const int margin = std::max(0, d.leftMargin);
    // The column lines begin with the margin; the centred titles do not.
    auto line = [&](const QString& text) {
        SpaceWrite(margin);
        s.writeLine(text);
    };
    // A heading or total line between two rules.
    auto ruled = [&](const QString& rule, const QString& text) {
        line(rule);
        line(text);
        line(rule);
    };
    const QString f2 = QStringLiteral("#0.00");
    const QString saleRule = Replicate(QStringLiteral("="), 139);
    const QString purRule = Replicate(QStringLiteral("="), 109);

    WriteCentredLine(d.companyName, 79);
    WriteCentredLine(d.companyAdd1, 79);
    WriteCentredLine(QStringLiteral("Date:") + d.moment, 79);
    s.writeLine();
    WriteCentredLine(QStringLiteral("Bill wise Sale"), 79);
    ruled(saleRule, LeftIn(QStringLiteral("Billno"), 15) + LeftIn(QStringLiteral("Date"), 12) +
                        LeftIn(QStringLiteral("SMan"), 8) + RightIn(QStringLiteral("Bamt"), 12) +
                        RightIn(QStringLiteral("Cash"), 12) + RightIn(QStringLiteral("Card"), 12) +
                        RightIn(QStringLiteral("Voucher"), 12) +
                        RightIn(QStringLiteral("Credit"), 12) + Blanks(3) +
                        LeftIn(QStringLiteral("Customer"), 25) +
                        LeftIn(QStringLiteral("Mobile"), 15));
    double bamt = 0, cash = 0, card = 0, voucher = 0, credit = 0;
    for (const BillWiseSale& b : d.sales) {
        line(LeftIn(b.billno, 15) + LeftIn(b.vdate, 12) + LeftIn(b.sman, 8) +
             RightIn(FormatNumber(b.bamt, f2), 12) + RightIn(FormatNumber(b.cash, f2), 12) +
             RightIn(PlainNumber(b.card), 12) + RightIn(PlainNumber(b.voucher), 12) +
             RightIn(PlainNumber(b.credit), 12) + Blanks(3) + LeftIn(b.custName, 25) +
             LeftIn(b.mobile, 15));
        bamt += b.bamt;
        cash += b.cash;
        card += b.card;
        voucher += b.voucher;
        credit += b.credit;
    }
    const QString z2 = QStringLiteral("0.00");
    ruled(saleRule, Blanks(15) + LeftIn(QStringLiteral("Total:"), 12) + Blanks(8) +
                        RightIn(FormatNumber(bamt, z2), 12) + RightIn(FormatNumber(cash, z2), 12) +
                        RightIn(FormatNumber(card, z2), 12) +
                        RightIn(FormatNumber(voucher, z2), 12) +
                        RightIn(FormatNumber(credit, z2), 12));
    s.writeLine();

    WriteCentredLine(QStringLiteral("Bill wise Purchase"), 109);
    ruled(purRule, LeftIn(QStringLiteral("Sr.No."), 15) + LeftIn(QStringLiteral("Billno"), 12) +
                       LeftIn(QStringLiteral("Date"), 12) + LeftIn(QStringLiteral("Party"), 40) +
                       LeftIn(QStringLiteral("Mode"), 12) + RightIn(QStringLiteral("Bamt"), 12));
    double purTotal = 0;
    for (const BillWisePurchase& b : d.purchases) {
        line(LeftIn(b.billno, 15) + LeftIn(b.pbillno, 12) + LeftIn(b.pdate, 12) +
             LeftIn(b.acname, 40) + LeftIn(b.mode, 12) + RightIn(FormatNumber(b.bamt, f2), 12));
        purTotal += b.bamt;
    }
    ruled(purRule, Blanks(39) + LeftIn(QStringLiteral("Total:"), 40) + Blanks(12) +
                       RightIn(FormatNumber(purTotal, f2), 12));
}

void PrintBillWiseLists() {
    const BillWiseLists d = LoadBillWiseLists(gCompanyConn);
    ReplaceDevTxt([&] { WriteBillWiseLists(d); });
}
