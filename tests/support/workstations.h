#pragma once
// Workstations working at the same moment: each runs in a thread of its own
// on its own connections to the company and main databases.
#include <QSqlDatabase>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "db/database.h"
#include "db/series_wait.h"

// Runs work(w, company, main) for w = 0 … workers - 1 at once and returns the
// errors the workers raised (empty when all went through).
// The series wait has no practical limit meanwhile: these runs prove that
// nothing is lost or shared, and on a loaded machine a worker can queue past
// the shop's limit (giving up is tested with a limit of its own).
template <typename Work>
QStringList RunWorkstations(const ServerSettings& s, const QString& company, const QString& main,
                            int workers, Work work) {
    struct WaitLimit {
        int was = SeriesWaitLimitSeconds();
        WaitLimit() { SetSeriesWaitLimitSeconds(std::max(was, 1800)); }
        ~WaitLimit() { SetSeriesWaitLimitSeconds(was); }
    } limit;
    std::mutex m;
    QStringList errors;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            const QString cn = QStringLiteral("ws_company_%1").arg(w);
            const QString mn = QStringLiteral("ws_main_%1").arg(w);
            try {
                Db c = OpenDatabase(s, company, cn);
                Db mdb = OpenDatabase(s, main, mn);
                work(w, c, mdb);
                c.close();
                mdb.close();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> l(m);
                errors << QString::fromUtf8(e.what());
            }
            QSqlDatabase::removeDatabase(cn);
            QSqlDatabase::removeDatabase(mn);
        });
    }
    for (std::thread& t : threads) t.join();
    return errors;
}
