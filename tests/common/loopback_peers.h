#pragma once
// Tiny HTTP and SMTP peers on the loopback interface for the gateway and mail
// tests. Each serves one connection on its own thread with blocking sockets,
// bounded in time, and records what it received.
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <future>
#include <thread>

namespace peers {

constexpr int kPeerMillis = 8000;

// A loopback port nobody listens on.
inline quint16 ClosedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

class LineSocket {
public:
    explicit LineSocket(QTcpSocket* s) : s_(s), start_(std::chrono::steady_clock::now()) {}
    int remaining() const {
        const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start_)
                              .count();
        return std::max<int>(0, kPeerMillis - static_cast<int>(used));
    }
    bool readLine(QByteArray& line) {
        while (!s_->canReadLine()) {
            if (remaining() == 0 || !s_->waitForReadyRead(remaining())) return false;
        }
        line = s_->readLine();
        return true;
    }
    void send(const QByteArray& text) {
        s_->write(text);
        s_->waitForBytesWritten(remaining());
    }

private:
    QTcpSocket* s_;
    std::chrono::steady_clock::time_point start_;
};

// Answers one GET with a status and a body; records the request target.
class HttpPeer {
public:
    explicit HttpPeer(int status = 200, QByteArray body = "OK 1234")
        : status_(status), body_(std::move(body)) {
        std::promise<quint16> ready;
        auto f = ready.get_future();
        thread_ = std::thread([this, &ready] { run(ready); });
        port_ = f.get();
    }
    ~HttpPeer() { wait(); }
    quint16 port() const { return port_; }
    void wait() {
        if (thread_.joinable()) thread_.join();
    }
    // Valid after wait().
    QByteArray target;
    int requests = 0;

private:
    void run(std::promise<quint16>& ready) {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        ready.set_value(server.serverPort());
        if (!server.waitForNewConnection(kPeerMillis)) return;
        QTcpSocket* s = server.nextPendingConnection();
        LineSocket io(s);
        QByteArray line;
        if (!io.readLine(line)) return;
        ++requests;
        target = line.split(' ').value(1);
        while (io.readLine(line) && line != "\r\n") {
        }
        io.send("HTTP/1.1 " + QByteArray::number(status_) +
                " X\r\nContent-Type: text/plain\r\nContent-Length: " +
                QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(1000);
    }
    int status_;
    QByteArray body_;
    quint16 port_ = 0;
    std::thread thread_;
};

// Speaks enough plain SMTP for one message: EHLO, AUTH PLAIN/LOGIN, MAIL,
// RCPT, DATA, QUIT. It never speaks TLS.
struct SmtpOptions {
    bool refuseLogin = false;
    bool offerStartTls = false;
};

class SmtpPeer {
public:
    using Options = SmtpOptions;
    explicit SmtpPeer(Options o = Options()) : o_(o) {
        std::promise<quint16> ready;
        auto f = ready.get_future();
        thread_ = std::thread([this, &ready] { run(ready); });
        port_ = f.get();
    }
    ~SmtpPeer() { wait(); }
    quint16 port() const { return port_; }
    void wait() {
        if (thread_.joinable()) thread_.join();
    }
    // Valid after wait().
    bool connected = false;
    bool authSeen = false;
    QString authUser, authPassword;
    QString mailFrom;
    QStringList rcptTo;
    QByteArray data;  // the message as received, dot-stuffing undone
    bool delivered = false;

private:
    static QByteArray b64(const QByteArray& s) { return QByteArray::fromBase64(s.trimmed()); }

    void run(std::promise<quint16>& ready) {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        ready.set_value(server.serverPort());
        if (!server.waitForNewConnection(kPeerMillis)) return;
        connected = true;
        QTcpSocket* s = server.nextPendingConnection();
        LineSocket io(s);
        io.send("220 peer ESMTP\r\n");
        QByteArray line;
        while (io.readLine(line)) {
            const QByteArray cmd = line.trimmed();
            const QByteArray verb = cmd.split(' ').value(0).toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                io.send(QByteArray("250-peer\r\n") + (o_.offerStartTls ? "250-STARTTLS\r\n" : "") +
                        "250 AUTH PLAIN LOGIN\r\n");
            } else if (verb == "STARTTLS") {
                io.send("454 TLS not available\r\n");
            } else if (verb == "AUTH") {
                authSeen = true;
                const QList<QByteArray> parts = cmd.split(' ');
                const QByteArray mech = parts.value(1).toUpper();
                if (mech == "PLAIN") {
                    QByteArray ir = parts.value(2);
                    if (ir.isEmpty()) {
                        io.send("334 \r\n");
                        if (!io.readLine(ir)) break;
                    }
                    const QList<QByteArray> f = b64(ir).split('\0');
                    authUser = QString::fromUtf8(f.value(1));
                    authPassword = QString::fromUtf8(f.value(2));
                } else if (mech == "LOGIN") {
                    QByteArray u = parts.value(2), p;
                    if (u.isEmpty()) {
                        io.send("334 VXNlcm5hbWU6\r\n");
                        if (!io.readLine(u)) break;
                    }
                    io.send("334 UGFzc3dvcmQ6\r\n");
                    if (!io.readLine(p)) break;
                    authUser = QString::fromUtf8(b64(u));
                    authPassword = QString::fromUtf8(b64(p));
                } else {
                    io.send("504 unknown mechanism\r\n");
                    continue;
                }
                io.send(o_.refuseLogin ? "535 5.7.8 Authentication credentials invalid\r\n"
                                       : "235 2.7.0 Authentication successful\r\n");
            } else if (verb == "MAIL") {
                mailFrom = QString::fromUtf8(cmd.mid(10).split(' ').value(0));
                io.send("250 OK\r\n");
            } else if (verb == "RCPT") {
                rcptTo << QString::fromUtf8(cmd.mid(8).split(' ').value(0));
                io.send("250 OK\r\n");
            } else if (verb == "DATA") {
                io.send("354 go ahead\r\n");
                QByteArray l;
                while (io.readLine(l) && l != ".\r\n") data += l.startsWith("..") ? l.mid(1) : l;
                delivered = true;
                io.send("250 queued\r\n");
            } else if (verb == "QUIT") {
                io.send("221 bye\r\n");
                break;
            } else {
                io.send("250 OK\r\n");
            }
        }
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(1000);
    }
    Options o_;
    quint16 port_ = 0;
    std::thread thread_;
};

}  // namespace peers
