#pragma once
// Dump items (less than one unit sold over the last N days) and fast-moving
// items (sold at least a quantity or an amount over them), each as a summary
// by item or a detail by batch, written whole into DEV.txt.
//
// The items, their sale sums over the window (and for the details their
// batches) are read with one statement; the writers then read nothing, so a
// run that fails or is cancelled leaves DEV.txt as it was.
#include <QDate>
#include <QList>
#include <QString>

#include "reports/report_reader.h"

enum class DumpFastKind { Dump, Fast };

// What the screens pass: the boxes' texts as typed and the ticks.
struct DumpFastSettings {
    QString daysText;  // txtLDays
    // txtCompany (dump: the items of that company) or txtProduct (fast: the
    // item of that name); blank: every item.
    QString filter;
    bool nillStock = false;       // dump: also the items without stock
    bool amountLimit = false;     // fast: "Or" ticked, the amount limit applies
    QString qtyText, amountText;  // fast: txtQty, txtAmount
    bool detail = false;          // "Print Detail Of Product"
};

// N: the number the days box begins with, its whole part (0 when none).
int WindowDays(const QString& daysText);
// The first day of the window: today - N. A sale counts from it to today.
QDate WindowStart(const QDate& today, const QString& daysText);

// One item (the summaries), or one item and one of its batches (the details:
// an item without batches, or whose batches are not wanted, comes once with
// hasBatch false).
struct DumpFastRow {
    qint64 itemId = 0;  // Product.id
    QString icode, iname, lotNo;
    double curQty = 0, sRate = 0;        // Product
    double soldQty = 0, soldAmount = 0;  // its sale lines in the window
    bool hasBatch = false;
    QString batchName, bhno;
    double mrp = 0, bSRate = 0, bPRate = 0, bCurQty = 0, nRate = 0;
};

struct DumpFastData {
    DumpFastKind kind = DumpFastKind::Dump;
    DumpFastSettings settings;
    QDate today;
    QList<DumpFastRow> rows;  // item name order, an item's batches in row order
};

// The statement of a run and its values (benchmarks show its plan).
using DumpFastStatement = BoundStatement;
DumpFastStatement DumpFastSql(Engine e, DumpFastKind kind, const DumpFastSettings& s,
                              const QDate& today);
// Reads a run's rows with that one statement.
DumpFastData ReadDumpFast(ReportRead& read, DumpFastKind kind, const DumpFastSettings& s,
                          const QDate& today);

// The writers: each replaces DEV.txt whole with its report. The summaries
// are 77 (dump) and 97 (fast) wide; the details have condensed batch lines
// between 100-character rules.
void DumpStock(const DumpFastData& d);
void DumpStockDetail(const DumpFastData& d);
void FastMovingStock(const DumpFastData& d);
void FastMovingDetail(const DumpFastData& d);
// The summary or the detail as the settings say.
void WriteDumpFastReport(const DumpFastData& d);
