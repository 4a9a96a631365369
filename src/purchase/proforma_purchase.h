#pragma once
// The proforma purchase (challan): a PerForma header of SR "P" numbered "K"
// and five digits, and its Sld lines of kind "K" written as they are added,
// a new document's each raising the stock of its batch at once. The screen
// (frmPerformaPurchase) maps keys onto these calls.
//
// A line not yet saved carries its workstation (Sld.ComputerName) and is
// seen only by it: a new document's lines, or the working copy of a saved
// document opened for change (working_copy.h), which moves no stock; the
// stored document changes only at its save, which clears the mark.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "billing/bill_taxes.h"
#include "common/document_number.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "db/database.h"
#include "purchase/purchase_bill.h"
#include "purchase/purchase_document_guards.h"
#include "purchase/purchase_lines.h"

inline const QString kProformaPurchaseSr = QStringLiteral("P");
inline const QString kProformaLineKind = QStringLiteral("K");

// Whose are the workstation's lines under the number, for the journal of
// what they write into batches (draft_batches.h).
DraftOwner ProformaLineOwner(const QString& billNo, const QString& computer);

// PerForma rows of SR "P", numbers "K" + 5 digits, lines in Sld.
DocumentNumbering ProformaPurchaseNumbering();
// "K00001" with no saved header, else one past the largest; an AppError
// ("... number series is full") past "K99999".
QString NextProformaPurchaseNo(const Db& db);
// New: that number, with the workstation's unsaved lines left under another
// number (saved meanwhile by another workstation) moved to it.
QString NewProformaPurchaseNo(const Db& db, const QString& computer);

struct ProformaHeader {
    QString billNo;
    QDate vdate;
    QString vdateText;  // as shown, for the log
    QString acno, acname, add1;
    QString region = QStringLiteral("Local");  // the supplier's CType, "Local" when empty
    double discRate = 0, recAmt = 0;
    bool loaded = false;  // the screen holds a saved document (its working copy)
    // The saved document's change stamp, read when it was loaded: its save
    // or delete claims the document with it.
    std::optional<int> stamp;
};

struct ProformaRefusal {
    QString text;
    QString focus;
    Icon icon = Icon::Critical;
};

// A saved document under AllowModify 1 takes no change from here.
inline const QString kProformaLocked =
    QStringLiteral("This Performa is saved and cannot be changed.");
// True when that document is saved and AllowModify is 1.
bool ProformaLocked(const Db& db, const Parameters& p, const QString& billNo);

// --- Lines -----------------------------------------------------------------------

struct ProformaLineEntry {
    bool edit = false;  // the taken-back line of srno is rewritten
    int srno = 0;
    QString icode, iname, bhno, size, colour, mfg, exp, tax;
    double qty = 0, free = 0, rate = 0, srate = 0, disc = 0, mrp = 0, nrate = 0, lotDisc = 0;
};

struct ProformaNetRates {
    double netSRate = 0, netSAmt = 0, netPRate = 0, netPAmt = 0;
};
// Rate less the rupee discount per piece and the line discount, then less
// the bill discount.
ProformaNetRates ProformaLineNetRates(double rate, double discPercent, double lotDisc, double qty,
                                      double billDiscRate);

// A blank batch takes a valid expiry date as its number; an MRP of 0 or less
// takes the sale rate.
void ProformaExpiryDefaults(ProformaLineEntry& e);

// The document's own figures (its discount, the amount received) and a
// line's, each refused naming its box.
std::optional<ProformaRefusal> ProformaHeaderFigureRefusal(const ProformaHeader& h);
std::optional<ProformaRefusal> ProformaLineFigures(const ProformaHeader& h,
                                                   const ProformaLineEntry& e);

// The Add's checks in their order (nothing written): date, supplier, item,
// MRP, quantity, figures; the rate check only warns (kProformaInvalidRate).
std::optional<ProformaRefusal> CheckProformaLine(const Db& db, const ProformaHeader& h,
                                                 const ProformaLineEntry& e);
inline const QString kProformaInvalidRate = QStringLiteral("Invalid Rate !!");
bool ProformaRateWarns(const ProformaLineEntry& e);
// The MRP question when the batch exists with another MRP; No ends the Add.
std::optional<QString> ProformaMrpQuestion(const Db& db, const ProformaLineEntry& e);

using ProformaAddedLine = AddedLine;
// Writes the line (new, or the taken-back one) with its batch and recomputes
// its batch and item, and the former ones of a retargeted line: one action.
// The line is the workstation's own (on a saved document, in its working
// copy); what the batch takes is journalled, put back when the lines are
// dropped.
std::variant<ProformaAddedLine, ProformaRefusal> AddProformaLine(const Db& db,
                                                                 const ProformaHeader& h,
                                                                 const Parameters& p,
                                                                 const QString& computer,
                                                                 ProformaLineEntry e);
// Removes one of the workstation's own lines and recomputes its batch and
// item: one action. When no other of its lines names the batch, what their
// Adds wrote into it is put back (PutBackDraftBatch).
std::variant<RemovedLine, ProformaRefusal> RemoveProformaLine(const Db& db, const ProformaHeader& h,
                                                              const Parameters& p,
                                                              const QString& computer, int srno);

