#pragma once
// The purchase bill: series and number, supplier and header, the purchase
// lines written to Sld as they are added (each with its batch), line tax and
// bill totals, save, read, delete and the print staging. The screen
// (frmPurchase) maps keys onto these calls.
//
// Working lines belong to the workstation that entered them (Sld.ComputerName)
// until their bill is saved, when the mark is cleared: a workstation sees its
// own working lines, never another workstation's. A stored bill opened for
// change is changed on the workstation's working copy of its lines
// (working_copy.h): the stored bill, its ledger and its stock stay as stored
// until the save puts the copy in place.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "common/document_guard.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/purchase_number.h"
#include "common/working_lines.h"
#include "db/database.h"
#include "masters/batch_variants.h"
#include "purchase/purchase_document_guards.h"
#include "purchase/purchase_lines.h"

// The condition (one value: the workstation) that keeps a bill's lines to
// those the workstation sees; table names the Sld alias. A new bill's are
// the workstation's working lines; a stored bill's (saved) its working copy.
QString PurchaseLinesSeenSql(bool saved, const char* table = "Sld");

// A tax type as the purchase lines read it: the first Tax row of the code.
struct PurchaseTax {
    double rate = 0, stax = 0, cst = 0;
    bool onMrp = false, onInclusive = false, onDiscount = false;
};
std::optional<PurchaseTax> PurchaseTaxOf(const Db& db, const QString& code);

// The batch box of one size of a size set: style, size and colour joined by "-".
QString SizeSetBatchBox(const QString& style, const QString& size, const QString& colour);

// --- Series and number -----------------------------------------------------------

// "P" for no workstation series or the sale series "S", else the series.
QString PurchaseSeriesFor(const QString& computerSeries);
// The workstation's purchase series from ComputerSr of the main database.
QString PurchaseSeries(const Db& mainDb, const QString& computer);
// The number New shows: the next number of the series, with every working
// line of this workstation's purchase bills left under another number (saved
// meanwhile by another workstation, or passed over) moved to it, after its
// lines there. One action under the series lock.
QString NewPurchaseBillNo(const Db& db, const QString& series, const QString& computer);

// --- Header ----------------------------------------------------------------------

struct PurchaseHeader : PurchaseDocumentHeader {
    QString custType;  // Head.CType of the supplier
    double fright = 0, packing = 0;
    // The saved bill's change stamp as the screen read it when it loaded the
    // bill (empty for a new one): its save and delete claim it.
    std::optional<int> stamp;
};

struct PurchaseTotals {
    double samt = 0, discAmt = 0, igst = 0, sgst = 0, cgst = 0, taxAmt = 0, cess = 0,
           incDiscount = 0, bamt = 0;
};

// One line as the totals read it, with its tax type.
struct TotalsLine {
    int srno = 0;
    double total = 0, disc = 0, lotDisc = 0;
    bool hasTax = false;
    double taxRate = 0, stax = 0, cst = 0;
    bool onMrp = false, onInclusive = false;
    // A line left untaxed here (no tax type, or tax on MRP) keeps the GST it
    // holds, which the bill's figures count as the save stores them.
    double keptIgst = 0, keptCgst = 0, keptSgst = 0;
};
// What a taxed line gets written into its tax columns.
struct LineTax {
    int srno = 0;
    double taxValue = 0, sgstRate = 0, sgstAmt = 0, cgstRate = 0, cgstAmt = 0, igstRate = 0,
           igstAmt = 0;
};

// A supplier of kind "Local" (any letter case) pays CGST and SGST.
bool IsLocalSupplier(const QString& custType);
// The bill's totals from its lines; the bill amount is rounded to the whole
// rupee, halves to even. Its IGST, CGST, SGST and tax are its lines' taken to
// the paisa as the save settles and stores them, so a screen shows what the
// save will store. Taxed lines' columns (as worked out) go to taxes when given.
PurchaseTotals ComputePurchaseTotals(const QList<TotalsLine>& lines, const PurchaseHeader& h,
                                     QList<LineTax>* taxes = nullptr);
