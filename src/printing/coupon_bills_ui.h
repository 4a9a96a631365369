#pragma once
// Drawing the coupon bills ("Quopn", "QuopnMRP") on a page printer: a page of
// 6 by 5 inches, portrait, "Courier New" (Liberation Mono where it is
// missing), each line at its print position.
#include <QList>
#include <QString>

#include "printing/coupon_bills.h"

class QPagedPaintDevice;

// The font of a print line.
QFont CouponFont(const CouponPrintLine& line);
// Draws the lines on the device, a new page when one is full. A failure
// part-way ends the drawing (a printer's job is aborted) and is thrown on.
void DrawCouponBill(QPagedPaintDevice& device, const QList<CouponPrintLine>& lines);

// Reads Header.txt and Footer.txt and the bill, and prints it through the
// printer seam on the default printer. Any failure ends the job and is shown
// as "ERROR DESCRIPTION " and its description.
void PrintSaleBillQuopn(const QString& billNo);
void PrintSaleBillQuopnMrp(const QString& billNo);

// Tests: the next drawing fails after that many lines (-1: never).
void SetCouponDrawFaultAfterLines(int lines);
