/*
 * Checks the coupon client from the text it builds to the replies it reads. The plain tests
 * compare request bodies, address parsing and reply readings with exact strings and need no
 * network. The CouponPeerTest cases run a CouponClient against a loopback TlsPeer, which records
 * the bytes it receives and sends a scripted reply or stays silent. The peer works on its own
 * thread, so wait() comes before its recorded data is read. The last test covers settings taken
 * from Parameters and the fake service used in place of the client.
 */
#include "billing/coupon_client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QThread>
#include <memory>
#include <future>
#include <thread>

#include "common/parameters.h"
#include "coupon_peer.h"
#include "db/app_context.h"
#include "fake_coupon_service.h"

namespace {

// The blank third line is deliberate input: it still adds a separator and a bare colon to the list
// sent, 111:1|222:3|: before escaping, but yields no item when a reply is read.
const QList<CouponLine> kLines = {{"111", "1", "SOAP"}, {"222", "3", "OIL"}, {"", "", ""}};

// Makes the peer's own certificate the trusted one by writing it to a temporary file that lives as
// long as the test.
struct CouponPeerTest : ::testing::Test {
    QTemporaryFile ca;
    void SetUp() override {
        ASSERT_TRUE(ca.open());
        ca.write(kCouponPeerCert);
        // The client is given the file by name, so the certificate must have left this object's
        // buffer before a request starts.
        ca.flush();
    }
    // The wallet address carries a query so that the tests can see it survive into the request
    // line.
    CouponSettings settings(quint16 port) const {
        const QString base = QStringLiteral("https://127.0.0.1:%1").arg(port);
        return {base + "/wallet?x=1", base + "/single", base + "/status", "ST-01", "D01"};
    }
    // Both limits are in seconds. The silent-peer test passes a short one so that it ends quickly.
    HttpOptions options(int timeout = 10) const {
        HttpOptions o;
        o.connectTimeoutSeconds = 3;
        o.timeoutSeconds = timeout;
        o.caFile = ca.fileName();
        return o;
    }
    CouponRequest wallet() const {
        CouponRequest q;
        q.way = CouponWay::Wallet;
        q.walletId = "W1";
        q.lines = kLines;
        return q;
    }
};

}  // namespace

// The lengths are pinned because the body's size is also sent as Content-Length, here 67. The
// hyphen is escaped too, ST%2D01, which many URL encoders would leave alone. The single form joins
// store and device into one field, and the status form keeps eanlist and transactionid even when
// they are empty.
TEST(CouponRequests, BodiesAndRequestTextAreExact) {
    const QString w = CouponWalletBody("W1", "ST-01", "D01", kLines);
    EXPECT_EQ(w, "wid=W1&storeid=ST%2D01&deviceid=D01&eanlist=111%3A1%7C222%3A3%7C%3A");
    EXPECT_EQ(w.size(), 67);
    const QString s = CouponSingleBody("9876543210", "QP-55", "ST-01", "D01");
    EXPECT_EQ(s, "user=9876543210&code=QP%2D55&devid=ST%2D01D01&fmt=xml");
    EXPECT_EQ(s.size(), 53);
    const QString st = CouponStatusBody("W1", "ST-01", "D01", "TX00000001", "success");
    EXPECT_EQ(st, "wid=W1&storeid=ST%2D01&deviceid=D01&eanlist=&transactionid=TX00000001&status=success");
    EXPECT_EQ(st.size(), 84);
    EXPECT_TRUE(CouponStatusBody("W1", "ST-01", "D01", "", "cancel")
                    .endsWith("transactionid=&status=cancel"));

    const CouponTarget t = CouponRequestTarget("https://H/api/redeem?x=1");
    EXPECT_EQ(CouponRequestText(t, w),
              "POST /api/redeem?x=1 HTTP/1.0\r\nHost: H\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 67\r\n\r\n" + w);
}

