#pragma once
// Stock lines of one category or manufacturer in a date range, listed and
// deleted with their batches' and items' stock recomputed.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/database.h"

struct CategoryLine {
    qint64 id = 0;
    QString billno, recType;
    QDate vdate;
    QString acno, acname, icode, iname, bhno;
    double qnty = 0, free = 0, rate = 0, disc = 0, total = 0;
    QString tax, lotno;
    QString mobile, custname;  // sale lines: the bill's
};

enum class CategoryBy { Category, Company };
// Which kinds of line: the last ticked box wins.
enum class CategoryLineKinds { None, All, Sale, Purchase };
CategoryLineKinds CategoryKindsOf(bool all, bool sale, bool purchase);

QStringList CategoryNames(const Db& db, CategoryBy by);

// In one statement: the lines of the items of the name within the range; a
// sale line only when its bill was paid wholly in cash.
QList<CategoryLine> LoadCategoryLines(const Db& db, CategoryBy by, const QString& name,
                                      const QDate& from, const QDate& upto,
                                      CategoryLineKinds kinds);

// Deletes the lines and recomputes their batches and items in one action.
void DeleteCategoryLines(const Db& db, const QList<qint64>& ids);
