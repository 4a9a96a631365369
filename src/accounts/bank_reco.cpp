/*
 * Builds the statement of one account as a report grid and changes the clearing marks of its
 * ledger rows. The account, period and order travel as report criteria, which the loader turns
 * back into one day expression used by both balances and the row query, so all three agree on
 * where a row stands. Each ledger row in the grid carries its id in a hidden cell, which leads
 * from a chosen grid row back to the table. The two writing functions claim the owners of the rows
 * first and commit last. They do not touch a grid, so a statement has to be loaded again to show
 * their effect.
 */
#include "accounts/bank_reco.h"

#include <QLocale>
#include <cmath>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "posting/document_claims.h"

namespace acc {

namespace {

// The day a row stands at in each order: without a clearing date, its
// voucher date.
QString bankStatementDateSql(StatementOrder order) {
    // The result is SQL text spliced into the queries below, so it must stay free of user input. A
    // row with Vdate 3 May and RefDate 7 May stands at 7 May by clearing date and at 3 May by
    // voucher date.
    return order == StatementOrder::ClearingDate
               ? QStringLiteral("COALESCE(LedTbl.RefDate, LedTbl.Vdate)")
               : QStringLiteral("LedTbl.Vdate");
}

// Reco as stored may carry blanks or a small letter.
const QString kBankRecoClearedSql = QStringLiteral("UPPER(TRIM(COALESCE(LedTbl.Reco, ''))) = 'Y'");

// The same test as kBankRecoClearedSql, for a value already read. Change both together, or the row
// colours and the available balance would follow different rules.
bool bankRecoCleared(const QVariant& reco) { return NullText(reco).trimmed().toUpper() == u'Y'; }

// The C locale keeps the month names English on every machine, as in 05-Mar-2024.
QString bankStatementDay(const QVariant& v) {
    const QDate d = StoredDate(v);
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")) : QString();
}

// A null leaves the cell blank, while a stored zero is still written. The sign is dropped only
// here: a DrAmt of -50 shows as 50 yet lowers the running balance by 50.
QString bankStatementAmount(const QVariant& v) {
    return v.isNull() ? QString() : Money(std::fabs(NullVal(v)));
}

const CellColour kStmtOpeningBack{100, 100, 100};
const CellColour kStmtUnclearedBack{255, 160, 50};
const CellColour kStmtLedgerBack{200, 200, 100};
const CellColour kStmtAvailableBack{200, 255, 100};

void setBankStatementColumns(ReportGrid& grid) {
    grid.clear(2, kStmtColumns);
    grid.setHeadings({QString(), QStringLiteral("VNo"), QStringLiteral("RefNo"),
                      QStringLiteral("Date "), QStringLiteral("ClrDate"), QStringLiteral("Type"),
                      QStringLiteral("Account"), QStringLiteral("Dr Amount"),
                      QStringLiteral("Cr Amount"), QStringLiteral("Bal Amount"),
                      QStringLiteral("Narration"), QStringLiteral("Reco")});
    // One width for each StatementColumn, in its order. A column added to the enum without a width
    // here would get 0.
    const int widths[kStmtColumns] = {1,    1200, 1500, 1500, 1500, 1500,
                                      3500, 1900, 1900, 1900, 5500, 700};
    for (int c = 0; c < kStmtColumns; ++c) grid.column(c).width = widths[c];
    grid.column(kStmtVno).align = CellAlign::Left;
    for (int c : {kStmtDr, kStmtCr, kStmtBalance}) grid.column(c).align = CellAlign::Right;
}

}  // namespace

// The first fault found is the one reported. Both days are tested before they are compared, and
// equal days pass, so a period of one day is allowed.
std::optional<QString> StatementPeriodRefusal(const std::optional<QDate>& from,
                                              const std::optional<QDate>& upto) {
    if (!from || !from->isValid()) return QStringLiteral("Invalid From Date !!");
    if (!upto || !upto->isValid()) return QStringLiteral("Invalid Upto Date !!");
    if (*from > *upto) return QStringLiteral("From Date can't Be Greater Than Upto Date !!");
    return std::nullopt;
}

ReportGrid EmptyStatement() {
    ReportGrid grid;
    setBankStatementColumns(grid);
    return grid;
}

ReportCriteria StatementCriteria(const QString& acno, const QDate& from, const QDate& upto,
                                 StatementOrder order) {
    ReportCriteria c = NamedPeriodCriteria(acno, from, upto);
    // Voucher order has no option of its own; the loader takes the missing option to mean it.
    if (order == StatementOrder::ClearingDate) c.options << kByClearingDate;
    return c;
}

ReportGrid LoadBankStatement(const ReportCriteria& criteria, ReportRead& read) {
    const StatementOrder order =
        criteria.has(kByClearingDate) ? StatementOrder::ClearingDate : StatementOrder::VoucherDate;
    const QString day = bankStatementDateSql(order);
    const QString acno = criteria.name.trimmed();
    const QVariant from = SqlDateParam(criteria.from), upto = SqlDateParam(criteria.upto);

    // Strictly before the first day, because the rows of that day are added in the loop. With a
    // period from 1 April, a row of 31 March is in the opening and one of 1 April is listed.
    const double opening =
        AccountBalanceOfRows(read.db(), acno, day + QStringLiteral(" < ?"), {from}).value_or(0);
    // There is no lower bound, so cleared rows from before the period count too. A cleared row
    // with Vdate 30 April and RefDate 2 May is in the balance up to 30 April by voucher date, but
    // not by clearing date.
    const double available =
        AccountBalanceOfRows(read.db(), acno,
                             day + QStringLiteral(" <= ? AND ") + kBankRecoClearedSql, {upto})
            .value_or(0);
    // The id settles the order of rows on the same day, so the running balance reads the same on
    // each load. The numbers given to r.at() below follow this column list.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral(
            "SELECT id, Vdate, DrAmt, CrAmt, SAcName, Narr1, Vno, Vtype, Reco, Billno, RefDate "
            "FROM LedTbl WHERE Acno = ? AND %1 >= ? AND %1 <= ? ORDER BY %1, id")
            .arg(day),
        {acno, from, upto});

    ReportGrid grid;
    setBankStatementColumns(grid);
    grid.fontSize = 9;

    // The id cell stays empty here and in the two closing rows, which is how StatementRowId tells
    // them from ledger rows.
    QStringList opened(kStmtColumns);
    opened[kStmtAccount] = kOpeningCaption;
    opened[kStmtDr] = MoneyBalanceText(opening);
    const int openingRow = grid.appendRow(opened, 0);
    grid.styleRow(openingRow, 1, kStmtReco, true, false, kStmtOpeningBack, 10);

    // The opening goes into one of the totals, so that their difference equals the balance. An
    // opening of -200 with a debit of 500 and a credit of 100 gives totals of 500 and 300 and a
    // balance of 200.
    double drTotal = opening >= 0 ? opening : 0;
    double crTotal = opening < 0 ? -opening : 0;
    double balance = opening;
    const int count = int(rows.size());
    int done = 0;
    // One list serves all rows. The loop sets each column on every pass, so no cell carries over
    // from the row before.
    QStringList texts(kStmtColumns);
    for (const QVariantList& r : rows) {
        const double dr = NullVal(r.at(2)), cr = NullVal(r.at(3));
        drTotal += dr;
        crTotal += cr;
        balance += dr - cr;
        texts[kStmtId] = QString::number(r.at(0).toLongLong());
        texts[kStmtVno] = NullText(r.at(6));
        texts[kStmtRefNo] = NullText(r.at(9));
        texts[kStmtDate] = bankStatementDay(r.at(1));
        texts[kStmtClrDate] = bankStatementDay(r.at(10));
        texts[kStmtType] = NullText(r.at(7));
        texts[kStmtAccount] = r.at(4).isNull() ? QStringLiteral(" ") : NullText(r.at(4));
        texts[kStmtDr] = bankStatementAmount(r.at(2));
        texts[kStmtCr] = bankStatementAmount(r.at(3));
        texts[kStmtBalance] = MoneyBalanceText(balance);
        texts[kStmtNarration] = NullText(r.at(5));
        texts[kStmtReco] = NullText(r.at(8));
        const int row = grid.appendRow(texts, 0);
        if (!bankRecoCleared(r.at(8)))
            grid.styleRow(row, 1, kStmtReco, false, false, kStmtUnclearedBack);
        if (++done % 1024 == 0) read.writing(done, count);
    }
    // Reports the final count, which the step of 1024 misses for most row counts.
    read.writing(done, count);

    QStringList ledger(kStmtColumns);
    ledger[kStmtAccount] = kLedgerBalanceCaption;
    ledger[kStmtDr] = Money(std::fabs(drTotal));
    ledger[kStmtCr] = Money(std::fabs(crTotal));
    ledger[kStmtBalance] = MoneyBalanceText(balance);
    const int ledgerRow = grid.appendRow(ledger, 0);
    grid.styleRow(ledgerRow, 1, kStmtNarration, true, false, kStmtLedgerBack, 10);

    QStringList avail(kStmtColumns);
    avail[kStmtAccount] = kAvailableCaption;
    avail[kStmtBalance] = MoneyBalanceText(available);
    const int availRow = grid.appendRow(avail, 0);
    grid.styleRow(availRow, 1, kStmtNarration, true, false, kStmtAvailableBack, 10);
    return grid;
}

