#include "masters/tax_types.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "common/text_format.h"

double InclusiveTaxShare(double rate) {
    if (rate <= 0)
        return 0;
    return 100.0 * rate / (100.0 + rate);
}

static QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

std::optional<Refusal> SaveTaxType(const Db& db, UnitOfWork& uow, const TaxTypeEntry& e, bool isNew,
                                   bool reRate) {
    if (e.name.isEmpty())
        return Refusal{QStringLiteral("Invalid Tax  Name "), int(TaxTypeField::Name)};
    if (e.code.isEmpty())
        return Refusal{QStringLiteral("Invalid tax Code"), int(TaxTypeField::Code)};
    if (e.rate.isEmpty())
        return Refusal{QStringLiteral("Invalid Rate"), int(TaxTypeField::Rate)};
    const double rate = LeadingNumber(e.rate);
    if (isNew) {
        db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype, Stax, Cst, "
                               "Acno, Acname, OnMRP, OnDiscount, OnInclusive) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {e.code, e.name, rate, e.type, e.inclusiveShare, e.cess, e.acno, e.acname,
                 flag(e.onMrp), flag(e.onDiscount), flag(e.onInclusive)});
    } else {
        db.exec(QStringLiteral("UPDATE Tax SET taxname = ?, taxRate = ?, taxtype = ?, Cst = ?, "
                               "Acno = ?, Acname = ?, OnMRP = ?, OnDiscount = ?, Stax = ?, "
                               "OnInclusive = ? WHERE TaxCode = ?"),
                {e.name, rate, e.type, e.cess, e.acno, e.acname, flag(e.onMrp),
                 flag(e.onDiscount), e.inclusiveShare, flag(e.onInclusive), e.code});
        if (e.onInclusive && reRate) ReRateTaxLines(db, uow, e.code);
    }
    return std::nullopt;
}

std::optional<Refusal> SaveTaxType(const Db& db, const TaxTypeEntry& e, bool isNew, bool reRate) {
    return RunAction(db, [&](UnitOfWork& uow) { return SaveTaxType(db, uow, e, isNew, reRate); });
}

std::optional<TaxTypeEntry> LoadTaxType(const Db& db, const QString& code) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT TaxCode, taxname, taxtype, taxRate, Stax, Cst, Acno, Acname, "
                       "OnMRP, OnDiscount, OnInclusive FROM Tax WHERE TaxCode = ?"),
        {code});
    if (!q.next())
        return std::nullopt;
    TaxTypeEntry e;
    e.code = NullText(q.value(0));
    e.name = NullText(q.value(1));
    e.type = NullText(q.value(2));
    e.rate = QString::number(NullVal(q.value(3)));
    e.inclusiveShare = NullVal(q.value(4));
    e.cess = NullVal(q.value(5));
    e.acno = NullText(q.value(6));
    e.acname = NullText(q.value(7));
    e.onMrp = NullText(q.value(8)) == QLatin1String("1");
    e.onDiscount = NullText(q.value(9)) == QLatin1String("1");
    e.onInclusive = NullText(q.value(10)) == QLatin1String("1");
    return e;
}

int ReRateTaxLines(const Db& db, UnitOfWork&, const QString& code) {
    const double share = NullVal(db.scalar(
        QStringLiteral("SELECT Stax FROM Tax WHERE TaxCode = ?"), {code}));
    // Each line from its own rate (per line, not per bill and item).
    return db.execCount(QStringLiteral("UPDATE Sld SET IRATE = Rate - Rate * ? * 0.01, "
                                       "IDISC = ? WHERE Tax = ? AND Rate > 0"),
                        {share, share, code});
}

QString TaxTypeUsage(const Db& db, const QString& code) {
    struct Use {
        const char* sql;
        const char* what;
    };
    static const Use uses[] = {
        {"SELECT COUNT(*) FROM Product WHERE Stax = ? OR PTax = ?", "items"},
        {"SELECT COUNT(*) FROM Sld WHERE Tax = ? OR Tax = ?", "document lines"},
        {"SELECT COUNT(*) FROM HSN WHERE STAX1 = ? OR STAX2 = ?", "HSN codes"},
    };
    QStringList parts;
    for (const Use& u : uses) {
        const int n = db.scalar(QString::fromLatin1(u.sql), {code, code}).toInt();
        if (n > 0)
            parts << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(u.what));
    }
    return parts.join(QStringLiteral(", "));
}

std::optional<QString> DeleteTaxType(const Db& db, UnitOfWork&, const QString& code) {
    const QString used = TaxTypeUsage(db, code);
    if (!used.isEmpty())
        return QStringLiteral("Tax type %1 is used by %2; it cannot be deleted.").arg(code, used);
    db.exec(QStringLiteral("DELETE FROM Tax WHERE TaxCode = ?"), {code});
    return std::nullopt;
}

std::optional<QString> DeleteTaxType(const Db& db, const QString& code) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteTaxType(db, uow, code); });
}

QList<QStringList> TaxTypeList(const Db& db) {
    QList<QStringList> rows;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT TaxCode, taxname, taxRate, taxtype, Cst, Stax, Acname FROM Tax ORDER BY id"));
    const auto money = [](const QVariant& v) {
        return FormatNumber(NullVal(v), QStringLiteral("#0.00"));
    };
    while (q.next())
        rows << QStringList{NullText(q.value(0)), NullText(q.value(1)), money(q.value(2)),
                            NullText(q.value(3)), money(q.value(4)), money(q.value(5)),
                            NullText(q.value(6))};
    return rows;
}

QStringList SaleTaxCodes(const Db& db) {
    QStringList codes;
    QSqlQuery q = db.exec(QStringLiteral("SELECT TaxCode FROM Tax WHERE taxtype = ?"),
                          {QStringLiteral("Sale")});
    while (q.next())
        codes << NullText(q.value(0));
    return codes;
}

QString AccountCodeOfName(const Db& db, const QString& name) {
    return NullText(db.scalar(QStringLiteral("SELECT Acno FROM Head WHERE AcName = ?"), {name}));
}
