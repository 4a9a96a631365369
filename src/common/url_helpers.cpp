/*
 * Encodes text for use in a URL, splits a URL into its parts, and tests whether its host accepts a
 * TCP connection. Splitting reports no errors: a part that is absent stays empty or 0, except the
 * path, which becomes "/". The connection test relies on this, taking an empty host as failure and
 * port 0 as a port not given.
 */
#include "common/url_helpers.h"

#include <QTcpSocket>

#include "common/code_page.h"

QString UrlEncode(const QString& text) {
    const QByteArray bytes = ToCodePage(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Unsigned, so that bytes above 127 stay positive and give two hex digits, as E9 gives
        // %E9.
        const uchar b = static_cast<uchar>(ch);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            out += QChar(b);
        else
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

namespace {
// Gives 0 for text that is no number or is out of range, the same value as for a URL without a
// port.
int portOf(const QString& text) {
    bool ok = false;
    const int p = text.toInt(&ok);
    return ok && p >= 1 && p <= 65535 ? p : 0;
}

void splitPath(UrlParts& u, const QString& fromSlash) {
    const qsizetype q = fromSlash.indexOf(u'?');
    if (q < 0) {
        u.Path = fromSlash;
    } else {
        u.Path = fromSlash.left(q);
        // Only the first "?" splits; later ones stay in the query, and a "#" part stays wherever
        // it stands.
        u.Query = fromSlash.mid(q + 1);
    }
}
}  // namespace

UrlParts ParseUrl(const QString& url) {
    UrlParts u;
    QString rest = url;
    // Without "://" the scheme stays empty and the text is read as host and path from its start.
    const qsizetype sep = rest.indexOf(QLatin1String("://"));
    if (sep >= 0) {
        u.Scheme = rest.left(sep);
        rest = rest.mid(sep + 3);
    }
    const qsizetype slash = rest.indexOf(u'/');
    QString authority = slash < 0 ? rest : rest.left(slash);
    // "user:password@" names no host.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    const qsizetype close = authority.indexOf(u']');
    if (authority.startsWith(u'[') && close > 0) {
        // A bracketed IPv6 address, then perhaps ":port".
        u.Host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (after.startsWith(u':')) u.Port = portOf(after.mid(1));
    } else if (authority.count(u':') > 1) {
        u.Host = authority;  // a bare IPv6 address cannot carry a port
    } else if (const qsizetype colon = authority.indexOf(u':'); colon >= 0) {
        u.Host = authority.left(colon);
        u.Port = portOf(authority.mid(colon + 1));
    } else {
        u.Host = authority;
    }
    if (slash < 0)
        u.Path = QStringLiteral("/");
    else
        splitPath(u, rest.mid(slash));
    return u;
}

bool IsInternetConnected(const QString& url, int timeoutMs) {
    const UrlParts u = ParseUrl(url);
    if (u.Host.isEmpty()) return false;
    int port = u.Port;
    if (port == 0) {
        const QString scheme = u.Scheme.toLower();
        // An empty or other scheme is tried on 443, like https.
        port = scheme == QLatin1String("http") ? 80 : scheme == QLatin1String("ftp") ? 21 : 443;
    }
    QTcpSocket s;
    s.connectToHost(u.Host, static_cast<quint16>(port));
    // Blocks the calling thread until the connection stands, fails or the timeout runs out.
    const bool ok = s.waitForConnected(timeoutMs);
    // Drops the connection at once; no data was sent, and the result is already held in ok.
    s.abort();
    return ok;
}
