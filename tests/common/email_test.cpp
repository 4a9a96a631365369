/*
 * Sends mail through SendMail to a small SMTP peer on the loopback address and checks both what
 * the peer recorded and what the caller is told. Where a peer is used, it is started first, its
 * port goes into peerSettings, and wait() comes before its fields are read. parseMail then takes
 * the recorded text apart again, so the checks compare decoded content and not raw base64. The
 * header tests call BuildMailMessage directly and need no peer.
 */
#include "common/email.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "db/app_error.h"
#include "loopback_peers.h"

namespace {

struct MimePart {
    QByteArray headers;
    QByteArray content;  // base64 decoded
};

struct ParsedMail {
    QByteArray headers;
    std::vector<MimePart> parts;
    // Gives the first line that starts with the name in this exact letter case, or an empty array
    // when there is none. Lines are split at \n, so trimmed() also drops the \r left at the end. A
    // folded header would give its first line only.
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& l : headers.split('\n'))
            if (l.startsWith(name + ": ")) return l.mid(name.size() + 2).trimmed();
        return {};
    }
};

// Takes one flat level of parts, each base64 encoded, which is enough for an HTML body and one
// attachment. The boundary must be quoted and on the same line as Content-Type.
ParsedMail parseMail(const QByteArray& data) {
    ParsedMail m;
    const qsizetype split = data.indexOf("\r\n\r\n");
    m.headers = data.left(split);
    const QByteArray ct = m.header("Content-Type");
    // The 10 skips boundary=" itself, and the value ends at the next quote. The two dashes in
    // front are how a boundary appears in the body.
    const QByteArray boundary = "--" + ct.mid(ct.indexOf("boundary=\"") + 10).split('"').value(0);
    const QList<QByteArray> chunks = data.mid(split + 4).split('\n');
    QByteArray cur;
    bool in = false;
    // Stores the part gathered so far. It runs only at a boundary line, so text before the first
    // boundary is dropped and a part without a closing boundary is not counted.
    auto finish = [&] {
        if (!in) return;
        const qsizetype hs = cur.indexOf("\r\n\r\n");
        // The line breaks that wrap the base64 go before decoding; breaks inside the content
        // itself are encoded and come through unchanged.
        m.parts.push_back(
            {cur.left(hs), QByteArray::fromBase64(cur.mid(hs + 4).replace("\r\n", ""))});
    };
    for (QByteArray l : chunks) {
        l += '\n';
        if (l.startsWith(boundary)) {
            finish();
            cur.clear();
            in = !l.startsWith(boundary + "--");
            continue;
        }
        if (in) cur += l;
    }
    return m;
}

// Protection is None here because the peer speaks plain SMTP; tests of TLS set the security field
// themselves.
MailSettings peerSettings(quint16 port) {
    MailSettings s;
    s.senderName = QStringLiteral("Ravi Stores");
    s.senderAddress = QStringLiteral("shop@example.com");
    s.server = QStringLiteral("127.0.0.1");
    s.port = QString::number(port);
    s.user = QStringLiteral("shopuser");
    s.password = QStringLiteral("s3cret!");
    s.security = MailSecurity::None;
    s.connectTimeoutSeconds = 3;
    s.timeoutSeconds = 6;
    return s;
}

}  // namespace

