#include "masters/item_list_model.h"

#include "db/app_error.h"
#include "db/like.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "schema/catalogue.h"

namespace {

// The Product column of that name, spelled as the catalogue spells it; names
// outside the table never reach SQL text.
QString productColumn(const QString& name) {
    const schema::Table* t = schema::findTable(schema::Store::Company, QStringLiteral("Product"));
    if (t)
        for (const schema::Column& c : t->columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.name;
    if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) return QStringLiteral("id");
    throw AppError(QStringLiteral("Product has no column ") + name);
}

QString columnExpression(const ItemListColumn& c) {
    switch (c.source) {
        case ItemListColumn::Source::BatchOpeningSum:
            return QStringLiteral(
                "COALESCE((SELECT SUM(Batch.OpQty) FROM Batch WHERE Batch.ICode = Product.ICode), 0)");
        case ItemListColumn::Source::BatchCurrentSum:
            return QStringLiteral(
                "COALESCE((SELECT SUM(Batch.CurQty) FROM Batch WHERE Batch.ICode = Product.ICode), 0)");
        case ItemListColumn::Source::Field:
            break;
    }
    return QStringLiteral("Product.") + productColumn(c.field);
}

}  // namespace

QString ItemFilterCondition(Engine e, const ItemListSpec& spec, const QString& text, QVariantList& params) {
    if (text.trimmed().isEmpty() || spec.filterFields.isEmpty()) return QString();
    QStringList terms;
    for (const ItemFilterField& f : spec.filterFields) {
        const QString col = QStringLiteral("Product.") + productColumn(f.field);
        // Both sides lowered, as the columns compare: the same answer as a
        // LIKE on the column, and a PostgreSQL index on the lowered column can
        // serve a prefix (a LIKE on citext cannot use one).
        const QString lowered =
            LikeSql(e, QStringLiteral("lower(CAST(") + col + QStringLiteral(" AS TEXT))")).replace(
                QStringLiteral("LIKE ?"), QStringLiteral("LIKE lower(?)"));
        switch (f.match) {
            case ItemMatch::BeginsWith:
                terms << lowered;
                params << QVariant(LikePattern(text, LikeMatch::StartsWith));
                break;
            case ItemMatch::Contains:
                terms << lowered;
                params << QVariant(LikePattern(text, LikeMatch::Contains));
                break;
            case ItemMatch::Equals:
                terms << col + QStringLiteral(" = ?");
                params << QVariant(text.trimmed());
                break;
        }
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

ItemListModel::ItemListModel(const Db& db, ItemListSpec spec, QObject* parent)
    : QAbstractTableModel(parent), db_(db), spec_(std::move(spec)) {
    orderColumn_ = spec_.orderBy;
}

void ItemListModel::setSpec(ItemListSpec spec) {
    spec_ = std::move(spec);
    orderColumn_ = spec_.orderBy;
    descending_ = false;
    restart();
}

void ItemListModel::setFilter(const QString& text) {
    filter_ = text;
    restart();
}

void ItemListModel::refresh() { restart(); }

void ItemListModel::setPageSize(int rows) {
    pageSize_ = rows > 0 ? rows : 1;
}

void ItemListModel::restart() {
    beginResetModel();
    rows_.clear();
    exhausted_ = false;
    try {
        rows_ = readPage();
    } catch (...) {
        exhausted_ = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

QString ItemListModel::selectSql() const {
    QStringList cols{QStringLiteral("Product.ICode")};
    for (const ItemListColumn& c : spec_.columns) cols << columnExpression(c);
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM Product");
    return sql;
}

QVector<QVector<QVariant>> ItemListModel::readPage() {
    if (exhausted_) return {};
    QVariantList params;
    QString sql = selectSql();
    const QString cond = ItemFilterCondition(db_.engine(), spec_, filter_, params);
    if (!cond.isEmpty()) sql += QStringLiteral(" WHERE ") + cond;
    // Ties (and Null names) in one fixed order on both engines, so pages never
    // overlap or skip a row.
    const QString dir = descending_ ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
    if (!orderColumn_.isEmpty())
        sql += QStringLiteral(" ORDER BY Product.") + productColumn(orderColumn_) + dir +
               QStringLiteral(", Product.id");
    else
        sql += QStringLiteral(" ORDER BY Product.id");
    if (descending_) sql += QStringLiteral(" DESC");
    sql += QStringLiteral(" LIMIT ? OFFSET ?");
    params << pageSize_ << static_cast<int>(rows_.size());

    QSqlQuery q = db_.exec(sql, params);
    const int width = static_cast<int>(spec_.columns.size()) + 1;
    QVector<QVector<QVariant>> page;
    while (q.next()) {
        QVector<QVariant> r(width);
        for (int i = 0; i < width; ++i) r[i] = q.value(i);
        page.push_back(std::move(r));
    }
    if (page.size() < pageSize_) exhausted_ = true;
    return page;
}

int ItemListModel::totalCount() const {
    QVariantList params;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM Product");
    const QString cond = ItemFilterCondition(db_.engine(), spec_, filter_, params);
    if (!cond.isEmpty()) sql += QStringLiteral(" WHERE ") + cond;
    return db_.scalar(sql, params).toInt();
}

void ItemListModel::fetchAll() {
    while (canFetchMore()) fetchMore();
}

QString ItemListModel::codeAt(int row) const {
    if (row < 0 || row >= rows_.size()) return QString();
    return NullText(rows_[row][0]);
}

QVariant ItemListModel::valueAt(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= spec_.columns.size())
        return QVariant();
    return rows_[row][column + 1];
}

QString ItemListModel::textAt(int row, int column) const {
    const QVariant v = valueAt(row, column);
    if (v.isNull() || !v.isValid()) return QString();
    const QString& fmt = spec_.columns[column].format;
    return fmt.isEmpty() ? NullText(v) : FormatNumber(NullVal(v), fmt);
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(spec_.columns.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    switch (role) {
        case Qt::DisplayRole:
            return textAt(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(spec_.columns[index.column()].alignment);
        case Qt::UserRole:
            return valueAt(index.row(), index.column());
        default:
            return QVariant();
    }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= spec_.columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return spec_.columns[section].heading;
    return QVariant();
}

bool ItemListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !exhausted_;
}

void ItemListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || exhausted_) return;
    QVector<QVector<QVariant>> page;
    try {
        page = readPage();
    } catch (const AppError& e) {
        // Views fetch from their event handlers: the failure is shown here and
        // the list stops where it is.
        exhausted_ = true;
        TellError(e.text());
        return;
    }
    if (page.isEmpty()) return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.size()) - 1);
    rows_ += page;
    endInsertRows();
}

void ItemListModel::sort(int column, Qt::SortOrder order) {
    QString by = spec_.orderBy;
    bool descending = false;
    if (column >= 0 && column < spec_.columns.size() &&
        spec_.columns[column].source == ItemListColumn::Source::Field) {
        by = spec_.columns[column].field;
        descending = order == Qt::DescendingOrder;
    } else if (column >= 0) {
        return;
    }
    if (by == orderColumn_ && descending == descending_) return;
    orderColumn_ = by;
    descending_ = descending;
    // A heading click: shown here, as in fetchMore.
    try {
        restart();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
