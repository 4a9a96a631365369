#pragma once
// Ledger posting of sale bills, sale returns, purchases and purchase returns.
//
// A posting makes LedTbl hold exactly one document's current rows: it keeps
// the document's voucher number (a new one from NewVno the first time),
// deletes the document's rows by Billno and Sts and writes them again from
// the document's header; a document whose header is gone keeps no rows.
//
// Postings run inside the unit of work of the save or delete that calls them
// (its document series lock taken first), and under a savepoint of their own,
// so a failure leaves the document's previous rows. Every document balances:
// the goods row (SALE on the sale side, PUR on the purchase side) takes the
// amount that makes the debits equal the credits, to the paisa.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "common/prompts.h"
#include "db/database.h"
#include "posting/document_gst.h"

struct Parameters;

// Document kinds (LedTbl.Sts) and the serial-number types they count under.
inline const QString kSaleStatus = QStringLiteral("S");
inline const QString kSaleReturnStatus = QStringLiteral("X");
inline const QString kPurchaseStatus = QStringLiteral("P");
inline const QString kPurReturnStatus = QStringLiteral("U");
inline const QString kSaleOrderAdvanceStatus = QStringLiteral("O");
inline const QString kSaleSerialType = QStringLiteral("SALE");
inline const QString kPurchaseSerialType = QStringLiteral("PURCHASE");

// The serial number the last NextLedgerSrNo gave.
extern int gLedgerSrNo;

// Inserts one ledger row (SYN 0). A voucher number blank after trimming
// becomes "01", in the row and in the caller's variable. The quantity is
// accepted and not written. Amounts are written as given.
void InsertLedgerLine(const Db& db, const QString& bookCode, const QDate& date, const QString& acno,
                      double crAmt, double drAmt, const QString& side, const QString& narration,
                      const QString& status, QString& vno, int qty, const QString& contraAcno,
                      const QString& acName, const QString& contraName, const QString& vtype,
                      int srno, const QString& billNo);

// Older insert: writes the quantity, no SYN, and takes the voucher number and
// the serial number from the last six characters of the document number.
void InsertLedgerQtyLine(const Db& db, const QString& bookCode, const QDate& date,
                         const QString& acno, double crAmt, double drAmt, const QString& side,
                         const QString& narration, const QString& status, int qty,
                         const QString& contraAcno, const QString& acName,
                         const QString& contraName, const QString& vtype, const QString& billNo);

// 1 + the largest Srno of the rows of that voucher type (without letter case:
// "SALE" counts the "Sale" rows, not "Received"), 1 when there is none; also
// left in gLedgerSrNo. Taken under the type's serial lock, held until the
// caller's transaction ends.
int NextLedgerSrNo(const Db& db, UnitOfWork& uow, const QString& vtype);

// The locks a posting of that status takes, for callers that take all of
// theirs at the start of the action (after their document series).
QList<LockKey> LedgerPostingLocks(const QString& status);

// Rows whose BCode, Sts and Billno equal the (trimmed) arguments.
void DeleteLedgerByBill(const Db& db, const QString& status, const QString& bookCode,
                        const QString& billNo);
// Rows of one book code and status dated from..upto, both days included.
void DeleteLedgerByPeriod(const Db& db, const QDate& from, const QDate& upto, const QString& status,
                          const QString& bookCode);
void DeleteLedgerForPeriod(const Db& db, const QDate& from, const QDate& upto,
                           const QString& status, const QString& bookCode);
// Head.CurBal = Dr + the account's ledger debits - (its credits + Cr), as a
// plain number; nothing when the account does not exist.
void RefreshAccountBalance(const Db& db, const QString& acno);

// The fixed cash account "CASH" as the postings make it when missing (code,
// name, group); its name. Inside the caller's unit of work.
QString EnsureCashAccount(const Db& db, UnitOfWork& uow);

// A sale bill's GST as its save has just settled it, by its number and
// series: the posting takes it instead of reading the lines again.
struct SettledSaleGst {
    QString billNo, series;
    DocumentGst sale, returned;  // kSavedSaleLines, kSavedBillReturnLines
    // The bill's Sale row as the save has just written it, by column (those
    // the posting reads, the values as bound): the posting takes it instead
    // of reading it back. Empty: read back.
    QVariantMap header;
};

// The postings, inside the caller's unit of work. Messages about posting
// accounts the parameters do not name are added to warnings, each once, to
// be shown (critical icon, the program's title) after the transaction ends;
// the goods row takes the figures of those accounts.
void PostSaleLedger(const Db& db, UnitOfWork& uow, const Parameters& params, const QString& billNo,
                    Warnings& warnings);
void PostSaleLedger(const Db& db, UnitOfWork& uow, const Parameters& params, const QString& billNo,
                    Warnings& warnings, const SettledSaleGst* settled);
void PostSaleReturnLedger(const Db& db, UnitOfWork& uow, const Parameters& params,
                          const QString& returnNo, Warnings& warnings);
void PostPurchaseLedger(const Db& db, UnitOfWork& uow, const Parameters& params,
                        const QString& billNo, Warnings& warnings);
void PostPurReturnLedger(const Db& db, UnitOfWork& uow, const Parameters& params,
                         const QString& returnNo, Warnings& warnings);

// The accounts of the parameters a purchase posts to, and the message of
// each when the parameters leave it empty: the posting's own words, then
// where the account is set.
enum class PurchasePostingAccount { Discount, RoundOff, Other, Tax };
QString PostingAccountMissingText(PurchasePostingAccount account);

// The figures of a purchase that go to those accounts (Pur's columns), and
// the goods the bill sent back (its return lines) when no debit note is set
// off: their GST goes back to the tax account, and what the return amount
// (drcr) differs from their value by is rounding. Without return lines drcr
// goes against purchases as it stands.
struct PurchasePostingFigures {
    double bamt = 0, samt = 0, discAmt = 0, idiscAmt = 0, other = 0, fright = 0, packing = 0,
           igst = 0, sgst = 0, cgst = 0, cess = 0, drcr = 0;
    DocumentGst sentBack{};
};
// The messages of the accounts such a purchase needs that the parameters
// leave empty, each once, in the posting's order: what its posting would
// tell, so that a save can ask first. None without a parameter row (the
// purchase row then takes those figures, as it always has).
QStringList PurchasePostingGaps(const Parameters& params, const PurchasePostingFigures& f);

// A document given a new number (a purchase moved to another series) takes
// its rows along, so the posting that follows keeps its voucher number; rows
// left under the new number by no document go first.
void RenumberLedgerRows(const Db& db, UnitOfWork& uow, const QString& status, const QString& oldNo,
                        const QString& newNo);

// The advance taken with a sale order (SORD.RecAmt) as a cash receipt: the
// party credited, "CASH" debited. The order's rows are replaced; an order
// that is gone or holds no advance keeps none.
void PostSaleOrderAdvance(const Db& db, UnitOfWork& uow, const QString& orderNo);

// A posting of the given status as an action of its own (the re-posting
// screen): one transaction, its messages told after it ends.
void PostLedgerAlone(const Db& db, const Parameters& params, const QString& status,
                     const QString& billNo);

// Shows collected posting messages as the postings' own boxes.
void TellPostingWarnings(Warnings& warnings);
