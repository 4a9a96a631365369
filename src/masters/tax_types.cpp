#include "masters/tax_types.h"

#include <QSqlQuery>

#include "common/entry_values.h"
#include "common/nulls.h"
#include "common/text_format.h"

namespace {

QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

const QString kWhat = QStringLiteral("Tax type");
constexpr MasterTable kTaxTypes{"Tax", "TaxCode", "taxname", "Tax type"};

// The first other row holding the value in that column (without letter case).
std::optional<Refusal> heldByOther(const Db& db, const QString& where, const QVariantList& params,
                                   const QString& field, TaxTypeField box) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT TaxCode, taxname FROM Tax WHERE ") + where +
                              QStringLiteral(" ORDER BY id LIMIT 1"),
                          params);
    if (!NextRow(q)) return std::nullopt;
    return Refusal{HeldBy(kWhat, NullText(q.value(0)), NullText(q.value(1)), field), int(box)};
}

}  // namespace

double InclusiveTaxShare(double rate) {
    if (rate <= 0) return 0;
    return 100.0 * rate / (100.0 + rate);
}

std::optional<Refusal> SaveTaxType(const Db& db, UnitOfWork& uow, const TaxTypeEntry& entry,
                                   bool isNew, bool reRate) {
    TaxTypeEntry e = entry;
    e.code = KeyText(e.code);
    e.name = KeyText(e.name);
    e.acname = CleanTypedText(e.acname);
    if (e.name.isEmpty())
        return Refusal{QStringLiteral("Invalid Tax  Name "), int(TaxTypeField::Name)};
    if (e.code.isEmpty())
        return Refusal{QStringLiteral("Invalid tax Code"), int(TaxTypeField::Code)};
    if (!e.rate) return Refusal{QStringLiteral("Invalid Rate"), int(TaxTypeField::Rate)};
    if (const auto r = TooLong(QStringLiteral("Code"), e.code,
                               {{"Tax", "TaxCode"}, {"Product", "Stax"}, {"Sld", "Tax"}}))
        return Refusal{*r, int(TaxTypeField::Code)};
    if (const auto r = TooLong(QStringLiteral("Name"), e.name, {{"Tax", "taxname"}}))
        return Refusal{*r, int(TaxTypeField::Name)};
    // Checked, then written: one save of a tax type at a time.
    uow.lock({locks::lookupKey(QStringLiteral("Tax"), QString())});
    if (!isNew && e.id == 0) {
        e.id = db.scalar(QStringLiteral("SELECT id FROM Tax WHERE TaxCode = ? ORDER BY id LIMIT 1"),
                         {e.code})
                   .toLongLong();
        if (e.id == 0) return std::nullopt;  // nothing of that code to update
    }
    const qint64 self = isNew ? 0 : e.id;
    if (isNew) {
        if (auto r = heldByOther(db, QStringLiteral("TaxCode = ?"), {e.code},
                                 QStringLiteral("code"), TaxTypeField::Code))
            return r;
    }
    if (auto r = heldByOther(db, QStringLiteral("taxname = ? AND taxtype = ? AND id <> ?"),
                             {e.name, e.type, self}, QStringLiteral("name"), TaxTypeField::Name))
        return r;
    const double rate = *e.rate;
    if (isNew) {
        db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype, Stax, Cst, "
                               "Acno, Acname, OnMRP, OnDiscount, OnInclusive) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {e.code, e.name, rate, e.type, e.inclusiveShare, e.cess, e.acno, e.acname,
                 flag(e.onMrp), flag(e.onDiscount), flag(e.onInclusive)});
        return std::nullopt;
    }
    // The row loaded keeps its code: lines and items name it.
    db.exec(QStringLiteral("UPDATE Tax SET taxname = ?, taxRate = ?, taxtype = ?, Cst = ?, "
                           "Acno = ?, Acname = ?, OnMRP = ?, OnDiscount = ?, Stax = ?, "
                           "OnInclusive = ? WHERE id = ?"),
            {e.name, rate, e.type, e.cess, e.acno, e.acname, flag(e.onMrp), flag(e.onDiscount),
             e.inclusiveShare, flag(e.onInclusive), e.id});
    if (e.onInclusive && reRate) {
        const QString code =
            NullText(db.scalar(QStringLiteral("SELECT TaxCode FROM Tax WHERE id = ?"), {e.id}));
        ReRateTaxLines(db, uow, code);
    }
    return std::nullopt;
}

std::optional<Refusal> SaveTaxType(const Db& db, const TaxTypeEntry& e, bool isNew, bool reRate) {
    return SaveOrSayTaken(
        db, [&](UnitOfWork& uow) { return SaveTaxType(db, uow, e, isNew, reRate); },
        [&] {
            return std::optional<Refusal>(
                Refusal{CodeTakenMeanwhile(KeyText(e.code)), int(TaxTypeField::Code)});
        });
}