TEST(Email, MessageReachesThePeerWithSenderSubjectBodyEndingAndAttachment) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bill 12.pdf"));
    // The length of 40 is given because the zero byte after the first line would otherwise end the
    // array at 10 bytes. The bare \n and the line starting with a dot are bytes that a text
    // transfer could alter.
    QByteArray pdf("%PDF-1.4\r\n\x00\x01\xff binary\n.leading dot line\r\n", 40);
    {
        // The inner scope closes the file, so all bytes are on disk before SendMail reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    peers::SmtpPeer peer;
    const MailResult r =
        SendMail(peerSettings(peer.port()), QStringLiteral("owner@example.com"),
                 QStringLiteral("Bill No 12"), EmailHtmlBody(QStringLiteral("Your bill<br>Thanks")),
                 QStringLiteral("  ") + path + QStringLiteral(" "));
    peer.wait();
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    EXPECT_EQ(peer.authUser, "shopuser");
    EXPECT_EQ(peer.authPassword, "s3cret!");
    EXPECT_EQ(peer.mailFrom, "<shop@example.com>");
    EXPECT_EQ(peer.rcptTo, QStringList{"<owner@example.com>"});

    const ParsedMail m = parseMail(peer.data);
    EXPECT_EQ(m.header("From"), "Ravi Stores<shop@example.com>");
    EXPECT_EQ(m.header("To"), "<owner@example.com>");
    EXPECT_EQ(m.header("Subject"), "Bill No 12");
    ASSERT_EQ(m.parts.size(), 2u);
    EXPECT_TRUE(m.parts[0].headers.contains("text/html; charset=UTF-8"));
    const QString html = QString::fromUtf8(m.parts[0].content);
    // The uneven \r\r\n is compared as it stands: base64 must carry the body without tidying its
    // line ends.
    EXPECT_TRUE(html.startsWith(
        "Your bill<br>Thanks<br><br><br><br><br><br><br><br>system generated email\r\r\n\r\n\r\n"));
    EXPECT_EQ(html, EmailHtmlBody(QStringLiteral("Your bill<br>Thanks")));
    EXPECT_FALSE(html.endsWith('\n'));  // the credit line closes the body
    // The name is the file's own, without its directory; the blanks put around the path are gone
    // while the one inside the name stays.
    EXPECT_TRUE(m.parts[1].headers.contains("filename=\"Bill 12.pdf\""));
    EXPECT_TRUE(m.parts[1].headers.contains("application/pdf"));
    EXPECT_EQ(m.parts[1].content, pdf);
}

TEST(Email, BlankAttachmentPathAndEmptySenderName) {
    // A null path and one of blanks both mean no attachment, so the mail goes out with the body as
    // its single part. A path that names a missing file is a failure instead, as tested further
    // down.
    for (const QString& attach : {QString(), QStringLiteral("   ")}) {
        peers::SmtpPeer peer;
        MailSettings s = peerSettings(peer.port());
        s.senderName.clear();
        const MailResult r =
            SendMail(s, QStringLiteral("owner@example.com"), QStringLiteral("test mail"),
                     QStringLiteral("test mail"), attach);
        peer.wait();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const ParsedMail m = parseMail(peer.data);
        EXPECT_EQ(m.header("From"), "<shop@example.com>");
        EXPECT_EQ(m.parts.size(), 1u);
    }
}

TEST(Email, HeadersCannotBeInjectedAndNonAsciiIsEncoded) {
    MailSettings s = peerSettings(25);
    // A comma separates addresses in a From header, so a name holding one must be quoted to stay a
    // single sender.
    s.senderName = QStringLiteral("Shree Ganesh, Traders");
    const QByteArray msg = BuildMailMessage(s, QStringLiteral("owner@example.com"),
                                            QStringLiteral("Bill\r\nBcc: victim@example.com"),
                                            QStringLiteral("x"), QString());
    const ParsedMail m = parseMail(msg);
    EXPECT_EQ(m.header("From"), "\"Shree Ganesh, Traders\"<shop@example.com>");
    // The \r and the \n each become a blank, hence the two blanks after Bill, and the Bcc text
    // stays inside the subject instead of starting a header line.
    EXPECT_EQ(m.header("Subject"), "Bill  Bcc: victim@example.com");
    EXPECT_TRUE(m.header("Bcc").isEmpty());

    // One character outside ASCII puts the whole subject into a single base64 encoded word, not
    // just that character.
    const QByteArray rupee =
        BuildMailMessage(s, QStringLiteral("owner@example.com"), QStringLiteral("Bill \u20B9 150"),
                         QStringLiteral("x"), QString());
    EXPECT_EQ(parseMail(rupee).header("Subject"),
              "=?UTF-8?B?" + QStringLiteral("Bill \u20B9 150").toUtf8().toBase64() + "?=");

    // A line break in the recipient is refused by an exception, not blanked out as in the subject.
    EXPECT_THROW(BuildMailMessage(s, QStringLiteral("a@b.com>\r\nRCPT TO:<c@d.com"),
                                  QStringLiteral("x"), QStringLiteral("x"), QString()),
                 AppError);
}

