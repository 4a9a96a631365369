#pragma once
// Every print of the program goes through ThePrinter(): raw text documents
// (DEV.txt) to a printer queue, a device file or the print command, and laid
// out pages (the text viewer's print). The program installs the forms
// library's printer, which can also print pages; tests install a
// RecordingPrinter and see what would have been printed, where, how often.
#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QTextDocument;

enum class PrintRoute {
    Queue,    // raw to a CUPS queue ("" is the default queue)
    Device,   // raw bytes copied onto a device file
    Command,  // the print command, run with the document's path
    Pages,    // laid out on a page printer ("" is the default printer)
};

struct PrintJob {
    PrintRoute route = PrintRoute::Queue;
    // The document: a raw document's file (lp and the print command get its
    // path), or the name of a laid-out one.
    QString document;
    QByteArray bytes;                      // raw routes: the bytes as printed
    QString text;                          // Pages: the plain text printed
    const QTextDocument* pages = nullptr;  // Pages: what is laid out
    // Pages, instead of a document: draws every page on the printer (a report).
    std::function<void(QPagedPaintDevice& device)> paint;
    QString target;                        // queue, device file, program or printer
    int copies = 1;
    // Pages: the user chooses printer and copies first (the print dialog).
    bool askUser = false;
};

class Printer {
public:
    virtual ~Printer() = default;
    // Prints the job; false when the user closed the print dialog without
    // printing. A printer that does not take the job is an AppError.
    virtual bool print(const PrintJob& job) = 0;
};

// The installed printer; before any is installed, the system's raw printing.
Printer& ThePrinter();
// nullptr gives the system's raw printing back.
void SetPrinter(Printer* printer);

// Installs a printer for a scope and puts the previous one back.
class ScopedPrinter {
public:
    explicit ScopedPrinter(Printer& printer);
    ~ScopedPrinter();
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;

private:
    Printer* previous_;
};

// Raw printing on this machine: lp (raw, -n copies), a device file written
// once per copy, the print command started once per copy without a shell and
// not waited for. Pages need the forms library's printer.
class SystemPrinter : public Printer {
public:
    bool print(const PrintJob& job) override;

protected:
    virtual bool printPages(const PrintJob& job);
};

// Records every job instead of printing it.
class RecordingPrinter : public Printer {
public:
    struct Printed {
        PrintRoute route;
        QString document;
        QByteArray bytes;
        QString text;
        QString target;
        int copies;
    };
    // What the user picks in each print dialog: printer and copies, or
    // nothing (the dialog is closed). With none left the job's own are taken.
    struct Choice {
        QString target;
        int copies = 1;
    };
    std::deque<std::optional<Choice>> dialogAnswers;
    int dialogsShown = 0;
    QList<Printed> printed;

    bool print(const PrintJob& job) override;
};
