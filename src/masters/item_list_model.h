#pragma once
// The item lists of the screens (pick lists, the product list, the item
// master's list, the stock search) over the company's Product rows, or its
// Batch rows. Rows are read a page at a
// time as the view scrolls, each page after the last row shown, so a list of
// a hundred thousand items opens and refilters on every keystroke without
// reading them all; an export reads the rest with one statement.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

#include "db/database.h"

// One column of an item list.
struct ItemListColumn {
    enum class Source {
        Field,            // a Product column
        BatchOpeningSum,  // sum of the item's Batch.OpQty (0 without batches)
        BatchCurrentSum,  // sum of the item's Batch.CurQty (0 without batches)
        // The rate column `field` times the row's current stock (a Product's
        // BatchCurrentSum, a Batch's CurQty; a missing stock counts 0); Null
        // when the rate is.
        StockValue,
        Blank,  // an empty column (a heading without content)
    };
    QString heading{};
    QString field{};   // the Product column of Source::Field
    QString format{};  // FormatNumber pattern ("#0.00"); empty: the stored value as text
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Source source = Source::Field;
    // BatchCurrentSum: Null (an empty cell) for an item without batches.
    bool emptyWithoutBatches = false;
};

// How the typed text is matched against one Product column.
enum class ItemMatch { BeginsWith, Contains, Equals };
struct ItemFilterField {
    QString field{};
    ItemMatch match = ItemMatch::BeginsWith;
};

// What a list shows: its columns, the columns the typed text is matched
// against (any of them may match), and the Product column it is ordered by.
// Column names come from the program, never from input; a name the table
// does not have is a programming error (AppError).
struct ItemListSpec {
    QString table = QStringLiteral("Product");  // or "Batch"
    QList<ItemListColumn> columns{};
    QList<ItemFilterField> filterFields{};
    QString orderBy{};
};

// The WHERE condition (without "WHERE") of a filter text over the table, with
// its values appended to params; "" for a blank text (every item).
QString ItemFilterCondition(Engine e, const ItemListSpec& spec, const QString& text, QVariantList& params);

// Nothing is read until setFilter or refresh (or a view's first fetch).
// setFilter, refresh and setSpec throw AppError on failure; fetchMore and sort,
// which views call from their event handlers, show the failure ("Error :")
// instead.
class ItemListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ItemListModel(const Db& db, ItemListSpec spec, QObject* parent = nullptr);

    const ItemListSpec& spec() const { return spec_; }
    // Another set of columns, filter columns or order; the list is read again.
    void setSpec(ItemListSpec spec);

    // Refilters: the list restarts with the first page of the items the text
    // matches (every item when the text is blank).
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }
    // Reads the list again from its first page (after the items changed).
    void refresh();

    int pageSize() const { return pageSize_; }
    void setPageSize(int rows);
    // Items the current filter matches, counted by the database.
    int totalCount() const;
    // The sum of a column's values over every row the filter matches, in
    // one statement (Nulls left out; 0 when none).
    double columnSum(const ItemListColumn& column) const;
    // Reads every remaining row, with one statement (exports, rebuilds over
    // the whole list).
    void fetchAll();

    // Item code of a row read so far ("" outside).
    QString codeAt(int row) const;
    // The stored value of a cell (Null as an invalid QVariant).
    QVariant valueAt(int row, int column) const;
    // The text a cell shows.
    QString textAt(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;
    // A heading click orders by that column (numbers by value); a column
    // below 0 restores the list's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void restart();
    // The rows after those read so far, at most limit of them (all when
    // limit is 0); marks the end when fewer come.
    QVector<QVector<QVariant>> readRows(int limit);
    // The expressions of a row as rows_ holds it: the code, the columns, the
    // order value and the id.
    QStringList rowExpressions() const;
    // The SELECT of the list's columns from `from` (the table when empty).
    QString selectSql(const QString& from = QString()) const;
    int stockSumColumn() const;
    // The stock values of rows read, from their rates and the stock in
    // column `stock` (stockSumColumn).
    void fillStockValues(QVector<QVector<QVariant>>& rows, int stock) const;
    // The order's expression ("" for none).
    QString orderSql() const;
    // The text of readRows's statement: the filter fields by branch (one per
    // field an index serves alone, then the others), merged from a page of
    // each, with a page limit, after a row (0: none, 1: a Null order value,
    // 2: a value).
    QString statementFor(const QList<QList<int>>& branches, bool merged, bool limited,
                         int after) const;
    void appendRows(QVector<QVector<QVariant>> rows);

    Db db_;
    ItemListSpec spec_;
    QString filter_;
    QString orderColumn_;
    int orderComputed_ = -1;  // a column not of a field, ordered by its expression
    bool descending_ = false;
    int pageSize_ = 200;
    bool exhausted_ = false;
    // Per row: the item code, one value per column, then the row's value of
    // the order column and its id (where the next page starts).
    QVector<QVector<QVariant>> rows_;
    // readRows's statements by their shape, for the current columns, filter and order.
    QHash<int, QString> statements_;
    // What readRows works out from the columns, filter columns and order
    // alone, kept with the statements: a keystroke only binds its text.
    struct Layout {
        QList<QList<int>> branches;  // the filter fields by branch
        QVector<bool> textFields;    // per filter field: a text column
        bool ordered = false;        // the list has an order expression
        int stockColumn = -1;        // stockSumColumn
        bool bounded = false;        // dialect::boundsMergedBranches
        // Per value of a row: the column of selectSql it is read from, and
        // whether each is read from a column of its own.
        QVector<int> readColumn;
        bool eachRead = true;
    };
    std::optional<Layout> layout_;
    const Layout& layout();
};
