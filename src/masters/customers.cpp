#include "masters/customers.h"

#include <QSqlQuery>

#include "db/app_error.h"

namespace {

const char* kCustColumns =
    "MOBILE, EMAIL, CNAME, ADD1, ADD2, ADD3, AREA, CITY, DISC, OPPOINT, DOB, DOA, ProspectType, "
    "LEADBY, GSTNO, REGISTATIONTYPE, PHONE, PIN";

CustomerEntry readCustomer(const QSqlQuery& q) {
    CustomerEntry e;
    e.mobile = q.value(0).toString();
    e.email = q.value(1).toString();
    e.name = q.value(2).toString();
    e.add1 = q.value(3).toString();
    e.add2 = q.value(4).toString();
    e.add3 = q.value(5).toString();
    e.area = q.value(6).toString();
    e.city = q.value(7).toString();
    e.disc = q.value(8).toDouble();
    e.opPoint = q.value(9).toDouble();
    e.dob = q.value(10).toString();
    e.doa = q.value(11).toString();
    e.prospectType = q.value(12).toString();
    e.leadBy = q.value(13).toString();
    e.gstNo = q.value(14).toString();
    e.regType = q.value(15).toString();
    e.phone = q.value(16).toString();
    e.pin = q.value(17).toString();
    return e;
}

}  // namespace

CustomerKind CustomerKindForMode(const QString& formMode) {
    return formMode == QLatin1String("CUSTOMER") ? CustomerKind::Customer : CustomerKind::Prospect;
}

QString CustomerRefusal(const CustomerEntry& e) {
    if (e.mobile.size() <= 9) return kCustInvalidMobile;
    if (e.name.trimmed().isEmpty()) return kCustInvalidName;
    return {};
}

bool FamilyMobileAccepted(const QString& mobile) { return mobile.size() > 9; }

bool SaveCustomer(const Db& db, const CustomerEntry& e, CustomerKind kind) {
    const QString refusal = CustomerRefusal(e);
    if (!refusal.isEmpty()) throw AppError(refusal);
    UnitOfWork uow(db);
    const bool exists =
        db.scalar(QStringLiteral("SELECT 1 FROM CUSTOMER WHERE MOBILE = ? LIMIT 1"), {e.mobile})
            .isValid();
    const QVariantList values{e.email,  e.name,  e.add1, e.add2,         e.add3,
                              e.area,   e.city,  e.disc, e.opPoint,      e.dob,
                              e.doa,    int(kind), e.prospectType, e.leadBy, e.gstNo,
                              e.regType};
    if (exists) {
        QVariantList p = values;
        p << e.mobile;
        db.exec(QStringLiteral("UPDATE CUSTOMER SET EMAIL = ?, CNAME = ?, ADD1 = ?, ADD2 = ?, "
                               "ADD3 = ?, AREA = ?, CITY = ?, DISC = ?, OPPOINT = ?, DOB = ?, "
                               "DOA = ?, CUSTOMERTYPE = ?, ProspectType = ?, LEADBY = ?, "
                               "GSTNO = ?, REGISTATIONTYPE = ? WHERE MOBILE = ?"),
                p);
    } else {
        QVariantList p{e.mobile};
        p << values;
        db.exec(QStringLiteral("INSERT INTO CUSTOMER (MOBILE, EMAIL, CNAME, ADD1, ADD2, ADD3, AREA, "
                               "CITY, DISC, OPPOINT, DOB, DOA, CUSTOMERTYPE, ProspectType, LEADBY, "
                               "GSTNO, REGISTATIONTYPE) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                p);
    }
    uow.commit();
    return !exists;
}

std::optional<CustomerEntry> LoadCustomer(const Db& db, const QString& mobile) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM CUSTOMER WHERE MOBILE = ? LIMIT 1")
                              .arg(QLatin1String(kCustColumns)),
                          {mobile});
    if (!q.next()) return std::nullopt;
    return readCustomer(q);
}

QList<CustomerEntry> ListCustomers(const Db& db, std::optional<CustomerKind> kind,
                                   const QString& filter) {
    QString sql =
        QStringLiteral("SELECT %1 FROM CUSTOMER WHERE 1 = 1").arg(QLatin1String(kCustColumns));
    QVariantList p;
    if (kind) {
        sql += QStringLiteral(" AND COALESCE(CUSTOMERTYPE, 0) = ?");
        p << int(*kind);
    }
    if (!filter.isEmpty()) {
        sql += QStringLiteral(" AND (CNAME LIKE ? OR MOBILE LIKE ? OR EMAIL LIKE ? OR AREA LIKE ? "
                              "OR CITY LIKE ? OR PIN LIKE ?)");
        const QString like = filter + QLatin1Char('%');
        for (int i = 0; i < 6; ++i) p << like;
    }
    sql += QStringLiteral(" ORDER BY CNAME");
    QList<CustomerEntry> rows;
    QSqlQuery q = db.exec(sql, p);
    while (q.next()) rows << readCustomer(q);
    return rows;
}

int DeleteCustomer(const Db& db, const QString& mobile) {
    return db.execCount(QStringLiteral("DELETE FROM CUSTOMER WHERE MOBILE = ?"), {mobile});
}

QStringList LeadSources(const Db& db) {
    QStringList out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT LEADBY FROM CUSTOMER GROUP BY LEADBY ORDER BY LEADBY"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

QList<FamilyMember> LoadFamily(const Db& db, const QString& customerMobile) {
    QList<FamilyMember> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, CNAME, DOB, FAMILYRELATIONS, FAMILYMOBILE, "
                                         "FAMILYEMAIL, FAMILYADDRESS FROM CUSTOMERFAMILY "
                                         "WHERE MOBILE = ? ORDER BY id"),
                          {customerMobile});
    while (q.next()) {
        FamilyMember m;
        m.id = q.value(0).toLongLong();
        m.name = q.value(1).toString();
        m.dob = q.value(2).toString();
        m.relation = q.value(3).toString();
        m.mobile = q.value(4).toString();
        m.email = q.value(5).toString();
        m.address = q.value(6).toString();
        out << m;
    }
    return out;
}

qint64 SaveFamilyMember(const Db& db, const QString& customerMobile, const QString& customerEmail,
                        const FamilyMember& m) {
    UnitOfWork uow(db);
    const bool exists =
        m.id != 0 &&
        db.scalar(QStringLiteral("SELECT 1 FROM CUSTOMERFAMILY WHERE id = ?"), {m.id}).isValid();
    qint64 id = m.id;
    if (exists) {
        db.exec(QStringLiteral("UPDATE CUSTOMERFAMILY SET CNAME = ?, DOB = ?, FAMILYRELATIONS = ?, "
                               "FAMILYMOBILE = ?, FAMILYEMAIL = ?, FAMILYADDRESS = ? WHERE id = ?"),
                {m.name, m.dob, m.relation, m.mobile, m.email, m.address, m.id});
    } else {
        id = db.insertReturning(
            QStringLiteral("INSERT INTO CUSTOMERFAMILY (MOBILE, EMAIL, CNAME, DOB, FAMILYRELATIONS, "
                           "FAMILYMOBILE, FAMILYEMAIL, FAMILYADDRESS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
            {customerMobile, customerEmail, m.name, m.dob, m.relation, m.mobile, m.email,
             m.address});
    }
    uow.commit();
    return id;
}

int DeleteFamilyMember(const Db& db, qint64 id) {
    return db.execCount(QStringLiteral("DELETE FROM CUSTOMERFAMILY WHERE id = ?"), {id});
}
