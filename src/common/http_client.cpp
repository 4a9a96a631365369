#include "common/http_client.h"

#include <curl/curl.h>

#include <mutex>

void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {
// An answer's body or headers as they arrive, refused past the bound.
struct Collected {
    QByteArray* bytes = nullptr;
    bool tooLarge = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* target) {
    auto* c = static_cast<Collected*>(target);
    const qint64 n = qint64(size * count);
    if (c->bytes->size() + n > kMaxHttpAnswerBytes) {
        c->tooLarge = true;
        c->bytes->clear();
        return 0;  // libcurl ends the transfer
    }
    c->bytes->append(data, static_cast<qsizetype>(n));
    return size * count;
}

QString tooLargeText() {
    return QStringLiteral("The server's answer is larger than %1 MB and was refused")
        .arg(kMaxHttpAnswerBytes / (1024 * 1024));
}

// Runs a prepared request with the shared time limits and reads its answer
// into r; only a 2xx status counts as done. headers, when given, collects
// the answer's headers under the same bound.
void perform(CURL* curl, const HttpOptions& options, HttpResult& r,
             QByteArray* headers = nullptr) {
    Collected body{&r.body}, head{headers};
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(options.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(options.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (headers) {
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectBody);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &head);
    }
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    // A declared length past the bound is refused before any of it comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxHttpAnswerBytes));

    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);

    if (body.tooLarge || head.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.body.clear();
        r.error = tooLargeText();
        return;
    }
    if (rc != CURLE_OK) {
        r.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        return;
    }
    if (r.status < 200 || r.status >= 300) {
        r.error = QStringLiteral("The server answered with HTTP status %1").arg(r.status);
        return;
    }
    r.ok = true;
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
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    // A template typed by the user must not reach files or other protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    perform(curl, options, r);
    return r;
}

HttpPostResult HttpPost(const QString& url, const QByteArray& body, const QList<QByteArray>& headers,
                        const HttpOptions& options) {
    EnsureCurlInitialised();
    HttpPostResult r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = QStringLiteral("The HTTP client could not be started");
        return r;
    }
    const QByteArray u = url.trimmed().toUtf8();
    const QByteArray ca = options.caFile.toLocal8Bit();
    curl_slist* list = nullptr;
    for (const QByteArray& h : headers) list = curl_slist_append(list, h.constData());
    // libcurl's own Accept header is not asked for.
    list = curl_slist_append(list, "Accept:");
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    // Ids and baskets go out only encrypted.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    perform(curl, options, r, &r.headers);
    curl_slist_free_all(list);
    return r;
}
