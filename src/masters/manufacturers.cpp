#include "masters/manufacturers.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "masters/master_code.h"

std::optional<QString> SaveManufacturer(const Db& db, UnitOfWork& uow,
                                        const ManufacturerEntry& entry, const QString& loadedName,
                                        bool codeProposed, QString* takenCode) {
    ManufacturerEntry e = entry;
    if (e.name.trimmed().isEmpty())
        return QStringLiteral("Invalid Company !!");
    // One form of the margin for insert and update: its number.
    const QString margin = QString::number(LeadingNumber(e.margin));
    // The code is looked up, then inserted: under the code series.
    LockMasterCodeSeries(uow, MasterCode::Manufacturer);
    if (codeProposed)
        e.code = TakeMasterCode(db, uow, MasterCode::Manufacturer, e.name);
    if (takenCode)
        *takenCode = e.code;
    const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Company WHERE CompCode = ?"),
                            {e.code})
                      .toInt();
    if (n == 0) {
        db.exec(QStringLiteral("INSERT INTO Company (CompName, CompCode, Add1, Add2, Phone, Email, "
                               "Fax, State, Margen, AcNo, AcName, SName) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {e.name, e.code, e.add1, e.add2, e.phone, e.email, e.fax, e.state, margin, e.acno,
                 e.acname, e.shortName});
    } else {
        db.exec(QStringLiteral("UPDATE Company SET CompName = ?, Add1 = ?, Add2 = ?, Phone = ?, "
                               "Email = ?, Fax = ?, State = ?, Margen = ?, AcNo = ?, AcName = ?, "
                               "SName = ? WHERE CompCode = ?"),
                {e.name, e.add1, e.add2, e.phone, e.email, e.fax, e.state, margin, e.acno,
                 e.acname, e.shortName, e.code});
        if (!loadedName.isEmpty())
            db.exec(QStringLiteral("UPDATE Product SET Company = ? WHERE Company = ?"),
                    {e.name, loadedName});
    }
    return std::nullopt;
}

std::optional<QString> SaveManufacturer(const Db& db, const ManufacturerEntry& entry,
                                        const QString& loadedName, bool codeProposed,
                                        QString* takenCode) {
    return RunAction(db, [&](UnitOfWork& uow) {
        return SaveManufacturer(db, uow, entry, loadedName, codeProposed, takenCode);
    });
}

std::optional<ManufacturerEntry> LoadManufacturer(const Db& db, const QString& code) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT CompName, CompCode, Add1, Add2, State, Phone, "
                                         "Fax, Email, Margen, AcNo, AcName, SName FROM Company "
                                         "WHERE CompCode = ?"),
                          {code});
    if (!q.next())
        return std::nullopt;
    ManufacturerEntry e;
    QString* fields[] = {&e.name,  &e.code,  &e.add1,   &e.add2, &e.state,  &e.phone,
                         &e.fax,   &e.email, &e.margin, &e.acno, &e.acname, &e.shortName};
    for (int i = 0; i < 12; ++i)
        *fields[i] = NullText(q.value(i));
    return e;
}

QList<QStringList> ManufacturerList(const Db& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT CompCode, CompName, Add1, Add2, State, Phone, "
                                         "Fax, Email FROM Company ORDER BY CompName"));
    QList<QStringList> rows;
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 8; ++i)
            r << NullText(q.value(i));
        rows << r;
    }
    return rows;
}

std::optional<QString> DeleteManufacturer(const Db& db, UnitOfWork&, const QString& code) {
    const QString name = NullText(
        db.scalar(QStringLiteral("SELECT CompName FROM Company WHERE CompCode = ?"), {code}));
    const int n =
        name.isEmpty()
            ? 0
            : db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE Company = ?"), {name})
                  .toInt();
    if (n > 0)
        return QStringLiteral("Company %1 is used by %2 items; it cannot be deleted.")
            .arg(name)
            .arg(n);
    db.exec(QStringLiteral("DELETE FROM Company WHERE CompCode = ?"), {code});
    return std::nullopt;
}

std::optional<QString> DeleteManufacturer(const Db& db, const QString& code) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteManufacturer(db, uow, code); });
}

static QStringList supplierColumn(const Db& db, const QString& sql) {
    QSqlQuery q = db.exec(sql, {QStringLiteral("S")});
    QStringList out;
    while (q.next())
        out << NullText(q.value(0));
    return out;
}

QStringList SupplierAccountNumbers(const Db& db) {
    return supplierColumn(db,
                          QStringLiteral("SELECT Acno FROM Head WHERE AcType = ? ORDER BY id"));
}

QStringList SupplierAccountNames(const Db& db) {
    return supplierColumn(
        db, QStringLiteral("SELECT AcName FROM Head WHERE AcType = ? ORDER BY id"));
}
