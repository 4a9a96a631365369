#pragma once
// Draws a barcode of printing/barcode.h: the one drawing routine of report
// templates and label sheets.
#include <QFont>
#include <QRectF>
#include <QString>

#include "printing/barcode.h"

class QPainter;

// Bars stretched over the box (its lower part left to the text when
// withText); an empty text draws nothing. A text the symbology cannot carry
// is an AppError.
void DrawBarcode(QPainter& painter, const QRectF& box, const QString& text, BarcodeKind kind, bool withText,
                 const QFont& font);
