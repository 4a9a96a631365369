#pragma once
// The store and branch master (GND): "MAIN" is this shop's own store; the
// transfer screens send stock to and receive it from the other codes.
#include <QList>
#include <QString>
#include <optional>

#include "db/database.h"

struct StoreRow {
    QString code, name, add1, add2, add3, phone, mobile, city, pin;
};

inline const QString kMainStore = QStringLiteral("MAIN");

// Inserts "MAIN" (address, phone and mobile empty, city and pin Null) when missing.
void EnsureMainStore(const Db& db);
// Every store by code.
QList<StoreRow> ListStores(const Db& db);
int StoreCount(const Db& db);
// The store of this code (trimmed, without case).
std::optional<StoreRow> FindStore(const Db& db, const QString& code);
bool StoreExists(const Db& db, const QString& code);
// The city of a pin in Pin; nothing for an empty or unknown pin.
std::optional<QString> PinCity(const Db& db, const QString& pin);

// The refusal message of a save, empty when it may go on.
QString StoreSaveProblem(const StoreRow& s);
// Inserts or updates by code in one action; the code and name upper-cased.
void SaveStore(const Db& db, const StoreRow& s);
// Why this store may not be deleted ("MAIN", or named by transfer lines);
// empty when it may.
QString StoreDeleteProblem(const Db& db, const QString& code);
// Deletes the store in one action; refused (AppError) as StoreDeleteProblem says.
void DeleteStore(const Db& db, const QString& code);
// Phone and mobile boxes: digits and "." only.
QString StorePhoneText(const QString& typed);
