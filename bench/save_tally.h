#pragma once
// Counts the statements one save (or one Add) sends (the data layer's statements, not the
// transaction's BEGIN and COMMIT), a figure the machine's load does not move.
// With RETAIL_BENCH_TRACE set each statement is printed as well.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <vector>

class SaveTally {
public:
    SaveTally();
    ~SaveTally();
    SaveTally(const SaveTally&) = delete;
    SaveTally& operator=(const SaveTally&) = delete;
    // Stops counting; the number of statements seen.
    int stop();
    // "name: N statements a save" (per: what was counted), printed with the
    // trace when asked for: each statement with the time until the next one.
    void print(const QString& name, const char* per = "a save") const;

private:
    QStringList statements_;
    std::vector<qint64> startNs_;  // when each statement was sent, and the stop
    QElapsedTimer clock_;
    bool on_ = true;
};
