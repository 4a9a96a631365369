#pragma once
// The stock figures every stock report reads, built on the one stock rule
// (StockLineQtySql): per batch or per item, the opening (sum of OpQty), the
// quantity at the end of a day and the closing quantity (every line). A
// statement joins the figures as a derived table of one grouped pass over the
// lines.
#include <QDate>
#include <QList>
#include <QString>

#include "db/database.h"
#include "reports/report_sql.h"

enum class StockPer {
    Batch,  // columns bid (Batch.id), ICode, Bhno, opening, ason, closing
    Item,   // columns pid (Product.id), ICode, opening, ason, closing; lines by ICode
};

// "(SELECT …)" to join as a derived table, with its bound values.
SqlPart StockFiguresSql(Engine e, StockPer per, const QDate& asOn);

struct StockFigure {
    QString icode, bhno;  // bhno empty per item
    double opening = 0, asOn = 0, closing = 0;
};
// Every batch's or item's figures in one statement, by item code then batch.
QList<StockFigure> LoadStockFigures(const Db& db, StockPer per, const QDate& asOn);

// The stock's value at each batch's PRate at two moments, in one grouped pass
// over the lines: before the day `before` (its lines not counted) and at the
// end of the day asOn. One row: the two values (Null without batches).
SqlPart StockValuesSql(Engine e, const QDate& before, const QDate& asOn);
