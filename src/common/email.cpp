/*
 * Builds a MIME message and sends it over SMTP with libcurl. SendEmail takes its settings from the
 * program's parameters, adds the footer and shows a failure to the user; SendMail works from the
 * settings it is given and reports only through MailResult. The input is checked and the whole
 * message built in memory before curl starts, so a bad address, port or attachment ends without a
 * connection. During the transfer curl pulls the message through readUpload and uses pointers to
 * SendMail's local variables, which must therefore outlive it.
 */
#include "common/email.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

#include "db/app_error.h"
#include "common/http_client.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "db/app_context.h"

namespace {

const char* const kCrLf = "\r\n";

// Header values never carry a line break: a name or subject typed with one
// must not be able to add headers of its own.
QString oneLine(const QString& s) {
    // Each character is replaced by itself, so a CR LF pair becomes two spaces.
    QString t = s;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

bool isAscii(const QString& s) {
    // Only printable characters pass; a tab or other control character sends the text to
    // encodedWords. An empty text counts as ASCII.
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32) return false;
    return true;
}

// RFC 2047 encoded words, cut on character boundaries so that every word is
// whole UTF-8, folded one word to a line.
QByteArray encodedWords(const QString& s) {
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        // Readers drop the white space between two neighbouring encoded words, so the fold adds no
        // space to the decoded text.
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        QString ch = s.mid(i, 1);
        // A character outside the basic plane takes two QChars, and half of one has no valid
        // UTF-8. Both are taken together, and i++ steps over the second.
        if (s.at(i).isHighSurrogate() && i + 1 < s.size()) ch = s.mid(i++, 2);
        const QByteArray b = ch.toUtf8();
        // 45 bytes become 60 base64 characters, and with the 12 of "=?UTF-8?B?" and "?=" a word is
        // 72 long, under RFC 2047's limit of 75. The flush comes before the character is added, so
        // none is split between words.
        if (chunk.size() + b.size() > 45) flush();
        chunk += b;
    }
    flush();
    return out;
}

QByteArray headerText(const QString& s) {
    const QString t = oneLine(s);
    return isAscii(t) ? t.toLatin1() : encodedWords(t);
}

QByteArray displayName(const QString& name) {
    const QString t = oneLine(name);
    if (t.isEmpty()) return {};
    // Encoded words go out without quotes, because a reader does not decode them inside a quoted
    // string.
    if (!isAscii(t)) return encodedWords(t);
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    for (QChar c : t) {
        if (specials.contains(c)) {
            // One special character puts the whole name in quotes. Backslashes are doubled first;
            // done second, the ones added before the quote marks would be doubled as well. The
            // name A\B "C" becomes "A\\B \"C\"".
            QString q = t;
            q.replace(QLatin1String("\\"), QLatin1String("\\\\"))
                .replace(QLatin1String("\""), QLatin1String("\\\""));
            return "\"" + q.toLatin1() + "\"";
        }
    }
    return t.toLatin1();
}

// An address goes into the envelope as <address>: it must be one address.
QString checkedAddress(const QString& address, const QString& what) {
    const QString a = address.trimmed();
    // Looks only for what would break the envelope or the header: white space, angle brackets, a
    // comma or a control character, and a missing "@". It does not prove that the address exists
    // or is well formed in every detail.
    bool ok = !a.isEmpty() && a.contains(QLatin1Char('@'));
    for (QChar c : a)
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char(',') || c.unicode() < 32)
            ok = false;
    if (!ok)
        throw AppError(QStringLiteral("Invalid %1 e-mail address \"%2\"").arg(what, oneLine(a)));
    return a;
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b = data.toBase64();
    QByteArray out;
    // Room for the text and a CR LF after each line of 76. 100 bytes make 136 characters, in lines
    // of 76 and 60, and 136 + 2 + 2 = 140 is exactly what they need. Empty data gives no line at
    // all.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + kCrLf;
    return out;
}

QByteArray fileNameParam(const QString& name) {
    const QString t = oneLine(name);
    if (!isAscii(t)) return "\"" + encodedWords(t).replace("\r\n ", "") + "\"";
    QString q = t;
    q.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""));
    return "\"" + q.toLatin1() + "\"";
}

int portNumber(const MailSettings& s) {
    const QString p = s.port.trimmed();
    if (p.isEmpty()) return 465;  // the screen's default
    // "25a", "0" and "70000" are all refused: the first leaves ok false, the others fall outside 1
    // to 65535.
    bool ok = false;
    const int n = p.toInt(&ok);
    if (!ok || n < 1 || n > 65535)
        throw AppError(QStringLiteral("Invalid SMTP port \"%1\"").arg(p));
    return n;
}

