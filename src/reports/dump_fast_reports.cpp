/*
 * Reports which items hardly sold and which sold well in the last days, as a summary or with batch
 * details. DumpFastSql builds the query, ReadDumpFast copies its rows into a DumpFastData together
 * with the settings, and WriteDumpFastReport picks one of four writers from the kind and the
 * detail flag. The writers need no database; they print through the global report stream and share
 * the global left margin and line count. The row order set in the query matters to the detail
 * writer that groups rows by item.
 */
#include "reports/dump_fast_reports.h"

#include <algorithm>
#include <cmath>

#include "common/nulls.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "printing/text_document_frame.h"

// Decimals are cut off, so 30.9 gives 30. The finite test and the clamp come before the cast
// because converting a double outside the range of int is undefined, and a NaN would pass through
// the clamp unchanged.
int WindowDays(const QString& daysText) {
    const double n = LeadingNumber(daysText);
    // Beyond any calendar a shop keeps; keeps the date arithmetic in range.
    constexpr double kMaxDays = 1000000;
    if (!std::isfinite(n)) return 0;
    return int(std::trunc(std::clamp(n, -kMaxDays, kMaxDays)));
}

// Today is in the window as well: 30 days back from 31 March starts at 1 March and covers 31
// dates. A negative number puts the start after today, so no sale line matches.
QDate WindowStart(const QDate& today, const QString& daysText) {
    return today.addDays(-WindowDays(daysText));
}

// Products are the base of the query and the sales are joined with a LEFT JOIN, because an item
// without a sale in the window would otherwise vanish, and it is just what the dump report looks
// for.
DumpFastStatement DumpFastSql(Engine, DumpFastKind kind, const DumpFastSettings& s,
                              const QDate& today) {
    DumpFastStatement st;
    // The item's saved sale lines ("B") of the window under its current name:
    // a line kept under an earlier name of the item does not count.
    const QString sums = QStringLiteral(
        "SELECT l.ICode AS icode, l.IName AS iname, SUM(COALESCE(l.Qnty, 0)) AS qty, "
        "SUM(COALESCE(l.Rate, 0) * COALESCE(l.Qnty, 0)) AS amt FROM Sld l "
        "WHERE l.Rec_Type = ? AND l.COUNTERNO = 'B' AND l.Vdate >= ? AND l.Vdate <= ? "
        "GROUP BY l.ICode, l.IName");
    // The three question marks of the sums come first in the finished text, so their values are
    // bound before the filter's.
    st.params << QStringLiteral("S") << SqlDateParam(WindowStart(today, s.daysText))
              << SqlDateParam(today);
    // Seven nulls hold the places of the batch fields, so the result has 15 columns with or
    // without details.
    QString batch = QStringLiteral(", NULL, NULL, NULL, NULL, NULL, NULL, NULL");
    QString batchJoin;
    QString batchOrder;
    if (s.detail) {
        batch = QStringLiteral(", b.IName, b.Bhno, b.MRP, b.SRate, b.PRate, b.CurQty, b.NRate");
        // The limits stand in the join condition and not in a WHERE. A product that fails them
        // keeps its row with empty batch fields, so its stock can still be counted where the
        // report asks for it.
        if (kind == DumpFastKind::Dump) {
            // Only a dump item's batches are written, and without "Nill Stock
            // Product" only those of an item in stock.
            batchJoin = QStringLiteral(
                " LEFT JOIN Batch b ON b.ICode = p.ICode AND "
                "COALESCE(s.qty, 0) < 1");
            if (!s.nillStock) batchJoin += QStringLiteral(" AND p.CurQty > 0");
            // A dump item can bring several batches, which are listed in the order of their ids.
            batchOrder = QStringLiteral(", b.id");
        } else {
            // The item's first batch alone.
            batchJoin = QStringLiteral(
                " LEFT JOIN Batch b ON b.id = (SELECT MIN(b1.id) FROM Batch b1 WHERE b1.ICode = "
                "p.ICode)");
        }
    }
    // The three parts are filled in by one arg call, so a percent sign inside one of them is not
    // taken for a place marker. The order of the columns is what ReadDumpFast indexes.
    st.sql = QStringLiteral(
                 "SELECT p.id, p.ICode, p.IName, p.LotNo, p.CurQty, p.SRate, s.qty, s.amt%1 "
                 "FROM Product p LEFT JOIN (%2) s ON s.icode = p.ICode AND s.iname = p.IName%3")
                 .arg(batch, sums, batchJoin);
    const QString filter = s.filter.trimmed();
    if (!filter.isEmpty()) {
        // The same filter text means a company for the dump report and an exact item name for the
        // fast moving one.
        st.sql += kind == DumpFastKind::Dump ? QStringLiteral(" WHERE p.Company = ?")
                                             : QStringLiteral(" WHERE p.IName = ?");
        st.params << filter;
    }
    // The id after the name keeps two products of the same name apart, so that the rows of one
    // item stay together for forEachItem.
    st.sql += QStringLiteral(" ORDER BY p.IName, p.id") + batchOrder;
    return st;
}

