#pragma once
// The voucher a screen shows is this workstation's own until it is saved:
// its lines are working rows in LedWork (LedTbl's columns, the workstation
// and the LedTbl row a copied row stands for), its allocations waiting rows
// of the workstation in Paym/Recv. A new voucher's lines are working rows
// from their Add; a stored voucher opened for change is copied there (its
// allocations as waiting rows marked WorkCopy, counted against no bill).
// No report reads LedWork, so nothing typed reaches a ledger, and another
// workstation loading the voucher sees it as stored. The save writes the
// working rows into LedTbl in one action that claims the voucher's stamp;
// leaving drops them.
#include <QList>
#include <QString>
#include <QStringList>

#include "accounts/voucher_rows.h"
#include "db/database.h"

namespace acc {

// The columns a working row shares with LedTbl: all of LedTbl's but id.
const QStringList& LedgerColumns();

// The line number proposed for a new line: one past the largest of the
// ledger's and of every working row's (nothing reserved).
QString ProposedLineNumber(const Db& db);

// Inside the caller's unit of work: a working row of the workstation.
void InsertWorkingRow(const Db& db, const VoucherRow& r, const QString& computer);

// The workstation's working rows of the voucher shown under number, in the
// order written; id is the working row's.
QList<VoucherRow> LoadWorkingRows(const Db& db, const VoucherKind& k, const QString& number,
                                  const QString& computer);
bool HasWorkingRows(const Db& db, const VoucherKind& k, const QString& number,
                    const QString& computer);

// The accounts of a voucher's lines that allocations are keyed by: a cash
// or bank line's party row, every row of a journal.
QString LineAccountRowsSql(const VoucherKind& k, const QString& alias);
QVariantList LineAccountRowsParams(const VoucherKind& k);

// Opening a stored voucher for change, its stamp read before: one action in
// which what the workstation held under the number goes, the stored rows are
// copied as its working rows and their lines' stored allocations as its
// waiting ones (WorkCopy). The number of rows copied.
int OpenVoucherCopy(const Db& db, const VoucherKind& k, const QString& number,
                    const QString& computer);

// Leaving the voucher: the workstation's working rows under the number and
// its waiting allocations there dropped; the stored voucher stays as stored.
// One action; DropWorkingVoucherIn inside the caller's.
void DropWorkingVoucher(const Db& db, const VoucherKind& k, const QString& number,
                        const QString& computer);
void DropWorkingVoucherIn(const Db& db, const VoucherKind& k, const QString& number,
                          const QString& computer);

// Whether the workstation's working voucher under the number differs from
// the stored one: a row added, removed or changed in any column, or an
// allocation added or removed. A new voucher differs once it has a row.
bool WorkingVoucherDiffers(const Db& db, const VoucherKind& k, const QString& number,
                           const QString& computer);

// The change (in paise, debits above 0) the save would make to an account's
// balance: the working rows of the voucher against its stored rows; a line
// being rewritten left out of the working side (its line number, or a
// journal row's working id).
qint64 WorkingChangeOf(const Db& db, const VoucherKind& k, const QString& number,
                       const QString& computer, const QString& acno,
                       const QString& exceptVno = QString(), qint64 exceptId = 0);

struct SavedVoucher {
    QString voucherNo;       // the number saved under
    QString shownVoucherNo;  // the number shown, when another workstation took it meanwhile
    bool deleted = false;    // a stored voucher saved without lines: it is gone
};
// The save: one action under the kind's series lock and the line-number
// lock. The number: the stored voucher's own when the hold loaded one, else
// the shown one when free, else the next; claimed with the hold (as new for
// a new voucher; DocumentChangedElsewhere: nothing written). The stored rows
// and their lines' allocations go, the working rows take their place (a
// stored line keeps its line number and rows their IDs, a new line gets one
// by NewVno, rows sharing a number share the new one), the waiting
// allocations of the voucher's lines become stored ones with them and the
// workstation's other waiting allocations under the shown number go. The
// hold keeps the stamp claimed.
SavedVoucher SaveWorkingVoucher(const Db& db, const VoucherKind& k, const QString& shownNo,
                                const QString& computer, DocumentHold* hold);

// Keep as new after a refused save: the workstation's working rows move
// under the next voucher number of the kind (never the shown one), as a new
// voucher's lines; copies of the stored allocations go (the stored voucher
// keeps them), the workstation's own waiting ones follow. One action; the
// number, taken for good by the save.
QString WorkingVoucherAsNew(const Db& db, const VoucherKind& k, const QString& shownNo,
                            const QString& computer);

}  // namespace acc