// A refused address gives no target and no host, and port 0, so nothing usable is left to connect
// to. Without a port the result is 443. A missing host is the one refusal here that has a title.
TEST(CouponRequests, AddressesGiveTargetPortOrRefusal) {
    struct Case {
        const char* url;
        const char* target;
        const char* host;
        int port;
        const char* refusal;
        const char* title;
    };
    for (const Case& c : {
             Case{"https://H/api/redeem?x=1", "/api/redeem?x=1", "H", 443, "", ""},
             Case{"https://H:8080/w", "/w", "H", 8080, "", ""},
             Case{"H/w", "/w", "H", 443, "", ""},  // no scheme: https
             Case{"http://H/w", "", "", 0, "Invalid protocol schema", ""},
             Case{"ftp://H/w", "", "", 0, "Invalid protocol schema", ""},
             Case{"https:///w", "", "", 0, "Invalid Host", "ERROR"},
         }) {
        const CouponTarget t = CouponRequestTarget(c.url);
        EXPECT_EQ(t.target, c.target) << c.url;
        EXPECT_EQ(t.host, c.host) << c.url;
        EXPECT_EQ(t.port, c.port) << c.url;
        EXPECT_EQ(t.refusal, c.refusal) << c.url;
        EXPECT_EQ(t.refusalTitle, c.title) << c.url;
    }
    // The url field keeps the address in full, port included, beside the separated parts.
    EXPECT_EQ(CouponRequestTarget("https://H:8080/w").url, "https://H:8080/w");
}

TEST(CouponReplies, WalletReadings) {
    const QString head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    const QString ok = head +
        R"({"error":false,"transactionid":"TX00000001","totaldiscount":45.5,)"
        R"("redemptiondata":[{"ean":"111","discount":12.5},{"ean":"222","discount":33}]})";
    // Items are matched to the sold lines by code, which is where the names SOAP and OIL come
    // from; the reply holds just codes and amounts.
    CouponReading r = ReadWalletReply(ok, kLines);
    EXPECT_EQ(r.outcome, CouponReading::Redeemed);
    EXPECT_EQ(r.transactionId, "TX00000001");
    EXPECT_DOUBLE_EQ(r.discount, 45.5);
    EXPECT_EQ(r.message, "Quopn Reedem successfully for amount Rs. 45.5");
    ASSERT_EQ(r.items.size(), 2);
    EXPECT_EQ(r.items[0].itemName, "SOAP");
    EXPECT_DOUBLE_EQ(r.items[0].discount, 12.5);
    EXPECT_EQ(r.items[1].itemName, "OIL");
    EXPECT_DOUBLE_EQ(r.items[1].discount, 33);
    EXPECT_TRUE(r.redemptionData.startsWith(R"([{"ean":"111")"));

    // A quoted total reads 0, as the service's format has it.
    r = ReadWalletReply(QString(ok).replace("45.5", "\"45.5\""), kLines);
    EXPECT_DOUBLE_EQ(r.discount, 0);
    EXPECT_EQ(r.message, "Quopn Reedem for Rs.0");

    // Whole numbers, not the first few characters.
    r = ReadWalletReply(QString(ok).replace("45.5", "100.25").replace("12.5", "12.75")
                            .replace("33}", "1250.5}"), kLines);
    EXPECT_DOUBLE_EQ(r.discount, 100.25);
    ASSERT_EQ(r.items.size(), 2);
    EXPECT_DOUBLE_EQ(r.items[0].discount, 12.75);
    EXPECT_DOUBLE_EQ(r.items[1].discount, 1250.5);

    // Lot "11" beside "111" takes nothing of it.
    r = ReadWalletReply(ok, {{"11", "2", "TEA"}, {"111", "1", "SOAP"}});
    // 11 is the beginning of 111, so a search for part of a code would wrongly credit TEA as well.
    ASSERT_EQ(r.items.size(), 1);
    EXPECT_EQ(r.items[0].itemName, "SOAP");

    r = ReadWalletReply(head + R"({"error":true,"message":"Wallet blocked"})", kLines);
    EXPECT_EQ(r.outcome, CouponReading::Refused);
    // The message is the reply's own text from the word message onwards, closing quote and brace
    // included, with Error put in front; it is not a decoded JSON value.
    EXPECT_EQ(r.message, R"(Error message":"Wallet blocked"})");

    // A complete reply without the mark ends with a message.
    r = ReadWalletReply(head + "{}", kLines);
    EXPECT_EQ(r.outcome, CouponReading::NoResult);
    EXPECT_FALSE(r.message.isEmpty());
}

