#include "accounts/ledger_figures.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "accounts/account_balance.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "posting/ledger_posting.h"

namespace acc {

bool IsNilBalance(double balance) { return Paise(balance) == 0; }

bool IsCreditBalance(double balance) { return Paise(balance) < 0; }

QString TightBalanceText(double balance) {
    QString t = MoneyBalanceText(balance);
    return t.remove(t.size() - 3, 1);
}

QString BalanceWord(double balance) {
    return IsCreditBalance(balance) ? QStringLiteral("CR") : QStringLiteral("DR");
}

QList<AccountFigure> AccountFiguresAsOn(ReportRead& read, const QDate& upto,
                                        const std::optional<QString>& group) {
    QVariantList params;
    QString rows = QStringLiteral(
                       "SELECT LedTbl.Acno, SUM(COALESCE(LedTbl.DrAmt, 0)) AS dr, "
                       "SUM(COALESCE(LedTbl.CrAmt, 0)) AS cr FROM LedTbl");
    QStringList where;
    if (upto.isValid()) {
        where << QStringLiteral("LedTbl.Vdate <= ?");
        params << SqlDateParam(upto);
    }
    // One group's sums only: the rows of the other accounts are not read.
    if (group) {
        where << QStringLiteral("LedTbl.Acno IN (SELECT g.Acno FROM Head g WHERE g.GName = ?)");
        params << *group;
    }
    if (!where.isEmpty()) rows += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    rows += QStringLiteral(" GROUP BY LedTbl.Acno");
    QString sql = QStringLiteral(
                      "SELECT h.id, h.Acno, h.AcName, h.GName, COALESCE(h.Dr, 0), "
                      "COALESCE(h.Cr, 0), COALESCE(s.dr, 0), COALESCE(s.cr, 0) FROM Head h "
                      "LEFT JOIN (%1) s ON s.Acno = h.Acno")
                      .arg(rows);
    if (group) {
        sql += QStringLiteral(" WHERE h.GName = ?");
        params << *group;
    }
    sql += QStringLiteral(" ORDER BY h.id");
    QList<AccountFigure> out;
    const QList<QVariantList> r = read.rows(sql, params);
    out.reserve(r.size());
    for (const QVariantList& v : r)
        out << AccountFigure{v.at(0).toLongLong(), NullText(v.at(1)).trimmed(), NullText(v.at(2)),
                             NullText(v.at(3)),     NullVal(v.at(4)),              NullVal(v.at(5)),
                             NullVal(v.at(6)),      NullVal(v.at(7))};
    return out;
}

double BroughtForward(ReportRead& read, const QString& acno, const QDate& from) {
    const QList<QVariantList> r = read.rows(
        QStringLiteral("SELECT (SELECT COALESCE(Head.Dr, 0) - COALESCE(Head.Cr, 0) FROM Head "
                       "WHERE Head.Acno = ? ORDER BY Head.id LIMIT 1), (SELECT SUM(%1) FROM "
                       "LedTbl WHERE LedTbl.Acno = ? AND LedTbl.Vdate < ?)")
            .arg(kLedgerRowNetSql),
        {acno, acno, SqlDateParam(from)});
    if (r.isEmpty()) return 0;
    return NullVal(r.first().at(0)) + NullVal(r.first().at(1));
}

int VisitLedgerRows(ReportRead& read, const QString& acno, const QDate& from, const QDate& upto,
                    LedgerOrder order, const std::function<void(const LedgerRow&)>& visit,
                    const std::function<void(int)>& counted) {
    const QString within = order == LedgerOrder::ByVno      ? QStringLiteral("VNO, id")
                           : order == LedgerOrder::ByBillno ? QStringLiteral("Billno, id")
                                                            : QStringLiteral("id");
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT id, VNO, Vdate, RefDate, Billno, Vtype, SAcName, DrAmt, CrAmt, "
                       "Narr1, Reco, Sts, Vmode, SAcno FROM LedTbl WHERE Acno = ? AND Vdate >= ? AND "
                       "Vdate <= ? ORDER BY Vdate, %1")
            .arg(within),
        {acno, SqlDateParam(from), SqlDateParam(upto)});
    if (counted) counted(static_cast<int>(rows.size()));
    for (const QVariantList& v : rows)
        visit(LedgerRow{v.at(0).toLongLong(), NullText(v.at(1)), StoredDate(v.at(2)),
                        StoredDate(v.at(3)), NullText(v.at(4)), NullText(v.at(5)),
                        NullText(v.at(6)), NullText(v.at(9)), NullText(v.at(10)),
                        NullText(v.at(11)), NullText(v.at(12)), NullVal(v.at(7)),
                        NullVal(v.at(8)), NullText(v.at(13))});
    return static_cast<int>(rows.size());
}

namespace {

const QString kLedgerPartyMode = QStringLiteral("PartyLedger");

LedgerLayout ledgerLayoutOf(const ReportCriteria& criteria) {
    return criteria.mode == kLedgerPartyMode ? LedgerLayout::Party : LedgerLayout::Screen;
}

void setLedgerGridColumns(ReportGrid& grid, LedgerLayout layout) {
    const bool party = layout == LedgerLayout::Party;
    grid.clear(2, party ? kLedRowId + 1 : kLedReco + 1);
    grid.setHeadings({QStringLiteral("VNo"), QStringLiteral("Date "), QStringLiteral("Ref. Date "),
                      QStringLiteral("Ref/Bill No"), QStringLiteral("Type"),
                      QStringLiteral("Account"), QStringLiteral("Dr Amount"),
                      QStringLiteral("Cr Amount"), QStringLiteral("Bal Amount"),
                      QStringLiteral("Narration"), QStringLiteral("Reco")},
                     kLedVno);
    const int narrow = party ? 1200 : 1400;
    const int widths[] = {1,    1200, narrow, narrow, narrow, narrow, 3500,
                          1700, 1700, party ? 2000 : 1900, party ? 6500 : 3500, 1000};
    for (int c = 0; c <= kLedReco; ++c) grid.column(c).width = widths[c];
    grid.column(kLedVno).align = CellAlign::Left;
    for (int c : {kLedDr, kLedCr, kLedBalance}) grid.column(c).align = CellAlign::Right;
}

}  // namespace

