#pragma once
// Staging of one document for its report template: each routine empties
// LOCALSALE and LOCALSLD of the workstation's staging file (gTempConn) and
// writes the document's header row, its lines and a closing row as text, read
// from the company (gMainConn, MComp of gInstDir) and the company database
// (gCompanyConn).
//
// A staging is one transaction on the staging file: the tables hold the whole
// document or, after any failure, nothing (the failure reaches the caller as
// an AppError). The staging connection is opened when found closed.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

#include "db/database.h"

// A staging row's columns: names (the program's own, never data) and texts.
using StagingValues = QList<std::pair<QString, QString>>;

// One staging row: columns in insert order, unset columns stay Null.
class StagedRow {
public:
    StagedRow() = default;
    explicit StagedRow(StagingValues cols) : cols_(std::move(cols)) {}
    StagedRow& set(const char* column, const QString& value) {
        cols_ << std::make_pair(QString::fromLatin1(column), value);
        return *this;
    }
    const StagingValues& cols() const { return cols_; }

private:
    StagingValues cols_;
};

struct StagedDocument {
    QList<StagedRow> headers;  // LOCALSALE rows
    QList<StagedRow> lines;    // LOCALSLD rows
};

// Empties LOCALSALE and LOCALSLD of the staging file and writes the document,
// in one transaction; after a failure the tables are left empty and the
// failure reaches the caller. An empty document only empties them.
void WriteStagedDocument(const Db& staging, const StagedDocument& doc);

// The row that ends a document's lines: its number, the day's date, empty
// item fields (the caller sets its page number).
StagedRow StagingClosingRow(const QString& billNo, const QDate& today);

// Sale bill with the returns taken on it (lines "S", heading, lines "L").
void FillSaleBillReport(const QString& billNo);
// Sale order (lines "O", staged as "S").
void FillSaleOrderReport(const QString& billNo);
// The same order read from another database (a head office's).
void FillSaleOrderReport(const Db& db, const QString& billNo);
// Sale return, credit note (lines "L").
void FillSaleReturnReport(const QString& billNo);
// Proforma invoice (lines "M" with their batches).
void FillPerformaReport(const QString& billNo);
// One cheque of CHPrint: two identical LOCALSALE rows (QPara4 its
// account-payee mark), no LOCALSLD row. A
// ChDate that is not a date is an AppError and stages nothing.
void ChequePrintData(const QString& serialNo);
// Purchase bill (lines "P").
void FillPurchaseReport(const QString& billNo);
// Purchase order (RSld lines "P").
void FillPurOrderReport(const QString& billNo);
// Proforma purchase (lines "K" with their batches).
void FillPerformaPurReport(const QString& billNo);
// Purchase return (lines "R").
void FillPurReturnReport(const QString& billNo);

// A stock transfer of the kind ("Y" out, "X" in): one header with the store's
// code (EXTRA1) and name (ACNAME), one row per line.
void FillTransferReport(const QString& billNo, const QString& kind);
// Stages a document built by its own subsystem: the header rows into
// LOCALSALE and the lines into LOCALSLD, as one staging.
void StageDocumentRows(const QList<StagingValues>& headers, const QList<StagingValues>& lines);
// Stages the document build makes from the company's tables, as one staging;
// a failure of build leaves the tables empty too and reaches the caller.
void StageBuiltDocument(const std::function<StagedDocument()>& build);

// A credit or debit note as saved: one header row (company, note, party,
// amount, "Credit By" account, narrations; a debit note to a customer with
// the customer's address) and the closing row of its number. No company row
// of the installation: only the closing row.
struct NoteReport {
    bool debitNote = false;
    QString noteNo;
    QString dateText;  // as shown
    QString partyCode, partyName;
    double amount = 0;
    QString creditByCode, creditByName;
    QString narration, remark;  // short, detailed
};
void FillNoteReport(const NoteReport& n);

// Empties LOCALSALE and LOCALSLD of the staging file.
void ClearDocumentStaging();
