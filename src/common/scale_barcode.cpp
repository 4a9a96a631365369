/*
 * Cuts the item code and the quantity out of a scale barcode by position and hands both back as
 * text.
 */
#include "common/scale_barcode.h"

#include "db/app_error.h"

QString ScaleBarcodeCode(const QString& code, int start, int length) {
    if (code.isEmpty() || start < 1 || length < 0) return QString();
    return code.mid(start - 1, length);
}

QString ScaleBarcodeQty(const QString& code, int start, int length, const QString& unit) {
    if (code.isEmpty()) return QString();
    if (start < 1 || length < 0)
        throw AppError(QStringLiteral("Invalid position of the weight in the scale barcode"));
    // A start beyond the end of the barcode gives an empty field, which for KGS comes out as
    // ".000".
    const QString f = code.mid(start - 1, length);
    if (unit != QLatin1String("KGS")) return f;
    if (f.size() < 3) return u'.' + QString(3 - f.size(), u'0') + f;
    return f.left(f.size() - 3) + u'.' + f.right(3);
}