// Net rate of a line as the tax recompute writes it: the rate less the item
// discount, the inclusive share and the bill discount.
double PurchaseNetSRate(double rate, double disc, double idisc, double discRate);

// Reads the lines the workstation sees, writes their tax and net columns and
// gives the totals; inside the caller's action.
PurchaseTotals RecalcPurchaseBillTotals(const Db& db, const PurchaseHeader& h,
                                        const QString& computer);
// The same totals read alone: nothing is written.
PurchaseTotals PurchaseBillTotals(const Db& db, const PurchaseHeader& h, const QString& computer);
// The same as an action of its own.
PurchaseTotals RecalcPurchaseBillTotalsAlone(const Db& db, const PurchaseHeader& h,
                                             const QString& computer);

// --- Suppliers and debit notes --------------------------------------------------

struct Supplier {
    QString acno, acname, ctype, add1;
    // The account's own pay kind: PaymentType "C" is credit; any other, as
    // with a party's bill on the sale screens, leaves the bill in cash.
    bool credit = false;
};
// The pay kind a purchase document takes from its supplier (true: credit),
// when the supplier is another than the one whose pay kind the document
// shows (held, then set to it); nothing for the same one, so a saved
// document's own choice stays.
std::optional<bool> SupplierPayKindOnChange(const Supplier& s, QString& held);
// Supplier names by name; with a typed text, those beginning with it.
QStringList FillSupplierList(const Db& db, const QString& startsWith = QString());
std::optional<Supplier> SupplierByName(const Db& db, const QString& name);
std::optional<Supplier> SupplierByNo(const Db& db, const QString& acno);
// The saved bill or order on screen (empty for a new one): what it took of a
// debit note is still its own to take.
struct OwnDocument {
    QString billNo, sr;
};
OwnDocument OwnDocumentOf(const PurchaseHeader& h);
// Credit purchase returns of the supplier with a balance left.
QStringList FillDebitNoteList(const Db& db, const QString& acno, const OwnDocument& own = {});
// The note's balance: its amount less what every other purchase bill took of it.
std::optional<double> DebitNoteBalance(const Db& db, const QString& acno, const QString& noteNo,
                                       const OwnDocument& own = {});

// --- Lines -----------------------------------------------------------------------

// The line boxes at Add.
struct PurchaseLineEntry : PurchaseLineBoxes {
    bool bhnoTyped = false;  // the batch number was typed: it stands, scheme or not
};

struct LineRates {
    double total = 0, netRate = 0, saleRate = 0, lineTax = 0, includedTaxTerm = 0;
    bool apply = false;  // quantity + free above 0
    QString margin, marginPct;
};
// Total, net rate and (with the SRate setting) the sale rate of a line.
LineRates CalcPurchaseLineRates(const Db& db, const PurchaseLineEntry& e, double sRatePercent);

// A refusal: the message, its icon and the box that gets the cursor.
struct PurchaseRefusal {
    QString text;
    QString focus;
    Icon icon = Icon::Critical;
    bool refresh = false;     // the screen is refreshed
    bool showDetail = false;  // the batch details are shown
};

// The typed figures of one line, as the bill, the order and the proforma
// take them in the boxes txtQty, txtFree, txtRate, txtSRate, txtMRP, txtDisc
// and txtLotDisc (shown in the batch details).
struct LineFigures {
    double qty = 0, free = 0, rate = 0, srate = 0, mrp = 0, disc = 0, lotDisc = 0;
    QString srateCaption = QStringLiteral("Sale Rate");
    // The return frame of the bill has boxes of its own for these.
    QString qtyBox = QStringLiteral("txtQty"), freeBox = QStringLiteral("txtFree"),
            rateBox = QStringLiteral("txtRate"), discBox = QStringLiteral("txtDisc");
};
// A figure no shop means (a discount outside 0-100 % or beyond the line's
// amount, a quantity below 0 or too large, a rate too large, a figure that is
// not a number): the refusal naming its box; nothing when all are sane.
std::optional<PurchaseRefusal> LineFigureRefusal(const LineFigures& f);
// The bill's own figures: the bill discount, freight, packing, other charges
// and the debit note amount.
std::optional<PurchaseRefusal> PurchaseHeaderFigureRefusal(const PurchaseHeader& h);

