#include "printing/report_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <exception>
#include <utility>

#include "db/app_error.h"
#include "common/code_page.h"
#include "db/app_context.h"
#include "db/owner_only.h"
#include "printing/printer.h"

ReportStream gReportStream;
int gLineNo = 0;
std::array<QString, 21> gHeaderLines;
std::array<QString, 21> gFooterLines;

namespace {

const QByteArray kCrLf("\r\n");

std::function<void(const QString&)>& viewerHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

QString findInAppFolder(const QString& name) { return FindInFolder(gAppFolder, name); }

// Lines of an 8-bit text file, up to 20, into entries 1.. of the array.
void readLines(const QString& name, std::array<QString, 21>& lines) {
    const QString path = findInAppFolder(name);
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    QList<QByteArray> raw = f.readAll().split('\n');
    if (!raw.isEmpty() && raw.back().isEmpty()) raw.removeLast();  // the last line's own end
    for (int i = 0; i < raw.size() && i < 20; ++i) {
        QByteArray l = raw[i];
        if (l.endsWith('\r')) l.chop(1);
        lines[i + 1] = FromCodePage(l);
    }
}

// Printer.txt: "PORT=target" lines, names without regard to case.
QString printerSettingOf(const QString& key) {
    const QString path = findInAppFolder(QStringLiteral("Printer.txt"));
    if (path.isEmpty()) return QString();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        QString name = line.left(eq).trimmed();
        if (name.endsWith(u':')) name.chop(1);
        if (name.compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1).trimmed();
    }
    return QString();
}

QString finishedDevTxt() {
    if (gReportStream.isOpen()) gReportStream.close();
    const QString path = DevTxtPath();
    if (!QFileInfo::exists(path)) throw AppError(QStringLiteral("File not found: ") + path);
    return path;
}

QByteArray contentOf(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(in.errorString() + QStringLiteral(": ") + path);
    return in.readAll();
}

}  // namespace

bool IsPlainFileName(const QString& name) {
    const QString n = name.trimmed();
    return !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(u':') &&
           !n.contains(QLatin1String(".."));
}

QString FindInFolder(const QString& folder, const QString& name) {
    if (!IsPlainFileName(name)) return QString();
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile()) return exact;
    for (const QString& e : dir.entryList(QDir::Files))
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return QString();
}

QString FindInAppFolder(const QString& name) { return findInAppFolder(name); }

QString PrinterSetting(const QString& key) { return printerSettingOf(key); }

void ApplyCodePageSetting() { SetTextCodePage(PrinterSetting(QStringLiteral("CODEPAGE"))); }

// --- The stream ----------------------------------------------------------

namespace {

int gWriteFaultAfterLines = -1;

// The first n lines of a document (all of it when it has fewer).
QByteArray firstLines(const QByteArray& bytes, int n) {
    qsizetype end = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype next = bytes.indexOf(kCrLf, end);
        if (next < 0) return bytes;
        end = next + kCrLf.size();
    }
    return bytes.left(end);
}

// Writes a temporary file beside the target and renames it over the target,
// so the target holds either its old content or the new, never a part.
void replaceWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(out.errorString() + QStringLiteral(": ") + path);
    // A print holds the shop's figures: its owner's alone, whatever mode an
    // older file of that name had.
    MakeOwnerOnly(out);
    if (gWriteFaultAfterLines >= 0) {
        const int lines = std::exchange(gWriteFaultAfterLines, -1);
        out.write(firstLines(bytes, lines));
        out.flush();
        throw AppError(QStringLiteral("No space left on device: ") + path);
    }
    if (out.write(bytes) != bytes.size() || !out.commit())
        throw AppError(out.errorString() + QStringLiteral(": ") + path);
}

// A writer that fails may still close the stream on its way out; what it has
// written then is not a document.
bool failureUnderway() { return std::uncaught_exceptions() > 0 || std::current_exception(); }

}  // namespace

void SetReportWriteFaultAfterLines(int lines) { gWriteFaultAfterLines = lines; }

void ReportStream::open(const QString& path) {
    abandon();
    const QFileInfo file(path);
    if (!file.absoluteDir().exists())
        throw AppError(QStringLiteral("The folder of the print file does not exist: ") +
                       QDir::toNativeSeparators(path));
    path_ = path;
    open_ = true;
    line_ = 1;
}

void ReportStream::openInMemory() {
    abandon();
    path_.clear();
    open_ = true;
    line_ = 1;
}

