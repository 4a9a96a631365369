/*
 * Backs the payment panel of the alternate billing screen: it looks up accounts and customers,
 * stores customers and paper vouchers, finds loyalty offers and fills the bill's payment figures.
 * The free functions work on the Db they are given and hold no state. The AlternateBillModel
 * methods at the end pass their own db_ to such functions and put the results in header, customer,
 * credit and history. Changes to a discount or a return end in a recompute of the totals, while
 * the tender, cash and change figures are worked out from totals already there. tender() sets the
 * date range that fillCustomerSales() later reads, so it comes first.
 */
#include "billing/alternate_payment.h"

#include "common/dates.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/like.h"
#include "db/series_locks.h"
#include "masters/account_heads.h"
#include "masters/customers.h"

namespace {


// Cells keep the order of the SELECT, so a caller's column list has to stay in step with its
// headings function.
QList<QStringList> textRows(const Db& db, const QString& sql, const QVariantList& p) {
    QList<QStringList> out;
    for (const QVariantList& r : db.rows(sql, p)) {
        QStringList row;
        for (const QVariant& v : r) row << NullText(v);
        out.append(row);
    }
    return out;
}

// Saved bills' rows carry no workstation; unsaved ones carry the one that typed them.
const QString kOwnVouchers =
    QStringLiteral("(ComputerName IS NULL OR ComputerName = '' OR ComputerName = ?)");

AltMessage voucherRefusal(const QString& text) {
    return AltMessage{text, AltMessage::Critical, true};
}

// The condition is spliced into the SQL as text, so it must be fixed wording with its values
// passed through p. The lowest sale threshold comes first, and id settles ties.
QList<LoyaltyOffer> offers(const Db& db, const QString& where, const QVariantList& p) {
    QList<LoyaltyOffer> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT id, LOYALTYNAME, LOYALTYOFFER, LOYALTYONSALE, EARNPOINT "
                                "FROM Loyalty WHERE ") +
                     where + QStringLiteral(" ORDER BY LOYALTYONSALE, id"),
                 p))
        out.append({NullText(r[0]), NullText(r[1]), NullText(r[2]), PlainNumber(NullVal(r[3])),
                    PlainNumber(NullVal(r[4]))});
    return out;
}

}  // namespace

// --- The party account -------------------------------------------------------------

QStringList AltAccountListHeadings() {
    return {QStringLiteral("Code"),    QStringLiteral("Name"),    QStringLiteral("Mobile"),
            QStringLiteral("Address"), QStringLiteral("Address"), QStringLiteral("Phone")};
}

// Matches the start of the name, mobile or first address line; blank text lists every account.
// Each term adds one placeholder and one pattern, so both lists must grow together in the loop.
QList<QStringList> FillAccountList(const Db& db, const QString& text) {
    QString sql = QStringLiteral("SELECT Acno, AcName, MNO, Add1, Add2, PhNO FROM Head");
    QVariantList p;
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        QStringList terms;
        for (const char* c : {"AcName", "MNO", "Add1"}) {
            terms << LikeSql(db.engine(), QLatin1String(c));
            p << LikePattern(t, LikeMatch::StartsWith);
        }
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "));
    }
    return textRows(db, sql + QStringLiteral(" ORDER BY AcName, id"), p);
}

// --- The shop customer ---------------------------------------------------------------

QStringList CustomerSearchHeadings() {
    return {QStringLiteral("Mobile"), QStringLiteral("Customer"), QStringLiteral("email"),
            QStringLiteral("Address")};
}

QList<QStringList> FillCustomerSearchList(const Db& db, const QString& text, bool byEmail) {
    // A column name cannot be a bound parameter, so it is picked from two fixed literals; the
    // typed text itself is bound.
    const QString col = byEmail ? QStringLiteral("EMAIL") : QStringLiteral("MOBILE");
    return textRows(db,
                    QStringLiteral("SELECT MOBILE, CNAME, EMAIL, ADD1 FROM CUSTOMER WHERE ") +
                        LikeSql(db.engine(), col) + QStringLiteral(" ORDER BY MOBILE, id"),
                    {LikePattern(text, LikeMatch::StartsWith)});
}

