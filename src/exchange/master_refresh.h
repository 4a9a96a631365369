#pragma once
// The master refresh of a location: the company's masters on the server
// written into the local database by their key (rows found updated, the
// others inserted), one transaction per master.
#include <QList>
#include <QString>
#include <functional>

#include "db/database.h"

enum class RefreshMaster { Items, Customers, Suppliers, AccountHeads };

// The masters in the order a refresh runs them.
QList<RefreshMaster> RefreshMasterOrder();

// Rows of a master on each side (the bars' counts).
struct RefreshCounts {
    int server = 0, local = 0;
};
RefreshCounts CountRefreshMaster(const Db& server, const Db& local, RefreshMaster m);

struct RefreshHooks {
    // The bar of the master running: value of max (max = server rows + 1).
    std::function<void(RefreshMaster m, int value, int max)> bar;
    // A master refreshed.
    std::function<void(RefreshMaster m)> done;
};

// Refreshes the ticked masters in RefreshMasterOrder. Each master is one
// transaction on the local database under its master code lock; a failure
// ends the refresh (the masters before it stay refreshed) and throws.
void RefreshMasters(const Db& server, const Db& local, const QList<RefreshMaster>& ticked,
                    const RefreshHooks& hooks = {});
