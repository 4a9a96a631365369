#pragma once
// Size categories (SSize: up to 40 ordered sizes per category) and price
// categories (SizePricesMarkup) read by the multi-size purchase grid.
#include <optional>

#include <QString>
#include <QStringList>

#include "db/database.h"

inline constexpr int kSizeRows = 40;

struct SizeRow {
    int srno = 0;
    QString size;
};

struct SizeCategory {
    QList<SizeRow> sizes;  // in SRNO order
    double mrp = 0, srate = 0;  // from the first size
};

inline const QString kSizeInvalidCategory = QStringLiteral("Invalid Category !!");

QStringList SizeCategoryNames(const Db& db);
SizeCategory LoadSizeCategory(const Db& db, const QString& category);
// cells: the size column of grid rows 1..40 (index 0 = row 1). Replaces the
// category's sizes, under the category's look-up key; non-empty cells are
// stored upper-cased with their row number. Refusal kSizeInvalidCategory for
// a blank category.
std::optional<QString> SaveSizeCategory(const Db& db, UnitOfWork& uow, const QString& category,
                                        const QStringList& cells, double mrp, double srate);
std::optional<QString> SaveSizeCategory(const Db& db, const QString& category,
                                        const QStringList& cells, double mrp, double srate);

struct PriceMarkup {
    double mrp = 0, srate = 0, prate = 0;
};
QStringList PriceCategoryNames(const Db& db);
std::optional<PriceMarkup> LoadPriceMarkup(const Db& db, const QString& category);
// Inserts or updates the category's prices, under its look-up key; the same
// refusal for a blank category.
std::optional<QString> SavePriceMarkup(const Db& db, UnitOfWork& uow, const QString& category,
                                       const PriceMarkup& prices);
std::optional<QString> SavePriceMarkup(const Db& db, const QString& category,
                                       const PriceMarkup& prices);
