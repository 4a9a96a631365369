/*
 * Reads the stock movement of a period per item and shows it by item, by category or by master
 * category. ReadStockMovement fetches everything in one statement, with the opening, nine kinds of
 * movement and the average rates. The item report writes those records straight to rows; the other
 * two first sum them under a normalised category name, and masters then merge the sums of their
 * categories. All three use the same 23 column positions, so the quantity writer and the totals
 * row serve each of them. Values are worked out per item at its own rate before any summing.
 */
#include "reports/stock_movement.h"

#include <QHash>
#include <QSet>

#include "common/nulls.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/dialect.h"
#include "db/like.h"
#include "posting/stock_recompute.h"
#include "reports/document_register.h"
#include "reports/grid_text_report.h"

double StockMovementItem::purchaseRate(bool purRate) const {
    // The flag picks the average of the batches' rates or of the purchase lines' rates. If that is
    // 0 the product's own rate is used: with batchPRate 0 and itemPRate 12 the result is 12.
    const double basis = purRate ? batchPRate : avgPRate;
    return basis != 0 ? basis : itemPRate;
}

double StockMovementItem::saleRate(bool purRate) const {
    // Either average stands in for the other when the preferred one is 0. There is no product rate
    // to fall back on, so the result is 0 when both are.
    if (purRate) return batchSRate != 0 ? batchSRate : avgSRate;
    return avgSRate != 0 ? avgSRate : batchSRate;
}

namespace {

const CellColour kMovementGreen{0, 255, 0};
const CellColour kMovementTotalsBack{255, 255, 100};

// Kinds of the period columns, in the order the statement reads them.
const char* const kMovementKinds[] = {"L", "P", "K", "X", "S", "R", "M", "Y", "A"};

}  // namespace

