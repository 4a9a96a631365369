/*
 * Prints laid-out pages through one QPrinter that is filled from the job, then changed by the
 * print dialog when the job asks for it, and only then checked and drawn on, a paint callback
 * taking precedence over a text document.
 */
#include "printing/printer_ui.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include "db/app_error.h"

bool DesktopPrinter::printPages(const PrintJob& job) {
    if (!job.pages && !job.paint) throw AppError(QStringLiteral("Nothing to print"));
    QPrinter printer;
    if (!job.target.isEmpty()) printer.setPrinterName(job.target);
    printer.setCopyCount(std::max(1, job.copies));
    printer.setDocName(job.document);
    if (job.askUser) {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setWindowTitle(QStringLiteral("Print"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    // Checked after the dialog, since the user may have picked another printer there.
    if (!printer.isValid()) throw AppError(QStringLiteral("No printer is available"));
    if (job.paint) {
        printer.setFullPage(true);  // a report places its bands from the paper's edge
        job.paint(printer);
    } else {
        job.pages->print(&printer);
    }
    return true;
}

// The job only points at the document, which must stay alive until print() returns.
PrintJob PagesJob(const QTextDocument& document, const QString& name) {
    PrintJob job;
    job.route = PrintRoute::Pages;
    job.document = name;
    job.text = document.toPlainText();
    job.pages = &document;
    return job;
}
