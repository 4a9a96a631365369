/*
 * Works out the money rules around a sale bill from its tables: points earned and spent, the
 * party's monthly credit, credit note balances, how a tender adds up, and the lists a screen
 * shows. No state is kept between calls; each routine queries the database afresh or works purely
 * on its arguments, and the statements here only read. Amounts that decide something are first
 * turned into whole paise, so refusals and matches do not hang on floating-point residue. Refusals
 * come back as text, where an empty text means the check passed. The wallet check builds on the
 * points balance, and the credit check on the monthly credit figures, both leaving out the bill
 * named by number and series so that it is not counted against itself.
 */
#include "billing/bill_customer.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"
#include "masters/customers.h"
#include "posting/posting_accounts.h"

namespace {

// Text that gives no mobile key is still used, trimmed, so a blank entry ends up empty; callers
// test for that before they query.
QString mobileKey(const QString& typed) { return CustomerMobileKey(typed).value_or(typed.trimmed()); }

// Int of a value, held within the 32-bit range.
int wholePoints(double v) {
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined in C++. Fractions drop toward zero: 20.98 gives 20 and -2.7 gives -2.
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(v);
    if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (t < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(t);
}

// Rounds to two decimals first, then to the nearest integer, since a product such as 0.29 * 100
// can land just under 29 and a plain cast would lose a paisa.
qint64 paise(double v) { return std::llround(RoundHalfAway(v, 2) * 100); }


}  // namespace

// --- Loyalty points -----------------------------------------------------------------

LoyaltyPoints ComputeLoyaltyPoints(const Db& db, int loyaltyId, double billAmt, double wallet,
                                   PointsColumn column) {
    LoyaltyPoints p;
    if (billAmt <= 0) return p;
    // Set before the look-up so that it survives the early return when no programme is found. An
    // offer that is found overwrites it with its own points.
    if (column == PointsColumn::Alternate) p.redeemed = wholePoints(wallet);
    QList<QVariantList> rows;
    // The two look-ups differ: a chosen programme must be active, while the fallback asks only for
    // the default flag and takes the lowest id.
    if (loyaltyId > 0)
        rows = db.rows(QStringLiteral("SELECT ISDEFAULT, LOYALTYONSALE, EARNPOINT FROM Loyalty "
                                      "WHERE id = ? AND ISACTIVE = 1"),
                       {loyaltyId});
    else
        rows = db.rows(QStringLiteral("SELECT ISDEFAULT, LOYALTYONSALE, EARNPOINT FROM Loyalty "
                                      "WHERE ISDEFAULT = 1 ORDER BY id LIMIT 1"));
    if (rows.isEmpty()) return p;
    const double onSale = NullVal(rows[0][1]);
    // EARNPOINT is made whole before it is used, with halves going to the even number: 2.5 counts
    // as 2, 3.5 as 4.
    const double earn = RoundHalfEven(NullVal(rows[0][2]));
    // The cut to whole points comes after the multiplication, so part units still count. With 100
    // per unit and 2 points, a bill of 1050 gives 10.5 * 2 = 21, and one of 1049 gives 20.98, so
    // 20.
    if (NullVal(rows[0][0]) == 1) {
        // A default programme without an amount per unit earns nothing.
        if (onSale != 0) p.earned = wholePoints(billAmt / onSale * earn);
        p.redeemed = wholePoints(wallet);
    } else {
        // An offer's points depend on neither the bill amount nor the wallet, and earning equals
        // redeeming, so it leaves the customer's balance unchanged.
        p.earned = p.redeemed = wholePoints(earn);
    }
    return p;
}

// Adds the opening points and the net of the customer's bills: opening 50, earned 30 and redeemed
// 20 give 60. A mobile without a customer row still gets the points of its bills, as the two
// queries are independent.
double CustomerPointsBalance(const Db& db, const QString& mobile, const QString& exceptBillNo,
                             const QString& exceptSeries) {
    const QString key = mobileKey(mobile);
    if (key.isEmpty()) return 0;
    const double opening = NullVal(
        db.scalar(QStringLiteral("SELECT OPPOINT FROM CUSTOMER WHERE MOBILE = ? LIMIT 1"), {key}));
    // Number and series are excluded as a pair, so a bill with the same number in another series
    // still counts. Without matching rows the sums are NULL and NullVal turns them into 0.
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT SUM(COALESCE(POINTCR, 0)), SUM(COALESCE(POINTDR, 0)) FROM Sale "
                       "WHERE Mobile = ? AND NOT (Billno = ? AND SR = ?)"),
        {key, exceptBillNo.trimmed(), exceptSeries.trimmed()});
    return opening + (r.isEmpty() ? 0 : NullVal(r[0][0]) - NullVal(r[0][1]));
}

