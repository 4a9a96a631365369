/*
 * Runs one typed SQL statement in a separate reader process and turns its reply into rows. The
 * constructor spawns the reader on one end of a socket pair and sends it the encoded request;
 * rowsUpTo then decodes the reply through TypedReplySource, which calls take, which calls fill
 * when the buffer runs short. The time limit is enforced in fill, and a reply that breaks off ends
 * in endedEarly. pid_ and killed_ are shared with kill, which may come from another thread, so
 * both are touched only under m_. rowsUpTo ends the process before it returns, so one object gives
 * one result.
 */
#include "db/typed_sqlite_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "db/typed_sqlite.h"
#include "db/typed_wire.h"

extern char** environ;

namespace {

// Read from the reader this much at a time at least (it writes as much).
constexpr qint64 kTypedReadChunk = 256 * 1024;
// The longest piece of a reply: a value's text at the length cap, in UTF-16.
constexpr qint64 kTypedLongestPiece = 2LL * kTypedValueBytes;

DbError typedProcessFailure(const QString& what) {
    return DbError(QStringLiteral("The typed SQL reader %1").arg(what), QString());
}

// The limit passed or the run was stopped, as an interrupted statement says it.
DbError typedRunStopped() {
    return DbError(QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)),
                   QString::number(SQLITE_INTERRUPT));
}

// SQLite's failure in the reader; running out of the reader's bounds is a
// result too large.
DbError typedEngineFailure(int code, const QString& text) {
    // The low byte of an extended code is the primary one: 2067 (a unique constraint) & 0xFF is
    // 19. The default case keeps the whole extended code for the caller.
    switch (code & 0xFF) {
        case SQLITE_NOMEM:
            return ResultTooLarge(kTypedHeapBytes);
        case SQLITE_TOOBIG:
            return ResultTooLarge(kTypedValueBytes);
        default:
            return DbError(text, code ? QString::number(code) : QString());
    }
}

// Takes a status as waitpid fills it in. One left at 0 reads as exit code 0.
QString exitWords(int status) {
    if (WIFSIGNALED(status)) return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
}

}  // namespace

// Lets the typed_wire readers pull from the process without knowing of sockets or deadlines. It
// holds a reference only, so it must not outlive the process object.
class TypedReplySource : public typed_wire::Source {
public:
    explicit TypedReplySource(TypedSqliteProcess& p) : p_(p) {}
    const char* take(qint64 n) override { return p_.take(n); }
    [[noreturn]] void broken() override {
        throw typedProcessFailure(QStringLiteral("sent a broken reply"));
    }

private:
    TypedSqliteProcess& p_;
};

TypedSqliteProcess::TypedSqliteProcess(const QString& file, const QString& statement,
                                       const QVariantList& params, int timeLimitSeconds)
    : limitMs_(timeLimitSeconds > 0 ? qint64(timeLimitSeconds) * 1000 : 0) {
    // Started before anything else, so finding the program, encoding and spawning all use up part
    // of the limit.
    clock_.start();
    const QByteArray program = TypedReaderProgram().toLocal8Bit();
    typed_wire::Request request;
    request.file = file;
    request.statement = statement;
    request.params = params;
    request.parent = ::getpid();
    // Made before the process starts: nothing after that throws.
    const QByteArray bytes = typed_wire::EncodeRequest(request);
    // One socket both ways: the request is sent without SIGPIPE should the
    // reader be gone, and the reply read with a deadline.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw typedProcessFailure(QStringLiteral("cannot be started: %1")
                                      .arg(QString::fromLocal8Bit(std::strerror(errno))));
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Both ends are close-on-exec, but the copies dup2 makes are not, so the reader keeps the
    // socket as its input and output and nothing else of the pair.
    posix_spawn_file_actions_adddup2(&files, ends[1], 0);
    posix_spawn_file_actions_adddup2(&files, ends[1], 1);
    // Nothing else of the program's (its database files, its sessions).
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals are inherited through exec. With an empty mask and default
    // actions the reader starts the same whatever the calling thread has set.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.constData(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (rc != 0) {
        ::close(ends[0]);
        throw typedProcessFailure(
            QStringLiteral("%1 cannot be started: %2")
                .arg(QString::fromLocal8Bit(program), QString::fromLocal8Bit(std::strerror(rc))));
    }
    {
        std::lock_guard<std::mutex> l(m_);
        pid_ = pid;
        fd_ = ends[0];
    }
    qsizetype sent = 0;
    // send may take only part of the bytes, so the loop goes on from what was sent. The shutdown
    // after it gives the reader its end of input while the other direction stays open for the
    // reply.
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A reader gone already is told when its reply is read.
        if (n <= 0) break;
        sent += n;
    }
    ::shutdown(fd_, SHUT_WR);
}

