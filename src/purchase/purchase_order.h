#pragma once
// The purchase order: number, header, the order lines in RSld (written as
// they are added, each with its batch), totals, save, read, delete and the
// print staging. Order lines move no stock and post nothing.
//
// Lines being entered belong to the workstation that wrote them
// (RSld.ComputerName): a new order's lines, or the working copy of a saved
// order opened for change (working_copy.h), whose stored lines change only
// at its save. The save clears the mark, so a saved order's lines belong to
// the order.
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

// --- Number ---------------------------------------------------------------------

// The series followed by five digits, one above the largest order of the
// series (headers only). An AppError when the series is full.
QString NextOrderNo(const Db& db, const QString& series);
// New: that number, with the workstation's order lines left under another
// number (saved meanwhile by another workstation) moved to it.
QString NewOrderNo(const Db& db, const QString& series, const QString& computer);

// --- Header ---------------------------------------------------------------------

struct OrderHeader : PurchaseDocumentHeader {
    // The change stamp read with the saved order (saved): its save or delete
    // claims the order with it.
    std::optional<int> stamp;
};

struct OrderTotals {
    bool hasLines = false;  // gross box left empty without lines
    double samt = 0, discAmt = 0, taxAmt = 0, incDiscount = 0, bamt = 0;
};

// One order line as the totals read it.
struct OrderTotalsLine {
    double total = 0, disc = 0, lotDisc = 0, qty = 0;
    bool hasTax = false;
    double taxRate = 0, stax = 0;
    bool onMrp = false, onInclusive = false;
    std::optional<double> batchMrp;  // a line on MRP whose batch is gone adds no tax
};
// The order's totals; its tax is each line's held to the paisa, added up.
OrderTotals ComputeOrderTotals(const QList<OrderTotalsLine>& lines, double discRate, double other,
                               double drcr);
// Reads the lines the workstation sees (its own: a new order's or a saved
// order's working copy) and gives the order's totals.
OrderTotals CalcOrderTotals(const Db& db, const OrderHeader& h, const QString& computer);

// --- Lines ----------------------------------------------------------------------

struct OrderListLine : PurchaseLineFields {
    double netSAmt = 0;
    QString brand;
};
struct OrderLines {
    QList<OrderListLine> rows;  // highest line number first
    QString totalQty;           // "Total Qty: " and quantity plus free
};
// The lines the workstation sees under the number (as CalcOrderTotals).
OrderLines LoadOrderLines(const Db& db, const QString& sr, const QString& billNo,
                          const QString& computer);
// Whether the number holds any line the workstation sees.
bool HasOrderLines(const Db& db, const QString& sr, const QString& billNo, const QString& computer);
// One above the largest line number of the number's lines (any series).
int NextLineSrNo(const Db& db, const QString& billNo);

// The line boxes.
struct OrderLineEntry : PurchaseLineBoxes {};

struct LineMargin {
    bool apply = false;  // quantity + free above 0
    double total = 0, netRate = 0, saleRate = 0;
    QString margin;     // "Margin :" and the amount
    QString marginPct;  // "Margin % :" and the percent; empty: the label keeps its text
};
LineMargin CalcLineMargin(const Db& db, const OrderLineEntry& e, double markupPercent);

// The order refuses as the bill does: the message, its icon and its box.
using OrderRefusal = PurchaseRefusal;
inline const QString kSavedOrderLocked =
    QStringLiteral("Saved orders cannot be changed (Allow Modify Security).");

// The order's own figures (bill discount, other charges, debit note
// amount) and a line's, each refused naming its box.
std::optional<OrderRefusal> OrderHeaderFigureRefusal(const OrderHeader& h);
std::optional<OrderRefusal> OrderLineFigures(const OrderHeader& h, const OrderLineEntry& e);

// Add's checks in order; "Invalid Rate !!" only warns and is not returned.
std::optional<OrderRefusal> CheckOrderLine(const Db& db, const OrderHeader& h, const Parameters& p,
                                           const OrderLineEntry& e);
// Lines added together as sizes of one article that the batch number scheme
// would put into one batch: the refusal of the whole set (SizesSharingABatch).
std::optional<QString> OrderSizeSetSharedBatch(const Db& db, const OrderHeader& h,
                                               const Parameters& p,
                                               const QList<OrderLineEntry>& lines);
// The MRP question of an Add, asked before it runs; No stops the Add.
std::optional<QString> OrderLineMrpQuestion(const Db& db, const OrderHeader& h, const Parameters& p,
                                            const OrderLineEntry& e);

