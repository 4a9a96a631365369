#pragma once
// The finder of sold lines a sale bill takes goods back from, and the
// discount a returned batch carries from the customer's earlier purchase.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"

enum class SaleFinderBy { Billno, Mobile, Item };

// Columns of the finder grid (column 0 stays empty).
inline constexpr int kSaleFinderColumns = 18;
enum SaleFinderColumn {
    FinderBillNo = 1, FinderDate, FinderBarcode, FinderICode, FinderIName, FinderBatch,
    FinderColour, FinderSize, FinderCustomer, FinderMobile, FinderEmail, FinderQty, FinderFree,
    FinderRate, FinderItemDisc, FinderBillDisc, FinderAmount
};
QStringList SaleFinderHeadings();

// Row 0 the headings, then one row per saved sale line matching the search
// (ordered by bill number), an empty row and the total row: "Total" under
// "Barcode", the quantity sum under "Qty", the amount sum under "Amount".
QList<QStringList> LoadSaledetails(const Db& db, const QString& search, SaleFinderBy by);

// The line discount plus the bill discount of the customer's sale of the
// batch barcode with the lowest bill number; none when the customer has none.
std::optional<double> EarlierPurchaseDiscount(const Db& db, const QString& mobile,
                                              const QString& lotNo);
