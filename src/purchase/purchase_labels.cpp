#include "purchase/purchase_labels.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/labels/label_rows.h"
#include "printing/labels/label_template.h"
#include "printing/labels/label_writers.h"
#include "printing/report_stream.h"
#include "purchase/purchase_bill.h"
#include "schema/staging_file.h"

namespace {

// The quote character the command-language writers get.
const QString kQuote = QStringLiteral("\"");

enum class Output { Port, PrintCommand };

struct FormatRoute {
    const char* format;
    CommandWriter writer;
    bool byLot;     // keyed by lot number, else by batch number
    Output output;  // when "Screen" is not chosen
};

// The formats printed by one command writer for the selected line.
const FormatRoute kCommandFormats[] = {
    {"Intermac_Tarn2", CommandWriter::IntermacTag, false, Output::PrintCommand},
    {"Intermac_Tarn", CommandWriter::IntermacMrp, false, Output::PrintCommand},
    {"Intermac", CommandWriter::Intermac, false, Output::Port},
    {"Argox2", CommandWriter::Argox2, false, Output::Port},
    {"Argox3", CommandWriter::Argox3, false, Output::Port},
    {"Argox4", CommandWriter::Argox4, false, Output::Port},
    {"Argox6", CommandWriter::Argox6, false, Output::Port},
    {"TSC1", CommandWriter::Tsc1, false, Output::Port},
    {"Argox5", CommandWriter::Argox5, false, Output::Port},
    {"TSC2", CommandWriter::Tsc2, true, Output::PrintCommand},
};

const FormatRoute* commandFormat(const QString& format) {
    for (const FormatRoute& r : kCommandFormats)
        if (format == QLatin1String(r.format)) return &r;
    return nullptr;
}

void deliver(const LabelPrintRequest& r, LabelRoutines& routines, Output printer) {
    if (r.screen)
        routines.showViewer();
    else if (printer == Output::Port)
        routines.sendToPort(r.port);
    else
        routines.runPrintCommand();
}

// The whole part of a line's quantity, as a number of labels.
double lineLabels(const LabelLine& l) { return WholeLabels(l.qty); }

void labelReport(const LabelPrintRequest& r, const LabelLine* selected, LabelRoutines& routines) {
    const std::optional<QString> start =
        prompts().input(kAppTitle, kLabelStartQuestion, QStringLiteral("1"));
    if (!start) return;
    if (r.reportFile.trimmed().isEmpty()) {
        prompts().tell(kAppTitle, kLabelReportUndefined, Icon::Critical);
        return;
    }
    if (r.multiple) {
        routines.clearLabelRows();
        routines.rowsForBill(r.purchaseNo, *start, r.savedBill);
    } else {
        if (!selected || r.labels < 1) return;
        routines.clearLabelRows();
        routines.rowsForBatch(selected->icode, selected->bhno, selected->mrp, r.labels, *start);
    }
    routines.printLabelReport(r.reportFile.trimmed(), r.screen);
}

void labelDocument(const LabelPrintRequest& r, const LabelLine* selected, LabelRoutines& routines) {
    if (!r.multiple && (!selected || r.labels < 1)) return;
    const QString program = routines.labelDesignerCommand().trimmed();
    if (program.isEmpty()) {
        prompts().tell(kAppTitle, kNoLabelDesigner, Icon::Information);
        return;
    }
    const QString document = LabelDocumentPath(r.reportFile);
    routines.clearLabelRows();
    if (r.multiple) {
        for (const LabelLine& l : r.lines)
            if (l.ticked)
                routines.rowsForBatch(l.icode, l.bhno, l.mrp, lineLabels(l), QStringLiteral("1"));
        routines.billRow(r.purchaseNo);
    } else {
        routines.rowsForBatch(selected->icode, selected->bhno, selected->mrp, r.labels + 1,
                              QStringLiteral("1"));
    }
    routines.openLabelDocument(program, document);
}

void templateLabels(const LabelPrintRequest& r, const LabelLine* selected,
                    LabelRoutines& routines) {
    if (r.multiple) {
        for (const LabelLine& l : r.lines) {
            if (!l.ticked) continue;
            routines.fromTemplate(l.icode, l.lotNo, lineLabels(l));
            routines.runPrintCommand();
            prompts().tell(kAppTitle, QStringLiteral("NEXT"), Icon::None);
        }
        return;
    }
    if (!selected) return;
    routines.fromTemplate(selected->icode, selected->lotNo, r.labels);
    deliver(r, routines, Output::PrintCommand);
}

void commandLabels(const LabelPrintRequest& r, const FormatRoute& f, const LabelLine* selected,
                   LabelRoutines& routines) {
    auto write = [&](const LabelLine& l, int labels) {
        routines.commands(f.writer, l.icode, f.byLot ? l.lotNo : l.bhno, labels, r.caption, kQuote,
                          r.supplierCode, l.mrp);
    };
    // Only "TSC2" prints each ticked line; the others print the selected one.
    if (r.multiple && f.writer == CommandWriter::Tsc2) {
        for (const LabelLine& l : r.lines) {
            if (!l.ticked) continue;
            write(l, WholeLabels(l.qty));
            routines.runPrintCommand();
        }
        return;
    }
    if (!selected || r.labels < 1) return;
    write(*selected, WholeLabels(r.labels));
    deliver(r, routines, f.output);
}

}  // namespace