QString WalletRefusal(const Db& db, const QString& mobile, double wallet, int loyaltyId,
                      const QString& exceptBillNo, const QString& exceptSeries) {
    // A wallet that rounds to zero or less passes without a query.
    if (paise(wallet) <= 0) return QString();
    if (loyaltyId > 0) {
        // A chosen offer pays the wallet itself.
        const QVariant def = db.scalar(
            QStringLiteral("SELECT ISDEFAULT FROM Loyalty WHERE id = ? AND ISACTIVE = 1"),
            {loyaltyId});
        // Only an active programme that is not the default skips the balance check. An id that is
        // not found or is inactive falls through and is checked like a bill without an offer.
        if (def.isValid() && NullVal(def) != 1) return QString();
    }
    const double balance = CustomerPointsBalance(db, mobile, exceptBillNo, exceptSeries);
    if (paise(wallet) <= paise(balance)) return QString();
    return QStringLiteral("Wallet Amount is more than the customer's points balance (%1) !!")
        .arg(PlainNumber(balance));
}

// --- The party's credit ------------------------------------------------------------

QString CreditInfo::limitCaption() const {
    return QStringLiteral("C.Limit : ") + PlainNumber(limit);
}
QString CreditInfo::totalCaption() const {
    return QStringLiteral("Purchase : ") + PlainNumber(total);
}
QString CreditInfo::balanceCaption() const {
    // Without a limit no credit is checked: there is no balance to show.
    if (paise(limit) <= 0) return QStringLiteral("Balance  : ");
    return QStringLiteral("Balance  : ") + PlainNumber(balance);
}

// Totals the whole calendar month, including bills dated after the given day. An invalid date
// skips the query, leaving the total at 0 and the balance equal to the limit. The balance goes
// negative once the month's bills exceed the limit.
CreditInfo ReadCreditInfo(const Db& db, const QString& acno, const QDate& date, double limit,
                          const QString& exceptBillNo, const QString& exceptSeries) {
    CreditInfo c;
    c.limit = limit;
    if (date.isValid()) {
        // The month's end is reached by going to the next month's first day and back one, which
        // handles every month length: 10 Feb 2024 gives 1 Feb to 29 Feb.
        const QDate first(date.year(), date.month(), 1);
        c.total = NullVal(db.scalar(
            QStringLiteral("SELECT SUM(Bamt) FROM Sale WHERE Acno = ? AND Vdate >= ? AND Vdate <= "
                           "? AND NOT (Billno = ? AND SR = ?)"),
            {acno.trimmed(), SqlDateParam(first), SqlDateParam(first.addMonths(1).addDays(-1)),
             exceptBillNo.trimmed(), exceptSeries.trimmed()}));
    }
    c.balance = limit - c.total;
    return c;
}

QString CreditRefusal(const Db& db, const QString& acno, const QDate& date, double limit,
                      double billAmt, const QString& exceptBillNo, const QString& exceptSeries) {
    // A limit of zero or less means that credit is not checked, so the sales query is skipped.
    if (limit <= 0) return QString();
    const CreditInfo c = ReadCreditInfo(db, acno, date, limit, exceptBillNo, exceptSeries);
    // A bill that uses up the balance exactly passes. With a limit of 10000 and 7500 billed this
    // month, 2500.00 is accepted and 2500.01 refused.
    if (paise(billAmt) <= paise(c.balance)) return QString();
    return QStringLiteral("Bill Can't Accept !! Your Credit Balance Only  ") + c.balanceCaption();
}

// --- The party's place of supply --------------------------------------------------

QString BillCustomerType(const QString& ctype) {
    // The blanks are trimmed for the test only; a type that is not blank is returned as stored,
    // which is why IsLocalCustomerType trims again.
    return ctype.trimmed().isEmpty() ? QStringLiteral("Local") : ctype;
}

bool IsLocalCustomerType(const QString& customerType) {
    return customerType.trimmed().compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0;
}

