/*
 * Reads reports on the caller's own connection: the default row readers pass straight to the
 * database, and a whole loader can run inside one read transaction, its grid returned directly.
 */
#include "reports/report_reader.h"

// An empty result gives an invalid QVariant; rows past the first are read and dropped.
QVariant ReportRead::scalar(const QString& sql, const QVariantList& params) {
    const QList<QVariantList> r = rows(sql, params);
    if (r.isEmpty() || r.first().isEmpty()) return {};
    return r.first().first();
}

QList<QVariantList> ReportRead::rowsUpTo(const QString& sql, const QVariantList& params,
                                         int maxRows, QStringList* columns, bool* more) {
    return db().rowsUpTo(sql, params, maxRows, columns, more);
}

void ReportRead::eachRow(const QString& sql, const QVariantList& params,
                         const std::function<void(const QVariantList& row)>& fn) {
    db().eachRow(sql, params, fn);
}

ReportGrid RunReportNow(const ReportLoader& loader, const ReportCriteria& criteria, const Db& db) {
    ReadTransaction snapshot(db);
    DirectReportRead read(db);
    return loader(criteria, read);
}
