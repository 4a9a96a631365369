/*
 * Draws prepared reports on paged devices and runs them to a PDF, a printer or a preview window.
 * ReportRunner::run() loads the template and lays out the data once; each destination then draws
 * that same result through PaintReport, which sets up the device and passes the pages to
 * PaintReportPage. Positions stay in millimetres until they are drawn, so one layout serves
 * devices of different resolution. InstallReportRenderer offers the same drawing path to the PDF
 * export, with a fixed query of its own.
 */
#include "printing/report_render_ui.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "common/grid_export.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/barcode_ui.h"
#include "printing/pdf_export_ui.h"
#include "printing/printer.h"
#include "schema/staging_file.h"
#include "ui/file_dialogs_ui.h"
#include "ui/open_document_ui.h"

// An element size of 0 or less means the template's size; the second family steps in where the
// template's font is not installed.
QFont ReportFont(const ReportTemplate& tpl, const TemplateElement& e) {
    QFont f;
    f.setFamilies({tpl.fontFamily, kFallbackFont});
    f.setPointSizeF(e.fontSize > 0 ? e.fontSize : tpl.fontSize);
    f.setBold(e.bold);
    f.setItalic(e.italic);
    return f;
}

void PaintReportPage(QPainter& painter, const ReportTemplate& tpl, const LaidOutPage& page, double dotsPerMm) {
    auto dev = [dotsPerMm](const QRectF& mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    using K = TemplateElement::Kind;
    for (const PlacedElement& p : page.items) {
        const TemplateElement& e = p.element;
        const QRectF r = dev(p.rect);
        QPen pen(Qt::black);
        // Keeps thin lines visible: 0.2 mm at 96 dpi is 0.2 * 3.78 = 0.76 dots, raised to 1.
        pen.setWidthF(std::max(1.0, e.penWidth * dotsPerMm));
        switch (e.kind) {
        case K::Text:
        case K::Field:
            if (p.text.isEmpty()) break;
            painter.setPen(Qt::black);
            painter.setFont(ReportFont(tpl, e));
            painter.drawText(r, static_cast<int>(e.align | Qt::AlignVCenter | Qt::TextWordWrap), p.text);
            break;
        case K::Line:
            painter.setPen(pen);
            // A rectangle without height gives a horizontal line, one without width a vertical
            // line, and one with both a falling diagonal.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case K::Box:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        case K::Barcode:
            DrawBarcode(painter, r, p.text, e.symbology, e.humanText, ReportFont(tpl, e));
            break;
        }
    }
}

void PaintReport(QPagedPaintDevice& device, const PreparedReport& report) {
    const ReportTemplate& tpl = report.filled.tpl;
    // The template's margins are part of its layout: the device gets none.
    device.setPageLayout(QPageLayout(QPageSize(tpl.pageSize, QPageSize::Millimeter),
                                     tpl.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    // The page layout has to be set before begin(), which opens the first page with it.
    if (!painter.begin(&device)) throw AppError(QStringLiteral("Cannot draw the report %1").arg(tpl.name));
    // At 1200 dpi this is 47.24, so an offset of 10 mm becomes 472.4 dots; both axes use the
    // horizontal resolution.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (int i = 0; i < report.pages.size(); ++i) {
        // begin() has already opened the first page, so three pages need two newPage() calls.
        if (i > 0) device.newPage();
        PaintReportPage(painter, tpl, report.pages[i], dotsPerMm);
    }
    painter.end();
}

namespace {
// Form feeds stand between the pages and not after the last, so the job's plain text still shows
// the page breaks.
QString reportText(const PreparedReport& r) {
    QStringList pages;
    for (const LaidOutPage& p : r.pages) pages << PageText(p);
    return pages.join(QLatin1Char('\f'));
}

// Whole or no file of that name (WritePdf's export file).
void writeReportPdf(const QString& path, const PreparedReport& report) {
    if (path.trimmed().isEmpty()) throw AppError(QStringLiteral("No PDF file is named"));
    WritePdf(path, [&report](QPdfWriter& writer) { PaintReport(writer, report); });
}

// The preview's "PDF" button: the pages shown, to a file the user names.
void savePreviewAsPdf(QWidget* parent, const PreparedReport& report, const QString& templateName) {
    // Runs from a button's signal, and an exception must not pass through Qt's event loop, so
    // errors are told here.
    try {
        QString stem = QFileInfo(templateName).completeBaseName();
        if (stem.isEmpty()) stem = QStringLiteral("Report");
        const QString proposed = NewExportPath(ExportFolder(), stem, QStringLiteral("pdf"));
        const QString path = fileDialogs().saveFile(parent, QStringLiteral("Save as PDF"), proposed,
                                                    QStringLiteral("PDF files (*.pdf)"));
        if (path.isEmpty()) return;
        writeReportPdf(path, report);
        ShowExportedFile(parent, path, OpenExport::No);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
}  // namespace

bool ReportRunner::run() {
    try {
        if (!dataFile.valid()) {
            if (!gTempConn.valid()) OpenTempConnection();
            dataFile = gTempConn;
        }
        ReportParameters values = parameters;
        if (!values.contains(QStringLiteral("$TITLE")))
            values.insert(QStringLiteral("$TITLE"), windowTitle);
        // Shared because the preview's callbacks still need the template and pages after run() has
        // returned.
        const auto report = std::make_shared<PreparedReport>(
            PrepareReport(LoadTemplate(reportFile), dataFile, query, values));
        if (destination == ReportDestination::Pdf) {
            // A failed write is told and ended here; earlier failures, such as a template that
            // does not load, reach the outer catch.
            try {
                writeReportPdf(pdfPath, *report);
            } catch (const AppError& e) {
                TellError(e.text());
                return false;
            }
            return true;
        }
        if (destination == ReportDestination::Printer) {
            PrintJob job;
            job.route = PrintRoute::Pages;
            job.document = windowTitle;
            job.text = reportText(*report);
            job.paint = [report](QPagedPaintDevice& d) { PaintReport(d, *report); };
            job.copies = std::max(1, copies);
            return ThePrinter().print(job);
        }
        auto* dialog = new QPrintPreviewDialog(QApplication::activeWindow());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(windowTitle);
        dialog->printer()->setFullPage(true);
        dialog->printer()->setCopyCount(std::max(1, copies));
        // paintRequested comes again whenever the preview is refreshed or printed, so the handler
        // draws the whole report each time and must leave it unchanged.
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                         [report](QPrinter* printer) { PaintReport(*printer, *report); });
        if (auto* bar = dialog->findChild<QToolBar*>()) {
            QAction* pdf = bar->addAction(QStringLiteral("PDF"));
            pdf->setObjectName(QStringLiteral("cmdPdf"));
            pdf->setToolTip(QStringLiteral("Save the pages as a PDF file"));
            // name is a copy because the runner may be gone when the button is pressed; with the
            // dialog as context, the connection ends with it.
            QObject::connect(pdf, &QAction::triggered, dialog, [dialog, report, name = reportFile] {
                savePreviewAsPdf(dialog, *report, name);
            });
        }
        preview = dialog;
        dialog->show();
        return true;
    } catch (const AppError& e) {
        // An older file of the name must not pass for this run's.
        if (destination == ReportDestination::Pdf && !pdfPath.trimmed().isEmpty())
            QFile::remove(pdfPath);
        prompts().tell(kAppTitle, e.text(), Icon::Critical);
        return false;
    }
}

// Must run before the first ExportReportToPdf, which fails without a renderer. Errors leave the
// callback as exceptions, so WritePdf stops before it commits the file.
void InstallReportRenderer() {
    SetReportRenderer([](const QString& templatePath, QPagedPaintDevice& device) {
        if (!gTempConn.valid()) OpenTempConnection();
        PaintReport(device, PrepareReport(LoadTemplateFile(templatePath), gTempConn,
                                          QStringLiteral("Select * from LocalSale Order by PageNo")));
    });
}
