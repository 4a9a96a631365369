// Document lines, the sale return note, the proforma bill and the estimates.
#include "printing/text_documents.h"

#include "common/nulls.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"
#include "printing/text_slips40.h"

namespace {


}  // namespace

QList<TextDocLine> LoadTextDocLines(const Db& companyDb, const QString& billNo,
                                    const QString& recType, SavedTextLinesBy savedBy,
                                    TextLineOrder order) {
    QString orderBy;
    switch (order) {
        case TextLineOrder::Stored:
            orderBy = QStringLiteral("id");
            break;
        case TextLineOrder::NameBatchColour:
            orderBy = QStringLiteral(
                "LOWER(COALESCE(Iname, '') || COALESCE(Bhno, '') || COALESCE(Colour, '')), id");
            break;
        case TextLineOrder::Group:
            orderBy = QStringLiteral("LOWER(COALESCE(Extra1, '')), id");
            break;
    }
    WorkingLineKind saved;
    saved.savedByCounter = savedBy == SavedTextLinesBy::Counter;
    QList<TextDocLine> out;
    QSqlQuery q = companyDb.exec(
        QStringLiteral("SELECT Billno, Vdate, Acname, ICode, Iname, Bhno, Colour, SSize, Extra1, "
                       "Qnty, Rate, Total FROM Sld WHERE Billno = ? AND Rec_Type = ? AND ") +
            SavedDocumentLineSql(saved, QStringLiteral("Sld")) + QStringLiteral(" ORDER BY ") +
            orderBy,
        {billNo.trimmed(), recType});
    while (NextRow(q)) {
        TextDocLine l;
        l.billno = NullText(q.value(0));
        l.vdate = DocumentDate(q.value(1));
        l.acname = NullText(q.value(2));
        l.icode = NullText(q.value(3));
        l.iname = NullText(q.value(4));
        l.bhno = NullText(q.value(5));
        l.colour = NullText(q.value(6));
        l.ssize = NullText(q.value(7));
        l.extra1 = NullText(q.value(8));
        l.qnty = NullVal(q.value(9));
        l.rate = NullVal(q.value(10));
        l.total = NullVal(q.value(11));
        out << l;
    }
    return out;
}

// --- Sale return note ------------------------------------------------------

SaleReturnNote LoadSaleReturnNote(const Db& companyDb, const Db& mainDb, const QString& billNo) {
    SaleReturnNote d;
    QSqlQuery h = companyDb.exec(
        QStringLiteral("SELECT Billno, Vdate, SMan, InvUser, InvTime, Samt, Discount, Bamt, "
                       "Totalrec FROM SalR WHERE Billno = ? ORDER BY id LIMIT 1"),
        {billNo.trimmed()});
    if (!NextRow(h))
        throw AppError(QStringLiteral("There is no sale return numbered %1").arg(billNo.trimmed()));
    d.billno = NullText(h.value(0));
    d.vdate = DocumentDate(h.value(1));
    d.sman = NullText(h.value(2));
    d.invUser = NullText(h.value(3));
    d.invTime = NullText(h.value(4));
    d.samt = NullVal(h.value(5));
    d.discount = NullVal(h.value(6));
    d.bamt = NullVal(h.value(7));
    d.totalRec = NullText(h.value(8));

    d.lines = LoadTextDocLines(companyDb, billNo, QStringLiteral("L"), SavedTextLinesBy::Owner);
    for (const TextDocLine& l : d.lines) {
        QSqlQuery b = companyDb.exec(
            QStringLiteral("SELECT Mrp FROM Batch WHERE ICode = ? AND Bhno = ? LIMIT 1"),
            {l.icode.trimmed(), l.bhno.trimmed()});
        if (NextRow(b)) d.mrpSum += NullVal(b.value(0));
    }
    d.company = LoadCompanyLines(mainDb, gInstDir, gCompanyName);
    d.billMessage = LoadBillMessage(mainDb, gInstDir);
    d.heading = PrinterSetting(QStringLiteral("RETURNNOTEHEADING"));
    return d;
}

