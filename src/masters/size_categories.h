#pragma once
// Size categories (SSize: up to 40 ordered sizes per category) and price
// categories (SizePricesMarkup) read by the multi-size purchase grid.
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"

inline constexpr int kSizeRows = 40;

struct SizeRow {
    int srno = 0;
    QString size;
};

struct SizeCategory {
    QList<SizeRow> sizes;       // in SRNO order
    double mrp = 0, srate = 0;  // from the first size
};

inline const QString kSizeInvalidCategory = QStringLiteral("Invalid Category !!");

// Why a save was refused, and where: row 0 is the category box, 1..40 a grid row.
struct SizeRefusal {
    QString message;
    int row = 0;
};

QStringList SizeCategoryNames(const Db& db);
SizeCategory LoadSizeCategory(const Db& db, const QString& category);
// cells: the size column of grid rows 1..40 (index 0 = row 1). Replaces the
// category's sizes, under the category's look-up key; non-empty cells are
// stored upper-cased with their row number. A category typed in another
// letter case is that category and keeps its spelling. Refusals:
// kSizeInvalidCategory for a blank category; a category or size too long for
// its column; a size typed twice in the category (without letter case).
std::optional<SizeRefusal> SaveSizeCategory(const Db& db, UnitOfWork& uow, const QString& category,
                                            const QStringList& cells, double mrp, double srate);
std::optional<SizeRefusal> SaveSizeCategory(const Db& db, const QString& category,
                                            const QStringList& cells, double mrp, double srate);

struct PriceMarkup {
    double mrp = 0, srate = 0, prate = 0;
};
QStringList PriceCategoryNames(const Db& db);
std::optional<PriceMarkup> LoadPriceMarkup(const Db& db, const QString& category);
// Inserts or updates the category's prices, under its look-up key; the same
// refusals for the category.
std::optional<SizeRefusal> SavePriceMarkup(const Db& db, UnitOfWork& uow, const QString& category,
                                           const PriceMarkup& prices);
std::optional<SizeRefusal> SavePriceMarkup(const Db& db, const QString& category,
                                           const PriceMarkup& prices);
