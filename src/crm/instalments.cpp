/*
 * Splits a bill into monthly instalments stored as CRMACTIVITY rows, and builds the grids for
 * credit bills, instalments and prospects. CreateInstalmentSeries validates through
 * InstalmentRefusal, works out an amount and a date per instalment, and inserts the rows in one
 * action under a lock for the bill. kInstSpec in ACTIVITYSPEC marks a row as an instalment:
 * DeleteInstalments and DueInstalmentGrid select on it, while BillHasActivities and InstalmentGrid
 * go by bill number alone. In the grids, row values start at column 1; column 0 is a narrow column
 * without a heading.
 */
#include "crm/instalments.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "crm/activities.h"
#include "db/app_error.h"
#include "db/like.h"
#include "db/series_locks.h"
#include "masters/customers.h"

namespace {

// The headings fix the number of columns. The width list may be shorter, in which case the
// remaining columns keep their default width, but it must not be longer.
ReportGrid headedGrid(const QStringList& headings, const QList<int>& widths) {
    ReportGrid g;
    g.clear(2, int(headings.size()));
    g.setHeadings(headings);
    for (int c = 0; c < widths.size(); ++c) g.column(c).width = widths[c];
    return g;
}

// Amounts as text, for the grids without a totals row; CreditBillGrid stores numbers because it
// adds them up.
QString plainAmount(const QVariant& v) { return PlainNumber(NullVal(v)); }

// The party's CUSTOMER row of a mobile column; the oldest when the mobile is
// there twice, so a bill or reminder shows once.
QString partyJoin(const char* mobileColumn) {
    // With customers 4 and 9 on the same mobile, only row 4 joins. The LEFT JOIN keeps a bill or
    // activity whose mobile has no customer. The outer query must not use the aliases c and c2
    // itself.
    return QStringLiteral(
               " LEFT JOIN CUSTOMER c ON c.id = (SELECT MIN(c2.id) FROM CUSTOMER c2 "
               "WHERE c2.MOBILE = %1)")
        .arg(QLatin1String(mobileColumn));
}

}  // namespace

// Bills with a credit part, dated from the first to the last day inclusive, followed by a totals
// row.
ReportGrid CreditBillGrid(const Db& db, const QDate& from, const QDate& upto,
                          const QString& filter) {
    ReportGrid g = headedGrid(
        {QString(), QStringLiteral("Bill No"), QStringLiteral("Date"), QStringLiteral("Mobile"),
         QStringLiteral("Email"), QStringLiteral("Customer"), QStringLiteral("Total"),
         QStringLiteral("Discount"), QStringLiteral("Tax Amt"), QStringLiteral("Amount"),
         QStringLiteral("Cash Amt"), QStringLiteral("Card Amt"), QStringLiteral("Cheque Amt"),
         QStringLiteral("Credit Amt"), QStringLiteral("Voucher Amt"),
         QStringLiteral("Return/ Credit note Amt"), QStringLiteral("Return/ Credit note no"),
         QStringLiteral("User Name")},
        // Widened where the heading would not fit the given width.
        {1, 1350, 1300, 1500, 2500, 2500, 1200, 1200, 1200, 1200, 1000, 1200, 1300, 1300, 1400,
         2300, 2300, 1500});
    // The order of these columns is tied to the headings: field r[n] lands in grid column n + 1. A
    // field inserted here shifts the loop and both text columns below.
    QString sql = QStringLiteral(
                      "SELECT s.Billno, s.Vdate, c.MOBILE, c.EMAIL, c.CNAME, s.Samt, s.Discount, "
                      "s.TaxAmt, s.Bamt, s.CASHAMT, s.CARDAMT, s.CHQAMT, s.CREDTAMT, s.VDISC, "
                      "s.DrCr, s.DRCRNO, s.InvUser FROM Sale s") +
                  partyJoin("s.Mobile") +
                  QStringLiteral(" WHERE s.CREDTAMT > 0 AND s.Vdate >= ? AND s.Vdate <= ?");
    QVariantList p{SqlDateParam(from), SqlDateParam(upto)};
    const QString typed = filter.trimmed();
    if (!typed.isEmpty()) {
        // The filter looks at the mobile and name stored on the sale, while the name shown comes
        // from the joined customer row, so the two can differ.
        sql += QStringLiteral(" AND (%1 OR %2)")
                   .arg(LikeSql(db.engine(), QStringLiteral("s.Mobile")),
                        LikeSql(db.engine(), QStringLiteral("s.CUSTNAME")));
        const QString starts = LikePattern(typed, LikeMatch::StartsWith);
        // Once for each of the two LIKE conditions, and after the two dates, matching the order of
        // the placeholders.
        p << starts << starts;
    }
    sql += QStringLiteral(" ORDER BY s.Billno, s.id");
    for (const QVariantList& r : db.rows(sql, p)) {
        const int row = g.appendRow({NullText(r[0]), ActivityGridDate(r[1]), NullText(r[2]),
                                     NullText(r[3]), NullText(r[4])});
        // Columns 6 to 15 are the money columns, from r[5] to r[14]. The totals below sum the same
        // range, so the two loops must change together.
        for (int c = 6; c <= 15; ++c) g.setNumber(row, c, NullVal(r[c - 1]));
        g.setText(row, 16, NullText(r[15]));
        g.setText(row, 17, NullText(r[16]));
    }
    TotalsSpec t;
    t.labelCol = 5;
    t.label = QStringLiteral("Total");
    for (int c = 6; c <= 15; ++c) t.sums.push_back({c, TotalRule::Money});
    t.styleFrom = 1;
    t.styleTo = 15;
    t.back = CellColour{255, 100, 100};
    AddTotalsRow(g, t);
    return g;
}

