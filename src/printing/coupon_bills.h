#pragma once
// The page-printer coupon bills "Quopn" and "QuopnMRP": a 40-column cash memo
// for a roll printer, built as print lines (font size, bold, print position,
// text) from the saved bill and the Header.txt / Footer.txt entries. The
// lines are drawn by coupon_bills_ui.h.
#include <QList>
#include <QString>
#include <array>

#include "printing/sale_bill_texts.h"

struct CouponPrintLine {
    double size = 8;  // points
    bool bold = false;
    // Print position: the first character stands (position - 1) character
    // widths from the left edge; 0 is a line printed without a position
    // (the rule lines), at the left edge.
    int position = 2;
    bool centred = false;  // the position was worked out from the text
    QString text;
};

enum class CouponFormat { Quopn, QuopnMrp };

// The print position of a text centred on a width of 40 (35 for the title):
// (width - trimmed length) / 2, halves to the even number; 1 at least.
int CouponCentrePosition(const QString& text, int width = 40);

// The print lines of a saved bill (found must be set). header and footer are
// cells 1 to 20 of Header.txt and Footer.txt (cell 0 unused).
QList<CouponPrintLine> BuildCouponBill(const SaleBillText& bill, CouponFormat format,
                                       const std::array<QString, 21>& header,
                                       const std::array<QString, 21>& footer);

// The printed text of the lines, one a line, each moved right by its position.
QString CouponBillText(const QList<CouponPrintLine>& lines);