std::optional<ShopCustomer> ReadShopCustomer(const Db& db, const QString& mobile) {
    // The key the upsert stores, so "+91 98765 43210" finds 9876543210.
    const QString key = CustomerMobileKey(mobile).value_or(mobile.trimmed());
    // Text that yields no mobile key is still searched as typed, but blank text ends here without
    // a query.
    if (key.isEmpty()) return std::nullopt;
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT MOBILE, EMAIL, CNAME, ADD1, ADD2, AREA, CITY, ADD3, FMPER1, FPER1, "
                       "FMPER2, FPER2, DISC, OPPOINT, GSTNO, REGISTATIONTYPE FROM CUSTOMER WHERE "
                       "MOBILE = ? ORDER BY id LIMIT 1"),
        {key});
    if (r.isEmpty()) return std::nullopt;
    const QVariantList& v = r[0];
    ShopCustomer c;
    // Fields are filled by position from column 0: the argument order must match the SELECT
    // exactly, and a new column has to be added in both places.
    ReadFields(v, 0, c.mobile, c.email, c.name, c.add1, c.add2, c.area, c.city, c.add3, c.fmobile1,
               c.fname1, c.fmobile2, c.fname2, c.disc, c.opPoint, c.gstNo, c.regType);
    return c;
}

QString PointsCaption(const Db& db, const QString& mobile) {
    return QStringLiteral("Point: ") + PlainNumber(CustomerPointsBalance(db, mobile));
}

AltMessage SaveShopCustomer(const Db& db, const ShopCustomer& c, const QString& partyAcno) {
    // Both tests must pass: at least 10 characters after trimming, and a key that can be formed
    // from them. The refusals return before RunAction, so a refused customer writes nothing.
    if (c.mobile.trimmed().size() <= 9 || !CustomerMobileKey(c.mobile))
        return AltMessage{kCustInvalidMobile, AltMessage::Critical, true};
    if (const auto no = BuyerGstinRefusal(db, c.gstNo, partyAcno))
        return AltMessage{*no, AltMessage::Critical, true};
    using C = CustomerColumn;
    const CustomerValues values = {{C::Email, c.email},
                                   {C::Name, c.name},
                                   {C::Add1, c.add1},
                                   {C::Add2, c.add2},
                                   {C::FmPer1, c.fmobile1},
                                   {C::FPer1, c.fname1},
                                   {C::FmPer2, c.fmobile2},
                                   {C::FPer2, c.fname2},
                                   {C::Area, c.area},
                                   {C::City, c.city},
                                   {C::Add3, c.add3},
                                   {C::Disc, c.disc},
                                   {C::OpPoint, c.opPoint},
                                   {C::GstNo, GstinForm(c.gstNo)},
                                   {C::RegType, c.regType}};
    RunAction(db, [&](UnitOfWork& uow) { UpsertCustomerByMobile(db, uow, c.mobile, values); });
    return AltMessage{QStringLiteral("your record updated !!"), AltMessage::Plain, false};
}

// --- Paper vouchers --------------------------------------------------------------------

QString VoucherKindLetter(VoucherKind k) {
    // With no default case the compiler can warn when a new kind is left out.
    // VoucherKindOfLetter() must learn the same letter, or the kind reads back as Non.
    switch (k) {
        case VoucherKind::Sodexo:
            return QStringLiteral("S");
        case VoucherKind::Quopn:
            return QStringLiteral("Q");
        case VoucherKind::MyQuopns:
            return QStringLiteral("M");
        case VoucherKind::Non:
            break;
    }
    return QStringLiteral("N");
}

// Case and surrounding spaces are ignored, and any other letter or a blank counts as Non.
VoucherKind VoucherKindOfLetter(const QString& letter) {
    const QString l = letter.trimmed().toUpper();
    if (l == QLatin1String("S")) return VoucherKind::Sodexo;
    if (l == QLatin1String("Q")) return VoucherKind::Quopn;
    if (l == QLatin1String("M")) return VoucherKind::MyQuopns;
    return VoucherKind::Non;
}

// The bill number is bound before the computer name, as the placeholders stand. Rows without a
// computer name are listed on every workstation; named rows only on their own.
QList<PaperVoucher> BillVouchers(const Db& db, const QString& billNo, const QString& computer) {
    QList<PaperVoucher> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT id, VOUCHERNO, VOUCHERAMT FROM VOUCHERS WHERE BILLNO = ? "
                                "AND ") +
                     kOwnVouchers + QStringLiteral(" ORDER BY id"),
                 {billNo.trimmed(), computer}))
        out.append({r[0].toLongLong(), NullText(r[1]), NullVal(r[2])});
    return out;
}