// Add's checks in their order; the rate check only warns ("Invalid Rate !!").
std::optional<PurchaseRefusal> CheckPurchaseLine(const Db& db, const PurchaseHeader& h,
                                                 const Parameters& p, const PurchaseLineEntry& e);
// The figure checks of Add alone (header and line), for a line handed over
// without the screen's other checks.
std::optional<PurchaseRefusal> PurchaseLineFigures(const PurchaseHeader& h,
                                                   const PurchaseLineEntry& e);
inline const QString kInvalidRate = QStringLiteral("Invalid Rate !!");

// Lines added together as sizes of one article that the batch number scheme
// would put into one batch: the refusal of the whole set (SizesSharingABatch).
std::optional<QString> SizeSetSharedBatch(const Db& db, const PurchaseHeader& h,
                                          const Parameters& p,
                                          const QList<PurchaseLineEntry>& lines);

// The questions of an Add, asked before it runs.
struct LineQuestions {
    std::optional<QString> mrpChange;  // No stops the Add
    // The existing batch holds another expiry than the line's (an empty box
    // included): Yes writes the line's, No keeps the batch's.
    std::optional<QString> expiryChange;
    std::optional<QString> barcodeReplace;  // the batch keeps its lot on No
    std::optional<QString> saleRateChange;  // Yes updates the item's rates
};
LineQuestions PurchaseLineQuestions(const Db& db, const PurchaseHeader& h, const Parameters& p,
                                    const PurchaseLineEntry& e);
struct LineAnswers {
    bool replaceBarcode = false;
    bool changeItemRates = false;
    bool keepBatchExpiry = false;  // the expiry question answered No
};
// Whether two expiry texts name another date (dates compare as dates, any
// other text as trimmed text).
bool ExpiryDiffers(const QString& stored, const QString& typed);

// Whose working lines a bill's Adds (typed, or a sheet's rows) write for,
// as the batch journal keeps them: this workstation's lines of a new bill,
// or its working copy of a stored one (h.saved).
DraftOwner PurchaseLineOwner(const PurchaseHeader& h, const QString& computer);
// Inside an action that wrote lines of a new bill: its header kept with
// them, so that lines a stopped program left come back with it on New.
void KeepPurchaseDraftHeader(const Db& db, const PurchaseHeader& h, const QString& computer);

// Writes the line (new or changed) among the workstation's working lines
// with its batch, the item's rates when answered so, the stock of its batch
// and item (and of the line's former batch when changed) and the bill's line
// taxes: one action. Refused with "INVALID ENTRY OR LOTNO  !!" (nothing
// written) when the batch has no lot. The entry's derived figures are
// computed here (CalcPurchaseLineRates). What the batch write changed is
// journalled (draft_batches.h), so that dropping the lines puts it back. A
// stored bill's (h.saved) line goes to its working copy and moves no stock
// before the save; a new bill's header is kept for its draft.
std::variant<AddedLine, PurchaseRefusal> AddPurchaseLine(const Db& db, const PurchaseHeader& h,
                                                         const Parameters& p,
                                                         const QString& computer,
                                                         PurchaseLineEntry e,
                                                         const LineAnswers& answers);
// A line's removal from a document written straight into its stored lines
// (the purchase documents whose lines are not changed on a copy): the
// document's new stamp.
struct RemovedLine {
    std::optional<int> stamp;
};
// Removes a working line (of a new bill, or of a stored bill's copy) and
// recomputes its batch and item: one action. When no other working line of
// the bill names its batch, what the lines' Adds wrote into the batch is put
// back (PutBackDraftBatch); a batch they made for it and nothing else names
// goes with it.
void RemovePurchaseLine(const Db& db, const PurchaseHeader& h, const QString& computer, int srno);

