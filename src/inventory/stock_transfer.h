#pragma once
// Stock sent to ("Y") and received from ("X") another store or branch: Sld
// lines under one entry number, one line per barcode, the store's code in
// GODOWN. Each change is one action that also recomputes the stock of the
// batches and items it touched.
//
// The lines of a new transfer are the workstation's working lines (its
// draft, counted in stock as they are added) until Save makes them the saved
// transfer. A saved transfer opened again by its number is changed on a
// working copy of its lines, which no stock figure counts; only its Save
// (one action that claims its change stamp, guarded::stockOut() or
// stockIn(), series the kind's letter, and puts the copy in the stored
// lines' place) changes it.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/working_lines.h"
#include "db/database.h"
#include "db/series_locks.h"

enum class TransferKind { Out, In };

// "Y" for stock out, "X" for stock in: the lines' Rec_Type and SR, and the
// series of their stamp.
QString TransferKindCode(TransferKind k);
GuardedKind TransferGuard(TransferKind k);
// The kind's working lines and the lock of its number series.
const WorkingLineKind& TransferWorkingLines(TransferKind k);
LockKey TransferSeriesLock(TransferKind k);
DocumentNumbering TransferNumbering(TransferKind k);
// The proposal: the kind's letter and seven digits, one past the largest of
// the kind (the head-office import's "X" lines included). An AppError
// "number series is full" past the seventh nine.
QString NextTransferNumber(const Db& db, TransferKind k);
// Inside the caller's action, under the kind's document-series lock: the
// shown number when no line holds it yet, else the next free one. The "X"
// routine is the one the head-office import takes its numbers from.
QString TakeTransferNumber(const Db& db, UnitOfWork& uow, TransferKind k, const QString& shown);

// The transfer on screen: its number and whether it already holds lines
// (written here, or reopened by typing its number).
struct TransferSession {
    TransferKind kind = TransferKind::Out;
    QString number;
    // The workstation: the transfer's lines are its working lines (none
    // named: a new transfer's lines are saved as they are written, and a
    // saved transfer cannot be changed).
    QString computer;
    bool started = false;  // lines hold the number: this workstation's draft or the saved transfer
    bool stored = false;   // the number is a saved transfer: changes go to its working copy
    std::optional<int> stamp;  // the saved transfer's stamp as opened
};
// Opens the number typed or proposed: stored when saved lines of the kind
// hold it (its stamp read before them, then its working copy made), started
// too when the workstation's own working lines do. Another workstation's
// draft under the number is not this transfer: the number is then taken
// anew with the first line.
void OpenTransfer(const Db& db, TransferSession& s, const QString& number);
// New: the proposal, with the workstation's drafts left under other numbers
// gathered under it (the caller asked about them first).
QString NewTransferNumber(const Db& db, TransferKind k, const QString& computer);
// Whether the session holds a change: a new transfer's draft lines, or a
// working copy that differs from the saved lines.
bool TransferChanged(const Db& db, const TransferSession& s);
// Leaving the transfer unsaved: a draft's lines go (their stock and the
// batches they made put back), a copy is dropped; the saved transfer is as
// saved.
void LeaveTransfer(const Db& db, TransferSession& s);

// The entry boxes of a line and the values held from the last batch look-up.
struct TransferEntry {
    QString store;
    QDate date;
    QString barcode, icode, iname, bhno;
    double qty = 0, rate = 0, total = 0, mrp = 0;
    QString tax, unit, size, colour, style, brand, fit, exp, mfg;
    double heldSRate = 0, heldNRate = 0;
    QString heldPCode;
};

struct TransferOutcome {
    bool ok = false;
    QString message;  // the refusal shown (critical icon)
    enum class Focus { None, Store, Barcode, Qty, Rate, Amount, Mrp } focus = Focus::None;
};

inline const QString kOtherProductBarcode =
    QStringLiteral("INVALID BARCODE !! BARCODE EXIST FOR OTHER PRODUCT ");

