#pragma once
// The stock search's two lists over the item list model: items with their
// batches' stock and its value, or batches with their rates and values, both
// refiltered on every keystroke a page at a time; and the sheet copy.
#include <QList>
#include <QString>

#include "common/grid_export.h"
#include "masters/item_list_model.h"

enum class SearchMatch { ByCode, ByName };
enum class SearchRate { Purchase, Average };

// Items by name; the typed text is a start of the code ("By Code") or name
// ("By Name"), of the category or of the company. 13 columns (the last two
// empty): "Cur Qty" is empty for an item without batches, "Values" is PRate
// times that stock.
ItemListSpec ItemSearchSpec(SearchMatch match);
// Batches by name; the text is a start of the code or name, of the company,
// style or barcode, or anywhere in the batch number. 15 columns; "Values" is
// the batch's stock at its PRate ("Pur Rate") or its AvgRate.
ItemListSpec BatchSearchSpec(SearchMatch match, SearchRate rate);
// The batch view's column widths in twips.
QList<int> BatchSearchWidths();

// The caption's total: PRate times CurQty of every batch the list's filter
// matches, whatever the rate basis (one statement).
double BatchStockValueTotal(const ItemListModel& batches);
// "Total Stock Values : " and the total "#0.00".
QString StockValuesCaption(double total);

// The sheet copy of a list: the headings of columns 1 to 9, an empty row,
// then every row of the list (read whole), columns 1 to 9.
SheetRows SearchSheetRows(ItemListModel& list);