TEST(CouponReplies, SingleStatusAndLineBreaks) {
    CouponReading r = ReadSingleReply(
        "HTTP/1.0 200 OK\r\n\r\n<r><offer_msg>Offer applied</offer_msg>"
        "<offer_value>You have saved 25.</offer_value></r>");
    EXPECT_EQ(r.outcome, CouponReading::Redeemed);
    EXPECT_EQ(r.message, "Offer applied");
    // The amount is picked out of a sentence, and the full stop after 25 must not spoil the
    // number.
    EXPECT_DOUBLE_EQ(r.discount, 25);
    EXPECT_EQ(ReadSingleReply("HTTP/1.0 200 OK\r\n\r\n<r/>").outcome, CouponReading::NoResult);

    // Text in front of the object does not prevent confirmation, so the reply need not be pure
    // JSON. The value must be 1: a status of 0 or the word success does not confirm.
    EXPECT_TRUE(CouponStatusConfirmed(R"(..{"status":"1","x":2})"));
    EXPECT_FALSE(CouponStatusConfirmed(R"({"status":"0"})"));
    EXPECT_FALSE(CouponStatusConfirmed("status=success"));

    EXPECT_EQ(NormalizeLineBreaks("a\nb"), "a\r\nb");
    EXPECT_EQ(NormalizeLineBreaks("a\r\nb"), "a\r\nb");
    EXPECT_EQ(NormalizeLineBreaks("a\rb"), "a\r\nb");
    // A lone line feed at the start gains its carriage return, but a carriage return at the very
    // end stays as it is, unlike one between two characters.
    EXPECT_EQ(NormalizeLineBreaks("\nb\r"), "\r\nb\r");

    // No number at all is accepted, while a number that is too short is not.
    EXPECT_TRUE(ValidCouponMobile(""));
    EXPECT_TRUE(ValidCouponMobile("9876543210"));
    EXPECT_FALSE(ValidCouponMobile("98765"));
}

TEST_F(CouponPeerTest, WalletPostArrivesExactlyOverTlsAndIsRead) {
    // The line feed before end is there for the reply text: it must come back as a full CR LF, as
    // checked further down.
    TlsPeer peer(httpReply(
        R"({"error":false,"transactionid":"TX00000001","totaldiscount":45.5,)"
        R"("redemptiondata":[{"ean":"111","discount":12.5},{"ean":"222","discount":33}]})"
        "\nend"));
    CouponClient client(settings(peer.port()), options());
    const CouponExchange x = client.RequestDiscount(wallet());
    // Joins the peer's thread; received is written there and is complete after this.
    peer.wait();
    ASSERT_TRUE(x.answered()) << x.error.toStdString();
    const QByteArray body = "wid=W1&storeid=ST%2D01&deviceid=D01&eanlist=111%3A1%7C222%3A3%7C%3A";
    const QList<QByteArray> lines = peer.received.split('\n');
    EXPECT_EQ(lines.value(0), "POST /wallet?x=1 HTTP/1.0\r");
    QList<QByteArray> headers;
    // Splitting at the line feed leaves the carriage return on each line, so the blank line that
    // ends the headers reads as a lone one. The headers are then sorted, because their order is
    // not part of the check.
    for (qsizetype i = 1; i < lines.size() && lines[i] != "\r"; ++i) headers << lines[i];
    std::sort(headers.begin(), headers.end());
    EXPECT_EQ(headers, (QList<QByteArray>{"Content-Length: 67\r",
                                          "Content-Type: application/x-www-form-urlencoded\r",
                                          "Host: 127.0.0.1\r"}));
    EXPECT_TRUE(peer.received.endsWith("\r\n\r\n" + body));
    EXPECT_TRUE(x.requestText.endsWith(body));
    EXPECT_TRUE(x.replyText.startsWith("HTTP/1.0 200 OK\r\n"));
    EXPECT_TRUE(x.replyText.endsWith("}\r\nend"));
    const CouponReading r = ReadWalletReply(x.replyText, kLines);
    EXPECT_EQ(r.transactionId, "TX00000001");
    EXPECT_EQ(r.items.size(), 2);
    EXPECT_FALSE(client.Busy());
}

TEST_F(CouponPeerTest, PlainHttpAndUntrustedPeersGetNothing) {
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    CouponSettings s = settings(plain.serverPort());
    s.walletUrl.replace("https://", "http://");
    CouponClient client(s, options());
    const CouponExchange x = client.RequestDiscount(wallet());
    EXPECT_EQ(x.refusal, "Invalid protocol schema");
    EXPECT_TRUE(x.requestText.isEmpty());
    // The refusal has to come before any connection is opened; the plain server listens a little
    // longer to show that nobody called.
    EXPECT_FALSE(plain.waitForNewConnection(300));

    // Without the test's trust the certificate is refused: nothing is read.
    TlsPeer peer(httpReply("{}"));
    HttpOptions o = options();
    // Without the file the peer's certificate has no trusted issuer, so the handshake fails and
    // the request, wallet id included, is not sent.
    o.caFile.clear();
    CouponClient strict(settings(peer.port()), o);
    const CouponExchange y = strict.RequestDiscount(wallet());
    peer.wait();
    EXPECT_FALSE(y.error.isEmpty());
    EXPECT_TRUE(peer.received.isEmpty());
}

