#pragma once
// The purchase return voucher (debit note to a supplier): header in Purr,
// lines in Sld of kind "R" under the return's number, written as they are
// added (a new return's lowering stock at once), GST through the tax module,
// the save with its number, stock recompute and ledger posting, and the
// delete.
//
// Lines being entered belong to the workstation that entered them
// (Sld.ComputerName) until the return is saved: a new return's lines, or
// the working copy of a saved return opened for change (working_copy.h),
// which moves no stock; the stored return changes only at its save.
// A return that a purchase bill took as its debit note (Pur.DRCRNO) can be
// neither opened, saved, changed nor deleted.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "common/parameters.h"
#include "common/prompts.h"
#include "db/database.h"
#include "masters/item_list_model.h"
#include "purchase/purchase_bill.h"
#include "purchase/purchase_document_guards.h"
#include "purchase/purchase_lines.h"

namespace purr {

struct ReturnHeader {
    QString sr = QStringLiteral("R");
    QString billNo;  // the number shown
    QDate vdate;
    QString vdateText;  // the date box's text, for the log
    QString acno, acname;
    QString custType;  // "Local" or the supplier's CType
    QString refNo;
    QDate refDate;
    double discRate = 0, other = 0;
    bool cash = false;
    bool loaded = false;  // a saved return opened for change (its working copy held)
    // The saved return's change stamp, read when it was opened: its save or
    // delete claims the return with it.
    std::optional<int> stamp;
    // Stored set-offs of a saved return taken off on the screen: they go
    // with its save.
    QList<qint64> droppedSetOffs;
};

struct Refusal {
    QString text;
    QString focus;             // the box that takes the focus
    bool showBatches = false;  // the batch list is shown instead of a message
    bool refresh = false;      // the screen is cleared
};

// "Local" when the type is empty, else the type.
QString SupplierType(const QString& ctype);
// The series + five digits, one past the largest Purr number of the series.
QString NextReturnNumber(const Db& db, const QString& series);
// New: that number, with the workstation's lines and set-offs left under
// another number (saved meanwhile by another workstation) moved to it.
QString NewReturnNumber(const Db& db, const QString& series, const QString& computer);

// The item pick list of the line panel: names beginning with the typed text,
// by name.
ItemListSpec ReturnItemPickSpec();

// "Credit note adjusted in purchase no. ..." listing each purchase that took
// the return as its debit note; none when no purchase names it.
std::optional<QString> UsedReturnMessage(const Db& db, const QString& number);

struct ReturnLineEntry {
    bool edit = false;
    int srno = 0;  // the opened line's serial (edit)
    QString icode, iname, bhno;
    double qty = 0, rate = 0, disc = 0;
    double total = -1;  // the Total box; below 0: quantity × rate
    QString tax;
};

// The return's own figures (its discount, other charges) and a line's
// (a return goes out by a quantity above 0), each refused naming its box.
std::optional<Refusal> ReturnHeaderFigureRefusal(const ReturnHeader& h);
std::optional<Refusal> ReturnLineFigureRefusal(const ReturnLineEntry& e);

struct ReturnTotals {
    double subTotal = 0, discount = 0, included = 0, igst = 0, sgst = 0, cgst = 0, cess = 0;
    double gst = 0, grand = 0, qty = 0;
    int items = 0;
};

struct AddedReturnLine {
    int srno = 0;
};
// Adds (merging a line of the same item and batch), or changes the opened
// line, among the workstation's own lines (a saved return's working copy,
// whose stock is checked as it would stand saved); recomputes the lines' GST
// and the batches and items touched: one action. The refusals come in the
// screen's order.
std::variant<AddedReturnLine, Refusal> AddReturnLine(const Db& db, const Parameters& p,
                                                     const ReturnHeader& h, const QString& computer,
                                                     const ReturnLineEntry& e);
// Removes one of the workstation's own lines and restores its batch and
// item: one action.
std::variant<RemovedLine, Refusal> RemoveReturnLine(const Db& db, const ReturnHeader& h,
                                                    const QString& computer, int srno);

struct ReturnLineRow : PurchaseLineFields {
    QString company;
};
// The return's lines this workstation sees, in serial order.
QList<ReturnLineRow> LoadReturnLines(const Db& db, const ReturnHeader& h, const QString& computer);

// GST of every line written to it (both passes; writeLines false: only
// worked out) and the return's totals, inside the caller's action.
ReturnTotals CalcReturnTaxes(const Db& db, const ReturnHeader& h, const QString& computer,
                             bool writeLines = true);
// The same as an action of its own; a saved return's working copy is only
// worked out (left as copied until a line of it changes).
ReturnTotals CalcReturnTaxesAlone(const Db& db, const ReturnHeader& h, const QString& computer);

struct SavedReturn {
    QString billNo;
    int stamp = 0;    // the return's change stamp after the save
    QString shownNo;  // set when another workstation had saved the number shown
    bool created = false;
    ReturnTotals totals;
    Warnings warnings;
};
// New/Save: checks, then one transaction (number, header, stock, posting),
// then the log row. A saved return is claimed with h.stamp first
// (DocumentChangedElsewhere: nothing written, no ledger row nor set-off),
// then its working copy takes its stored lines' place; token: the save's
// (PendingSave).
std::variant<SavedReturn, Refusal> SaveReturn(const Db& db, const Db& mainDb, const Parameters& p,
                                              const ReturnHeader& h, const QString& computer,
                                              const QString& user,
                                              const QString& token = QString());

struct ReadReturn {
    ReturnHeader header;
    double samt = 0, discAmt = 0, taxAmt = 0, bamt = 0;
};
// A saved return of any series, with its change stamp (read first); a
// refusal when a purchase took it.
std::variant<std::monostate, ReadReturn, Refusal> ReadPurReturn(const Db& db,
                                                                const QString& number);

// Deletes the return shown (number, series), its lines with the
// workstation's working copy, set-offs and ledger rows, recomputes stock:
// one action, the return claimed with h.stamp (token: the delete's); the
// log row after it.
std::optional<Refusal> DeleteReturn(const Db& db, const Db& mainDb, const Parameters& p,
                                    const ReturnHeader& h, const QString& user,
                                    const QString& computer, const QString& token = QString(),
                                    Warnings* warnings = nullptr);

// --- Guards ---------------------------------------------------------------------

// This workstation's unsaved lines under the number: the draft its screen
// asks about on leaving.
bool HasUnsavedLines(const Db& db, const QString& number, const QString& sr,
                     const QString& computer);

// A saved return opened for change (after ReadPurReturn, which reads its
// stamp): its lines copied as the workstation's working copy. Gives the
// lines copied.
int OpenReturnCopy(const Db& db, const ReturnHeader& h, const QString& computer);
// Whether leaving the return would drop a change: a new return's lines, or
// a saved return's working copy changed or set-offs made or taken off.
bool ReturnLinesChanged(const Db& db, const ReturnHeader& h, const QString& computer);
// The workstation's lines (the working copy of the return on the screen,
// changed elsewhere meanwhile) as a new return under a fresh number, which
// is given, with their stock and the set-offs made with them.
QString KeepReturnLinesAsNew(const Db& db, const ReturnHeader& h, const QString& computer);
// Leaving the return: a change is asked for (purchase_document_guards.h,
// LeaveWorkingLines), the set-offs made with the lines going with them.
DraftLeft LeaveReturnDraft(const Db& db, const ReturnHeader& h, const QString& computer);
void OfferLeftReturnDraft(const Db& db, const QString& series, const QString& computer);
// Drops the workstation's own lines (a working copy too) and set-offs under
// the number, their stock put back.
void DiscardReturnLines(const Db& db, const ReturnHeader& h, const QString& computer);

// The saved returns by number: all, or those whose supplier name begins with
// the filter or whose number, reference or grand total contains it. Cells:
// number, date, party code, party name, ref. no, ref. date, samt, other, bamt.
QList<QStringList> ListReturns(const Db& db, const QString& filter);

// --- Lines copied from the supplier's purchases -----------------------------

struct PurchaseLineRow : PurchaseLineFields {
    double netAmt = 0;
    QString company, billNo, vdate;
};
// The supplier's purchase lines (of the purchase refNo names when given),
// newest serial first; a filter keeps those whose name, style, size or colour
// begins with it or whose barcode contains it.
QList<PurchaseLineRow> LoadSupplierPurchaseLines(const Db& db, const QString& acno,
                                                 const QString& refNo, const QString& filter);
// The bill discount rate of that purchase; none when there is no such bill.
std::optional<double> PurchaseDiscRate(const Db& db, const QString& refNo);

// --- Print --------------------------------------------------------------------

struct ReturnPrint {
    std::optional<Refusal> refusal;
    QString reportFile;  // not empty: run this template over the staged return
};
// The program's own purchase return layout: what "PRFormat1" prints.
inline const QString kPurReturnTemplate = QStringLiteral("PurchaseReturn.rpt");
// Stages the return saved last and says what to print: "Invalid Bill No !!"
// without one; with the format "RPTFormat" the template RPTPurR names (a
// blank name is told and nothing is printed), with "PRFormat1" the return
// layout; any other format prints nothing and says so.
ReturnPrint PreparePurReturnPrint(const Db& db, const Parameters& p, const QString& lastSaved);

// --- Set-off against the supplier's bills ------------------------------------

// The supplier's pending bills are the accounts' purchase-side rule
// (acc::LoadPendingBills).

struct SetOffRow {
    qint64 id = 0;
    QString billNo, vdate;
    double bamt = 0, adjAmt = 0, recAmt = 0;
};
struct SetOffs {
    QList<SetOffRow> rows;
    double adjusted = 0;
};
// The set-offs of the return: on a new return the workstation's own, on a
// saved one its stored ones (but those in h.droppedSetOffs) and the
// workstation's own.
SetOffs LoadAdjustments(const Db& db, const ReturnHeader& h, const QString& computer);

// One set-off of the return against one of the supplier's pending bills, the
// amount capped by the smaller of the return's remainder and the bill's
// balance (both read inside the action): one action. It is the
// workstation's own until the return's save, as its lines are.
std::variant<double, Refusal> AddSetOff(const Db& db, const ReturnHeader& h,
                                        const QString& computer, double grandTotal,
                                        const QString& billNo, double amount);
// Removes one set-off of the return: one of the workstation's own at once.
// True when it is a stored set-off of the saved return: it goes at the
// save, the screen keeps it in h.droppedSetOffs.
bool DeleteSetOff(const Db& db, const ReturnHeader& h, const QString& computer, qint64 id);

}  // namespace purr
