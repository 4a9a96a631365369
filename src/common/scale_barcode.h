#pragma once
// Fields of a barcode printed by a weighing scale (prefix, item code, weight).
#include <QString>

// The item-code field: `length` characters from the 1-based `start` (fewer
// when the barcode ends first). An empty barcode, a start below 1 or a
// negative length give "".
QString ScaleBarcodeCode(const QString& code, int start, int length);
// The quantity field as text. For the unit "KGS" (exactly) the scale prints
// grams, so a point goes before the last three digits ("01250" gives
// "01.250"; a field shorter than three digits is filled with zeros after the
// point, "25" gives ".025"); any other unit gives the field unchanged. An
// empty barcode gives "". A start below 1 is an AppError.
QString ScaleBarcodeQty(const QString& code, int start, int length, const QString& unit);
