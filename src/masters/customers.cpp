#include "masters/customers.h"

#include <QSqlQuery>
#include <iterator>

#include "common/clock.h"
#include "common/dates.h"
#include "db/app_error.h"
#include "db/dialect.h"
#include "db/like.h"
#include "masters/account_heads.h"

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

std::optional<QString> CustomerMobileKey(const QString& typed) {
    QString m;
    for (const QChar c : typed)
        if (!c.isSpace()) m += c;
    if (m.startsWith(QLatin1String("+91")))
        m.remove(0, 3);
    else if (m.size() == 12 && m.startsWith(QLatin1String("91")))
        m.remove(0, 2);
    else if (m.size() == 11 && m.startsWith(QLatin1Char('0')))
        m.remove(0, 1);
    if (m.size() != 10) return std::nullopt;
    for (const QChar c : m)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return m;
}

QString PastDateRefusal(const QString& text, const QString& caption) {
    if (text.trimmed().isEmpty()) return {};
    const QDate d = DateFromText(text.trimmed());
    if (!d.isValid()) return QStringLiteral("Invalid date in %1").arg(caption);
    if (d > Today()) return QStringLiteral("%1 cannot be after today").arg(caption);
    return {};
}

QString CustomerRefusal(const CustomerEntry& e) {
    if (!CustomerMobileKey(e.mobile)) return kCustInvalidMobile;
    if (e.name.trimmed().isEmpty()) return kCustInvalidName;
    if (QString r = PastDateRefusal(e.dob, kCustDobCaption); !r.isEmpty()) return r;
    if (QString r = PastDateRefusal(e.doa, kCustDoaCaption); !r.isEmpty()) return r;
    return GstinRefusal(e.gstNo, QString()).value_or(QString());
}

CustomerField CustomerRefusalField(const QString& refusal) {
    if (refusal == kCustInvalidMobile) return CustomerField::Mobile;
    if (refusal.contains(kCustDobCaption)) return CustomerField::Dob;
    if (refusal.contains(kCustDoaCaption)) return CustomerField::Doa;
    if (refusal.contains(QLatin1String("GSTIN"))) return CustomerField::GstNo;
    return CustomerField::Name;
}

std::optional<QString> BuyerGstinRefusal(const Db& db, const QString& gstin,
                                         const QString& partyAcno) {
    if (GstinForm(gstin).isEmpty()) return std::nullopt;
    return GstinRefusal(gstin, PartyStateForGstin(db, partyAcno));
}

bool FamilyMobileAccepted(const QString& mobile) { return CustomerMobileKey(mobile).has_value(); }

namespace {

// Column names by CustomerColumn, in the enum's order: the only source of the
// names the upsert writes.
const char* const kColumnNames[] = {
    "EMAIL",  "CNAME",           "ADD1",  "ADD2", "ADD3",         "AREA",         "CITY",
    "DISC",   "OPPOINT",         "DOB",   "DOA",  "CUSTOMERTYPE", "ProspectType", "LEADBY",
    "GSTNO",  "REGISTATIONTYPE", "PHONE", "PIN",  "NAME",         "FMPER1",       "FPER1",
    "FMPER2", "FPER2",           "CTYPE", "FNAME", "LNAME", "FLATNO", "ROADNO", "LANDMARK",
    "MOBILE1",
};
static_assert(std::size(kColumnNames) == size_t(CustomerColumn::Mobile1) + 1);

QString columnName(CustomerColumn c) { return QLatin1String(kColumnNames[int(c)]); }

}  // namespace

namespace {
// The stored key of a typed mobile: the number when it reads as one, else the
// text as it stands (older rows).
QString lookupKey(const QString& mobile) { return CustomerMobileKey(mobile).value_or(mobile.trimmed()); }
}  // namespace

LockKey CustomerMobileLock(const QString& mobile) { return locks::customerMobile(lookupKey(mobile)); }

bool UpsertCustomerByMobile(const Db& db, UnitOfWork& uow, const QString& mobile,
                            const CustomerValues& values) {
    const auto number = CustomerMobileKey(mobile);
    if (!number) throw AppError(kCustInvalidMobile);
    const QString key = *number;
    QStringList names;
    QVariantList params;
    for (const CustomerValue& v : values) {
        const QString name = columnName(v.column);
        if (names.contains(name))
            throw AppError(QStringLiteral("Customer column %1 given twice").arg(name));
        names << name;
        params << v.value;
    }
    // Insert unless the mobile is stored, then update what was not inserted:
    // the lock keeps a second workstation from inserting the same mobile
    // between the two. A new customer (the common case at the counter) costs
    // one statement, and so does a stored one where the engine writes in WITH.
    uow.lock({CustomerMobileLock(key)});
    QVariantList insert = params;
    insert.prepend(key);
    insert << key;
    const QString marks = QStringLiteral("?") + QStringLiteral(", ?").repeated(names.size());
    const QString columns =
        (QStringList{QStringLiteral("MOBILE")} + names).join(QStringLiteral(", "));
    const QString insertSql = QStringLiteral(
                                  "INSERT INTO CUSTOMER (%1) SELECT %2 WHERE NOT EXISTS "
                                  "(SELECT 1 FROM CUSTOMER WHERE MOBILE = ?)")
                                  .arg(columns, marks);
    const QString updateSql = QStringLiteral("UPDATE CUSTOMER SET %1 = ? WHERE MOBILE = ?")
                                  .arg(names.join(QStringLiteral(" = ?, ")));
    params << key;
    if (!names.isEmpty() && dialect::writesInWith(db.engine())) {
        // Both in one round trip (the counter's save holds its series
        // meanwhile): the update reads the table as it stood before the
        // insert, so it meets a stored customer only.
        return db.scalar(QStringLiteral("WITH i AS (") + insertSql +
                             QStringLiteral(" RETURNING 1), u AS (") + updateSql +
                             QStringLiteral(" RETURNING 1) SELECT COUNT(*) FROM i"),
                         insert + params)
                   .toInt() > 0;
    }
    if (db.execCount(insertSql, insert) > 0) return true;
    if (names.isEmpty()) return false;
    db.execCount(updateSql, params);
    return false;
}