// The values are collected in the order their question marks appear in the finished text: the
// opening day, two dates for each kind, then the filter texts. A new bound value must keep to that
// order.
StockMovement ReadStockMovement(ReportRead& read, const QDate& from, const QDate& upto,
                                const QString& filter) {
    const Engine e = read.db().engine();
    QVariantList params;
    // The opening is the stock at the end of the day before From.
    QStringList sums{QStringLiteral("SUM(%1) AS opn").arg(StockLineQtyAsOnSql(e))};
    params << StockAsOnParam(from.addDays(-1));
    int k = 0;
    for (const char* kind : kMovementKinds) {
        // Both end days count. A line of the right kind inside the period with Qnty 10 and Free 2
        // adds 12; other lines add 0. The columns are numbered q0, q1 and so on, following
        // kMovementKinds.
        sums << QStringLiteral(
                    "SUM(CASE WHEN %1 AND Sld.Vdate >= ? AND Sld.Vdate <= ? THEN "
                    "COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0) ELSE 0 END) AS q%2")
                    .arg(dialect::letterIn(e, QStringLiteral("Sld.Rec_Type"),
                                           QString::fromLatin1(kind)))
                    .arg(k++);
        params << SqlDateParam(from) << SqlDateParam(upto);
    }
    // AVG skips the Nulls the CASE gives other kinds; a line without a rate counts 0.
    sums << QStringLiteral("AVG(CASE WHEN %1 THEN COALESCE(Sld.Rate, 0) END) AS apr")
                .arg(dialect::letterIn(e, QStringLiteral("Sld.Rec_Type"), QStringLiteral("P")));
    // The average rates have no date condition, so they are taken over lines of all dates, not
    // just those of the period.
    sums << QStringLiteral("AVG(CASE WHEN %1 THEN COALESCE(Sld.Rate, 0) END) AS asr")
                .arg(dialect::letterIn(e, QStringLiteral("Sld.Rec_Type"), QStringLiteral("S")));

    QString where;
    const QString typed = filter.trimmed();
    if (!typed.isEmpty()) {
        QStringList likes;
        // One typed text is matched against three columns, so it is bound three times. An item is
        // listed when any one of the three starts with it.
        for (const char* c : {"Product.IName", "Product.IGroup", "Product.Company"}) {
            likes << LikeSql(e, QString::fromLatin1(c));
            params << LikePattern(typed, LikeMatch::StartsWith);
        }
        where = QStringLiteral(" WHERE ") + likes.join(QStringLiteral(" OR "));
    }
    QStringList qs;
    for (int i = 0; i < k; ++i) qs << QStringLiteral("sl.q%1").arg(i);
    // Batch and Sld are each grouped to one row per item code before joining, so neither
    // multiplies the sums of the other. The left joins keep products that have no batch or no
    // line. The product count is repeated in every row, which saves a second query when rows come
    // back.
    const QString sql =
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM Product), Product.ICode, Product.IName, "
            "Product.IGroup, Product.Company, Product.Prate, b.op, b.pr, b.sr, sl.opn, %1, "
            "sl.apr, sl.asr FROM Product "
            "LEFT JOIN (SELECT Batch.ICode, SUM(COALESCE(Batch.OpQty, 0)) AS op, "
            "AVG(Batch.PRate) AS pr, AVG(Batch.SRate) AS sr FROM Batch GROUP BY Batch.ICode) b "
            "ON b.ICode = Product.ICode "
            "LEFT JOIN (SELECT Sld.ICode, %2 FROM Sld WHERE %4 GROUP BY Sld.ICode) sl "
            "ON sl.ICode = Product.ICode%3 ORDER BY Product.IName, Product.id")
            .arg(qs.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")), where,
                 // A working copy's lines move nothing until their save.
                 NoWorkCopySql(QStringLiteral("Sld")));
    // The sub-selects' values come before the filter's in the text.
    StockMovement out;
    for (const QVariantList& r : read.rows(sql, params)) {
        out.allItems = int(NullVal(r.value(0)));
        StockMovementItem it;
        it.icode = NullText(r.value(1));
        it.name = NullText(r.value(2));
        it.group = NullText(r.value(3));
        it.company = NullText(r.value(4));
        it.itemPRate = NullVal(r.value(5));
        it.batchPRate = NullVal(r.value(7));
        it.batchSRate = NullVal(r.value(8));
        // Opening is the batches' OpQty plus the movement of lines up to the day before From: 10
        // and -4 give 6.
        it.opening = NullVal(r.value(6)) + NullVal(r.value(9));
        // These pointers must stand in the same order as kMovementKinds, L to saleReturn, P to
        // purchase and on to A for adjust. A kind added or moved in one list has to be changed in
        // the other.
        double* period[] = {&it.saleReturn, &it.purchase,     &it.proformaPur,
                            &it.godownIn,   &it.sale,         &it.purReturn,
                            &it.proformaSale, &it.godownOut,  &it.adjust};
        // The period columns start at position 10 of the row and the two averages follow them, at
        // 19 and 20 with nine kinds. Adding a column before them in the SELECT shifts all these
        // positions.
        for (int i = 0; i < k; ++i) *period[i] = NullVal(r.value(10 + i));
        it.avgPRate = NullVal(r.value(10 + k));
        it.avgSRate = NullVal(r.value(11 + k));
        out.items.append(it);
    }
    // Without rows there is nothing to carry the product count, so it is asked for separately.
    if (out.items.isEmpty())
        out.allItems = int(NullVal(read.scalar(QStringLiteral("SELECT COUNT(*) FROM Product"))));
    return out;
}

