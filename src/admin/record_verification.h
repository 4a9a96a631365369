#pragma once
// Record verification: sale lines dated otherwise than their bill, or with a
// zero net rate, listed and repaired. Only sale lines are ever changed.
#include <QList>
#include <QString>
#include <QVariant>

#include "db/database.h"

struct VerifyRow {
    QString billno;
    QVariant vdate;  // the line's date
    QString acname, icode, iname, bhno;
    QVariant qnty, rate, total, srno, netSRate, netPRate;
};

enum class VerifyList { Date, ZeroNetSale, ZeroNetPurchase };

// The list the boxes ask for, in one statement: the date list holds sale
// lines whose bill (its first Sale row) is dated otherwise; a line without a
// bill is not listed.
QList<VerifyRow> LoadVerifyList(const Db& db, VerifyList kind);
// Sale lines the progress counts.
int CountSaleLines(const Db& db);

struct VerifyTicks {
    bool date = false;     // "Varify Date"
    bool netRate = false;  // "Verify Net Rate"
    bool sale = false;     // "Sale"
    // Neither check ticked: Rate and Total are zeroed (after the question).
    bool zeroesRates() const { return !date && !netRate; }
};

// Repairs the sale lines behind every row in one action: the date of each
// bill's sale lines, then the net purchase figures (with "Sale"), or, with
// neither check ticked, Rate and Total of the bill's sale lines of the item.
void ApplyVerification(const Db& db, const QList<VerifyRow>& rows, const VerifyTicks& ticks);

// "Do you want to Apply …" before the zeroing.
inline const QString kVerifyZeroQuestion = QStringLiteral(
    "Do you want to Apply this Action Change all selected Record (rate & Total) with zero ?");
