#pragma once
// Master codes: a prefix taken from the record's name followed by a
// three-digit counter, the lowest one the table does not hold yet. The same
// rule gives a salesman's card barcode and a company's installation code.
//
// A proposal only fills the form's code box. The save takes the code again
// with TakeMasterCode inside its own transaction, so two workstations saving
// at the same moment never get the same code.
#include <QString>
#include <functional>

#include "db/database.h"

enum class MasterCode {
    Product,       // Product.ICode
    Category,      // IGroup.GCode
    Unit,          // UNIT.UCode
    Manufacturer,  // COMPANY.CompCode (prefix keeps the letter case as typed)
    Account,       // Head.Acno (prefix without surrounding blanks)
    Salesman,      // Sman.SCODE
    SalesmanCard,  // Sman.BarCode
    Installation,  // MComp.INSTDIR on the main database
};

// The table and code column a kind works on; the only source of those names.
QString MasterCodeTable(MasterCode kind);
QString MasterCodeColumn(MasterCode kind);

// The prefix for a name. Installation codes: the first letter or digit of the
// name in upper case ("X" when it has none) and the last two digits of year.
// Other kinds: the first three characters of the name (an account's without
// leading and trailing blanks). Forms upper-case the name before asking.
QString MasterCodePrefix(MasterCode kind, const QString& name, int year = 0);

// A code the table does not hold that is taken all the same (a database or
// folder of that name left on disk); none: only the table counts.
using CodeTakenElsewhere = std::function<bool(const QString& code)>;

// The lowest free code prefix + "001".."999"; codes compare without letter
// case. Throws AppError when all 999 codes of the prefix are taken.
QString NextFreeCode(const Db& db, MasterCode kind, const QString& prefix,
                     const CodeTakenElsewhere& elsewhere = {});

// The proposal a form shows (reserves nothing).
QString ProposeMasterCode(const Db& db, MasterCode kind, const QString& name, int year = 0,
                          const CodeTakenElsewhere& elsewhere = {});

// Takes the code inside the caller's transaction: holds the kind's series
// until the transaction ends, so the caller writes the row before anyone else
// can take the same code.
QString TakeMasterCode(const Db& db, UnitOfWork& uow, MasterCode kind, const QString& name,
                       int year = 0, const CodeTakenElsewhere& elsewhere = {});
// The same, keeping the code the form showed while it is still free and of
// the name's prefix: the operator gets the code seen, and the save costs one
// look-up instead of reading every code of the prefix.
QString TakeShownMasterCode(const Db& db, UnitOfWork& uow, MasterCode kind, const QString& name,
                            const QString& shown);
// The same where the caller, holding the series, has already looked up
// whether the shown code is taken: no second look-up.
QString TakeShownMasterCode(const Db& db, UnitOfWork& uow, MasterCode kind, const QString& name,
                            const QString& shown, bool shownTaken);
// Holds the kind's series without taking a code (a save that keeps a code the
// operator typed and checks it is free).
void LockMasterCodeSeries(UnitOfWork& uow, MasterCode kind);
// The kind's series lock, for an action that takes its locks together.
LockKey MasterCodeLock(MasterCode kind);

// Is the code held by a row of the kind's table (without letter case)?
bool MasterCodeTaken(const Db& db, MasterCode kind, const QString& code);
