#pragma once
// The report renderer: draws a prepared report (printing/report_template.h)
// on pages, and runs a report to the preview window, the printer (through the
// printer seam) or a PDF file.
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QString>

#include "db/database.h"
#include "printing/report_template.h"

class QPagedPaintDevice;
class QPainter;
class QPrintPreviewDialog;

// The font of an element: the template's family with DejaVu Sans behind it.
QFont ReportFont(const ReportTemplate& tpl, const TemplateElement& e);
// One page on a painter whose device is the page, dotsPerMm its resolution.
void PaintReportPage(QPainter& painter, const ReportTemplate& tpl, const LaidOutPage& page, double dotsPerMm);
// Every page on a paged device (PDF writer, printer), its page size set from
// the template.
void PaintReport(QPagedPaintDevice& device, const PreparedReport& report);

enum class ReportDestination { Preview, Printer, Pdf };

// What the callers' report control takes: template name (from PMeter or a
// fixed name such as "SORD.RPT"), staging file, query, window title,
// destination and copies.
struct ReportRunner {
    QString reportFile;
    Db dataFile;  // the staging file; gTempConn when not set
    QString query = QStringLiteral("Select * from LocalSale Order by PageNo");
    QString windowTitle;
    ReportDestination destination = ReportDestination::Preview;
    int copies = 1;
    // Texts a template's fields print in place of a staging column, by name:
    // "$TITLE" (the window title) and "$H1" to "$H19" (the headings of the
    // grid columns staged into COL1 to COL19).
    QHash<QString, QString> parameters;
    // Pdf destination: the file written, whole or not at all.
    QString pdfPath;

    // Shows, prints or writes the report; "$TITLE" is the window title unless
    // given. A template that cannot be had, or a report that cannot be made,
    // is told (naming the file) and nothing is rendered: false. False too
    // when the user closes the print dialog, and when the PDF cannot be
    // written ("Error :" and the reason told, no file of its name left).
    // The preview's "PDF" button writes the pages shown to a file the user
    // names (proposed in the export folder after the template).
    bool run();
    // The preview window of the last run (deleted when the user closes it).
    QPointer<QPrintPreviewDialog> preview;
};

// Installs this renderer behind ExportReportToPdf (printing/pdf_export_ui.h).
void InstallReportRenderer();