namespace {

enum class MovementLevel { Item, Category, Master };

// Every column's heading, width and visibility, set by each level itself.
void setMovementColumns(ReportGrid& grid, MovementLevel level) {
    // Column 0 and the 22 data columns make 23; the headings and the widths both list that many,
    // and the loop below reads all the widths.
    grid.clear(2, 23);
    const QStringList headings{
        QString(),           QStringLiteral("PRODUCT CODE"),  QStringLiteral("PRODUCT NAME"),
        QStringLiteral("CATEGORY"), QStringLiteral("COMPANY"), QStringLiteral("OPQTY"),
        QStringLiteral("SALE RETURN"), QStringLiteral("PURCHASE"), QStringLiteral("PERFORMA PUR"),
        QStringLiteral("GODOWN IN"), QStringLiteral("TOTAL QTY"), QStringLiteral("RATE"),
        QStringLiteral("VALUES"), QStringLiteral("SALE"), QStringLiteral("RATE"),
        QStringLiteral("VALUE"), QStringLiteral("PUR. RETURN"), QStringLiteral("PERFORMA SALE"),
        QStringLiteral("GODOWN OUT"), QStringLiteral("STOCK ADJ."), QStringLiteral("CLOSING"),
        QStringLiteral("RATE"), QStringLiteral("TOTAL VALUE")};
    grid.setHeadings(headings);
    const int widths[] = {1,    1200, 4200, 2000, 2000, 1200, 1200, 1200, 1200, 1200, 1200, 1200,
                          1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1600};
    for (int c = 0; c < 23; ++c) grid.column(c).width = widths[c];
    for (int c = 1; c <= 4; ++c) grid.column(c).align = CellAlign::Left;
    // Group rows put the code in column 2 and the name in column 3, so the item headings are
    // replaced or blanked to fit. The master level also hides 1, 2 and 4, which leaves the name as
    // its one text column.
    if (level != MovementLevel::Item) {
        grid.setText(0, 1, QString());
        grid.setText(0, 2, QStringLiteral("CODE"));
        grid.setText(0, 4, QString());
        grid.column(2).width = 2000;
        // These are the three RATE columns; a group mixes items of different rates and has no
        // single rate to show.
        for (int c : {11, 14, 21}) grid.hideColumn(c);
        if (level == MovementLevel::Master)
            for (int c : {1, 2, 4}) grid.hideColumn(c);
    }
    // Headings stay readable on a small screen.
    WidenToHeadings(grid);
}

void movementPlain(ReportGrid& grid, int row, int col, double v) {
    grid.setPlainNumber(row, col, v);
}

// The quantities of columns 5 to 10, 13 and 16 to 20 of one row.
void writeMovementQuantities(ReportGrid& grid, int row, const StockMovementItem& q) {
    // Column numbers are kept as doubles beside their values and turned back to int for the call.
    // The total in column 10 and the closing in column 20 come from the record's own methods, so
    // they also work on a record of sums.
    const double cols[][2] = {{5, q.opening},   {6, q.saleReturn},    {7, q.purchase},
                              {8, q.proformaPur}, {9, q.godownIn},    {10, q.totalIn()},
                              {13, q.sale},     {16, q.purReturn},    {17, q.proformaSale},
                              {18, q.godownOut}, {19, q.adjust},      {20, q.closing()}};
    for (const auto& c : cols) movementPlain(grid, row, int(c[0]), c[1]);
}

void addMovementTotals(ReportGrid& grid) {
    TotalsSpec totals;
    totals.label.clear();
    // The rate columns 11, 14 and 21 are left out, as a sum of rates means nothing.
    for (int c : {5, 6, 7, 8, 9, 10, 12, 13, 15, 16, 17, 18, 19, 20, 22})
        totals.sums.append({c, TotalRule::CellNumbers});
    totals.styleFrom = 1;
    totals.styleTo = 22;
    totals.back = kMovementTotalsBack;
    totals.fontSize = 10;
    // This has to be asked before AddTotalsRow, while row 1 is still the spare row if nothing was
    // written above the totals.
    const bool empty = grid.spareRow() == 1;
    const int row = AddTotalsRow(grid, totals);
    if (empty)
        for (int c = 1; c < grid.colCount(); ++c) {
            // The figures stay behind the emptied texts.
            ReportCell cell = grid.cell(row, c);
            // The cell is copied, changed and put back so that its other contents survive and just
            // the text goes.
            cell.text.clear();
            grid.setCell(row, c, cell);
        }
}

// The sums of a group's items: quantities, and values at each item's rate
// at two decimals.
struct MovementGroupSum {
    // An item record is borrowed to hold summed quantities, which lets writeMovementQuantities
    // take a group like an item. Its names and rates are not filled and must not be read.
    StockMovementItem q;
    double value12 = 0, value15 = 0, value22 = 0;
    void add(const StockMovementItem& it, bool purRate) {
        q.opening += it.opening;
        q.saleReturn += it.saleReturn;
        q.purchase += it.purchase;
        q.proformaPur += it.proformaPur;
        q.godownIn += it.godownIn;
        q.sale += it.sale;
        q.purReturn += it.purReturn;
        q.proformaSale += it.proformaSale;
        q.godownOut += it.godownOut;
        q.adjust += it.adjust;
        // The rate is rounded before multiplying, as in LoadStockDetail, so a group's value is the
        // sum of its items' values. With a rate of 10.126 and a quantity of 100 this gives
        // 1013.00, where the unrounded rate would give 1012.60.
        const double pr = RoundHalfAway(it.purchaseRate(purRate), 2);
        value12 += it.totalIn() * pr;
        value15 += it.sale * RoundHalfAway(it.saleRate(purRate), 2);
        value22 += it.closing() * pr;
    }
    // The ten quantities here are the same ten that add sums. A quantity added to one list and not
    // the other would be missing from either the category or the master report.
    void merge(const MovementGroupSum& o) {
        for (auto f : {&StockMovementItem::opening, &StockMovementItem::saleReturn,
                       &StockMovementItem::purchase, &StockMovementItem::proformaPur,
                       &StockMovementItem::godownIn, &StockMovementItem::sale,
                       &StockMovementItem::purReturn, &StockMovementItem::proformaSale,
                       &StockMovementItem::godownOut, &StockMovementItem::adjust})
            q.*f += o.q.*f;
        value12 += o.value12;
        value15 += o.value15;
        value22 += o.value22;
    }
};

void writeMovementGroupRow(ReportGrid& grid, const QStringList& texts,
                           const MovementGroupSum& s) {
    const int row = grid.appendRow(texts);
    writeMovementQuantities(grid, row, s.q);
    grid.setMoney(row, 12, s.value12);
    grid.setMoney(row, 15, s.value15);
    grid.setMoney(row, 22, s.value22);
    for (int c : {10, 11, 12, 15}) grid.setBack(row, c, kMovementGreen);
}

// Category and master names are compared without outer blanks and without regard to case, so "Rice
// " and "RICE" share one key. Both the storing and the looking up must go through this.
QString movementKey(const QString& name) { return name.trimmed().toUpper(); }

// Items summed per category name.
QHash<QString, MovementGroupSum> sumsPerCategory(const StockMovement& m, bool purRate) {
    QHash<QString, MovementGroupSum> out;
    // The first item of a category creates its zeroed sum, and later ones add to it.
    for (const StockMovementItem& it : m.items) out[movementKey(it.group)].add(it, purRate);
    return out;
}

}  // namespace

