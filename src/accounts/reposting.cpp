#include "accounts/reposting.h"

#include <QSet>
#include <QSqlQuery>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "posting/ledger_posting.h"
#include "shell/user_rights.h"

namespace acc {

namespace {

struct RepostRow {
    QString number;
    bool inPeriod = true;
};

// The kind's header rows by number, each marked whether it is to be posted.
QList<RepostRow> RepostRowsOf(const Db& db, RepostKind kind, const RepostRequest& r) {
    QSqlQuery q;
    switch (kind) {
        case RepostKind::Sale:
            q = db.exec(QStringLiteral("SELECT Billno, CASE WHEN Vdate >= ? AND Vdate <= ? THEN 1 "
                                       "ELSE 0 END FROM Sale ORDER BY Billno"),
                        {SqlDateParam(*r.from), SqlDateParam(*r.upto)});
            break;
        case RepostKind::Purchase:
            q = db.exec(QStringLiteral("SELECT Billno, 1 FROM Pur ORDER BY Billno"));
            break;
        case RepostKind::SaleReturn:
            q = db.exec(QStringLiteral("SELECT Billno, 1 FROM SALR ORDER BY Billno"));
            break;
        case RepostKind::PurReturn:
            q = db.exec(QStringLiteral("SELECT Billno, 1 FROM Purr ORDER BY Billno"));
            break;
    }
    QList<RepostRow> rows;
    while (NextRow(q)) rows.append({NullText(q.value(0)), q.value(1).toInt() == 1});
    return rows;
}

QString RepostStatusOf(RepostKind kind) {
    switch (kind) {
        case RepostKind::Sale:
            return kSaleStatus;
        case RepostKind::Purchase:
            return kPurchaseStatus;
        case RepostKind::SaleReturn:
            return kSaleReturnStatus;
        case RepostKind::PurReturn:
            return kPurReturnStatus;
    }
    return {};
}

bool MayRepost() {
    // The screen is reached from the parameter screen, so that right governs too.
    return MayOpenForm({kRepostFormName, {}, {}, {}}) &&
           MayOpenForm({QStringLiteral("frmParameter"), {}, {}, {}});
}

}  // namespace

std::optional<QString> RepostRefusal(const RepostRequest& request) {
    if (!request.anything()) return std::nullopt;
    if (!request.from || !request.upto || !request.from->isValid() || !request.upto->isValid())
        return QStringLiteral("Invalid Date !!");
    if (!MayRepost()) return kRepostNoRightText;
    return std::nullopt;
}

QString ReturnsTransferText(int count) {
    return QStringLiteral(" %1  Records Transfer").arg(count);
}

RepostOutcome RepostDocuments(const Db& db, const Parameters& params, const RepostRequest& request,
                              const RepostWatch& watch) {
    if (const auto refusal = RepostRefusal(request)) throw AppError(*refusal);
    RepostOutcome out;
    const struct {
        RepostKind kind;
        bool chosen;
    } kinds[] = {{RepostKind::Sale, request.sales},
                 {RepostKind::Purchase, request.purchases},
                 {RepostKind::SaleReturn, request.saleReturns},
                 {RepostKind::PurReturn, request.purReturns}};
    for (const auto& k : kinds) {
        if (!k.chosen) continue;
        const QList<RepostRow> rows = RepostRowsOf(db, k.kind, request);
        if (watch.started) watch.started(k.kind, rows.isEmpty() ? 10 : int(rows.size()));
        // A number with several header rows (two series) posts them all at once.
        QSet<QString> posted;
        for (int i = 0; i < rows.size(); ++i) {
            if (watch.stopAsked && watch.stopAsked()) {
                out.stopped = true;
                return out;
            }
            const RepostRow& row = rows[i];
            const QString number = row.number.trimmed();
            if (row.inPeriod && !number.isEmpty() && !posted.contains(number)) {
                PostLedgerAlone(db, params, RepostStatusOf(k.kind), row.number);
                posted.insert(number);
                ++out.reposted;
            }
            if (watch.advanced) watch.advanced(k.kind, i + 1);
        }
    }
    return out;
}

}  // namespace acc
