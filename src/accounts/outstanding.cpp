/*
 * Builds two balance lists from the Head accounts and their LedTbl rows: the accounts of one group
 * over a period, and the customers who still owe. Each list passes through three steps: a Read
 * function runs one SQL statement and turns its rows into structs, a Grid function lays those
 * structs out without touching the database, and a Load function joins the two and reports
 * progress. Balances are signed throughout, debit positive and credit negative. In the group list
 * the sign is dropped only when a figure is written to the grid, where a side word takes its
 * place.
 */
#include "accounts/outstanding.h"

#include <algorithm>
#include <cmath>

#include "accounts/ledger_figures.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"

namespace acc {

namespace {
const CellColour kOutHeadingBack{255, 100, 255};
const CellColour kOutTotalBack{255, 100, 100};
const CellColour kOutClosingBack{100, 255, 100};
}  // namespace

// The mode is trimmed but compared with its letter case, so " D " gives the debtors while "d" or
// an empty mode gives the creditors.
QString OutstandingGroupFor(const QString& mode) {
    return mode.trimmed() == QLatin1String("D") ? QStringLiteral("SUNDRY DEBTORS")
                                                : QStringLiteral("SUNDRY CREDITORS");
}

// The inner query sums the ledger per account in one pass, splitting rows by date into those
// before the period and those inside it. The outer LEFT JOIN keeps accounts that have no ledger
// rows, whose opening is then Head's Dr less Cr alone. With Head Dr 500, earlier rows netting -200
// and period sums of 100 and 50, the opening is 300 and the closing 350.
QList<OutstandingAccount> ReadGroupOutstanding(ReportRead& read, const QString& group,
                                               const QDate& from, const QDate& upto,
                                               const QString& filter) {
    // When upto lies before from, the day before from is the later bound. From 10 April and upto 5
    // April, rows up to 9 April still reach the opening, while no row can fall inside the period.
    const QString key = group.trimmed();
    // Rows after both the day before From and Upto count nowhere.
    const QDate last = std::max(from.addDays(-1), upto);
    // GName and AcName compare without letter case by their own collation.
    QString sql = QStringLiteral(
        "SELECT h.Acno, h.AcName, COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) + COALESCE(s.prior_net, 0), "
        "s.dr, s.cr, COALESCE(s.n, 0) FROM Head h LEFT JOIN (SELECT LedTbl.Acno, "
        "SUM(CASE WHEN LedTbl.Vdate < ? THEN %1 ELSE 0 END) AS prior_net, "
        "SUM(CASE WHEN LedTbl.Vdate >= ? AND LedTbl.Vdate <= ? THEN COALESCE(LedTbl.DrAmt, 0) ELSE 0 END) AS dr, "
        "SUM(CASE WHEN LedTbl.Vdate >= ? AND LedTbl.Vdate <= ? THEN COALESCE(LedTbl.CrAmt, 0) ELSE 0 END) AS cr, "
        "SUM(CASE WHEN LedTbl.Vdate >= ? AND LedTbl.Vdate <= ? THEN 1 ELSE 0 END) AS n "
        "FROM LedTbl WHERE LedTbl.Vdate <= ? AND LedTbl.Acno IN (SELECT g.Acno FROM Head g WHERE "
        "g.GName = ?) GROUP BY LedTbl.Acno) s ON s.Acno = h.Acno WHERE h.GName = ?")
                      .arg(kLedgerRowNetSql);
    const QVariant f = SqlDateParam(from), u = SqlDateParam(upto);
    // The values bind by position: from for the prior sum, three from and upto pairs for the
    // debit, credit and row count, the last date, then the group for the inner and the outer
    // query. A placeholder added to the SQL needs its value at the same place here.
    QVariantList params{f, f, u, f, u, f, u, SqlDateParam(last), key, key};
    const QString part = filter.trimmed();
    if (!part.isEmpty()) {
        // The name condition comes after every other placeholder, so its pattern is appended last,
        // and it must be added before ORDER BY. It narrows only the outer query; the inner one
        // still sums the whole group.
        sql += QStringLiteral(" AND ") + LikeSql(read.db().engine(), QStringLiteral("h.AcName"));
        params << LikePattern(part, LikeMatch::Contains);
    }
    sql += QStringLiteral(" ORDER BY h.AcName, h.id");
    QList<OutstandingAccount> out;
    const QList<QVariantList> rows = read.rows(sql, params);
    out.reserve(rows.size());
    for (const QVariantList& v : rows) {
        OutstandingAccount a;
        a.acno = NullText(v.at(0)).trimmed();
        a.name = NullText(v.at(1));
        a.opening = NullVal(v.at(2));
        // Presence is judged by the row count and not by the sums, so an account whose period rows
        // add up to zero still shows its zeros, unlike one with no rows at all.
        a.hasRows = NullVal(v.at(5)) > 0;
        a.dr = a.hasRows ? NullVal(v.at(3)) : 0;
        a.cr = a.hasRows ? NullVal(v.at(4)) : 0;
        out << a;
    }
    return out;
}

// Amounts appear without sign and the side word comes from the signed closing: opening 100, debit
// 50 and credit 200 close at -50, shown as 50 with the word for a credit.
ReportGrid GroupOutstandingGrid(const QList<OutstandingAccount>& accounts) {
    ReportGrid g;
    g.clear(1, 8);
    const int widths[] = {1, 2000, 6200, 2500, 2500, 2500, 2500};
    // Only the first seven of the eight columns get a width here; kOutSide keeps the one the grid
    // gives it. It has no heading either, as the six headings run from kOutAcno to kOutClosing.
    for (int c = 0; c < 7; ++c) g.column(c).width = widths[c];
    g.setHeadings({QStringLiteral("A/c No"), QStringLiteral("A/c Name"), QStringLiteral("Opening"),
                   QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Closing")},
                  kOutAcno);
    for (int c = kOutOpening; c <= kOutClosing; ++c) g.setAlign(0, c, CellAlign::Left);
    g.styleRow(0, kOutAcno, kOutSide, true, false, kOutHeadingBack);
    if (accounts.isEmpty()) return g;
    double opening = 0, dr = 0, cr = 0, closing = 0;
    int r = 1;
    for (const OutstandingAccount& a : accounts) {
        g.setText(r, kOutAcno, a.acno);
        g.setText(r, kOutName, a.name);
        g.setNumber(r, kOutOpening, std::abs(a.opening));
        // An account without rows in the period shows no sums at all.
        if (a.hasRows) {
            g.setNumber(r, kOutDr, a.dr);
            g.setNumber(r, kOutCr, a.cr);
        }
        g.setNumber(r, kOutClosing, std::abs(a.closing()));
        g.setText(r, kOutSide, BalanceWord(a.closing()));
        // The totals add signed values, so debits and credits offset each other before the sign is
        // dropped. Openings of 500 and -200 total 300, not 700.
        opening += a.opening;
        dr += a.dr;
        cr += a.cr;
        closing += a.closing();
        ++r;
    }
    // Here r is the first row after the accounts. With two accounts it is 3, so the grid has six
    // rows: headings, two accounts, total in row 3, closing in row 4 and a blank row 5.
    g.setRows(r + 3);
    g.setText(r, kOutAcno, kOutstandingTotalLabel);
    g.setNumber(r, kOutOpening, std::abs(opening));
    g.setNumber(r, kOutDr, dr);
    g.setNumber(r, kOutCr, cr);
    g.styleRow(r, kOutAcno, kOutSide, true, false, kOutTotalBack);
    g.setText(r + 1, kOutName, kOutstandingClosingLabel);
    g.setNumber(r + 1, kOutClosing, std::abs(closing));
    g.setText(r + 1, kOutSide, BalanceWord(closing));
    g.styleRow(r + 1, kOutAcno, kOutSide, true, false, kOutClosingBack);
    return g;
}

ReportGrid LoadGroupOutstanding(const ReportCriteria& criteria, ReportRead& read) {
    const QList<OutstandingAccount> accounts =
        ReadGroupOutstanding(read, criteria.name, criteria.from, criteria.upto, criteria.filter);
    const int n = int(accounts.size());
    ReportGrid g = GroupOutstandingGrid(accounts);
    // Progress is reported once, as complete, after the grid is built; an empty list reports 0 of
    // 0.
    read.writing(n, n);
    return g;
}

// No date limits the sums, so the balance covers the whole ledger. The customer test is filled in
// twice, with alias g for the accounts to sum and h for those to list. Both must stay the same, or
// a listed account could lose its ledger sums and show its opening alone. An account that meets
// both halves of the test is still listed once.
QList<CustomerOutstanding> ReadCustomerOutstanding(ReportRead& read) {
    // The one balance rule of the ledgers: Head's opening and every row.
    // GName compares without letter case by its own collation.
    const QString customer = QStringLiteral("(%1.GName = ? OR UPPER(TRIM(%1.ACType)) = ?)");
    const QList<QVariantList> rows = read.rows(
        QStringLiteral(
            "SELECT h.Acno, h.MNo, h.AcName, h.Add1, h.Add2, h.AREA, h.CITY, "
            "COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0), COALESCE(s.dr, 0), COALESCE(s.cr, 0) "
            "FROM Head h LEFT JOIN (SELECT LedTbl.Acno, SUM(COALESCE(LedTbl.DrAmt, 0)) AS dr, "
            "SUM(COALESCE(LedTbl.CrAmt, 0)) AS cr FROM LedTbl WHERE LedTbl.Acno IN "
            "(SELECT g.Acno FROM Head g WHERE %1) GROUP BY LedTbl.Acno) s ON s.Acno = h.Acno "
            "WHERE %2 AND COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) + COALESCE(s.dr, 0) - "
            "COALESCE(s.cr, 0) > ? ORDER BY h.AcName, h.id")
            .arg(customer.arg(QStringLiteral("g")), customer.arg(QStringLiteral("h"))),
        // Only those owing reach the screen; the paisa rule below decides.
        {kCustomerGroup, kCustomerCategory, kCustomerGroup, kCustomerCategory, 0.001});
    QList<CustomerOutstanding> out;
    for (const QVariantList& v : rows) {
        // The values fill the struct by position, so the SELECT list and the fields of
        // CustomerOutstanding must keep one order. Seven of them are text, and swapping two would
        // still compile.
        CustomerOutstanding c{NullText(v.at(0)).trimmed(),
                              NullText(v.at(1)),
                              NullText(v.at(2)),
                              NullText(v.at(3)),
                              NullText(v.at(4)),
                              NullText(v.at(5)),
                              NullText(v.at(6)),
                              NullVal(v.at(7)),
                              NullVal(v.at(8)),
                              NullVal(v.at(9))};
        // Above 0.00 on the paisa: a settled customer owes nothing.
        if (IsNilBalance(c.balance()) || c.balance() < 0) continue;
        out << c;
    }
    return out;
}

ReportGrid CustomerOutstandingGrid(const QList<CustomerOutstanding>& customers) {
    ReportGrid g;
    g.clear(2, 15);
    // The widths cover columns 0 to 10: a narrow first column and the ten headed ones, which start
    // at column 1. The remaining four columns stay as clear leaves them.
    const int widths[] = {1, 2000, 4050, 3000, 2000, 2500, 1200, 1300, 1300, 1300, 1300};
    for (int c = 0; c < 11; ++c) g.column(c).width = widths[c];
    g.column(1).align = CellAlign::Left;
    g.column(2).align = CellAlign::Left;
    g.setHeadings({QStringLiteral("Mobile"), QStringLiteral("Customer"), QStringLiteral("Address1"),
                   QStringLiteral("Address2"), QStringLiteral("Area"), QStringLiteral("City"),
                   QStringLiteral("Opening"), QStringLiteral("Debit"), QStringLiteral("Credit"),
                   QStringLiteral("Balance ")},
                  1);
    // The balance is written with PlainNumber and no side word, since ReadCustomerOutstanding
    // passes on only debit balances. The account number is read but not shown.
    for (const CustomerOutstanding& c : customers)
        g.appendRow({c.mobile, c.name, c.add1, c.add2, c.area, c.city, PlainNumber(c.opening),
                     PlainNumber(c.dr), PlainNumber(c.cr), PlainNumber(c.balance())});
    return g;
}

// The criteria are ignored: neither a period nor a name filter narrows this list.
ReportGrid LoadCustomerOutstanding(const ReportCriteria&, ReportRead& read) {
    const QList<CustomerOutstanding> customers = ReadCustomerOutstanding(read);
    const int n = int(customers.size());
    ReportGrid g = CustomerOutstandingGrid(customers);
    read.writing(n, n);
    return g;
}

}  // namespace acc
