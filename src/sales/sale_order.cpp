/*
 * Works out the numbers, account look-ups, pick lists and small screen rules a sale order needs. A
 * workstation name gives a series, the series gives the next order number, and NewSaleOrderNo ties
 * that number to the workstation's working lines. Account searches by name and by number share one
 * reader, so both fill OrderAccount alike. Apart from the constant column list nothing is kept
 * between calls: database functions work on the Db they are given, and the others on their
 * arguments.
 */
#include "sales/sale_order.h"

#include "common/dates.h"
#include "common/nulls.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/like.h"
#include "db/series_locks.h"
#include "sales/sale_document_kinds.h"
#include "shell/computer_series.h"

// The series is trimmed and upper-cased before the "O" is added, so a stored " a " gives "AO".
QString SaleOrderSeries(const Db& mainDb, const QString& computer) {
    const QString sr = ComputerSeriesOf(mainDb, computer).trimmed().toUpper();
    return (sr.isEmpty() ? QStringLiteral("S") : sr) + QStringLiteral("O");
}

QString NextSaleOrderNo(const Db& company, const QString& series) {
    const QString sr = series.trimmed().toUpper();
    // MAX picks the largest number as text, which agrees with numeric order because the digits are
    // zero-padded to a fixed width of 8.
    const QVariant last =
        company.scalar(QStringLiteral("SELECT MAX(BillNo) FROM SORD WHERE Sr = ?"), {sr});
    if (NullText(last).isEmpty()) return sr + QStringLiteral("00000001");
    // The series prefix is cut off by its length before counting. With series "AO" and last number
    // "AO00000041", the rest "00000041" reads as 41 and the result is "AO00000042".
    const qint64 n = NullText(last).trimmed().mid(sr.size()).toLongLong();
    return sr + ZeroPad(QString::number(n + 1), 8);
}

QString NewSaleOrderNo(const Db& company, const QString& series, const QString& computer) {
    const QString sr = series.trimmed().toUpper();
    // The number is handed over as a callback, not as a finished value, so NewWorkingNumber
    // decides when SORD is read.
    return NewWorkingNumber(company, locks::documentSeries(QStringLiteral("SORD"), sr),
                            SaleOrderKind().workingLines, sr, computer,
                            [&] { return NextSaleOrderNo(company, sr); });
}

QString OrderDateText(const QVariant& stored) {
    if (stored.isNull()) return {};
    // Text is cut to its first 10 characters so that a time after the date does not spoil the
    // parse: "2024-03-05 10:30:00" is read as "2024-03-05".
    const QDate d =
        stored.typeId() == QMetaType::QDate
            ? stored.toDate()
            : QDate::fromString(stored.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? DateDMY(d) : stored.toString();
}

namespace {

// The order of these columns is relied on by readAccount, which takes them by position; a new
// column belongs at the end, or the positions there must move with it.
const QString kAccountColumns = QStringLiteral(
    "Acno, AcName, Add1, Add2, ADD3, Pin, MNO, EMAIL, CNAME, CType, Status");

// The column name in where is joined into the SQL as it stands, so it must be a constant from the
// code; the value is bound. When several accounts match, the one with the lowest id is taken.
std::optional<OrderAccount> readAccount(const Db& db, const QString& where, const QString& value) {
    if (value.trimmed().isEmpty()) return std::nullopt;
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT ") + kAccountColumns +
                                                 QStringLiteral(" FROM Head WHERE ") + where +
                                                 QStringLiteral(" = ? ORDER BY id LIMIT 1"),
                                             {value.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    OrderAccount a;
    // Fills columns 0 to 8 in the order of kAccountColumns; CType (9) and Status (10) follow by
    // hand because they need a default and a comparison.
    ReadFields(r, 0, a.acNo, a.acName, a.add1, a.add2, a.add3, a.pin, a.mobile, a.email,
               a.custName);
    a.customerType = NullText(r[9]).trimmed();
    if (a.customerType.isEmpty()) a.customerType = QStringLiteral("Local");
    a.blocked = NullVal(r[10]) == 1;
    return a;
}

QStringList codes(const Db& db, const QString& sql) {
    QStringList out;
    for (const QVariantList& r : db.rows(sql)) out << NullText(r[0]);
    return out;
}

}  // namespace

std::optional<OrderAccount> OrderAccountByName(const Db& company, const QString& acName) {
    return readAccount(company, QStringLiteral("AcName"), acName);
}

std::optional<OrderAccount> OrderAccountByNumber(const Db& company, const QString& acNo) {
    return readAccount(company, QStringLiteral("Acno"), acNo);
}

QString BlockedCustomerText(const QString& acName) {
    return acName + QStringLiteral(" is a blocked customer ");
}

ItemListSpec SaleOrderItemPickSpec() {
    ItemListSpec s;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    s.columns = {{QStringLiteral("ICode"), QStringLiteral("ICode")},
                 {QStringLiteral("IName"), QStringLiteral("IName")},
                 {QStringLiteral("Category"), QStringLiteral("IGroup")},
                 {QStringLiteral("Company"), QStringLiteral("Company")},
                 {QStringLiteral("Tax"), QStringLiteral("STax")},
                 {QStringLiteral("Rate"), QStringLiteral("SRate"), QStringLiteral("0.00"), right}};
    s.filterFields = {{QStringLiteral("IName"), ItemMatch::Contains}};
    s.orderBy = QStringLiteral("IName");
    return s;
}

int FirstNameStartingWith(const QStringList& names, const QString& text) {
    const QString t = text.trimmed();
    // A blank text must be caught here, since every name starts with the empty string and the
    // first one would be chosen.
    if (t.isEmpty()) return -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].startsWith(t, Qt::CaseInsensitive)) return i;
    return -1;
}

