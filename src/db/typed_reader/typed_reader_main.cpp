// The typed reader: runs one typed statement on an SQLite file opened
// read-only, in a process the program ends at the run's limit or stop
// whatever the statement is doing (sqlite3_interrupt waits for the end of a
// builtin call, and one instr or replace over megabytes runs on for minutes).
// Reads the request from standard input and writes the reply to standard
// output, as db/typed_wire.h says.
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QStringView>
#include <cerrno>

#include "db/sqlite_values.h"
#include "db/typed_sqlite.h"
#include "db/typed_wire.h"

namespace {

// Another connection's lock is waited for as the program's own connections
// wait (the run's limit ends it sooner).
constexpr int kBusyTimeoutMs = 15000;
// The reply goes out once this much has gathered, and at its end.
constexpr qsizetype kFlushBytes = 256 * 1024;

QByteArray readAll(int fd) {
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            bytes.append(chunk, n);
        } else if (n == 0) {
            return bytes;
        } else if (errno != EINTR) {
            return {};
        }
    }
}

class Reply {
public:
    QByteArray& out() { return bytes_; }
    void flushWhenFull() {
        if (bytes_.size() >= kFlushBytes) flush();
    }
    void flush() {
        qsizetype done = 0;
        while (done < bytes_.size()) {
            const ssize_t n = ::write(1, bytes_.constData() + done, size_t(bytes_.size() - done));
            if (n < 0 && errno == EINTR) continue;
            // The program stopped listening: nothing more to do.
            if (n <= 0) _exit(3);
            done += n;
        }
        bytes_.clear();
    }

private:
    QByteArray bytes_;
};

// Tells the engine's failure and ends.
[[noreturn]] void fail(Reply& reply, sqlite3* h, int rc, const QString& text = {}) {
    const int code = h && text.isEmpty() ? sqlite3_extended_errcode(h) : rc;
    QString said = text;
    if (said.isEmpty())
        said = h ? QString(static_cast<const QChar*>(sqlite3_errmsg16(h)))
                 : QString::fromUtf8(sqlite3_errstr(rc));
    typed_wire::AppendFailure(reply.out(), code, said.trimmed());
    reply.flush();
    _exit(0);
}

}  // namespace

int main() {
    // Ended with the program's thread that started it, should the program die first.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // No file grows: temporary data stays in memory, and a statement that
    // would still write a file fails instead (EFBIG, not the signal).
    const rlimit noFiles{0, 0};
    setrlimit(RLIMIT_FSIZE, &noFiles);
    signal(SIGXFSZ, SIG_IGN);

    typed_wire::Request request;
    if (!typed_wire::DecodeRequest(readAll(0), request) || getppid() != request.parent) return 2;
    sqlite3_hard_heap_limit64(kTypedHeapBytes);

    Reply reply;
    sqlite3* h = nullptr;
    // Read-only at the file: no statement can write, whatever it says.
    int rc = sqlite3_open_v2(request.file.toUtf8().constData(), &h,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(h, 1);
        sqlite3_busy_timeout(h, kBusyTimeoutMs);
        rc = RestrictTypedSqlite(h);
    }
    if (rc != SQLITE_OK) fail(reply, h, rc);

    const QString& sql = request.statement;
    sqlite3_stmt* st = nullptr;
    const void* tail = nullptr;
    rc = sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(QChar)), &st, &tail);
    if (rc != SQLITE_OK) fail(reply, h, rc);
    // One statement a run, as the driver holds it.
    const auto* end = reinterpret_cast<const QChar*>(sql.utf16()) + sql.size();
    const auto* rest = static_cast<const QChar*>(tail);
    if (rest && !QStringView(rest, end).trimmed().isEmpty())
        fail(reply, h, SQLITE_MISUSE,
             QStringLiteral("Unable to execute multiple statements at a time"));
    if (!st) {
        // Only blanks and comments: no columns, no rows.
        typed_wire::AppendColumns(reply.out(), {});
        reply.out().append(char(typed_wire::kEnd));
        reply.flush();
        _exit(0);
    }
    if (sqlite3_bind_parameter_count(st) != request.params.size())
        fail(reply, h, 0, QStringLiteral("Parameter count mismatch"));
    for (int i = 0; i < request.params.size(); ++i) {
        rc = BindSqliteValue(st, i + 1, request.params[i]);
        if (rc != SQLITE_OK) fail(reply, h, rc);
    }

    const int width = sqlite3_column_count(st);
    QStringList names;
    for (int i = 0; i < width; ++i) names << SqliteColumnName(st, i);
    typed_wire::AppendColumns(reply.out(), names);
    reply.flush();
    for (;;) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail(reply, h, rc);
        reply.out().append(char(typed_wire::kRow));
        for (int i = 0; i < width; ++i)
            typed_wire::AppendValue(reply.out(), SqliteColumnValue(st, i));
        reply.flushWhenFull();
    }
    reply.out().append(char(typed_wire::kEnd));
    reply.flush();
    // The program ends the process once it has the end; nothing to tidy.
    _exit(0);
}
