/*
 * Supplies the pick lists of the purchase analysis screen and turns bills and their lines into
 * three report grids. Each loader resolves its two boxes to filters, skips the main query when a
 * filter matched nothing, then walks the sorted result, writing a heading when bill, group or
 * supplier changes. Lines come from Sld joined to Pur on Billno and SR, limited by CountedLinesSql
 * and the period. No state is kept between calls: the grid shown before comes in as an argument
 * and lends its columns to the new one.
 */
#include "reports/purchase_analysis.h"

#include <QHash>
#include <optional>

#include "common/account_lookup.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"
#include "reports/line_analyses.h"
#include "reports/report_sql.h"

// Outer blanks are dropped too, so " item_wise_pur " gives ItemWise. None is not refused further
// on: the list functions take it through their default branches and answer with accounts.
PurchaseAnalysisMode PurchaseAnalysisModeOf(const QString& formMode) {
    const QString m = formMode.trimmed().toUpper();
    if (m == QLatin1String("ITEM_WISE_PUR")) return PurchaseAnalysisMode::ItemWise;
    if (m == QLatin1String("CATEGORYWISEPUR")) return PurchaseAnalysisMode::Category;
    if (m == QLatin1String("COMPANYWISEPUR")) return PurchaseAnalysisMode::Company;
    return PurchaseAnalysisMode::None;
}

namespace {

// The order matches the fields of the Head source in upperSource: Acno, AcName, Add1, Add2, PhNo.
// Cells are placed by position, so a change to one needs the same change in the other.
const PickListColumns kAccountColumns{{"Code", "Name", "Add1", "Add2", "Phone"},
                                      {0, 5000, 2000, 5000, 0}};

// What a list reads: the table, its code and name, the further columns.
struct ListSource {
    // code becomes cell 0, name cell 1, and the fields of more follow from cell 2. name is also
    // the column that the box text is compared with and that the rows are sorted by.
    QString table, code, name;
    QStringList more;
    int width = 2;  // the columns a row fills
};

ListSource upperSource(PurchaseAnalysisMode mode) {
    switch (mode) {
        case PurchaseAnalysisMode::Category:
            return {
                QStringLiteral("IGroup"), QStringLiteral("GCode"), QStringLiteral("GName"), {}, 2};
        case PurchaseAnalysisMode::Company:
            return {QStringLiteral("Company"),
                    QStringLiteral("CompCode"),
                    QStringLiteral("CompName"),
                    {},
                    2};
        // ItemWise and None both end here, and lowerSource relies on it to get the account list.
        default:
            return {QStringLiteral("Head"),
                    QStringLiteral("Acno"),
                    QStringLiteral("AcName"),
                    {QStringLiteral("Add1"), QStringLiteral("Add2"), QStringLiteral("PhNo")},
                    5};
    }
}

// The item source reads seven fields but declares nine columns. listRows fills the last two,
// headed "SName" and "ITEM DISC " in LowerListColumns, with blanks so that a row is as wide as its
// headings.
ListSource lowerSource(PurchaseAnalysisMode mode) {
    if (mode == PurchaseAnalysisMode::ItemWise)
        return {QStringLiteral("Product"),
                QStringLiteral("ICode"),
                QStringLiteral("IName"),
                {QStringLiteral("Packing"), QStringLiteral("PRate"), QStringLiteral("PTax"),
                 QStringLiteral("IGroup"), QStringLiteral("Company")},
                9};
    // The fixed ItemWise leads to the default branch above, which is the accounts. Passing mode on
    // instead would show categories or companies in both lists.
    return upperSource(PurchaseAnalysisMode::ItemWise);
}

QList<QStringList> listRows(const Db& db, const ListSource& s, const QString& boxText) {
    // Table and column names come from the list above, never from input.
    QString sql = QStringLiteral("SELECT %1, %2").arg(s.code, s.name);
    for (const QString& c : s.more) sql += QStringLiteral(", ") + c;
    sql += QStringLiteral(" FROM ") + s.table;
    QVariantList params;
    if (!boxText.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE ") + LikeSql(db.engine(), s.name);
        // The box text is bound as a parameter, never put into the statement, and it is added only
        // together with its condition; with a blank box params stays empty, as the statement has
        // no placeholder then.
        params << LikePattern(boxText, LikeMatch::StartsWith);
    }
    // Both engines put nameless rows first.
    sql += QStringLiteral(" ORDER BY CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1, id").arg(s.name);
    QList<QStringList> out;
    for (const QVariantList& r : db.rows(sql, params)) {
        QStringList row;
        row.reserve(s.width);
        for (int c = 0; c < r.size(); ++c) {
            // Cell 3 of an item is PRate (ICode 0, IName 1, Packing 2), so inserting a field
            // before it must move this number. A missing rate stays blank here instead of going
            // through NullVal and showing as an amount.
            if (s.table == QLatin1String("Product") && c == 3)
                row << (r[c].isNull() ? QString() : Money(NullVal(r[c])));
            else
                row << NullText(r[c]);
        }
        while (row.size() < s.width) row << QString();
        out << row;
    }
    return out;
}

}  // namespace