void WriteSaleReturnNote(const SaleReturnNote& d) {
    ReportStream& s = gReportStream;
    const QString rule = CondensedRule(40);
    WriteSlipHeading40(d.heading, d.company, QStringLiteral("SALE RETURN/REPLACEMENT"));
    s.writeLine(kSI + LeftIn(QStringLiteral("Bill No."), 10) + LeftIn(LastOf(d.billno, 10), 11) +
                LeftIn(QStringLiteral("Date:"), 6) + LeftIn(d.vdate, 12) + kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("Sale Man"), 10) + LeftIn(LastOf(d.sman, 15), 16) +
                kDC2);
    s.writeLine(kSI + LeftIn(QStringLiteral("USER:"), 9) + LeftIn(FirstOf(d.invUser, 11), 12) +
                LeftIn(QStringLiteral("Time:"), 7) + LeftIn(d.invTime, 12) + kDC2);
    WriteRuledItemHeading40();
    for (const TextDocLine& l : d.lines) s.writeLine(ItemLine40(l.iname, l.qnty, l.rate, l.total));
    if (!d.lines.isEmpty()) {
        s.writeLine(rule);
        s.writeLine(kSI + LeftIn(QStringLiteral("Return/Replacement Note"), 25) + kDC2);
        s.writeLine(rule);
        for (const TextDocLine& l : d.lines)
            s.writeLine(ItemLine40(l.iname, l.qnty, l.rate, l.total));
    }
    s.writeLine(rule);
    s.writeLine(ItemsTotalLine40(d.lines.size(), d.samt));
    if (d.discount > 0) s.writeLine(AmountLine40(QStringLiteral("Discount :"), d.discount));
    s.writeLine(kSI + Blanks(16) + LeftIn(QStringLiteral("Return Amt:"), 12) +
                RightIn(Money(d.bamt), 12) + kDC2);
    s.writeLine(AmountInWordsLine(d.bamt));
    s.writeLine(rule);
    if (d.mrpSum > d.bamt) {
        WriteStarLine();
        WriteCentredLine(kSI + QStringLiteral("** Saved Rs ") + Money(d.mrpSum - d.bamt) +
                             QStringLiteral(" /- On M.R.P. **"),
                         40, kDC2);
        WriteStarLine();
        s.writeLine(rule);
    }
    const double paid = LeadingNumber(d.totalRec);
    if (paid > 0) {
        s.writeLine(kSI + QStringLiteral(" Total Rs. Paid by Customer.:") +
                    RightIn(FirstOf(Money(paid), 9), 10));
        s.writeLine(kSI + QStringLiteral(" Total Bill Amt             :") +
                    RightIn(FirstOf(Money(d.bamt), 9), 10));
        s.writeLine(kSI + QStringLiteral(" Total Return Rs To Customer:") +
                    RightIn(FirstOf(Money(paid - d.bamt), 9), 10));
        s.writeLine(rule);
    }
    s.writeLine(VatNoLine(d.company));
    s.writeLine(CstNoLine(d.company));
    s.writeLine(rule);
    for (const char* t :
         {"TERMS & CONDITIONS", "-------------------", "1:- Cash will not be return",
          "2:- Warrany by Company", "3:- No guarantee on Chiens items"})
        s.writeLine(kSI + QString::fromLatin1(t) + kDC2);
    WriteSlipEnd40(d.billMessage, 8);
}

void PrintSaleReturnNote(const QString& billNo) {
    const SaleReturnNote d = LoadSaleReturnNote(gCompanyConn, gMainConn, billNo);
    ReplaceDevTxt([&] { WriteSaleReturnNote(d); });
}

// --- Proforma bill and estimates -------------------------------------------

namespace {

ProformaText loadProformaFrom(const Db& companyDb, const Db& mainDb, const QString& billNo,
                              const QString& table, const QString& recType, const QString& missing,
                              SavedTextLinesBy savedBy) {
    ProformaText d;
    // The table name comes from the two callers below, never from input.
    QSqlQuery h =
        companyDb.exec(QStringLiteral("SELECT Billno, Vdate, Acname, Bamt, Samt FROM ") + table +
                           QStringLiteral(" WHERE Billno = ? ORDER BY id LIMIT 1"),
                       {billNo.trimmed()});
    if (!NextRow(h)) throw AppError(missing.arg(billNo.trimmed()));
    d.billno = NullText(h.value(0));
    d.vdate = DocumentDate(h.value(1));
    d.acname = NullText(h.value(2));
    d.bamt = NullVal(h.value(3));
    d.samt = NullVal(h.value(4));
    d.lines = LoadTextDocLines(companyDb, billNo, recType, savedBy);
    d.company = LoadCompanyLines(mainDb, gInstDir, gCompanyName);
    d.billMessage = LoadBillMessage(mainDb, gInstDir);
    return d;
}

}  // namespace

