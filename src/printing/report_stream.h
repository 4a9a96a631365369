#pragma once
// DEV.txt: the one raw text print file of the application folder. Every text
// bill, document, report and label is written whole into it through
// gReportStream (lines ended CR LF, text in the 8-bit code page, printer
// control characters 12, 14, 15, 18 and 27 kept byte for byte) and then
// delivered through the printer seam: shown in the text viewer, sent raw to
// a printer, or handed to the print command.
//
// A document is built in memory and replaces DEV.txt in one step when the
// stream is closed (a temporary file beside it, renamed over it), so a writer
// that fails halfway, or another program instance printing at that moment,
// never sees half a document: DEV.txt holds the last whole one.
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

class ReportStream {
public:
    // Starts a new document for the file at path; a document still open from
    // an interrupted writer is dropped. The file is not touched until close().
    void open(const QString& path);
    // Starts a document that is kept in memory only (no file): takeDocument()
    // gives its bytes. Lets a layout be written and checked without a file.
    void openInMemory();
    void write(const QString& text);
    void writeLine(const QString& text = QString());
    void writeBlankLines(int n);
    // Replaces the file with the document (creating it when missing). Called
    // while a failure is on its way (during unwinding or in a catch block)
    // it drops the document instead, so a writer's clean-up never puts half a
    // document in place. A failure to write is an AppError and leaves the
    // previous file as it was.
    void close();
    // Drops the document; the file keeps its previous content.
    void abandon();
    // Ends the document and gives its bytes; no file is written.
    QByteArray takeDocument();
    bool isOpen() const { return open_; }
    // The line the next write goes to, from 1.
    int line() const { return line_; }
    QString path() const { return path_; }

private:
    void put(const QByteArray& bytes);
    QString path_;
    QByteArray buffer_;
    bool open_ = false;
    int line_ = 1;
};

extern ReportStream gReportStream;
// Line count of the current page of a text report (PageBreak).
extern int gLineNo;
// Lines 1..20 of Header.txt and Footer.txt (index 0 unused).
extern std::array<QString, 21> gHeaderLines;
extern std::array<QString, 21> gFooterLines;

// Application folder + "/DEV.txt".
QString DevTxtPath();
// Opens gReportStream on DEV.txt of the application folder.
void OpenReportStream();

// Writes count blanks (none for a count of 0 or less); returns "" so that a
// caller can end the same line with the result.
QString SpaceWrite(int count);
// Writes (width - length) / 2 blanks, the text and the same blanks again, no
// line end; returns "". An odd difference leaves the line one column short.
QString CenterStr(const QString& text, int width);
// Over 64 lines: writes the "End Page... " and "Continue Page... " block and
// sets count to 0; otherwise writes nothing. Returns the count.
int PageBreak(int& count);
// When the stream's line equals pageCount x linesPerPage: a form feed line
// and two empty lines, and the page count goes up by one. Returns it.
int StreamPageBreak(int& pageCount, int linesPerPage, ReportStream& s);
// Printer back to draft 10 cpi: ESC "P" and ESC "XO", a line each.
void DoDraft10Cpi(ReportStream& s);
// Fills gHeaderLines and gFooterLines from Header.txt and Footer.txt of the
// application folder (up to 20 lines each); a missing file leaves its lines
// as they were.
void ReadHeaderFooter();

// Tests: the next close() fails after writing that many lines of the document
// into the temporary file (-1: never), as a full disk would.
void SetReportWriteFaultAfterLines(int lines);

// --- Delivery of the finished DEV.txt ------------------------------------
// The main window connects this to the text viewer frmRpt.
void SetViewerHook(std::function<void(const QString& devTxtPath)> hook);
// Shows DEV.txt in the text viewer.
void ShowReportInViewer();
// Sends DEV.txt unchanged, through ThePrinter(), to the printer a port name
// stands for ("LPT1", or the port of the parameters). Printer.txt in the
// application folder maps a port to a printer, one "PORT=target" a line: a
// target beginning with "/" is a device file, any other a CUPS queue (raw).
// "LPT1" without a line goes raw to the default CUPS queue; any other port
// must be configured. Failures are AppErrors.
void SendReportToPrinter(const QString& port = QStringLiteral("LPT1"));
// Hands DEV.txt, through ThePrinter(), to the print command: the
// "COMMAND=program" line of Printer.txt, else vav.sh of the application
// folder. The program runs without a shell, with the file's path as its one
// argument, and is not waited for. A program that cannot be started is an
// AppError.
void RunPrintCommand();
// The same for another document (a label-designer document): the program
// (the application folder's own script when it is there, else one on the
// path) gets the document's path.
void RunCommandOnDocument(const QString& program, const QString& document);

// A file name alone: not empty, no folder, drive or "..". Names taken from
// the settings pick a file of a folder only through this.
bool IsPlainFileName(const QString& name);
// The path of a file of the folder, its plain name matched without regard to
// letter case (the installation's files come from Windows); "" when there is
// none or the name is not a plain file name.
QString FindInFolder(const QString& folder, const QString& name);
// FindInFolder on the application folder.
QString FindInAppFolder(const QString& name);
// A "NAME=value" line of Printer.txt in the application folder ("" when absent).
QString PrinterSetting(const QString& key);
// Selects the code page of raw print files from Printer.txt's "CODEPAGE=" line
// (Windows-1252 when absent); an unknown code page is an AppError.
void ApplyCodePageSetting();
