#include "masters/size_categories.h"

#include <QSqlQuery>

#include "common/nulls.h"

static QStringList firstColumn(QSqlQuery q) {
    QStringList out;
    while (q.next())
        out << NullText(q.value(0));
    return out;
}

QStringList SizeCategoryNames(const Db& db) {
    return firstColumn(
        db.exec(QStringLiteral("SELECT CCODE, COUNT(*) FROM SSize GROUP BY CCODE ORDER BY CCODE")));
}

SizeCategory LoadSizeCategory(const Db& db, const QString& category) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT SRNO, SSize, MRP, SRATE FROM SSize WHERE CCODE = ? ORDER BY SRNO"),
        {category});
    SizeCategory c;
    while (q.next()) {
        if (c.sizes.isEmpty()) {
            c.mrp = NullVal(q.value(2));
            c.srate = NullVal(q.value(3));
        }
        c.sizes << SizeRow{q.value(0).toInt(), NullText(q.value(1))};
    }
    return c;
}

std::optional<QString> SaveSizeCategory(const Db& db, UnitOfWork& uow, const QString& category,
                                        const QStringList& cells, double mrp, double srate) {
    if (category.trimmed().isEmpty()) return kSizeInvalidCategory;
    // Two saves of one category would both delete, then both insert.
    uow.lock({locks::lookupKey(QStringLiteral("SSize.CCODE"), category)});
    // Older data can hold more sizes than the grid shows; those are kept after it.
    const QList<SizeRow> unseen = LoadSizeCategory(db, category).sizes.mid(kSizeRows);
    db.exec(QStringLiteral("DELETE FROM SSize WHERE CCODE = ?"), {category});
    const QString insert = QStringLiteral(
        "INSERT INTO SSize (SRNO, SSize, CCODE, MRP, SRATE) VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < cells.size() && i < kSizeRows; ++i) {
        if (cells[i].isEmpty())
            continue;
        db.exec(insert, {i + 1, cells[i].toUpper(), category, mrp, srate});
    }
    for (int i = 0; i < unseen.size(); ++i)
        db.exec(insert, {kSizeRows + 1 + i, unseen[i].size, category, mrp, srate});
    return std::nullopt;
}

std::optional<QString> SaveSizeCategory(const Db& db, const QString& category,
                                        const QStringList& cells, double mrp, double srate) {
    return RunAction(db, [&](UnitOfWork& uow) {
        return SaveSizeCategory(db, uow, category, cells, mrp, srate);
    });
}

QStringList PriceCategoryNames(const Db& db) {
    return firstColumn(db.exec(QStringLiteral(
        "SELECT Category, COUNT(*) FROM SizePricesMarkup GROUP BY Category ORDER BY Category")));
}

std::optional<PriceMarkup> LoadPriceMarkup(const Db& db, const QString& category) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT MRP, SRATE, PRATE FROM SizePricesMarkup WHERE Category = ?"),
        {category});
    if (!q.next())
        return std::nullopt;
    return PriceMarkup{NullVal(q.value(0)), NullVal(q.value(1)), NullVal(q.value(2))};
}

std::optional<QString> SavePriceMarkup(const Db& db, UnitOfWork& uow, const QString& category,
                                       const PriceMarkup& p) {
    if (category.trimmed().isEmpty()) return kSizeInvalidCategory;
    uow.lock({locks::lookupKey(QStringLiteral("SizePricesMarkup.Category"), category)});
    const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM SizePricesMarkup WHERE Category = ?"),
                            {category})
                      .toInt();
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

std::optional<QString> SavePriceMarkup(const Db& db, const QString& category,
                                       const PriceMarkup& p) {
    return RunAction(db, [&](UnitOfWork& uow) { return SavePriceMarkup(db, uow, category, p); });
}