ReportGrid LoadStockDetail(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    setMovementColumns(grid, MovementLevel::Item);
    const bool purRate = criteria.has(kStockPurRate);
    const StockMovement m = ReadStockMovement(read, criteria.from, criteria.upto, criteria.filter);
    int done = 0;
    for (const StockMovementItem& it : m.items) {
        const int row = grid.appendRow({it.icode, it.name, it.group, it.company});
        writeMovementQuantities(grid, row, it);
        const double pr = it.purchaseRate(purRate), sr = it.saleRate(purRate);
        grid.setMoney(row, 11, pr);
        // The value uses the rate at two decimals, so it can be checked by hand from the quantity
        // and the rate shown.
        grid.setMoney(row, 12, it.totalIn() * RoundHalfAway(pr, 2));
        grid.setMoney(row, 14, sr);
        grid.setMoney(row, 15, it.sale * RoundHalfAway(sr, 2));
        grid.setMoney(row, 21, pr);
        grid.setMoney(row, 22, it.closing() * RoundHalfAway(pr, 2));
        for (int c : {10, 11, 12, 14, 15}) grid.setBack(row, c, kMovementGreen);
        // Progress is measured against all products, not just the ones the filter let through.
        read.writing(++done, m.allItems);
    }
    addMovementTotals(grid);
    return grid;
}

