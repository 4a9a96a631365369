#include "masters/hsn_codes.h"

#include <QSqlQuery>

#include "common/nulls.h"

std::optional<Refusal> SaveHsn(const Db& db, UnitOfWork& uow, const HsnEntry& e) {
    if (e.shortName.trimmed().isEmpty())
        return Refusal{QStringLiteral("Blank Name Not Allow Please Enterd   !!"),
                       int(HsnField::Name)};
    if (e.code.trimmed().isEmpty())
        return Refusal{QStringLiteral("Blank HSN CODE Not Allow Please Enterd   !!"),
                       int(HsnField::Code)};
    const int multi = e.multiTax ? 1 : 0;
    const double onValue = LeadingNumber(e.onValue);
    uow.lock({locks::lookupKey(QStringLiteral("HSN.HSNCODE"), e.code)});
    const int n =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM HSN WHERE HSNCODE = ?"), {e.code}).toInt();
    if (n == 0)
        db.exec(QStringLiteral("INSERT INTO HSN (SHORTNAME, HSNCODE, UNIT, MULTITAX, ONVALUE, "
                               "STAX1, STAX2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {e.shortName, e.code, e.unit, multi, onValue, e.stax1, e.stax2});
    else
        db.exec(QStringLiteral("UPDATE HSN SET SHORTNAME = ?, UNIT = ?, MULTITAX = ?, ONVALUE = ?, "
                               "STAX1 = ?, STAX2 = ? WHERE HSNCODE = ?"),
                {e.shortName, e.unit, multi, onValue, e.stax1, e.stax2, e.code});
    return std::nullopt;
}

std::optional<Refusal> SaveHsn(const Db& db, const HsnEntry& e) {
    return RunAction(db, [&](UnitOfWork& uow) { return SaveHsn(db, uow, e); });
}

std::optional<HsnEntry> LoadHsn(const Db& db, const QString& code) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT HSNCODE, SHORTNAME, UNIT, MULTITAX, ONVALUE, "
                                         "STAX1, STAX2 FROM HSN WHERE HSNCODE = ?"),
                          {code});
    if (!q.next())
        return std::nullopt;
    HsnEntry e;
    e.code = NullText(q.value(0));
    e.shortName = NullText(q.value(1));
    e.unit = NullText(q.value(2));
    e.multiTax = NullVal(q.value(3)) != 0;
    e.onValue = QString::number(NullVal(q.value(4)));
    e.stax1 = NullText(q.value(5));
    e.stax2 = NullText(q.value(6));
    return e;
}

int HsnCount(const Db& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM HSN")).toInt();
}

QList<QStringList> HsnList(const Db& db) {
    QList<QStringList> rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT HSNCODE, SHORTNAME, UNIT, MULTITAX, ONVALUE, "
                                         "STAX1, STAX2 FROM HSN ORDER BY HSNCODE"));
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 7; ++i)
            r << NullText(q.value(i));
        rows << r;
    }
    return rows;
}

std::optional<QString> DeleteHsn(const Db& db, UnitOfWork&, const QString& code) {
    const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE HSNCODE = ?"),
                            {code})
                      .toInt();
    if (n > 0)
        return QStringLiteral("HSN code %1 is used by %2 items; it cannot be deleted.")
            .arg(code)
            .arg(n);
    db.exec(QStringLiteral("DELETE FROM HSN WHERE HSNCODE = ?"), {code});
    return std::nullopt;
}

std::optional<QString> DeleteHsn(const Db& db, const QString& code) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteHsn(db, uow, code); });
}