using AddedOrderLine = AddedLine;
// Writes the line (new or changed) with its batch: one action. The line is
// the workstation's own (on a saved order, in its working copy): nothing of
// the stored order changes, and what the batch takes is journalled so that
// dropping the lines puts it back.
std::variant<AddedOrderLine, OrderRefusal> AddOrderLine(const Db& db, const OrderHeader& h,
                                                        const Parameters& p,
                                                        const QString& computer, OrderLineEntry e);
// Removes one of the workstation's own lines. When no other of its lines
// names the batch, what their Adds wrote into it is put back
// (PutBackDraftBatch).
std::variant<RemovedLine, OrderRefusal> RemoveOrderLine(const Db& db, const OrderHeader& h,
                                                        const Parameters& p,
                                                        const QString& computer, int srno);

// --- Look-ups -------------------------------------------------------------------

// The order's item pick list: every item by name, the typed text matching the
// start of the name.
ItemListSpec PurchaseOrderItemPickSpec();

// --- Debit note -----------------------------------------------------------------

// The credit return's amount less what other orders took of it; nothing when
// the number names no credit return of the supplier.
std::optional<double> OrderDebitNote(const Db& db, const QString& acno, const QString& noteNo,
                                     const OwnDocument& own = {});
OwnDocument OwnDocumentOf(const OrderHeader& h);

// --- Save, read, delete, print --------------------------------------------------

struct SavedOrder {
    QString billNo;
    int stamp = 0;    // the order's change stamp after the save
    QString shownNo;  // the number the screen showed, when another took it
    bool created = true;
    Warnings warnings;
};
// Checks first (nothing written), then one action under the series lock.
// loaded: the screen holds a saved order, claimed with h.stamp
// (DocumentChangedElsewhere when changed or deleted elsewhere since: nothing
// written), whose working copy then takes its stored lines' place; token:
// the save's (PendingSave).
std::variant<SavedOrder, OrderRefusal> SavePurchaseOrder(const Db& db, const Db& mainDb,
                                                         const OrderHeader& h, const Parameters& p,
                                                         const QString& computer,
                                                         const QString& user, bool loaded,
                                                         const QString& token = QString());

struct OrderRecord {
    OrderHeader header;
    OrderTotals stored;
};
// The header with its change stamp (read first, so a change made meanwhile
// is never taken for the one loaded).
std::optional<OrderRecord> ReadPurchaseOrder(const Db& db, const QString& sr,
                                             const QString& billNo);

// --- Guards ---------------------------------------------------------------------

// A saved order opened for change (after ReadPurchaseOrder, which reads its
// stamp): its lines copied as the workstation's working copy. Gives the
// lines copied.
int OpenOrderCopy(const Db& db, const OrderHeader& h, const QString& computer);
// Whether leaving the order would drop a change: the saved order's working
// copy differs from its stored lines (h.saved), or a new order holds lines.
bool OrderLinesChanged(const Db& db, const OrderHeader& h, const QString& computer);
// The workstation's lines (the working copy of the order on the screen,
// changed elsewhere meanwhile) as a new order under a fresh number of the
// workstation's own purchase series (PurchaseSeries), whatever series the
// order was of; what they wrote into batches goes with them. Gives the
// series and number.
KeptLines KeepOrderLinesAsNew(const Db& db, const Db& mainDb, const OrderHeader& h,
                              const QString& computer);
// Leaving the order (purchase_document_guards.h, LeaveWorkingLines).
DraftLeft LeaveOrderDraft(const Db& db, const OrderHeader& h, const QString& computer);
void OfferLeftOrderDraft(const Db& db, const QString& sr, const QString& computer);
// Drops the workstation's own lines under the number, a working copy too,
// with what they wrote into batches.
void DiscardOrderLines(const Db& db, const QString& sr, const QString& billNo,
                       const QString& computer);

// Deletes the order's lines and header in one action, the saved order
// claimed with h.stamp (token: the delete's), its working copy going with
// it; an order not saved loses only the workstation's own lines. Logs
// "Remove" only when a header was deleted.
std::variant<Warnings, OrderRefusal> DeletePurchaseOrder(const Db& db, const Db& mainDb,
                                                         const OrderHeader& h, const Parameters& p,
                                                         const QString& computer,
                                                         const QString& user,
                                                         const QString& token = QString());

struct OrderPrint {
    std::optional<OrderRefusal> refusal;
    QString reportFile;  // non-empty ("RPTFormat", "PFormat1"): show this template
};
// Stages the order saved last; another purchase format prints nothing and
// says where the format is chosen.
inline const QString kOrderTemplate = QStringLiteral("PORD.rpt");
OrderPrint PrepareOrderPrint(const Db& db, const Parameters& p, const QString& lastSaved);
