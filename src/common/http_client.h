#pragma once
// Plain HTTP requests through libcurl for the services the system talks to
// (SMS gateway, coupon service). Calls block until the answer or the time-out.
#include <QByteArray>
#include <QString>

struct HttpResult {
    bool ok = false;  // a 2xx answer was received
    long status = 0;  // HTTP status, 0 when no answer came
    QByteArray body;  // the answer's body, also on an error status
    QString error;    // readable reason when !ok
};

struct HttpOptions {
    int connectTimeoutSeconds = 15;
    int timeoutSeconds = 30;  // whole request
};

// One GET of an http or https URL; redirects are followed (http/https only).
HttpResult HttpGet(const QString& url, const HttpOptions& options = {});

// libcurl's one-time global set-up; every curl user in the program calls it.
void EnsureCurlInitialised();