// Splits the modes as upperSource does, so headings and cells agree in number: two for categories
// and companies, five for accounts.
PickListColumns UpperListColumns(PurchaseAnalysisMode mode) {
    switch (mode) {
        case PurchaseAnalysisMode::Category:
        case PurchaseAnalysisMode::Company:
            return {{"Code", "Name"}, {0, 5000}};
        default:
            return kAccountColumns;
    }
}

PickListColumns LowerListColumns(PurchaseAnalysisMode mode) {
    if (mode == PurchaseAnalysisMode::ItemWise)
        return {{"Code", "Name", "Unit", "PRate", "PTax ", "Category", "Company", "SName",
                 "ITEM DISC "},
                {1000, 5000, 1000, 1200, 1200, 2200, 2200, 1200, 1200}};
    return kAccountColumns;
}

QList<QStringList> UpperListRows(const Db& db, PurchaseAnalysisMode mode, const QString& boxText) {
    return listRows(db, upperSource(mode), boxText);
}

QList<QStringList> LowerListRows(const Db& db, PurchaseAnalysisMode mode, const QString& boxText) {
    return listRows(db, lowerSource(mode), boxText);
}

// Only the argument is trimmed, not the stored name, so an item stored with leading blanks is not
// found by its trimmed name. One row is enough for the answer, hence the limit.
bool ItemNameExists(const Db& db, const QString& name) {
    return !db.rows(QStringLiteral("SELECT 1 FROM Product WHERE IName = ? LIMIT 1"),
                    {name.trimmed()})
                .isEmpty();
}

// With "Soap" chosen, a box showing "soap " still stands for the chosen code, while "Soa" does not
// and is looked up as typed. The code matters when two rows share a name: a look-up by name could
// land on the other one.
bool PickedBox::showsChoice() const {
    return !chosenCode.isEmpty() &&
           text.trimmed().compare(chosenName.trimmed(), Qt::CaseInsensitive) == 0;
}

namespace {

// What a box filters on: nothing (empty box), a key, or no row at all (a
// name that matches nothing).
struct BoxFilter {
    bool active = false;
    std::optional<QString> key;  // none while active: nothing matches
    bool none() const { return active && !key; }
};

// An empty key means that the look-up gave nothing; it leaves active set without a key, the state
// none() reports. Callers must test none() before they build a query: going by key alone, an
// unknown name would look like an empty box and the report would list everything.
BoxFilter found(const QString& key) {
    BoxFilter f;
    f.active = true;
    if (!key.isEmpty()) f.key = key;
    return f;
}

// The code of a chosen or typed row: table and columns from the program's own
// calls below.
BoxFilter codeOf(ReportRead& read, const PickedBox& box, const char* table, const char* code,
                 const char* name) {
    if (box.empty()) return {};
    if (box.showsChoice()) return found(box.chosenCode);
    // Several rows may bear the typed name; the one with the lowest id is taken, so the same text
    // leads to the same row each time. A row whose code is empty counts as not found, because
    // found() looks at the text alone.
    return found(NullText(
        read.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY id LIMIT 1")
                        .arg(QLatin1String(code), QLatin1String(table), QLatin1String(name)),
                    {box.text.trimmed()})));
}

// The same three steps as codeOf, except that a typed name is resolved by GetAcNo. An empty answer
// from it becomes a filter that matches nothing.
BoxFilter accountOf(ReportRead& read, const PickedBox& box) {
    if (box.empty()) return {};
    if (box.showsChoice()) return found(box.chosenCode);
    return found(GetAcNo(read.db(), box.text));
}

// A copy of the columns previous had, at the new size, without its cells.
ReportGrid withWidthsOf(const ReportGrid& previous, int rows, int cols) {
    ReportGrid g(rows, cols);
    // Stops at the smaller of the two column counts: going from 8 columns to 16, columns 0 to 7
    // are copied and 8 to 15 stay as the new grid made them.
    for (int c = 0; c < cols && c < previous.colCount(); ++c) g.column(c) = previous.column(c);
    return g;
}

// With CellAlign::Default the alignment is not touched, so a column copied by withWidthsOf keeps
// the one it had in the previous grid.
void setColumn(ReportGrid& g, int col, const QString& heading, int width,
               CellAlign align = CellAlign::Default) {
    g.setText(0, col, heading);
    g.column(col).width = width;
    if (align != CellAlign::Default) g.column(col).align = align;
}