// A listed line (LV1).
struct PurchaseListLine : PurchaseLineFields {
    double taxValue = 0;
    QString brand;
    bool own = false;  // a working line of this workstation, not saved yet
};
// The bill's purchase lines the workstation sees, newest first (a stored
// bill's: its working copy).
QList<PurchaseListLine> ListPurchaseLines(const Db& db, const QString& sr, const QString& billNo,
                                          const QString& computer, bool saved);

// --- Look-ups -------------------------------------------------------------------

struct PurchaseItem {
    QString icode, iname, ptax, company, lotNo;
    double srate = 0, mrp = 0, prate = 0;
};
std::optional<PurchaseItem> ItemByCode(const Db& db, const QString& code);
std::optional<PurchaseItem> ItemByBarcode(const Db& db, const QString& barcode);
std::optional<PurchaseItem> ItemByName(const Db& db, const QString& name);
// The rate a line chosen by name proposes: the last purchase rate, or the
// item's PRate when there is none (or it is 0 or less).
double ProposedPurchaseRate(const Db& db, const PurchaseItem& item);
// The MRP a line shows for an item: its MRP, or its sale rate when it has none.
double ItemMrpShown(const PurchaseItem& item);

struct ItemListRow {
    QString icode, iname, group, company, stax, saleRate, packing;
};
QList<ItemListRow> FillPurchaseItemList(const Db& db, const QString& text);

struct BatchListRow {
    QString bhno;
    double mrp = 0, prate = 0, nrate = 0, srate = 0;
    QString size, colour, exp, mfg, lotNo, style, company, fit;
    double curQty = 0;
    QString brand;
};
// The item's batches with stock (CurQty above 0).
QList<BatchListRow> FillPurchaseBatchList(const Db& db, const QString& icode);
std::optional<BatchListRow> BatchOf(const Db& db, const QString& icode, const QString& bhno);

// A batch found by its own barcode (the lot number on its labels): the first
// batch of that barcode, with its item and the item's purchase tax code.
struct ScannedBatch {
    QString icode, iname, ptax;
    BatchListRow batch;
};
std::optional<ScannedBatch> BatchByBarcode(const Db& db, const QString& barcode);

// What a code typed or scanned into a purchase line brings: the item, the
// MRP, sale rate and purchase rate to show, and the batch when the code is a
// batch's own barcode (whose MRP and rates then stand).
struct PurchaseLineFill {
    PurchaseItem item;
    std::optional<BatchListRow> batch;
    QString barcode;  // for the barcode box
    double mrp = 0, srate = 0, rate = 0;
};
// The code as an item code first when asked (the item code box takes either),
// then as a batch's barcode, then as an item's extra barcode.
std::optional<PurchaseLineFill> PurchaseLineByCode(const Db& db, const QString& code,
                                                   bool asItemCode);
// Whether the rate box is closed to typing: rate change is not allowed and
// the line was given a rate. A line given none is typed in, or its amount
// would be nothing.
bool PurchaseRateLocked(const Parameters& p, double givenRate);

// --- Save, read, delete ---------------------------------------------------------

// A batch that a change of a saved bill would take below zero, and the
// documents whose lines took its goods ("Sale bill A000003", by kind and
// number).
struct StockCut {
    QString icode, bhno;
    double after = 0;  // the batch's stock after the change
    QStringList takenBy;
};

