#pragma once
// URL helpers of the HTTP exchanges (SMS gateway, coupon service).
#include <QString>

// Letters A-Z, a-z and digits stay; every other character becomes "%" and two
// upper-case hex digits of its byte in the text code page ("?" for a character
// outside it, so %3F).
QString UrlEncode(const QString& text);

struct UrlParts {
    QString Scheme;  // before "://", else empty
    QString Host;
    int Port = 0;   // the numeric port the URL gives (1..65535), else 0
    QString Path;   // from the first "/" after the host up to "?"; "/" when none
    QString Query;  // after the first "?" of the path part
};

// Splits a URL. "scheme://host:81" gives host "host", port 81 and path "/";
// "http://[::1]:8080/x" host "::1" and port 8080; a "user:password@" before
// the host is left out.
UrlParts ParseUrl(const QString& url);

// Can a connection to the URL's host be made now? Tries a TCP connection to
// its port (the scheme's usual port when it gives none) within the timeout.
bool IsInternetConnected(const QString& url, int timeoutMs = 5000);
