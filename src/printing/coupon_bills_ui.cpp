/*
 * Prints a saved bill as a coupon: the bill is loaded, built into print lines, and handed to the
 * printer as a job holding both the plain text and a paint routine. DrawCouponBill is that
 * routine; it sets the page, draws line by line and breaks pages itself. A one-shot fault setting
 * shared through a file variable can make a drawing fail part way.
 */
#include "printing/coupon_bills_ui.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <utility>

#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/printer.h"
#include "printing/report_stream.h"

namespace {

// -1 means no fault. With 3, three lines are drawn and the fourth throws.
int gDrawFaultAfterLines = -1;

void printCoupon(const QString& billNo, CouponFormat format) {
    try {
        const SaleBillText bill = LoadSaleBillText(gCompanyConn, gMainConn, billNo);
        if (!bill.found)
            throw AppError(
                QStringLiteral("There is no sale bill numbered %1").arg(billNo.trimmed()));
        ReadHeaderFooter();
        const QList<CouponPrintLine> lines =
            BuildCouponBill(bill, format, gHeaderLines, gFooterLines);
        PrintJob job;
        job.route = PrintRoute::Pages;
        job.document = QStringLiteral("Sale Bill ") + billNo.trimmed();
        job.text = CouponBillText(lines);
        // The list is captured by value, so the job does not depend on this function's local.
        job.paint = [lines](QPagedPaintDevice& device) { DrawCouponBill(device, lines); };
        ThePrinter().print(job);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("ERROR DESCRIPTION ") + e.text(), Icon::Critical);
    }
}

}  // namespace

void SetCouponDrawFaultAfterLines(int lines) { gDrawFaultAfterLines = lines; }

QFont CouponFont(const CouponPrintLine& line) {
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(line.size);
    f.setBold(line.bold);
    return f;
}

void DrawCouponBill(QPagedPaintDevice& device, const QList<CouponPrintLine>& lines) {
    // Set before the painter begins, so that it holds from the first page on.
    device.setPageLayout(QPageLayout(QPageSize(QSizeF(6, 5), QPageSize::Inch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device)) throw AppError(QStringLiteral("The printer cannot be used"));
    // Taken and reset in one step, so a fault set once touches one drawing only, even when the
    // bill has too few lines to reach it.
    const int faultAfter = std::exchange(gDrawFaultAfterLines, -1);
    try {
        const double pageHeight = device.height();
        double y = 0;
        int drawn = 0;
        for (const CouponPrintLine& l : lines) {
            if (drawn++ == faultAfter) throw AppError(QStringLiteral("The printer stopped"));
            const QFont font(CouponFont(l), &device);
            const QFontMetricsF m(font, &device);
            // The test on y keeps a line taller than the page from asking for a new page when it
            // already stands at the top.
            if (y + m.height() > pageHeight && y > 0) {
                if (!device.newPage()) throw AppError(QStringLiteral("The printer stopped"));
                y = 0;
            }
            painter.setFont(font);
            // Position n: the text starts n - 1 character widths from the edge.
            const double x = std::max(0, l.position - 1) * m.horizontalAdvance(QLatin1Char('0'));
            // drawText takes the baseline, so the ascent is added to keep the line's top at y.
            painter.drawText(QPointF(x, y + m.ascent()), l.text);
            y += m.lineSpacing();
        }
    } catch (...) {
        // The job ends here: a printer drops what it was given.
        if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->abort();
        // Ended after the abort, since ending first would finish the job and let it print.
        painter.end();
        throw;
    }
    painter.end();
}

void PrintSaleBillQuopn(const QString& billNo) { printCoupon(billNo, CouponFormat::Quopn); }

void PrintSaleBillQuopnMrp(const QString& billNo) { printCoupon(billNo, CouponFormat::QuopnMrp); }