ReportGrid LoadStockByCategory(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    setMovementColumns(grid, MovementLevel::Category);
    const Engine e = read.db().engine();
    QString sql = QStringLiteral("SELECT GCode, GName FROM IGroup");
    QVariantList params;
    if (!criteria.filter.trimmed().isEmpty()) {
        // The filter picks categories by name here. For that reason ReadStockMovement below is
        // given an empty filter: it would match the text against product names and companies too
        // and drop items from the sums.
        sql += QStringLiteral(" WHERE ") + LikeSql(e, QStringLiteral("GName"));
        params << LikePattern(criteria.filter.trimmed(), LikeMatch::StartsWith);
    }
    const QList<QVariantList> groups =
        read.rows(sql + QStringLiteral(" ORDER BY GName, id"), params);
    const QHash<QString, MovementGroupSum> sums =
        sumsPerCategory(ReadStockMovement(read, criteria.from, criteria.upto, {}),
                        criteria.has(kStockPurRate));
    int done = 0;
    for (const QVariantList& g : groups) {
        const QString name = NullText(g.value(1));
        // Rows come from the IGroup table, not from the items. A category without items gets a
        // default sum and shows zeros, and a name found on items but not in IGroup gets no row.
        writeMovementGroupRow(grid, {QString(), NullText(g.value(0)), name},
                              sums.value(movementKey(name)));
        read.writing(++done, int(groups.size()));
    }
    addMovementTotals(grid);
    return grid;
}

ReportGrid LoadStockByMasterCategory(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    setMovementColumns(grid, MovementLevel::Master);
    const Engine e = read.db().engine();
    QString sql = QStringLiteral("SELECT MGName, GCode FROM GCategory WHERE MGName IS NOT NULL");
    QVariantList params;
    if (!criteria.filter.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + LikeSql(e, QStringLiteral("MGName"));
        params << LikePattern(criteria.filter.trimmed(), LikeMatch::StartsWith);
    }
    // Masters in name order, each with its categories once.
    QList<QString> masters;
    // A set per master keeps a category that is listed twice under it from being counted twice.
    QHash<QString, QSet<QString>> codes;
    for (const QVariantList& r : read.rows(sql + QStringLiteral(" ORDER BY MGName, id"), params)) {
        const QString name = NullText(r.value(0));
        // The test must come before the insert below, which creates the key. The first spelling
        // read is the one shown for the master.
        if (!codes.contains(movementKey(name))) masters << name;
        // GCode from GCategory is later looked up among sums keyed by the items' category name, so
        // it is matched as a name and not against IGroup.GCode.
        codes[movementKey(name)].insert(movementKey(NullText(r.value(1))));
    }
    const QHash<QString, MovementGroupSum> perCategory =
        sumsPerCategory(ReadStockMovement(read, criteria.from, criteria.upto, {}),
                        criteria.has(kStockPurRate));
    int done = 0;
    for (const QString& master : masters) {
        MovementGroupSum s;
        // A category under two masters is added to both. One without items merges a zero sum and
        // changes nothing.
        for (const QString& cat : codes[movementKey(master)]) s.merge(perCategory.value(cat));
        writeMovementGroupRow(grid, {QString(), QString(), master}, s);
        read.writing(++done, int(masters.size()));
    }
    addMovementTotals(grid);
    return grid;
}

GridStageSpec StockMovementStageSpec(const QString& fromText, const QString& uptoText) {
    GridStageSpec spec;
    spec.datePeriod = PeriodLine(fromText, uptoText);
    // The staged columns run from the product code to the purchase quantity; the later ones are
    // not passed on.
    spec.cols = {1, 2, 3, 4, 5, 6, 7};
    return spec;
}
