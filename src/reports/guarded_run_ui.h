#pragma once
// A typed statement run from a screen: on the report reader's thread, on the
// runner's read-only connection, stopped at the time limit; and the grid
// that shows its result.
#include <QAbstractTableModel>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/grid_export.h"
#include "reports/guarded_query.h"
#include "reports/report_reader.h"

class GuardedRun : public QObject {
    Q_OBJECT
public:
    explicit GuardedRun(QObject* parent = nullptr);
    ~GuardedRun() override;

    // Starts a checked statement (TypedCheck::statement); false when a run
    // is under way or the connection cannot be had (onFailed told).
    bool start(const QString& statement, const QVariantList& params);
    bool running() const { return reader_.running(); }
    // Waits for the run's end on its thread (tests, closing a screen); its
    // ending is still delivered by the event loop.
    void wait() { reader_.wait(); }

    std::function<void(const GuardedResult&)> onDone;
    std::function<void(const QString& reason)> onFailed;

private:
    ReportReader reader_;
    QTimer limit_;
    int limitSeconds_ = 0;
    std::shared_ptr<GuardedResult> out_;
    QString sourceName_;
};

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
