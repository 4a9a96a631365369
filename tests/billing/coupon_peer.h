#pragma once
// A loopback TLS peer for the coupon service's tests, with a certificate for
// 127.0.0.1 that only the tests trust.
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <future>
#include <memory>

#include "coupon_peer_cert.h"

// Keeps the accepted connections' descriptors for a TLS socket of its own.
class DescriptorServer : public QTcpServer {
public:
    QList<qintptr> descriptors;

protected:
    void incomingConnection(qintptr d) override { descriptors << d; }
};

// A loopback TLS peer: takes one connection, records the request as received
// and answers the scripted reply (or nothing, to try the time limit).
class TlsPeer {
public:
    explicit TlsPeer(QByteArray reply, bool answer = true) : reply_(std::move(reply)), answer_(answer) {
        std::promise<quint16> ready;
        auto f = ready.get_future();
        // A QThread: the TLS socket needs Qt's timers.
        thread_.reset(QThread::create([this, &ready] { run(ready); }));
        thread_->start();
        port_ = f.get();
    }
    ~TlsPeer() { wait(); }
    quint16 port() const { return port_; }
    void wait() { thread_->wait(); }
    // Valid after wait().
    int connections = 0;
    QByteArray received;

private:
    void run(std::promise<quint16>& ready) {
        DescriptorServer server;
        server.listen(QHostAddress::LocalHost, 0);
        ready.set_value(server.serverPort());
        if (!server.waitForNewConnection(5000) || server.descriptors.isEmpty()) return;
        ++connections;
        QSslSocket tls;
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate(QByteArray(kCouponPeerCert)));
        c.setPrivateKey(QSslKey(QByteArray(kCouponPeerKey), QSsl::Rsa));
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls.setSslConfiguration(c);
        tls.setSocketDescriptor(server.descriptors.takeFirst());
        QSslSocket* s = &tls;
        s->startServerEncryption();
        QElapsedTimer t;
        t.start();
        if (!s->waitForEncrypted(5000)) return;
        qsizetype want = -1;
        while (t.elapsed() < 6000) {
            if (!s->waitForReadyRead(100) && s->state() != QAbstractSocket::ConnectedState) break;
            received += s->readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end >= 0 && want < 0) {
                const qsizetype cl = received.indexOf("Content-Length: ");
                want = end + 4 + (cl >= 0 ? received.mid(cl + 16).split('\r').value(0).toInt() : 0);
            }
            if (want >= 0 && received.size() >= want) break;
        }
        if (!answer_) {
            // Silent until the client gives up.
            while (s->state() == QAbstractSocket::ConnectedState && t.elapsed() < 8000)
                s->waitForReadyRead(100);
        } else {
            s->write(reply_);
            s->waitForBytesWritten(3000);
            s->disconnectFromHost();
            if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(2000);
        }
        if (server.waitForNewConnection(300) && !server.descriptors.isEmpty()) ++connections;
    }
    QByteArray reply_;
    bool answer_;
    quint16 port_ = 0;
    std::unique_ptr<QThread> thread_;
};

inline QByteArray httpReply(const QByteArray& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

