/*
 * Runs a typed statement on a QThread of its own and posts the ending back to the run as a queued
 * call, which then calls onDone or onFailed. The run and its thread share a Link, whose mutex
 * settles which comes first: the ending being posted or the run being let go. A run let go first
 * is counted until its thread ends, so the closing program can wait for it. The rest turns a
 * finished result into grid cells or a sheet.
 */
#include "reports/guarded_run_ui.h"

#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/prompts.h"
#include "db/app_context.h"

// Shared by the run and its thread's lambda, so it outlives whichever goes first. Once the thread
// has started, both fields are touched only under m.
struct GuardedRun::Link {
    std::mutex m;
    GuardedRun* run = nullptr;  // null once the run is let go
    bool delivered = false;     // its ending posted to the run
};

namespace {

// Threads of runs let go, until they end.
std::mutex gLetGoMutex;
std::condition_variable gLetGoEnded;
// Raised in letGo, lowered by the thread when it finds its run gone. Where both locks are held,
// Link::m is taken before gLetGoMutex; the opposite order elsewhere could deadlock.
int gLetGoRunning = 0;

}  // namespace

GuardedRun::GuardedRun(QObject* parent) : QObject(parent) {}

GuardedRun::~GuardedRun() { letGo(); }

bool GuardedRun::letGo() {
    if (!thread_) return false;
    const bool wasRunning = running_;
    {
        std::lock_guard<std::mutex> l(link_->m);
        link_->run = nullptr;
        // Once delivered is set the thread has passed the point where it lowers the count, so
        // counting it here would leave the count above zero for good.
        if (!link_->delivered) {
            std::lock_guard<std::mutex> g(gLetGoMutex);
            ++gLetGoRunning;
        }
    }
    running_ = false;
    QThread* thread = thread_;
    thread_ = nullptr;
    // A finished thread emits finished no more, so the deleteLater connection below would never
    // fire for it.
    if (thread->isFinished()) {
        delete thread;
        return wasRunning;
    }
    // Deleted by the thread's own end, not by this (screen) thread.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A stop may wait on the network (the server's cancel): never the screen.
    std::thread([stop = stop_] { stop->stop(); }).detach();
    return wasRunning;
}

void GuardedRun::wait() {
    if (thread_) thread_->wait();
}

bool GuardedRun::start(const QString& statement, const QVariantList& params, int maxRows,
                       int timeLimitSeconds) {
    if (running_) return false;
    TypedSource source;
    try {
        // Looked up before anything changes: on failure onFailed is called from inside start and
        // the run stays idle.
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
    link_ = std::make_shared<Link>();
    link_->run = this;
    // Only a negative limit takes the default; 0 is passed on as 0.
    const int limit = timeLimitSeconds < 0 ? GuardedTimeLimitSeconds() : timeLimitSeconds;
    thread_ = QThread::create([link = link_, source, statement, params, limit, maxRows,
                               stop = stop_] {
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
        // Held until the ending is posted. The destructor's letGo needs the same lock, so the run
        // cannot be destroyed between the null check and invokeMethod.
        std::lock_guard<std::mutex> l(link->m);
        GuardedRun* run = link->run;
        if (!run) {
            // Let go: nobody waits for this ending but the program's end.
            std::lock_guard<std::mutex> g(gLetGoMutex);
            --gLetGoRunning;
            gLetGoEnded.notify_all();
            return;
        }
        // Delivered on the screen's thread; a run deleted before then takes
        // its posted ending with it.
        link->delivered = true;
        QMetaObject::invokeMethod(
            run,
            [run, ok, result = std::move(result), reason] {
                // Cleared before the callback, so onDone or onFailed may call start again.
                run->running_ = false;
                if (ok) {
                    if (run->onDone) run->onDone(result);
                } else if (run->onFailed) {
                    run->onFailed(reason);
                }
            },
            Qt::QueuedConnection);
    });
    running_ = true;
    thread_->start();
    return true;
}

void LetGoOnClose(GuardedRun* run) {
    if (run && run->letGo()) prompts().tell(kAppTitle, kTypedRunStoppedText, Icon::Information);
}

int LetGoRunsLeft() {
    std::lock_guard<std::mutex> l(gLetGoMutex);
    return gLetGoRunning;
}

void WaitForLetGoRuns(int waitMs) {
    std::unique_lock<std::mutex> l(gLetGoMutex);
    // Returns at once when the count is 0, and after waitMs even if runs are left.
    gLetGoEnded.wait_for(l, std::chrono::milliseconds(waitMs), [] { return gLetGoRunning == 0; });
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
    // value() gives an empty default outside the result, so a short row shows blank cells.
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