void ReportStream::put(const QByteArray& bytes) {
    if (!open_) throw AppError(QStringLiteral("The print file is not open"));
    buffer_ += bytes;
}

void ReportStream::write(const QString& text) { put(ToCodePage(text)); }

void ReportStream::writeLine(const QString& text) {
    put(ToCodePage(text) + kCrLf);
    ++line_;
}

void ReportStream::writeBlankLines(int n) {
    if (n <= 0) return;
    put(kCrLf.repeated(n));
    line_ += n;
}

void ReportStream::close() {
    if (!open_) return;
    const QByteArray document = std::exchange(buffer_, QByteArray());
    open_ = false;
    if (failureUnderway() || path_.isEmpty()) return;
    replaceWhole(path_, document);
}

void ReportStream::abandon() {
    buffer_.clear();
    open_ = false;
}

QByteArray ReportStream::takeDocument() {
    open_ = false;
    return std::exchange(buffer_, QByteArray());
}

QString DevTxtPath() { return QDir(gAppFolder).filePath(QStringLiteral("DEV.txt")); }

void OpenReportStream() { gReportStream.open(DevTxtPath()); }

// --- Writing helpers -----------------------------------------------------

QString SpaceWrite(int count) {
    if (count > 0) gReportStream.write(QString(count, u' '));
    return QString();
}

QString CenterStr(const QString& text, int width) {
    const int half = (width - static_cast<int>(text.size())) / 2;
    const QString pad = half > 0 ? QString(half, u' ') : QString();
    gReportStream.write(pad + text + pad);
    return QString();
}

int PageBreak(int& count) {
    if (count <= 64) return count;
    const QString si(QChar(15)), dc2(QChar(18));
    const QString end = QStringLiteral("End Page... ");
    const QString cont = QStringLiteral("Continue Page... ");
    gReportStream.writeLine(si + QString(78 - end.size(), u' ') + end + dc2);
    gReportStream.writeBlankLines(5);
    gReportStream.writeLine(si + QString(78 - cont.size(), u' ') + cont + dc2);
    count = 0;
    return 0;
}

int StreamPageBreak(int& pageCount, int linesPerPage, ReportStream& s) {
    if (s.line() == pageCount * linesPerPage) {
        s.writeLine(QString(QChar(12)));
        s.writeBlankLines(2);
        ++pageCount;
    }
    return pageCount;
}

void DoDraft10Cpi(ReportStream& s) {
    const QString esc(QChar(27));
    s.writeLine(esc + QStringLiteral("P"));
    s.writeLine(esc + QStringLiteral("XO"));
}

void ReadHeaderFooter() {
    readLines(QStringLiteral("Header.txt"), gHeaderLines);
    readLines(QStringLiteral("Footer.txt"), gFooterLines);
}

// --- Delivery ------------------------------------------------------------

void SetViewerHook(std::function<void(const QString& devTxtPath)> hook) {
    viewerHook() = std::move(hook);
}

void ShowReportInViewer() {
    const QString path = finishedDevTxt();
    if (!viewerHook()) throw AppError(QStringLiteral("The text viewer is not available"));
    viewerHook()(path);
}

void SendReportToPrinter(const QString& port) {
    const QString path = finishedDevTxt();
    QString name = port.trimmed();
    if (name.endsWith(u':')) name.chop(1);
    if (name.isEmpty()) name = QStringLiteral("LPT1");
    PrintJob job;
    job.document = path;
    job.target = PrinterSetting(name);
    if (job.target.isEmpty() && name.compare(QLatin1String("LPT1"), Qt::CaseInsensitive) != 0)
        throw AppError(QStringLiteral("No printer is set up for the port ") + name);
    job.route = job.target.startsWith(u'/') ? PrintRoute::Device : PrintRoute::Queue;
    job.bytes = contentOf(path);
    ThePrinter().print(job);
}

void RunPrintCommand() {
    QString program = PrinterSetting(QStringLiteral("COMMAND"));
    if (program.isEmpty()) program = QStringLiteral("vav.sh");
    RunCommandOnDocument(program, finishedDevTxt());
}

void RunCommandOnDocument(const QString& command, const QString& document) {
    QString program = command;
    // A name of the application folder's own script, else a program on the path.
    const QString local = QDir(gAppFolder).filePath(program);
    if (QFileInfo(program).isRelative() && (QFileInfo::exists(local) || program.contains(u'/')))
        program = local;
    PrintJob job;
    job.route = PrintRoute::Command;
    job.document = document;
    job.bytes = contentOf(document);
    job.target = program;
    ThePrinter().print(job);
}
