/*
 * Loads, checks, saves and deletes loyalty programmes, and builds the voucher report and the
 * customers' point balances as rows of ready-made cell text. Its functions keep no state between
 * calls: each works straight on the database handle it is given. CheckLoyaltyEntry judges the
 * typed entry without touching the database, and SaveLoyaltyProgram does not repeat those checks,
 * so the check has to be called first. The reports turn Null into an empty cell for display but
 * add it as zero in their sums.
 */
#include "billing/loyalty.h"

#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"

namespace {
// Exactly 1 counts as set; a stored 2 or -1 reads as "false".
QString flag(const QVariant& v) {
    return NullVal(v) == 1 ? QStringLiteral("true") : QStringLiteral("false");
}
QString cell(const QVariant& v) {
    return v.isNull() ? QString() : NullText(v);
}
// Null is tested before NullVal, which would turn it into a figure and hide that nothing was
// stored.
QString number(const QVariant& v) {
    return v.isNull() ? QString() : PlainNumber(NullVal(v));
}
}  // namespace

// --- Programmes ----------------------------------------------------------------------

QList<QStringList> LoadLoyaltyPrograms(const Db& db) {
    QList<QStringList> out;
    // ISACTIVE comes before ISDEFAULT here, as the list shows them; ReadLoyaltyProgram selects the
    // two the other way round, so the indexes of one cannot be copied to the other.
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT id, LOYALTYNAME, LOYALTYOFFER, LOYALTYONSALE, EARNPOINT, "
                                "ISACTIVE, ISDEFAULT FROM Loyalty ORDER BY id DESC")))
        out << QStringList{cell(r[0]),   cell(r[1]),   cell(r[2]), number(r[3]),
                           number(r[4]), flag(r[5]), flag(r[6])};
    return out;
}

// The first failing check ends the test, so the screen gets one field and one message at a time.
// Lengths count the text as typed, spaces at the ends included.
LoyaltyCheck CheckLoyaltyEntry(const LoyaltyEntry& e) {
    // At least 10 characters, as the screen has always tested; every stored
    // programme stays editable.
    if (e.name.size() < 10)
        return {LoyaltyField::Name,
                QStringLiteral("Invalid Loyalty Program Name, Please Define Maximum 10 Character !!")};
    if (e.offer.size() < 10)
        return {LoyaltyField::Offer,
                QStringLiteral("Invalid Loyalty Offer Name, Please Define Maximum 10 Character !!")};
    if (LeadingNumber(e.amount) <= 0)
        return {LoyaltyField::Amount, QStringLiteral("Invalid Amount !!")};
    if (LeadingNumber(e.points) <= 0)
        return {LoyaltyField::Points, QStringLiteral("Invalid Points !!")};
    return {};
}

void SaveLoyaltyProgram(const Db& db, const LoyaltyEntry& e) {
    // The stored row decides between insert and update, not whether the id box is filled. An id
    // that matches no programme is therefore inserted, and since the INSERT does not name the id
    // column, the database gives the new row its own number.
    const int id = int(LeadingNumber(e.id));
    // Both statements below bind this list, so their column order has to stay the same; the UPDATE
    // adds the id for its last placeholder. The name is cut at 100 characters and the offer at 150
    // without a message.
    const QVariantList values{e.name.left(100),        e.offer.left(150),
                              LeadingNumber(e.amount), LeadingNumber(e.points),
                              e.isDefault ? 1 : 0,     e.isActive ? 1 : 0};
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Loyalty WHERE id = ?"), {id}).toInt() == 0) {
        db.exec(QStringLiteral("INSERT INTO Loyalty (LOYALTYNAME, LOYALTYOFFER, LOYALTYONSALE, "
                               "EARNPOINT, ISDEFAULT, ISACTIVE) VALUES (?, ?, ?, ?, ?, ?)"),
                values);
    } else {
        db.exec(QStringLiteral("UPDATE Loyalty SET LOYALTYNAME = ?, LOYALTYOFFER = ?, "
                               "LOYALTYONSALE = ?, EARNPOINT = ?, ISDEFAULT = ?, ISACTIVE = ? "
                               "WHERE id = ?"),
                values + QVariantList{id});
    }
}

std::optional<LoyaltyProgram> ReadLoyaltyProgram(const Db& db, int id) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT id, LOYALTYNAME, LOYALTYOFFER, LOYALTYONSALE, EARNPOINT, "
                               "ISDEFAULT, ISACTIVE FROM Loyalty WHERE id = ?"),
                {id});
    if (r.isEmpty()) return std::nullopt;
    return LoyaltyProgram{int(NullVal(r[0][0])), NullText(r[0][1]), NullText(r[0][2]),
                          NullVal(r[0][3]),      NullVal(r[0][4]),  NullVal(r[0][5]) == 1,
                          NullVal(r[0][6]) == 1};
}

