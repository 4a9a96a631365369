#include "gst/gst_lines.h"

#include "common/document_number.h"
#include "gst/tax_recompute.h"

namespace gst {

namespace {

struct GstDocShape {
    LineKind kind;
    const char* header;
};

GstDocShape gstDocShape(GstDocs docs) {
    switch (docs) {
        case GstDocs::Sales:
        case GstDocs::SalesNet: return {LineKind::Sale, "Sale"};
        // Only returns of their own: goods taken back on a bill net in the bill.
        case GstDocs::CreditNotes: return {LineKind::SaleReturn, "SalR"};
        case GstDocs::Purchases:
        case GstDocs::PurchasesNet: return {LineKind::Purchase, "Pur"};
        case GstDocs::DebitNotes: return {LineKind::PurchaseReturn, "Purr"};
    }
    return {LineKind::Sale, "Sale"};
}

// A line's stored figure, signed, a Null counting 0.
QString signedFigure(const char* column) {
    return QStringLiteral("(%1 * COALESCE(l.%2, 0))").arg(GstLineSignSql(), QLatin1String(column));
}

// The kind of line that counts against the documents: goods taken back on a
// sale bill, sent back on a purchase bill; none elsewhere.
QString againstRecType(GstDocs docs) {
    switch (docs) {
        case GstDocs::SalesNet: return QStringLiteral("L");
        case GstDocs::PurchasesNet: return QStringLiteral("R");
        default: return QString();
    }
}

// The counted lines of the documents, the header joined as h.
SqlPart gstCountedLines(GstDocs docs, const GstDocShape& shape) {
    switch (docs) {
        case GstDocs::SalesNet:
            // The saved bill's sale lines and the goods it took back, both
            // stamped "B" as the bill's own (kSavedSaleLines, kSavedBillReturnLines).
            return {QStringLiteral("(l.Rec_Type = ? OR l.Rec_Type = ?) AND l.COUNTERNO = ?"),
                    {QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("B")}};
        case GstDocs::PurchasesNet:
            // The saved bill's purchase lines and the goods it sent back, no
            // workstation's working lines (kSavedPurchaseReturnLines).
            return {QStringLiteral("(l.Rec_Type = ? OR l.Rec_Type = ?) AND ") + SavedLineSql("l"),
                    {QStringLiteral("P"), QStringLiteral("R")}};
        default: return CountedLinesSql(shape.kind, QStringLiteral("l"), QStringLiteral("h"));
    }
}

}  // namespace

SqlPart GstLinesFrom(GstDocs docs, const QDate& from, const QDate& upto, GstPeriodOn on,
                     GstLineJoins joins) {
    const GstDocShape shape = gstDocShape(docs);
    const SqlPart counted = gstCountedLines(docs, shape);
    // The supplier's bill date is a purchase header's only.
    const bool purchaseBills = docs == GstDocs::Purchases || docs == GstDocs::PurchasesNet;
    const QString dateColumn = on == GstPeriodOn::SupplierBillDate && purchaseBills
                                   ? QStringLiteral("h.PDate")
                                   : QStringLiteral("l.Vdate");
    const SqlPart period = PeriodSql(dateColumn, from, upto);
    // Head and Product hold one row per code.
    SqlPart out;
    out.sql =
        QStringLiteral(
            "FROM Sld l JOIN %1 h ON h.Billno = l.Billno AND h.SR = l.SR %2%3%4%5"
            "WHERE %6 AND %7")
            .arg(QLatin1String(shape.header),
                 joins.party ? QStringLiteral("LEFT JOIN Head p ON p.Acno = h.Acno ") : QString(),
                 joins.item ? QStringLiteral("LEFT JOIN Product i ON i.ICode = l.ICode ")
                            : QString(),
                 joins.taxRow ? GstTaxRowJoinSql(QStringLiteral("l.Tax")) : QString(),
                 GstLineSignJoinSql(docs), counted.sql, period.sql);
    out.params = counted.params + period.params;
    return out;
}

QString GstTaxRowJoinSql(const QString& codeColumn) {
    // Tax may hold several rows of a code; the first counts.
    return QStringLiteral(
               "LEFT JOIN (SELECT TaxCode, MIN(id) AS tid FROM Tax GROUP BY TaxCode) gt "
               "ON gt.TaxCode = %1 LEFT JOIN Tax t ON t.id = gt.tid ")
        .arg(codeColumn);
}

QString GstLineSignJoinSql(GstDocs docs) {
    // The one kind of line that counts against its documents ('' for none).
    return QStringLiteral("CROSS JOIN (SELECT '%1' AS against) gs ").arg(againstRecType(docs));
}

QString GstLineSignSql() {
    return QStringLiteral("(CASE WHEN l.Rec_Type = gs.against THEN -1 ELSE 1 END)");
}

QString GstLineOwnHeaderSql() {
    return QStringLiteral("(CASE WHEN l.Rec_Type = gs.against THEN 0 ELSE 1 END)");
}

QString GstQtySql() { return signedFigure("Qnty"); }
QString GstTaxableSql() { return signedFigure("TaxValue"); }
QString GstIgstSql() { return signedFigure("IGSTAMT"); }
QString GstCgstSql() { return signedFigure("CGSTAMT"); }
QString GstSgstSql() { return signedFigure("SGSTAMT"); }
QString GstTotalTaxSql() {
    return QStringLiteral("(%1 + %2 + %3)").arg(GstIgstSql(), GstCgstSql(), GstSgstSql());
}

QString GstPartyGstinSql() { return QStringLiteral("TRIM(COALESCE(p.VATNo, ''))"); }

QString GstRegisteredSql() {
    return QStringLiteral(
               "(CASE WHEN %1 <> '' AND UPPER(TRIM(COALESCE(p.Registationtype, ''))) "
               "NOT IN ('CONSUMER', 'UNREGISTERED') THEN 1 ELSE 0 END)")
        .arg(GstPartyGstinSql());
}

// The rule the recompute splits a line's GST by.
QString GstInterStateSql() { return PartyOutsideStateSql(QStringLiteral("p")); }

QString GstKnownCodeSql() { return QStringLiteral("(CASE WHEN t.id IS NULL THEN 0 ELSE 1 END)"); }
QString GstRateSql() { return QStringLiteral("t.taxRate"); }
QString GstZeroRatedSql() {
    return QStringLiteral(
        "(CASE WHEN t.id IS NOT NULL AND COALESCE(t.taxRate, 0) = 0 THEN 1 ELSE 0 END)");
}

SqlPart GstHeadSumsSql(const SqlPart& lines, const QString& taxType) {
    const QString type = taxType.trimmed().toUpper();
    const QString isHead = QStringLiteral(
        "CASE WHEN t.id IS NOT NULL AND UPPER(TRIM(COALESCE(t.TaxType, ''))) = ? THEN 1 ELSE 0 "
        "END");
    // Lines of one code (letter case aside) share its Tax row.
    SqlPart out;
    out.sql =
        QStringLiteral(
            "WITH z AS (SELECT l.Tax AS code, SUM(%2) AS tv, SUM(%3) AS gst %4 GROUP BY l.Tax), "
            "y AS (SELECT z.code, z.tv, z.gst, %1 AS head FROM z %5) "
            "SELECT x.name, y.tv, y.gst, 0 AS late, x.rate, x.code "
            "FROM (SELECT h.TaxCode AS code, h.TaxName AS name, COALESCE(h.taxRate, 0) AS rate "
            "FROM Tax h JOIN (SELECT TaxCode, MIN(id) AS tid FROM Tax GROUP BY TaxCode) f "
            "ON f.tid = h.id WHERE UPPER(TRIM(COALESCE(h.TaxType, ''))) = ?) x "
            "LEFT JOIN y ON y.code = x.code "
            "UNION ALL SELECT TRIM(COALESCE(y.code, '')), y.tv, y.gst, 1, 0, "
            "TRIM(COALESCE(y.code, '')) FROM y WHERE y.head = 0 "
            "ORDER BY 4, 5, 6")
            .arg(isHead, GstTaxableSql(), GstTotalTaxSql(), lines.sql,
                 GstTaxRowJoinSql(QStringLiteral("z.code")));
    out.params = lines.params;
    out.params << type << type;
    return out;
}

}  // namespace gst