ProformaText LoadProformaText(const Db& companyDb, const Db& mainDb, const QString& billNo) {
    return loadProformaFrom(companyDb, mainDb, billNo, QStringLiteral("PerForma"),
                            QStringLiteral("M"),
                            QStringLiteral("There is no proforma bill numbered %1"),
                            SavedTextLinesBy::Owner);
}

ProformaText LoadSaleEstimateText(const Db& companyDb, const Db& mainDb, const QString& billNo) {
    return loadProformaFrom(companyDb, mainDb, billNo, QStringLiteral("Sale"), QStringLiteral("S"),
                            QStringLiteral("There is no sale bill numbered %1"),
                            SavedTextLinesBy::Counter);
}

void WriteProformaText(const ProformaText& d, ProformaLayout layout) {
    ReportStream& s = gReportStream;
    const QString rule = CondensedRule(65);
    const QString g2 = QStringLiteral("#,##0.00");
    const double amount = layout == ProformaLayout::Bill ? d.bamt : d.samt;
    s.writeLine();
    if (layout == ProformaLayout::Bill)
        WriteRegisterHeading(d.company);
    else
        s.writeLine(LeftIn(kSO + QStringLiteral("ESTIMATE") + kDC2, 30));
    if (layout != ProformaLayout::SaleEstimate)
        s.writeLine(kSI + LeftIn(QStringLiteral("Performa"), 12) + LeftIn(LastOf(d.billno, 6), 10) +
                    Blanks(27) + LeftIn(QStringLiteral("Date :"), 7) + LeftIn(d.vdate, 12));
    s.writeLine(LeftIn(QStringLiteral("Customer"), 12) + LeftIn(LastOf(d.acname, 24), 25) +
                Blanks(16));
    s.writeLine();
    s.writeLine(rule);
    s.writeLine(kSI + LeftIn(QStringLiteral("Item "), 23) + RightIn(QStringLiteral("Qnty"), 13) +
                RightIn(QStringLiteral("Rate"), 13) + RightIn(QStringLiteral("Amount"), 16) + kDC2);
    s.writeLine(rule);
    for (const TextDocLine& l : d.lines)
        s.writeLine(kSI + LeftIn(FirstOf(l.iname, 22), 23) +
                    RightIn(FormatNumber(l.qnty, QStringLiteral("#,##0")), 13) +
                    RightIn(FormatNumber(l.rate, g2), 13) + RightIn(FormatNumber(l.total, g2), 16) +
                    kDC2);
    WriteItemAreaFiller(static_cast<int>(d.lines.size()), 17);
    s.writeLine(AmountInWordsLine(amount));
    s.writeLine(rule);
    s.writeLine(kSI + Blanks(37) + LeftIn(QStringLiteral("Bill Amount:"), 15) +
                RightIn(FormatNumber(amount, g2), 12) + kDC2);
    s.writeLine(kSI + LeftIn(d.billMessage, 50) + kDC2);
    s.writeBlankLines(2);
    s.writeLine(kFF);
}

void PrintPerformaBill(const QString& billNo) {
    const ProformaText d = LoadProformaText(gCompanyConn, gMainConn, billNo);
    ReplaceDevTxt([&] { WriteProformaText(d, ProformaLayout::Bill); });
}

void PrintPerformaEstimate(const QString& billNo) {
    const ProformaText d = LoadProformaText(gCompanyConn, gMainConn, billNo);
    ReplaceDevTxt([&] { WriteProformaText(d, ProformaLayout::Estimate); });
}

void PrintSaleEstimate(const QString& billNo) {
    const ProformaText d = LoadSaleEstimateText(gCompanyConn, gMainConn, billNo);
    ReplaceDevTxt([&] { WriteProformaText(d, ProformaLayout::SaleEstimate); });
}
