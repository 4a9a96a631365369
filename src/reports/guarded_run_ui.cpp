#include "reports/guarded_run_ui.h"

#include <QThread>

#include "db/app_context.h"

namespace {
// A stop that reached the server just before its statement started is lost
// there: it is sent again while the run goes on.
constexpr unsigned long kStopAgainMs = 250;
}  // namespace

GuardedRun::GuardedRun(QObject* parent) : QObject(parent) {}

GuardedRun::~GuardedRun() {
    if (!thread_) return;
    do {
        stop_->stop();
    } while (!thread_->wait(kStopAgainMs));
    delete thread_;
}

void GuardedRun::wait() {
    if (thread_) thread_->wait();
}

bool GuardedRun::start(const QString& statement, const QVariantList& params, int maxRows,
                       int timeLimitSeconds) {
    if (running_) return false;
    TypedSource source;
    try {
        source = TypedSourceOf(gCompanyConn);
    } catch (const AppError& e) {
        if (onFailed) onFailed(e.text());
        return false;
    }
    if (thread_) {
        thread_->wait();  // its ending is delivered: only finishing up
        delete thread_;
        thread_ = nullptr;
    }
    stop_ = std::make_shared<TypedStop>();
    const int limit = timeLimitSeconds < 0 ? GuardedTimeLimitSeconds() : timeLimitSeconds;
    thread_ = QThread::create([this, source, statement, params, limit, maxRows, stop = stop_] {
        GuardedResult result;
        QString reason;
        bool ok = false;
        try {
            result = ReadTyped(source, statement, params, limit, stop.get(), maxRows);
            ok = true;
        } catch (const AppError& e) {
            reason = e.text();
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        } catch (...) {
            reason = QStringLiteral("The query could not be run");
        }
        // Delivered on the screen's thread; dropped when the run is gone
        // (its destructor waits for this thread first).
        QMetaObject::invokeMethod(
            this,
            [this, ok, result = std::move(result), reason] {
                running_ = false;
                if (ok) {
                    if (onDone) onDone(result);
                } else if (onFailed) {
                    onFailed(reason);
                }
            },
            Qt::QueuedConnection);
    });
    running_ = true;
    thread_->start();
    return true;
}

void GuardedResultModel::setResult(GuardedResult r) {
    beginResetModel();
    result_ = std::move(r);
    endResetModel();
}

int GuardedResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(result_.rows.size());
}

int GuardedResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(result_.columns.size());
}

QVariant GuardedResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return GuardedCellText(result_.rows.value(index.row()).value(index.column()));
}

QVariant GuardedResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return result_.columns.value(section);
    return section + 1;
}

QString GuardedCellText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

TypedSheet GuardedResultSheet(const GuardedResult& r) {
    TypedSheet s;
    QList<SheetCell> head;
    for (const QString& c : r.columns) head << SheetCell::Text(c);
    s.rows << head;
    for (const QVariantList& row : r.rows) {
        QList<SheetCell> cells;
        for (const QVariant& v : row) {
            switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                case QMetaType::Double:
                    cells << (v.isNull() ? SheetCell() : SheetCell::Number(v.toDouble()));
                    break;
                case QMetaType::QDate:
                    cells << (v.isNull() ? SheetCell() : SheetCell::Date(v.toDate()));
                    break;
                default:
                    cells << (v.isNull() ? SheetCell() : SheetCell::Text(v.toString()));
            }
        }
        s.rows << cells;
    }
    return s;
}
