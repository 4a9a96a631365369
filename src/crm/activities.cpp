#include "crm/activities.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "db/like.h"
#include "masters/customers.h"

namespace {

const char* const kRecordColumns =
    "ID, MOBILE, EMAIL, CNAME, VDATE, CUSTOMERTYPE, ACTIVITYTYPE, ACTIVITYSPEC, ACTIVITYDETAILS, "
    "HandleBy, ACTIVIYUPDATES, ACTIVITYSTATUS, ACTIVITYDATE, ACTIVITYTIME, REMINDERTIME, USERNAME, "
    "UPDATEDATE, UPDATETIME, RECAMT, INSTAMT, BILLNO, INAME, ENQ, CONTACTPERSON";

std::optional<double> optionalNumber(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return NullVal(v);
}

QVariant textOrNull(const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); }

QString gridDate(const QVariant& v) {
    const QDate d = StoredDate(v);
    return d.isValid() ? QLocale(QLocale::English).toString(d, QStringLiteral("dd-MMM-yyyy"))
                       : QString();
}

QString activityKind(const QVariant& v) {
    return NullText(v) == QLatin1String("T") ? QStringLiteral("Telephonic")
                                             : QStringLiteral("Face to Face");
}

// The statement's head of every activity grid, over CRMACTIVITY aliased a.
const char* const kGridColumns =
    "a.ID, a.ACTIVITYDATE, a.ACTIVITYTIME, a.CNAME, a.MOBILE, a.ACTIVITYTYPE, a.ACTIVITYSPEC, "
    "a.ACTIVITYDETAILS, a.HandleBy";
const char* const kGridOrder = " ORDER BY a.ACTIVITYDATE, a.ACTIVITYTIME, a.ID";

ReportGrid mainGrid(const Db& db, const QString& sql, const QVariantList& params) {
    ReportGrid g;
    g.clear(2, 10);
    g.setHeadings({QString(), QStringLiteral("Activity ID"), QStringLiteral("Activity Date"),
                   QStringLiteral("Activity Time"), QStringLiteral("Prospect Name"),
                   QStringLiteral("Mobile"), QStringLiteral("Activity(T/F)"),
                   QStringLiteral("Activity Subject"), QStringLiteral("Activity in details"),
                   QStringLiteral("Activity handle by")});
    const int widths[] = {1, 1500, 1500, 1500, 2500, 2000, 1500, 2500, 4500, 2500};
    for (int c = 0; c < 10; ++c) g.column(c).width = widths[c];
    for (const QVariantList& r : db.rows(sql, params))
        g.appendRow({NullText(r[0]), gridDate(r[1]), NullText(r[2]), NullText(r[3]), NullText(r[4]),
                     activityKind(r[5]), NullText(r[6]), NullText(r[7]), NullText(r[8])});
    return g;
}

QStringList usedValues(const Db& db, const char* column) {
    // One each, by the text; an empty one and a Null one are the same empty entry, put first.
    const QString sql = QStringLiteral("SELECT %1 FROM CRMACTIVITY GROUP BY %1 ORDER BY %1")
                            .arg(QLatin1String(column));
    QStringList out;
    bool empty = false;
    for (const QVariantList& r : db.rows(sql)) {
        const QString v = NullText(r[0]);
        if (v.isEmpty())
            empty = true;
        else
            out << v;
    }
    if (empty) out.prepend(QString());
    return out;
}

}  // namespace

void AppendActivityFilter(Engine e, const QString& filter, QString& sql, QVariantList& params) {
    const QString typed = filter.trimmed();
    if (typed.isEmpty()) return;
    sql += QStringLiteral(" AND (%1 OR %2 OR %3 OR %4 OR %5 OR %6)")
               .arg(LikeSql(e, QStringLiteral("c.MOBILE")), LikeSql(e, QStringLiteral("c.CNAME")),
                    LikeSql(e, QStringLiteral("c.EMAIL")),
                    LikeSql(e, QStringLiteral("a.ACTIVITYSPEC")),
                    LikeSql(e, QStringLiteral("a.ACTIVITYDETAILS")),
                    LikeSql(e, QStringLiteral("a.HandleBy")));
    const QString starts = LikePattern(typed, LikeMatch::StartsWith);
    const QString contains = LikePattern(typed, LikeMatch::Contains);
    params << starts << contains << starts << contains << contains << contains;
}

