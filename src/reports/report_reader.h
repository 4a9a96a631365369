#pragma once
// Runs a report's loader off the screen's thread, in one read snapshot, on a
// connection of its own, with progress and Cancel.
//
// A loader is a plain function (criteria, read) -> ReportGrid: it reads
// through read.rows() (one set-based statement per grid, values bound) and
// tells the rows it writes through read.writing(). A cancelled or failed run
// hands back nothing.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>

#include "db/database.h"
#include "db/read_transaction.h"
#include "reports/report_grid.h"

struct ReportProgress {
    enum class Phase { Idle, Statement, Writing };
    Phase phase = Phase::Idle;
    int done = 0;   // rows written
    int total = 0;  // rows read
};

// Thrown inside a loader when the run is cancelled.
class ReportCancelled : public AppError {
public:
    ReportCancelled() : AppError(QStringLiteral("Cancelled")) {}
};

// What a loader reads through.
class ReportRead {
public:
    virtual ~ReportRead() = default;
    virtual const Db& db() const = 0;
    // Runs one statement (phase Statement), reads it whole and tells the
    // count of rows read. Throws ReportCancelled after a cancel.
    virtual QList<QVariantList> rows(const QString& sql, const QVariantList& params = {}) = 0;
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Like rows(), reading at most maxRows rows with the result's column
    // names (typed statements, whose columns the program does not know).
    virtual QList<QVariantList> rowsUpTo(const QString& sql, const QVariantList& params,
                                         int maxRows, QStringList* columns, bool* more);
    // The rows of one statement handed to fn as they are read, none kept, so
    // that a year's lines never sit in memory beside their grid. fn tells
    // its rows through writing(done, 0) (no total is known) and reads
    // nothing more until the last row. Throws ReportCancelled after a cancel.
    virtual void eachRow(const QString& sql, const QVariantList& params,
                         const std::function<void(const QVariantList& row)>& fn);
    // Rows written so far (phase Writing), of total (0: not known); throws
    // ReportCancelled after a cancel.
    virtual void writing(int done, int total) = 0;
    virtual bool cancelled() const = 0;
};

using ReportLoader = std::function<ReportGrid(const ReportCriteria&, ReportRead&)>;

// The caller's own connection and thread: nothing to cancel.
class DirectReportRead : public ReportRead {
public:
    explicit DirectReportRead(const Db& db) : db_(db) {}
    const Db& db() const override { return db_; }
    QList<QVariantList> rows(const QString& sql, const QVariantList& params) override {
        return db_.rows(sql, params);
    }
    void writing(int, int) override {}
    bool cancelled() const override { return false; }

private:
    Db db_;
};

// Runs a loader on the caller's thread on db, inside one ReadTransaction
// (tests, benchmarks, public load methods called by other screens).
ReportGrid RunReportNow(const ReportLoader& loader, const ReportCriteria& criteria, const Db& db);

// The reader thread of a screen. Its connection is a clone of the company
// connection made on that thread, opened on first use and again after a
// company change. One run at a time.
class ReportReader : public QObject {
    Q_OBJECT
public:
    explicit ReportReader(QObject* parent = nullptr);
    ~ReportReader() override;  // cancels a run and waits for the thread

    // Starts a run on the company connection's thread (the screen's); false
    // when one is running.
    bool start(ReportLoader loader, ReportCriteria criteria);
    // The same on a clone of source, a connection of the owner's thread,
    // which also carries a Cancel to the server.
    bool start(ReportLoader loader, ReportCriteria criteria, const Db& source);
    // Stops the running statement (no-op when idle); the run ends with cancelled().
    void cancel();
    // From start() until the run's ending signal has been delivered.
    bool running() const;
    // Waits until the run has ended on its thread (tests; closing a screen);
    // its signal is still delivered by the owner's event loop.
    void wait();

signals:
    // Sent from the reader thread, at most every tenth of a second within a phase.
    void progress(ReportProgress p);
    void finished(ReportGrid grid);
    void failed(QString reason);
    void cancelled();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
