#pragma once
// SMS through an HTTP gateway whose request is one URL template.
#include <QString>

#include "common/http_client.h"

struct SmsResult {
    bool ok = false;
    QString reply;  // the gateway's answer body, uninterpreted
    QString error;  // readable reason when !ok
};

// The number as sent: "91" and the last ten characters of the number typed.
QString SmsMobileNumber(const QString& mobile);

// The template with every "<Mobile>", then "<Message>", then "<TemplateId>"
// replaced by its value URL-encoded; tags match exactly, letter case included.
QString FillSmsTemplate(const QString& urlTemplate, const QString& mobile, const QString& message,
                        const QString& templateId);

// Sends one message with the installation's gateway template. mobile receives
// the number as sent. A failure shows "ModuleName - SubmitSMSToGateway" and is
// returned with its reason; it is never reported as sent.
SmsResult SubmitSMSToGateway(QString& mobile, const QString& message, const QString& templateId,
                             const HttpOptions& options = {});
