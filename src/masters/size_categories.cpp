#include "masters/size_categories.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "masters/master_checks.h"

namespace {

QStringList categoryTexts(QSqlQuery q) {
    QStringList out;
    while (NextRow(q)) out << NullText(q.value(0));
    return out;
}

// The category as it is stored: a name typed in another letter case is that category.
QString storedCategory(const Db& db, const QString& table, const QString& column,
                       const QString& typed) {
    const QString stored = NullText(db.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? ORDER BY id LIMIT 1").arg(column, table),
        {typed}));
    return stored.isEmpty() ? typed : stored;
}

std::optional<SizeRefusal> categoryRefusal(const QString& category,
                                           std::initializer_list<ColumnRef> columns) {
    if (category.isEmpty()) return SizeRefusal{kSizeInvalidCategory, 0};
    if (const auto r = TooLong(QStringLiteral("Category"), category, columns))
        return SizeRefusal{*r, 0};
    return std::nullopt;
}

}  // namespace

QStringList SizeCategoryNames(const Db& db) {
    return categoryTexts(
        db.exec(QStringLiteral("SELECT CCODE, COUNT(*) FROM SSize GROUP BY CCODE ORDER BY CCODE")));
}

SizeCategory LoadSizeCategory(const Db& db, const QString& category) {
    QSqlQuery q =
        db.exec(QStringLiteral(
                    "SELECT SRNO, SSize, MRP, SRATE FROM SSize WHERE CCODE = ? ORDER BY SRNO, id"),
                {category});
    SizeCategory c;
    while (NextRow(q)) {
        if (c.sizes.isEmpty()) {
            c.mrp = NullVal(q.value(2));
            c.srate = NullVal(q.value(3));
        }
        c.sizes << SizeRow{q.value(0).toInt(), NullText(q.value(1))};
    }
    return c;
}

std::optional<SizeRefusal> SaveSizeCategory(const Db& db, UnitOfWork& uow, const QString& typed,
                                            const QStringList& typedCells, double mrp,
                                            double srate) {
    QString category = KeyText(typed);
    if (auto r = categoryRefusal(category, {{"SSize", "CCODE"}})) return r;
    QStringList cells;
    for (int i = 0; i < typedCells.size() && i < kSizeRows; ++i) {
        const QString size = KeyText(typedCells[i]).toUpper();
        if (const auto r = TooLong(QStringLiteral("The size in row %1").arg(i + 1), size,
                                   {{"SSize", "SSize"}, {"Batch", "SSize"}}))
            return SizeRefusal{*r, i + 1};
        // One size once in a category: the purchase grid would show it twice.
        const int first = size.isEmpty() ? -1 : int(cells.indexOf(size));
        if (first >= 0)
            return SizeRefusal{
                QStringLiteral("Size %1 is in rows %2 and %3.").arg(size).arg(first + 1).arg(i + 1),
                i + 1};
        cells << size;
    }
    // Two saves of one category would both delete, then both insert.
    uow.lock({locks::lookupKey(QStringLiteral("SSize.CCODE"), category)});
    category = storedCategory(db, QStringLiteral("SSize"), QStringLiteral("CCODE"), category);
    // Older data can hold more sizes than the grid shows; those are kept after it.
    const QList<SizeRow> unseen = LoadSizeCategory(db, category).sizes.mid(kSizeRows);
    db.exec(QStringLiteral("DELETE FROM SSize WHERE CCODE = ?"), {category});
    const QString insert =
        QStringLiteral("INSERT INTO SSize (SRNO, SSize, CCODE, MRP, SRATE) VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i].isEmpty()) continue;
        db.exec(insert, {i + 1, cells[i], category, mrp, srate});
    }
    for (int i = 0; i < unseen.size(); ++i)
        db.exec(insert, {kSizeRows + 1 + i, unseen[i].size, category, mrp, srate});
    return std::nullopt;
}

std::optional<SizeRefusal> SaveSizeCategory(const Db& db, const QString& category,
                                            const QStringList& cells, double mrp, double srate) {
    return RunAction(db, [&](UnitOfWork& uow) {
        return SaveSizeCategory(db, uow, category, cells, mrp, srate);
    });
}

QStringList PriceCategoryNames(const Db& db) {
    return categoryTexts(db.exec(QStringLiteral(
        "SELECT Category, COUNT(*) FROM SizePricesMarkup GROUP BY Category ORDER BY Category")));
}

std::optional<PriceMarkup> LoadPriceMarkup(const Db& db, const QString& category) {
    QSqlQuery q = db.exec(
        QStringLiteral(
            "SELECT MRP, SRATE, PRATE FROM SizePricesMarkup WHERE Category = ? ORDER BY id"),
        {category});
    if (!NextRow(q)) return std::nullopt;
    return PriceMarkup{NullVal(q.value(0)), NullVal(q.value(1)), NullVal(q.value(2))};
}

std::optional<SizeRefusal> SavePriceMarkup(const Db& db, UnitOfWork& uow, const QString& typed,
                                           const PriceMarkup& p) {
    const QString category = KeyText(typed);
    if (auto r = categoryRefusal(category, {{"SizePricesMarkup", "Category"}})) return r;
    uow.lock({locks::lookupKey(QStringLiteral("SizePricesMarkup.Category"), category)});
    const int n =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM SizePricesMarkup WHERE Category = ?"),
                  {category})
            .toInt();
    // A category typed in another letter case is updated, keeping its spelling.
    if (n == 0)
        db.exec(QStringLiteral("INSERT INTO SizePricesMarkup (Category, MRP, SRATE, PRATE) "
                               "VALUES (?, ?, ?, ?)"),
                {category, p.mrp, p.srate, p.prate});
    else
        db.exec(QStringLiteral("UPDATE SizePricesMarkup SET MRP = ?, SRATE = ?, PRATE = ? "
                               "WHERE Category = ?"),
                {p.mrp, p.srate, p.prate, category});
    return std::nullopt;
}

std::optional<SizeRefusal> SavePriceMarkup(const Db& db, const QString& category,
                                           const PriceMarkup& p) {
    return RunAction(db, [&](UnitOfWork& uow) { return SavePriceMarkup(db, uow, category, p); });
}
