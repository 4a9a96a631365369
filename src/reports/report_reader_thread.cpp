// The reader thread: one connection of its own, one run at a time.
#include <QElapsedTimer>
#include <QMutex>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWaitCondition>
#include <optional>

#include "db/app_context.h"
#include "reports/report_reader.h"

namespace {

// What the company connection was opened with: the reader's clone is made
// from these on its own thread (a Qt connection serves only its own thread).
struct ReaderCloneSettings {
    bool valid = false;
    Engine engine = Engine::SQLite;
    QString recordedName, driver, database, host, user, password, options;
    int port = -1;

    bool operator==(const ReaderCloneSettings&) const = default;
};

// Read on the source connection's own thread (the screen's).
ReaderCloneSettings cloneSettingsOf(const Db& source) {
    ReaderCloneSettings s;
    if (!source.valid()) return s;
    const QSqlDatabase c = QSqlDatabase::database(source.connectionName(), false);
    if (!c.isValid()) return s;
    s.valid = true;
    s.engine = source.engine();
    s.recordedName = source.recordedName();
    s.driver = c.driverName();
    s.database = c.databaseName();
    s.host = c.hostName();
    s.user = c.userName();
    s.password = c.password();
    s.options = c.connectOptions();
    s.port = c.port();
    return s;
}

// A million rows written must not flood the screen with progress.
constexpr qint64 kProgressEveryMs = 100;
// A cancel that reached the engine just before its statement started is
// lost there: it is sent again while the statement still runs.
constexpr int kCancelAgainMs = 250;

}  // namespace

struct ReportReader::Impl {
    enum class Outcome { Finished, Failed, Cancelled };
    struct Job {
        ReportLoader loader;
        ReportCriteria criteria;
        ReaderCloneSettings settings;
    };

    ReportReader* q = nullptr;
    std::unique_ptr<QThread> thread;

    // Hand-over between the owner and the reader thread.
    QMutex jobMutex;
    QWaitCondition jobWake, jobDone;
    std::optional<Job> job;
    bool busy = false;  // a run is on the reader thread
    bool quit = false;

    // The owner's view: from start() until the run's ending signal is delivered.
    std::atomic<bool> running{false};
    std::atomic<bool> cancelRequested{false};
    QTimer cancelAgain;
    // The owner's connection a Cancel reaches the server through.
    Db cancelVia;

    // The running statement, for Cancel from the owner's thread.
    QMutex statementMutex;
    bool inStatement = false;
    CancelToken token;

    // Reader thread only.
    QString connName;
    ReaderCloneSettings openedWith;
    Db db;
    ReportProgress::Phase lastPhase = ReportProgress::Phase::Idle;
    QElapsedTimer sinceProgress;

    void loop();
    void runJob(Job job);
    void ensureConnection(const ReaderCloneSettings& s);
    void dropConnection();
    void sendCancel();
    void tell(ReportProgress::Phase phase, int done, int total);
    QList<QVariantList> read(const QString& sql, const QVariantList& params);
    QList<QVariantList> read(const QString& sql, const QVariantList& params,
                             const std::function<QList<QVariantList>()>& run);
    void stream(const QString& sql, const QVariantList& params,
                const std::function<void(const QVariantList&)>& fn);
    void throwIfCancelled() const {
        if (cancelRequested.load()) throw ReportCancelled();
    }

    // What the loader reads through on the reader thread.
    class Read : public ReportRead {
    public:
        explicit Read(Impl& d) : d_(d) {}
        const Db& db() const override { return d_.db; }
        QList<QVariantList> rows(const QString& sql, const QVariantList& params) override {
            return d_.read(sql, params);
        }
        QList<QVariantList> rowsUpTo(const QString& sql, const QVariantList& params, int maxRows,
                                     QStringList* columns, bool* more) override {
            return d_.read(sql, params,
                           [&] { return d_.db.rowsUpTo(sql, params, maxRows, columns, more); });
        }
        void eachRow(const QString& sql, const QVariantList& params,
                     const std::function<void(const QVariantList&)>& fn) override {
            d_.stream(sql, params, fn);
        }
        void writing(int done, int total) override {
            d_.throwIfCancelled();
            d_.tell(ReportProgress::Phase::Writing, done, total);
        }
        bool cancelled() const override { return d_.cancelRequested.load(); }