std::optional<TaxTypeEntry> LoadTaxType(const Db& db, qint64 id) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT TaxCode, taxname, taxtype, taxRate, Stax, Cst, Acno, Acname, "
                       "OnMRP, OnDiscount, OnInclusive, id FROM Tax WHERE id = ?"),
        {id});
    if (!NextRow(q)) return std::nullopt;
    TaxTypeEntry e;
    e.code = NullText(q.value(0));
    e.name = NullText(q.value(1));
    e.type = NullText(q.value(2));
    e.rate = NullVal(q.value(3));
    e.inclusiveShare = NullVal(q.value(4));
    e.cess = NullVal(q.value(5));
    e.acno = NullText(q.value(6));
    e.acname = NullText(q.value(7));
    e.onMrp = NullText(q.value(8)) == QLatin1String("1");
    e.onDiscount = NullText(q.value(9)) == QLatin1String("1");
    e.onInclusive = NullText(q.value(10)) == QLatin1String("1");
    e.id = q.value(11).toLongLong();
    return e;
}

int ReRateTaxLines(const Db& db, UnitOfWork&, const QString& code) {
    const double share = NullVal(db.scalar(
        QStringLiteral("SELECT Stax FROM Tax WHERE TaxCode = ? ORDER BY id LIMIT 1"), {code}));
    // Each line from its own rate (per line, not per bill and item).
    return db.execCount(QStringLiteral("UPDATE Sld SET IRATE = Rate - Rate * ? * 0.01, "
                                       "IDISC = ? WHERE Tax = ? AND Rate > 0"),
                        {share, share, code});
}

Users TaxTypeUsers(const Db& db, qint64 id) {
    Users users;
    const QString code =
        NullText(db.scalar(QStringLiteral("SELECT TaxCode FROM Tax WHERE id = ?"), {id}));
    if (code.isEmpty()) return users;
    // Another row of the same code still answers for it.
    if (CodeHeldElsewhere(db, kTaxTypes, id)) return users;
    AddItemUsers(users, db, QStringLiteral("Stax = ? OR PTax = ?"), {code, code});
    AddUsers(users, db,
             QStringLiteral("SELECT 'HSN code ' || HSNCODE FROM HSN "
                            "WHERE STAX1 = ? OR STAX2 = ? ORDER BY HSNCODE LIMIT 3"),
             QStringLiteral("SELECT COUNT(*) FROM HSN WHERE STAX1 = ? OR STAX2 = ?"), {code, code});
    AddUsers(users, db,
             QStringLiteral("SELECT DISTINCT 'bill ' || Billno FROM Sld WHERE Tax = ? "
                            "ORDER BY 1 LIMIT 3"),
             QStringLiteral("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Tax = ?"), {code});
    return users;
}

std::optional<QString> DeleteTaxType(const Db& db, UnitOfWork&, qint64 id) {
    const Users users = TaxTypeUsers(db, id);
    if (users.total > 0) {
        const QString code =
            NullText(db.scalar(QStringLiteral("SELECT TaxCode FROM Tax WHERE id = ?"), {id}));
        return InUseRefusal(QStringLiteral("Tax type %1").arg(code), users);
    }
    db.exec(QStringLiteral("DELETE FROM Tax WHERE id = ?"), {id});
    return std::nullopt;
}

std::optional<QString> DeleteTaxType(const Db& db, qint64 id) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteTaxType(db, uow, id); });
}

QList<ListRow> TaxTypeList(const Db& db) {
    QList<ListRow> rows;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT TaxCode, taxname, taxRate, taxtype, Cst, Stax, Acname, id FROM Tax ORDER BY id"));
    const auto money = [](const QVariant& v) {
        return FormatNumber(NullVal(v), QStringLiteral("#0.00"));
    };
    while (NextRow(q))
        rows << ListRow{
            q.value(7).toLongLong(),
            {NullText(q.value(0)), NullText(q.value(1)), money(q.value(2)), NullText(q.value(3)),
             money(q.value(4)), money(q.value(5)), NullText(q.value(6))}};
    return rows;
}

QStringList SaleTaxCodes(const Db& db) {
    QStringList codes;
    QSqlQuery q = db.exec(QStringLiteral("SELECT TaxCode FROM Tax WHERE taxtype = ? ORDER BY id"),
                          {QStringLiteral("Sale")});
    while (NextRow(q)) codes << NullText(q.value(0));
    return codes;
}

QString AccountCodeOfName(const Db& db, const QString& name) {
    return NullText(db.scalar(QStringLiteral("SELECT Acno FROM Head WHERE AcName = ?"), {name}));
}
