#include "reports/guarded_run_ui.h"

#include <QSqlDatabase>
#include <QUuid>

#include "db/app_context.h"

GuardedRun::GuardedRun(QObject* parent) : QObject(parent) {
    sourceName_ =
        QStringLiteral("guarded_source_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] { reader_.cancel(); });
    connect(&reader_, &ReportReader::finished, this, [this](const ReportGrid&) {
        limit_.stop();
        if (onDone) onDone(*out_);
    });
    connect(&reader_, &ReportReader::failed, this, [this](const QString& reason) {
        limit_.stop();
        if (onFailed) onFailed(reason);
    });
    // These screens have no Cancel of their own: a stop is the time limit.
    connect(&reader_, &ReportReader::cancelled, this, [this] {
        limit_.stop();
        if (onFailed) onFailed(GuardedTimeLimitText(limitSeconds_));
    });
}

GuardedRun::~GuardedRun() {
    reader_.cancel();
    reader_.wait();
    if (QSqlDatabase::contains(sourceName_)) {
        QSqlDatabase::database(sourceName_, false).close();
        QSqlDatabase::removeDatabase(sourceName_);
    }
}

bool GuardedRun::start(const QString& statement, const QVariantList& params) {
    if (reader_.running()) return false;
    Db source;
    try {
        source = GuardedSource(gCompanyConn, sourceName_);
    } catch (const AppError& e) {
        if (onFailed) onFailed(e.text());
        return false;
    }
    limitSeconds_ = GuardedTimeLimitSeconds();
    out_ = std::make_shared<GuardedResult>();
    const auto out = out_;
    const int limit = limitSeconds_;
    const ReportLoader loader = [statement, params, limit, out](const ReportCriteria&,
                                                                ReportRead& read) {
        *out = ReadGuarded(read, statement, params, limit);
        return ReportGrid();
    };
    if (!reader_.start(loader, ReportCriteria(), source)) return false;
    if (limit > 0) limit_.start(limit * 1000);
    return true;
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