    private:
        Impl& d_;
    };
};

void ReportReader::Impl::loop() {
    for (;;) {
        Job next;
        {
            QMutexLocker l(&jobMutex);
            while (!job && !quit) jobWake.wait(&jobMutex);
            if (!job) break;
            next = std::move(*job);
            job.reset();
        }
        runJob(std::move(next));
        QMutexLocker l(&jobMutex);
        busy = false;
        jobDone.wakeAll();
    }
    // The connection belongs to this thread: it goes with it.
    dropConnection();
}

void ReportReader::Impl::runJob(Job j) {
    Outcome outcome = Outcome::Failed;
    ReportGrid grid;
    QString reason;
    lastPhase = ReportProgress::Phase::Idle;
    try {
        throwIfCancelled();
        ensureConnection(j.settings);
        {
            const CancelToken t = CancelTokenOf(db);
            QMutexLocker l(&statementMutex);
            token = t;
        }
        ReadTransaction snapshot(db);
        Read reader(*this);
        grid = j.loader(j.criteria, reader);
        outcome = Outcome::Finished;
    } catch (const ReportCancelled&) {
        outcome = Outcome::Cancelled;
    } catch (const DbError& e) {
        reason = e.text();
        outcome = IsCancelled(e) ? Outcome::Cancelled : Outcome::Failed;
    } catch (const AppError& e) {
        reason = e.text();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("The report could not be read");
    }
    {
        QMutexLocker l(&statementMutex);
        token = CancelToken();
    }
    // A run cancelled on its way hands back nothing, whatever it reached.
    if (cancelRequested.load()) outcome = Outcome::Cancelled;
    if (outcome != Outcome::Finished) grid = ReportGrid();

    // Delivered on the owner's thread; dropped there if the reader is gone
    // (its destructor waits for this run first, so q is alive here).
    ReportReader* owner = q;
    QMetaObject::invokeMethod(
        owner,
        [owner, outcome, grid = std::move(grid), reason] {
            owner->d->running = false;
            owner->d->cancelAgain.stop();
            switch (outcome) {
                case Outcome::Finished:
                    emit owner->finished(grid);
                    break;
                case Outcome::Failed:
                    emit owner->failed(reason);
                    break;
                case Outcome::Cancelled:
                    emit owner->cancelled();
                    break;
            }
        },
        Qt::QueuedConnection);
}

void ReportReader::Impl::ensureConnection(const ReaderCloneSettings& s) {
    if (!s.valid) throw DbError(QStringLiteral("The company database is not open"), QString());
    // After a company change the company connection names another database.
    if (db.valid() && openedWith == s) return;
    dropConnection();
    connName = QStringLiteral("report_reader_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(s.driver, connName);
        c.setDatabaseName(s.database);
        c.setHostName(s.host);
        c.setPort(s.port);
        c.setUserName(s.user);
        c.setPassword(s.password);
        c.setConnectOptions(s.options);
    }
    db = Db(connName, s.engine, s.recordedName);
    openedWith = s;
    db.handle();  // opens it as every connection is opened (SQLite: WAL and cache)
}

void ReportReader::Impl::dropConnection() {
    if (!db.valid()) return;
    {
        QMutexLocker l(&statementMutex);
        token = CancelToken();
    }
    db.close();
    db = Db();
    openedWith = ReaderCloneSettings();
    QSqlDatabase::removeDatabase(connName);
}

QList<QVariantList> ReportReader::Impl::read(const QString& sql, const QVariantList& params) {
    return read(sql, params, [&] { return db.rows(sql, params); });
}

QList<QVariantList> ReportReader::Impl::read(const QString&, const QVariantList&,
                                             const std::function<QList<QVariantList>()>& run) {
    tell(ReportProgress::Phase::Statement, 0, 0);
    {
        QMutexLocker l(&statementMutex);
        throwIfCancelled();
        inStatement = true;
    }
    QList<QVariantList> rows;
    try {
        rows = run();
    } catch (const DbError& e) {
        {
            QMutexLocker l(&statementMutex);
            inStatement = false;
        }
        if (IsCancelled(e)) throw ReportCancelled();
        throw;
    }
    {
        QMutexLocker l(&statementMutex);
        inStatement = false;
    }
    throwIfCancelled();
    tell(ReportProgress::Phase::Writing, 0, int(rows.size()));
    return rows;
}