// If several accounts share the code, the lowest id decides. A missing row and a NULL type both
// become empty text and so "Local".
QString PartyCustomerType(const Db& db, const QString& acno) {
    return BillCustomerType(NullText(
        db.scalar(QStringLiteral("SELECT CType FROM Head WHERE Acno = ? ORDER BY id LIMIT 1"),
                  {acno.trimmed()})));
}

// --- Credit notes --------------------------------------------------------------------

namespace {
// Shared start of both note queries; it ends in WHERE, so each caller must append its condition.
// The columns are number, note amount and the sum that bills took through DRCRNO, which is NULL
// for a note no bill has used.
const QString kNoteSql = QStringLiteral(
    "SELECT SalR.Billno, SalR.BAMT, (SELECT SUM(DrCr) FROM Sale WHERE Sale.DRCRNO = SalR.Billno) "
    "FROM SalR WHERE ");
}

QList<CreditNote> CreditNotesOf(const Db& db, const QString& acno) {
    QList<CreditNote> out;
    for (const QVariantList& r :
         db.rows(kNoteSql + QStringLiteral("SalR.Pamt_type = 'Credit' AND SalR.Acno = ? ORDER BY "
                                           "SalR.id"),
                 {acno.trimmed()})) {
        const double left = NullVal(r[1]) - NullVal(r[2]);
        // Tested in paise so that a note spent in full is not listed for a tiny leftover fraction.
        if (paise(left) > 0) out.append({NullText(r[0]), left});
    }
    return out;
}

// Unlike CreditNotesOf, this also reports a note with nothing left, as 0 or below; the empty
// result is kept for a number without a row.
std::optional<double> CreditNoteBalance(const Db& db, const QString& number) {
    const QList<QVariantList> r =
        db.rows(kNoteSql + QStringLiteral("SalR.Billno = ? ORDER BY SalR.id LIMIT 1"),
                {number.trimmed()});
    if (r.isEmpty()) return std::nullopt;
    return NullVal(r[0][1]) - NullVal(r[0][2]);
}

// --- Tender --------------------------------------------------------------------------

bool IsCardBill(const Db& db, const QString& payKind, const QString& acno) {
    return payKind.trimmed().compare(QLatin1String("CreditCard"), Qt::CaseInsensitive) == 0 ||
           IsBankAccount(db, acno);
}

// Kinds other than "Cash" and "Credit" leave the party alone. For "Credit", a blank code is tested
// first, so the bank look-up runs only for a real code that is not the counter sale.
PaymentParty PartyForPaymentOption(const Db& db, const QString& kind, const QString& acno) {
    if (kind.compare(QLatin1String("Cash"), Qt::CaseInsensitive) == 0)
        return PaymentParty::CounterSale;
    if (kind.compare(QLatin1String("Credit"), Qt::CaseInsensitive) != 0) return PaymentParty::Keep;
    const QString code = acno.trimmed();
    if (code.isEmpty() || code.compare(QLatin1String("CSALE"), Qt::CaseInsensitive) == 0 ||
        IsBankAccount(db, code))
        return PaymentParty::Choose;
    return PaymentParty::Keep;
}

// The card test comes first, so a card bill goes to the card box even when its party pays on
// credit.
TenderBox ProposedTenderBox(bool cardBill, bool creditParty) {
    if (cardBill) return TenderBox::Card;
    return creditParty ? TenderBox::Credit : TenderBox::Cash;
}

// The result is not rounded and turns negative when the other tenders exceed what is due.
double CashRemainder(double billAmt, double advance, double card, double credit, double wallet) {
    return billAmt - advance - (card + credit + wallet);
}

double ChangeDue(double billAmt, double advance, double received) {
    // Subtracts whole paise and divides once at the end: 500 received on a bill of 480.50 without
    // advance is 50000 - 48050 = 1950, so 19.50.
    return double(paise(received) - paise(billAmt - advance)) / 100;
}

QString TenderPaymentKind(double cash, double card, double cheque, double credit) {
    if (paise(credit) != 0) return QStringLiteral("Credit");
    // Absolute values let a bill with negative amounts be judged the same way: cash -100 against
    // card -300 is "CreditCard". Equal shares count as "Cash".
    if (std::llabs(paise(card) + paise(cheque)) > std::llabs(paise(cash)))
        return QStringLiteral("CreditCard");
    return QStringLiteral("Cash");
}

