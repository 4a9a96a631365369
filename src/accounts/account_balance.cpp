#include "accounts/account_balance.h"

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"

namespace acc {

namespace {

// The one balance statement: Head.Dr - Head.Cr plus the rows' DrAmt - CrAmt,
// Nulls as 0; whereHead picks the account, upTo adds the day's limit.
std::optional<double> balanceWhere(const Db& db, const QString& whereHead, const QVariant& key,
                                   const QDate* upTo) {
    QVariantList params;
    QString rows = QStringLiteral(
        "SELECT SUM(COALESCE(LedTbl.DrAmt, 0) - COALESCE(LedTbl.CrAmt, 0)) FROM LedTbl "
        "WHERE LedTbl.Acno = Head.Acno");
    if (upTo) {
        rows += QStringLiteral(" AND LedTbl.Vdate <= ?");
        params << SqlDateParam(*upTo);
    }
    params << key;
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT COALESCE(Head.Dr, 0) - COALESCE(Head.Cr, 0) + COALESCE((%1), 0) "
                       "FROM Head WHERE %2 ORDER BY Head.AcName, Head.id LIMIT 1")
            .arg(rows, whereHead),
        params);
    if (r.isEmpty()) return std::nullopt;
    return NullVal(r.first().at(0));
}

QString groupMarks() { return QStringLiteral("?, ?, ?"); }

QVariantList groupValues(const QStringList& groups) {
    QVariantList v;
    for (const QString& g : groups) v << g;
    return v;
}

}  // namespace

std::optional<double> AccountBalance(const Db& db, const QString& acno) {
    return balanceWhere(db, QStringLiteral("Head.Acno = ?"), acno.trimmed(), nullptr);
}

std::optional<double> AccountBalanceUpTo(const Db& db, const QString& acno, const QDate& upto) {
    return balanceWhere(db, QStringLiteral("Head.Acno = ?"), acno.trimmed(), &upto);
}

std::optional<double> AccountBalanceByName(const Db& db, const QString& acName) {
    return balanceWhere(db, QStringLiteral("Head.AcName = ?"), acName.trimmed(), nullptr);
}

QString BalanceText(double balance) {
    const qint64 p = Paise(balance);
    return PlainNumber(static_cast<double>(p) / 100.0) +
           (p >= 0 ? QStringLiteral(" Dr") : QStringLiteral(" Cr"));
}

QString BookBalanceText(double balance) {
    return Paise(balance) >= 0 ? u' ' + BalanceText(balance) : BalanceText(balance);
}

CashBooks LoadCashBooks(const Db& db) {
    CashBooks out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT Acno, AcName FROM Head WHERE GName IN (%1) "
                                "ORDER BY AcName, id")
                     .arg(groupMarks()),
                 groupValues(kCashBookGroups))) {
        out.codes << NullText(r.at(0)).trimmed();
        out.names << NullText(r.at(1));
    }
    return out;
}

QList<AccountItem> SearchVoucherAccounts(const Db& db, const QString& typed) {
    QString sql = QStringLiteral(
                      "SELECT Acno, AcName, Add1, Add2, Phno FROM Head WHERE COALESCE(GName, '') "
                      "NOT IN (%1)")
                      .arg(groupMarks());
    QVariantList params = groupValues(kCashBookGroups);
    const QString text = typed.trimmed();
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND (") + LikeSql(db.engine(), QStringLiteral("AcName")) +
               QStringLiteral(" OR ") + LikeSql(db.engine(), QStringLiteral("Acno")) + u')';
        const QString pattern = LikePattern(text, LikeMatch::StartsWith);
        params << pattern << pattern;
    }
    QList<AccountItem> out;
    for (const QVariantList& r : db.rows(sql + QStringLiteral(" ORDER BY AcName, id"), params))
        out << AccountItem{NullText(r.at(0)).trimmed(), NullText(r.at(1)), NullText(r.at(2)),
                           NullText(r.at(3)), NullText(r.at(4))};
    return out;
}

std::optional<QString> AccountNameOf(const Db& db, const QString& acno) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT AcName FROM Head WHERE Acno = ? ORDER BY id LIMIT 1"),
                {acno.trimmed()});
    if (acno.trimmed().isEmpty() || r.isEmpty()) return std::nullopt;
    return NullText(r.first().at(0));
}

bool AccountNameExists(const Db& db, const QString& acName) {
    return !acName.trimmed().isEmpty() &&
           db.scalar(QStringLiteral("SELECT 1 FROM Head WHERE AcName = ? LIMIT 1"),
                     {acName.trimmed()})
               .isValid();
}

}  // namespace acc
