#pragma once
// Support queries: the shop's details, the request sent to the support
// server and its answer. The server lies outside the system: one HTTPS POST
// per call to the address of Support.txt, authorised by the installation's
// token, which is never shown or logged.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "common/http_client.h"
#include "db/database.h"

namespace admin {

struct SupportCompany {
    QString company, address, telNo, mobile, email;
};
// From the installation's MComp row: the address only when add1 is not Null,
// the telephones only when phone1 is not Null.
SupportCompany ReadSupportCompany(const Db& mainDb, const QString& instDir);
// The details label: company, address, telephones, mobile, e-mail, one a line.
QString SupportCompanyText(const SupportCompany& c);

// Support.txt of the application folder: line 1 the https address, line 2
// the installation's token. Empty url when the file is missing.
struct SupportEndpoint {
    QString url;
    QString token;
};
SupportEndpoint ReadSupportEndpoint(const QString& appFolder);
inline const QString kSupportAddressMissing =
    QStringLiteral("Support address not set (Support.txt)");

struct SupportRequest {
    QString stype;        // "S" list, "I" new query, "U" feedback
    QString complaintNo;  // "U": the selected query
    QString alternateNo;
    QString problem;  // subject, or the rating for "U"
    QString remark;   // details, or the feedback text for "U"
};
// The form-encoded body; each value cut to its parameter's size.
QByteArray SupportRequestBody(const SupportCompany& c, const SupportRequest& r);

inline constexpr int kSupportColumns = 8;
struct SupportAnswer {
    QString msg;
    QList<QStringList> rows;  // "S": eight cells each
};
// The answer's JSON: Msg, and rows as objects of the result columns
// (Complaintno, CDate, CStatus, Problem, Remark, engineername, ERemark,
// Feedback) or arrays of eight. Throws AppError on anything else.
SupportAnswer ParseSupportAnswer(const QByteArray& json);

// One call. Throws AppError with the reason (never the token).
SupportAnswer CallSupport(const SupportEndpoint& endpoint, const SupportCompany& c,
                          const SupportRequest& r, const HttpOptions& options = {});

// The options of every call (tests: the test authority); the system's trust
// store by default.
const HttpOptions& SupportHttpOptions();
void SetSupportHttpOptions(const HttpOptions& options);

// The status cell's colour: Pending, Pospon, Complete; none for others.
std::optional<std::array<int, 3>> SupportStatusColour(const QString& status);

}  // namespace admin
