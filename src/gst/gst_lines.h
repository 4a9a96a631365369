#pragma once
// The one rule for a document line's GST figures, read by every GST report.
//
// A report selects from GstLinesFrom() and writes its columns and groups with
// the pieces below; nothing works a figure out again. Aliases in the FROM:
//   l  the line (Sld)            h  its saved header (Sale, SalR, Pur, Purr)
//   p  the party: Head by the header's Acno (absent: unregistered)
//   i  the item (Product by the line's ICode)
//   t  the first Tax row of the line's code (absent: the code is unknown)
// Figures are the stored ones, a Null counting 0, signed as the line counts
// in its document; sums are of the unrounded values, rounded once when shown.
#include <QDate>
#include <QString>

#include "reports/report_sql.h"

namespace gst {

// Which saved documents' lines: sale bills, credit notes (sale returns of
// their own), purchase bills, debit notes (purchase returns of their own).
// Sales (Purchases) holds a bill's sale (purchase) lines alone, for lists
// that show the goods taken back (sent back) apart, as the bill register's
// Dr/CR column. SalesNet: sale bills with the goods each took back (its
// return lines, Rec_Type "L"); PurchasesNet: purchase bills with the goods
// each sent back (its return lines, Rec_Type "R"). The figures below count
// those lines against their bill, as the bill's amount and its posting do:
// what the returns declare.
enum class GstDocs { Sales, CreditNotes, Purchases, DebitNotes, SalesNet, PurchasesNet };

// The date a period selects on: the line's own, or the supplier's bill date
// of a purchase (Pur.PDate).
enum class GstPeriodOn { LineDate, SupplierBillDate };

// What a statement reads beside the line and its header: the party p, the
// item i and the tax row t. A statement that names none of one leaves it
// out, and reads no row of it for each line.
struct GstLineJoins {
    bool party = true, item = true, taxRow = true;
};
// Only the line and its header.
inline constexpr GstLineJoins kGstLinesAlone{false, false, false};

// "FROM … WHERE <counted lines of the kind> AND <period>", values bound.
// Both ends of the period are inclusive.
SqlPart GstLinesFrom(GstDocs docs, const QDate& from, const QDate& upto,
                     GstPeriodOn on = GstPeriodOn::LineDate, GstLineJoins joins = {});

// "LEFT JOIN … t": the first Tax row of the code in codeColumn (a header's
// freight code, say), as GstLinesFrom joins a line's.
QString GstTaxRowJoinSql(const QString& codeColumn);

// "CROSS JOIN … gs": what the figures below read to know which lines count
// against their document (GstLinesFrom joins it; a statement of its own over
// the documents' lines joins it too).
QString GstLineSignJoinSql(GstDocs docs);
// -1 for a line that counts against its document (goods taken back on a
// sale bill in SalesNet, sent back on a purchase bill in PurchasesNet), else 1.
QString GstLineSignSql();
// 1 for a line that has a header of its own, 0 for goods taken back or
// sent back on a bill (they belong to the bill); needs the same join.
QString GstLineOwnHeaderSql();

// Figures of a line as its document's sums count them (signed as above), a
// Null counting 0.
QString GstQtySql();      // Qnty
QString GstTaxableSql();  // TaxValue
QString GstIgstSql();
QString GstCgstSql();
QString GstSgstSql();
QString GstTotalTaxSql();  // IGST + CGST + SGST

// The party's GSTIN trimmed, "" without one or without a Head row.
QString GstPartyGstinSql();
// 1 when the party is registered: a GSTIN and a registration type other
// than "Consumer" and "Unregistered"; else 0 (no Head row included).
QString GstRegisteredSql();
// 1 when the party is outside the state: CType neither empty nor "Local"
// (letter case aside); else 0.
QString GstInterStateSql();
// 1 when the line's code has a Tax row; its rate; 1 when that rate is 0.
QString GstKnownCodeSql();
QString GstRateSql();
QString GstZeroRatedSql();

// The heads of a type over lines (a GstLinesFrom): each head (the first Tax
// row of a code whose TaxType is taxType, letter case and blanks aside) with
// the sums of its lines, Null when it has none, by rate then code; then each
// other code of the lines under its own name, so the rows add up to all the
// lines. Columns: name, taxable value, GST, 0 head / 1 other code, rate,
// code. One statement; the lines are summed by code first and each code's
// Tax row read once, so the lines need no tax row (kGstLinesAlone).
SqlPart GstHeadSumsSql(const SqlPart& lines, const QString& taxType);

}  // namespace gst