// True for any activity on the bill, instalment or not. The query yields at most one row, and a
// result without a row is an invalid QVariant.
bool BillHasActivities(const Db& db, const QString& bill) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM CRMACTIVITY WHERE BILLNO = ? LIMIT 1"),
                {bill.trimmed()})
        .isValid();
}

double InstalmentShare(double total, double count) {
    // Written as negated comparisons so that NaN gives 0 as well as zero and negative values; this
    // also rules out a division by zero.
    if (!(total > 0) || !(count > 0)) return 0;
    return RoundHalfAway(total / count, 2);
}

// One amount per instalment, and an empty list for a count below 1. Without a given amount the
// total is split evenly and the last row takes the rounding difference: 1000 over 3 gives 333.33,
// 333.33 and 333.34.
QList<double> InstalmentAmounts(double total, int count, std::optional<double> amount) {
    QList<double> out;
    if (count < 1) return out;
    const double share = InstalmentShare(total, count);
    // A given amount counts only if it is positive and differs from the even share by at least a
    // paisa. It is then used for every row, and the sum may differ from the total: 400 three times
    // for a total of 1000 makes 1200. An amount equal to the share falls through to the exact
    // split.
    if (amount && *amount > 0 && Paise(*amount) != Paise(share)) {
        for (int i = 0; i < count; ++i) out << *amount;
        return out;
    }
    // Runs one short of count, leaving the last row for the remainder; with a count of 1 that row
    // is the whole total.
    for (int i = 0; i + 1 < count; ++i) out << share;
    // Counted in paise so that the rows add up to the total exactly.
    out << double(Paise(total) - Paise(share) * (count - 1)) / 100.0;
    return out;
}

QList<QDate> InstalmentDates(const QDate& first, int count) {
    QList<QDate> out;
    QDate d = first;
    for (int i = 0; i < count; ++i) {
        out << d;
        // Each date is counted from the previous one, and Qt moves a day the month lacks to its
        // last day. From 31 January 2023 the series runs 28 February, 28 March, 28 April.
        d = d.addMonths(1);
    }
    return out;
}