QString ActivityGridDate(const QVariant& v) { return gridDate(v); }
QString ActivityKindText(const QVariant& v) { return activityKind(v); }

std::optional<QString> ActivityPartyMobile(const Db& db, const QString& typedMobile) {
    if (typedMobile.trimmed().isEmpty()) return std::nullopt;
    const std::optional<CustomerEntry> party = LoadCustomer(db, typedMobile);
    if (!party) return std::nullopt;
    return party->mobile;
}

bool ActivityExistsOnDay(const Db& db, const QString& mobile, const QDate& day) {
    const QString key = ActivityPartyMobile(db, mobile).value_or(mobile.trimmed());
    return db
        .scalar(QStringLiteral(
                    "SELECT 1 FROM CRMACTIVITY WHERE MOBILE = ? AND ACTIVITYDATE = ? LIMIT 1"),
                {key, SqlDateParam(day)})
        .isValid();
}

QString ActivityRefusal(const Db& db, const ActivityInsert& a) {
    if (!ActivityPartyMobile(db, a.mobile)) return kActInvalidParty;
    if (a.products && a.products->trimmed().isEmpty()) return kActInvalidProducts;
    if (a.spec.trimmed().isEmpty()) return kActInvalidSpec;
    if (a.details.trimmed().isEmpty()) return kActInvalidDetails;
    return {};
}

qint64 InsertActivity(const Db& db, UnitOfWork& uow, const ActivityInsert& a) {
    (void)uow;
    const std::optional<QString> mobile = ActivityPartyMobile(db, a.mobile);
    if (!mobile) throw AppError(kActInvalidParty);
    const bool enquiry = a.products.has_value();
    return db.insertReturning(
        QStringLiteral(
            "INSERT INTO CRMACTIVITY (MOBILE, EMAIL, CNAME, VDATE, CUSTOMERTYPE, ACTIVITYTYPE, "
            "ACTIVITYSPEC, ACTIVITYDETAILS, HandleBy, ACTIVIYUPDATES, ACTIVITYSTATUS, "
            "ACTIVITYDATE, "
            "ACTIVITYTIME, REMINDERTIME, USERNAME, SYNID, INAME, ENQ, BILLNO, INSTAMT, "
            "CONTACTPERSON) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?) RETURNING id"),
        {*mobile, a.email, a.name, SqlDateParam(Today()), a.customerType, a.activityType, a.spec,
         a.details, a.handleBy, kActivityPending, SqlDateParam(a.date), a.time, a.reminderTime,
         gUserName, textOrNull(a.products), enquiry ? QStringLiteral("1") : QStringLiteral("0"),
         textOrNull(a.billNo), a.instAmt ? QVariant(*a.instAmt) : QVariant(),
         textOrNull(a.contactPerson)});
}

qint64 InsertActivity(const Db& db, const ActivityInsert& a) {
    return RunAction(db, [&](UnitOfWork& uow) { return InsertActivity(db, uow, a); });
}

void UpdateActivity(const Db& db, UnitOfWork& uow, const ActivityOutcome& o) {
    (void)uow;
    QString sql = QStringLiteral(
        "UPDATE CRMACTIVITY SET ACTIVIYUPDATES = ?, ACTIVITYSTATUS = ?, UPDATEDATE = ?, UPDATETIME "
        "= ?");
    QVariantList p{o.updates, o.status, SqlDateParam(o.updateDate), o.updateTime};
    // An empty received box keeps what an earlier update recorded.
    if (o.received) {
        sql += QStringLiteral(", RECAMT = ?");
        p << *o.received;
    }
    sql += QStringLiteral(" WHERE ID = ?");
    p << o.id;
    if (db.execCount(sql, p) == 0)
        throw AppError(QStringLiteral("The activity %1 no longer exists").arg(o.id));
}