const CellColour kBillBack{173, 216, 230};
const CellColour kGrandBack{204, 204, 255};
const CellColour kGroupBack{255, 216, 230};
const CellColour kRed{255, 0, 0};

void styleBold(ReportGrid& g, int row, int lastCol, std::optional<CellColour> back) {
    g.styleRow(row, 0, lastCol, true, false, back, 10);
}

// A grid row claimed for writing: the grid keeps one spare row after it.
int nextRow(ReportGrid& g) {
    // Writing goes to the spare row and the grid grows by one behind it. A new grid of 2 rows has
    // its heading in row 0 and the spare in row 1; the first call returns 1 and sets 3 rows,
    // making row 2 the next spare.
    const int r = g.spareRow();
    g.setRows(r + 2);
    return r;
}

}  // namespace

ReportGrid LoadItemWisePurchase(const PurchaseAnalysisCriteria& criteria, ReportRead& read,
                                const ReportGrid& previous) {
    ReportGrid grid = withWidthsOf(previous, 2, 16);
    const struct {
        const char* heading;
        int width;
    } heads[] = {{"", 400},           {"Sr No", 1300},     {"Date", 1300}, {"Bill no", 1300},
                 {"Item Name", 5066}, {"Item Code", 1300}, {"", 1500},     {"Qnty.", 1300},
                 {"Free.", 1500},     {"Rate", 1300},      {"Total", 1500}};
    // Sets 11 of the 16 columns. Columns 11 to 15, which lines, bill headings and footers also
    // write to, get no heading and keep what withWidthsOf gave them.
    for (int c = 0; c < 11; ++c)
        setColumn(grid, c, QString::fromLatin1(heads[c].heading), heads[c].width,
                  c == 4 ? CellAlign::Left : CellAlign::Default);

    const BoxFilter supplier = accountOf(read, criteria.upper);
    const BoxFilter item = codeOf(read, criteria.lower, "Product", "ICode", "IName");
    const bool byItem = item.active;

    // One row per bill and line (a bill without lines once, with Nulls), in
    // bill order: p.id 0, bill 1..14, l.id 15, line 16..25.
    QList<QVariantList> rows;
    // If the supplier or the item is unknown, the query is skipped and rows stays empty, so the
    // grid holds its headings and a total of 0.
    if (!supplier.none() && !item.none()) {
        const SqlPart counted =
            CountedLinesSql(LineKind::Purchase, QStringLiteral("l"), QStringLiteral("p"));
        const SqlPart period = PeriodSql(QStringLiteral("p.Vdate"), criteria.from, criteria.upto);
        QString sql = QStringLiteral(
            "SELECT p.id, p.Billno, p.Vdate, p.PBillno, p.Acname, p.Acno, p.PONO, "
            "p.Bamt, p.Samt, p.DiscAmt, p.Exciserate, p.ExciseAmt, p.Fright, "
            "p.TaxAmt, p.Other, l.id, l.SBILLNO, l.Iname, l.ICode, l.Bhno, l.Qnty, "
            "l.Free, l.Rate, l.Total, l.Disc, l.Tax FROM Pur p ");
        QVariantList params;
        // With an item, only its bills and its lines: an inner join, each
        // bill of the period reaching its lines through the bill's index
        // (a search by the item alone read every purchase line of every year).
        sql += (item.key ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN")) +
               QStringLiteral(" Sld l ON l.Billno = p.Billno AND l.SR = p.SR AND ") + counted.sql;
        // Parameters must follow the order of the placeholders in the text: the counted lines and
        // the item code belong to the ON clause and come first, then the period, then the
        // supplier. The line conditions stay in ON because in WHERE they could remove the bills
        // that the LEFT JOIN keeps without lines.
        params << counted.params;
        if (item.key) {
            sql += QStringLiteral(" AND l.ICode = ?");
            params << *item.key;
        }
        sql += QStringLiteral(" WHERE ") + period.sql;
        params << period.params;
        if (supplier.key) {
            sql += QStringLiteral(" AND p.Acno = ?");
            params << *supplier.key;
        }
        // The loops below find the end of a bill by comparing p.id with the neighbouring row, so
        // the rows of a bill must stay together. Billno and SR lead because the join uses the pair
        // to tie lines to their bill.
        sql += QStringLiteral(" ORDER BY p.Billno, p.SR, l.id");
        rows = read.rows(sql, params);
    }
    // Counts the changes of p.id, as a bill has one row per line: ids 7, 7, 9 make 2 bills. The
    // number is the total passed to read.writing.
    int billCount = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i][0] != rows[i - 1][0]) ++billCount;

    double grand = 0, qty = 0, free = 0, total = 0;
    int done = 0;
    // The loop has no step of its own: the inner loop moves i past all rows of the bill. It takes
    // at least one row, since the first is compared with itself. b stays on the bill's first row,
    // which the footer reads after i has moved on.
    for (qsizetype i = 0; i < rows.size();) {
        const QVariantList& b = rows[i];
        int r = nextRow(grid);
        grid.setText(r, 1, NullText(b[1]));
        grid.setText(r, 2, AnalysisDayText(b[2]));
        grid.setText(r, 3, NullText(b[3]));
        grid.setText(r, 4, NullText(b[4]));
        grid.setText(r, 5, NullText(b[5]));
        grid.setText(r, 14, QStringLiteral("Ord No."));
        grid.setText(r, 15, NullText(b[6]));
        styleBold(grid, r, 15, kBillBack);
        // Added outside the line loop: Bamt is repeated on each row of the bill, and adding it
        // there would count a bill of three lines three times. With an item filter it is still the
        // amount of the whole bill.
        grand += NullVal(b[7]);

        bool anyLine = false;
        for (; i < rows.size() && rows[i][0] == b[0]; ++i) {
            const QVariantList& l = rows[i];
            // A Null line id marks the single row of a bill without lines. Such a bill gets its
            // heading and counts in grand, but anyLine stays false and no footer follows.
            if (l[15].isNull()) continue;
            anyLine = true;
            r = nextRow(grid);
            grid.setText(r, 3, NullText(l[16]));
            grid.setText(r, 4, NullText(l[17]));
            grid.setText(r, 5, NullText(l[18]));
            grid.setText(r, 6, NullText(l[19]));
            grid.setText(r, 7, PlainNumber(NullVal(l[20])));
            grid.setText(r, 8, PlainNumber(NullVal(l[21])));
            grid.setNumber(r, 9, NullVal(l[22]));
            grid.setNumber(r, 10, NullVal(l[23]));
            grid.setText(r, 11, NullText(l[24]));
            grid.setText(r, 12, NullText(l[25]));
            qty += NullVal(l[20]);
            free += NullVal(l[21]);
            total += NullVal(l[23]);
        }
        if (anyLine) {
            // Samt, DiscAmt and the other stored figures describe the whole bill, so the three-row
            // footer built from them is written only when no item narrows the lines.
            if (byItem) {
                r = nextRow(grid);
                grid.setText(r, 5, QStringLiteral("Total :"));
                grid.setText(r, 6, PlainNumber(qty));
                grid.setText(r, 7, PlainNumber(free));
                grid.setNumber(r, 8, total);
            } else {
                r = nextRow(grid);
                grid.setText(r, 5, QStringLiteral("Total QTY:"));
                grid.setText(r, 7, PlainNumber(qty));
                grid.setText(r, 8, PlainNumber(free));
                grid.setText(r, 9, QStringLiteral("Gross Total:"));
                grid.setText(r, 10, PlainNumber(NullVal(b[8])));
                grid.setText(r, 11, QStringLiteral("Discount:"));
                grid.setText(r, 12, PlainNumber(NullVal(b[9])));
                grid.setText(
                    r, 13, QStringLiteral("Excies:(") + StoredNumberText(b[10]) + QLatin1Char(')'));
                grid.setText(r, 14, PlainNumber(NullVal(b[11])));
                const int r2 = nextRow(grid);
                grid.setText(r2, 5, QStringLiteral("Fright:"));
                grid.setText(r2, 6, PlainNumber(NullVal(b[12])));
                grid.setText(r2, 8, QStringLiteral("TAX Amt:"));
                grid.setText(r2, 9, PlainNumber(NullVal(b[13])));
                grid.setText(r2, 12, QStringLiteral("Other"));
                grid.setText(r2, 13, PlainNumber(NullVal(b[14])));
                const int r3 = nextRow(grid);
                grid.setText(r3, 7, QStringLiteral("BILL AMT"));
                grid.setText(r3, 8, PlainNumber(NullVal(b[7])));
                for (int row : {r, r2, r3}) {
                    styleBold(grid, row, 15, std::nullopt);
                    for (int c = 0; c <= 15; ++c) grid.setFore(row, c, kRed);
                }
            }
        }
        read.writing(++done, billCount);
    }
    // The grand total goes into the spare row left by the last nextRow, without claiming a new
    // one, so it closes the grid with no empty row behind it.
    const int last = grid.spareRow();
    grid.setText(last, 7, QStringLiteral("Total Bill Amt:"));
    grid.setNumber(last, 8, grand);
    styleBold(grid, last, 15, kGrandBack);
    return grid;
}

