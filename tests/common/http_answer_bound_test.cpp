// HTTP answers (SMS gateway, coupon service) are read up to a bound: a larger
// one is refused with a message, never kept.
#include "common/http_client.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <future>
#include <thread>

#include "loopback_peers.h"

namespace {

// Answers one request with the body, with or without its length first
// (without: the body runs to the end of the connection).
class BodyPeer {
public:
    BodyPeer(QByteArray body, bool withLength) : body_(std::move(body)), withLength_(withLength) {
        std::promise<quint16> ready;
        auto f = ready.get_future();
        thread_ = std::thread([this, &ready] { run(ready); });
        port_ = f.get();
    }
    ~BodyPeer() {
        if (thread_.joinable()) thread_.join();
    }
    quint16 port() const { return port_; }

private:
    void run(std::promise<quint16>& ready) {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        ready.set_value(server.serverPort());
        if (!server.waitForNewConnection(peers::kPeerMillis)) return;
        QTcpSocket* s = server.nextPendingConnection();
        peers::LineSocket io(s);
        QByteArray line;
        while (io.readLine(line) && line != "\r\n") {
        }
        QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n";
        if (withLength_) head += "Content-Length: " + QByteArray::number(body_.size()) + "\r\n";
        // Sent in pieces: a client that stops reading ends the answer.
        s->write(head + "\r\n");
        for (qsizetype at = 0; at < body_.size() && s->state() == QAbstractSocket::ConnectedState;
             at += 256 * 1024) {
            s->write(body_.mid(at, 256 * 1024));
            if (!s->waitForBytesWritten(io.remaining())) break;
        }
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(1000);
    }
    QByteArray body_;
    bool withLength_;
    quint16 port_ = 0;
    std::thread thread_;
};

}  // namespace

TEST(HttpAnswers, AnAnswerPastTheBoundIsRefusedWithAMessage) {
    struct Case {
        qint64 bytes;
        bool withLength;
        bool ok;
    };
    const Case cases[] = {
        {kMaxHttpAnswerBytes, true, true},
        {kMaxHttpAnswerBytes, false, true},
        {kMaxHttpAnswerBytes + 1, true, false},
        {3 * kMaxHttpAnswerBytes, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, length " << c.withLength);
        BodyPeer peer(QByteArray(c.bytes, 'x'), c.withLength);
        HttpOptions o;
        o.connectTimeoutSeconds = 3;
        o.timeoutSeconds = 8;
        const HttpResult r =
            HttpGet(QStringLiteral("http://127.0.0.1:%1/balance").arg(peer.port()), o);
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        if (c.ok) {
            EXPECT_EQ(r.body.size(), c.bytes);
        } else {
            EXPECT_TRUE(r.body.isEmpty());
            EXPECT_EQ(r.error, QStringLiteral("The server's answer is larger than 4 MB and was refused"));
        }
    }
}
