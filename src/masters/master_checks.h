#pragma once
// Checks the look-up masters share: key texts as they are stored, codes and
// names that fit every column they are written to, the row that already holds
// a code or name, and the first users named when a row cannot be deleted.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "db/database.h"

// One row of a master's list: the row's identity (so the row clicked is the
// row loaded and deleted) and the cells shown.
struct ListRow {
    qint64 id = 0;
    QStringList cells;
};
QList<QStringList> CellsOf(const QList<ListRow>& rows);

// A key text (code, name) as it is stored and compared: no control
// characters, no blanks around it.
QString KeyText(const QString& typed);

// A company table column a value is written to.
struct ColumnRef {
    const char* table;
    const char* column;
};
// The narrowest of the columns (0 when none of them is limited).
int ColumnWidth(std::initializer_list<ColumnRef> columns);
// "<caption> is too long: at most N characters." when the text does not fit
// the narrowest of the columns it is written to.
std::optional<QString> TooLong(const QString& caption, const QString& text,
                               std::initializer_list<ColumnRef> columns);

// "<what> <code> (<name>) already has this <field>." naming the row that
// holds a code or name.
QString HeldBy(const QString& what, const QString& code, const QString& name, const QString& field);
// A master table keyed by a code and a name (the program's own names only).
struct MasterTable {
    const char* table;
    const char* code;
    const char* name;
    const char* what;  // how messages call one of its rows
};
// The other row (not self) holding the code or, when that is free, the name,
// without letter case; an empty code or name is not looked for.
struct Held {
    QString message;
    bool code = false;  // the code is held (else the name)
};
std::optional<Held> HeldInTable(const Db& db, const MasterTable& t, const QString& code,
                                const QString& name, qint64 self);
// Does another row carry the same name as the row of the id? Rows that name
// a master by its name (items, memberships) still find that other row.
bool NameHeldElsewhere(const Db& db, const MasterTable& t, qint64 id);
// Does another row carry the same code as the row of the id?
bool CodeHeldElsewhere(const Db& db, const MasterTable& t, qint64 id);

// A code the unique index refused although the check before the insert saw
// it free (another workstation saved it in between).
QString CodeTakenMeanwhile(const QString& code);
// What to say when the unique index refused a save into the table: the row
// now holding the code or name, else CodeTakenMeanwhile.
QString TakenAfterAll(const Db& db, const MasterTable& t, const QString& code, const QString& name);

// The first users of a row and how many there are in all.
struct Users {
    QStringList first;
    int total = 0;
};
// Adds the users one query finds: labelSql gives one label per user (at most
// the first three are read), countSql their number; both take params.
void AddUsers(Users& users, const Db& db, const QString& labelSql, const QString& countSql,
              const QVariantList& params);
// Adds the items that name a row, as "<code> <name>": where picks them from
// Product ("Packing = ?"; the program's own text only) and takes params.
void AddItemUsers(Users& users, const Db& db, const QString& where, const QVariantList& params);
// "A", "A, B", "A, B, C and 2 more".
QString UsersText(const Users& users);
// "<subject> is used by <users>; it cannot be deleted."
QString InUseRefusal(const QString& subject, const Users& users);

// Runs a master save as one action. A row a unique index refuses (the check
// before the insert saw the value free) comes back as said() tells it, never
// as the driver's text.
template <typename Fn, typename Said>
auto SaveOrSayTaken(const Db& db, Fn fn, Said said) -> decltype(RunAction(db, fn)) {
    try {
        return RunAction(db, fn);
    } catch (const DbError& e) {
        if (!e.uniqueViolation()) throw;
    }
    return said();
}
