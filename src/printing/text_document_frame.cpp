/*
 * Supplies the pieces from which text documents are put together: padded and cut fields, heading
 * blocks, item lines and the company data read from the main database. The functions returning
 * text leave the writing to their caller, while the Write functions send whole lines to the global
 * gReportStream. That stream has to be open first, which RenderTextDocument and ReplaceDevTxt see
 * to: they open it, run the writer passed to them and finish or abandon the document. As the
 * stream is shared, one document must be finished before another is begun.
 */
#include "printing/text_document_frame.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

#include "common/amount_words.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "printing/report_stream.h"

QString LeftIn(QString text, int width) { return PadRight(text, width); }

QString RightIn(QString text, int width) { return PadLeft(text, width); }

// The lower bound matters because QString::left returns the whole text for a negative count; here
// a negative k gives an empty one.
QString FirstOf(const QString& text, int k) { return text.left(std::max(0, k)); }

QString LastOf(const QString& text, int k) { return text.right(std::max(0, k)); }

QString Blanks(int n) { return Replicate(QStringLiteral(" "), n); }

QString CondensedRule(int width) { return kSI + Replicate(QStringLiteral("-"), width) + kDC2; }

QString DocumentDate(const QVariant& v) {
    // Null is sorted out before the type is looked at. Date and date-time values are taken
    // directly, and a value of another type is read as text by DateFromText.
    if (v.isNull() || !v.isValid()) return QString();
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else
        d = DateFromText(v.toString().trimmed());
    return d.isValid() ? DateDMY(d) : QString();
}

CompanyLines LoadCompanyLines(const Db& mainDb, const QString& instDir,
                              const QString& companyName) {
    CompanyLines c;
    // Set before the query, so the name is printed even when the installation has no row.
    c.name = companyName;
    // Should several rows share the INSTDIR, the one with the lowest COMPANYID is used each time.
    // The fields below are read by position, so the column order here must match them.
    QSqlQuery q = mainDb.exec(
        QStringLiteral("SELECT Add1, Add2, VatNo, CSTNo, Phone1, Phone2, Mobile FROM MComp "
                       "WHERE INSTDIR = ? ORDER BY COMPANYID LIMIT 1"),
        {instDir});
    if (NextRow(q)) {
        c.add1 = NullText(q.value(0));
        c.add2 = NullText(q.value(1));
        c.vatNo = NullText(q.value(2));
        c.cstNo = NullText(q.value(3));
        c.phone1 = NullText(q.value(4));
        c.phone2 = NullText(q.value(5));
        c.mobile = NullText(q.value(6));
    }
    return c;
}

QString LoadBillMessage(const Db& mainDb, const QString& instDir) {
    return NullText(mainDb.scalar(
        QStringLiteral("SELECT BillMessage FROM PMeter WHERE INSTDIR = ? LIMIT 1"), {instDir}));
}

void WriteRegisterHeading(const CompanyLines& c) {
    ReportStream& s = gReportStream;
    s.writeLine(kSI + QStringLiteral("VatNo. ") + LeftIn(FirstOf(c.vatNo, 24), 25) +
                RightIn(QStringLiteral("Tel. ") + c.phone1 + kDC2, 34));
    s.writeLine(kSI + QStringLiteral("CstNo. ") + LeftIn(FirstOf(c.cstNo, 24), 25) +
                RightIn(Blanks(5) + c.phone2 + kDC2, 34));
    s.writeLine(LeftIn(kSO + c.name.trimmed() + kDC2, 40));
    s.writeLine(LeftIn(kSI + c.add1 + kDC2, 78));
    s.writeLine(LeftIn(kSI + c.add2 + kDC2, 78));
}

