/*
 * Carries print jobs to their output. ThePrinter() gives the one installed printer, held as a
 * plain pointer that is never deleted here, so a printer must outlive its installation.
 * SystemPrinter picks a helper by the job's route and reports failures as AppError, while
 * RecordingPrinter only stores what it was asked to print.
 */
#include "printing/printer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "db/app_context.h"
#include "db/app_error.h"

namespace {

SystemPrinter gSystemPrinter;
Printer* gPrinter = &gSystemPrinter;

void copyToDevice(const QByteArray& bytes, const QString& device, int copies) {
    QFile out(device);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(out.errorString() + QStringLiteral(": ") + device);
    for (int i = 0; i < copies; ++i)
        if (out.write(bytes) != bytes.size())
            throw AppError(out.errorString() + QStringLiteral(": ") + device);
    // Writes are buffered, so a device error may surface only at this flush.
    if (!out.flush()) throw AppError(out.errorString() + QStringLiteral(": ") + device);
}

// Queue "LBL" with 3 copies runs lp -d LBL -n 3 -o raw file; an empty queue drops -d and leaves
// the choice to lp.
void sendToQueue(const QString& file, const QString& queue, int copies) {
    QStringList args;
    if (!queue.isEmpty()) args << QStringLiteral("-d") << queue;
    if (copies > 1) args << QStringLiteral("-n") << QString::number(copies);
    args << QStringLiteral("-o") << QStringLiteral("raw") << file;
    QProcess p;
    p.start(QStringLiteral("lp"), args);
    if (!p.waitForStarted(10000))
        throw AppError(QStringLiteral("Cannot run lp: ") + p.errorString());
    // Running longer than 60 seconds counts as a failure too, and the destructor of p then kills
    // lp.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        throw AppError(QStringLiteral("The printer did not take the document") +
                       (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
}

// startDetached tells only whether the process started, so the program's own exit code never
// reaches the caller.
void runCommand(const QString& program, const QString& file, int copies) {
    for (int i = 0; i < copies; ++i)
        if (!QProcess::startDetached(program, {file}, gAppFolder))
            throw AppError(QStringLiteral("Cannot run the print command ") + program);
}

}  // namespace

Printer& ThePrinter() { return *gPrinter; }

void SetPrinter(Printer* printer) { gPrinter = printer ? printer : &gSystemPrinter; }

// previous_ is read before SetPrinter replaces it, so nested scopes unwind to the right printer
// when they end in reverse order.
ScopedPrinter::ScopedPrinter(Printer& printer) : previous_(&ThePrinter()) { SetPrinter(&printer); }

ScopedPrinter::~ScopedPrinter() { SetPrinter(previous_); }

bool SystemPrinter::print(const PrintJob& job) {
    const int copies = std::max(1, job.copies);
    switch (job.route) {
        case PrintRoute::Queue:
            sendToQueue(job.document, job.target, copies);
            return true;
        case PrintRoute::Device:
            copyToDevice(job.bytes, job.target, copies);
            return true;
        case PrintRoute::Command:
            runCommand(job.target, job.document, copies);
            return true;
        case PrintRoute::Pages:
            return printPages(job);
    }
    return false;
}

bool SystemPrinter::printPages(const PrintJob&) {
    throw AppError(QStringLiteral("This program has no page printer"));
}

// Each asking job takes one answer: with {nullopt, {"Laser", 2}} the first returns false
// unrecorded, the second is recorded for Laser with 2 copies, and a third keeps its own values.
bool RecordingPrinter::print(const PrintJob& job) {
    Printed p{job.route, job.document, job.bytes, job.text, job.target, job.copies};
    if (job.askUser) {
        ++dialogsShown;
        if (!dialogAnswers.empty()) {
            const std::optional<Choice> answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            if (!answer) return false;
            p.target = answer->target;
            p.copies = answer->copies;
        }
    }
    printed.append(p);
    return true;
}