CustomerValues CustomerMasterValues(const CustomerEntry& e, CustomerKind kind) {
    using C = CustomerColumn;
    return {{C::Email, e.email},
            {C::Name, e.name},
            {C::Add1, e.add1},
            {C::Add2, e.add2},
            {C::Add3, e.add3},
            {C::Area, e.area},
            {C::City, e.city},
            {C::Disc, e.disc},
            {C::OpPoint, e.opPoint},
            {C::Dob, e.dob},
            {C::Doa, e.doa},
            {C::CustomerType, int(kind)},
            {C::ProspectType, e.prospectType},
            {C::LeadBy, e.leadBy},
            {C::GstNo, GstinForm(e.gstNo)},
            {C::RegType, e.regType}};
}

bool SaveCustomer(const Db& db, UnitOfWork& uow, const CustomerEntry& e, CustomerKind kind) {
    const QString refusal = CustomerRefusal(e);
    if (!refusal.isEmpty()) throw AppError(refusal);
    return UpsertCustomerByMobile(db, uow, e.mobile, CustomerMasterValues(e, kind));
}

bool SaveCustomer(const Db& db, const CustomerEntry& e, CustomerKind kind) {
    // Refused before the action starts: nothing to open a transaction for.
    const QString refusal = CustomerRefusal(e);
    if (!refusal.isEmpty()) throw AppError(refusal);
    return RunAction(db, [&](UnitOfWork& uow) { return SaveCustomer(db, uow, e, kind); });
}

std::optional<CustomerEntry> LoadCustomer(const Db& db, const QString& mobile) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM CUSTOMER WHERE MOBILE = ? LIMIT 1")
                              .arg(QLatin1String(kCustColumns)),
                          {lookupKey(mobile)});
    if (!NextRow(q)) return std::nullopt;
    return readCustomer(q);
}

QList<CustomerEntry> ListCustomers(const Db& db, std::optional<CustomerKind> kind,
                                   const QString& filter, const QString& leadBy) {
    QString sql =
        QStringLiteral("SELECT %1 FROM CUSTOMER WHERE 1 = 1").arg(QLatin1String(kCustColumns));
    QVariantList p;
    if (kind) {
        sql += QStringLiteral(" AND COALESCE(CUSTOMERTYPE, 0) = ?");
        p << int(*kind);
    }
    if (!leadBy.isEmpty()) {
        sql += QStringLiteral(" AND LEADBY = ?");
        p << leadBy;
    }
    if (!filter.isEmpty()) {
        QStringList terms;
        for (const char* c : {"CNAME", "MOBILE", "EMAIL", "AREA", "CITY", "PIN"}) {
            terms << LikeSql(db.engine(), QLatin1String(c));
            p << LikePattern(filter, LikeMatch::StartsWith);
        }
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY CNAME");
    QList<CustomerEntry> rows;
    QSqlQuery q = db.exec(sql, p);
    while (NextRow(q)) rows << readCustomer(q);
    return rows;
}

int DeleteCustomer(const Db& db, UnitOfWork&, const QString& mobile) {
    return db.execCount(QStringLiteral("DELETE FROM CUSTOMER WHERE MOBILE = ?"), {mobile});
}

int DeleteCustomer(const Db& db, const QString& mobile) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteCustomer(db, uow, mobile); });
}

QStringList LeadSources(const Db& db) {
    QStringList out;
    // Null and empty are one empty item, first on both engines.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT COALESCE(LEADBY, '') FROM CUSTOMER GROUP BY COALESCE(LEADBY, '') ORDER BY 1"));
    while (NextRow(q)) out << q.value(0).toString();
    return out;
}

QList<FamilyMember> LoadFamily(const Db& db, const QString& customerMobile) {
    QList<FamilyMember> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, CNAME, DOB, FAMILYRELATIONS, FAMILYMOBILE, "
                                         "FAMILYEMAIL, FAMILYADDRESS FROM CUSTOMERFAMILY "
                                         "WHERE MOBILE = ? ORDER BY id"),
                          {lookupKey(customerMobile)});
    while (NextRow(q)) {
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

qint64 SaveFamilyMember(const Db& db, UnitOfWork&, const QString& customerMobile,
                        const QString& customerEmail, const FamilyMember& m) {
    if (const QString r = PastDateRefusal(m.dob, kCustDobCaption); !r.isEmpty()) throw AppError(r);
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
            {lookupKey(customerMobile), customerEmail, m.name, m.dob, m.relation, m.mobile, m.email,
             m.address});
    }
    return id;
}

qint64 SaveFamilyMember(const Db& db, const QString& customerMobile, const QString& customerEmail,
                        const FamilyMember& m) {
    // Refused before the action starts.
    if (const QString r = PastDateRefusal(m.dob, kCustDobCaption); !r.isEmpty()) throw AppError(r);
    return RunAction(db, [&](UnitOfWork& uow) {
        return SaveFamilyMember(db, uow, customerMobile, customerEmail, m);
    });
}

int DeleteFamilyMember(const Db& db, UnitOfWork&, qint64 id) {
    return db.execCount(QStringLiteral("DELETE FROM CUSTOMERFAMILY WHERE id = ?"), {id});
}

int DeleteFamilyMember(const Db& db, qint64 id) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteFamilyMember(db, uow, id); });
}
