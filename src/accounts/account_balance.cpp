/*
 * Answers balance, cash and bank book and account look-up questions from the database, keeping no
 * state between calls. The balance functions differ only in the Head condition, last day and row
 * filter they hand to LedgerBalance, so they share one calculation. The two text functions take
 * both side and digits from the same rounded amount. The account searches are presets of
 * SearchAccounts, which grows its SQL and its bound values side by side.
 */
#include "accounts/account_balance.h"

#include <cmath>

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"
#include "posting/posting_accounts.h"

namespace acc {

namespace {

// Fixed at three marks, so a group list used with it must hold exactly three names, as
// kCashBookGroups does. A fourth name there needs a fourth mark here, or marks and bound values no
// longer match.
QString groupMarks() { return QStringLiteral("?, ?, ?"); }

QVariantList groupValues(const QStringList& groups) {
    QVariantList v;
    for (const QString& g : groups) v << g;
    return v;
}

}  // namespace

std::optional<double> AccountBalance(const Db& db, const QString& acno) {
    // The nullptr stands for no last day, so rows of every date count; AccountBalanceUpTo passes a
    // day's address instead.
    return LedgerBalance(db, QStringLiteral("Head.Acno = ?"), acno.trimmed(), nullptr);
}

std::optional<double> AccountBalanceUpTo(const Db& db, const QString& acno, const QDate& upto) {
    return LedgerBalance(db, QStringLiteral("Head.Acno = ?"), acno.trimmed(), &upto);
}

std::optional<double> AccountBalanceOfRows(const Db& db, const QString& acno,
                                           const QString& rowCondition, const QVariantList& params) {
    return LedgerBalance(db, QStringLiteral("Head.Acno = ?"), acno.trimmed(), nullptr, rowCondition,
                         params);
}

std::optional<double> AccountBalanceByName(const Db& db, const QString& acName) {
    return LedgerBalance(db, QStringLiteral("Head.AcName = ?"), acName.trimmed(), nullptr);
}

namespace {

QString withSide(qint64 paise, const QString& amount) {
    return amount + (paise >= 0 ? QStringLiteral(" Dr") : QStringLiteral(" Cr"));
}

}  // namespace

QString BalanceText(double balance) {
    // Rounding comes before the side is chosen: -0.004 becomes 0 paise and reads "0 Dr", while
    // -250 becomes -25000 and reads "250 Cr".
    const qint64 p = Paise(balance);
    return withSide(p, PlainNumber(std::fabs(static_cast<double>(p) / 100.0)));
}

QString MoneyBalanceText(double balance) {
    const qint64 p = Paise(balance);
    return withSide(p, Money(std::fabs(static_cast<double>(p) / 100.0)));
}

namespace {

CashBooks booksOfGroups(const Db& db, const QStringList& groups) {
    CashBooks out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT Acno, AcName FROM Head WHERE GName IN (%1) "
                                "ORDER BY AcName, id")
                     .arg(groupMarks()),
                 groupValues(groups))) {
        // Code and name are appended together for each row, so one index serves both lists.
        out.codes << NullText(r.at(0)).trimmed();
        out.names << NullText(r.at(1));
    }
    return out;
}

}  // namespace

CashBooks LoadCashBooks(const Db& db) { return booksOfGroups(db, kCashBookGroups); }

CashBooks LoadBankBooks(const Db& db) { return booksOfGroups(db, kBankGroups); }

QList<AccountItem> SearchAccounts(const Db& db, const QString& typed, AccountSearch how) {
    // The always-true condition lets each optional filter below start with AND.
    QString sql = QStringLiteral("SELECT Acno, AcName, Add1, Add2, Phno FROM Head WHERE 1 = 1");
    QVariantList params;
    if (how.withoutCashBooks) {
        // Without COALESCE a Null GName would make NOT IN unknown, and accounts without a group
        // would drop out of the list.
        sql += QStringLiteral(" AND COALESCE(GName, '') NOT IN (%1)").arg(groupMarks());
        // Values bind by position, so each filter must add its values in the order its marks enter
        // the SQL: groups, excepted name, then pattern.
        params << groupValues(kCashBookGroups);
    }
    if (!how.exceptName.trimmed().isEmpty()) {
        // A bare column compares by its own collation (no letter case).
        sql += QStringLiteral(" AND (AcName IS NULL OR AcName <> ?)");
        params << how.exceptName.trimmed();
    }
    const QString text = typed.trimmed();
    if (!text.isEmpty()) {
        const QString pattern = LikePattern(text, LikeMatch::StartsWith);
        // The parentheses keep the OR on the code inside the earlier filters; without them a code
        // match would bring back cash books or the excepted account.
        sql += QStringLiteral(" AND (") + LikeSql(db.engine(), QStringLiteral("AcName"));
        params << pattern;
        if (how.byCode) {
            sql += QStringLiteral(" OR ") + LikeSql(db.engine(), QStringLiteral("Acno"));
            // The same pattern is bound again because the code test has a mark of its own.
            params << pattern;
        }
        sql += u')';
    }
    QList<AccountItem> out;
    for (const QVariantList& r : db.rows(sql + QStringLiteral(" ORDER BY AcName, id"), params))
        out << AccountItem{NullText(r.at(0)).trimmed(), NullText(r.at(1)), NullText(r.at(2)),
                           NullText(r.at(3)), NullText(r.at(4))};
    return out;
}

QList<AccountItem> SearchVoucherAccounts(const Db& db, const QString& typed) {
    // The empty braces take the AccountSearch defaults: cash books left out, codes matched too, no
    // account excepted.
    return SearchAccounts(db, typed, {});
}

QList<AccountItem> SearchAllAccounts(const Db& db, const QString& typed) {
    return SearchAccounts(db, typed, {.withoutCashBooks = false, .byCode = true, .exceptName = {}});
}

QList<AccountItem> SearchAccountsByName(const Db& db, const QString& typed) {
    return SearchAccounts(db, typed, {.withoutCashBooks = false, .byCode = false, .exceptName = {}});
}

std::optional<QString> AccountNameOf(const Db& db, const QString& acno) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT AcName FROM Head WHERE Acno = ? ORDER BY id LIMIT 1"),
                {acno.trimmed()});
    // A blank code gives nothing, even if a Head row with an empty Acno was found.
    if (acno.trimmed().isEmpty() || r.isEmpty()) return std::nullopt;
    return NullText(r.first().at(0));
}

QStringList AccountNamesInOrder(const Db& db) {
    QStringList names;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT AcName FROM Head WHERE AcName IS NOT NULL ORDER BY AcName, id")))
        names << NullText(r.at(0));
    return names;
}

std::optional<QString> AccountCodeOf(const Db& db, const QString& acName) {
    const QString name = acName.trimmed();
    if (name.isEmpty()) return std::nullopt;
    // Where several accounts share a name, the lowest id wins.
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT Acno FROM Head WHERE AcName = ? ORDER BY id LIMIT 1"), {name});
    if (r.isEmpty()) return std::nullopt;
    return NullText(r.first().at(0)).trimmed();
}

bool AccountNameExists(const Db& db, const QString& acName) {
    // Selecting the constant 1 makes a valid result mean that a row exists, whatever its columns
    // hold.
    return !acName.trimmed().isEmpty() &&
           db.scalar(QStringLiteral("SELECT 1 FROM Head WHERE AcName = ? LIMIT 1"),
                     {acName.trimmed()})
               .isValid();
}

}  // namespace acc
