/*
 * Covers reading code and quantity out of a scale's barcode, encoding text for a URL by way of the
 * code page, and taking a URL apart. These cases are fixed inputs with expected results. The
 * connection check is different: it needs real listeners, which it opens on the loopback
 * addresses.
 */
#include <gtest/gtest.h>

#include <QTcpServer>

#include "db/app_error.h"
#include "common/code_page.h"
#include "common/scale_barcode.h"
#include "common/url_helpers.h"

TEST(ScaleBarcodes, CodeAndQuantityFields) {
    const QString code = "2123456701250";  // characters 9 to 13: the weight 01250
    // Positions count from 1, so five characters from the second on are 12345.
    EXPECT_EQ(ScaleBarcodeCode(code, 2, 5), "12345");
    EXPECT_EQ(ScaleBarcodeCode("", 2, 5), "");
    EXPECT_EQ(ScaleBarcodeCode(code, 0, 5), "");
    // Only two characters are left from the twelfth on, and those are returned; a start beyond the
    // end gives an empty text.
    EXPECT_EQ(ScaleBarcodeCode(code, 12, 5), "50");
    EXPECT_EQ(ScaleBarcodeCode(code, 20, 5), "");

    // KGS in capitals puts a point before the last three digits, 01250 becoming 01.250. With
    // another unit, or kgs in small letters, the digits stay as they are.
    EXPECT_EQ(ScaleBarcodeQty(code, 9, 5, "KGS"), "01.250");
    EXPECT_EQ(ScaleBarcodeQty(code, 9, 5, "PCS"), "01250");
    EXPECT_EQ(ScaleBarcodeQty(code, 9, 5, "kgs"), "01250");
    EXPECT_EQ(ScaleBarcodeQty("", 9, 5, "KGS"), "");
    EXPECT_EQ(ScaleBarcodeQty(code, 9, 3, "KGS"), ".012");
    // A field shorter than three digits is filled with zeros first: 50 becomes 050 and then .050.
    EXPECT_EQ(ScaleBarcodeQty(code, 12, 2, "KGS"), ".050");
    // A start of 0 throws here, whereas reading the code from position 0 gives an empty text.
    EXPECT_THROW(ScaleBarcodeQty(code, 0, 5, "KGS"), AppError);
}

TEST(Urls, EncodingUsesTheCodePage) {
    // Each character first becomes a byte of the code page and is then escaped: the euro sign is
    // 80 in WINDOWS-1252, hence %80. One the page lacks, such as the rupee sign, turns into a
    // question mark, hence %3F. Hyphen and point are escaped too.
    const struct {
        QString text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"Abc123", "Abc123"},
        {"a b/c", "a%20b%2Fc"},
        {"1+1\n", "1%2B1%0A"},
        {"Bill-No.5", "Bill%2DNo%2E5"},
        {QString::fromUtf8("caf\u00e9 \u20ac5"), "caf%E9%20%805"},
        {QString::fromUtf8("Rs \u20b9100"), "Rs%20%3F100"},
        {QString::fromUtf8("\U0001F600"), "%3F"},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.text), c.encoded) << c.text.toStdString();
    EXPECT_EQ(ToCodePage(QString::fromUtf8("\u20b9")), QByteArray("?"));
    EXPECT_EQ(FromCodePage(QByteArray("\x80\x0c", 2)), QString::fromUtf8("\u20ac\f"));
    // An unknown name is refused and must leave the page in use unchanged, which the next check
    // confirms.
    EXPECT_THROW(SetTextCodePage("NO-SUCH-CODEPAGE"), AppError);
    EXPECT_EQ(TextCodePage(), "WINDOWS-1252");
}

TEST(Urls, ParseEveryShape) {
    // A missing path reads as a single slash, and a port that is absent, not a number or above
    // 65535 reads as 0. Only the first question mark starts the query, so x=2?3 keeps its own.
    const struct {
        const char* url;
        const char *scheme, *host;
        int port;
        const char *path, *query;
    } cases[] = {
        {"scheme://host:81/a/b?y=1", "scheme", "host", 81, "/a/b", "y=1"},
        {"host/p", "", "host", 0, "/p", ""},
        {"scheme://host", "scheme", "host", 0, "/", ""},
        {"scheme://host:81", "scheme", "host", 81, "/", ""},
        {"scheme://host:abc/x", "scheme", "host", 0, "/x", ""},
        {"https://api.example.in/v1/redeem?code=1&x=2?3", "https", "api.example.in", 0,
         "/v1/redeem", "code=1&x=2?3"},
        {"http://host:70000/x", "http", "host", 0, "/x", ""},
        {"http://host:40000/x", "http", "host", 40000, "/x", ""},
        {"", "", "", 0, "/", ""},
        // IPv6 hosts and a user-info part
        {"http://[::1]:8080/x", "http", "::1", 8080, "/x", ""},
        {"http://[::1]/x?a=1", "http", "::1", 0, "/x", "a=1"},
        {"http://user:pw@host/x", "http", "host", 0, "/x", ""},
        {"http://user:pw@host:81", "http", "host", 81, "/", ""},
        {"https://user@[2001:db8::1]:8443/sms", "https", "2001:db8::1", 8443, "/sms", ""},
        {"http://::1/x", "http", "::1", 0, "/x", ""},
    };
    for (const auto& c : cases) {
        // The host comes back without user part or brackets. An address like ::1 without brackets
        // is taken whole, and its last colon does not start a port.
        const UrlParts u = ParseUrl(c.url);
        SCOPED_TRACE(c.url);
        EXPECT_EQ(u.Scheme, c.scheme);
        EXPECT_EQ(u.Host, c.host);
        EXPECT_EQ(u.Port, c.port);
        EXPECT_EQ(u.Path, c.path);
        EXPECT_EQ(u.Query, c.query);
    }
}

TEST(Urls, ConnectionCheckTriesTheHost) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Noted while the server listens, since a closed QTcpServer reports port 0.
    const quint16 port = server.serverPort();
    EXPECT_TRUE(IsInternetConnected(QStringLiteral("http://127.0.0.1:%1/support").arg(port)));
    server.close();
    EXPECT_FALSE(
        IsInternetConnected(QStringLiteral("http://127.0.0.1:%1/support").arg(port), 2000));
    EXPECT_FALSE(IsInternetConnected(""));

    QTcpServer v6;
    // A machine without IPv6 cannot listen here, and this part is then skipped without failing.
    if (v6.listen(QHostAddress::LocalHostIPv6)) {
        EXPECT_TRUE(IsInternetConnected(QStringLiteral("http://[::1]:%1/").arg(v6.serverPort())));
    }
}
