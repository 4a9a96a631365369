#include "common/url_helpers.h"

#include <QTcpSocket>

#include "common/code_page.h"

QString UrlEncode(const QString& text) {
    const QByteArray bytes = ToCodePage(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const uchar b = static_cast<uchar>(ch);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            out += QChar(b);
        else
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

namespace {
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
        u.Query = fromSlash.mid(q + 1);
    }
}
}  // namespace

UrlParts ParseUrl(const QString& url) {
    UrlParts u;
    QString rest = url;
    const qsizetype sep = rest.indexOf(QLatin1String("://"));
    if (sep >= 0) {
        u.Scheme = rest.left(sep);
        rest = rest.mid(sep + 3);
    }
    const qsizetype colon = rest.indexOf(u':');
    const qsizetype slash = rest.indexOf(u'/');
    if (colon >= 0 && (slash < 0 || colon < slash)) {
        u.Host = rest.left(colon);
        u.Port = portOf(slash < 0 ? rest.mid(colon + 1) : rest.mid(colon + 1, slash - colon - 1));
        if (slash < 0) {
            u.Path = QStringLiteral("/");
            return u;
        }
    } else if (slash < 0) {
        u.Host = rest;
        u.Path = QStringLiteral("/");
        return u;
    } else {
        u.Host = rest.left(slash);
    }
    splitPath(u, rest.mid(slash));
    return u;
}

bool IsInternetConnected(const QString& url, int timeoutMs) {
    const UrlParts u = ParseUrl(url);
    if (u.Host.isEmpty()) return false;
    int port = u.Port;
    if (port == 0) {
        const QString scheme = u.Scheme.toLower();
        port = scheme == QLatin1String("http") ? 80 : scheme == QLatin1String("ftp") ? 21 : 443;
    }
    QTcpSocket s;
    s.connectToHost(u.Host, static_cast<quint16>(port));
    const bool ok = s.waitForConnected(timeoutMs);
    s.abort();
    return ok;
}