ReportGrid BankStatement(const Db& db, const QString& acno, const QDate& from, const QDate& upto,
                         StatementOrder order) {
    return RunReportNow(LoadBankStatement, StatementCriteria(acno, from, upto, order), db);
}

std::optional<qint64> StatementRowId(const ReportGrid& grid, int row) {
    if (row <= 0 || row >= grid.rowCount()) return std::nullopt;
    bool ok = false;
    const qint64 id = grid.text(row, kStmtId).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

RecoChange ToggleReco(const Db& db, qint64 ledgerId, const QDate& clearingDay) {
    // Decided on the stored mark, not on the grid's possibly older copy.
    UnitOfWork uow(db);
    // The document the row belongs to: a screen holding it would write the
    // mark back as it loaded it.
    ClaimRowOwners(db, QStringLiteral("LedTbl"), QStringLiteral("id = ?"), {ledgerId});
    // Both CASE tests read the row as it was before the update, so setting Reco does not disturb
    // the choice for RefDate. RETURNING gives the new mark, from which the result is told.
    const QList<QVariantList> r =
        db.rows(QStringLiteral("UPDATE LedTbl SET "
                               "RefDate = CASE WHEN %1 THEN RefDate ELSE ? END, "
                               "Reco = CASE WHEN %1 THEN 'N' ELSE 'Y' END "
                               "WHERE id = ? RETURNING Reco")
                    .arg(kBankRecoClearedSql),
                {SqlDateParam(clearingDay), ledgerId});
    uow.commit();
    if (r.isEmpty()) return RecoChange::NoRow;
    return bankRecoCleared(r.first().at(0)) ? RecoChange::Cleared : RecoChange::Uncleared;
}

int FillMissingRefDate(const Db& db, const QString& acno) {
    UnitOfWork uow(db);
    // The claim uses the same condition as the update, so it covers the rows about to change.
    ClaimRowOwners(db, QStringLiteral("LedTbl"), QStringLiteral("Acno = ? AND RefDate IS NULL"),
                   {acno.trimmed()});
    const int n = db.execCount(
        QStringLiteral("UPDATE LedTbl SET RefDate = Vdate WHERE Acno = ? AND RefDate IS NULL"),
        {acno.trimmed()});
    uow.commit();
    return n;
}

// Headings and cells run over the same columns, starting at 1 to leave out the id. Row 0 is
// skipped because its headings are collected apart.
SheetRows StatementSheet(const ReportGrid& grid) {
    QStringList headings;
    for (int c = 1; c <= kStmtNarration; ++c) headings << grid.heading(c);
    SheetRows rows;
    for (int r = 1; r < grid.spareRow(); ++r) {
        QStringList line;
        for (int c = 1; c <= kStmtNarration; ++c) line << grid.text(r, c);
        rows << line;
    }
    return HeadedRows(headings, rows);
}

}  // namespace acc
