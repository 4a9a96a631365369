#include "masters/item_list_model.h"

#include "db/app_error.h"
#include "db/dialect.h"
#include "db/like.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "schema/catalogue.h"

namespace {

const schema::Column& columnDef(const QString& table, const QString& name) {
    const schema::Table* t = schema::findTable(schema::Store::Company, table);
    if (t)
        for (const schema::Column& c : t->columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c;
    throw AppError(table + QStringLiteral(" has no column ") + name);
}

// The table's column of that name, spelled as the catalogue spells it; names
// outside the table never reach SQL text.
QString tableColumn(const QString& table, const QString& name) {
    return columnDef(table, name).name;
}

bool isText(const QString& table, const QString& column) {
    return columnDef(table, column).type == schema::ColType::Text;
}

// The table's name as the catalogue spells it (the lists know two).
QString tableName(const ItemListSpec& spec) {
    const schema::Table* t = schema::findTable(schema::Store::Company, spec.table);
    if (!t) throw AppError(QStringLiteral("No table ") + spec.table);
    return t->name;
}

// Does a catalogue index of a form accepted lead with the column?
template <typename Accept>
bool indexLeadsWith(const QString& table, const QString& column, Accept accept) {
    for (const schema::Index& ix : schema::indexesOf(schema::Store::Company))
        if (accept(ix.form) && ix.table.compare(table, Qt::CaseInsensitive) == 0 &&
            ix.columns.first().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Does a catalogue index serve a prefix or key look-up of the column?
bool searchIndexed(const QString& table, const QString& column) {
    return indexLeadsWith(table, column,
                          [](dialect::IndexForm f) { return f != dialect::IndexForm::Plain; });
}

// Does a catalogue index keep the column's key in the lists' order?
bool orderIndexed(const QString& table, const QString& column) {
    return indexLeadsWith(table, column,
                          [](dialect::IndexForm f) { return f == dialect::IndexForm::OrderedSearch; });
}

QString columnExpression(const QString& table, const ItemListColumn& c) {
    const bool product = table.compare(QLatin1String("Product"), Qt::CaseInsensitive) == 0;
    auto batchSum = [&](const char* column, bool zero) {
        const QString sum =
            QStringLiteral("(SELECT SUM(Batch.%1) FROM Batch WHERE Batch.ICode = %2.ICode)")
                .arg(QLatin1String(column), table);
        return zero ? QStringLiteral("COALESCE(") + sum + QStringLiteral(", 0)") : sum;
    };
    switch (c.source) {
        case ItemListColumn::Source::BatchOpeningSum:
            return batchSum("OpQty", true);
        case ItemListColumn::Source::BatchCurrentSum:
            return batchSum("CurQty", !c.emptyWithoutBatches);
        case ItemListColumn::Source::StockValue: {
            const QString stock = product ? batchSum("CurQty", true)
                                          : QStringLiteral("COALESCE(%1.CurQty, 0)").arg(table);
            return QStringLiteral("%1.%2 * %3").arg(table, tableColumn(table, c.field), stock);
        }
        case ItemListColumn::Source::Blank:
            return QStringLiteral("NULL");
        case ItemListColumn::Source::Field:
            break;
    }
    return table + QLatin1Char('.') + tableColumn(table, c.field);
}

// Does an index serve the field's match on its own?
bool servedAlone(const QString& table, const ItemFilterField& f) {
    return f.match != ItemMatch::Contains && isText(table, f.field) &&
           searchIndexed(table, f.field);
}

// One filter field's condition. Prefix and key matches on a text column are
// ranges and equalities on its key, which an index serves and which answer as
// a LIKE on the column does; the rest lower both sides and use LIKE.
// A prefix match of the list's order column may be written in that order
// (ordered), where the database allows it, so that the order's index reads
// its first page alone rather than every match.
QString termOf(Engine e, const QString& table, const ItemFilterField& f, bool ordered = false) {
    const QString name = tableColumn(table, f.field);
    const QString col = table + QLatin1Char('.') + name;
    if (f.match == ItemMatch::BeginsWith && isText(table, name))
        return ordered ? dialect::orderedTextRangeSql(e, col) : dialect::textRangeSql(e, col);
    if (f.match == ItemMatch::Equals && servedAlone(table, f))
        return dialect::textKey(e, col) + QStringLiteral(" = ") + dialect::textKeyValue(e);
    if (f.match == ItemMatch::Equals) return col + QStringLiteral(" = ?");
    return LikeSql(e, QStringLiteral("lower(CAST(") + col + QStringLiteral(" AS TEXT))"))
        .replace(QStringLiteral("LIKE ?"), QStringLiteral("LIKE lower(?)"));
}

// The values of termOf's condition for a typed text (textColumn: the
// field is a text column).
QVariantList termValues(const ItemFilterField& f, bool textColumn, const QString& text) {
    switch (f.match) {
        case ItemMatch::BeginsWith:
            if (textColumn) return dialect::textPrefixValues(text);
            return {LikePattern(text, LikeMatch::StartsWith)};
        case ItemMatch::Contains:
            return {LikePattern(text, LikeMatch::Contains)};
        case ItemMatch::Equals:
            break;
    }
    return {text.trimmed()};
}

QString anyOf(const QStringList& terms) {
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

}  // namespace

QString ItemFilterCondition(Engine e, const ItemListSpec& spec, const QString& text, QVariantList& params) {
    if (text.trimmed().isEmpty() || spec.filterFields.isEmpty()) return QString();
    const QString table = tableName(spec);
    QStringList terms;
    for (const ItemFilterField& f : spec.filterFields) {
        terms << termOf(e, table, f);
        params << termValues(f, isText(table, f.field), text);
    }
    return anyOf(terms);
}

ItemListModel::ItemListModel(const Db& db, ItemListSpec spec, QObject* parent)
    : QAbstractTableModel(parent), db_(db), spec_(std::move(spec)) {
    orderColumn_ = spec_.orderBy;
}

void ItemListModel::setSpec(ItemListSpec spec) {
    spec_ = std::move(spec);
    orderColumn_ = spec_.orderBy;
    orderComputed_ = -1;
    descending_ = false;
    statements_.clear();
    layout_.reset();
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
        rows_ = readRows(pageSize_);
    } catch (...) {
        exhausted_ = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

QString ItemListModel::orderSql() const {
    const QString table = tableName(spec_);
    if (orderComputed_ >= 0) return columnExpression(table, spec_.columns[orderComputed_]);
    if (orderColumn_.isEmpty()) return QString();
    return table + QLatin1Char('.') + tableColumn(table, orderColumn_);
}

// The column of a Product list holding its items' batch stock (-1: none).
// A stock value beside it is worked out from it rather than summing the
// batches a second time per row.
int ItemListModel::stockSumColumn() const {
    if (tableName(spec_).compare(QLatin1String("Product"), Qt::CaseInsensitive) != 0) return -1;
    for (int i = 0; i < spec_.columns.size(); ++i)
        if (spec_.columns[i].source == ItemListColumn::Source::BatchCurrentSum) return i;
    return -1;
}

QStringList ItemListModel::rowExpressions() const {
    const QString table = tableName(spec_);
    const bool stockRead = stockSumColumn() >= 0;
    QStringList cols{table + QStringLiteral(".ICode")};
    for (const ItemListColumn& c : spec_.columns)
        cols << (stockRead && c.source == ItemListColumn::Source::StockValue
                     ? table + QLatin1Char('.') + tableColumn(table, c.field)
                     : columnExpression(table, c));
    const QString order = orderSql();
    cols << (order.isEmpty() ? QStringLiteral("NULL") : order) << table + QStringLiteral(".id");
    return cols;
}

QString ItemListModel::selectSql(const QString& from) const {
    // Each expression once: the code, the order value and a column are
    // often the same field.
    QStringList cols;
    for (const QString& x : rowExpressions())
        if (!cols.contains(x)) cols << x;
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           (from.isEmpty() ? tableName(spec_) : from);
}

void ItemListModel::fillStockValues(QVector<QVector<QVariant>>& rows, int stock) const {
    if (stock < 0) return;
    for (int c = 0; c < spec_.columns.size(); ++c) {
        if (spec_.columns[c].source != ItemListColumn::Source::StockValue) continue;
        // As the column's expression: the rate times the stock (none: 0), Null without a rate.
        for (QVector<QVariant>& r : rows) {
            QVariant& v = r[c + 1];
            if (!v.isNull()) v = v.toDouble() * NullVal(r[stock + 1]);
        }
    }
}

const ItemListModel::Layout& ItemListModel::layout() {
    if (layout_) return *layout_;
    Layout l;
    const QString table = tableName(spec_);
    // Each match an index serves is read on its own, a page of it in the
    // list's order, and the pages are merged; the other matches share one.
    QList<int> rest;
    for (int i = 0; i < spec_.filterFields.size(); ++i) {
        l.textFields << isText(table, spec_.filterFields[i].field);
        if (servedAlone(table, spec_.filterFields[i]))
            l.branches << QList<int>{i};
        else
            rest << i;
    }
    if (!rest.isEmpty()) l.branches << rest;
    l.ordered = !orderSql().isEmpty();
    l.stockColumn = stockSumColumn();
    l.bounded = dialect::boundsMergedBranches(db_.engine());
    // Where selectSql reads each of a row's values.
    QStringList read;
    for (const QString& x : rowExpressions()) {
        if (!read.contains(x)) read << x;
        l.readColumn << static_cast<int>(read.indexOf(x));
    }
    l.eachRead = read.size() == l.readColumn.size();
    layout_ = std::move(l);
    return *layout_;
}

QVector<QVector<QVariant>> ItemListModel::readRows(int limit) {
    if (exhausted_) return {};
    const Layout& layout = this->layout();
    const bool filtered = !filter_.trimmed().isEmpty() && !spec_.filterFields.isEmpty();
    static const QList<QList<int>> kNone;
    const QList<QList<int>>& branches = filtered ? layout.branches : kNone;
    const bool merged = limit > 0 && branches.size() > 1;

    // The page starts after the last row read: its order value and id.
    enum class After { None, Null, Value };
    After after = After::None;
    QVariantList afterValues;
    if (!rows_.isEmpty()) {
        const QVector<QVariant>& last = rows_.last();
        const QVariant value = last[last.size() - 2];
        after = layout.ordered && !value.isNull() ? After::Value : After::Null;
        if (after == After::Value) afterValues << value;
        afterValues << last[last.size() - 1];
    }

    QVariantList params;
    auto addValues = [&](const QList<int>& fields) {
        for (int i : fields) params << termValues(spec_.filterFields[i], layout.textFields[i], filter_);
    };
    if (merged) {
        for (int i = 0; i < branches.size(); ++i) {
            addValues(branches[i]);
            params << afterValues;
            if (i > 0 && layout.bounded) {
                params << limit;  // a full page of the first branch
                addValues(branches.first());
            }
            params << limit;
        }
        params << limit;
    } else if (filtered) {
        for (const QList<int>& b : branches) addValues(b);
        params << afterValues;
    } else {
        params << afterValues;
    }
    if (limit > 0) params << limit;

    // The statement's text depends on the list's columns, filter, order and these alone.
    const int shape = (filtered ? 1 : 0) | (merged ? 2 : 0) | (limit > 0 ? 4 : 0) | (int(after) << 3);
    QString& sql = statements_[shape];
    if (sql.isEmpty()) sql = statementFor(branches, merged, limit > 0, int(after));
    QVector<QVector<QVariant>> out;
    if (layout.eachRead) {
        out = db_.rows(sql, params);
    } else {
        const QVector<int>& at = layout.readColumn;
        db_.eachRow(sql, params, [&](const QVariantList& r) {
            QVector<QVariant> row(at.size());
            for (int i = 0; i < at.size(); ++i) row[i] = r[at[i]];
            out << std::move(row);
        });
    }
    fillStockValues(out, layout.stockColumn);
    if (limit <= 0 || out.size() < limit) exhausted_ = true;
    return out;
}

QString ItemListModel::statementFor(const QList<QList<int>>& branches, bool merged, bool limited,
                                    int after) const {
    const Engine e = db_.engine();
    const QString table = tableName(spec_);
    const QString idSql = table + QStringLiteral(".id");
    // The order: the column's key (Nulls first, or last when descending), then
    // the row's id, so that ties keep one fixed order on both engines and a
    // page starts right after the last row shown. A computed column orders by
    // its value.
    const QString columnSql = orderSql();
    const bool textOrder =
        orderComputed_ < 0 && !orderColumn_.isEmpty() && isText(table, orderColumn_);
    const QString key = columnSql.isEmpty() ? QString()
                        : textOrder         ? dialect::textKey(e, columnSql)
                                            : columnSql;
    auto orderBy = [&](const QString& keySql, const QString& idSql) {
        if (keySql.isEmpty()) return idSql + (descending_ ? QStringLiteral(" DESC") : QString());
        return descending_ ? keySql + QStringLiteral(" DESC NULLS LAST, ") + idSql + QStringLiteral(" DESC")
                           : keySql + QStringLiteral(" NULLS FIRST, ") + idSql;
    };

    // After the last row read (its value, when not Null, and its id).
    QString afterSql;
    const QString cmp = descending_ ? QStringLiteral("<") : QStringLiteral(">");
    if (after != 0 && key.isEmpty()) {
        afterSql = idSql + QLatin1Char(' ') + cmp + QStringLiteral(" ?");
    } else if (after == 1) {
        afterSql = descending_ ? QStringLiteral("(%1 IS NULL AND %2 < ?)").arg(columnSql, idSql)
                               : QStringLiteral("((%1 IS NULL AND %2 > ?) OR %1 IS NOT NULL)")
                                     .arg(columnSql, idSql);
    } else if (after == 2) {
        afterSql =
            QStringLiteral("(%1, %2) %3 (%4, ?)")
                .arg(key, idSql, cmp, textOrder ? dialect::textKeyValue(e) : QStringLiteral("?"));
        if (descending_) afterSql = QStringLiteral("(%1 OR %2 IS NULL)").arg(afterSql, columnSql);
    }

    // The prefix match of the order column itself, walked in the order's
    // index (-1: none such).
    int orderedField = -1;
    if (textOrder && orderIndexed(table, orderColumn_))
        for (int i = 0; i < spec_.filterFields.size(); ++i) {
            const ItemFilterField& f = spec_.filterFields[i];
            if (f.match == ItemMatch::BeginsWith &&
                tableColumn(table, f.field) == tableColumn(table, orderColumn_) &&
                dialect::orderedTextRange(db_))
                orderedField = i;
        }
    auto termsOf = [&](const QList<int>& fields) {
        QStringList out;
        for (int i : fields) out << termOf(e, table, spec_.filterFields[i], i == orderedField);
        return out;
    };
    QString sql;
    if (merged) {
        const QString pageOrder =
            orderBy(key.isEmpty() ? QString() : QStringLiteral("k"), QStringLiteral("id"));
        const QString pageCols = key.isEmpty() ? QStringLiteral("id") : QStringLiteral("id, k");
        // Where the engine gains by it, the first branch's page bounds the
        // others: the merged page ends no later than its last row, so they
        // sort only the matches up to it. A short page, or one reaching the
        // Nulls that end a descending order, bounds nothing; a Null key
        // always comes along. Unbounded, each branch gives its own page and
        // the grouping below takes an item two of them find once.
        const bool bounded = dialect::boundsMergedBranches(e);
        const QString boundColumn = key.isEmpty() ? QStringLiteral("id") : QStringLiteral("k");
        const QString bound =
            QStringLiteral(" AND COALESCE(%1 %2 (SELECT CASE WHEN COUNT(*) = ? AND COUNT(%3) = COUNT(*) "
                           "THEN %4(%3) END FROM f), TRUE)")
                .arg(key.isEmpty() ? idSql : key, descending_ ? QStringLiteral(">=") : QStringLiteral("<="),
                     boundColumn, descending_ ? QStringLiteral("MIN") : QStringLiteral("MAX"));
        QStringList pages;
        for (int i = 0; i < branches.size(); ++i) {
            const QList<int>& b = branches[i];
            QString inner =
                QStringLiteral("SELECT ") + idSql + QStringLiteral(" AS id") +
                (key.isEmpty() ? QString() : QStringLiteral(", ") + key + QStringLiteral(" AS k")) +
                QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + anyOf(termsOf(b));
            if (!afterSql.isEmpty()) inner += QStringLiteral(" AND ") + afterSql;
            // Rows the first branch matches come through it alone: those
            // past its page are past the bound too.
            if (i > 0 && bounded)
                inner += bound + QStringLiteral(" AND ") + anyOf(termsOf(branches.first())) +
                         QStringLiteral(" IS NOT TRUE");
            // A match an index serves is read whole through it; PostgreSQL
            // would rather walk the order's index and filter. The order
            // column's own match walks that index, as it should.
            if (b.size() == 1 && servedAlone(table, spec_.filterFields[b.first()]) &&
                b.first() != orderedField)
                inner += dialect::subqueryFence(e);
            const QString page =
                QStringLiteral("SELECT %3 FROM (%1) m ORDER BY %2 LIMIT ?").arg(inner, pageOrder, pageCols);
            pages << (i == 0 && bounded ? QStringLiteral("SELECT %1 FROM f").arg(pageCols)
                                        : QStringLiteral("SELECT %1 FROM (%2) p").arg(pageCols, page));
            if (i == 0 && bounded)
                sql = QStringLiteral("WITH f AS %1(%2) ").arg(dialect::reusedSubqueryHint(e), page);
        }
        // The merged pages' first page alone reaches the row's columns: SQLite
        // works out every column (sums over batches among them) of each row
        // it sorts. Grouping takes each id once (an id has one key); SQLite
        // sorts for it rather than build a temporary table, which it
        // allocates afresh on every run.
        const QString groupBy = key.isEmpty() ? QStringLiteral("id") : QStringLiteral("k, id");
        sql += selectSql(dialect::rowsByIdSql(
            e, table,
            QStringLiteral("SELECT id FROM (") + pages.join(QStringLiteral(" UNION ALL ")) +
                QStringLiteral(") a GROUP BY ") + groupBy + QStringLiteral(" ORDER BY ") + pageOrder +
                QStringLiteral(" LIMIT ?")));
    } else {
        sql = selectSql();
        QStringList where;
        if (!branches.isEmpty()) {
            QStringList all;
            for (const QList<int>& b : branches) all << termsOf(b);
            where << anyOf(all);
        }
        if (!afterSql.isEmpty()) where << afterSql;
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    sql += QStringLiteral(" ORDER BY ") + orderBy(key, idSql);
    if (limited) sql += QStringLiteral(" LIMIT ?");
    return sql;
}

int ItemListModel::totalCount() const {
    QVariantList params;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tableName(spec_);
    const QString cond = ItemFilterCondition(db_.engine(), spec_, filter_, params);
    if (!cond.isEmpty()) sql += QStringLiteral(" WHERE ") + cond;
    return db_.scalar(sql, params).toInt();
}

double ItemListModel::columnSum(const ItemListColumn& column) const {
    const QString table = tableName(spec_);
    QVariantList params;
    QString sql =
        QStringLiteral("SELECT SUM(%1) FROM %2").arg(columnExpression(table, column), table);
    const QString cond = ItemFilterCondition(db_.engine(), spec_, filter_, params);
    if (!cond.isEmpty()) sql += QStringLiteral(" WHERE ") + cond;
    return NullVal(db_.scalar(sql, params));
}

void ItemListModel::appendRows(QVector<QVector<QVariant>> rows) {
    if (rows.isEmpty()) return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    rows_ += rows;
    endInsertRows();
}

void ItemListModel::fetchAll() {
    if (exhausted_) return;
    QVector<QVector<QVariant>> rest;
    try {
        rest = readRows(0);
    } catch (const AppError& e) {
        exhausted_ = true;
        TellError(e.text());
        return;
    }
    appendRows(std::move(rest));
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
        page = readRows(pageSize_);
    } catch (const AppError& e) {
        // Views fetch from their event handlers: the failure is shown here and
        // the list stops where it is.
        exhausted_ = true;
        TellError(e.text());
        return;
    }
    appendRows(std::move(page));
}

void ItemListModel::sort(int column, Qt::SortOrder order) {
    QString by = spec_.orderBy;
    int computed = -1;
    bool descending = false;
    if (column >= 0 && column < spec_.columns.size()) {
        if (spec_.columns[column].source == ItemListColumn::Source::Blank) return;
        if (spec_.columns[column].source == ItemListColumn::Source::Field)
            by = spec_.columns[column].field;
        else
            computed = column;
        descending = order == Qt::DescendingOrder;
    } else if (column >= 0) {
        return;
    }
    if (by == orderColumn_ && computed == orderComputed_ && descending == descending_) return;
    orderColumn_ = by;
    orderComputed_ = computed;
    descending_ = descending;
    statements_.clear();
    layout_.reset();
    // A heading click: shown here, as in fetchMore.
    try {
        restart();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
