#include "admin/support_queries.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "common/nulls.h"

namespace admin {

SupportCompany ReadSupportCompany(const Db& mainDb, const QString& instDir) {
    SupportCompany c;
    const QList<QVariantList> rows = mainDb.rows(
        QStringLiteral("SELECT Company, add1, add2, State, Country, Phone1, Phone2, Mobile, Email "
                       "FROM MComp WHERE INSTDIR = ? LIMIT 1"),
        {instDir});
    if (rows.isEmpty()) return c;
    const QVariantList& r = rows.first();
    auto text = [&](int i) { return r.value(i).isNull() ? QString() : r.value(i).toString(); };
    c.company = text(0);
    if (!r.value(1).isNull())
        c.address = text(1) + QLatin1Char(' ') + text(2) + QLatin1Char(' ') + text(3) +
                    QLatin1Char(' ') + text(4);
    if (!r.value(5).isNull()) c.telNo = text(5) + QStringLiteral(" , ") + text(6);
    c.mobile = text(7);
    c.email = text(8);
    return c;
}

QString SupportCompanyText(const SupportCompany& c) {
    return QStringList{c.company, c.address, c.telNo, c.mobile, c.email}.join(QLatin1Char('\n'));
}

SupportEndpoint ReadSupportEndpoint(const QString& appFolder) {
    SupportEndpoint e;
    QFile f(QDir(appFolder).filePath(QStringLiteral("Support.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return e;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    e.url = lines.value(0).trimmed();
    e.token = lines.value(1).trimmed();
    return e;
}

QByteArray SupportRequestBody(const SupportCompany& c, const SupportRequest& r) {
    const struct {
        const char* name;
        QString value;
        int size;
    } fields[] = {
        {"ComplaintNo", r.complaintNo, 50}, {"CompanyName", c.company, 250},
        {"Address", c.address, 150},        {"TelNo", c.telNo, 150},
        {"Mobile_No", c.mobile, 50},        {"Email", c.email, 150},
        {"AlterNateNo", r.alternateNo, 50}, {"Problem", r.problem, 100},
        {"Remark", r.remark, 50},           {"Stype", r.stype, 10},
    };
    QByteArrayList parts;
    for (const auto& f : fields)
        parts << QByteArray(f.name) + '=' + QUrl::toPercentEncoding(f.value.left(f.size));
    return parts.join('&');
}

SupportAnswer ParseSupportAnswer(const QByteArray& json) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (!doc.isObject())
        throw AppError(QStringLiteral("The support server's answer cannot be read: %1")
                           .arg(err.errorString()));
    const QJsonObject o = doc.object();
    SupportAnswer a;
    const QJsonValue msg = o.value(QStringLiteral("Msg"));
    a.msg = msg.isString() ? msg.toString()
                           : (msg.isDouble() ? QString::number(msg.toDouble()) : QString());
    static const char* const kColumns[kSupportColumns] = {"Complaintno", "CDate",   "CStatus",
                                                          "Problem",     "Remark",  "engineername",
                                                          "ERemark",     "Feedback"};
    auto cell = [](const QJsonValue& v) {
        if (v.isString()) return v.toString();
        if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
        if (v.isBool()) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return QString();  // Null or missing
    };
    for (const QJsonValue& row : o.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        if (row.isArray()) {
            const QJsonArray arr = row.toArray();
            for (int i = 0; i < kSupportColumns; ++i) cells << cell(arr.at(i));
        } else if (row.isObject()) {
            const QJsonObject ro = row.toObject();
            for (const char* name : kColumns) {
                QJsonValue v = ro.value(QLatin1String(name));
                // Column names compare without case, as the server's did.
                if (v.isUndefined())
                    for (auto it = ro.begin(); it != ro.end(); ++it)
                        if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                            v = it.value();
                cells << cell(v);
            }
        } else {
            throw AppError(
                QStringLiteral("The support server's answer holds a row that cannot be read"));
        }
        a.rows << cells;
    }
    return a;
}

SupportAnswer CallSupport(const SupportEndpoint& endpoint, const SupportCompany& c,
                          const SupportRequest& r, const HttpOptions& options) {
    if (endpoint.url.isEmpty()) throw AppError(kSupportAddressMissing);
    if (!endpoint.url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        throw AppError(QStringLiteral("The support address must start with https://"));
    QList<QByteArray> headers{"Content-Type: application/x-www-form-urlencoded"};
    if (!endpoint.token.isEmpty()) headers << "Authorization: Bearer " + endpoint.token.toUtf8();
    const HttpPostResult res = HttpPost(endpoint.url, SupportRequestBody(c, r), headers, options);
    if (!res.ok) {
        QString why = res.error;
        if (!endpoint.token.isEmpty()) why.replace(endpoint.token, QStringLiteral("***"));
        throw AppError(why.isEmpty() ? QStringLiteral("The support server did not answer") : why);
    }
    return ParseSupportAnswer(res.body);
}

namespace {
HttpOptions& supportOptions() {
    static HttpOptions options;
    return options;
}
}  // namespace

const HttpOptions& SupportHttpOptions() { return supportOptions(); }
void SetSupportHttpOptions(const HttpOptions& options) { supportOptions() = options; }

std::optional<std::array<int, 3>> SupportStatusColour(const QString& status) {
    if (status == QLatin1String("Pending")) return std::array<int, 3>{192, 192, 192};
    if (status == QLatin1String("Pospon")) return std::array<int, 3>{255, 255, 0};
    if (status == QLatin1String("Complete")) return std::array<int, 3>{0, 255, 0};
    return std::nullopt;
}

}  // namespace admin
