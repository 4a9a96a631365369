#pragma once
// BATCHPRO: writes one stock batch of the company database, inserting it when
// its item code and batch number are new and updating it otherwise.
#include <QDate>
#include <QString>
#include <optional>

#include "db/database.h"

namespace schema {

// The procedure's parameters after @ID, in its order. Texts longer than the
// procedure's parameter takes are cut to it (a tax code to 5 characters).
struct BatchProArgs {
    QString BHNO;   // 50; with ICODE names the batch
    QString ICODE;  // 50
    QString INAME;  // 200
    double MRP = 0;
    double SRATE = 0;
    double NRATE = 0;
    double PRATE = 0;   // also written to OPRATE
    QString TAX;        // 5, written to STAX
    QString BatchType;  // 1, written to SR
    QDate PURDATE;      // invalid: Null
    QString PBILLNO;    // 50, written to BILLNO
    QString ACNO;       // 50, written to PCODE
    QString SSIZE;      // 250
    QString COLOUR;     // 250
    QString MFG;        // 250
    QString GODOWN;     // 250
    QString EXP;        // 50
    QString COMPANY;    // 50
    QString FIT;        // 50
    QString STYLE;      // 50
    int SYN = 0;        // accepted and not used
    double OPQTY = 0;
    // An update keeps the stored OPQTY (a Null as 0) and an insert writes 0:
    // a batch reused by a purchase keeps the opening stock it was made with.
    bool keepOpQty = false;
    // Written to LOTNO by an insert only, when given: a caller that knows the
    // new batch's barcode before it is made saves its own update.
    std::optional<QString> LOTNO;
    // Given only where the engine writes in WITH: an insert also writes the
    // new batch's CURQTY (OPQTY plus linesSum, an expression binding the
    // batch's item code and number as written) and runs itemUpdate (binding
    // the item code; the new batch is the row of "made") in the same
    // statement, so that the batch and its item need no recompute after it.
    // An update writes neither.
    struct Stock {
        QString linesSum;
        QString itemUpdate;
    };
    std::optional<Stock> stock;
    // A caller's insert (a journal's image of the batch as it stood), run
    // before the batch is written: where the engine writes in WITH, in the
    // same statement as the batch's own insert, reading the rows as they
    // stood before it. BATCHPRO says how many rows it wrote.
    std::optional<BoundStatement> before;
};

// Returns the new batch's id after an insert, 0 after an update (the
// insert wrote the stock given, if any). An update
// writes every listed column again (OPQTY unless kept, and OPRATE) and keeps
// REMARK; CURQTY and AVGRATE are never written, LOTNO only as said above. Item code and batch
// number are trimmed and compare without case.
// Runs in the caller's unit of work; safe without one, also when two
// workstations write the same new batch at once (one inserts, the other
// updates).
// beforeWrote, when given, gets the rows args.before wrote.
qint64 BATCHPRO(const Db& companyDb, const BatchProArgs& args, int* beforeWrote = nullptr);

}  // namespace schema
