#pragma once
// The shop customer, the party's credit, the loyalty points and the tender
// of a sale bill: the rules the billing screens share, without widgets.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

#include "db/database.h"

// --- Loyalty points -----------------------------------------------------------------

struct LoyaltyPoints {
    int earned = 0;    // POINTCR
    int redeemed = 0;  // POINTDR
};

// Which billing screen's column of the points rule: the standard screen
// redeems the wallet under a default programme only; the alternate screen
// passes its voucher as the wallet only with "My Quopns", and then it is
// always redeemed, also when no programme is found.
enum class PointsColumn { Standard, Alternate };

// The points a bill earns and redeems: a chosen programme (loyaltyId above 0)
// read only when active, else the first default programme; a default
// programme earns Int(amount / LOYALTYONSALE x EARNPOINT) and redeems the
// wallet's whole part, an offer earns and redeems its EARNPOINT. A bill of 0
// or less gives nothing; a programme not found, or a default programme with
// LOYALTYONSALE 0, earns nothing. Points stay within the 32-bit range.
LoyaltyPoints ComputeLoyaltyPoints(const Db& db, int loyaltyId, double billAmt, double wallet,
                                   PointsColumn column = PointsColumn::Standard);

// OPPOINT of the mobile's customer plus the points earned less those redeemed
// on its bills, leaving out the bill given (a bill being saved again).
double CustomerPointsBalance(const Db& db, const QString& mobile,
                             const QString& exceptBillNo = QString(),
                             const QString& exceptSeries = QString());

// The one wallet rule of the billing screens: a wallet amount above the
// customer's points balance before this bill is refused (the message), unless
// the points come from a loyalty offer the user chose. Empty when it passes.
QString WalletRefusal(const Db& db, const QString& mobile, double wallet, int loyaltyId,
                      const QString& exceptBillNo = QString(),
                      const QString& exceptSeries = QString());

// --- The party's credit ------------------------------------------------------------

struct CreditInfo {
    double limit = 0, total = 0, balance = 0;
    QString limitCaption() const;    // "C.Limit : " + limit
    QString totalCaption() const;    // "Purchase : " + total
    // "Balance  : " + balance; the caption alone without a limit (no check).
    QString balanceCaption() const;
};
// The party's bill total of the date's month and what the limit leaves; the
// bill given (being saved again) is left out.
CreditInfo ReadCreditInfo(const Db& db, const QString& acno, const QDate& date, double limit,
                          const QString& exceptBillNo = QString(),
                          const QString& exceptSeries = QString());
// The credit check of a bill: "Bill Can't Accept !! ..." with the balance
// when the bill, in paise, is above what the limit leaves of the month;
// empty without a limit or when it passes.
QString CreditRefusal(const Db& db, const QString& acno, const QDate& date, double limit,
                      double billAmt, const QString& exceptBillNo = QString(),
                      const QString& exceptSeries = QString());

// --- The party's place of supply --------------------------------------------------

// A party's customer type as a bill shows and keeps it (CUSTTYPE): its CType,
// "Local" when it has none.
QString BillCustomerType(const QString& ctype);
// Whether a bill of that customer type is taxed inside the state (CGST and
// SGST halves) rather than across it (IGST): "Local", letter case and blanks
// aside. The GST returns read a party the same way (PartyOutsideStateSql).
bool IsLocalCustomerType(const QString& customerType);
// The customer type of the account as a bill keeps it; "Local" for a code no
// account has.
QString PartyCustomerType(const Db& db, const QString& acno);

// --- Credit notes --------------------------------------------------------------------

struct CreditNote {
    QString number;
    double balance = 0;  // BAMT less what bills took of it
};
// The party's credit notes (returns on credit) with a balance left.
QList<CreditNote> CreditNotesOf(const Db& db, const QString& acno);
// One note's balance; nothing when it is no note.
std::optional<double> CreditNoteBalance(const Db& db, const QString& number);