struct SavedPurchase {
    QString billNo;
    QString shownNo;  // the number the screen showed, when another took it
    bool created = true;
    Warnings warnings;  // posting messages, told after the action
    int stamp = 0;      // the bill's change stamp after the save
};
// Saves the bill on screen: checks first (nothing written), then one action
// under the series lock: a new bill whose number another workstation took
// gets the next free one and its lines move with it; the bill's stamp
// claimed (a loaded bill's h.stamp: DocumentChangedElsewhere when it moved)
// with the save token; totals, the workstation's lines made the bill's (a
// loaded bill's copy put in the stored lines' place), stock of every line's
// batch and item, Pur, the lines' header columns, the ledger. The log row
// follows the commit. loaded: the screen holds a saved bill. agreedGaps: the
// posting messages the operator was asked about before the save
// (PurchaseSaveGaps) and agreed to; they are not told again. agreedCut: the
// stock below zero the operator agreed to (PurchaseSaveCutCheck); the copy
// is refused, nothing written, when it takes more or when stock may not go
// below zero.
std::variant<SavedPurchase, PurchaseRefusal> SavePurchase(
    const Db& db, const Db& mainDb, const PurchaseHeader& h, const Parameters& p,
    const QString& computer, const QString& user, bool loaded, const QStringList& agreedGaps = {},
    const QString& token = QString(), const QList<StockCut>& agreedCut = {});

// A save sent with a save token (see PendingSave), as the screen tells it.
struct PurchaseSaveOutcome {
    enum class Kind {
        Saved,             // saved: `saved`
        Refused,           // refused by a check, nothing written: `refusal`
        ChangedElsewhere,  // the loaded bill moved: ask ChangedElsewhereText
        SavedAfterAll,     // an earlier save whose reply was lost went in: `savedNo`
        DeletedAfterAll,   // an earlier delete whose reply was lost went in: `savedNo`
        NotSaved,          // the connection was lost and nothing went in: `text`
        Unknown,           // the server is still away: `text`
    };
    Kind kind = Kind::Saved;
    SavedPurchase saved;
    PurchaseRefusal refusal;
    QString savedNo;
    QString text;
};
// Before a save (and before any question it asks): a save or delete of this
// screen whose reply was lost is looked up. Nothing when the screen may
// save; SavedAfterAll, DeletedAfterAll or Unknown when it must not.
std::optional<PurchaseSaveOutcome> SettlePendingPurchaseSave(const Db& db, PendingSave& pending);
// The save with a new token: kept pending when the connection was lost,
// looked up again at once.
PurchaseSaveOutcome SavePurchaseWithToken(const Db& db, const Db& mainDb, const PurchaseHeader& h,
                                          const Parameters& p, const QString& computer,
                                          const QString& user, bool loaded,
                                          const QStringList& agreedGaps, PendingSave& pending,
                                          const QList<StockCut>& agreedCut = {});

// The posting accounts the bill on screen needs that the parameters leave
// empty, as the posting's messages name them (with where each is set); read
// before the save and outside it, so the screen can ask first. Empty when
// the save would be refused, or would post every figure to its own account.
QStringList PurchaseSaveGaps(const Db& db, const PurchaseHeader& h, const Parameters& p,
                             const QString& computer, bool loaded);
// The question asked with them: Yes saves, their figures going to the
// purchase account.
QString PurchaseGapsQuestion(const QStringList& gaps);

// A saved bill's header.
struct PurchaseRecord {
    PurchaseHeader header;
    PurchaseTotals totals;
};
std::optional<PurchaseRecord> ReadPurchase(const Db& db, const QString& sr, const QString& billNo);

// What deleting a saved bill, or saving the workstation's copy of it in the
// stored lines' place, does to goods later documents took. refusal: the
// change is refused (stock may not go below zero, or a purchase return names
// the bill); below and question: stock may go below zero, and the operator
// is asked first. The action checks again under its locks and refuses what
// changed meanwhile.
struct PurchaseCutCheck {
    std::optional<PurchaseRefusal> refusal;
    QList<StockCut> below;
    QString question;
};
PurchaseCutCheck PurchaseDeleteCheck(const Db& db, const PurchaseHeader& h, const Parameters& p);
// The copy against the stored lines, as the save of a loaded bill (h.saved)
// would put it in place; nothing to say for a new bill.
PurchaseCutCheck PurchaseSaveCutCheck(const Db& db, const PurchaseHeader& h, const Parameters& p,
                                      const QString& computer);