std::optional<QString> SaleBillPaymentKind(const Db& db, const QString& billNo,
                                           const QString& series) {
    QString sql = QStringLiteral(
        "SELECT CASHAMT, CARDAMT, CHQAMT, CREDTAMT, Pamt_type FROM Sale WHERE Billno = ?");
    QVariantList params{billNo.trimmed()};
    // Without a series, the lowest id among all bills with the number is taken. A given series is
    // upper-cased before the comparison.
    if (!series.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND SR = ?");
        params << series.trimmed().toUpper();
    }
    const QList<QVariantList> r = db.rows(sql + QStringLiteral(" ORDER BY id LIMIT 1"), params);
    if (r.isEmpty()) return std::nullopt;
    const double cash = NullVal(r[0][0]), card = NullVal(r[0][1]), cheque = NullVal(r[0][2]),
                 credit = NullVal(r[0][3]);
    // The stored kind is used only when all four amounts are zero in paise and the kind is not
    // blank. A bill with no amounts and no kind goes on to TenderPaymentKind, which answers
    // "Cash".
    if (paise(cash) == 0 && paise(card) == 0 && paise(cheque) == 0 && paise(credit) == 0 &&
        !NullText(r[0][4]).trimmed().isEmpty())
        return NullText(r[0][4]).trimmed();
    return TenderPaymentKind(cash, card, cheque, credit);
}

QString TenderRefusalText(double due) {
    return QStringLiteral("Please Check , Invalid Recived Amount !!") + QChar('\n') +
           QStringLiteral("Amount to receive : ") + Money(due);
}

std::optional<double> DiscountPercent(double subTotal, double rupees) {
    if (subTotal <= 0 || rupees <= 0) return std::nullopt;
    return rupees * 100 / subTotal;
}

bool TenderMatches(double due, std::initializer_list<double> tenders) {
    qint64 sum = 0;
    // Each tender is rounded by itself before adding, so 0.10 and 0.20 make 10 + 20 = 30 paise and
    // match 0.30 exactly.
    for (double t : tenders) sum += paise(t);
    return sum == paise(due);
}

bool TenderMatches(double billAmt, double advance, double cash, double credit, double card,
                   double wallet) {
    return TenderMatches(billAmt - advance, {cash, credit, card, wallet});
}

// --- The customer's bills -------------------------------------------------------------

QStringList CustomerBillHeadings() {
    // The order must stay in step with the cells LoadCustomerBills builds, since headings and
    // cells are matched by position alone.
    return {QStringLiteral("SR "),        QStringLiteral("Bill No"),    QStringLiteral("Date"),
            QStringLiteral("Mobile"),     QStringLiteral("Customer"),   QStringLiteral("Amount"),
            QStringLiteral("Cash Amt"),   QStringLiteral("Card Amt"),   QStringLiteral("Cheque Amt"),
            QStringLiteral("Credit Amt"), QStringLiteral("Voucher Amt"), QStringLiteral("Point Dr"),
            QStringLiteral("Point Cr"),   QStringLiteral("User Name")};
}

CustomerBills LoadCustomerBills(const Db& db, const QString& mobile, const QDate& from,
                                const QDate& upto) {
    CustomerBills out;
    const QString key = mobileKey(mobile);
    // Without a mobile the result has no rows at all, not even the total row that a mobile without
    // bills still gets.
    if (key.isEmpty()) return out;
    double credit = 0, received = 0;
    double sum[6] = {0, 0, 0, 0, 0, 0};
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT SR, Billno, Vdate, Mobile, CUSTNAME, Acname, Bamt, CASHAMT, "
                                "CARDAMT, CHQAMT, CREDTAMT, VDISC, POINTDR, POINTCR, InvUser, "
                                "DRAMT FROM Sale WHERE Mobile = ? ORDER BY Billno"),
                 {key})) {
        // Added up before the date filter below, so the outstanding amount covers every bill of
        // the mobile, including those outside the period or without a valid date.
        credit += NullVal(r[10]);
        received += NullVal(r[15]);
        const QDate d = r[2].toDate();
        // Both ends of the period are inclusive, and an invalid end leaves that side open.
        if (!d.isValid() || (from.isValid() && d < from) || (upto.isValid() && d > upto)) continue;
        const QString name = NullText(r[4]).trimmed().isEmpty() ? NullText(r[5]) : NullText(r[4]);
        CustomerBillRow row;
        row.cells = {NullText(r[0]),
                     NullText(r[1]),
                     QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")),
                     NullText(r[3]),
                     name};
        // Columns 6 to 11 are Bamt, the cash, card, cheque and credit amounts, and VDISC. A change
        // to the SELECT list must keep these six together and in heading order.
        for (int i = 0; i < 6; ++i) {
            row.cells << Money(NullVal(r[6 + i]));
            sum[i] += NullVal(r[6 + i]);
        }
        row.cells << FormatNumber(NullVal(r[12]), QStringLiteral("#0"))
                  << FormatNumber(NullVal(r[13]), QStringLiteral("#0")) << NullText(r[14]);
        out.rows.append(row);
    }
    CustomerBillRow total;
    // The row has to reach the same 14 cells as a bill: four blanks and the label, six sums, then
    // three blanks, as the points are not totalled.
    total.cells = {QString(), QString(), QString(), QString(), QStringLiteral("Total")};
    for (double s : sum) total.cells << Money(s);
    total.cells << QString() << QString() << QString();
    out.rows.append(total);
    out.outstanding = credit - received;
    return out;
}

