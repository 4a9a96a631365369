#include "masters/manufacturers.h"

#include <QSqlQuery>

#include "common/entry_values.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "masters/master_code.h"

namespace {

constexpr MasterTable kMakers{"Company", "CompCode", "CompName", "Company"};

ManufacturerRefusal fromHeld(const Held& h) {
    return {h.message, h.code ? ManufacturerField::Code : ManufacturerField::Name};
}

// A margin stored by older versions as typed ("10%").
double storedMargin(const QString& text) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    if (const auto v = ParseNumberEntry(t, true)) return *v;
    return LeadingNumber(t);
}

}  // namespace

std::optional<ManufacturerRefusal> SaveManufacturer(const Db& db, UnitOfWork& uow,
                                                    const ManufacturerEntry& entry,
                                                    const QString& loadedName, bool codeProposed,
                                                    QString* takenCode) {
    ManufacturerEntry e = entry;
    e.name = KeyText(e.name);
    e.code = KeyText(e.code);
    for (QString* t :
         {&e.add1, &e.add2, &e.state, &e.phone, &e.fax, &e.email, &e.acno, &e.acname, &e.shortName})
        *t = CleanTypedText(*t);
    if (e.name.isEmpty())
        return ManufacturerRefusal{QStringLiteral("Invalid Company !!"), ManufacturerField::Name};
    if (const auto r = TooLong(QStringLiteral("Name"), e.name,
                               {{"Company", "CompName"}, {"Product", "Company"}}))
        return ManufacturerRefusal{*r, ManufacturerField::Name};
    if (const auto r = TooLong(QStringLiteral("Code"), e.code, {{"Company", "CompCode"}}))
        return ManufacturerRefusal{*r, ManufacturerField::Code};
    // The code and name are looked up, then written: under the code series.
    LockMasterCodeSeries(uow, MasterCode::Manufacturer);
    const bool isNew = e.id == 0;
    if (isNew && codeProposed) e.code = TakeMasterCode(db, uow, MasterCode::Manufacturer, e.name);
    if (takenCode) *takenCode = e.code;
    if (isNew && e.code.isEmpty()) {
        // An empty code is taken once too.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT CompName FROM Company WHERE CompCode = ? ORDER BY id LIMIT 1"),
            {e.code});
        if (NextRow(q))
            return ManufacturerRefusal{HeldBy(QString::fromUtf8(kMakers.what), QString(),
                                              NullText(q.value(0)), QStringLiteral("code")),
                                       ManufacturerField::Code};
    }
    if (const auto held = HeldInTable(db, kMakers, isNew ? e.code : QString(), e.name, e.id))
        return fromHeld(*held);
    const QString margin = PlainNumber(e.margin);
    if (isNew) {
        db.exec(QStringLiteral("INSERT INTO Company (CompName, CompCode, Add1, Add2, Phone, Email, "
                               "Fax, State, Margen, AcNo, AcName, SName) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {e.name, e.code, e.add1, e.add2, e.phone, e.email, e.fax, e.state, margin, e.acno,
                 e.acname, e.shortName});
        return std::nullopt;
    }
    // The loaded row keeps its code.
    db.exec(QStringLiteral("UPDATE Company SET CompName = ?, Add1 = ?, Add2 = ?, Phone = ?, "
                           "Email = ?, Fax = ?, State = ?, Margen = ?, AcNo = ?, AcName = ?, "
                           "SName = ? WHERE id = ?"),
            {e.name, e.add1, e.add2, e.phone, e.email, e.fax, e.state, margin, e.acno, e.acname,
             e.shortName, e.id});
    if (!loadedName.isEmpty())
        db.exec(QStringLiteral("UPDATE Product SET Company = ? WHERE Company = ?"),
                {e.name, loadedName});
    return std::nullopt;
}

std::optional<ManufacturerRefusal> SaveManufacturer(const Db& db, const ManufacturerEntry& entry,
                                                    const QString& loadedName, bool codeProposed,
                                                    QString* takenCode) {
    return SaveOrSayTaken(
        db,
        [&](UnitOfWork& uow) {
            return SaveManufacturer(db, uow, entry, loadedName, codeProposed, takenCode);
        },
        [&] {
            return std::optional<ManufacturerRefusal>(ManufacturerRefusal{
                TakenAfterAll(db, kMakers, KeyText(entry.code), KeyText(entry.name)),
                ManufacturerField::Code});
        });
}

std::optional<ManufacturerEntry> LoadManufacturer(const Db& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT CompName, CompCode, Add1, Add2, State, Phone, "
                                         "Fax, Email, Margen, AcNo, AcName, SName, id FROM Company "
                                         "WHERE id = ?"),
                          {id});
    if (!NextRow(q)) return std::nullopt;
    ManufacturerEntry e;
    QString margin;
    QString* fields[] = {&e.name, &e.code,  &e.add1, &e.add2, &e.state,  &e.phone,
                         &e.fax,  &e.email, &margin, &e.acno, &e.acname, &e.shortName};
    for (int i = 0; i < 12; ++i) *fields[i] = NullText(q.value(i));
    e.margin = storedMargin(margin);
    e.id = q.value(12).toLongLong();
    return e;
}

QList<ListRow> ManufacturerRows(const Db& db) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT CompCode, CompName, Add1, Add2, State, Phone, "
                               "Fax, Email, id FROM Company ORDER BY CompName, id"));
    QList<ListRow> rows;
    while (NextRow(q)) {
        ListRow r{q.value(8).toLongLong(), {}};
        for (int i = 0; i < 8; ++i) r.cells << NullText(q.value(i));
        rows << r;
    }
    return rows;
}

QList<QStringList> ManufacturerList(const Db& db) { return CellsOf(ManufacturerRows(db)); }

std::optional<QString> DeleteManufacturer(const Db& db, UnitOfWork&, qint64 id) {
    const QString name =
        NullText(db.scalar(QStringLiteral("SELECT CompName FROM Company WHERE id = ?"), {id}));
    // Items name the manufacturer: another row of that name still serves them.
    if (!name.isEmpty() && !NameHeldElsewhere(db, kMakers, id)) {
        Users users;
        AddItemUsers(users, db, QStringLiteral("Company = ?"), {name});
        if (users.total > 0) return InUseRefusal(QStringLiteral("Company %1").arg(name), users);
    }
    db.exec(QStringLiteral("DELETE FROM Company WHERE id = ?"), {id});
    return std::nullopt;
}

std::optional<QString> DeleteManufacturer(const Db& db, qint64 id) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteManufacturer(db, uow, id); });
}

static QStringList supplierColumn(const Db& db, const QString& sql) {
    QSqlQuery q = db.exec(sql, {QStringLiteral("S")});
    QStringList out;
    while (NextRow(q)) out << NullText(q.value(0));
    return out;
}

QStringList SupplierAccountNumbers(const Db& db) {
    return supplierColumn(db, QStringLiteral("SELECT Acno FROM Head WHERE AcType = ? ORDER BY id"));
}

QStringList SupplierAccountNames(const Db& db) {
    return supplierColumn(db,
                          QStringLiteral("SELECT AcName FROM Head WHERE AcType = ? ORDER BY id"));
}