// Removes the same rows BillVouchers() would list, so vouchers another workstation has typed under
// this bill number stay. No transaction is opened here; the caller decides what the delete belongs
// to.
void DeleteBillVouchers(const Db& db, const QString& billNo, const QString& computer) {
    db.exec(QStringLiteral("DELETE FROM VOUCHERS WHERE BILLNO = ? AND ") + kOwnVouchers,
            {billNo.trimmed(), computer});
}

double VoucherTotal(const QList<PaperVoucher>& rows) {
    double s = 0;
    for (const PaperVoucher& v : rows) s += v.amount;
    return s;
}

// An empty result means the voucher passed the checks, not that a row was stored: without
// sodexoChosen nothing is inserted. A number already in the table is refused before the amount is
// looked at.
std::optional<AltMessage> TakePaperVoucher(const Db& db, const QString& computer,
                                           const VoucherEntry& e) {
    // Written as a negation so that NaN is refused along with zero and negative amounts.
    if (!(e.billAmt > 0)) return voucherRefusal(QStringLiteral("iNVALID aMOUNT !!"));
    const QString code = e.code.trimmed();
    if (code.isEmpty()) return voucherRefusal(QStringLiteral("iNVALID vOUCHER !!  allredy exist"));
    std::optional<AltMessage> refusal;
    // The look-up and the insert under the code's lock: two workstations
    // typing one number store it once.
    RunAction(db, [&](UnitOfWork& uow) {
        // The refusal lives outside the action, so it is cleared on entry; a message from an
        // earlier run of the body must not outlast a later one that succeeds.
        refusal.reset();
        // The lock must come before the count, otherwise two workstations could both count 0 and
        // both insert.
        uow.lock({locks::lookupKey(QStringLiteral("VOUCHERS.VOUCHERNO"), code)});
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM VOUCHERS WHERE VOUCHERNO = ?"), {code})
                .toInt() > 0) {
            refusal = voucherRefusal(QStringLiteral("iNVALID Or eXIST vOUCHER !! "));
            return;
        }
        if (!e.amount) {
            refusal = voucherRefusal(QStringLiteral("iNVALID vOUCHER aMOUNT !!"));
            return;
        }
        if (auto m =
                FigureRefusal(FigureKind::Amount, *e.amount, QStringLiteral("Voucher Amount"))) {
            refusal = voucherRefusal(*m);
            return;
        }
        if (!e.sodexoChosen) return;
        const QString bill = e.billNo.trimmed();
        // TRID takes the last 8 characters of the bill number: "AB1234567890" gives "34567890",
        // and a shorter number is kept whole.
        db.exec(QStringLiteral("INSERT INTO VOUCHERS (VOUCHERNAME, VOUCHERTYPE, VDATE, VOUCHERNO, "
                               "BILLNO, VOUCHERAMT, TRID, ComputerName) VALUES (?, ?, ?, ?, ?, ?, "
                               "?, ?)"),
                {kSodexoVouchers, kSodexoVouchers, e.dateText, code, bill, *e.amount, bill.right(8),
                 computer});
    });
    return refusal;
}

// --- Loyalty offers ----------------------------------------------------------------------

QList<LoyaltyOffer> OffersInReach(const Db& db, double billAmt) {
    // Looks up to 1000 beyond the bill: at 500 it lists active offers with thresholds above 200
    // and up to 1500. A bill of exactly 200 gets none.
    if (!(billAmt > 200)) return {};
    return offers(db, QStringLiteral("LOYALTYONSALE <= ? AND LOYALTYONSALE > 200 AND ISACTIVE = 1"),
                  {billAmt + 1000});
}

QList<LoyaltyOffer> FillLoyaltyOffers(const Db& db, double billAmt) {
    // The default offer stands outside the bracket, so it is listed whatever its threshold or
    // active flag. A bill of 10 or less gets an empty list, default included.
    if (!(billAmt > 10)) return {};
    return offers(db, QStringLiteral("(LOYALTYONSALE <= ? AND ISACTIVE = 1) OR ISDEFAULT = 1"),
                  {billAmt});
}

// --- The panel on the bill model ----------------------------------------------------------

