/*
 * Builds the registers with one routine driven by column descriptions. Each public loader pairs a
 * list from gstr1Columns or gstr2Columns with a matching GstLinesFrom, and loadLineList turns that
 * list into headings, widths, the SELECT, the cell formats and the sums. A column is added or
 * moved in its list alone, provided its SQL names only aliases the FROM joins. The totals label is
 * the exception: its column is a fixed number and has to stay clear of the money columns.
 */
#include "gst/gst_line_lists.h"

#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "gst/gst_lines.h"

namespace gst {

namespace {

enum class LineListCell {
    Text,     // the stored text, "" for Null
    RegType,  // the registration type, "Regular" when empty
    Date,     // "dd-MMM-yyyy"
    Plain,    // a rate or quantity as stored
    Money,    // "#0.00", summed in the totals row
    Empty,    // a column without content
};

// The sql is pasted into the SELECT and only the FROM's values are bound, so it must be a single
// expression without a ? of its own.
struct LineListColumn {
    const char* title;
    int width;  // twips; 0: the grid's default
    LineListCell kind;
    QString sql;  // what the column reads
    bool left = false;
};

const CellColour kLineListTotalsBack{255, 100, 100};
// Falls on the date in the plain lists and on Address 2 in the address lists, left of the first
// summed column in both.
constexpr int kLineListLabelCol = 4;

// The columns both registers share after the party's: the item, quantity and
// GST split.
QList<LineListColumn> lineListItemColumns(bool withUnit) {
    QList<LineListColumn> c = {
        {"Goods/Services", 3200, LineListCell::Text, QStringLiteral("l.Iname"), true},
        {"HSN/SAC", 1500, LineListCell::Text, QStringLiteral("i.HSNCODE"), true},
        // Signed as the line counts (Null stays Null).
        {"QTY", 1500, LineListCell::Plain, GstLineSignSql() + QStringLiteral(" * l.Qnty")},
    };
    if (withUnit) c << LineListColumn{"UNIT", 1500, LineListCell::Text, QStringLiteral("l.UNIT")};
    // Amounts carry the line's sign and count a Null as 0; the rates are shown as stored and stay
    // out of the totals.
    c << LineListColumn{"Taxable Value", 1500, LineListCell::Money, GstTaxableSql()}
      << LineListColumn{"IGST(%)", 1200, LineListCell::Plain, QStringLiteral("l.IGSTRATE")}
      << LineListColumn{"IGST Amt", 1500, LineListCell::Money, GstIgstSql()}
      << LineListColumn{"SGST(%)", 1200, LineListCell::Plain, QStringLiteral("l.SGSTRATE")}
      << LineListColumn{"SGST Amt", 1500, LineListCell::Money, GstSgstSql()}
      << LineListColumn{"CGST(%)", 1200, LineListCell::Plain, QStringLiteral("l.CGSTRATE")}
      << LineListColumn{"CGST Amt", 1500, LineListCell::Money, GstCgstSql()};
    return c;
}

// These come from the party's Head row, which is left-joined: without one the address is empty and
// the registration type reads "Regular".
QList<LineListColumn> lineListAddressColumns() {
    return {
        // Wider than 1500 twips, or the heading is cut.
        {"Registation Type", 1800, LineListCell::RegType, QStringLiteral("p.Registationtype")},
        {"Address 1", 1500, LineListCell::Text, QStringLiteral("p.Add1")},
        {"Address 2", 1500, LineListCell::Text, QStringLiteral("p.Add2")},
        {"Address 3", 1500, LineListCell::Text, QStringLiteral("p.ADD3")},
        {"Address 4", 1500, LineListCell::Text, QStringLiteral("p.AREA")},
    };
}

// Has no SQL, so loadLineList must skip it when it builds the SELECT; an empty entry would leave a
// stray comma.
const LineListColumn kLineListEmptyColumn{"", 0, LineListCell::Empty, QString()};

QList<LineListColumn> gstr1Columns(bool address) {
    QList<LineListColumn> c = {
        {"GSTIN/ UIN", 1500, LineListCell::Text, GstPartyGstinSql()},
        // The line's own name: a sale to an account without a Head row keeps it.
        {address ? "Customer Name" : "Head Name", 3500, LineListCell::Text, QStringLiteral("l.Acname")},
    };
    if (address)
        c << lineListAddressColumns()
          << LineListColumn{"Phone", 1500, LineListCell::Text, QStringLiteral("p.Phno")}
          << LineListColumn{"Mobile", 1500, LineListCell::Text, QStringLiteral("p.MNo")}
          << LineListColumn{"Email", 1500, LineListCell::Text, QStringLiteral("p.Email")};
    c << LineListColumn{"SateCode", 1500, LineListCell::Text, QStringLiteral("p.Fax")}
      << LineListColumn{"Invoice No.", 1200, LineListCell::Text, QStringLiteral("l.Billno")}
      << LineListColumn{"Date.", 1200, LineListCell::Date, QStringLiteral("l.Vdate")}
      << lineListItemColumns(true);
    // The last column has no heading in either form; only the plain list puts something in it, the
    // party's CType.
    c << (address ? kLineListEmptyColumn
                  : LineListColumn{"", 0, LineListCell::Text, QStringLiteral("p.CType")});
    return c;
}

QList<LineListColumn> gstr2Columns(bool address) {
    QList<LineListColumn> c = {
        {"GSTIN/ UIN", 1500, LineListCell::Text, GstPartyGstinSql()},
        {"Supplier's Name", 3500, LineListCell::Text, QStringLiteral("p.Acname")},
    };
    if (address) c << lineListAddressColumns();
    // Number and date are the supplier's, read from the Pur header, so these columns work only
    // over purchase documents.
    c << LineListColumn{address ? "Sate(Code)" : "Sate (Code)", 1500, LineListCell::Text,
                        QStringLiteral("p.Fax")}
      << LineListColumn{"Invoice No.", 1200, LineListCell::Text, QStringLiteral("h.PBillno")}
      << LineListColumn{"Date.", 1200, LineListCell::Date, QStringLiteral("h.PDate")}
      << lineListItemColumns(false);
    if (!address) c << kLineListEmptyColumn;
    return c;
}

// A date that cannot be read shows its stored text, where the HSN lists leave the cell empty.
QString lineListDate(const QVariant& v) {
    const QDate d = StoredDate(v);
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")) : NullText(v);
}

// One statement over the counted lines; one grid row per line, then the totals.
ReportGrid loadLineList(const QList<LineListColumn>& columns, const SqlPart& from,
                        ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, int(columns.size()));
    QStringList select;
    QList<int> shown;  // columns read, in the statement's order
    for (int c = 0; c < columns.size(); ++c) {
        const LineListColumn& col = columns[c];
        grid.setText(0, c, QString::fromUtf8(col.title));
        if (col.width > 0) grid.column(c).width = col.width;
        if (col.left) grid.column(c).align = CellAlign::Left;
        if (col.kind == LineListCell::Empty) continue;
        select << col.sql;
        shown << c;
    }
    // Sorted by l.Billno in the purchase lists too, although they show the supplier's number
    // instead; l.id settles lines with equal Srno, so the order is the same on each run.
    const QList<QVariantList> rows =
        read.rows(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                      QLatin1Char(' ') + from.sql +
                      QStringLiteral(" ORDER BY l.Billno, l.Srno, l.id"),
                  from.params);