QString readableCurlError(CURLcode rc, const char* detail, const MailSettings& s, int port) {
    const QString where = QStringLiteral("%1:%2").arg(s.server.trimmed()).arg(port);
    switch (rc) {
        case CURLE_LOGIN_DENIED:
            return QStringLiteral(
                "The mail server refused the login: check the user name and password");
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("The mail server %1 was not found").arg(s.server.trimmed());
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("Could not connect to the mail server %1").arg(where);
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("The mail server %1 did not answer in time").arg(where);
        // Arises when STARTTLS is demanded through CURLUSESSL_ALL and the server does not offer
        // it.
        case CURLE_USE_SSL_FAILED:
            return QStringLiteral(
                       "The mail server %1 does not offer a secure connection (STARTTLS)")
                .arg(where);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            return QStringLiteral("No secure connection could be made to the mail server %1: %2")
                .arg(where, QString::fromUtf8(detail && *detail ? detail : curl_easy_strerror(rc)));
        // curl's detail text is preferred, but it can be empty, and then the general text for the
        // code is shown.
        default:
            return QString::fromUtf8(detail && *detail ? detail : curl_easy_strerror(rc));
    }
}

// Borrows the message, which must stay alive and unchanged until the transfer ends; pos is the
// next byte to hand over.
struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* userp) {
    auto* u = static_cast<Upload*>(userp);
    const qsizetype room = static_cast<qsizetype>(size * count);
    // With a buffer of 16384, a message of 40000 bytes goes out as 16384, 16384 and 7232. The next
    // call returns 0, which tells curl that the upload is complete.
    const qsizetype n = std::min(room, u->data->size() - u->pos);
    if (n <= 0) return 0;
    memcpy(buffer, u->data->constData() + u->pos, static_cast<size_t>(n));
    u->pos += n;
    return static_cast<size_t>(n);
}

// Claims to have taken everything, since curl treats a smaller count as a write error. Without a
// callback curl would write the data to standard output.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

MailSettings MailSettingsFromParameters() {
    const Parameters p = LoadParameters(gMainConn, gInstDir);
    MailSettings s;
    s.senderName = p.Email_YourName;
    s.senderAddress = p.Email_Id;
    s.server = p.email_outgoingserver;
    s.port = p.Email_smtp;
    s.user = p.Email_UserId;
    s.password = p.Email_Password;
    // A blank port counts as 465 here as it does in portNumber, so the security chosen fits the
    // port used. An unreadable one gets the same security, but SendMail refuses it later.
    bool ok = false;
    const int port = s.port.trimmed().toInt(&ok);
    s.security = MailSecurityForPort(ok ? port : 465);
    return s;
}

MailSecurity MailSecurityForPort(int port) {
    // Port 587 or 25, for example, gives StartTls. None is never returned, so only a caller that
    // fills in the settings itself can ask for it.
    return port == 465 ? MailSecurity::ImplicitTls : MailSecurity::StartTls;
}

QString EmailHtmlBody(const QString& body) {
    // The body is inserted as HTML without escaping, so the caller passes markup, not plain text.
    // The CR and LF characters are mere white space in HTML; the visible breaks come from the br
    // tags.
    return body + QStringLiteral("<br><br><br>") + QStringLiteral("<br><br><br><br><br>") +
           QStringLiteral("system generated email") + QStringLiteral("\r") +
           QStringLiteral("\r\n\r\n\r\n") +
           QStringLiteral("Vav Verovud retail and GST accounting software");
}

