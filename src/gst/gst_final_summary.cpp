/*
 * Fills one grid in a single pass: LoadFinalVATReport walks kFinalSummarySections, runs one
 * statement per entry through finalSummaryRows, writes the rows as they come and adds them up in
 * totals. The closing block is worked out from those totals alone, with no further read. The
 * table's order is therefore part of the calculation, as the totals are picked by index.
 */
#include "gst/gst_final_summary.h"

#include "common/nulls.h"
#include "gst/gst_lines.h"

namespace gst {

namespace {

struct FinalSummarySection {
    const char* title;
    const char* taxType;  // compared in capitals, the type's text trimmed
    GstDocs docs;
};

// The order gives totals[0] to totals[3] their meaning in LoadFinalVATReport, so a change here
// must be carried into its names and its net formula. Goods returned on a bill are already off in
// the Net sections and are not among the notes, so they are taken off once. The titles end in an
// open bracket, which the period text closes.
const FinalSummarySection kFinalSummarySections[] = {
    // A bill's purchases net of the goods it sent back, as the returns count them.
    {"Purchase (", "PURCHASE", GstDocs::PurchasesNet},
    {"Purchase Return (", "PURCHASE", GstDocs::DebitNotes},
    // A bill's sales net of the goods it took back, as the returns count them.
    {"Sale  (", "SALE", GstDocs::SalesNet},
    {"Sale Return  (", "SALE", GstDocs::CreditNotes},
};

const CellColour kFinalSummaryTitleBack{100, 255, 255};
const CellColour kFinalSummaryTotalBack{255, 100, 255};
const CellColour kFinalSummaryBlockBack{255, 255, 100};
const CellColour kFinalSummaryNetBack{255, 100, 100};

struct FinalSummaryFigures {
    double taxable = 0, gst = 0;
};

// Name, taxable value, GST of each head of the section's type, then of
// each other code of its lines, in the order shown. One statement.
QList<QVariantList> finalSummaryRows(ReportRead& read, const FinalSummarySection& s,
                                     const QDate& from, const QDate& upto) {
    // The heads statement sums by code and joins the Tax rows itself, so the lines are read
    // without party, item or tax row.
    const SqlPart rows =
        GstHeadSumsSql(GstLinesFrom(s.docs, from, upto, GstPeriodOn::LineDate, kGstLinesAlone),
                       QLatin1String(s.taxType));
    return read.rows(rows.sql, rows.params);
}

}  // namespace

ReportGrid LoadFinalVATReport(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid g(2, 5);
    g.setHeadings({QString(), QStringLiteral("GST HEAD"), QStringLiteral("Taxable Values"),
                   QStringLiteral("GST Amt")});
    g.hideColumn(0);
    g.column(1) = {4050, CellAlign::Left};
    g.column(2) = {4050, CellAlign::Centre};
    g.column(3) = {4000, CellAlign::Centre};

    const QString period = criteria.from.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('-') +
                           criteria.upto.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(')');
    const auto titleRow = [&](const QString& text, const CellColour& back, double size) {
        const int row = g.appendRow({QString(), text, QString()});
        g.styleRow(row, 2, 2, true, false, back, size);
        g.setAlign(row, 2, CellAlign::Centre);
    };
    const auto figuresRow = [&](const QString& name, const FinalSummaryFigures& f) {
        const int row = g.appendRow({name});
        g.setNumber(row, 2, f.taxable);
        g.setNumber(row, 3, f.gst);
        return row;
    };

    // One entry per section of the table; the array must grow with it, since section indexes it
    // unchecked.
    FinalSummaryFigures totals[4];
    int section = 0;
    for (const FinalSummarySection& s : kFinalSummarySections) {
        if (section > 0) g.appendRow({});
        titleRow(QLatin1String(s.title) + period, kFinalSummaryTitleBack, 10);
        const QList<QVariantList> rows = finalSummaryRows(read, s, criteria.from, criteria.upto);
        FinalSummaryFigures& total = totals[section];
        int written = 0;
        for (const QVariantList& r : rows) {
            // A head without lines keeps its row but brings Null sums, so both figures go through
            // NullVal before they are added.
            const FinalSummaryFigures f{NullVal(r.at(1)), NullVal(r.at(2))};
            figuresRow(NullText(r.at(0)), f);
            total.taxable += f.taxable;
            total.gst += f.gst;
            read.writing(++written, int(rows.size()));
        }
        const int row = figuresRow(QStringLiteral("Total :"), total);
        g.styleRow(row, 1, 4, true, false, kFinalSummaryTotalBack);
        ++section;
    }

    titleRow(QStringLiteral("Final GSTR 3B summary (") + period, kFinalSummaryBlockBack, 9);
    const char* const names[] = {"Total Purchase", "Total Purchase Return", "Total Sale",
                                 "Total Sale Return"};
    for (int i = 0; i < 4; ++i) figuresRow(QLatin1String(names[i]), totals[i]);
    // Takes a pointer to a member so that one formula serves both figures. Sales of 1000, sale
    // returns of 100, purchases of 600 and purchase returns of 50 give (1000 - 100) - (600 - 50) =
    // 350; a negative result means purchases outweigh sales.
    const auto net = [&](double FinalSummaryFigures::*part) {
        return (totals[2].*part - totals[3].*part) - (totals[0].*part - totals[1].*part);
    };
    const int row = figuresRow(QStringLiteral("Final Total "), {net(&FinalSummaryFigures::taxable),
                                                                net(&FinalSummaryFigures::gst)});
    g.styleRow(row, 1, 4, true, true, kFinalSummaryNetBack, 11);
    return g;
}

}  // namespace gst
