/*
 * Looks up, classifies and creates the Head accounts that ledger rows are posted to, and computes
 * an account's balance from its opening figures and its LedTbl rows. Creation goes through one
 * path that looks the code up, takes the account code lock, looks again and only then inserts, so
 * it needs an open unit of work. Seeding a company repeats that path for a fixed list inside one
 * action, while naming the parameter accounts changes only the struct passed in.
 */
#include "posting/posting_accounts.h"

#include "common/nulls.h"
#include "common/parameters.h"
#include "db/series_locks.h"
#include "schema/schema_engine.h"
#include "schema/standard_groups.h"

std::optional<QString> PostingAccountName(const Db& db, const QString& code) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT AcName FROM Head WHERE Acno = ? LIMIT 1"), {code});
    // Only a missing row gives nothing; an account whose stored name is Null still counts as
    // existing, so it is not inserted again.
    if (r.isEmpty()) return std::nullopt;
    return NullText(r[0][0]);
}

// The code is tested before the group, so " bank " passes even with no group known; other codes
// need a group from the list.
bool IsBankAccountOf(const QString& acno, const std::optional<QString>& group) {
    const QString code = acno.trimmed();
    if (code.isEmpty()) return false;
    if (code.compare(QLatin1String(kBankAc.code), Qt::CaseInsensitive) == 0) return true;
    return group && kBankAccountGroups.contains(group->trimmed(), Qt::CaseInsensitive);
}

bool IsBankAccount(const Db& db, const QString& acno) {
    const QString code = acno.trimmed();
    // No code, or the fixed bank account: nothing to look up.
    if (code.isEmpty() || IsBankAccountOf(code, std::nullopt)) return !code.isEmpty();
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT GName FROM Head WHERE Acno = ? LIMIT 1"), {code});
    return IsBankAccountOf(code, r.isEmpty() ? std::nullopt : std::optional(NullText(r[0][0])));
}

QString EnsurePostingAccount(const Db& db, UnitOfWork& uow, const FixedAccount& a) {
    const QString code = QString::fromLatin1(a.code);
    // An existing account keeps its stored name; a.name serves only a new row. CASH is therefore
    // named by whichever of its two definitions comes first.
    if (auto name = PostingAccountName(db, code)) return *name;
    // Looked at again under the series: the master may save the code meanwhile.
    uow.lock({locks::masterCode(QStringLiteral("Head"), QStringLiteral("Acno"))});
    if (auto name = PostingAccountName(db, code)) return *name;
    const QString group = QString::fromLatin1(a.group);
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Grp WHERE GName = ? LIMIT 1"), {group}).isValid())
        schema::InsertMissingRows(db, schema::StandardGroupSeeds());
    const QString name = QString::fromLatin1(a.name);
    db.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, Add1, Add2, GName, Dr, Cr, CurBal) "
                           "VALUES (?, ?, '', '', ?, 0, 0, '0')"),
            {code, name, group});
    return name;
}

void CreateStartingAccounts(const Db& companyDb) {
    RunAction(companyDb, [&](UnitOfWork& uow) {
        for (const FixedAccount& a :
             {kSaleAc, kPurAc, kCashAc, kBankAc, kIgstAc, kSgstAc, kCgstAc, kCessAc, kRoundAc,
              kInputGstAc, kPurDiscountAc, kPurRoundAc, kPurOtherAc})
            EnsurePostingAccount(companyDb, uow, a);
    });
}

void NameStartingAccounts(Parameters& p) {
    const struct {
        QString Parameters::*code;
        QString Parameters::*name;
        const FixedAccount& account;
    } rows[] = {
        {&Parameters::TaxAcNo, &Parameters::TaxAcName, kInputGstAc},
        {&Parameters::PDiscAcNo, &Parameters::PDiscAcName, kPurDiscountAc},
        {&Parameters::PROffAcNo, &Parameters::PROffAcName, kPurRoundAc},
        {&Parameters::POtherAcNo, &Parameters::POtherAcName, kPurOtherAc},
    };
    for (const auto& r : rows) {
        // A code of blanks counts as empty, and its name is then replaced too, so code and name
        // stay a pair.
        if (!(p.*r.code).trimmed().isEmpty()) continue;
        p.*r.code = QString::fromLatin1(r.account.code);
        p.*r.name = QString::fromLatin1(r.account.name);
    }
}

std::optional<double> LedgerBalance(const Db& db, const QString& whereHead, const QVariant& key,
                                    const QDate* upTo, const QString& rowCondition,
                                    const QVariantList& rowParams) {
    QVariantList params;
    QString rows =
        QStringLiteral("SELECT SUM(%1) FROM LedTbl WHERE LedTbl.Acno = Head.Acno").arg(kLedgerRowNetSql);
    if (upTo) {
        rows += QStringLiteral(" AND LedTbl.Vdate <= ?");
        params << SqlDateParam(*upTo);
    }
    if (!rowCondition.isEmpty()) {
        // The parentheses keep an OR inside the condition from escaping the account and date
        // limits.
        rows += QStringLiteral(" AND (") + rowCondition + u')';
        params << rowParams;
    }
    // The key is bound last because the row subquery, with its day and condition values, stands
    // before the WHERE in the statement. Opening Dr 500 with rows of 200 debit and 50 credit gives
    // 650.
    params << key;
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT COALESCE(Head.Dr, 0) - COALESCE(Head.Cr, 0) + COALESCE((%1), 0) "
                       "FROM Head WHERE %2 ORDER BY Head.AcName, Head.id LIMIT 1")
            .arg(rows, whereHead),
        params);
    if (r.isEmpty()) return std::nullopt;
    return NullVal(r.first().at(0));
}