// Returns the message for the first failing check, or an empty string when the series may be
// created. The order decides which message the user sees first.
QString InstalmentRefusal(const Db& db, const InstalmentSeries& s) {
    if (!ActivityPartyMobile(db, s.mobile)) return kActInvalidParty;
    if (!s.firstDate || !s.firstDate->isValid()) return kInstInvalidDate;
    // The count may carry a fraction, so 2.5 is refused here before CreateInstalmentSeries
    // converts it to int. The negated comparison also refuses NaN, and the upper limit keeps the
    // conversion in range.
    if (!(s.count >= 1) || s.count != std::floor(s.count) || s.count > 1200)
        return kInstInvalidCount;
    if (!(s.total >= 1)) return kInstInvalidAmount;
    if (s.handleBy.trimmed().isEmpty()) return kInstInvalidHandler;
    if (s.details.trimmed().isEmpty()) return kActInvalidDetails;
    return {};
}

// Returns true once every row is inserted and false if the bill already has activities; an invalid
// entry throws AppError before the action begins.
bool CreateInstalmentSeries(const Db& db, const InstalmentSeries& s) {
    const QString refusal = InstalmentRefusal(db, s);
    if (!refusal.isEmpty()) throw AppError(refusal);
    const QString bill = s.bill.trimmed();
    const int count = int(s.count);
    // Both lists hold exactly count entries, so the loop below can index them side by side.
    const QList<double> amounts = InstalmentAmounts(s.total, count, s.amount);
    const QList<QDate> dates = InstalmentDates(*s.firstDate, count);
    return RunAction(db, [&](UnitOfWork& uow) {
        // Another workstation may have written the bill's series since the screen looked.
        uow.lock({locks::lookupKey(QStringLiteral("CRMACTIVITY.BILLNO"), bill)});
        // Has to follow the lock: checked earlier, two workstations could both find the bill free
        // and each write a series.
        if (BillHasActivities(db, bill)) return false;
        for (int i = 0; i < count; ++i) {
            ActivityInsert a;
            a.mobile = s.mobile;
            a.email = s.email;
            a.name = s.name;
            a.customerType = 0;
            a.activityType = QStringLiteral("T");
            a.spec = kInstSpec;
            a.details = s.details;
            a.handleBy = s.handleBy;
            a.date = dates[i];
            a.time = s.time;
            // The reminder is set to the same time as the instalment itself.
            a.reminderTime = s.time;
            a.billNo = bill;
            a.instAmt = amounts[i];
            a.contactPerson = s.contactPerson;
            InsertActivity(db, uow, a);
        }
        return true;
    });
}

// Removes the instalment rows only and returns how many there were. Other activities on the bill
// remain, and BillHasActivities still reports them.
int DeleteInstalments(const Db& db, const QString& bill) {
    return RunAction(db, [&](UnitOfWork&) {
        return db.execCount(
            QStringLiteral("DELETE FROM CRMACTIVITY WHERE BILLNO = ? AND ACTIVITYSPEC = ?"),
            {bill.trimmed(), kInstSpec});
    });
}

ReportGrid InstalmentGrid(const Db& db, const QString& bill) {
    ReportGrid g = headedGrid(
        {QString(), QStringLiteral("Activity ID"), QStringLiteral("Inst.Date"),
         QStringLiteral("Amount"), QStringLiteral("Received"), QStringLiteral("Contact Person"),
         QStringLiteral("Activity(T/F)"), QStringLiteral("Activity Subject"),
         QStringLiteral("Activity in details"), QStringLiteral("Activity handle by")},
        {1, 1500, 1500, 1500, 2500, 2000, 1500, 2500, 4500, 2500});
    const QString key = bill.trimmed();
    // A blank bill number gives a grid with headings only, instead of listing activities stored
    // with an empty bill number.
    if (key.isEmpty()) return g;
    // There is no condition on ACTIVITYSPEC, so other activities on the bill are listed too, by
    // date and then by id.
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT ID, ACTIVITYDATE, INSTAMT, RECAMT, CONTACTPERSON, "
                               "ACTIVITYTYPE, ACTIVITYSPEC, ACTIVITYDETAILS, HandleBy "
                               "FROM CRMACTIVITY WHERE BILLNO = ? ORDER BY ACTIVITYDATE, ID"),
                {key});
    for (const QVariantList& r : rows)
        g.appendRow({NullText(r[0]), ActivityGridDate(r[1]), plainAmount(r[2]), plainAmount(r[3]),
                     NullText(r[4]), ActivityKindText(r[5]), NullText(r[6]), NullText(r[7]),
                     NullText(r[8])});
    return g;
}

