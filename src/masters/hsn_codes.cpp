#include "masters/hsn_codes.h"

#include <QSqlQuery>

#include "common/entry_values.h"
#include "common/nulls.h"

namespace {

const QString kWhat = QStringLiteral("HSN");
constexpr MasterTable kHsn{"HSN", "HSNCODE", "SHORTNAME", "HSN"};

std::optional<Refusal> heldByOther(const Db& db, const QString& column, const QString& value,
                                   qint64 self, const QString& field, HsnField box) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT HSNCODE, SHORTNAME FROM HSN WHERE %1 = ? AND id <> ? "
                               "ORDER BY id LIMIT 1")
                    .arg(column),
                {value, self});
    if (!NextRow(q)) return std::nullopt;
    return Refusal{HeldBy(kWhat, NullText(q.value(0)), NullText(q.value(1)), field), int(box)};
}

}  // namespace

std::optional<Refusal> SaveHsn(const Db& db, UnitOfWork& uow, const HsnEntry& entry) {
    HsnEntry e = entry;
    e.code = KeyText(e.code);
    e.shortName = KeyText(e.shortName);
    e.unit = CleanTypedText(e.unit);
    e.stax1 = KeyText(e.stax1);
    e.stax2 = KeyText(e.stax2);
    if (e.shortName.isEmpty())
        return Refusal{QStringLiteral("Blank Name Not Allow Please Enterd   !!"),
                       int(HsnField::Name)};
    if (e.code.isEmpty())
        return Refusal{QStringLiteral("Blank HSN CODE Not Allow Please Enterd   !!"),
                       int(HsnField::Code)};
    if (const auto r = TooLong(QStringLiteral("HSN Code"), e.code,
                               {{"HSN", "HSNCODE"}, {"Product", "HSNCODE"}}))
        return Refusal{*r, int(HsnField::Code)};
    if (const auto r = TooLong(QStringLiteral("Short Name"), e.shortName, {{"HSN", "SHORTNAME"}}))
        return Refusal{*r, int(HsnField::Name)};
    const int multi = e.multiTax ? 1 : 0;
    // Checked, then written: one save of an HSN code at a time.
    uow.lock({locks::lookupKey(QStringLiteral("HSN"), QString())});
    if (e.id == 0) {
        if (auto r = heldByOther(db, QStringLiteral("HSNCODE"), e.code, 0, QStringLiteral("code"),
                                 HsnField::Code))
            return r;
    }
    if (auto r = heldByOther(db, QStringLiteral("SHORTNAME"), e.shortName, e.id,
                             QStringLiteral("short name"), HsnField::Name))
        return r;
    if (e.id == 0)
        db.exec(QStringLiteral("INSERT INTO HSN (SHORTNAME, HSNCODE, UNIT, MULTITAX, ONVALUE, "
                               "STAX1, STAX2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {e.shortName, e.code, e.unit, multi, e.onValue, e.stax1, e.stax2});
    else
        db.exec(QStringLiteral("UPDATE HSN SET SHORTNAME = ?, UNIT = ?, MULTITAX = ?, ONVALUE = ?, "
                               "STAX1 = ?, STAX2 = ? WHERE id = ?"),
                {e.shortName, e.unit, multi, e.onValue, e.stax1, e.stax2, e.id});
    return std::nullopt;
}

std::optional<Refusal> SaveHsn(const Db& db, const HsnEntry& e) {
    return SaveOrSayTaken(
        db, [&](UnitOfWork& uow) { return SaveHsn(db, uow, e); },
        [&] {
            return std::optional<Refusal>(
                Refusal{CodeTakenMeanwhile(KeyText(e.code)), int(HsnField::Code)});
        });
}

std::optional<HsnEntry> LoadHsn(const Db& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT HSNCODE, SHORTNAME, UNIT, MULTITAX, ONVALUE, "
                                         "STAX1, STAX2, id FROM HSN WHERE id = ?"),
                          {id});
    if (!NextRow(q)) return std::nullopt;
    HsnEntry e;
    e.code = NullText(q.value(0));
    e.shortName = NullText(q.value(1));
    e.unit = NullText(q.value(2));
    e.multiTax = NullVal(q.value(3)) != 0;
    e.onValue = NullVal(q.value(4));
    e.stax1 = NullText(q.value(5));
    e.stax2 = NullText(q.value(6));
    e.id = q.value(7).toLongLong();
    return e;
}

