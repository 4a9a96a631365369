/*
 * Sends a text message by filling a URL template from the system parameters and fetching it with
 * HTTP GET. The number is brought to its sent form first, then each value is encoded into the
 * template, and the outcome comes back in an SmsResult.
 */
#include "common/sms_gateway.h"

#include "common/parameters.h"
#include "common/prompts.h"
#include "common/url_helpers.h"
#include "db/app_context.h"

// A text shorter than ten characters is kept whole, so "12345" gives "9112345".
QString SmsMobileNumber(const QString& mobile) { return QStringLiteral("91") + mobile.right(10); }

QString FillSmsTemplate(const QString& urlTemplate, const QString& mobile, const QString& message,
                        const QString& templateId) {
    QString url = urlTemplate;
    // Encoding turns "<" into %3C, so a tag typed inside a value is not filled by a later
    // replacement.
    url.replace(QStringLiteral("<Mobile>"), UrlEncode(mobile), Qt::CaseSensitive);
    url.replace(QStringLiteral("<Message>"), UrlEncode(message), Qt::CaseSensitive);
    url.replace(QStringLiteral("<TemplateId>"), UrlEncode(templateId), Qt::CaseSensitive);
    return url;
}

SmsResult SubmitSMSToGateway(QString& mobile, const QString& message, const QString& templateId,
                             const HttpOptions& options) {
    // A database error here is the calling handler's, as for every read.
    const QString urlTemplate = LoadParameters(gMainConn, gInstDir).sms.SMSAPI;

    SmsResult r;
    mobile = SmsMobileNumber(mobile);
    if (urlTemplate.trimmed().isEmpty()) {
        r.error = QStringLiteral("No SMS Provider API is set in the system parameters");
    } else {
        const HttpResult h =
            HttpGet(FillSmsTemplate(urlTemplate, mobile, message, templateId), options);
        // Success means the HTTP request succeeded; the reply text is passed on unread. Both
        // failures, no template and a failed request, go on to the message below.
        if (h.ok) {
            r.ok = true;
            r.reply = QString::fromUtf8(h.body);
            return r;
        }
        r.error = h.error;
    }
    prompts().tell(kAppTitle, QStringLiteral("ModuleName - SubmitSMSToGateway"));
    return r;
}
