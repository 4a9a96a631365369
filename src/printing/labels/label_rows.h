#pragma once
// Label rows of the label report ("RPTBarCode") and the label-designer
// document ("DATABASE"): one LOCALSLD row of the staging file per position
// on the label sheet. The callers empty LOCALSLD first; the rows of one call
// are written in one transaction on the staging file (all or none).
//
// A start position s above 1 (the number the operator's text begins with)
// first writes s - 1 blank rows (Billno and SRNO only, ICODE Null); label
// rows are numbered s + 1, s + 2, ... The report reads them with
// kLabelReportQuery, which puts the blank rows (empty ICODE) first, so the
// labels start at position s of a partly used sheet.
#include <QString>

inline const QString kLabelReportQuery = QStringLiteral("Select * from LocalSLd Order by ICODE");

// The start position of the operator's text: the whole number it begins
// with; 0 for a text that begins with no number or with one below 0.
int LabelStartPosition(const QString& start);

// The labels of one batch (item code, batch number and MRP): the whole part
// of `labels` identical rows; no batch, no label rows.
void BarcodeRowsForBatch(const QString& icode, const QString& bhno, double mrp, double labels,
                         const QString& start);
// One row per unit (quantity plus free) of every purchase line ("P") of the
// bill the screen shows, numbered from s + 1 again for each line. A line
// whose batch is not found still gets its rows, with empty batch values.
// linesSeen is the condition on Sld (one value: gComputerName) that keeps the
// bill's lines to those the screen shows: a saved bill's, or a new bill's
// own working lines, never another workstation's under the same number.
void BarcodeRowsForBill(const QString& billNo, const QString& start, const QString& linesSeen);
