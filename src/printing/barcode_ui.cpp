/*
 * Paints an encoded barcode into a box, scaling modules to the box width and, on request, setting
 * the text below the bars.
 */
#include "printing/barcode_ui.h"

#include <QFontMetricsF>
#include <QPainter>

void DrawBarcode(QPainter& painter, const QRectF& box, const QString& text, BarcodeKind kind, bool withText,
                 const QFont& font) {
    // Encoding comes before the box is checked, so a text that cannot be encoded throws even for
    // an empty box.
    const BarcodeBars code = EncodeBarcode(text, kind);
    if (code.bars.isEmpty() || code.width <= 0 || box.isEmpty()) return;
    QRectF bars = box;
    QRectF caption;
    if (withText) {
        // The caption takes at most half the box: height 20 with a font of 15 leaves 10 for each.
        const double h = std::min(QFontMetricsF(font, painter.device()).height(), box.height() / 2);
        bars.setBottom(box.bottom() - h);
        caption = QRectF(box.left(), bars.bottom(), box.width(), h);
    }
    const double sx = bars.width() / code.width;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Each bar keeps the full height of its box: the code's own height is in modules.
    for (const QRectF& b : code.bars)
        painter.drawRect(QRectF(bars.left() + b.x() * sx, bars.top(), b.width() * sx, bars.height()));
    if (withText) {
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
    painter.restore();
}