struct ProformaListLine {
    QString icode, iname, bhno, tax, size, colour, mfg, exp, lotNo;
    double qty = 0, free = 0, rate = 0, disc = 0, total = 0, mrp = 0;
    int srno = 0;
    qint64 id = 0;
};
// The document's "K" lines the workstation sees (its own: a new document's
// or a saved one's working copy), by serial.
QList<ProformaListLine> ListProformaLines(const Db& db, const QString& billNo,
                                          const QString& computer);
// The serial of the next line.
int NextProformaSrno(const Db& db, const QString& billNo, const QString& computer);
// This workstation's unsaved "K" lines under the number: the draft its
// screen asks about on leaving.
bool HasUnsavedProformaLines(const Db& db, const QString& billNo, const QString& computer);

// --- Look-ups -------------------------------------------------------------------

struct ProformaItemFound {
    QString icode, iname, tax;
    bool byBarcode = false;
    QString bhno, lotNo, colour;
    double rate = 0;  // a barcode's batch: its SRate
};
// An item code wins over a barcode; a barcode fills from its batch.
std::optional<ProformaItemFound> ProformaItemByCode(const Db& db, const QString& code);

struct ProformaNameFill {
    QString icode, tax;
    double rate = 0;
};
// An item chosen by name: the first item of that name, the purchase rate of
// its batch bhno when that exists, else the rate kept while above 0, else the
// item's PRate.
std::optional<ProformaNameFill> ProformaItemByName(const Db& db, const QString& name,
                                                   const QString& bhno, double rate);

// --- Totals and scheme -----------------------------------------------------------

// The listed lines' amounts (tax codes read, MRP of each line's batch), as
// worked out; each line's results go to out when given.
BillTotals CalcPerformaTotals(const Db& db, const QList<ProformaListLine>& lines,
                              const QString& region, double discRate,
                              QList<TaxLineOut>* out = nullptr);
// The proforma purchase's amounts, on its screen and as its save stores
// them: its IGST, CGST and SGST each line's held to the paisa and added up,
// its tax their sum (a line taxed on MRP adds its tax to the paisa). The
// amount is from the tax as worked out, as a purchase bill's is.
BillTotals ProformaPurchaseTotals(const Db& db, const QList<ProformaListLine>& lines,
                                  const QString& region, double discRate);

struct ProformaSchemeProposal {
    QString hint;  // empty: no running scheme (the hint is cleared)
    std::optional<double> free, disc;
};
ProformaSchemeProposal ProformaScheme(const Db& db, const QString& icode, const QDate& date,
                                      double qty);

// --- Save, read, delete -----------------------------------------------------------

struct SavedProforma {
    QString billNo;
    int stamp = 0;    // the document's change stamp after the save
    QString shownNo;  // the number the screen showed, when another took it
    bool created = true;
    BillTotals totals;
    Warnings warnings;
};
inline const QString kProformaNothingToSave = QStringLiteral("No Records For Save !! ");
// A saved document is claimed with h.stamp first (DocumentChangedElsewhere:
// nothing written), then its working copy takes its stored lines' place;
// token: the save's (PendingSave).
std::variant<SavedProforma, ProformaRefusal> SaveProformaPurchase(
    const Db& db, const Db& mainDb, const ProformaHeader& h, const Parameters& p,
    const QString& computer, const QString& user, const QString& token = QString());

struct ProformaRecord {
    ProformaHeader header;
    BillTotals totals;  // recomputed from the stored lines
};
// With its change stamp, read first.
std::optional<ProformaRecord> ReadPerformaPurchase(const Db& db, const QString& billNo);

// The delete question (DeleteEntryQuestion) for the bill.
QString ProformaDeleteQuestion(const QString& billNo);
// Lines (the workstation's working copy with them), header and the
// recompute of their batches in one action, a saved document claimed with
// h.stamp (token: the delete's); one not saved loses only the workstation's
// own lines. The log row after it.
std::variant<Warnings, ProformaRefusal> DeleteProformaPurchase(
    const Db& db, const Db& mainDb, const ProformaHeader& h, const Parameters& p,
    const QString& computer, const QString& user, const QString& token = QString());

// --- Guards ---------------------------------------------------------------------

// A saved document opened for change (after ReadPerformaPurchase, which
// reads its stamp): its lines copied as the workstation's working copy.
// Gives the lines copied.
int OpenProformaCopy(const Db& db, const ProformaHeader& h, const QString& computer);
// Whether leaving the document would drop a change: a saved one's working
// copy differs from its stored lines (h.loaded), or a new one holds lines.
bool ProformaLinesChanged(const Db& db, const ProformaHeader& h, const QString& computer);
// The workstation's lines (the working copy of the document on the screen,
// changed elsewhere meanwhile) as a new document under a fresh number,
// which is given, with their stock.
QString KeepProformaLinesAsNew(const Db& db, const ProformaHeader& h, const QString& computer);
// Leaving the document (purchase_document_guards.h, LeaveWorkingLines).
DraftLeft LeaveProformaDraft(const Db& db, const ProformaHeader& h, const QString& computer);
void OfferLeftProformaDraft(const Db& db, const QString& computer);
// Drops the workstation's own lines under the number (a working copy too),
// their stock and what they wrote into batches put back.
void DiscardProformaLines(const Db& db, const QString& billNo, const QString& computer);

// The default template of the print.
inline const QString kProformaPurchaseTemplate = QStringLiteral("PPUR.RPT");
// Stages the last saved document for its print; a refusal when none.
std::optional<ProformaRefusal> StageProformaPurchasePrint(const Db& db, const QString& lastSaved);
