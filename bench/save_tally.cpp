/*
 * Records statements through the data layer's observer until stop(), then prints their count and,
 * when traced, their timings.
 */
#include "save_tally.h"

#include <QVariant>
#include <cstdio>
#include <cstdlib>

#include "db/database.h"

SaveTally::SaveTally() {
    clock_.start();
    Db::setStatementObserver([this](const QString& sql, const QVariantList&) {
        startNs_.push_back(clock_.nsecsElapsed());
        statements_ << sql;
    });
}

SaveTally::~SaveTally() { stop(); }

int SaveTally::stop() {
    // The destructor comes here again after an explicit stop(); only the first call may add a
    // closing time.
    if (on_) {
        Db::setStatementObserver(nullptr);
        startNs_.push_back(clock_.nsecsElapsed());
    }
    on_ = false;
    return int(statements_.size());
}

void SaveTally::print(const QString& name, const char* per) const {
    std::printf("    %s: %d statements %s\n", name.toUtf8().constData(), int(statements_.size()), per);
    if (std::getenv("RETAIL_BENCH_TRACE"))
        for (int i = 0; i < statements_.size(); ++i)
            std::printf("      %7.3f ms  %s\n", double(startNs_[i + 1] - startNs_[i]) / 1e6,
                        statements_[i].simplified().left(250).toUtf8().constData());
    std::fflush(stdout);
}