void WriteNarrowRegisterHeading(const CompanyLines& c, const QString& title) {
    ReportStream& s = gReportStream;
    s.writeLine(kSI + QStringLiteral(" ") + LeftIn(FirstOf(c.vatNo, 23), 24) +
                RightIn(FirstOf(QStringLiteral("Tel.") + c.phone1 + kDC2, 15), 16));
    s.writeLine(kSI + QStringLiteral(" ") + LeftIn(FirstOf(c.cstNo, 23), 24) +
                RightIn(FirstOf(Blanks(4) + c.phone2 + kDC2, 15), 16));
    WriteCentredLine(kSI + title + kDC2, 30);
    s.writeLine(LeftIn(kSO + kSI + c.name.trimmed() + kDC2, 40));
}

void WriteCompanyLines(const CompanyLines& c, bool centred) {
    // The texts are trimmed before the codes are added, since a control character at either end
    // would shield the blanks from trimming. The phone line has no DC2, so condensed print stays
    // on after the block.
    const QString lines[4] = {
        kSO + kSI + c.name.trimmed() + kDC2,
        kSO + kSI + FirstOf(c.add1, 35).trimmed() + kDC2,
        kSO + kSI + FirstOf(c.add2, 35).trimmed() + kDC2,
        kSO + kSI +
            (QStringLiteral("Phone: ") + c.phone1 + QStringLiteral(",") + c.phone2).trimmed(),
    };
    for (const QString& l : lines) {
        if (centred)
            WriteCentredLine(l, 40);
        else
            gReportStream.writeLine(LeftIn(l, 40));
    }
}

void WriteCentredLine(const QString& text, int width, const QString& after) {
    // CenterStr leaves the line open and the writeLine after it ends it, so nothing may be written
    // between the two.
    CenterStr(text, width);
    gReportStream.writeLine(after);
}

QString ItemHeading40() {
    return kSI + LeftIn(QStringLiteral("Item "), 18) + RightIn(QStringLiteral("Qnty"), 5) +
           RightIn(QStringLiteral("Rate"), 8) + RightIn(QStringLiteral("Amount"), 9) + kDC2;
}

QString ItemLine40(const QString& iname, double qnty, double rate, double total) {
    const QString f2 = QStringLiteral("#0.00");
    // The fields take 18 + 5 + 8 + 9 = 40 columns, the same as in ItemHeading40.
    return kSI + LeftIn(FirstOf(iname, 17), 18) +
           RightIn(FormatNumber(qnty, QStringLiteral("#0")), 5) +
           RightIn(FormatNumber(rate, f2), 8) + RightIn(FormatNumber(total, f2), 9) + kDC2;
}

// The DC2 is passed as the text after the centred part, so it plays no role in the centring.
void WriteStarLine() { WriteCentredLine(kSI + QStringLiteral("* * * * *"), 40, kDC2); }

QString VatNoLine(const CompanyLines& c) {
    return kSI + QStringLiteral(" VAT No :") + LeftIn(FirstOf(c.vatNo, 28), 29);
}

QString CstNoLine(const CompanyLines& c) {
    return kSI + QStringLiteral(" CST No :") + LeftIn(FirstOf(c.cstNo, 28), 29);
}

QString WordsOfAmount(double amount) { return AmountInWordsToPaisa(amount); }

QString AmountInWordsLine(double amount) {
    return kSI + WordsOfAmount(amount) + QStringLiteral("Only") + kDC2;
}

void WriteItemAreaFiller(int used, int area) { gReportStream.writeBlankLines(area - used); }

QByteArray RenderTextDocument(const std::function<void()>& write) {
    gReportStream.openInMemory();
    try {
        write();
    } catch (...) {
        // Drops the half-written document before the error goes on to the caller, so that the
        // shared stream is not left open for the next one.
        gReportStream.abandon();
        throw;
    }
    return gReportStream.takeDocument();
}

void ReplaceDevTxt(const std::function<void()>& write) {
    OpenReportStream();
    try {
        write();
    } catch (...) {
        gReportStream.abandon();
        throw;
    }
    // Reached only when the writer has returned normally; after an exception abandon takes the
    // place of close.
    gReportStream.close();
}
