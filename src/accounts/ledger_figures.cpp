#include "accounts/ledger_figures.h"

#include "accounts/account_balance.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"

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
    if (upto.isValid()) {
        rows += QStringLiteral(" WHERE LedTbl.Vdate <= ?");
        params << SqlDateParam(upto);
    }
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
                    LedgerOrder order, const std::function<void(const LedgerRow&)>& visit) {
    const QString within = order == LedgerOrder::ByVno ? QStringLiteral("VNO") : QStringLiteral("Billno");
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT id, VNO, Vdate, RefDate, Billno, Vtype, SAcName, DrAmt, CrAmt, "
                       "Narr1, Reco, Sts, Vmode FROM LedTbl WHERE Acno = ? AND Vdate >= ? AND "
                       "Vdate <= ? ORDER BY Vdate, %1, id")
            .arg(within),
        {acno, SqlDateParam(from), SqlDateParam(upto)});
    for (const QVariantList& v : rows)
        visit(LedgerRow{v.at(0).toLongLong(), NullText(v.at(1)), StoredDate(v.at(2)),
                        StoredDate(v.at(3)), NullText(v.at(4)), NullText(v.at(5)),
                        NullText(v.at(6)), NullText(v.at(9)), NullText(v.at(10)),
                        NullText(v.at(11)), NullText(v.at(12)), NullVal(v.at(7)),
                        NullVal(v.at(8))});
    return static_cast<int>(rows.size());
}

}  // namespace acc