// --- Texts ---------------------------------------------------------------------------

QString InvoiceTimeText(const QDateTime& t) {
    // The C locale keeps the AM/PM marks in English whatever the system language; 14:05:09 becomes
    // "02:05:09 PM".
    return QLocale::c().toString(t.time(), QStringLiteral("hh:mm:ss AP"));
}

// The shown text itself serves as the running total: its figure is read back, the amount added and
// the sum formatted again. A negative amount lowers it.
QString DayTotalText(const QString& shown, double add) {
    return FormatNumber(LeadingNumber(shown) + add, QStringLiteral("#.#0"));
}

// --- The party pick list --------------------------------------------------------------

QStringList PartyListHeadings() {
    return {QStringLiteral("Code"),  QStringLiteral("Customer"), QStringLiteral("Mobile"),
            QStringLiteral("Phone"), QStringLiteral("Email"),    QStringLiteral("Add1"),
            QStringLiteral("Add2"),  QStringLiteral("Payment Type")};
}

QList<QStringList> FillPartyList(const Db& db, const QString& text) {
    QString sql = QStringLiteral(
        "SELECT Acno, AcName, MNO, PhNO, EMAIL, Add1, Add2, PaymentType FROM Head");
    QVariantList p;
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        QStringList terms;
        // Each column adds one condition and one bound pattern, so the two lists must grow
        // together. Only these fixed column names enter the SQL text; the typed text is passed as
        // a parameter.
        for (const char* c : {"MNO", "EMAIL", "AcName"}) {
            terms << LikeSql(db.engine(), QLatin1String(c));
            p << LikePattern(t, LikeMatch::StartsWith);
        }
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "));
    }
    sql += QStringLiteral(" ORDER BY AcName, id");
    QList<QStringList> out;
    // Cells are copied in SELECT order, so the query's columns must follow PartyListHeadings.
    for (const QVariantList& r : db.rows(sql, p)) {
        QStringList row;
        for (const QVariant& v : r) row << NullText(v);
        out.append(row);
    }
    return out;
}

// --- The customer pick list -----------------------------------------------------------

QStringList CustomerListHeadings() {
    return {QStringLiteral("Mobile"),    QStringLiteral("Customer"), QStringLiteral("email"),
            QStringLiteral("Address"),   QString(),                  QStringLiteral("Land Mark"),
            QStringLiteral("Area"),      QStringLiteral("City")};
}

// Works as FillPartyList does, on the shop customers instead of the accounts. ADD2 falls under the
// untitled heading, and the id in the sort keeps rows with the same mobile in a fixed order.
QList<QStringList> FillCustomerList(const Db& db, const QString& text) {
    QString sql =
        QStringLiteral("SELECT MOBILE, CNAME, EMAIL, ADD1, ADD2, ADD3, AREA, CITY FROM CUSTOMER");
    QVariantList p;
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        QStringList terms;
        for (const char* c : {"MOBILE", "EMAIL", "CNAME"}) {
            terms << LikeSql(db.engine(), QLatin1String(c));
            p << LikePattern(t, LikeMatch::StartsWith);
        }
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "));
    }
    sql += QStringLiteral(" ORDER BY MOBILE, id");
    QList<QStringList> out;
    for (const QVariantList& r : db.rows(sql, p)) {
        QStringList row;
        for (const QVariant& v : r) row << NullText(v);
        out.append(row);
    }
    return out;
}
