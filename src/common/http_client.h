#pragma once
// Plain HTTP requests through libcurl for the services the system talks to
// (SMS gateway, coupon service). Calls block until the answer or the time-out.
#include <QByteArray>
#include <QList>
#include <QString>

struct HttpResult {
    bool ok = false;  // a 2xx answer was received
    long status = 0;  // HTTP status, 0 when no answer came
    QByteArray body;  // the answer's body, also on an error status
    QString error;    // readable reason when !ok
};

// The largest answer (body, and headers apart) the program reads; a larger
// one is refused with a message and nothing of it kept.
inline constexpr qint64 kMaxHttpAnswerBytes = 4LL * 1024 * 1024;

struct HttpOptions {
    int connectTimeoutSeconds = 15;
    int timeoutSeconds = 30;  // whole request
    QString caFile;           // extra trust for tests; empty: the system's store
};

// One GET of an http or https URL; redirects are followed (http/https only).
HttpResult HttpGet(const QString& url, const HttpOptions& options = {});

// One HTTP/1.0 POST of the body with exactly the headers given (libcurl adds
// only Content-Length); https only, the certificate and host name checked,
// no redirects. headers holds the answer's status line and headers as received.
struct HttpPostResult : HttpResult {
    QByteArray headers;
};
HttpPostResult HttpPost(const QString& url, const QByteArray& body, const QList<QByteArray>& headers,
                        const HttpOptions& options = {});

// libcurl's one-time global set-up; every curl user in the program calls it.
void EnsureCurlInitialised();