QByteArray BuildMailMessage(const MailSettings& s, const QString& recipient, const QString& subject,
                            const QString& htmlBody, const QString& attachmentPath,
                            const QDateTime& now) {
    const QString from = checkedAddress(s.senderAddress, QStringLiteral("sender"));
    const QString to = checkedAddress(recipient, QStringLiteral("recipient"));

    QByteArray attachment;
    QString attachName;
    const QString path = attachmentPath.trimmed();
    if (!path.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(
                QStringLiteral("The attachment %1 cannot be read: %2").arg(path, f.errorString()));
        attachment = f.readAll();
        attachName = QFileInfo(path).fileName();
    }

    QRandomGenerator* rnd = QRandomGenerator::global();
    // Both parts are sent as base64, which has no underscore, so the boundary cannot turn up
    // inside their data.
    const QByteArray boundary = "=_vav_" + QByteArray::number(rnd->generate64(), 36) +
                                QByteArray::number(rnd->generate64(), 36);
    const QString domain = from.section(QLatin1Char('@'), -1);

    QByteArray m;
    // The C locale keeps day and month names in English, as the mail date format requires,
    // whatever language the workstation uses.
    m += "Date: " +
         QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1();
    {
        const int off = now.offsetFromUtc();
        // Hours and minutes are packed into four digits. An offset of 19800 seconds is 330
        // minutes, so 5 * 100 + 30 = 530 is written as "+0530". The sign is added separately
        // because the division works on the absolute value.
        const int a = std::abs(off) / 60;
        m += (off < 0 ? "-" : "+") +
             QByteArray::number(a / 60 * 100 + a % 60).rightJustified(4, '0');
        m += kCrLf;
    }
    m += "From: " + displayName(s.senderName) + "<" + from.toUtf8() + ">" + kCrLf;
    m += "To: <" + to.toUtf8() + ">" + kCrLf;
    m += "Subject: " + headerText(subject) + kCrLf;
    m += "Message-ID: <" + QByteArray::number(now.toMSecsSinceEpoch()) + "." +
         QByteArray::number(rnd->generate64(), 36) + "@" + domain.toUtf8() + ">" + kCrLf;
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    // This empty line ends the headers. The sentence after it comes before the first boundary,
    // where mail programs that know MIME skip it.
    m += kCrLf;
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + boundary + kCrLf;
    m += "Content-Type: text/html; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += kCrLf;
    m += base64Lines(htmlBody.toUtf8());
    // Tests the name, not the content, so an empty file is still attached.
    if (!attachName.isEmpty()) {
        // The type is judged by the file name's extension alone; an unknown one gives the general
        // binary type.
        const QString mime =
            QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
        m += "--" + boundary + kCrLf;
        m += "Content-Type: " + mime.toLatin1() + "; name=" + fileNameParam(attachName) + kCrLf;
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=" + fileNameParam(attachName) + kCrLf;
        m += kCrLf;
        m += base64Lines(attachment);
    }
    // The two dashes at the end mark the last part; without them the message would look cut off.
    m += "--" + boundary + "--" + kCrLf;
    return m;
}

MailResult SendMail(const MailSettings& s, const QString& recipient, const QString& subject,
                    const QString& htmlBody, const QString& attachmentPath) {
    MailResult r;
    QByteArray message;
    int port = 0;
    QString host = s.server.trimmed();
    try {
        if (host.isEmpty()) throw AppError(QStringLiteral("No outgoing mail server (smtp) is set"));
        // These characters would be read as other parts of the URL built below, so the connection
        // could go to something other than the host typed.
        for (QChar c : host)
            if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@') ||
                c == QLatin1Char('?') || c == QLatin1Char('#'))
                throw AppError(
                    QStringLiteral("Invalid outgoing mail server \"%1\"").arg(oneLine(host)));
        port = portNumber(s);
        message = BuildMailMessage(s, recipient, subject, htmlBody, attachmentPath);
    } catch (const AppError& e) {
        r.error = e.text();
        return r;
    }

    EnsureCurlInitialised();
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = QStringLiteral("The mail client could not be started");
        return r;
    }
    // With smtps, TLS starts with the connection; with smtp, the connection opens in plain text
    // and is then raised by STARTTLS.
    const QByteArray url =
        QStringLiteral("%1://%2:%3/")
            .arg(s.security == MailSecurity::ImplicitTls ? QStringLiteral("smtps")
                                                         : QStringLiteral("smtp"),
                 host)
            .arg(port)
            .toUtf8();
    // BuildMailMessage has already checked both addresses, but it kept the trimmed copies to
    // itself, so they are trimmed again here for the envelope.
    const QByteArray mailFrom = "<" + s.senderAddress.trimmed().toUtf8() + ">";
    const QByteArray rcpt = "<" + recipient.trimmed().toUtf8() + ">";
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    // curl does not copy this list, so it is freed only after the transfer.
    curl_slist* rcpts = curl_slist_append(nullptr, rcpt.constData());
    Upload upload{&message};
    char errbuf[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Implicit TLS or STARTTLS that must succeed: no login ever goes out in
    // clear text. Only a loopback test peer is reached without TLS.
    curl_easy_setopt(
        curl, CURLOPT_USE_SSL,
        static_cast<long>(s.security == MailSecurity::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    // Without a user name no login is set up, for servers that accept mail without one.
    if (!s.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpts);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.connectTimeoutSeconds));
    // Limits the whole transfer including the connection, so a large attachment on a slow line has
    // to fit into it.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(s.timeoutSeconds));
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpts);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        r.error = readableCurlError(rc, errbuf, s, port);
        return r;
    }
    r.ok = true;
    return r;
}

MailResult SendEmail(const QString& recipient, const QString& subject, const QString& body,
                     const QString& attachmentPath) {
    MailResult r;
    try {
        const MailSettings s = MailSettingsFromParameters();
        r = SendMail(s, recipient, subject, EmailHtmlBody(body), attachmentPath);
    } catch (const AppError& e) {
        // SendMail already turns its own checks' errors into a result; this handles an AppError
        // raised outside them, such as while the settings are loaded.
        r.ok = false;
        r.error = e.text();
    }
    // The user has been told by the time this returns, so a caller that shows r.error again would
    // repeat the message.
    if (!r.ok) TellError(r.error);
    return r;
}