void ReportReader::Impl::stream(const QString& sql, const QVariantList& params,
                                const std::function<void(const QVariantList&)>& fn) {
    tell(ReportProgress::Phase::Statement, 0, 0);
    {
        QMutexLocker l(&statementMutex);
        throwIfCancelled();
        inStatement = true;
    }
    // The statement runs until its last row is read: a Cancel meanwhile
    // still reaches the server.
    struct Done {
        Impl& d;
        ~Done() {
            QMutexLocker l(&d.statementMutex);
            d.inStatement = false;
        }
    };
    try {
        const Done done{*this};
        bool first = true;
        db.eachRow(sql, params, [&](const QVariantList& row) {
            if (first) {
                first = false;
                tell(ReportProgress::Phase::Writing, 0, 0);
            }
            fn(row);
        });
    } catch (const DbError& e) {
        if (IsCancelled(e)) throw ReportCancelled();
        throw;
    }
    throwIfCancelled();
}

void ReportReader::Impl::tell(ReportProgress::Phase phase, int done, int total) {
    // Without a total (rows told as they stream) only the clock paces it.
    const bool due = phase != lastPhase || (total > 0 && done >= total) ||
                     !sinceProgress.isValid() ||
                     sinceProgress.elapsed() >= kProgressEveryMs;
    if (!due) return;
    lastPhase = phase;
    sinceProgress.start();
    ReportProgress p;
    p.phase = phase;
    p.done = done;
    p.total = total;
    emit q->progress(p);
}

void ReportReader::Impl::sendCancel() {
    QMutexLocker l(&statementMutex);
    if (!inStatement || !token.valid()) return;
    try {
        CancelStatement(token, cancelVia);
    } catch (const DbError&) {
        // No way to reach the server now: the run stops after its statement.
    }
}

ReportReader::ReportReader(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
    qRegisterMetaType<ReportGrid>("ReportGrid");
    qRegisterMetaType<ReportProgress>("ReportProgress");
    d->q = this;
    d->cancelAgain.setInterval(kCancelAgainMs);
    connect(&d->cancelAgain, &QTimer::timeout, this, [this] {
        if (d->running && d->cancelRequested) d->sendCancel();
    });
    d->thread.reset(QThread::create([impl = d.get()] { impl->loop(); }));
    d->thread->start();
}

ReportReader::~ReportReader() {
    cancel();
    wait();
    {
        QMutexLocker l(&d->jobMutex);
        d->quit = true;
        d->jobWake.wakeAll();
    }
    d->thread->wait();
}

bool ReportReader::start(ReportLoader loader, ReportCriteria criteria) {
    return start(std::move(loader), std::move(criteria), gCompanyConn);
}

bool ReportReader::start(ReportLoader loader, ReportCriteria criteria, const Db& source) {
    if (d->running) return false;
    d->cancelVia = source;
    Impl::Job j{std::move(loader), std::move(criteria), cloneSettingsOf(source)};
    QMutexLocker l(&d->jobMutex);
    // The last run's ending is delivered: its thread is only finishing up.
    while (d->busy) d->jobDone.wait(&d->jobMutex);
    d->cancelRequested = false;
    d->running = true;
    d->busy = true;
    d->job = std::move(j);
    d->jobWake.wakeAll();
    return true;
}

void ReportReader::cancel() {
    if (!d->running) return;
    d->cancelRequested = true;
    d->sendCancel();
    if (!d->cancelAgain.isActive()) d->cancelAgain.start();
}

bool ReportReader::running() const { return d->running; }

void ReportReader::wait() {
    QMutexLocker l(&d->jobMutex);
    while (d->busy) {
        if (d->jobDone.wait(&d->jobMutex, kCancelAgainMs) || !d->cancelRequested) continue;
        // The owner's timer cannot run while it waits here.
        l.unlock();
        d->sendCancel();
        l.relock();
    }
}