    TotalsSpec totals;
    totals.labelCol = kLineListLabelCol;
    totals.label = QStringLiteral("Total");
    for (int c : shown)
        if (columns[c].kind == LineListCell::Money) totals.sums << std::pair{c, TotalRule::Money};
    totals.styleFrom = 1;
    totals.styleTo = grid.colCount() - 1;
    totals.back = kLineListTotalsBack;

    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.spareRow();
        // k counts the result's columns, c the grid's; they part after a skipped Empty column.
        // With one at grid column 2, shown would be 0, 1, 3 and k = 2 would write to column 3.
        for (int k = 0; k < shown.size(); ++k) {
            const int c = shown[k];
            const QVariant& v = r.value(k);
            switch (columns[c].kind) {
            case LineListCell::Money: grid.setNumber(row, c, NullVal(v)); break;
            case LineListCell::Date: grid.setText(row, c, lineListDate(v)); break;
            case LineListCell::RegType: {
                const QString type = NullText(v).trimmed();
                grid.setText(row, c, type.isEmpty() ? QStringLiteral("Regular") : type);
                break;
            }
            default: grid.setText(row, c, NullText(v)); break;
            }
        }
        // Keeps a free row below the one just filled for the next spareRow(): after row 1 the grid
        // has 3 rows, 0 to 2, and row 2 is free.
        grid.setRows(row + 2);
        read.writing(++done, int(rows.size()));
    }

    // Without lines the sums stay empty.
    if (rows.isEmpty()) totals.sums.clear();
    AddTotalsRow(grid, totals);
    return grid;
}

}  // namespace

ReportGrid LoadGstr1List(const ReportCriteria& criteria, ReportRead& read) {
    // Sales leaves out the goods taken back on a bill, so these totals can differ from those of
    // the HSN sale list, which nets them.
    return loadLineList(gstr1Columns(false),
                        GstLinesFrom(GstDocs::Sales, criteria.from, criteria.upto), read);
}

ReportGrid LoadGstr1AddressList(const ReportCriteria& criteria, ReportRead& read) {
    return loadLineList(gstr1Columns(true),
                        GstLinesFrom(GstDocs::Sales, criteria.from, criteria.upto), read);
}

ReportGrid LoadGstr2List(const ReportCriteria& criteria, ReportRead& read) {
    // PurchasesNet brings in the goods sent back on a bill as rows of their own, with quantity and
    // amounts negated: a stored quantity of 3 shows as -3. The period is tested on h.PDate, the
    // same date the row shows.
    return loadLineList(gstr2Columns(false),
                        GstLinesFrom(GstDocs::PurchasesNet, criteria.from, criteria.upto,
                                     GstPeriodOn::SupplierBillDate),
                        read);
}

ReportGrid LoadGstr2AddressList(const ReportCriteria& criteria, ReportRead& read) {
    return loadLineList(gstr2Columns(true),
                        GstLinesFrom(GstDocs::PurchasesNet, criteria.from, criteria.upto,
                                     GstPeriodOn::SupplierBillDate),
                        read);
}

}  // namespace gst