bool DeleteLoyaltyProgram(const Db& db, int id) {
    // Bills point to the programme by LoyaltyID, so they are counted before the delete and a
    // single one is enough to keep it.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale WHERE LoyaltyID = ?"), {id}).toInt() > 0)
        return false;
    db.exec(QStringLiteral("DELETE FROM Loyalty WHERE id = ?"), {id});
    return true;
}

// --- Voucher report ------------------------------------------------------------------

QStringList LoyaltyVoucherReport::totalRow() const {
    // One cell for each report column. Indexes count from 0: 5 is the voucher name, 6 the voucher
    // amount and 10 the bill amount, and they have to follow the row layout in
    // LoadLoyaltyVouchers.
    QStringList t(11);
    t[5] = QStringLiteral("TOTAL");
    t[6] = FormatNumber(voucherTotal, QStringLiteral("#0.00"));
    t[10] = FormatNumber(billTotal, QStringLiteral("#0.00"));
    return t;
}

// The voucher type is filtered in the SQL, but the period is tested row by row in code, because
// VDATE is read as text and has to be turned into a date first.
LoyaltyVoucherReport LoadLoyaltyVouchers(const Db& db, const QDate& from, const QDate& upto,
                                         const QString& filter) {
    QString sql = QStringLiteral(
        "SELECT VOUCHERS.id, VOUCHERS.BILLNO, VOUCHERS.VDATE, VOUCHERS.VOUCHERTYPE, "
        "VOUCHERS.VOUCHERNO, VOUCHERS.VOUCHERNAME, VOUCHERS.VOUCHERAMT, Sale.Acno, Sale.Acname, "
        "Sale.Mobile, Sale.Bamt FROM VOUCHERS INNER JOIN Sale ON Sale.Billno = VOUCHERS.BILLNO");
    QVariantList params;
    if (!filter.isEmpty()) {
        // A prefix of the type, letter case aside on both engines.
        sql += QStringLiteral(" WHERE ") +
               LikeSql(db.engine(), QStringLiteral("UPPER(VOUCHERS.VOUCHERTYPE)"));
        params << LikePattern(filter.toUpper(), LikeMatch::StartsWith);
    }
    sql += QStringLiteral(" ORDER BY VOUCHERS.id");
    LoyaltyVoucherReport rep;
    const QLocale c = QLocale::c();
    for (const QVariantList& r : db.rows(sql, params)) {
        const QDate d = DateFromText(NullText(r[2]).trimmed());
        // Both ends of the period are included. A row whose VDATE is no date passes this test,
        // shows the stored text in its date cell and counts in the totals.
        if (d.isValid() && (d < from || d > upto)) continue;
        rep.rows << QStringList{cell(r[0]),
                                cell(r[1]),
                                d.isValid() ? c.toString(d, QStringLiteral("dd-MMM-yyyy"))
                                            : cell(r[2]),
                                cell(r[3]),
                                cell(r[4]),
                                cell(r[5]),
                                number(r[6]),
                                cell(r[7]),
                                cell(r[8]),
                                cell(r[9]),
                                number(r[10])};
        rep.voucherTotal += NullVal(r[6]);
        rep.billTotal += NullVal(r[10]);
    }
    return rep;
}

// --- Point balances ------------------------------------------------------------------

QString SalePointsSql(const QString& column) {
    // The column name is pasted into the SQL text, not bound, so it has to be a column name and
    // never a typed value.
    return QStringLiteral("COALESCE(%1, 0)").arg(column);
}

// The LEFT JOIN keeps customers without a bill: their CR and DR come back Null and count as 0,
// leaving the opening points as the balance.
QList<QStringList> LoadPointBalances(const Db& db) {
    // One grouped read of the bills' points instead of one sum per customer.
    const QList<QVariantList> rows = db.rows(
        QStringLiteral(
            "SELECT c.MOBILE, c.CNAME, c.ADD1, c.ADD2, c.AREA, c.CITY, c.OPPOINT, s.CR, s.DR "
            "FROM CUSTOMER c LEFT JOIN (SELECT Mobile, SUM(%1) AS CR, SUM(%2) AS DR FROM Sale "
            "GROUP BY Mobile) s ON s.Mobile = c.MOBILE ORDER BY c.CNAME")
            .arg(SalePointsSql(QStringLiteral("POINTCR")),
                 SalePointsSql(QStringLiteral("POINTDR"))));
    QList<QStringList> out;
    for (const QVariantList& r : rows) {
        const double op = NullVal(r[6]), cr = NullVal(r[7]), dr = NullVal(r[8]);
        // Opening 50, earned 120 and redeemed 30 give 140 and a row; opening 20, earned 0 and
        // redeemed 20 give 0, and the customer is left out.
        const double balance = op + cr - dr;
        if (balance <= 0) continue;
        out << QStringList{cell(r[0]),      cell(r[1]),      cell(r[2]),      cell(r[3]),
                           cell(r[4]),      cell(r[5]),      PlainNumber(op), PlainNumber(cr),
                           PlainNumber(dr), PlainNumber(balance)};
    }
    return out;
}
