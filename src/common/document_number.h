#pragma once
// The number a document is saved under, taken inside its save. Every
// document screen shows "series + digits, one past the largest" while it is
// being entered; the save takes the number again under the series lock, so
// two workstations that showed the same number never both write it.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>

#include "db/database.h"

struct DocumentNumbering {
    QString table;   // the header table (Sale, Pur, ...)
    QString series;  // its prefix, as held in seriesColumn
    QString prefix;  // the number's prefix when it is not the series (proformas: SR "P", "K...")
    int width = 9;   // digits after the series
    QString numberColumn = QStringLiteral("Billno");
    QString seriesColumn = QStringLiteral("Sr");  // empty: the table holds one series
    // A fixed condition on the table's own columns that picks the series'
    // rows where no series column does (LedTbl: "Sts = ? AND VType = ?"),
    // its values bound from conditionParams.
    QString condition;
    QVariantList conditionParams;
    // Tables whose rows of the document carry its number in numberColumn and
    // move with it (working lines, their copies).
    QStringList lineTables;
};

// A proforma's numbering: PerForma rows of the series, numbers of the prefix
// and five digits, lines in Sld.
DocumentNumbering ProformaNumbering(const QString& series, const QString& prefix);

// The stock adjustment's "A" series over Sld lines (Rec_Type 'A', "A" and
// five digits); the account settlement's carry lines share it.
DocumentNumbering AdjustmentNumbering();
// The proposal shown: one above the largest "A" number, "A00001" for none.
QString NextAdjustmentNumber(const Db& db);
// Inside the caller's unit of work, under the "A" series lock: the shown
// number when no "A" line holds it yet, else the next free one.
QString TakeAdjustmentNumber(const Db& db, UnitOfWork& uow, const QString& shown);

// The series followed by width digits, one past the largest number of the series.
QString NextDocumentNumber(const Db& db, const DocumentNumbering& n);

// The next number, and whether existsSql (a statement, its values in
// existsParams) finds a row, in one round trip.
std::pair<QString, bool> NextDocumentNumberAndWhether(const Db& db, const DocumentNumbering& n,
                                                      const QString& existsSql,
                                                      const QVariantList& existsParams);

// Inside the caller's unit of work, with locks::documentSeries(table, series)
// taken first: the shown number when no header holds it yet, else the next
// free one. When the number changes, the rows of the line tables that match
// lineCondition (a condition on their own columns, its values bound from
// lineParams) under the shown number move to it.
QString TakeDocumentNumber(const Db& db, UnitOfWork& uow, const DocumentNumbering& n,
                           const QString& shown, const QString& lineCondition,
                           const QVariantList& lineParams);
// The same for a caller that writes its lines under the number itself: no
// line moves.
QString TakeDocumentNumber(const Db& db, UnitOfWork& uow, const DocumentNumbering& n,
                           const QString& shown);
// The same, with what the caller shows next in the same round trip: the
// number after the largest once this one is taken (no other header of the
// series can come meanwhile: the series is held), and whether alsoSql (a
// statement, its values in alsoParams; none when empty) finds a row.
struct TakenDocumentNumber {
    QString number, following;
    bool also = false;
};
TakenDocumentNumber TakeDocumentNumberAnd(const Db& db, UnitOfWork& uow,
                                          const DocumentNumbering& n, const QString& shown,
                                          const QString& alsoSql, const QVariantList& alsoParams);

// Moves the matching line rows from one number to another.
void MoveDocumentLines(const Db& db, const DocumentNumbering& n, const QString& from,
                       const QString& to, const QString& lineCondition,
                       const QVariantList& lineParams);

// A document's working lines carry their workstation's name (ComputerName)
// until the document is saved, when it is cleared. The condition (no value)
// that keeps a table's saved lines only, whatever number they sit under;
// another workstation's unsaved lines are never part of a document.
QString SavedLineSql(const char* table = "Sld");
