#pragma once
// Purchase bill numbers: a series letter and five digits. Read by the purchase
// screens and by a vendor's purchase written from the sale bill.
#include <QString>

#include "db/database.h"

// The series followed by five digits, one above the largest bill of the
// series ("P00001" for the first). An AppError when the series is full.
QString NextPurchaseBillNo(const Db& db, const QString& series);
// The number after the one given in the series (its digits read as a
// number). An AppError when the series is full.
QString PurchaseBillNoAfter(const QString& series, const QString& number);
QString PurchaseSeriesFullMessage(const QString& series);
// The number a purchase written whole takes (a vendor's purchase, a bill whose
// shown number another workstation saved first): the next number of the
// series, passing over every number that holds purchase or return lines, as
// those are some workstation's bill not saved yet. The caller holds the
// series lock.
QString FreePurchaseBillNo(const Db& db, const QString& series);
