#pragma once
// The purchase order: number, header, the order lines in RSld (written as
// they are added, each with its batch), totals, save, read, delete and the
// print staging. Order lines move no stock and post nothing.
//
// Lines under a number without a header belong to the workstation that wrote
// them (RSld.ComputerName); the save clears the mark, so a saved order's lines
// belong to the order.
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
    // The change stamp read with the saved order (saved): every change
    // written into it claims the order with it.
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
OrderTotals ComputeOrderTotals(const QList<OrderTotalsLine>& lines, double discRate, double other,
                               double drcr);
// Reads the lines the workstation sees and gives the order's totals.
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
OrderLines LoadOrderLines(const Db& db, const QString& sr, const QString& billNo,
                          const QString& computer, bool saved);
// Whether the number holds any line the workstation sees (the close check).
bool HasOrderLines(const Db& db, const QString& sr, const QString& billNo,
                   const QString& computer, bool saved);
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
std::optional<OrderRefusal> CheckOrderLine(const Db& db, const OrderHeader& h,
                                           const Parameters& p, const OrderLineEntry& e);
// Lines added together as sizes of one article that the batch number scheme
// would put into one batch: the refusal of the whole set (SizesSharingABatch).
std::optional<QString> OrderSizeSetSharedBatch(const Db& db, const OrderHeader& h,
                                               const Parameters& p,
                                               const QList<OrderLineEntry>& lines);
// The MRP question of an Add, asked before it runs; No stops the Add.
std::optional<QString> OrderLineMrpQuestion(const Db& db, const OrderHeader& h,
                                            const Parameters& p, const OrderLineEntry& e);

using AddedOrderLine = AddedLine;
// Writes the line (new or changed) with its batch: one action. A saved
// order's line is the order's own at once: the order is claimed
// (DocumentChangedElsewhere when another workstation changed it since).
std::variant<AddedOrderLine, OrderRefusal> AddOrderLine(const Db& db, const OrderHeader& h,
                                                        const Parameters& p,
                                                        const QString& computer,
                                                        OrderLineEntry e);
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
// (DocumentChangedElsewhere when changed or deleted elsewhere since); token:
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

// The lines the screen lists, as it lists them (a saved order's).
ListedLines OrderLinesForCopy(const Db& db, const OrderHeader& h, const QString& computer);
// The listed lines as the workstation's own under the series' next number,
// which is given: the order on the screen was changed elsewhere and its
// lines are kept as a new order. Its own lines under the old number go.
QString KeepOrderLinesAsNew(const Db& db, const OrderHeader& h, const QString& computer,
                            const ListedLines& lines);
// The draft questions (purchase_document_guards.h) for the order's lines.
DraftLeft LeaveOrderDraft(const Db& db, const QString& sr, const QString& billNo,
                          const QString& computer);
void OfferLeftOrderDraft(const Db& db, const QString& sr, const QString& computer);
// Discards the workstation's own lines under the number (answered Yes to
// loading the stored order).
void DiscardOrderLines(const Db& db, const QString& sr, const QString& billNo,
                       const QString& computer);

// Deletes the order's lines and header in one action, the saved order
// claimed with h.stamp; an order not saved loses only the workstation's own
// lines. Logs "Remove" only when a header was deleted.
std::variant<Warnings, OrderRefusal> DeletePurchaseOrder(const Db& db, const Db& mainDb,
                                                         const OrderHeader& h,
                                                         const Parameters& p,
                                                         const QString& computer,
                                                         const QString& user);

struct OrderPrint {
    std::optional<OrderRefusal> refusal;
    QString reportFile;  // non-empty ("RPTFormat", "PFormat1"): show this template
};
// Stages the order saved last; another purchase format prints nothing and
// says where the format is chosen.
inline const QString kOrderTemplate = QStringLiteral("PORD.rpt");
OrderPrint PrepareOrderPrint(const Db& db, const Parameters& p, const QString& lastSaved);
