#include "gst/gstr3b.h"

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "gst/gst_lines.h"
#include "reports/report_sql.h"

namespace gst {

namespace {

const CellColour kGstr3bTitleBlue{50, 100, 255};
const CellColour kGstr3bRowYellow{255, 255, 100};
const CellColour kGstr3bTotalCyan{50, 255, 255};

struct Gstr3bSums {
    double taxable = 0, igst = 0, cgst = 0, sgst = 0;
    Gstr3bSums& operator+=(const Gstr3bSums& o) {
        taxable += o.taxable;
        igst += o.igst;
        cgst += o.cgst;
        sgst += o.sgst;
        return *this;
    }
};

// A side of the return: lines with GST inside the state, across it, and the
// rest (a rate of 0 or a code without a Tax row).
struct Gstr3bSide {
    Gstr3bSums local, inter, other;
};

// The class of a line: 1 local, 2 inter-state, 3 the rest; split by the
// given IGST expression.
QString gstr3bClassSql(const QString& igst) {
    return QStringLiteral(
               "(CASE WHEN COALESCE(%1, 0) <= 0 THEN 3 WHEN COALESCE(%2, 0) <> 0 THEN 2 ELSE 1 "
               "END)")
        .arg(GstRateSql(), igst);
}

// One grouped statement over two kinds of documents: the first adds, the
// second (its returns) takes off, each line in the class its IGST gives.
Gstr3bSide gstr3bSide(ReportRead& read, const SqlPart& adds, const QString& addsIgst,
                      const SqlPart& takes, const QString& takesIgst) {
    auto part = [](const QString& sign, const SqlPart& from, const QString& igst) {
        const QString cls = gstr3bClassSql(igst);
        return QStringLiteral(
                   "SELECT %1 AS sgn, %2 AS cls, SUM(%3), SUM(%4), SUM(%5), SUM(%6) %7 "
                   "GROUP BY %2")
            .arg(sign, cls, GstTaxableSql(), GstIgstSql(), GstCgstSql(), GstSgstSql(), from.sql);
    };
    const QString sql = part(QStringLiteral("1"), adds, addsIgst) + QStringLiteral(" UNION ALL ") +
                        part(QStringLiteral("-1"), takes, takesIgst);
    Gstr3bSide side;
    for (const QVariantList& r : read.rows(sql, adds.params + takes.params)) {
        const double sign = NullVal(r[0]);
        const int cls = int(NullVal(r[1]));
        Gstr3bSums& to = cls == 1 ? side.local : cls == 2 ? side.inter : side.other;
        to.taxable += sign * NullVal(r[2]);
        to.igst += sign * NullVal(r[3]);
        to.cgst += sign * NullVal(r[4]);
        to.sgst += sign * NullVal(r[5]);
    }
    return side;
}

// Sale lines by their date and their own IGST, net of the goods taken back
// on the bills and of credit notes.
Gstr3bSide gstr3bOutward(ReportRead& read, const QDate& from, const QDate& upto) {
    return gstr3bSide(read, GstLinesFrom(GstDocs::SalesNet, from, upto), GstIgstSql(),
                      GstLinesFrom(GstDocs::CreditNotes, from, upto), GstIgstSql());
}

// Purchase lines by the supplier's bill date, split by the bill's IGST, net
// of the goods sent back on the bills and of debit notes by their date and
// their document's IGST.
Gstr3bSide gstr3bInward(ReportRead& read, const QDate& from, const QDate& upto) {
    const QString headerIgst = QStringLiteral("h.IGSTAMT");
    return gstr3bSide(
        read, GstLinesFrom(GstDocs::PurchasesNet, from, upto, GstPeriodOn::SupplierBillDate),
        headerIgst, GstLinesFrom(GstDocs::DebitNotes, from, upto), headerIgst);
}

// Amounts as shown: two decimals, the number kept.
void gstr3bMoney(ReportGrid& g, int row, int col, double value) { g.setNumber(row, col, value); }

// The "Total Tax Amount": the sum of the shown amounts, to paise, plain.
void gstr3bTaxTotal(ReportGrid& g, int row, std::initializer_list<int> cols) {
    double sum = 0;
    for (int c : cols) sum += RoundHalfAway(NullVal(g.text(row, c)), 2);
    sum = RoundHalfAway(sum, 2);
    g.setPlainNumber(row, 7, sum);
}

void gstr3bCess(ReportGrid& g, int row) { g.setNumber(row, 6, 0, QStringLiteral("#0")); }

// Kinds of value rows: which of IGST, CGST and SGST a row shows and which
// it adds up in "Total Tax Amount".
enum class Gstr3bRowKind { OutLocal, OutInter, Other, InLocal, InInter, Totals };

void gstr3bValues(ReportGrid& g, int row, Gstr3bRowKind kind, const Gstr3bSums& s) {
    const bool igst = kind != Gstr3bRowKind::OutLocal;
    const bool split = kind != Gstr3bRowKind::OutInter;
    gstr3bMoney(g, row, 2, s.taxable);
    if (igst) gstr3bMoney(g, row, 3, s.igst);
    if (split) {
        gstr3bMoney(g, row, 4, s.cgst);
        gstr3bMoney(g, row, 5, s.sgst);
    }
    gstr3bCess(g, row);
    switch (kind) {
        case Gstr3bRowKind::OutLocal:
        case Gstr3bRowKind::InLocal:
            gstr3bTaxTotal(g, row, {4, 5});
            break;
        case Gstr3bRowKind::OutInter:
        case Gstr3bRowKind::InInter:
            gstr3bTaxTotal(g, row, {3});
            break;
        case Gstr3bRowKind::Totals:
            gstr3bTaxTotal(g, row, {3, 4, 5});
            break;
        case Gstr3bRowKind::Other:
            break;
    }
}

void gstr3bTitles(ReportGrid& g, int row) {
    const QStringList titles{
        QStringLiteral("Nature of Supplies"),   QStringLiteral("Total Taxable value"),
        QStringLiteral("Integrated Tax(IGST)"), QStringLiteral("Central Tax (CGST)"),
        QStringLiteral("State / UT Tax(SGST)"), QStringLiteral("CESS"),
        QStringLiteral("Total Tax Amount")};
    for (int i = 0; i < titles.size(); ++i) g.setText(row, 1 + i, titles[i]);
    g.styleRow(row, 0, 9, true, false, kGstr3bTitleBlue);
}

void gstr3bSectionHead(ReportGrid& g, int row, const QString& text) {
    g.setText(row, 1, text);
    g.styleRow(row, 0, 9, false, false, kGstr3bTitleBlue);
    g.styleRow(row, 1, 1, true, true, kGstr3bTitleBlue, 13);
}

void gstr3bMainRow(ReportGrid& g, int row, const QString& text) {
    g.setText(row, 1, text);
    g.styleRow(row, 1, 1, true, true, kGstr3bRowYellow, 11);
}

// A side's rows: "(a)" to "(e)", the total and its repeat.
struct Gstr3bSideTexts {
    const char* head;
    const char* a;
    const char* c;
    const char* e;
    const char* total;
    const char* repeat;
};

void gstr3bWriteSide(ReportGrid& g, int headRow, const Gstr3bSideTexts& t, const Gstr3bSide& s,
                     bool outward) {
    gstr3bSectionHead(g, headRow, QString::fromLatin1(t.head));
    gstr3bTitles(g, headRow + 1);
    const int a = headRow + 2;
    gstr3bMainRow(g, a, QString::fromLatin1(t.a));
    gstr3bValues(g, a, outward ? Gstr3bRowKind::OutLocal : Gstr3bRowKind::InLocal, s.local);
    g.setText(a + 1, 1, QStringLiteral("(b) Taxable"));
    gstr3bValues(g, a + 1, outward ? Gstr3bRowKind::OutLocal : Gstr3bRowKind::InLocal, s.local);
    gstr3bMainRow(g, a + 2, QString::fromLatin1(t.c));
    gstr3bValues(g, a + 2, outward ? Gstr3bRowKind::OutInter : Gstr3bRowKind::InInter, s.inter);
    g.setText(a + 3, 1, QStringLiteral("(d) Taxable"));
    gstr3bValues(g, a + 3, outward ? Gstr3bRowKind::OutInter : Gstr3bRowKind::InInter, s.inter);
    g.setText(a + 4, 1, QString::fromLatin1(t.e));
    gstr3bValues(g, a + 4, Gstr3bRowKind::Other, s.other);
    // The "(e)" row stays out of the totals.
    Gstr3bSums total;
    total.taxable = s.local.taxable + s.inter.taxable;
    total.igst = s.inter.igst;
    total.cgst = s.local.cgst;
    total.sgst = s.local.sgst;
    g.setText(a + 5, 1, QString::fromLatin1(t.total));
    gstr3bValues(g, a + 5, Gstr3bRowKind::Totals, total);
    g.setText(a + 6, 1, QString::fromLatin1(t.repeat));
    gstr3bValues(g, a + 6, Gstr3bRowKind::Totals, total);
    g.styleRow(a + 6, 0, 9, true, true, kGstr3bTotalCyan, 10);
}

// The sale bills' freight of the month, where Sale keeps it.
bool gstr3bSaleHasFreight(ReportRead& read) {
    int found = 0;
    for (const QVariantList& r :
         read.rows(dialect::columnListSql(read.db().engine()), {QStringLiteral("Sale")})) {
        const QString name = NullText(r[0]);
        for (const char* want : {"FTAX", "Fright", "BILLTYPE"})
            if (name.compare(QLatin1String(want), Qt::CaseInsensitive) == 0) ++found;
    }
    return found == 3;
}

// Freight of taxed codes goes with the taxable supplies, the rest with the
// nil-rated ones; its tax by the bill type, as the lines' by their IGST.
void gstr3bAddFreight(ReportRead& read, const QDate& from, const QDate& upto, Gstr3bSums& taxed,
                      Gstr3bSums& nil) {
    const SqlPart period = PeriodSql(QStringLiteral("s.Vdate"), from, upto);
    const QString local = QStringLiteral(
        "(CASE WHEN UPPER(TRIM(COALESCE(s.BILLTYPE, ''))) = 'LOCAL' THEN 1 ELSE 0 END)");
    const QString isTaxed =
        QStringLiteral("(CASE WHEN COALESCE(%1, 0) > 0 THEN 1 ELSE 0 END)").arg(GstRateSql());
    const QString sql = QStringLiteral(
                            "SELECT %1, %2, SUM(COALESCE(s.Fright, 0)), "
                            "SUM(COALESCE(s.Fright, 0) * COALESCE(%3, 0) * 0.01) FROM Sale s %4"
                            "WHERE %5 GROUP BY %1, %2")
                            .arg(local, isTaxed, GstRateSql(),
                                 GstTaxRowJoinSql(QStringLiteral("s.FTAX")), period.sql);
    for (const QVariantList& r : read.rows(sql, period.params)) {
        const bool isLocal = NullVal(r[0]) != 0;
        const double freight = NullVal(r[2]);
        const double tax = NullVal(r[3]);
        if (NullVal(r[1]) == 0) {
            nil.taxable += freight;
            continue;
        }
        taxed.taxable += freight;
        if (isLocal) {
            taxed.cgst += tax / 2;
            taxed.sgst += tax / 2;
        } else {
            taxed.igst += tax;
        }
    }
}

enum class Gstr3bRowStyle { Plain, Title, BoldTitle };

struct Gstr3bCellText {
    int col = 0;
    const char16_t* text = nullptr;
};

struct Gstr3bMonthRow {
    int row;
    Gstr3bRowStyle style;
    Gstr3bCellText cells[9];
};

// The texts as the return's form words them, trailing blanks included.
const Gstr3bMonthRow kGstr3bMonthRows[] = {
    {1,
     Gstr3bRowStyle::Title,
     {{1, u"3.1 Details of Outward Supplies and inward supplies liable to reverse charge"}}},
    {3,
     Gstr3bRowStyle::BoldTitle,
     {{1, u"Nature of Supplies"},
      {2, u"Total Taxable value"},
      {3, u"Integrated Tax(IGST)"},
      {4, u"Central Tax (CGST)"},
      {5, u"State / UT Tax(SGST)"},
      {6, u"CESS"}}},
    {4,
     Gstr3bRowStyle::Plain,
     {{1, u"( a) Outward taxable supplies (other than zero rated, nil rated and exempted)"}}},
    {5, Gstr3bRowStyle::Plain, {{1, u"( b) Outward taxable supplies (zero rated)"}}},
    {6, Gstr3bRowStyle::Plain, {{1, u"( c) Other outward supplies, (Nil rated, exempted)"}}},
    {7, Gstr3bRowStyle::Plain, {{1, u"( d) Inward supplies (liable to reverse charge)"}}},
    {8, Gstr3bRowStyle::Plain, {{1, u"( e) Non GST outward supplies"}}},
    {9,
     Gstr3bRowStyle::Title,
     {{1,
       u"3.2 Of the supplies shown in 3.1 (a) above, details of inter-State supplies made to "
       u"unregistered persons,"}}},
    {11,
     Gstr3bRowStyle::BoldTitle,
     {{2, u"Place of Supply (State/UT)"},
      {3, u"Total Taxable Value"},
      {4, u"Amount of Integrated Tax"}}},
    {12, Gstr3bRowStyle::Plain, {{1, u"Place of Supply (State/UT)"}}},
    {13, Gstr3bRowStyle::Plain, {{1, u"Supplies made to Composition Taxable Persons"}}},
    {14, Gstr3bRowStyle::Plain, {{1, u"Supplies made to UIN Holders)"}}},
    {15, Gstr3bRowStyle::Title, {{1, u"Eligible ITC"}}},
    {17,
     Gstr3bRowStyle::BoldTitle,
     {{1, u"Details"},
      {2, u"Integrated Tax"},
      {3, u"Central Tax"},
      {4, u"State/ UT Tax "},
      {5, u"Cess"}}},
    {18, Gstr3bRowStyle::Plain, {{1, u"(A) ITC Available (whether in full or part)"}}},
    {19, Gstr3bRowStyle::Plain, {{1, u"(1) Import of goods"}}},
    {20, Gstr3bRowStyle::Plain, {{1, u"(2) Import of services"}}},
    {21, Gstr3bRowStyle::Plain, {{1, u"(3) Inward supplies liable to reverse charge (other"}}},
    {22, Gstr3bRowStyle::Plain, {{1, u"Than 1 & 2 above)"}}},
    {23, Gstr3bRowStyle::Plain, {{1, u"(4) Inward supplies from ISD"}}},
    {24, Gstr3bRowStyle::Plain, {{1, u"(5) All other ITC"}}},
    {25, Gstr3bRowStyle::Plain, {{1, u"(B) ITC Reversed"}}},
    {26, Gstr3bRowStyle::Plain, {{1, u"(1) As per rules 42 & 43 of CGST Rules"}}},
    {27, Gstr3bRowStyle::Plain, {{1, u"(2) Others"}}},
    {28, Gstr3bRowStyle::Plain, {{1, u"(C) Net ITC Available (A) – (B)"}}},
    {29, Gstr3bRowStyle::Plain, {{1, u"(D) Ineligible ITC"}}},
    {30, Gstr3bRowStyle::Plain, {{1, u"(1) As per section 17(5)"}}},
    {31, Gstr3bRowStyle::Plain, {{1, u"(2) Others"}}},
    {32, Gstr3bRowStyle::Title, {{1, u"Values of exempt, nil-rated and non-GST inward supplies"}}},
    {34,
     Gstr3bRowStyle::BoldTitle,
     {{1, u"Nature of supplies"}, {2, u"Inter-State supplies"}, {3, u" Intra-State supplies"}}},
    {35,
     Gstr3bRowStyle::Plain,
     {{1, u"From a supplier under composition scheme, Exempt and Nil rated supplyt  "}}},
    {36, Gstr3bRowStyle::Plain, {{1, u"Non GST supply  "}}},
    {37, Gstr3bRowStyle::Title, {{1, u"Payment of Tax"}}},
    {39,
     Gstr3bRowStyle::BoldTitle,
     {{1, u"Description"},
      {2, u"Tax payable "},
      {3, u"Integrated Tax  "},
      {4, u"Central Tax "},
      {5, u"State/UT tax    "},
      {6, u"Tax Paid TDS/TCS    "},
      {7, u"Tax/Cess paid in cash"},
      {8, u"Interest"},
      {9, u"Late Fee"}}},
    {40, Gstr3bRowStyle::Plain, {{1, u"Integrated Tax"}}},
    {41, Gstr3bRowStyle::Plain, {{1, u"Central Tax"}}},
    {42, Gstr3bRowStyle::Plain, {{1, u"State/UT Tax"}}},
    {43, Gstr3bRowStyle::Plain, {{1, u"Cess"}}},
    {44, Gstr3bRowStyle::Title, {{1, u"TDS/TCS Credit"}}},
    {46,
     Gstr3bRowStyle::BoldTitle,
     {{1, u"Details"}, {2, u"Integrated Tax"}, {3, u"Central Tax "}, {4, u"State/UT tax    "}}},
    {47, Gstr3bRowStyle::Plain, {{1, u"TDS"}}},
    {48, Gstr3bRowStyle::Plain, {{1, u"TSC"}}},
};

void gstr3bMonthValues(ReportGrid& g, int row, const Gstr3bSums& s) {
    gstr3bMoney(g, row, 2, s.taxable);
    gstr3bMoney(g, row, 3, s.igst);
    gstr3bMoney(g, row, 4, s.cgst);
    gstr3bMoney(g, row, 5, s.sgst);
    gstr3bCess(g, row);
}

}  // namespace

ReportGrid FillGstr3bSummary(ReportRead& read, const QDate& from, const QDate& upto) {
    const Gstr3bSide out = gstr3bOutward(read, from, upto);
    const Gstr3bSide in = gstr3bInward(read, from, upto);

    ReportGrid g(25, 10);
    g.column(1) = {7000, CellAlign::Left};
    for (int c = 2; c <= 6; ++c) g.column(c).width = 2000;
    g.column(7).width = 2500;
    g.setText(
        1, 1,
        QStringLiteral("Details of Outward Supplies and inward supplies liable to reverse charge"));
    g.styleRow(1, 0, 9, false, false, kGstr3bTitleBlue);
    gstr3bWriteSide(
        g, 3,
        {"Outword Supplies", "(a) Local Sales", "(c) Inter State Sales",
         "(e) Outward taxable supplies (zero rated)", "Total Outword Supplies", "Total Liability"},
        out, true);
    gstr3bWriteSide(g, 14,
                    {"Inword Supplies", "(a) Local Purchases", "(c) Inter State Purchases",
                     "(e) Inward taxable supplies (zero rated)", "Total Inword Supplies",
                     "Total Input Tax Credit"},
                    in, false);
    read.writing(g.rowCount(), g.rowCount());
    return g;
}

ReportGrid FillGstr3bMonthGrid(ReportRead& read, int year, int month) {
    Gstr3bSums taxed, nil;
    if (year >= 1 && year <= 9999 && month >= 1 && month <= 12) {
        const QDate from(year, month, 1);
        const QDate upto = from.addMonths(1).addDays(-1);
        const Gstr3bSide out = gstr3bOutward(read, from, upto);
        taxed = out.local;
        taxed += out.inter;
        nil = out.other;
        if (gstr3bSaleHasFreight(read)) gstr3bAddFreight(read, from, upto, taxed, nil);
    }

    ReportGrid g(50, 10);
    g.column(1) = {9000, CellAlign::Left};
    for (int c = 2; c <= 5; ++c) g.column(c).width = 2000;
    for (const Gstr3bMonthRow& r : kGstr3bMonthRows) {
        for (const Gstr3bCellText& c : r.cells)
            if (c.text) g.setText(r.row, c.col, QString::fromUtf16(c.text));
        if (r.style != Gstr3bRowStyle::Plain)
            g.styleRow(r.row, 0, 9, r.style == Gstr3bRowStyle::BoldTitle, false, kGstr3bTitleBlue);
    }
    gstr3bMonthValues(g, 4, taxed);
    // No exports or supplies to SEZ are recorded: nothing is zero rated.
    gstr3bMonthValues(g, 5, Gstr3bSums{});
    gstr3bMonthValues(g, 6, nil);
    read.writing(g.rowCount(), g.rowCount());
    return g;
}

}  // namespace gst
