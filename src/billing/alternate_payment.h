#pragma once
// The payment panel of the alternate billing screen without widgets: the
// party account, the shop customer, paper vouchers and loyalty offers. The
// tender arithmetic, credit notes, credit summary, points and sales history
// are the bill save's routines (billing/bill_customer.h), called from here.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "billing/alternate_bill.h"
#include "db/database.h"

// --- The party account -------------------------------------------------------------

// "Code", "Name", "Mobile", "Address", "Address", "Phone".
QStringList AltAccountListHeadings();
// Every account by name when the text is blank, else those whose name, mobile
// or first address line begins with it; rows in the order of the headings.
QList<QStringList> FillAccountList(const Db& db, const QString& text);
// The account by name and by number are GetAcNo (common/account_lookup.h) and
// AccountNameOfNo (shell/parameter_screen.h).

// --- The shop customer ---------------------------------------------------------------

// "Mobile", "Customer", "email", "Address".
QStringList CustomerSearchHeadings();
// Customers whose mobile (or e-mail) begins with the text, by mobile.
QList<QStringList> FillCustomerSearchList(const Db& db, const QString& text, bool byEmail);
// The row of the mobile, Null columns as empty text; nothing without a row.
std::optional<ShopCustomer> ReadShopCustomer(const Db& db, const QString& mobile);
// "Point: " + the customer's points balance.
QString PointsCaption(const Db& db, const QString& mobile);
// "Update": "Invalid Mobile No " for a mobile of 9 characters or fewer (or one
// that is no mobile), a GSTIN BuyerGstinRefusal refuses for the bill's party
// (partyAcno), else the row inserted or updated by mobile and
// "your record updated !!".
AltMessage SaveShopCustomer(const Db& db, const ShopCustomer& c,
                            const QString& partyAcno = QString());

// --- Paper vouchers --------------------------------------------------------------------

enum class VoucherKind { Sodexo, Quopn, Non, MyQuopns };
// "S", "Q", "N", "M": the letter the save writes to Sale.VOUCHERTYPE.
QString VoucherKindLetter(VoucherKind k);
// The kind of a stored letter; Non for anything else.
VoucherKind VoucherKindOfLetter(const QString& letter);
inline const QString kSodexoVouchers = QStringLiteral("Sodexo vouchers");

struct PaperVoucher {
    qint64 id = 0;
    QString number;
    double amount = 0;
};
// The rows of the bill number that belong to this workstation: the saved
// bill's (no workstation) and this workstation's unsaved ones, by id.
QList<PaperVoucher> BillVouchers(const Db& db, const QString& billNo, const QString& computer);
double VoucherTotal(const QList<PaperVoucher>& rows);
// Deletes those rows (another workstation's unsaved ones stay).
void DeleteBillVouchers(const Db& db, const QString& billNo, const QString& computer);

struct VoucherEntry {
    double billAmt = 0;
    QString billNo, dateText, code;
    std::optional<double> amount;  // the amount box's figure; nothing while it is empty
    bool sodexoChosen = true;  // Option1: only then is the row stored
};
// Taking a voucher when its amount box is left: the first refusal (error icon,
// company title), or nothing when it passed (stored while Sodexo is chosen).
// The look-up and the insert run in one action under the code's lock.
std::optional<AltMessage> TakePaperVoucher(const Db& db, const QString& computer,
                                           const VoucherEntry& e);

// --- Loyalty offers ----------------------------------------------------------------------

struct LoyaltyOffer {
    QString id, name, offer, onSale, earnPoint;
};
// The active programmes above 200 within 1000 of the bill; none for a bill of
// 200 or less.
QList<LoyaltyOffer> OffersInReach(const Db& db, double billAmt);
// "My Quopns": the active programmes the bill has reached and the default
// programme; none for a bill of 10 or less.
QList<LoyaltyOffer> FillLoyaltyOffers(const Db& db, double billAmt);
