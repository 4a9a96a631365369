#include "reports/report_reader.h"

QVariant ReportRead::scalar(const QString& sql, const QVariantList& params) {
    const QList<QVariantList> r = rows(sql, params);
    if (r.isEmpty() || r.first().isEmpty()) return {};
    return r.first().first();
}

QList<QVariantList> ReportRead::rowsUpTo(const QString& sql, const QVariantList& params,
                                         int maxRows, QStringList* columns, bool* more) {
    return db().rowsUpTo(sql, params, maxRows, columns, more);
}

namespace {
// The caller's own connection and thread: nothing to cancel.
class DirectReportRead : public ReportRead {
public:
    explicit DirectReportRead(const Db& db) : db_(db) {}
    const Db& db() const override { return db_; }
    QList<QVariantList> rows(const QString& sql, const QVariantList& params) override {
        return db_.rows(sql, params);
    }
    void writing(int, int) override {}
    bool cancelled() const override { return false; }

private:
    Db db_;
};
}  // namespace

ReportGrid RunReportNow(const ReportLoader& loader, const ReportCriteria& criteria, const Db& db) {
    ReadTransaction snapshot(db);
    DirectReportRead read(db);
    return loader(criteria, read);
}