DumpFastData ReadDumpFast(ReportRead& read, DumpFastKind kind, const DumpFastSettings& s,
                          const QDate& today) {
    DumpFastData d;
    d.kind = kind;
    d.settings = s;
    d.today = today;
    const DumpFastStatement st = DumpFastSql(read.db().engine(), kind, s, today);
    const QList<QVariantList> rows = read.rows(st.sql, st.params);
    d.rows.reserve(rows.size());
    int done = 0;
    for (const QVariantList& r : rows) {
        DumpFastRow x;
        x.itemId = r[0].toLongLong();
        x.icode = NullText(r[1]);
        x.iname = NullText(r[2]);
        x.lotNo = NullText(r[3]);
        x.curQty = NullVal(r[4]);
        x.sRate = NullVal(r[5]);
        x.soldQty = NullVal(r[6]);
        x.soldAmount = NullVal(r[7]);
        // A batch row always has its item code.
        x.hasBatch = s.detail && !r[9].isNull();
        if (x.hasBatch) {
            x.batchName = NullText(r[8]);
            x.bhno = NullText(r[9]);
            x.mrp = NullVal(r[10]);
            x.bSRate = NullVal(r[11]);
            x.bPRate = NullVal(r[12]);
            x.bCurQty = NullVal(r[13]);
            x.nRate = NullVal(r[14]);
        }
        d.rows.append(std::move(x));
        // Progress is passed on after every 4096 rows; 10000 rows report at 4096 and 8192.
        if (++done % 4096 == 0) read.writing(done, int(rows.size()));
    }
    return d;
}

namespace {

// The text is taken by value, which gives PadRight and PadLeft a variable of their own when the
// caller passes a literal or a temporary.
QString pr(QString text, int width) { return PadRight(text, width); }
QString pl(QString text, int width) { return PadLeft(text, width); }

// A line after the left margin.
void marginLine(const QString& text) {
    SpaceWrite(gLeftMargin);
    gReportStream.writeLine(text);
}

// Must stay in step with the "< 1" in the batch join of DumpFastSql, or items would be printed
// without their batches. An item that sold 0.4 still counts as not sold.
bool isDumpItem(const DumpFastRow& r) { return r.soldQty < 1; }

// Either the amount or the quantity decides, not both. The limit itself qualifies: with a quantity
// limit of 10, 10 passes and 9.5 does not.
bool qualifies(const DumpFastRow& r, const DumpFastSettings& s) {
    return s.amountLimit ? r.soldAmount >= LeadingNumber(s.amountText)
                         : r.soldQty >= LeadingNumber(s.qtyText);
}

// The rows of one item (its batches in the details).
template <typename Each>
void forEachItem(const QList<DumpFastRow>& rows, Each each) {
    // Compares neighbouring rows, so it relies on the order of the query: item ids 5, 5, 7 give a
    // group of two and a group of one. A group holds at least one row, which lets the callers use
    // its front.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i + 1;
        while (end < rows.size() && rows[end].itemId == rows[i].itemId) ++end;
        each(rows.mid(i, end - i));
        i = end;
    }
}

void summaryHeading(const DumpFastData& d, int width, const QString& title,
                    const QString& caption) {
    // Corrects the global itself, so the lines written after the heading use the same margin.
    if (gLeftMargin < 0) gLeftMargin = 0;
    WriteCentredLine(gCompanyName, width);
    WriteCentredLine(gCompanyAdd1, width);
    WriteCentredLine(title, width);
    gReportStream.writeLine();
    marginLine(pr(caption, 34) + pr(d.settings.daysText, 12));
    marginLine(kSO + d.settings.filter.trimmed() + kDC2);
}