QString CommandWriterName(CommandWriter w) {
    switch (w) {
        case CommandWriter::IntermacMrp:
            return QStringLiteral("BarcodeIntermacMrp");
        case CommandWriter::IntermacTag:
            return QStringLiteral("BarcodeIntermacTag");
        case CommandWriter::Intermac:
            return QStringLiteral("BarcodeIntermac");
        case CommandWriter::Argox2:
            return QStringLiteral("BarcodeArgox2");
        case CommandWriter::Argox3:
            return QStringLiteral("BarcodeArgox3");
        case CommandWriter::Argox4:
            return QStringLiteral("BarcodeArgox4");
        case CommandWriter::Argox5:
            return QStringLiteral("BarcodeArgox5");
        case CommandWriter::Argox6:
            return QStringLiteral("BarcodeArgox6");
        case CommandWriter::Tsc1:
            return QStringLiteral("BarcodeTsc1");
        case CommandWriter::Tsc2:
            return QStringLiteral("BarcodeTsc2");
    }
    return QString();
}

int WholeLabels(double n) { return n >= 1 ? static_cast<int>(std::floor(std::min(n, 1e6))) : 0; }

QString LabelDocumentPath(const QString& name) {
    QString n = name.trimmed();
    if (n.isEmpty()) n = QStringLiteral("DATABASE.BTW");
    if (!IsPlainFileName(n))
        throw AppError(QStringLiteral("The label document \"%1\" is refused: give a file name of "
                                      "the application folder")
                           .arg(n));
    const QString path = FindInAppFolder(n);
    if (path.isEmpty())
        throw AppError(
            QStringLiteral("The label document %1 is not in the application folder").arg(n));
    return path;
}

void PrintPurchaseLabels(const LabelPrintRequest& r, LabelRoutines& routines) {
    if (r.lines.isEmpty()) return;
    const LabelLine* selected =
        r.selected >= 0 && r.selected < r.lines.size() ? &r.lines.at(r.selected) : nullptr;
    const QString format = r.format.trimmed();
    try {
        if (format == QLatin1String("RPTBarCode"))
            labelReport(r, selected, routines);
        else if (format == QLatin1String("DATABASE"))
            labelDocument(r, selected, routines);
        else if (format == QLatin1String("BRCD") || format == QLatin1String("Argox1"))
            templateLabels(r, selected, routines);
        else if (const FormatRoute* f = commandFormat(format))
            commandLabels(r, *f, selected, routines);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// --- The real routines ----------------------------------------------------------

void LabelWriterRoutines::clearLabelRows() {
    if (!gTempConn.valid()) OpenTempConnection();
    gTempConn.exec(QStringLiteral("DELETE FROM LOCALSLD"));
}

void LabelWriterRoutines::rowsForBatch(const QString& icode, const QString& bhno, double mrp,
                                       double labels, const QString& start) {
    BarcodeRowsForBatch(icode, bhno, mrp, labels, start);
}

void LabelWriterRoutines::rowsForBill(const QString& billNo, const QString& start,
                                      bool savedBill) {
    BarcodeRowsForBill(billNo, start, PurchaseLinesSeenSql(savedBill));
}

void LabelWriterRoutines::billRow(const QString& billNo) {
    if (!gTempConn.valid()) OpenTempConnection();
    gTempConn.exec(QStringLiteral("INSERT INTO LOCALSLD (Billno, SRNO) VALUES (?, '1')"),
                   {billNo.trimmed()});
}

void LabelWriterRoutines::fromTemplate(const QString& icode, const QString& lotNo, double labels) {
    BarcodeFromTemplate(icode, lotNo, labels);
}

void LabelWriterRoutines::commands(CommandWriter writer, const QString& icode, const QString& key,
                                   int labels, const QString& caption, const QString& quote,
                                   const QString& supplierCode, double mrp) {
    switch (writer) {
        case CommandWriter::IntermacMrp:
            return BarcodeIntermacMrp(icode, key, labels, caption, quote);
        case CommandWriter::IntermacTag:
            return BarcodeIntermacTag(icode, key, labels, caption, quote);
        case CommandWriter::Intermac:
            return BarcodeIntermac(icode, key, labels, caption, quote);
        case CommandWriter::Argox2:
            return BarcodeArgox2(icode, key, labels, caption, quote);
        case CommandWriter::Argox3:
            return BarcodeArgox3(icode, key, labels, caption, quote);
        case CommandWriter::Argox4:
            return BarcodeArgox4(icode, key, labels, caption, quote);
        case CommandWriter::Argox5:
            return BarcodeArgox5(icode, key, labels, caption, quote, supplierCode, mrp);
        case CommandWriter::Argox6:
            return BarcodeArgox6(icode, key, labels, caption, quote);
        case CommandWriter::Tsc1:
            return BarcodeTsc1(icode, key, labels, caption, quote);
        case CommandWriter::Tsc2:
            return BarcodeTsc2(icode, key, labels, caption, quote);
    }
}

void LabelWriterRoutines::showViewer() { ShowReportInViewer(); }

void LabelWriterRoutines::sendToPort(const QString& port) { SendReportToPrinter(port); }

void LabelWriterRoutines::runPrintCommand() { RunPrintCommand(); }

QString LabelWriterRoutines::labelDesignerCommand() {
    return PrinterSetting(QStringLiteral("LABELCOMMAND"));
}

void LabelWriterRoutines::openLabelDocument(const QString& program, const QString& document) {
    RunCommandOnDocument(program, document);
}