qint64 RecordActivityOutcome(const Db& db, const ActivityOutcome& o,
                             const std::optional<ActivityInsert>& next) {
    return RunAction(db, [&](UnitOfWork& uow) -> qint64 {
        UpdateActivity(db, uow, o);
        return next ? InsertActivity(db, uow, *next) : 0;
    });
}

std::optional<ActivityRecord> LoadActivityRecord(const Db& db, qint64 id) {
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM CRMACTIVITY WHERE ID = ?")
                    .arg(QLatin1String(kRecordColumns)),
                {id});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    ActivityRecord a;
    a.id = r[0].toLongLong();
    a.mobile = NullText(r[1]);
    a.email = NullText(r[2]);
    a.name = NullText(r[3]);
    a.vdate = StoredDate(r[4]);
    a.customerType = int(NullVal(r[5]));
    a.activityType = NullText(r[6]);
    a.spec = NullText(r[7]);
    a.details = NullText(r[8]);
    a.handleBy = NullText(r[9]);
    a.updates = NullText(r[10]);
    a.status = NullText(r[11]);
    a.activityDate = StoredDate(r[12]);
    a.activityTime = NullText(r[13]);
    a.reminderTime = NullText(r[14]);
    a.userName = NullText(r[15]);
    a.updateDate = StoredDate(r[16]);
    a.updateTime = NullText(r[17]);
    a.recAmt = optionalNumber(r[18]);
    a.instAmt = optionalNumber(r[19]);
    a.billNo = NullText(r[20]);
    a.products = NullText(r[21]);
    a.enq = NullText(r[22]);
    a.contactPerson = NullText(r[23]);
    return a;
}

QStringList ActivitySubjects(const Db& db) { return usedValues(db, "ACTIVITYSPEC"); }
QStringList ActivityHandlers(const Db& db) { return usedValues(db, "HandleBy"); }