TEST_F(CouponPeerTest, OneRequestAtATimeAndTheTimeLimit) {
    // This peer reads the request but does not answer, which keeps the client busy while the
    // further calls are tried.
    TlsPeer peer(QByteArray(), false);
    CouponClient client(settings(peer.port()), options(2));
    QObject context;
    bool done = false;
    CouponExchange got;
    // Returns at once; the callback runs later from the event loop below and fills got and done
    // through references.
    ASSERT_TRUE(client.StartDiscount(wallet(), &context, [&](const CouponExchange& x) {
        got = x;
        done = true;
    }));
    EXPECT_FALSE(client.StartDiscount(wallet(), &context, [](const CouponExchange&) {}));
    // The blocking call reports a request it did not send as dropped instead of waiting for its
    // turn.
    EXPECT_TRUE(client.RequestDiscount(wallet()).dropped);
    const CouponStatusResult st = client.PostStatus("W1", "", "success");
    EXPECT_FALSE(st.confirmed) << "a dropped post is no confirmation";
    EXPECT_FALSE(st.text.contains("POST"));
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    peer.wait();
    ASSERT_TRUE(done);
    EXPECT_FALSE(got.error.isEmpty());
    // The limit is 2 seconds; the rest is slack, which also covers the peer's last 300 ms of
    // listening for a second connection.
    EXPECT_LT(t.elapsed(), 6000);
    // The calls turned away while the first was running must not have reached the peer.
    EXPECT_EQ(peer.connections, 1);
    EXPECT_FALSE(client.Busy());
}

// Both peers answer with HTTP 200, so what decides is the status value in the body, not the fact
// that the post went through.
TEST_F(CouponPeerTest, StatusIsConfirmedOnlyByTheReply) {
    {
        TlsPeer peer(httpReply(R"({"status":"1"})"));
        CouponClient client(settings(peer.port()), options());
        const CouponStatusResult r = client.PostStatus("W1", "TX00000001", "success");
        peer.wait();
        EXPECT_TRUE(r.confirmed);
        EXPECT_TRUE(peer.received.endsWith("&transactionid=TX00000001&status=success"));
        // text begins with the request as sent, on the status address and not the wallet's.
        EXPECT_TRUE(r.text.startsWith("POST /status HTTP/1.0\r\n"));
    }
    TlsPeer peer(httpReply(R"({"status":"0"})"));
    CouponClient client(settings(peer.port()), options());
    EXPECT_FALSE(client.PostStatus("W1", "TX00000001", "success").confirmed);
}

TEST(CouponService, PreparedTextsSettingsAndTheFake) {
    Parameters p;
    p.API2 = "https://H/w";
    p.API3 = "https://H/s";
    p.API4 = "http://H/x";
    gStoreId = "ST-01";
    gDeviceId = "D01";
    // API2 becomes the wallet address, API3 the status address and API4 the single one, as the
    // plain http refusal below shows. Store and device are copied into the settings here: the
    // globals are cleared right after, yet the body still contains them.
    CouponClient client(CouponSettingsOf(p));
    gStoreId.clear();
    gDeviceId.clear();
    CouponRequest q;
    q.walletId = "W1";
    q.lines = kLines;
    // q.way has not been set, so this also shows that a request is a wallet one by default.
    // Preparing builds the text without sending it, and the client is not busy afterwards.
    EXPECT_EQ(client.PrepareDiscount(q).requestText,
              "POST /w HTTP/1.0\r\nHost: H\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 67\r\n\r\n" + CouponWalletBody("W1", "ST-01", "D01", kLines));
    EXPECT_TRUE(client.PrepareStatus("W1", "", "cancel")
                    .requestText.endsWith("transactionid=&status=cancel"));
    q.way = CouponWay::Single;
    EXPECT_EQ(client.PrepareDiscount(q).refusal, "Invalid protocol schema");
    EXPECT_FALSE(client.Busy());

    FakeCouponService fake;
    // Called through the interface, as code that takes either service would do it. A post is
    // recorded even when the fake is told not to confirm it, hence two entries.
    CouponService& s = fake;
    EXPECT_TRUE(s.PostStatus("W1", "TX1", "success").confirmed);
    fake.confirm = false;
    EXPECT_FALSE(s.PostStatus("W1", "TX1", "success").confirmed);
    ASSERT_EQ(fake.posts.size(), 2);
    EXPECT_EQ(fake.posts[0].status, "success");
}
