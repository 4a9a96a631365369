#pragma once
// The sale order's save, reading and delete, without widgets. The save checks
// first and writes nothing on a refusal; then one transaction takes the
// number under the series lock, records the shop customer, marks the current
// counter's lines saved (an order read: its working copy put in place of its
// stored lines, sale_order_copy.h), writes the SORD header, posts the advance and moves
// this workstation's parked lines on to the next number. The edit log, the
// day total and the SMS come after the commit, from the outcome.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "common/document_number.h"
#include "db/database.h"
#include "sales/sale_line_entry.h"

// The header boxes of the order screen as the save reads them. The lines,
// series, number, counter, date, account and discount are the entry's header.
struct SaleOrderBoxes {
    QString poNo, poDate, poBy, dDate, branch, deliveryTime;
    QString payKind = QStringLiteral("Cash");  // "Cash", "Credit" or "CreditCard"
    QString cardNo, cardExpiry;
    QString mobile, custName, email, add1, add2, add3, area, city, pin;
    QString remark, userName;
    double returnAmt = 0;  // the order itself never fills its return box
};

enum class OrderFocus {
    None,
    PoNo,
    Branch,
    Time,
    AcName,
    Lines,
    Mobile,
    DiscRate,
    AddCharge,
    Advance,
    CardNo
};

struct OrderMessage {
    QString title, text;
    bool critical = true;
};

// Where the main menu makes a store or branch, named in the refusal of an
// order assigned to none while the shop has none yet.
inline const QString kStoreMasterMenuPath = QStringLiteral("Creation > Branch / Stores Master");

struct SaleOrderSaveContext {
    Db mainDb;  // ViewLog; none: not logged
    QDateTime now;
    QString userName;  // the logged-in user, for the edit log
    int allowModify = 0;
    double cLimit = 0;
    // The series and number last read into the screen ("" for none): its
    // saved order is changed, any other saved order of the number is not.
    QString readKey;
    // Kept with the order's stamp (common/document_guard.h).
    QString token;
};

struct SaleOrderSaveOutcome {
    bool saved = false;
    std::optional<OrderMessage> refusal;
    OrderFocus focus = OrderFocus::None;
    QString savedNo, shownNo;
    bool renumbered = false;  // another workstation had saved the number shown
    QString action;           // "Create" or "Modify"
    double dayTotalAdd = 0;
    QString email;
    QString logError;
    // For the SMS after the commit.
    QString mobile, custName, dateText, amountText, branch;
    QString itemCodes, itemNames;  // the saved lines' summaries
};

// SORD rows of the series, its number and 8 digits, lines in Sld.
DocumentNumbering SaleOrderNumbering(const QString& series);

// The key readKey holds for a series and number.
QString SaleOrderKey(const QString& series, const QString& billNo);

// "Saved orders cannot be changed or deleted ..." when the installation's
// AllowModify is 1 and the entry shows a saved order (its number saved, the
// counter "B"); else "".
QString SaleOrderLockedText(const SaleLineEntry& entry, int allowModify);

// The save. The entry's header names the order (number, series, counter,
// date, account, discount, advance); the totals come from its lines. A
// database failure throws with nothing written (the entry keeps the number
// shown); so does an order read that was changed or deleted elsewhere since
// (DocumentChangedElsewhere), its stamp claimed before anything is written.
SaleOrderSaveOutcome SaveSaleOrder(SaleLineEntry& entry, const SaleOrderBoxes& boxes,
                                   const SaleOrderSaveContext& ctx);

// A saved order's header as the screen shows it; Null columns are empty.
struct SaleOrderRecord {
    QString dateText, acNo, acName, mobile, custName, add1, add2, counter, email;
    QString sAmt, taxAmt, discRate, discAmt, bAmt, recAmt, dDate, deliveryTime, addCharge;
    QString remark, poNo, poDate, poBy, branch, payKind, salesman, cardNo, cardExpiry;
};
std::optional<SaleOrderRecord> ReadSaleOrder(const Db& company, const QString& series,
                                             const QString& billNo);

struct SaleOrderDeleteOutcome {
    bool headerDeleted = false;
    int linesDeleted = 0;
    std::optional<OrderMessage> refusal;
    QString logError;
};
// Deletes the current counter's lines (this workstation's on a new number)
// and the saved header with its advance, in one transaction; the edit log
// names only a deleted header. Asks nothing: the screen asked before. A
// stored order changed or deleted elsewhere since it was read throws
// DocumentChangedElsewhere with nothing written; ctx.token is kept with the
// delete.
SaleOrderDeleteOutcome DeleteSaleOrder(SaleLineEntry& entry, const SaleOrderSaveContext& ctx,
                                       double amount, const QString& acName, const QString& mobile);

// --- The SMS of the save ---
// The customer's text and the store's text, placeholders replaced.
QString SaleOrderCustomerSms(const QString& tmpl, const SaleOrderSaveOutcome& o);
QString SaleOrderBranchSms(const QString& tmpl, const SaleOrderSaveOutcome& o);

struct SaleOrderSmsSwitches {
    bool customer = true, branch = true;  // ChkSMS, CHKSMSVENDER
};
// (mobile, text, template id) -> error text, "" when sent.
using OrderSmsSender = std::function<QString(const QString&, const QString&, const QString&)>;
// Sends what the switches, the mobiles and the templates allow (gSmsSaleOrd,
// gSmsSaleOrdBranch and their template ids); gives the failures.
QStringList SendSaleOrderSms(const Db& company, const SaleOrderSaveOutcome& o,
                             const SaleOrderSmsSwitches& on, const OrderSmsSender& send);
// The installation's gateway.
OrderSmsSender GatewaySmsSender();

// The PDF mailed for one order, in the application folder.
QString SaleOrderPdfName(const QString& billNo);
