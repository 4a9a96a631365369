/*
 * Turns text into bar rectangles with libzint, and barcode names into kinds. EncodeBarcode runs
 * create, encode and vector steps in that order on one zint symbol, then copies the result into
 * plain Qt rectangles, so callers need nothing of zint.
 */
#include "printing/barcode.h"

#include <zint.h>

#include <memory>
#include <optional>

#include "db/app_error.h"

std::optional<BarcodeKind> BarcodeKindByName(const QString& name) {
    if (name.compare(QLatin1String("code128"), Qt::CaseInsensitive) == 0) return BarcodeKind::Code128;
    if (name.compare(QLatin1String("code39"), Qt::CaseInsensitive) == 0) return BarcodeKind::Code39;
    return std::nullopt;
}

BarcodeBars EncodeBarcode(const QString& text, BarcodeKind kind) {
    BarcodeBars out;
    if (text.isEmpty()) return out;
    // The deleter frees the symbol on each way out, the throws below included.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) throw AppError(QStringLiteral("Cannot make a barcode"));
    symbol->symbology = kind == BarcodeKind::Code128 ? BARCODE_CODE128 : BARCODE_CODE39;
    symbol->show_hrt = 0;  // the template draws the text in its own font
    const QByteArray data = text.toUtf8();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                   static_cast<int>(data.size()));
    // Codes below ZINT_ERROR are warnings: the symbol is still made, so they pass.
    if (rc >= ZINT_ERROR)
        throw AppError(QStringLiteral("Barcode \"%1\" cannot be printed: %2")
                           .arg(text, QString::fromLatin1(symbol->errtxt)));
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw AppError(QStringLiteral("Barcode \"%1\" cannot be drawn: %2")
                           .arg(text, QString::fromLatin1(symbol->errtxt)));
    out.width = symbol->vector->width;
    out.height = symbol->vector->height;
    // The rectangles belong to the symbol and go with it, so they are copied out before the
    // return.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        out.bars << QRectF(r->x, r->y, r->width, r->height);
    return out;
}