namespace {

struct GroupNames {
    QString table, code, name;  // the group master
    // Holds the group's name, not its code: the joins and filters below compare it with the name
    // column of the master.
    QString productColumn;      // what Product holds of it
};

GroupNames groupNames(PurchaseGroupBy by) {
    if (by == PurchaseGroupBy::Company)
        return {QStringLiteral("Company"), QStringLiteral("CompCode"), QStringLiteral("CompName"),
                QStringLiteral("Company")};
    return {QStringLiteral("IGroup"), QStringLiteral("GCode"), QStringLiteral("GName"),
            QStringLiteral("IGroup")};
}

// The chosen or typed group of the upper box as its master row (name, code).
struct GroupFilter {
    bool active = false;
    std::optional<QVariantList> row;
    bool none() const { return active && !row; }
};

// The master row is read even when the code is already known, because the reports filter by the
// group's name and print it; the box may show that name in another letter case. A chosen code that
// is no longer in the master gives no row, and none() then holds.
GroupFilter groupOf(ReportRead& read, PurchaseGroupBy by, const PickedBox& box) {
    GroupFilter f;
    if (box.empty()) return f;
    f.active = true;
    const GroupNames g = groupNames(by);
    const bool byCode = box.showsChoice();
    const QList<QVariantList> rows =
        read.rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY id LIMIT 1")
                      .arg(g.name, g.code, g.table, byCode ? g.code : g.name),
                  {byCode ? box.chosenCode : box.text.trimmed()});
    if (!rows.isEmpty()) f.row = rows.first();
    return f;
}