QString LedgerRowType(const QString& vtype, const QString& sts) {
    // A return is posted as the reverse of a sale under the sale's type.
    if (sts.trimmed() == kSaleReturnStatus &&
        vtype.trimmed().compare(QLatin1String("Sale"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Sale Return");
    return vtype;
}

ReportCriteria LedgerCriteria(const QString& acno, const QDate& from, const QDate& upto,
                              LedgerLayout layout) {
    ReportCriteria c = NamedPeriodCriteria(acno, from, upto);
    if (layout == LedgerLayout::Party) c.mode = kLedgerPartyMode;
    return c;
}

ReportGrid EmptyLedgerGrid(LedgerLayout layout) {
    ReportGrid grid;
    setLedgerGridColumns(grid, layout);
    return grid;
}

ReportGrid LoadLedgerGrid(const ReportCriteria& criteria, ReportRead& read) {
    const LedgerLayout layout = ledgerLayoutOf(criteria);
    const bool party = layout == LedgerLayout::Party;
    const QString acno = criteria.name.trimmed();
    const double opening = BroughtForward(read, acno, criteria.from);

    ReportGrid grid;
    setLedgerGridColumns(grid, layout);
    grid.fontSize = 9;
    grid.setValue(0, kLedHidden, opening);

    // The opening counts in the totals on its side, so that D - C is the closing.
    double drTotal = IsCreditBalance(opening) ? 0 : std::fabs(opening);
    double crTotal = IsCreditBalance(opening) ? std::fabs(opening) : 0;
    double balance = opening;
    const QLocale english = QLocale::c();
    const QString dayFormat = QStringLiteral("dd-MMM-yyyy");
    int row = 1, total = 0;
    VisitLedgerRows(
        read, acno, criteria.from, criteria.upto, party ? LedgerOrder::ByBillno : LedgerOrder::ByVno,
        [&](const LedgerRow& r) {
            drTotal += r.dr;
            crTotal += r.cr;
            balance += r.net();
            grid.setText(row, kLedVno, r.vno);
            grid.setText(row, kLedDate, english.toString(r.vdate, dayFormat));
            grid.setText(row, kLedRefDate, r.refDate.isValid() ? DateDMY(r.refDate) : QString());
            grid.setText(row, kLedBillno, r.billno);
            grid.setText(row, kLedType, LedgerRowType(r.vtype, r.sts));
            grid.setText(row, kLedAccount, r.sacName.isEmpty() ? QStringLiteral(" ") : r.sacName);
            grid.setNumber(row, kLedDr, r.dr);
            grid.setNumber(row, kLedCr, r.cr);
            grid.setText(row, kLedBalance, MoneyBalanceText(balance));
            grid.setValue(row, kLedBalance, balance);
            grid.setText(row, kLedNarration, r.narration);
            grid.setText(row, kLedReco, r.reco);
            if (party) {
                grid.setText(row, kLedSts, r.sts);
                grid.setText(row, kLedRowId, QString::number(r.id));
            }
            ++row;
            if (row % 1024 == 0) read.writing(row - 1, total);
        },
        [&](int count) {
            total = count;
            // One allocation for the rows, the closing row and the spare row.
            grid.setRows(count + 3);
        });
    read.writing(row - 1, total);

    grid.setText(row, kLedAccount, kLedgerClosingCaption);
    grid.setNumber(row, kLedDr, std::fabs(drTotal));
    grid.setNumber(row, kLedCr, std::fabs(crTotal));
    grid.setText(row, kLedBalance, MoneyBalanceText(balance));
    grid.setValue(row, kLedBalance, balance);
    grid.styleRow(row, kLedVno, kLedReco, true, false, kLedgerClosingBack, party ? 9 : 11);
    grid.setRows(row + 2);
    return grid;
}

int LedgerGridClosingRow(const ReportGrid& grid) { return grid.spareRow() - 1; }

double LedgerGridOpening(const ReportGrid& grid) {
    return grid.value(0, kLedHidden).value_or(0);
}

double LedgerGridClosing(const ReportGrid& grid) {
    return grid.value(LedgerGridClosingRow(grid), kLedBalance).value_or(0);
}

SheetRows LedgerSheet(const ReportGrid& grid, const QString& account, const QString& fromText,
                      const QString& uptoText, const QString& openingText) {
    SheetRows rows;
    rows << QStringList{QStringLiteral("Account"), account, QString(),
                        QStringLiteral("From :") + fromText, QStringLiteral("Upto :") + uptoText,
                        QString(), QString(), QStringLiteral("Opening Balance"), openingText};
    const int last = std::max(LedgerGridClosingRow(grid), 0);
    rows.reserve(last + 2);
    for (int r = 0; r <= last; ++r) {
        QStringList line;
        for (int c = kLedVno; c <= kLedReco; ++c) line << grid.text(r, c);
        rows << line;
    }
    return rows;
}

ReportGrid LedgerGrid(const Db& db, const QString& acno, const QDate& from, const QDate& upto,
                      LedgerLayout layout) {
    return RunReportNow(LoadLedgerGrid, LedgerCriteria(acno, from, upto, layout), db);
}

}  // namespace acc