// 100 characters in condensed print cover the 97 that the columns below add up to: 25 + 12 + 6 *
// 10.
QString detailRule() { return kSI + Replicate(QStringLiteral("="), 100) + kDC2; }

void detailHeading(const DumpFastData& d, const QString& title, const QString& caption) {
    if (gLeftMargin < 0) gLeftMargin = 0;
    WriteCentredLine(gCompanyName, 77);
    WriteCentredLine(gCompanyAdd1, 77);
    WriteCentredLine(title, 77);
    gReportStream.writeLine();
    marginLine(pr(caption, 34) + pr(d.settings.daysText, 12));
    marginLine(kSO + d.settings.filter.trimmed() + kDC2);
    marginLine(detailRule());
    // The printer stays condensed into the rule below.
    marginLine(kSI + pr(QStringLiteral("Item Name"), 25) + pr(QStringLiteral("Batch"), 12) +
               pl(QStringLiteral("MRP"), 10) + pl(QStringLiteral("Sale Rate"), 10) +
               pl(QStringLiteral("Pur Rate"), 10) + pl(QStringLiteral("Sale Qty"), 10) +
               pl(QStringLiteral("Rate"), 10) + pl(QStringLiteral("Total"), 10));
    marginLine(detailRule());
}

// The 47 blanks go out before kSI and so at normal width, while the label and the two sums after
// it are condensed.
void detailEnd(double qty, double amount) {
    marginLine(detailRule());
    SpaceWrite(gLeftMargin);
    gReportStream.writeLine(Blanks(47) + kSI + pr(QStringLiteral("TOTAL :="), 14) +
                            pl(Money(qty), 16) + pl(Money(amount), 20) + kDC2);
    marginLine(detailRule());
}

}  // namespace

void DumpStock(const DumpFastData& d) {
    ReplaceDevTxt([&] {
        // The heading and the column captions up to the second rule are nine line writes, so the
        // count starts there and the item lines continue it.
        gLineNo = 9;
        summaryHeading(d, 77, QStringLiteral("Dump Stock  Report"),
                       QStringLiteral("Not Sold Since Last Days   :"));
        const QString rule = Replicate(QStringLiteral("="), 77);
        marginLine(rule);
        marginLine(pr(QStringLiteral("Item Name"), 38) + pl(QStringLiteral("Sale Qty"), 12) +
                   pl(QStringLiteral("Rate"), 12) + pl(QStringLiteral("Total"), 12));
        marginLine(rule);
        double qty = 0, value = 0;
        for (const DumpFastRow& r : d.rows) {
            if (!isDumpItem(r)) continue;
            const double stockValue = r.curQty * r.sRate;
            // With nillStock set, items with zero or negative stock are printed as well.
            if (d.settings.nillStock || r.curQty > 0) {
                marginLine(pr(FirstOf(r.iname, 37), 38) + pl(Money(r.curQty), 12) +
                           pl(Money(r.sRate), 12) + pl(Money(stockValue), 12));
                // Counted for printed items alone, before the page check, so the check sees the
                // line just written.
                ++gLineNo;
                PageBreak(gLineNo);
            }
            // Printed or not, its stock is in the totals.
            qty += r.curQty;
            value += stockValue;
        }
        marginLine(rule);
        // The 24 blanks and the 14 of the label make up the 38 of the item name, which puts the
        // quantity under its column; the 24 of the value span Rate and Total.
        marginLine(Blanks(24) + pr(QStringLiteral("TOTAL :="), 14) + pl(Money(qty), 12) +
                   pl(Money(value), 24));
        marginLine(rule);
    });
}

void FastMovingStock(const DumpFastData& d) {
    ReplaceDevTxt([&] {
        gLineNo = 9;
        summaryHeading(d, 97, QStringLiteral("Fast Moving Product"),
                       QStringLiteral("Sold Since Last Days   :"));
        const QString rule = Replicate(QStringLiteral("="), 97);
        marginLine(rule);
        marginLine(pr(QStringLiteral("Barcode"), 15) + pr(QStringLiteral("ICODE"), 12) +
                   pr(QStringLiteral("Item Name"), 45) + pl(QStringLiteral("Sale Qty"), 12) +
                   pl(QStringLiteral("Total"), 12));
        marginLine(rule);
        double qty = 0, amount = 0;
        // The limit decides about printing but not about the totals: with a limit of 10 and items
        // that sold 20 and 3, one line is printed and the total quantity is 23.
        for (const DumpFastRow& r : d.rows) {
            if (qualifies(r, d.settings))
                marginLine(pr(r.lotNo, 15) + pr(r.icode, 12) + pr(FirstOf(r.iname, 44), 45) +
                           pl(Money(r.soldQty), 12) + pl(Money(r.soldAmount), 12));
            qty += r.soldQty;
            amount += r.soldAmount;
        }
        marginLine(rule);
        // 24 blanks and the 48 of the label equal the 15 + 12 + 45 of the first three columns.
        marginLine(Blanks(24) + pr(QStringLiteral("TOTAL :="), 48) + pl(Money(qty), 12) +
                   pl(Money(amount), 12));
        marginLine(rule);
    });
}

