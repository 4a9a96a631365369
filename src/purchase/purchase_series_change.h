#pragma once
// Moving a saved purchase bill to another series under a new number: its
// header, its purchase and return lines, the batches it made, its ledger
// rows (posted again under the new number, in the voucher they had) and a
// log row.
#include <QString>
#include <optional>

#include "common/parameters.h"
#include "common/prompts.h"
#include "db/database.h"

// What "Get Bill" shows.
struct PurchaseBillSummary {
    QString billNo, pbillNo, acname;
    double bamt = 0;
    int items = 0;  // its Sld rows
};
std::optional<PurchaseBillSummary> GetPurchaseBill(const Db& db, const QString& billNo);

inline const QString kSeriesChanged = QStringLiteral("RECORD CHANGE ");
inline const QString kSeriesNoRecord = QStringLiteral("NO RECORD ");
QString SeriesNumberUsedMessage(const QString& billNo);

struct SeriesChange {
    QString message;  // kSeriesChanged, kSeriesNoRecord or a refusal
    bool changed = false;
    Warnings warnings;  // posting and log messages, told after
};
// One action under both series and the posting's locks; a new number already
// used (by a bill or by lines) is refused and nothing moves. The "Modify" log
// row, the old number in its remark, follows the commit.
SeriesChange ChangePurchaseSeries(const Db& db, const Db& mainDb, const Parameters& p,
                                  const QString& oldBillNo, const QString& newSeries,
                                  const QString& newBillNo, const QString& user);
