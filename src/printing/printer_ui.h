#pragma once
// The program's printer: the system's raw printing and, with Qt's print
// support, laid-out pages on the desktop's printers.
#include "printing/printer.h"

class QTextDocument;

class DesktopPrinter : public SystemPrinter {
protected:
    // Asks with the print dialog when the job says so (printer and copies;
    // closing it prints nothing), then prints on the chosen printer.
    bool printPages(const PrintJob& job) override;
};

// A page job for a laid-out document: its name and plain text go with it so
// that what is printed can be told without the document.
PrintJob PagesJob(const QTextDocument& document, const QString& name);
