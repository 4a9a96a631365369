/*
 * Runs a small HTTPS server on its own thread and hands what it received back to the test. The
 * constructor returns once the port is known, so url() can be used at once. The thread serves one
 * connection at a time, and the recorded requests are shared with the test under a mutex.
 */
#pragma once
// A loopback TLS peer for the support queries: serves any number of
// connections until it is stopped, records each request it received whole
// and answers the scripted replies in turn (the last one again when they run
// out). A connection that never starts TLS (an internet test) is dropped.
#include <QElapsedTimer>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <future>
#include <memory>

#include "../billing/coupon_peer_cert.h"

class SupportPeer {
public:
    explicit SupportPeer(QList<QByteArray> replies) : replies_(std::move(replies)) {
        std::promise<quint16> ready;
        auto f = ready.get_future();
        thread_.reset(QThread::create([this, &ready] { run(ready); }));
        thread_->start();
        // Blocks until run has started listening and passed on the port.
        port_ = f.get();
    }
    // The thread uses the members, so it must have ended before they are destroyed.
    ~SupportPeer() {
        stop_ = true;
        thread_->wait();
    }
    quint16 port() const { return port_; }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/queries").arg(port_); }
    QList<QByteArray> requests() const {
        QMutexLocker l(&mutex_);
        return requests_;
    }
    // The form fields of request i.
    QMap<QString, QString> fields(int i) const {
        const QByteArray r = requests().value(i);
        QMap<QString, QString> out;
        // The body starts 4 bytes after the start of the blank-line marker. A body of a=1&b=x%20y
        // gives a = 1 and b = x y; a plus sign stays a plus.
        for (const QByteArray& kv : r.mid(r.indexOf("\r\n\r\n") + 4).split('&')) {
            const qsizetype eq = kv.indexOf('=');
            out.insert(QString::fromUtf8(kv.left(eq)),
                       QString::fromUtf8(QByteArray::fromPercentEncoding(kv.mid(eq + 1))));
        }
        return out;
    }

    static QByteArray json(const QByteArray& body) {
        return "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

private:
    // Keeps the raw descriptor instead of letting the base class wrap it in a plain QTcpSocket, so
    // that run can attach it to a QSslSocket.
    class Server : public QTcpServer {
    public:
        QList<qintptr> descriptors;

    protected:
        void incomingConnection(qintptr d) override { descriptors << d; }
    };

    void run(std::promise<quint16>& ready) {
        Server server;
        // Port 0 lets the system choose a free one, so peers do not collide.
        server.listen(QHostAddress::LocalHost, 0);
        ready.set_value(server.serverPort());
        int served = 0;
        while (!stop_) {
            // The wait is cut off at 50 ms so that an idle loop notices stop_ soon.
            if (server.descriptors.isEmpty() && !server.waitForNewConnection(50)) continue;
            if (server.descriptors.isEmpty()) continue;
            QSslSocket tls;
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            c.setLocalCertificate(QSslCertificate(QByteArray(kCouponPeerCert)));
            c.setPrivateKey(QSslKey(QByteArray(kCouponPeerKey), QSsl::Rsa));
            c.setPeerVerifyMode(QSslSocket::VerifyNone);
            tls.setSslConfiguration(c);
            tls.setSocketDescriptor(server.descriptors.takeFirst());
            tls.startServerEncryption();
            // A connection dropped here is not recorded and uses up no reply, as served stays the
            // same.
            if (!tls.waitForEncrypted(3000)) continue;
            QByteArray received;
            // Stays -1 until the headers are complete, then holds the full length of the request.
            qsizetype want = -1;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 5000) {
                if (!tls.waitForReadyRead(100) && tls.state() != QAbstractSocket::ConnectedState)
                    break;
                received += tls.readAll();
                const qsizetype end = received.indexOf("\r\n\r\n");
                if (end >= 0 && want < 0) {
                    const qsizetype cl = received.indexOf("Content-Length: ");
                    // With the blank line at 120 and a Content-Length of 30, the request is whole
                    // at 120 + 4 + 30 = 154 bytes. Without that header the body counts as empty.
                    want = end + 4 +
                           (cl >= 0 ? received.mid(cl + 16).split('\r').value(0).toInt() : 0);
                }
                if (want >= 0 && received.size() >= want) break;
            }
            {
                QMutexLocker l(&mutex_);
                // Recorded before the reply goes out, so a client that has its answer finds its
                // request in the list.
                requests_ << received;
            }
            // With two replies, the third connection gets the second one again; with none, the
            // reply is empty.
            tls.write(replies_.value(served, replies_.isEmpty() ? QByteArray() : replies_.last()));
            ++served;
            tls.waitForBytesWritten(3000);
            tls.disconnectFromHost();
            // The disconnect may already be complete, and then there is nothing to wait for.
            if (tls.state() != QAbstractSocket::UnconnectedState) tls.waitForDisconnected(2000);
        }
    }

    QList<QByteArray> replies_;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    // Mutable so that the const accessors can lock it.
    mutable QMutex mutex_;
    QList<QByteArray> requests_;
    std::unique_ptr<QThread> thread_;
};
