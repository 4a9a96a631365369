#pragma once
// A typed statement run from a screen: on a thread of its own, on a
// connection opened for the run and closed after it (see ReadTyped), stopped
// at the time limit; and the grid that shows its result.
#include <QAbstractTableModel>
#include <QObject>
#include <functional>
#include <memory>

#include "common/grid_export.h"
#include "reports/guarded_query.h"

class QThread;

class GuardedRun : public QObject {
    Q_OBJECT
public:
    explicit GuardedRun(QObject* parent = nullptr);
    ~GuardedRun() override;  // lets go of a run (letGo)

    // Starts a checked statement (TypedCheck::statement) on the company
    // database, reading at most maxRows rows, stopped after timeLimitSeconds
    // (negative: GuardedTimeLimitSeconds()); false when a run is under way
    // or the database cannot be had (onFailed told).
    bool start(const QString& statement, const QVariantList& params,
               int maxRows = kGuardedRowLimit, int timeLimitSeconds = -1);
    // From start() until the run's ending has been delivered.
    bool running() const { return running_; }
    // Waits for the run's end on its thread (tests); its ending is still
    // delivered by the event loop.
    void wait();
    // Stops a run without waiting for it: its connection is closed or its
    // process ended on another thread, its ending is never delivered, and
    // its thread ends on its own. False when nothing was running.
    bool letGo();

    std::function<void(const GuardedResult&)> onDone;
    std::function<void(const QString& reason)> onFailed;

    // Where the run's thread delivers its ending: gone with the run.
    struct Link;

private:
    QThread* thread_ = nullptr;
    std::shared_ptr<TypedStop> stop_;
    std::shared_ptr<Link> link_;
    bool running_ = false;
};

// A screen closed while its typed statement runs: the run is let go and the
// user told so.
void LetGoOnClose(GuardedRun* run);
inline const QString kTypedRunStoppedText = QStringLiteral("The query was stopped.");
// Runs let go whose threads still run, waited for (at most waitMs) as the
// program ends.
int LetGoRunsLeft();
void WaitForLetGoRuns(int waitMs);

// The rows of a result as a grid: the column names as headings.
class GuardedResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setResult(GuardedResult r);
    const GuardedResult& result() const { return result_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    GuardedResult result_;
};

// A result as a workbook: the column names in row 1, the rows below
// (numbers stay numbers).
TypedSheet GuardedResultSheet(const GuardedResult& r);
// The text a cell of a result shows.
QString GuardedCellText(const QVariant& v);