void DumpStockDetail(const DumpFastData& d) {
    ReplaceDevTxt([&] {
        gLineNo = 9;
        detailHeading(d, QStringLiteral("Dump Stock  Report"),
                      QStringLiteral("Not Sold Since Last Days   :"));
        // Sums in doubles: a whole-number sum made three sales of 0.4 nothing.
        double qty = 0, amount = 0;
        forEachItem(d.rows, [&](const QList<DumpFastRow>& item) {
            const DumpFastRow& head = item.front();
            if (!isDumpItem(head)) return;
            // The product's stock is repeated on its batch rows, so it is taken from the first
            // one: a stock of 12 in three batches adds 12, not 36. It is added before the stock
            // test below, so an item left out of the list still counts here, while the amount
            // grows from the batches written.
            qty += head.curQty;
            if (!d.settings.nillStock && head.curQty <= 0) return;
            bool first = true;
            for (const DumpFastRow& b : item) {
                if (!b.hasBatch) continue;
                // The name line waits for the first real batch, so an item without batches leaves
                // no lone heading behind.
                if (first) {
                    marginLine(pr(FirstOf(b.batchName, 51), 60));
                    if (!d.settings.nillStock) marginLine(detailRule());
                    first = false;
                }
                const double total = b.nRate * b.bCurQty;
                marginLine(kSI + pr(FirstOf(b.bhno, 11), 12) + pl(Money(b.mrp), 10) +
                           pl(Money(b.bSRate), 10) + pl(Money(b.bPRate), 10) +
                           pl(Money(b.bCurQty), 10) + pl(Money(b.nRate), 10) +
                           pl(Money(total), 10) + kDC2);
                amount += total;
            }
        });
        detailEnd(qty, amount);
    });
}

void FastMovingDetail(const DumpFastData& d) {
    ReplaceDevTxt([&] {
        gLineNo = 9;
        detailHeading(d, QStringLiteral("Fast Moving Product"),
                      QStringLiteral("Sold Since Last Days   :"));
        double qty = 0, amount = 0;
        // No grouping is needed because the query joins at most the first batch of an item, giving
        // one row per product. More batches would add soldQty several times over.
        for (const DumpFastRow& r : d.rows) {
            if (qualifies(r, d.settings) && r.hasBatch) {
                // Sold quantity times the batch's NRate, unlike FastMovingStock, which prints the
                // summed rate times quantity of the sale lines; the totals of the two reports may
                // therefore differ.
                const double total = r.soldQty * r.nRate;
                marginLine(kSI + pr(FirstOf(r.batchName, 24), 25) + pr(FirstOf(r.bhno, 11), 12) +
                           pl(Money(r.mrp), 10) + pl(Money(r.bSRate), 10) +
                           pl(Money(r.bPRate), 10) + pl(Money(r.soldQty), 10) +
                           pl(Money(r.nRate), 10) + pl(Money(total), 10) + kDC2);
                amount += total;
            }
            // The page count goes by the items examined, written or not.
            ++gLineNo;
            PageBreak(gLineNo);
            // The quantity runs over the rows read, whereas the amount above covers just the
            // printed ones.
            qty += r.soldQty;
        }
        detailEnd(qty, amount);
    });
}

// The two detail writers depend on batch fields, which are read when the same detail setting was
// given to ReadDumpFast; the settings travel inside d so that both steps agree.
void WriteDumpFastReport(const DumpFastData& d) {
    if (d.kind == DumpFastKind::Dump)
        d.settings.detail ? DumpStockDetail(d) : DumpStock(d);
    else
        d.settings.detail ? FastMovingDetail(d) : FastMovingStock(d);
}
