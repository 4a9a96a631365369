#pragma once
// Labels of one opening-stock batch (PrintBatchLabels): "RPTBarCode" (the
// label report over the staged rows), "DATABASE" (the label-designer document
// over them) and "BRCD" (the text template). Any other format prints nothing.
// The routines and outputs are the purchase label frame's (LabelRoutines).
#include <QString>

#include "purchase/purchase_labels.h"

struct BatchLabelRequest {
    QString format;      // BarCodeformat, compared exactly
    QString reportFile;  // RPTBARCODE
    QString icode, bhno;
    QString lotNo;  // the stored barcode
    double labels = 0;
    double mrp = 0;  // the batch's stored MRP
    bool screen = false;
};

inline const QString kStartLabelQuestion = QStringLiteral("START LABEL FROM : ");
inline const QString kLabelFileUndefined =
    QStringLiteral("Invalid File Name!!\n Please Define File !! System Parameter");

// The labels "Save and Print" asks for: the saved batch, as many as its
// opening quantity, always to the printer.
BatchLabelRequest LabelsAfterSave(const QString& format, const QString& reportFile,
                                  const QString& icode, const QString& bhno, const QString& lotNo,
                                  double opQty, double mrp);

// Throws AppError (a routine's failure, a missing label document); the
// callers say how it is shown.
void PrintBatchLabels(const BatchLabelRequest& r, LabelRoutines& routines);