int HsnCount(const Db& db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM HSN")).toInt(); }

QList<ListRow> HsnRows(const Db& db) {
    QList<ListRow> rows;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT HSNCODE, SHORTNAME, UNIT, MULTITAX, ONVALUE, "
                               "STAX1, STAX2, id FROM HSN ORDER BY HSNCODE, id"));
    while (NextRow(q)) {
        ListRow r{q.value(7).toLongLong(), {}};
        for (int i = 0; i < 7; ++i) r.cells << NullText(q.value(i));
        rows << r;
    }
    return rows;
}

QList<QStringList> HsnList(const Db& db) { return CellsOf(HsnRows(db)); }

std::optional<QString> DeleteHsn(const Db& db, UnitOfWork&, qint64 id) {
    const QString code =
        NullText(db.scalar(QStringLiteral("SELECT HSNCODE FROM HSN WHERE id = ?"), {id}));
    // Another row of the same code still answers for the items.
    if (!code.isEmpty() && !CodeHeldElsewhere(db, kHsn, id)) {
        Users users;
        AddItemUsers(users, db, QStringLiteral("HSNCODE = ?"), {code});
        if (users.total > 0) return InUseRefusal(QStringLiteral("HSN code %1").arg(code), users);
    }
    db.exec(QStringLiteral("DELETE FROM HSN WHERE id = ?"), {id});
    return std::nullopt;
}

std::optional<QString> DeleteHsn(const Db& db, qint64 id) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteHsn(db, uow, id); });
}

std::optional<HsnSlabs> ItemTwoSlabRule(const Db& db, const QString& icode) {
    const QHash<QString, HsnSlabs> rules = ItemTwoSlabRules(db, {icode});
    const auto it = rules.find(icode.trimmed().toUpper());
    if (it == rules.end()) return std::nullopt;
    return it.value();
}

QHash<QString, HsnSlabs> ItemTwoSlabRules(const Db& db, const QStringList& icodes) {
    QHash<QString, HsnSlabs> out;
    QVariantList params;
    for (const QString& c : icodes) params << c.trimmed();
    if (params.isEmpty()) return out;
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT Product.ICode, HSN.ONVALUE, HSN.STAX1, HSN.STAX2, "
                       "(SELECT TaxRate FROM Tax WHERE TaxCode = HSN.STAX1 LIMIT 1), "
                       "(SELECT TaxRate FROM Tax WHERE TaxCode = HSN.STAX2 LIMIT 1) "
                       "FROM Product JOIN HSN ON HSN.HSNCODE = Product.HSNCODE "
                       "WHERE Product.ICode IN (%1) AND HSN.MULTITAX = 1 ORDER BY HSN.id")
            .arg(QStringList(params.size(), QStringLiteral("?")).join(QLatin1Char(','))),
        params);
    for (const QVariantList& r : rows) {
        const QString k = NullText(r[0]).trimmed().toUpper();
        if (out.contains(k)) continue;  // the first code found counts
        out.insert(k, HsnSlabs{NullVal(r[1]), NullText(r[2]), NullText(r[3]), NullVal(r[4]),
                               NullVal(r[5])});
    }
    return out;
}

HsnSlabPick PickHsnSlab(const HsnSlabs& slabs, double valuePerUnit) {
    if (valuePerUnit < slabs.onValue) return {slabs.stax1, slabs.rate1};
    return {slabs.stax2, slabs.rate2};
}
