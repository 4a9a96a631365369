#pragma once
// Re-posting of trading documents to the ledger: each chosen kind walked in
// document-number order, every document re-posted in a transaction of its
// own, so a stop between documents leaves each one as it was or wholly
// re-posted.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "db/database.h"

struct Parameters;

namespace acc {

// The kinds in the order a run takes them.
enum class RepostKind { Sale, Purchase, SaleReturn, PurReturn };

struct RepostRequest {
    std::optional<QDate> from, upto;  // the sale bills' period
    bool sales = false;
    bool purchases = false;
    bool saleReturns = false;
    bool purReturns = false;

    bool anything() const { return sales || purchases || saleReturns || purReturns; }
};

// What the screen shows as a run goes on. Every member may be empty.
struct RepostWatch {
    // A kind begins: its progress runs from 0 to maximum (the kind's document
    // rows, 10 when there are none).
    std::function<void(RepostKind kind, int maximum)> started;
    // Rows of the kind walked so far, re-posted or not.
    std::function<void(RepostKind kind, int value)> advanced;
    // Asked before each document; true ends the run there.
    std::function<bool()> stopAsked;
};

struct RepostOutcome {
    int reposted = 0;      // documents re-posted
    bool stopped = false;  // ended by a stop before its last document
};

inline const QString kRepostFormName = QStringLiteral("frmtransfer");
inline const QString kRepostNoRightText =
    QStringLiteral("Your user rights do not allow re-posting the documents.");

// Why the request cannot run: "Invalid Date !!" for a period box without a
// date, the rights text for a user who may not open the screen or the
// parameter screen it is reached from. Nothing for an empty request.
std::optional<QString> RepostRefusal(const RepostRequest& request);

// The returns count as the screen shows it: " 12  Records Transfer".
QString ReturnsTransferText(int count);

// Runs the request (refused as RepostRefusal says, by an AppError). Sale
// bills of the period; every purchase, sale return and purchase return.
// Each document's posting messages are told after its transaction. A failed
// posting ends the run by its error, the documents before it re-posted.
RepostOutcome RepostDocuments(const Db& db, const Parameters& params, const RepostRequest& request,
                              const RepostWatch& watch = {});

}  // namespace acc
