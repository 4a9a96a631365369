#pragma once
// The printed ledger of one account (the party ledger, the interest
// statement): the account with its address, the period and the grid's rows
// staged for the template Int.rpt.
#include <QString>

#include "db/database.h"
#include "printing/report_staging.h"
#include "reports/report_grid.h"

namespace acc {

// The template a ledger print runs, and the party ledger's window title.
inline const QString kLedgerPrintTemplate = QStringLiteral("Int.rpt");
inline const QString kPartyLedgerPrintTitle = QStringLiteral("PARTY LEDGER");

// What a print shows above the rows: the account and the period as shown.
struct LedgerPrintHead {
    QString acno, acName;
    QString fromText, uptoText;
    QString term3;  // QTerm3: the caller's own line ("" for the party ledger)
};

// Empties LOCALSALE and LOCALSLD of the staging file and writes, as one
// staging: one LOCALSALE row (the company lines, the account, its address,
// phone, mobile and e-mail from Head, the period, term3) and one LOCALSLD row
// per grid row from row 1 to the last row holding a text (the closing row):
// Billno, Vdate the grid's columns 1 and 2, SSize1 to SSize7 its columns 3 to
// 9, ACNO; then a row of ACNO alone. A failure is an AppError and leaves the
// tables empty.
void StageLedgerPrint(const LedgerPrintHead& head, const ReportGrid& grid);
// The rows StageLedgerPrint writes, the party read on company (a workstation
// staging on its own connection and file).
StagedDocument LedgerPrintDocument(const Db& company, const LedgerPrintHead& head,
                                   const ReportGrid& grid);

}  // namespace acc
