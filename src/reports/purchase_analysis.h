#pragma once
// The purchase analyses of one screen: the bill-wise register of a period
// (optionally of one supplier and one item), and purchases by category or by
// company (brand) and supplier, listed by item and batch or summed by tax
// rate. Plain functions: the pick lists' rows and the report grids.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "db/database.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

enum class PurchaseAnalysisMode { None, ItemWise, Category, Company };

// "ITEM_WISE_PUR", "CATEGORYWISEPUR", "COMPANYWISEPUR" (any letter case);
// None for anything else.
PurchaseAnalysisMode PurchaseAnalysisModeOf(const QString& formMode);

// A pick list's columns: headings and widths in twips (0: the list's own).
struct PickListColumns {
    QStringList headings;
    QList<int> widths;
};
// The upper list (accounts, categories or companies) and the lower list
// (items, or accounts) of a mode.
PickListColumns UpperListColumns(PurchaseAnalysisMode mode);
PickListColumns LowerListColumns(PurchaseAnalysisMode mode);
// The rows of a list in name order: code first, then the other columns
// (empty where the field is missing). An empty (or blank) box gives every
// row, else the names that begin with the box's text.
QList<QStringList> UpperListRows(const Db& db, PurchaseAnalysisMode mode, const QString& boxText);
QList<QStringList> LowerListRows(const Db& db, PurchaseAnalysisMode mode, const QString& boxText);
// True when an item has exactly this name (letter case aside).
bool ItemNameExists(const Db& db, const QString& name);

// A box with a pick list: what it shows, and the row last chosen from it.
// The chosen code stands for the box only while the box still shows the
// chosen name; otherwise the typed name is looked up.
struct PickedBox {
    QString text;
    QString chosenCode;
    QString chosenName;
    bool empty() const { return text.trimmed().isEmpty(); }
    // The chosen row's code when the box still shows its name.
    bool showsChoice() const;
};

struct PurchaseAnalysisCriteria {
    QDate from, upto;
    PickedBox upper;  // supplier, category or company by mode
    PickedBox lower;  // item in the register, supplier otherwise
};

// The register of purchase bills: header, lines, footers per bill and the
// sum of the bills' amounts. previous: the grid shown before (columns it is
// not given keep their widths).
ReportGrid LoadItemWisePurchase(const PurchaseAnalysisCriteria& criteria, ReportRead& read,
                                const ReportGrid& previous = {});

enum class PurchaseGroupBy { Category, Company };

// Group, supplier, item and batch with quantity, free, total and net total.
ReportGrid LoadGroupPurchaseDetail(PurchaseGroupBy by, const PurchaseAnalysisCriteria& criteria,
                                   ReportRead& read, const ReportGrid& previous = {});
// Supplier, then group and purchase tax rate, with tax and amount; a total
// per supplier and a grand total. Keeps the widths of previous it is not given.
ReportGrid LoadGroupPurchaseSummary(PurchaseGroupBy by, const PurchaseAnalysisCriteria& criteria,
                                    ReportRead& read, const ReportGrid& previous = {});