// --- Tender --------------------------------------------------------------------------

// The boxes a bill's tender proposal can go to.
enum class TenderBox { Cash, Card, Credit };
// A card bill: the card payment option chosen ("CreditCard"), or a bank
// account as its party (the card option's "BANK", or one of a bank group).
bool IsCardBill(const Db& db, const QString& payKind, const QString& acno);
// What a payment option does to the bill's party: "Cash" makes it the
// counter sale; "Credit" keeps an account that can owe (not the counter sale,
// not a bank account) and asks for one otherwise; "CreditCard" keeps it.
enum class PaymentParty { Keep, CounterSale, Choose };
PaymentParty PartyForPaymentOption(const Db& db, const QString& kind, const QString& acno);
// Where a new bill's proposed tender (what is due) goes: to card on a card
// bill, to credit for a party paying on credit, else to cash.
TenderBox ProposedTenderBox(bool cardBill, bool creditParty);

// Cash as the remainder: bill - advance - (card + credit + wallet).
double CashRemainder(double billAmt, double advance, double card, double credit, double wallet);
// The change to give: received - (bill - advance), in paise; below 0 while
// the received amount falls short.
double ChangeDue(double billAmt, double advance, double received);
// The payment kind a bill's tender says, as the bill keeps it (Pamt_Type) and
// its recall reads it back: "Credit" when any of it is left on the party's
// account, else "CreditCard" when card and cheque pay more of it than cash,
// else "Cash" (vouchers and the wallet pay as cash does).
QString TenderPaymentKind(double cash, double card, double cheque, double credit);
// A saved sale bill's payment kind: what its stored tender says, or the kind
// it keeps when it holds no tender at all; nothing when no bill has the number
// (of the series, or of any series when none is given).
std::optional<QString> SaleBillPaymentKind(const Db& db, const QString& billNo,
                                           const QString& series = QString());
// The refusal of a tender that does not add up, naming what it must reach.
QString TenderRefusalText(double due);
// A discount in rupees as a percentage of the sub-total (unrounded); nothing
// unless both are above 0.
std::optional<double> DiscountPercent(double subTotal, double rupees);
// Whether the tenders add up to what is due, in paise.
bool TenderMatches(double due, std::initializer_list<double> tenders);
// Whether cash + credit + card + wallet equals bill - advance, in paise.
bool TenderMatches(double billAmt, double advance, double cash, double credit, double card,
                   double wallet);

// --- The customer's bills -------------------------------------------------------------

struct CustomerBillRow {
    QStringList cells;  // the 14 shown columns, "SR " to "User Name"
};
struct CustomerBills {
    QList<CustomerBillRow> rows;  // the bills dated from..upto, then the total row
    double outstanding = 0;       // credit less received over every bill of the mobile
};
QStringList CustomerBillHeadings();
CustomerBills LoadCustomerBills(const Db& db, const QString& mobile, const QDate& from,
                                const QDate& upto);

// --- Texts ---------------------------------------------------------------------------

// "HH:MM:SS AM/PM": the bill's invoice time.
QString InvoiceTimeText(const QDateTime& t);
// The day's sale total as the main window shows it ("#.#0") after adding an amount.
QString DayTotalText(const QString& shown, double add);

// --- The party pick list --------------------------------------------------------------

// "Code", "Customer", "Mobile", "Phone", "Email", "Add1", "Add2", "Payment Type".
QStringList PartyListHeadings();
// Every account when the text is blank (by name), else the accounts whose
// mobile, e-mail or name starts with it.
QList<QStringList> FillPartyList(const Db& db, const QString& text);

// --- The customer pick list -----------------------------------------------------------

// "Mobile", "Customer", "email", "Address", "", "Land Mark", "Area", "City".
QStringList CustomerListHeadings();
// Every customer by mobile when the text is blank, else those whose mobile,
// e-mail or name starts with it.
QList<QStringList> FillCustomerList(const Db& db, const QString& text);