// Table and columns of the Sld line's net total before its item discount,
// a missing discount taken as none.
QString detailNetSql() {
    // The bill's DiscRate applies to what the line's Disc leaves, not to the full total. With
    // Total 200, Disc 10 and DiscRate 5 the line gives 200 - 20 = 180, then 180 - 9 = 171. The
    // text names the aliases l and p, so the statement using it must define both.
    const QString g = QStringLiteral("(l.Total - l.Total * COALESCE(l.Disc, 0) * 0.01)");
    return QStringLiteral("(%1 - %1 * COALESCE(p.DiscRate, 0) * 0.01)").arg(g);
}

// Names and codes that differ only in letter case or outer blanks get the same key. Groups and
// suppliers are told apart by this key, while the grid shows the text as stored.
QString upperKey(const QVariant& v) { return NullText(v).trimmed().toUpper(); }

}  // namespace

ReportGrid LoadGroupPurchaseDetail(PurchaseGroupBy by, const PurchaseAnalysisCriteria& criteria,
                                   ReportRead& read, const ReportGrid& previous) {
    ReportGrid grid = withWidthsOf(previous, 2, 8);
    setColumn(grid, 0, QString(), 400);
    setColumn(grid, 1, QStringLiteral("Item Name"), 6066, CellAlign::Left);
    setColumn(grid, 2, QStringLiteral("Item Code"), 1900, CellAlign::Left);
    setColumn(grid, 3, QString(), 2500, CellAlign::Left);
    setColumn(grid, 4, QStringLiteral("Qty."), 2000);
    setColumn(grid, 5, QStringLiteral("Free Qty."), 2000);
    setColumn(grid, 6, QStringLiteral("Total."), 2000);
    setColumn(grid, 7, QStringLiteral("Net Total"), 2000);

    const GroupNames gn = groupNames(by);
    const GroupFilter group = groupOf(read, by, criteria.upper);
    const BoxFilter supplier = accountOf(read, criteria.lower);

    // The supplier typed or chosen is shown under every group.
    std::optional<QVariantList> supplierRow;
    if (supplier.key) {
        const QList<QVariantList> h = read.rows(
            QStringLiteral("SELECT AcName, Acno FROM Head WHERE Acno = ? ORDER BY id LIMIT 1"),
            {*supplier.key});
        if (!h.isEmpty()) supplierRow = h.first();
    }

    QList<QVariantList> groups;  // name, code
    QList<QVariantList> items;   // group, supplier name, acno, item, code, batch, 4 figures
    // Three cases match nothing: an unknown group, an unknown supplier, or a supplier code without
    // a row in Head. The statements are then skipped; a chosen group still gets its heading from
    // the branch at the end, otherwise only the total row is written.
    if (!group.none() && !supplier.none() && !(supplier.active && !supplierRow)) {
        const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), criteria.from, criteria.upto);
        const SqlPart counted =
            CountedLinesSql(LineKind::Purchase, QStringLiteral("l"), QStringLiteral("p"));
        // Master names and columns come from groupNames, never from input.
        const QString from = QStringLiteral(
                                 "FROM Sld l JOIN Pur p ON p.Billno = l.Billno AND p.SR = l.SR "
                                 "JOIN Product pr ON pr.ICode = l.ICode JOIN %1 g ON g.%2 = pr.%3 ")
                                 .arg(gn.table, gn.name, gn.productColumn);
        // The text in from has no placeholders, so params begins with those of where and both must
        // grow in step. Its inner joins also limit the report: a line whose item is not in
        // Product, or whose item names no group of the master, does not appear.
        QString where =
            QStringLiteral("WHERE ") + counted.sql + QStringLiteral(" AND ") + period.sql;
        QVariantList params = counted.params + period.params;
        if (group.row) {
            where += QStringLiteral(" AND g.%1 = ?").arg(gn.name);
            params << (*group.row)[0];
            groups << *group.row;
        } else if (supplier.active) {
            // The groups of the period whoever sold them.
            groups = read.rows(QStringLiteral("SELECT g.%1, g.%2 ").arg(gn.name, gn.code) + from +
                                   where +
                                   QStringLiteral(" GROUP BY g.%1, g.%2 ORDER BY g.%1, g.%2")
                                       .arg(gn.name, gn.code),
                               params);
        }
        // Must come after the group list has been read. That list holds the groups of the period
        // from all suppliers; with this condition already in where, the groups in which the chosen
        // supplier has no lines would lose their headings.
        if (supplier.key) {
            where += QStringLiteral(" AND l.Acno = ?");
            params << *supplier.key;
        }
        // Lines of the same group, supplier, item and batch are summed into one row: quantities 10
        // and 5 show as 15, and a missing quantity counts as 0. Head is joined with LEFT JOIN so
        // that a line whose account is missing there stays in, with a Null supplier name.
        items = read.rows(
            QStringLiteral(
                "SELECT g.%1, g.%2, h.AcName, l.Acno, l.Iname, l.ICode, l.Bhno, "
                "SUM(COALESCE(l.Qnty, 0)), SUM(COALESCE(l.Free, 0)), SUM(COALESCE(l.Total, 0)), "
                "SUM(%3) ")
                    .arg(gn.name, gn.code, detailNetSql()) +
                from + QStringLiteral("LEFT JOIN Head h ON h.Acno = l.Acno ") + where +
                QStringLiteral(" GROUP BY g.%1, g.%2, h.AcName, l.Acno, l.Iname, l.ICode, l.Bhno "
                               "ORDER BY g.%1, g.%2, h.AcName, l.Acno, l.Iname, l.ICode, l.Bhno")
                    .arg(gn.name, gn.code),
            params);
        if (!group.active && !supplier.active) {
            // With both boxes empty the headings are taken from the items themselves. Looking at
            // the last heading alone is enough because the items are sorted by group name and
            // code. The comparison uses upperKey like the index below; a stricter one could give
            // two headings with the same key, and the same items would be listed and summed twice.
            for (const QVariantList& r : items)
                if (groups.isEmpty() || upperKey(groups.last()[0]) != upperKey(r[0]) ||
                    upperKey(groups.last()[1]) != upperKey(r[1]))
                    groups << QVariantList{r[0], r[1]};
        }
    } else if (group.row) {
        // A chosen group shows even when nothing matches.
        groups << *group.row;
    }

    // Items of each group, in the statement's order.
    QHash<QString, QList<int>> itemsOfGroup;
    // The separator keeps name and code apart inside the key: without it "AB" with "C" and "A"
    // with "BC" would be one group. The lists hold positions in items, so the rows are not copied.
    for (int i = 0; i < items.size(); ++i)
        itemsOfGroup[upperKey(items[i][0]) + QChar(0x1f) + upperKey(items[i][1])] << i;

    double sums[4] = {0, 0, 0, 0};
    int done = 0;
    for (const QVariantList& g : groups) {
        int r = nextRow(grid);
        grid.setText(r, 1, NullText(g[0]));
        styleBold(grid, r, 7, kGroupBack);
        // A group without items has no entry in the index; value() then returns an empty list and
        // adds nothing to the hash.
        const QList<int> own = itemsOfGroup.value(upperKey(g[0]) + QChar(0x1f) + upperKey(g[1]));
        auto supplierHeading = [&](const QVariant& name, const QVariant& acno) {
            const int s = nextRow(grid);
            grid.setText(s, 1, NullText(name));
            grid.setText(s, 2, NullText(acno));
            styleBold(grid, s, 7, kBillBack);
        };
        // Covers a group in which the chosen supplier has no lines. When there are lines, the loop
        // below writes the heading, so without the test on own it would appear twice.
        if (supplierRow && own.isEmpty()) supplierHeading((*supplierRow)[0], (*supplierRow)[1]);
        QString lastSupplier;
        bool first = true;
        for (int i : own) {
            const QVariantList& it = items[i];
            // Name and account code together form the key, so two accounts of the same name get
            // headings of their own.
            const QString key = upperKey(it[2]) + QChar(0x1f) + upperKey(it[3]);
            if (first || key != lastSupplier) supplierHeading(it[2], it[3]);
            first = false;
            lastSupplier = key;
            r = nextRow(grid);
            grid.setText(r, 1, NullText(it[4]));
            grid.setText(r, 2, NullText(it[5]));
            grid.setText(r, 3, NullText(it[6]));
            // Fields 7 to 10 of an item (quantity, free, total, net total) go to columns 4 to 7.
            // The sums are taken from the rows as they are written, so the total row matches what
            // the grid lists.
            for (int k = 0; k < 4; ++k) {
                const double v = NullVal(it[7 + k]);
                grid.setNumber(r, 4 + k, v);
                sums[k] += v;
            }
        }
        read.writing(++done, int(groups.size()));
    }
    const int last = grid.spareRow();
    grid.setText(last, 3, QStringLiteral("Total:"));
    for (int k = 0; k < 4; ++k) grid.setNumber(last, 4 + k, sums[k]);
    styleBold(grid, last, 7, kGrandBack);
    return grid;
}