// Instalments of all bills that fall within the period, both end days included.
ReportGrid DueInstalmentGrid(const Db& db, const QDate& from, const QDate& upto,
                             const QString& filter) {
    ReportGrid g = headedGrid(
        {QString(), QStringLiteral("Activity ID"), QStringLiteral("Activity Date"),
         QStringLiteral("Activity Time"), QStringLiteral("Prospect Name"), QStringLiteral("Mobile"),
         QStringLiteral("Activity(T/F)"), QStringLiteral("Activity Subject"),
         QStringLiteral("Activity in details"), QStringLiteral("Activity handle by"),
         QStringLiteral("Inst. Amt"), QStringLiteral("Recamt"), QStringLiteral("Billno")},
        {1, 1500, 1500, 1500, 2500, 1500, 1300, 1500, 3500, 1500});
    QString sql =
        QStringLiteral(
            "SELECT a.ID, a.ACTIVITYDATE, a.ACTIVITYTIME, a.CNAME, a.MOBILE, "
            "a.ACTIVITYTYPE, a.ACTIVITYSPEC, a.ACTIVITYDETAILS, a.HandleBy, a.INSTAMT, "
            "a.RECAMT, a.BILLNO FROM CRMACTIVITY a") +
        partyJoin("a.MOBILE") +
        QStringLiteral(" WHERE a.ACTIVITYSPEC = ? AND a.ACTIVITYDATE >= ? AND a.ACTIVITYDATE <= ?");
    QVariantList p{kInstSpec, SqlDateParam(from), SqlDateParam(upto)};
    // Receives the statement and its parameters together, so it must run after the three fixed
    // parameters are in place and before ORDER BY is added.
    AppendActivityFilter(db.engine(), filter, sql, p);
    sql += QStringLiteral(" ORDER BY a.ACTIVITYDATE, a.ID");
    for (const QVariantList& r : db.rows(sql, p))
        g.appendRow({NullText(r[0]), ActivityGridDate(r[1]), NullText(r[2]), NullText(r[3]),
                     NullText(r[4]), ActivityKindText(r[5]), NullText(r[6]), NullText(r[7]),
                     NullText(r[8]), plainAmount(r[9]), plainAmount(r[10]), NullText(r[11])});
    return g;
}

ReportGrid ProspectGrid(const Db& db, const QString& leadBy, const QString& filter) {
    ReportGrid g = headedGrid(
        {QString(), QStringLiteral("Mobile"), QStringLiteral("Customer"), QStringLiteral("Email"),
         QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("Address3"),
         QStringLiteral("Phone"), QStringLiteral("Area"), QStringLiteral("City"),
         QStringLiteral("Pin"), QStringLiteral("DOB"), QStringLiteral("DOM"),
         QStringLiteral("Lead By"), QStringLiteral("Prospect Type")},
        {1, 1200, 2000, 1800});
    // The list above sets widths for the first four columns only; the last column is set here by
    // its index and has to follow if a column is added.
    g.column(14).width = 1800;
    // ListCustomers takes the filter before leadBy, the reverse of this function's own order. Both
    // are strings, so swapping them would compile without a warning.
    for (const CustomerEntry& e : ListCustomers(db, CustomerKind::Prospect, filter, leadBy))
        g.appendRow({e.mobile, e.name, e.email, e.add1, e.add2, e.add3, e.phone, e.area, e.city,
                     e.pin, e.dob, e.doa, e.leadBy, e.prospectType});
    return g;
}