// Add: the checks (goods move by a quantity above 0; figures no shop means
// are refused naming their box), then the line of this barcode raised or a
// new line inserted (stock in: a barcode not on file gets its batch, kept in
// the draft's journal so that leaving the lines unsaved takes it away), the
// number taken with the first line, then the recompute. Into a saved
// transfer the line goes to its working copy: nothing saved changes.
TransferOutcome AddTransferLine(const Db& db, TransferSession& s, const TransferEntry& e);
// Qty (+ ) / Qty ( - ): the line of the transfer with this id; lowering only
// above 1.
bool ChangeTransferQty(const Db& db, TransferSession& s, qint64 id, int delta);
// Deletes the line of the transfer with this id; false when there is none.
bool DeleteTransferLine(const Db& db, TransferSession& s, qint64 id);
// Save: "Invalid Entry !!" for an unknown store; else, in one action, the
// stamp is claimed (DocumentChangedElsewhere when the saved transfer changed
// since it was opened; token kept with it), a draft's lines become the
// saved transfer or a copy takes the stored lines' place, and store and
// date are restamped on the lines. An empty transfer writes nothing. The
// caller then offers the next number.
TransferOutcome SaveTransfer(const Db& db, TransferSession& s, const QString& store,
                             const QDate& date, const QString& token = QString());

struct TransferLine {
    qint64 id = 0;
    QString lotNo, icode, iname, bhno, style, colour, size, brand, fit;
    double mrp = 0, qty = 0, rate = 0, total = 0;
    QString unit, tax, exp, mfg;
    int srno = 0;
    QDate vdate;
    QString godown;
    QVariant netSRate, netSAmt, netPRate, netPAmt, iRate, iTotal;
};
// The lines of the transfer the workstation sees (its own draft, or the
// saved transfer), in line order.
QList<TransferLine> TransferLines(const Db& db, const TransferSession& s);
// A line of the transfer by id (Edit).
std::optional<TransferLine> TransferLineById(const Db& db, const TransferSession& s, qint64 id);
// "No" after a refused Save: the copy's lines become this workstation's new
// transfer under the next free number (counted in stock from now on).
void KeepTransferAsNew(const Db& db, TransferSession& s);

// --- Look-ups of the entry boxes ---

// A batch as the transfer look-ups read it (with its item's unit, tax, rate).
struct TransferBatch {
    QString icode, iname, bhno, lotNo, size, colour, fit, style, brand, mfg, exp;
    double mrp = 0, srate = 0, prate = 0, nrate = 0, itemPRate = 0, curQty = 0;
    QString pcode, unit, tax;
};
// By barcode (no stock condition): the first batch.
std::optional<TransferBatch> TransferBatchByLot(const Db& db, const QString& barcode);
// By item code and batch number.
std::optional<TransferBatch> TransferBatchByCodeBatch(const Db& db, const QString& icode,
                                                      const QString& bhno);
// The entry boxes a found batch fills: quantity "1", the batch's purchase
// rate (the item's when 0), amount = quantity x rate.
void FillEntryFromBatch(TransferEntry& e, const TransferBatch& b);
// A weighing-scale barcode: the item's first batch with the weight at the
// item's sale rate; nothing when the text lacks the prefix or the item or
// its batches are missing.
std::optional<TransferEntry> ScaleEntry(const Db& db, const TransferEntry& base,
                                        const QString& barcode, const QString& prefix,
                                        int iCodeLength, int weightLength);

struct TransferItem {
    QString icode, iname, unit, tax;
    double srate = 0;
};
// Items by name: every item for an empty text, else those whose name begins with it.
QList<TransferItem> TransferItemList(const Db& db, const QString& nameStart);
// The item of this exact name (the first by name).
std::optional<TransferItem> TransferItemByName(const Db& db, const QString& name);
// The item's batches by batch number.
QList<TransferBatch> TransferBatchList(const Db& db, const QString& icode);
// Codes of the store master, by code.
QStringList TransferStoreCodes(const Db& db);

// --- The daily lists ---
struct DailyTransferRow {
    QString billno;
    QDate vdate;
    QString lotNo, icode, iname, bhno, style, colour, size, brand, fit;
    QVariant mrp;
    double qty = 0;
    QVariant rate, total;
    QString unit, tax, exp, mfg;
    QVariant srno;
    qint64 id = 0;
    QString godown;
};
// Saved lines of the kind dated from..upto (both included) whose item name
// or store code begins with the filter, by date and entry number.
QList<DailyTransferRow> DailyTransferList(const Db& db, TransferKind k, const QDate& from,
                                          const QDate& upto, const QString& filter);
