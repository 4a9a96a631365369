#pragma once
// The sale return's own rules, without widgets: its series and proposed
// number, reading, saving and deleting a return (one transaction each, the
// number taken under the series lock), the refusals of a return a sale has
// adjusted, the shop-customer update and the look-up of past sale lines. The
// lines are SaleLineEntry's (kind "L"); the account look-ups are the order's
// (sale_order.h).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/document_number.h"
#include "common/prompts.h"
#include "sales/sale_line_entry.h"

struct Parameters;

// The workstation's bill series ("L" when it has no ComputerSr row).
QString SaleReturnSeries(const Db& mainDb, const QString& computer);
DocumentNumbering SaleReturnNumbering(const QString& series);
// The series and 7 digits, one past the series' largest return (a proposal).
QString NextSaleReturnNo(const Db& company, const QString& series);

// The accounts a return's party search offers, by name: customers and
// suppliers (their account type or group), the cash books and the cash
// account, never the tax, sales or other accounts of the books.
QStringList SaleReturnPartyNames(const Db& company);
// New: that number, with this workstation's working lines left under another
// number (saved meanwhile by another workstation, or passed over) moved to it.
QString NewSaleReturnNo(const Db& company, const QString& series, const QString& computer);

// The sales that adjusted the return as a credit note (Sale.DRCRNo).
struct AdjustingSale {
    QString billNo;
    QString drCr;  // as stored
};
QList<AdjustingSale> SalesAdjustingReturn(const Db& company, const QString& returnNo);
// What opening such a return says: every sale with its amount.
QString AdjustedReturnText(const QList<AdjustingSale>& sales);
// What deleting it says: the first sale.
QString AdjustedReturnDeleteText(const QList<AdjustingSale>& sales);
QString DeleteReturnQuestion(const QString& returnNo);
inline const QString kSavedReturnLocked =
    QStringLiteral("This return is saved and may not be changed (AllowModify).");

// Inside a line change, save or delete of a saved return: refuses (throws
// LineRefused) a return a sale has adjusted, or any saved one with
// AllowModify 1. A number without a saved return passes.
void GuardSaleReturn(const Db& company, const QString& returnNo, const QString& series,
                     int allowModify);

// A saved header as the screen shows it.
struct SaleReturnHeader {
    QString billNo, series, dateText, acNo, acName, mobile, custName, add1, add2, counter;
    QString payType, customerType;
    QString refNo, refDateText;  // the sale bill returned, its date dd/MM/yyyy
    double samt = 0, discRate = 0, discAmt = 0, igst = 0, sgst = 0, cgst = 0, cess = 0, bamt = 0,
           recAmt = 0;
};
std::optional<SaleReturnHeader> ReadSaleReturnHeader(const Db& company, const QString& returnNo,
                                                     const QString& series);

// The shop customer boxes.
struct ReturnCustomer {
    QString mobile, name, email, add1, add2, add3, area, city;
};
inline const QString kReturnInvalidMobile = QStringLiteral("Invalid Mobile No ");
// "Update": false for a mobile of 9 characters or fewer (nothing written);
// else one upsert by mobile: a new row gets Disc and OPPoint 0, an update
// keeps them and the dates. Database failures are AppErrors.
bool UpdateReturnCustomer(const Db& company, const ReturnCustomer& c);

// The document discount typed in rupees as a percent of the sub total
// (nothing when either is 0 or less).
std::optional<double> ReturnDiscountPercent(double rupees, double subTotal);

struct SaleReturnContext {
    Db mainDb;                           // ViewLog
    const Parameters* params = nullptr;  // posting accounts
    QString userName;
    QDateTime now;
    int allowModify = 0;
};

struct SaleReturnSaveInput {
    QString payType = QStringLiteral("Credit");  // "Cash" or "Credit"
    ReturnCustomer customer;
    double recAmt = 0;
    // The sale bill the goods come from (also the ViewLog remark) and its
    // date as typed; without a date, a saved sale of that number gives its own.
    QString refNo, refDateText;
    // Kept with the return's stamp (common/document_guard.h).
    QString token;
};

struct SaleReturnOutcome {
    bool done = false;
    QString refusal;  // told with refusalIcon
    Icon refusalIcon = Icon::Critical;
    bool focusAcName = false;
    EntryBox focus = EntryBox::None;  // a refused figure's box
    QString number;           // saved or deleted under
    bool renumbered = false;  // another workstation had taken the shown number
    QString action;           // "Create", "Modify", "Remove"
    double billAmt = 0;
    double dayTotalAdd = 0;  // what the day's total grows by
    QString email;
    QStringList warnings;  // posting messages, shown after the commit
    QString logError;      // the edit log could not be written
};

// Saves the return the entry shows: checks first ("No Records For Save !! ",
// "Invalid Customer !!"), then one transaction: the number (kept when free
// or opened, else the next free one, this workstation's lines moving to it),
// the claim of its stamp, the lines' taxes (an opened return's working copy
// then put in its stored lines' place), the SalR row, the stock of every
// line's batch and item, the ledger posting with its cash refund. The edit
// log follows the commit. The entry's number becomes the saved one. An
// opened return changed or deleted elsewhere since it was loaded throws
// DocumentChangedElsewhere with nothing written, and a lost connection
// throws its DbError: both are the caller's (RunGuardedSave).
SaleReturnOutcome SaveSaleReturn(SaleLineEntry& entry, const SaleReturnSaveInput& in,
                                 const SaleReturnContext& ctx);

// Deletes the return the entry shows: the refusal of an adjusted return, the
// question, then one transaction (the claim of its stamp, lines, header,
// ledger rows, stock); "No" writes nothing. "Remove" is logged after the
// commit. A stored return changed or deleted elsewhere since it was loaded
// throws DocumentChangedElsewhere with nothing written, and a lost
// connection throws its DbError (the caller's, RunGuardedDelete): token is
// kept with the delete.
SaleReturnOutcome DeleteSaleReturn(SaleLineEntry& entry, const SaleReturnContext& ctx,
                                   const QString& token = QString());

// The sale reference grid's "Add" for one grid row: by barcode (discount =
// item % + bill %, the lot look-up), by item code or by item name. A row
// that is no sale line (headings, the empty and the totals rows) does
// nothing.
EntryStep AddFromSaleReference(SaleLineEntry& entry, const QStringList& row);

// The sale bill of a sale reference grid row, and its date as the grid
// shows it; nothing for a row that is no sale line.
struct SaleReference {
    QString billNo, dateText;
};
std::optional<SaleReference> SaleReferenceOf(const QStringList& row);
// How a return of goods of that sale bill is settled by default: "Credit"
// for a bill left on the party's account, else "Cash"; nothing when no bill
// has the number.
std::optional<QString> ReturnPayTypeOfSale(const Db& company, const QString& billNo);

// A saved return of that number in any series ("Invalid Bill No !!" without).
bool SaleReturnExists(const Db& company, const QString& returnNo);
QString SaleReturnMailSubject(const QString& returnNo);
QString SaleReturnMailBody();