namespace {

// Totals on two levels: the rows add to the supplier's sums, and these go into the grand sums when
// the supplier ends. Nothing is added to the grand sums row by row.
struct SummarySums {
    double qty = 0, free = 0, net = 0, tax = 0, amount = 0;
    void add(const SummarySums& o) {
        qty += o.qty;
        free += o.free;
        net += o.net;
        tax += o.tax;
        amount += o.amount;
    }
};

// Serves both the supplier totals and the grand total. Column 5, the tax rate, is left blank
// because a total spans several rates. The row is claimed with nextRow, so a spare row follows it.
void summaryTotalRow(ReportGrid& grid, const SummarySums& s) {
    const int r = nextRow(grid);
    grid.setText(r, 1, QStringLiteral("TOTAL"));
    grid.setText(r, 2, PlainNumber(s.qty));
    grid.setText(r, 3, PlainNumber(s.free));
    grid.setNumber(r, 4, s.net);
    grid.setText(r, 5, QString());
    grid.setNumber(r, 6, s.tax);
    grid.setNumber(r, 7, s.amount);
    styleBold(grid, r, 7, kBillBack);
}

}  // namespace

ReportGrid LoadGroupPurchaseSummary(PurchaseGroupBy by, const PurchaseAnalysisCriteria& criteria,
                                    ReportRead& read, const ReportGrid& previous) {
    const bool company = by == PurchaseGroupBy::Company;
    // Only columns are carried over by withWidthsOf, not cells, which is why the heading of column
    // 0 is copied separately below.
    ReportGrid grid = withWidthsOf(previous, 2, 8);
    // Only the first column's width is set; the others stay as they were.
    grid.setText(0, 0, previous.text(0, 0));
    setColumn(grid, 1, company ? QStringLiteral("COMPANY") : QStringLiteral("Category"), 4500);
    // The entry for column 6 is a null pointer, as its heading depends on the grouping. The loop
    // chooses that text itself and never converts the null.
    const char* heads[] = {"QTY", "FREE", "NET TOTAL", "TAX%", nullptr, "AMOUNT"};
    for (int c = 2; c <= 7; ++c)
        grid.setText(0, c,
                     c == 6 ? (company ? QStringLiteral("GST AMT") : QStringLiteral("TAX AMT"))
                            : QString::fromLatin1(heads[c - 2]));

    const GroupNames gn = groupNames(by);
    const BoxFilter supplier = accountOf(read, criteria.lower);
    // The upper box filters by the group's name, which Product holds.
    const GroupFilter group = groupOf(read, by, criteria.upper);

    QList<QVariantList> rows;
    if (!supplier.none() && !group.none()) {
        // The company form applies the period to PDate of the bill, the category form to Vdate of
        // the line, so the same two dates can select different lines in the two.
        const SqlPart period =
            PeriodSql(company ? QStringLiteral("p.PDate") : QStringLiteral("l.Vdate"),
                      criteria.from, criteria.upto);
        const SqlPart counted =
            CountedLinesSql(LineKind::Purchase, QStringLiteral("l"), QStringLiteral("p"));
        QString where = counted.sql + QStringLiteral(" AND ") + period.sql;
        QVariantList params = counted.params + period.params;
        if (supplier.key) {
            where += QStringLiteral(" AND l.Acno = ?");
            params << *supplier.key;
        }
        // Every supplier of the period has its rows; lines of another group,
        // or under a code that is no purchase tax, only name the supplier
        // (their row has no tax code).
        QString hit =
            QStringLiteral("t.TaxCode IS NOT NULL AND pr.%1 IS NOT NULL").arg(gn.productColumn);
        // Kept apart from params because the group test sits in the CASE expressions, not in
        // WHERE. In WHERE it would remove the suppliers that have no lines of the chosen group,
        // and their headings with them.
        QVariantList hitParams;
        if (group.row) {
            hit += QStringLiteral(" AND pr.%1 = ?").arg(gn.productColumn);
            hitParams << (*group.row)[0];
        }
        // Placeholders are filled in the order of the text: the group name six times for the
        // SELECT list, then the tax type in the join, then the values of WHERE. Another CASE using
        // the hit test needs one more round of this loop, otherwise all later values shift.
        QVariantList all;
        for (int i = 0; i < 6; ++i) all << hitParams;  // once per CASE below
        all << QStringLiteral("Purchase") << params;
        const QString net =
            NetLineValueSql(QStringLiteral("l"), QStringLiteral("p"), NetNulls::AsZero);
        // The numbers 3, 4 and 5 in GROUP BY refer to the CASE results. Lines that fail the hit
        // test have Null in all three, so they collapse into one row per supplier, with sums of 0.
        // That row is what keeps the supplier in the result.
        rows = read.rows(
            QStringLiteral("SELECT l.Acno, l.Acname, CASE WHEN %1 THEN pr.%2 END, "
                           "CASE WHEN %1 THEN t.TaxCode END, CASE WHEN %1 THEN t.TaxRate END, "
                           "SUM(CASE WHEN %1 THEN COALESCE(l.Qnty, 0) ELSE 0 END), "
                           "SUM(CASE WHEN %1 THEN COALESCE(l.Free, 0) ELSE 0 END), "
                           "SUM(CASE WHEN %1 THEN %3 ELSE 0 END) "
                           "FROM Sld l JOIN Pur p ON p.Billno = l.Billno AND p.SR = l.SR "
                           "LEFT JOIN Product pr ON pr.ICode = l.ICode "
                           "LEFT JOIN Tax t ON t.TaxCode = l.Tax AND t.TaxType = ? WHERE %4 "
                           "GROUP BY l.Acname, l.Acno, 3, 4, 5 ORDER BY l.Acname, l.Acno, 3, 4, 5")
                .arg(hit, gn.productColumn, net, where),
            all);
    }

    SummarySums grand, sup;
    QString current;
    bool any = false;
    int done = 0;
    for (const QVariantList& r : rows) {
        const QString key = upperKey(r[0]) + QChar(0x1f) + upperKey(r[1]);
        // A change of supplier first closes the one before: its total is written, added to grand
        // and cleared. any keeps the first row from closing a supplier that does not exist yet.
        if (!any || key != current) {
            if (any) {
                summaryTotalRow(grid, sup);
                grand.add(sup);
                sup = {};
            }
            const int s = nextRow(grid);
            grid.setText(s, 1, NullText(r[1]));
            grid.setText(s, 2, NullText(r[0]));
            styleBold(grid, s, 7, kBillBack);
            current = key;
            any = true;
        }
        const double qty = NullVal(r[5]), free = NullVal(r[6]), net = NullVal(r[7]);
        // A row without a tax code has done its work by naming the supplier. Rows whose quantity
        // and free quantity together are not above 0 are left out as well, and their net value is
        // missing from the totals too.
        if (!r[3].isNull() && qty + free > 0) {
            const double rate = NullVal(r[4]);
            const int row = nextRow(grid);
            grid.setText(row, 1,
                         NullText(r[2]) + QLatin1Char('(') + NullText(r[4]) + QStringLiteral("%)"));
            grid.setText(row, 2, PlainNumber(qty));
            grid.setText(row, 3, PlainNumber(free));
            grid.setNumber(row, 4, net);
            grid.setText(row, 5, NullText(r[4]));
            // A net of 250 at a rate of 18 gives a tax of 45 and an amount of 295. The cells
            // receive the computed values, while the totals read back the texts that Money makes
            // of them.
            const QString taxText = Money(net * rate * 0.01);
            const QString amountText = Money(net + net * rate * 0.01);
            grid.setNumber(row, 6, net * rate * 0.01);
            grid.setNumber(row, 7, net + net * rate * 0.01);
            sup.qty += qty;
            sup.free += free;
            sup.net += net;
            // The totals add the figures as shown.
            sup.tax += NullVal(taxText);
            sup.amount += NullVal(amountText);
        }
        read.writing(++done, int(rows.size()));
    }
    // The loop closes a supplier only when another one follows, so the last is closed here.
    // Without rows there is none to close, and just the grand total is written.
    if (any) {
        summaryTotalRow(grid, sup);
        grand.add(sup);
    }
    summaryTotalRow(grid, grand);
    // The grand total is the last row, with no spare row after it.
    grid.setRows(grid.rowCount() - 1);
    return grid;
}