QStringList AssignToCodes(const Db& company) {
    return codes(company, QStringLiteral("SELECT Code FROM GND ORDER BY Code"));
}

QList<CustomerEntry> OrderCustomerList(const Db& company, const QString& text) {
    const QString t = text.trimmed();
    QString sql = QStringLiteral(
        "SELECT Mobile, CName, Email, Add1, Add2, Add3, Area, City FROM Customer");
    QVariantList p;
    if (!t.isEmpty()) {
        const Engine e = company.engine();
        sql += QStringLiteral(" WHERE ") + LikeSql(e, QStringLiteral("Mobile")) +
               QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("Email")) +
               QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("CName"));
        const QString pattern = LikePattern(t, LikeMatch::StartsWith);
        // One pattern for each of the three LIKE conditions; without a search text both the
        // conditions and the values are left out.
        p = {pattern, pattern, pattern};
    }
    sql += QStringLiteral(" ORDER BY CName, id");
    QList<CustomerEntry> out;
    for (const QVariantList& r : company.rows(sql, p)) {
        CustomerEntry c;
        ReadFields(r, 0, c.mobile, c.name, c.email, c.add1, c.add2, c.add3, c.area, c.city);
        out << c;
    }
    return out;
}

QList<DeliverySchedule> LoadDeliverySchedules(const Db& company) {
    QList<DeliverySchedule> out;
    for (const QVariantList& r : company.rows(QStringLiteral(
             "SELECT id, SCHNAME, SCHINDEX FROM DELIVERYSCH ORDER BY SCHINDEX, id")))
        out << DeliverySchedule{r[0].toLongLong(), NullText(r[1]), int(NullVal(r[2]))};
    return out;
}

// Relies on the list being sorted by index, as LoadDeliverySchedules returns it: indexes 0, 1 and
// 4 give 5, not the first gap.
int NextScheduleIndex(const QList<DeliverySchedule>& list) {
    return list.isEmpty() ? 0 : list.last().index + 1;
}

bool SaveDeliverySchedule(const Db& company, const QString& name, int index) {
    if (name.trimmed().isEmpty()) return false;
    RunAction(company, [&](UnitOfWork&) {
        company.exec(QStringLiteral("INSERT INTO DELIVERYSCH (SCHNAME, SCHINDEX) VALUES (?, ?)"),
                     {name.trimmed(), index});
    });
    return true;
}

// Stops at 1: "3" gives "2", while "1" and text that is no number (read as 0) come back unchanged.
QString PreviousCounter(const QString& counter) {
    const int n = counter.trimmed().toInt();
    return n > 1 ? QString::number(n - 1) : counter;
}

// Stops at 5: "4" gives "5" and "5" stays. Text that is no number reads as 0, so it leads to "1".
QString NextCounter(const QString& counter) {
    const int n = counter.trimmed().toInt();
    return n < 5 ? QString::number(n + 1) : counter;
}