bool AlternateBillModel::tender(const QDate& today) {
    // Only grid row 1 is tested: without an item code there, nothing is changed and the caller
    // gets false.
    if (sale.cell(1, ColICode).trimmed().isEmpty()) return false;
    historyFrom = gFinYearFrom;
    historyUpto = today;
    // Only a new bill gets a proposed split; any other entry mode keeps the payment amounts
    // already in the header.
    if (header.entryMode.trimmed().toUpper() == QLatin1String("NEW")) proposeTender();
    return true;
}

void AlternateBillModel::proposeTender() {
    if (ProposedTenderBox(IsCardBill(db_, QString(), header.acNo), false) == TenderBox::Card) {
        header.card = totals.billAmt;
        header.cash = 0;
    } else {
        header.cash = totals.billAmt;
    }
}

// Cash is what the other four ways of paying leave over: a bill of 1000 with card 300 and voucher
// 200 gives cash 500. Call it again after any of them changes.
void AlternateBillModel::balanceCash() {
    header.cash =
        val(header.billAmt) - (header.card + header.voucher + header.cheque + header.credit);
}

// The rupee discount is turned back into a rate on the subtotal less the line discounts: 1000 with
// 100 of line discount makes the base 900. If no rate can be found the old one stays, and the
// totals are recomputed either way.
void AlternateBillModel::discountRsToRate() {
    if (val(header.subTotal) > 0)
        if (const auto pct = DiscountPercent(val(header.subTotal) - lineDiscTotal, header.discRs))
            header.discRate = *pct;
    calcBillTotals();
}

// With nothing received the refund box keeps its text.
void AlternateBillModel::leaveReceived() {
    const double received = header.received;
    if (received > 0) header.refund = PlainNumber(ChangeDue(val(header.billAmt), 0, received));
}

// The credit position is read as of the bill's date, not today's.
void AlternateBillModel::showCreditSummary() {
    credit = ReadCreditInfo(db_, header.acNo, DateFromText(header.dateText), settings.cLimit);
    creditBalance = credit.balance;
}

// Ticking only returns the party's notes to choose from; chooseCreditNote() takes the number.
// Unticking clears number and amount before the recompute, so the totals no longer count the note.
QList<CreditNote> AlternateBillModel::tickCreditNote(bool ticked) {
    QList<CreditNote> notes;
    if (ticked) {
        notes = CreditNotesOf(db_, header.acNo);
    } else {
        header.creditNote.clear();
        header.returnAmt = 0;
    }
    // With return lines their total stands; without, the chosen note's amount.
    if (ret.lineCount() > 0)
        calcReturnTotals();
    else
        calcBillTotals();
    return notes;
}

void AlternateBillModel::chooseCreditNote(const QString& number) {
    header.creditNote = number;
    // With return lines on the bill the note's balance is not read and the return amount stays;
    // only the number is kept. A note without a balance counts as 0.
    if (ret.lineCount() == 0) {
        const std::optional<double> left = CreditNoteBalance(db_, number);
        header.returnAmt = left.value_or(0);
    }
    calcBillTotals();
}

void AlternateBillModel::loadShopCustomer() {
    const QString mobile = customer.mobile.trimmed();
    if (const std::optional<ShopCustomer> c = ReadShopCustomer(db_, mobile)) {
        customer = *c;
        // The whole customer was just replaced by the stored row, so the mobile is put back as it
        // was typed.
        customer.mobile = mobile;
        // A customer without a discount leaves the bill's rate alone, so no recompute is needed.
        if (customer.disc > 0) {
            header.discRate = customer.disc;
            calcBillTotals();
        }
    } else {
        // Another customer's details must not be saved under this mobile.
        customer = ShopCustomer{};
        customer.mobile = mobile;
    }
    header.mobile = mobile;
    pointsCaption = mobile.isEmpty() ? QString() : PointsCaption(db_, mobile);
    // Runs last because it reads customer.mobile, which both branches above have set by now.
    fillCustomerSales();
}

void AlternateBillModel::fillCustomerSales() {
    // Emptied before the blank check, so clearing the mobile also clears the previous customer's
    // bills.
    history = CustomerBills{};
    if (customer.mobile.trimmed().isEmpty()) return;
    history = LoadCustomerBills(db_, customer.mobile, historyFrom, historyUpto);
}