QList<QStringList> ActivityParties(const Db& db, int customerType, const QString& filter) {
    QString sql = QStringLiteral(
        "SELECT MOBILE, CNAME, EMAIL, ADD1, ADD2, ADD3, AREA, CITY FROM CUSTOMER "
        "WHERE COALESCE(CUSTOMERTYPE, 0) = ?");
    QVariantList p{customerType};
    const QString typed = filter.trimmed();
    if (!typed.isEmpty()) {
        QStringList terms;
        for (const char* c : {"MOBILE", "EMAIL", "CNAME"}) {
            terms << LikeSql(db.engine(), QLatin1String(c));
            p << LikePattern(typed, LikeMatch::StartsWith);
        }
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY MOBILE");
    QList<QStringList> out;
    for (const QVariantList& r : db.rows(sql, p)) {
        QStringList row;
        for (const QVariant& v : r) row << NullText(v);
        out << row;
    }
    return out;
}

QList<QStringList> ActivityProducts(const Db& db, const QString& filter) {
    QString sql =
        QStringLiteral("SELECT ICode, IName, IGroup, Company, STax, SRate, Packing FROM PRODUCT");
    QVariantList p;
    const QString typed = filter.trimmed();
    if (!typed.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + LikeSql(db.engine(), QStringLiteral("IName"));
        p << LikePattern(typed, LikeMatch::Contains);
    }
    sql += QStringLiteral(" ORDER BY IName");
    QList<QStringList> out;
    for (const QVariantList& r : db.rows(sql, p))
        out << QStringList{NullText(r[0]), NullText(r[1]),
                           NullText(r[2]), NullText(r[3]),
                           NullText(r[4]), FormatNumber(NullVal(r[5]), QStringLiteral("0.00")),
                           NullText(r[6])};
    return out;
}

QString JoinProductNames(const QString& boxText, const QStringList& names) {
    QStringList parts;
    if (!boxText.trimmed().isEmpty()) parts << boxText.trimmed();
    for (const QString& n : names)
        if (!n.trimmed().isEmpty()) parts << n.trimmed();
    return parts.join(QStringLiteral(", "));
}

ReportGrid PendingActivityGrid(const Db& db, const QDate& from, const QDate& upto) {
    return mainGrid(
        db,
        QStringLiteral(
            "SELECT %1 FROM CRMACTIVITY a WHERE a.ACTIVITYDATE >= ? AND a.ACTIVITYDATE <= ? "
            "AND a.ACTIVITYSTATUS = ?%2")
            .arg(QLatin1String(kGridColumns), QLatin1String(kGridOrder)),
        {SqlDateParam(from), SqlDateParam(upto), kActivityPending});
}

ReportGrid PartyActivityGrid(const Db& db, int customerType, const QDate& from, const QDate& upto,
                             const QString& filter) {
    // The party's own CUSTOMER row decides, never the type the activity was saved with.
    QString sql =
        QStringLiteral(
            "SELECT %1 FROM CRMACTIVITY a JOIN CUSTOMER c ON c.MOBILE = a.MOBILE "
            "WHERE a.ACTIVITYDATE >= ? AND a.ACTIVITYDATE <= ? AND COALESCE(c.CUSTOMERTYPE, 0) = ?")
            .arg(QLatin1String(kGridColumns));
    QVariantList p{SqlDateParam(from), SqlDateParam(upto), customerType};
    AppendActivityFilter(db.engine(), filter, sql, p);
    sql += QLatin1String(kGridOrder);
    return mainGrid(db, sql, p);
}

ReportGrid ConversationHistoryGrid(const Db& db, const QString& mobile) {
    ReportGrid g;
    g.clear(2, 11);
    g.setHeadings({QString(), QStringLiteral("Activity ID"), QStringLiteral("Activity Date"),
                   QStringLiteral("Activity Time"), QStringLiteral("Activity(T/F)"),
                   QStringLiteral("Activity Subject"), QStringLiteral("Activity in details"),
                   QStringLiteral("Activity handle by"), QStringLiteral("Activity Update Date"),
                   QStringLiteral("Activity Update"), QStringLiteral("Activity Status")});
    const int widths[] = {1, 1500, 1500, 1500, 1500, 2500, 4500, 2500, 2500, 2000, 2000};
    for (int c = 0; c < 11; ++c) g.column(c).width = widths[c];
    const QString key = mobile.trimmed();
    if (key.isEmpty()) return g;
    const QList<QVariantList> rows = db.rows(
        QStringLiteral(
            "SELECT a.ID, a.ACTIVITYDATE, a.ACTIVITYTIME, a.ACTIVITYTYPE, a.ACTIVITYSPEC, "
            "a.ACTIVITYDETAILS, a.HandleBy, a.UPDATEDATE, a.ACTIVIYUPDATES, a.ACTIVITYSTATUS "
            "FROM CRMACTIVITY a WHERE a.MOBILE = ?%1")
            .arg(QLatin1String(kGridOrder)),
        {key});
    for (const QVariantList& r : rows) {
        const QDate updated = StoredDate(r[7]);
        const int row = g.appendRow(
            {NullText(r[0]), gridDate(r[1]), NullText(r[2]), activityKind(r[3]), NullText(r[4]),
             NullText(r[5]), NullText(r[6]), updated.isValid() ? DateDMY(updated) : QString(),
             NullText(r[8]), NullText(r[9])});
        if (NullText(r[9]) == kActivityPending)
            for (int c = 1; c <= 10; ++c) g.setFore(row, c, CellColour{255, 0, 0});
    }
    return g;
}
