#include "common/http_client.h"

#include <curl/curl.h>

#include <mutex>

void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {
size_t collectBody(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}
}  // namespace

HttpResult HttpGet(const QString& url, const HttpOptions& options) {
    EnsureCurlInitialised();
    HttpResult r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = QStringLiteral("The HTTP client could not be started");
        return r;
    }
    const QByteArray u = url.trimmed().toUtf8();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    // A template typed by the user must not reach files or other protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(options.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(options.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);

    if (rc != CURLE_OK) {
        r.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        return r;
    }
    if (r.status < 200 || r.status >= 300) {
        r.error = QStringLiteral("The server answered with HTTP status %1").arg(r.status);
        return r;
    }
    r.ok = true;
    return r;
}
