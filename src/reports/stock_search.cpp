/*
 * Describes the item and batch search lists as data and leaves the querying to ItemListModel. Each
 * spec names its columns, the fields the typed text is matched against and the order. The
 * remaining functions work on a list built from such a spec: one totals the stock value for the
 * caption, another copies the rows for a sheet. The batch list and the caption total take their
 * value column from the same helper, so both value stock in the same way.
 */
#include "reports/stock_search.h"

#include <algorithm>

#include "common/text_format.h"

namespace {

using Src = ItemListColumn::Source;

ItemListColumn searchColumn(const char* heading, const char* field, const char* format = "",
                            bool right = false, Src source = Src::Field) {
    ItemListColumn c;
    c.heading = QString::fromUtf8(heading);
    c.field = QString::fromLatin1(field);
    c.format = QString::fromLatin1(format);
    c.alignment = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    c.source = source;
    return c;
}

// The field names the rate and the StockValue source supplies the stock it is multiplied by. Only
// the rate differs between callers.
ItemListColumn batchValueColumn(const char* rateField) {
    return searchColumn("Values", rateField, "#0.00", true, Src::StockValue);
}

}  // namespace

ItemListSpec ItemSearchSpec(SearchMatch match) {
    ItemListSpec spec;
    ItemListColumn cur = searchColumn("Cur Qty", "", "#0.000", false, Src::BatchCurrentSum);
    cur.emptyWithoutBatches = true;
    spec.columns = {searchColumn("Code", "ICode"),
                    searchColumn("Name", "IName"),
                    searchColumn("Category", "IGroup"),
                    searchColumn("Min Qty", "MinQty"),
                    searchColumn("Max Qty", "MaxQty"),
                    cur,
                    searchColumn("SRate", "SRate", "#0.00", true),
                    searchColumn("PRate", "Prate", "#0.00", true),
                    searchColumn("Values", "Prate", "#0.00", true, Src::StockValue),
                    searchColumn("Company", "Company"),
                    searchColumn("LOTNO", "Lotno"),
                    searchColumn("", "", "", false, Src::Blank),
                    searchColumn("", "", "", false, Src::Blank)};
    // The match swaps only the first field; category and company are searched in both modes.
    spec.filterFields = {
        {match == SearchMatch::ByCode ? QStringLiteral("ICode") : QStringLiteral("IName"),
         ItemMatch::BeginsWith},
        {QStringLiteral("IGroup"), ItemMatch::BeginsWith},
        {QStringLiteral("Company"), ItemMatch::BeginsWith}};
    spec.orderBy = QStringLiteral("IName");
    return spec;
}

ItemListSpec BatchSearchSpec(SearchMatch match, SearchRate rate) {
    ItemListSpec spec;
    spec.table = QStringLiteral("Batch");
    spec.columns = {searchColumn("Batch", "Bhno"),
                    searchColumn("Name", "IName"),
                    searchColumn("Cur Qty", "CurQty", "#0.00"),
                    searchColumn("MRP", "Mrp", "#0.00", true),
                    searchColumn("SRate", "SRate", "#0.00", true),
                    searchColumn("LotNo", "LotNo"),
                    searchColumn("Company", "COMPANY"),
                    searchColumn("Style", "STYLE"),
                    searchColumn("Colour", "Colour"),
                    searchColumn("Size", "SSize"),
                    searchColumn("PRate", "PRate", "#0.00", true),
                    searchColumn("Net Rate", "NRate", "#0.00", true),
                    searchColumn("Avg Rate", "AVGRate", "#0.00", true),
                    batchValueColumn(rate == SearchRate::Purchase ? "PRate" : "AVGRate"),
                    searchColumn("ACNo", "PCode")};
    spec.filterFields = {
        {match == SearchMatch::ByCode ? QStringLiteral("ICode") : QStringLiteral("IName"),
         ItemMatch::BeginsWith},
        {QStringLiteral("COMPANY"), ItemMatch::BeginsWith},
        {QStringLiteral("STYLE"), ItemMatch::BeginsWith},
        {QStringLiteral("LotNo"), ItemMatch::BeginsWith},
        {QStringLiteral("Bhno"), ItemMatch::Contains}};
    spec.orderBy = QStringLiteral("IName");
    return spec;
}

// One width per column of BatchSearchSpec, in the same order, 15 in both. A column added or moved
// there needs the same change here.
QList<int> BatchSearchWidths() {
    return {1000, 4000, 1000, 1300, 1300, 1300, 1300, 1300,
            1300, 1300, 1300, 1300, 1300, 1300, 1300};
}

// Builds its own PRate column instead of using the one shown. A batch of 10 with PRate 5 and
// AVGRate 6 adds 50 here even when its row shows 60.
double BatchStockValueTotal(const ItemListModel& batches) {
    return batches.columnSum(batchValueColumn("PRate"));
}

QString StockValuesCaption(double total) {
    return QStringLiteral("Total Stock Values : ") + FormatNumber(total, QStringLiteral("#0.00"));
}

SheetRows SearchSheetRows(ItemListModel& list) {
    // The list loads a page at a time, so without this rowCount() below would cover only the pages
    // loaded so far. It is also why the list is taken non-const.
    list.fetchAll();
    // The ninth column is "Values" in the item list but "Colour" in the batch list, so a batch
    // copy carries no size, purchase rate or value. Reordering a spec's columns changes what is
    // copied.
    const int cols = std::min(9, list.columnCount());
    QStringList headings;
    for (int c = 0; c < cols; ++c) headings << list.headerData(c, Qt::Horizontal).toString();
    SheetRows rows;
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < cols; ++c) row << list.textAt(r, c);
        rows << row;
    }
    return HeadedRows(headings, rows);
}
