#pragma once
// Proforma purchase lines taken from a supplier's sheet (.xls, first
// worksheet, headings in row 1, columns A to N). A row whose barcode (J) no
// batch carries gets its batch and its "K" line written directly; a row whose
// barcode is on file is confirmed by the user and added through the
// proforma's ordinary line Add.
//
// One user action: a pass that asks every question and writes nothing, then
// one transaction for every kept row. A failure writes no row.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/parameters.h"
#include "common/prompts.h"
#include "db/database.h"
#include "purchase/proforma_purchase.h"

// Sheet columns, from A.
enum ImportColumn {
    kImpSrNo,
    kImpICode,
    kImpIName,
    kImpQty,
    kImpRate,
    kImpTotal,
    kImpUnit,
    kImpTax,
    kImpSrNo2,
    kImpLotNo,
    kImpBhno,
    kImpMrp,
    kImpSRate,
    kImpNRate,
    kImportColumns
};

struct ImportSheet {
    QList<QStringList> rows;  // kImportColumns cells each, as read
    double totalQty = 0;      // sum of column D
    QString totals;           // "Total Qty :" ... "    Total Items : " ...
};
// Rows 2 onward down to the first row whose column N is empty. A file that
// cannot be read is an AppError with the reason.
ImportSheet ReadImportSheet(const QString& path);

// The preview list: 14 headings (M is taken as the sale rate, N as the net
// rate) and a row as shown (quantity, rate and total "#0.00").
QStringList ImportPreviewHeadings();
QStringList ImportPreviewRow(const QStringList& cells);

inline const QString kImportNoParty = QStringLiteral("INVALID PARTY NAME !!");
inline const QString kImportNoItem = QStringLiteral("Item Can't found, check detail !!   ");
// The question for a barcode on file.
QString ImportExistingQuestion(const QString& barcode, const QString& sheetBatch,
                               const QString& fileBatch);
// A new barcode whose item already has that batch number under another one.
QString ImportOtherBarcodeMessage(const QString& bhno, const QString& icode);

struct ImportResult {
    int written = 0;   // lines written
    int skipped = 0;   // rows left out (unknown item, No, a refused check)
    QString error;     // the reason nothing was imported; empty when it went in
    Warnings refused;  // rows the line Add refused inside the action
};
// The pass and the action on rows already read. Messages and questions of
// the pass go through `ui`; `refused` and `error` are for the caller to show.
// The rows go among the workstation's own lines, a saved document's
// working copy when the screen holds one.
ImportResult ImportProformaRows(const Db& db, const ProformaHeader& h, const Parameters& p,
                                const QString& computer, const QList<QStringList>& rows,
                                Prompts& ui);
// What the proforma screen's "&Import" runs on the rows its "&Show" read:
// the pass and the action, then the refusals and a failure told through `ui`
// ("Error :" and why). The caller hides the frame and lists the document's
// lines afterwards.
ImportResult ImportProformaSheet(const Db& db, const ProformaHeader& h, const Parameters& p,
                                 const QString& computer, const QList<QStringList>& rows,
                                 Prompts& ui);
// The same from the file: a file that cannot be read imports nothing and
// tells "Error :" and why.
ImportResult ImportProformaFile(const Db& db, const ProformaHeader& h, const Parameters& p,
                                const QString& computer, const QString& path, Prompts& ui);