TEST(Email, FailuresAreReportedAndNoPasswordGoesOutInClear) {
    {
        SCOPED_TRACE("refused login");
        peers::SmtpPeer peer({.refuseLogin = true});
        const MailResult r =
            SendMail(peerSettings(peer.port()), QStringLiteral("owner@example.com"),
                     QStringLiteral("s"), QStringLiteral("b"), QString());
        peer.wait();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("refused the login"))) << r.error.toStdString();
        EXPECT_FALSE(peer.delivered);
        // The login is really tried here, so the password is known to the failing code; the text
        // shown to the user must not repeat it.
        EXPECT_FALSE(r.error.contains(QStringLiteral("s3cret")));
    }
    // With StartTls asked for, a server that lacks it or fails at it ends the sending: there is no
    // falling back to a plain login, so the peer sees no AUTH at all.
    for (bool offer : {false, true}) {
        SCOPED_TRACE(offer ? "STARTTLS offered but failing" : "STARTTLS not offered");
        peers::SmtpPeer peer({.offerStartTls = offer});
        MailSettings s = peerSettings(peer.port());
        s.security = MailSecurity::StartTls;
        const MailResult r = SendMail(s, QStringLiteral("owner@example.com"), QStringLiteral("s"),
                                      QStringLiteral("b"), QString());
        peer.wait();
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(peer.authSeen);
        EXPECT_FALSE(peer.delivered);
    }
    {
        SCOPED_TRACE("implicit TLS against a plain server");
        peers::SmtpPeer peer;
        MailSettings s = peerSettings(peer.port());
        s.security = MailSecurity::ImplicitTls;
        const MailResult r = SendMail(s, QStringLiteral("owner@example.com"), QStringLiteral("s"),
                                      QStringLiteral("b"), QString());
        peer.wait();
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(peer.authSeen);
    }
    {
        SCOPED_TRACE("server down");
        const MailResult r =
            SendMail(peerSettings(peers::ClosedPort()), QStringLiteral("owner@example.com"),
                     QStringLiteral("s"), QStringLiteral("b"), QString());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("Could not connect"))) << r.error.toStdString();
    }
    {
        SCOPED_TRACE("missing attachment, bad port, no server");
        MailSettings s = peerSettings(peers::ClosedPort());
        EXPECT_FALSE(SendMail(s, "owner@example.com", "s", "b", "/nonexistent/file.pdf").ok);
        s.port = QStringLiteral("smtp");
        EXPECT_FALSE(SendMail(s, "owner@example.com", "s", "b", QString()).ok);
        // A valid port is put back first, so the blank server name is the setting under test.
        s.port = QStringLiteral("587");
        s.server = QStringLiteral("  ");
        EXPECT_FALSE(SendMail(s, "owner@example.com", "s", "b", QString()).ok);
    }
}

// Port 25 gets StartTls too, so a server there without it is refused, not used in clear. None has
// to be set explicitly, as peerSettings does.
TEST(Email, PortChoosesTheProtection) {
    EXPECT_EQ(MailSecurityForPort(465), MailSecurity::ImplicitTls);
    EXPECT_EQ(MailSecurityForPort(587), MailSecurity::StartTls);
    EXPECT_EQ(MailSecurityForPort(25), MailSecurity::StartTls);
}