TypedSqliteProcess::~TypedSqliteProcess() { end(); }

// Only signals; reaping is left to end or endedEarly. killed_ is what lets endedEarly report a
// stopped run instead of a crash.
void TypedSqliteProcess::kill() {
    std::lock_guard<std::mutex> l(m_);
    killed_ = true;
    // Reaped only under the lock: the id is still this process's.
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

// May be called again: pid_ at 0 and fd_ at -1 make the second call do nothing. The kill comes
// before waitpid, which would otherwise wait for the statement to finish.
void TypedSqliteProcess::end() {
    std::lock_guard<std::mutex> l(m_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = 0;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Called when the socket reaches its end in the middle of a reply. It takes m_ itself, so the
// caller must not hold it.
void TypedSqliteProcess::endedEarly() {
    int status = 0;
    {
        std::lock_guard<std::mutex> l(m_);
        if (killed_) throw typedRunStopped();
        if (pid_ > 0) {
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = 0;
        }
    }
    throw typedProcessFailure(QStringLiteral("ended without a result (%1)").arg(exitWords(status)));
}

// Adds at least one byte or throws; it may add fewer than need, which is why take loops. Dropping
// the taken bytes first moves the buffer, so a pointer from an earlier take is no longer valid.
void TypedSqliteProcess::fill(qint64 need) {
    if (at_ > 0) {
        buffer_.remove(0, at_);
        at_ = 0;
    }
    for (;;) {
        int wait = -1;
        if (limitMs_ > 0) {
            const qint64 left = limitMs_ - clock_.elapsed();
            if (left <= 0) {
                kill();
                throw typedRunStopped();
            }
            // poll takes an int of milliseconds: a limit of 30 days is 2,592,000,000 and would not
            // fit. Waiting an hour at most and looping covers any limit.
            wait = int(std::min<qint64>(left, 60 * 60 * 1000));
        }
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0)
            throw typedProcessFailure(QStringLiteral("cannot be read: %1")
                                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (ready == 0) continue;  // the deadline is looked at again above
        break;
    }
    const qsizetype had = buffer_.size();
    buffer_.resize(had + std::max(need, kTypedReadChunk));
    ssize_t n;
    do {
        n = ::read(fd_, buffer_.data() + had, size_t(buffer_.size() - had));
    } while (n < 0 && errno == EINTR);
    // Kept before the resize, which may change errno.
    const int error = errno;
    buffer_.resize(had + std::max<ssize_t>(n, 0));
    if (n == 0) endedEarly();
    if (n < 0)
        throw typedProcessFailure(
            QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

const char* TypedSqliteProcess::take(qint64 n) {
    // The length comes from the reply itself. Above 33,554,432 bytes (twice 16 MiB) it is refused
    // before the buffer grows for it.
    if (n > kTypedLongestPiece) throw typedProcessFailure(QStringLiteral("sent a broken reply"));
    while (buffer_.size() - at_ < n) fill(n - (buffer_.size() - at_));
    const char* p = buffer_.constData() + at_;
    at_ += n;
    return p;
}

QList<QVariantList> TypedSqliteProcess::rowsUpTo(int maxRows, QStringList* columns, bool* more,
                                                 qint64 maxBytes) {
    TypedReplySource in(*this);
    if (more) *more = false;
    quint8 part = typed_wire::ReadPart(in);
    const auto failed = [&] {
        int code = 0;
        QString text;
        typed_wire::ReadFailure(in, &code, &text);
        return typedEngineFailure(code, text);
    };
    if (part == typed_wire::kFailure) throw failed();
    if (part != typed_wire::kColumns) in.broken();
    const QStringList names = typed_wire::ReadColumns(in);
    if (columns) *columns = names;
    QList<QVariantList> out;
    qint64 bytes = 0;
    for (;;) {
        part = typed_wire::ReadPart(in);
        if (part == typed_wire::kEnd) break;
        if (part == typed_wire::kFailure) throw failed();
        if (part != typed_wire::kRow) in.broken();
        // Checked after the row's opening byte is read, so more means that another row really
        // came. With maxRows 2, a third row sets it, while a result of exactly two reaches kEnd.
        if (out.size() >= maxRows) {
            if (more) *more = true;
            break;
        }
        QVariantList r;
        r.reserve(names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            r << typed_wire::ReadValue(in);
            bytes += ValueBytes(r.back());
            // Counted as the values come: the rows read so far are let go.
            if (maxBytes >= 0 && bytes > maxBytes) throw ResultTooLarge(maxBytes);
        }
        out << std::move(r);
    }
    // The reader may still be writing when rows were left over. When an exception leaves this
    // method instead, the destructor ends the process.
    end();
    return out;
}
