#pragma once
// Stock the head office sent this branch (its "Y" lines with the branch code
// in GODOWN) received into the branch's database as one "X" entry. The head
// office's database is only read.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "db/database.h"

// The branch code: MComp.BRANCHID of the company open (empty when none).
QString HoBranchCode(const Db& mainDb, const QString& companyId);

// One head-office line as the list shows it; received: the branch holds it.
struct HoLine {
    QString lotNo, icode, iname, bhno, style, colour, size, company, fit;
    QVariant mrp;
    double qty = 0;
    QVariant rate, total;
    QString unit, tax, exp, mfg;
    QVariant srno, id;
    QDate vdate;
    QVariant netPRate, netPAmt, netSRate, netSAmt;
    bool received = false;
};

struct HoDocument {
    QList<HoLine> lines;
    int receivedCount = 0;
    QString message;         // shown with the error icon; empty when none
    bool canImport = false;  // Import and "Verify before import"
};

inline const QString kHoAllReceived = QStringLiteral("This transaction already imported ");
inline const QString kHoNoLinesForBranch =
    QStringLiteral("No stock of this document for this branch !!");

// The document's "Y" lines for the branch, in line order, each ticked when
// received, and the verdict of Get details.
HoDocument LoadHoDocument(const Db& server, const Db& branch, const QString& branchCode,
                          const QString& document);

struct HoImportOutcome {
    bool ok = false;
    QString message;  // the refusal, or "Import process done"
    QString number;   // the entry written
    int lines = 0;
};

// Checks every line first, then writes in one action on the branch database:
// the "X" entry, the batches the branch lacks, the stock of every touched
// batch and item. A refusal writes nothing and takes no number.
HoImportOutcome ImportHoDocument(const Db& server, const Db& branch, const QString& branchCode,
                                 const QString& document,
                                 const std::function<void(int done, int total)>& progress = {});

// The scan check of "Verify before import": one row per scanned barcode.
struct HoScanRow {
    HoLine line;
    double scanned = 0;
    enum class Mark { None, Matched, Over } mark = Mark::None;
};
class HoScanCheck {
public:
    explicit HoScanCheck(QList<HoLine> document = {}) : document_(std::move(document)) {}
    enum class Result { Counted, Added, Refused, NotOnDocument, Empty };
    // One scanned piece (AddScannedBarcode for a barcode not scanned yet).
    Result scan(const QString& barcode);
    const QList<HoScanRow>& rows() const { return rows_; }
    double documentQty() const;
    double scannedQty() const;
    QString recordsLabel() const;  // "Varify Records :3 = 3"
    QString qtyLabel() const;      // "Varify Qty :8.5 = 9"
    bool allScanned() const { return rows_.size() == document_.size(); }
    bool qtyMatches() const;

private:
    bool totalsAllowOneMore();
    void mark();
    QList<HoLine> document_;
    QList<HoScanRow> rows_;
};
inline const QString kHoScanOver = QStringLiteral("access stock not acceptable ");