// Deletes the bill: its Pur row, its stored "P" and "R" lines and the
// workstation's copy of them (what the copy wrote into batches put back),
// its ledger rows, and recomputes every batch and item they touched; one
// action (the bill's stamp claimed first, with the delete's token), then the
// "Remove" log row. Refused, nothing changed, as PurchaseDeleteCheck says
// (agreedCut: what the operator agreed to). Gives the posting's messages.
std::variant<Warnings, PurchaseRefusal> DeletePurchase(const Db& db, const Db& mainDb,
                                                       const PurchaseHeader& h, const Parameters& p,
                                                       const QString& computer, const QString& user,
                                                       const QList<StockCut>& agreedCut = {},
                                                       const QString& token = QString());

// --- Guards of the screen -------------------------------------------------------

// The purchase bill's working lines, as the draft routines take them.
const WorkingLineKind& PurchaseWorkingLines();

// A stored bill opened for change: the workstation's working copy of its
// lines made (after its stamp was read), in an action of its own. Gives the
// lines copied.
int OpenPurchaseCopy(const Db& db, const QString& sr, const QString& billNo,
                     const QString& computer);
// Whether the copy differs from the stored lines (a line added, removed or
// changed).
bool PurchaseCopyChanged(const Db& db, const QString& sr, const QString& billNo,
                         const QString& computer);
// Leaving it: the copy dropped and what it wrote into batches put back; the
// stored bill as stored. Gives the lines dropped.
int DropPurchaseCopy(const Db& db, const QString& sr, const QString& billNo,
                     const QString& computer);
// New: copies of stored bills the workstation left in the series (a stopped
// program, a screen left without a word) are dropped as DropPurchaseCopy
// does. Gives the lines dropped.
int DropLeftPurchaseCopies(const Db& db, const QString& sr, const QString& computer);

// Whether the workstation holds unsaved lines of new purchase bills in the
// series (under number only, when given); its copies of stored bills aside.
bool HasPurchaseDraft(const Db& db, const QString& sr, const QString& computer,
                      const QString& number = QString());
// Discards its working lines in the series (number only, when given): the
// lines (goods sent back inside the bill too), the stock they moved, and
// what their adds wrote into batches (made batches nothing else names go).
// One action. Gives the lines removed.
int DiscardPurchaseDraft(const Db& db, const QString& sr, const QString& computer,
                         const QString& number = QString());
// The header of the draft left under number: as kept with its lines, else
// the supplier its lines carry.
std::optional<DraftHeader> LeftPurchaseDraftHeader(const Db& db, const QString& sr,
                                                   const QString& computer, const QString& number);
// A loaded bill whose save was refused (changed or deleted elsewhere), kept
// as a new bill of this workstation: the copy's lines (what this workstation
// showed, its own changes included) become its working lines under a fresh
// number of the workstation's own purchase series (PurchaseSeries), one past
// every bill that series ever stored, whatever series the loaded bill was
// of; they count in stock from now on, and what they wrote into batches and
// the bill's header go with them. One action. Gives the series and number.
KeptLines KeepPurchaseAsNew(const Db& db, const Db& mainDb, const PurchaseHeader& h,
                            const QString& computer);

// --- Print ----------------------------------------------------------------------

struct PurchasePrint {
    std::optional<PurchaseRefusal> refusal;
    QString reportFile;  // non-empty: run this template
};
// The program's own purchase invoice layout: what "PFormat1" prints.
inline const QString kPurchaseInvoiceTemplate = QStringLiteral("PurchaseInvoice.rpt");
// Stages the last saved bill for its print and says what to print: the
// template RPTPur names ("RPTFormat"), the purchase invoice layout
// ("PFormat1"); any other format prints nothing and says so.
PurchasePrint PreparePurchasePrint(const Db& db, const Parameters& p, const QString& lastSaved);
