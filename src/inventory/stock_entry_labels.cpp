/*
 * Sends one batch's labels to one of three outputs, chosen by the request's format text.
 * LabelsAfterSave builds a request and PrintBatchLabels hands it to the matching path. The report
 * and document paths first clear the staged label rows, then stage this batch's rows, then open
 * their output, and that order must hold because the output works from the staged rows.
 */
#include "inventory/stock_entry_labels.h"

#include "common/prompts.h"

namespace {

void labelReport(const BatchLabelRequest& r, LabelRoutines& routines) {
    // An empty answer or Cancel starts at the first position.
    QString start =
        prompts().input(kAppTitle, kStartLabelQuestion, QStringLiteral("1")).value_or(QString());
    if (start.trimmed().isEmpty()) start = QStringLiteral("1");
    if (r.reportFile.trimmed().isEmpty()) {
        prompts().tell(kAppTitle, kLabelFileUndefined, Icon::Critical);
        return;
    }
    // Half a unit of stock (0.5) gives no label. Leaving here keeps the rows staged before, as
    // they are cleared only below.
    if (r.labels < 1) return;
    routines.clearLabelRows();
    routines.rowsForBatch(r.icode, r.bhno, r.mrp, r.labels, start);
    routines.printLabelReport(r.reportFile.trimmed(), r.screen);
}

void labelDocument(const BatchLabelRequest& r, LabelRoutines& routines) {
    const QString program = routines.labelDesignerCommand().trimmed();
    if (program.isEmpty()) {
        prompts().tell(kAppTitle, kNoLabelDesigner, Icon::Information);
        return;
    }
    // The path is worked out before the rows are cleared, so a failure here leaves the staged rows
    // untouched.
    const QString document = LabelDocumentPath(QStringLiteral("DATABASE.BTW"));
    routines.clearLabelRows();
    routines.rowsForBatch(r.icode, r.bhno, r.mrp, r.labels, QString());
    routines.openLabelDocument(program, document);
}

}  // namespace

BatchLabelRequest LabelsAfterSave(const QString& format, const QString& reportFile,
                                  const QString& icode, const QString& bhno, const QString& lotNo,
                                  double opQty, double mrp) {
    BatchLabelRequest r;
    r.format = format;
    r.reportFile = reportFile;
    r.icode = icode.trimmed();
    r.bhno = bhno;
    r.lotNo = lotNo;
    r.labels = opQty;
    r.mrp = mrp;
    r.screen = false;
    return r;
}

void PrintBatchLabels(const BatchLabelRequest& r, LabelRoutines& routines) {
    if (r.format == QLatin1String("RPTBarCode")) {
        labelReport(r, routines);
    } else if (r.format == QLatin1String("DATABASE")) {
        labelDocument(r, routines);
    } else if (r.format == QLatin1String("BRCD")) {
        // The template takes the barcode and a whole label count directly, so no rows are staged
        // for it.
        routines.fromTemplate(r.icode, r.lotNo, WholeLabels(r.labels));
        if (r.screen)
            routines.showViewer();
        else
            routines.runPrintCommand();
    }
}
