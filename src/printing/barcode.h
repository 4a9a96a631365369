#pragma once
// Barcodes of labels and documents, encoded with libzint. The one encoder of
// the program: report templates and label sheets draw what it gives
// (printing/barcode_ui.h).
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

enum class BarcodeKind { Code128, Code39 };

// The bars of one barcode in module units: x from 0 to width, y from 0 to height.
struct BarcodeBars {
    QList<QRectF> bars;
    double width = 0;
    double height = 0;
};

// "code128" or "code39" (any case); nothing for another name.
std::optional<BarcodeKind> BarcodeKindByName(const QString& name);

// Encodes the text; an empty text gives no bars. A text the symbology cannot
// carry (Code 39 takes digits, capitals and " -.$/+%") is an AppError.
BarcodeBars EncodeBarcode(const QString& text, BarcodeKind kind);
