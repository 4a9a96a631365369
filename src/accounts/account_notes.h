#pragma once
// Credit and debit notes: two LedTbl rows under one line number moving one
// amount between a party and the "Credit By" account, and, when the note
// leaves the party something to settle later (a supplier's credit note, a
// customer's debit note), an open bill in LBill under the note's number.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "accounts/account_balance.h"
#include "accounts/bill_allocation.h"
#include "accounts/voucher_rows.h"
#include "common/document_number.h"
#include "db/database.h"

namespace acc {

// One kind of note, as stored.
struct NoteKind {
    char sts;                    // LedTbl.Sts of both rows
    const char* prefix;          // number prefix, then 6 digits
    char creditBySide;           // VMode of the "Credit By" row; the party row takes the other
    const char* billPartyType;   // Head.ACType of the parties whose note is an open bill
    const char* billEntryType;   // LBill.EntryType of that bill
    const char* billText;        // LBill.PBILLNO of that bill
    const char* framePartyKind;  // PartyKind the "Bill by Bill " frame serves
    BillSide frameSide;          // where the frame's allocations go (Recv / Paym)
    const char* templateName;    // report template of the print
};
inline constexpr NoteKind kCreditNote{'C', "CC",           'D',         "S", "P", "CREDIT NOTE",
                                      "S", BillSide::Sale, "CRNOTE.rpt"};
inline constexpr NoteKind kDebitNote{
    'D', "RD", 'C', "C", "S", "DEBIT NOTE", "P", BillSide::Purchase, "DNOTE.rpt"};

// A note's guard: guarded::creditNote() or debitNote(), series its Sts
// letter, number the note number.
DocumentHold NoteHold(const NoteKind& k);
int ReadNoteStamp(const Db& db, const NoteKind& k, const QString& noteNo);
// The stamps of every note of the kind, read before the notes list.
int NoteStampOf(const DocumentStamps& stamps, const NoteKind& k, const QString& noteNo);
DocumentStamps ReadNoteStamps(const Db& db, const NoteKind& k);

// The kind's numbering: LedTbl Billno, prefix and 6 digits over the rows of
// its Sts (and VType 'Jounral'); series lock locks::documentSeries("LedTbl", "C"/"D").
DocumentNumbering NoteNumbering(const NoteKind& k);
// The proposal a screen shows (Billno): one past the largest, "CC000001" on
// an empty ledger; nothing reserved.
QString NextNoteNumber(const Db& db, const NoteKind& k);

// PartyKind of an account: "S" for a customer (ACType 'C'), "P" for a
// supplier ('S'), empty for any other (the screen keeps its previous value).
QString PartyKindOf(const Db& db, const QString& acno);

// Leaving the party box with text in it.
struct NotePartyLookup {
    std::optional<QString> acno;    // of the first account with that name; nothing: keep txtAcNo
    QString partyKind;              // "S", "P"; empty: PartyKind unchanged
    std::optional<bool> billFrame;  // cmdBillAdj enabled or not; nothing: unchanged
};
// The account found by name (else the code given) decides the kind.
NotePartyLookup LookUpNoteParty(const Db& db, const NoteKind& k, const QString& name,
                                const QString& acno);

// ListofCustomer (AC_NAME): every account by name; with a typed text (trimmed,
// not blank) those whose name begins with it (% and _ taken literally).
QList<AccountItem> SearchNoteParties(const Db& db, const QString& typed);

// A note as the screen holds it.
struct NoteEntry {
    QString noteNo;      // txtDebitNo as shown
    QString proposedNo;  // the proposal put there; a different noteNo was typed by hand
    QDate vdate;         // invalid: the date text is no date
    QString partyCode, partyName;
    double amount = 0;  // a text that is no number: 0
    QString narration;  // short narration: RefNo, LBill.DPNAME (at most 50)
    QString remark;     // detailed narration: Narr1, LBill.REMARK (at most 250)
    QString creditByCode, creditByName;
    // The screen's hold on the note shown: a save claims it (a new note's
    // number as new) and keeps the stamp it leaves.
    DocumentHold* hold = nullptr;
};

// The checks of a save (and of opening the frame), in order, titled
// kAppTitle: "Invalid Customer / Supplier  !!" (no Head row of the party
// code; focus txtCustomer), "Invalid debit note account   !!" (the same of
// "Credit By"; txtCreditACName), "Invalid Billno !!" (empty number;
// txtDebitNo), "Invalid Date !!" (txtVdate), "Invalid Bill Amount !!"
// (0 on the paisa or not a number; txtAmount). A negative amount passes.
std::optional<VoucherRefusal> NoteEntryRefusal(const Db& db, const NoteEntry& e);

struct SavedNote {
    QString noteNo;       // the number written
    QString shownNoteNo;  // the proposal shown when another workstation took it meanwhile
};

// "&Save": the checks, then one transaction under the kind's series lock
// and the voucher-number lock: the number (the proposal when still free,
// else the next; a typed number that has rows of the kind: "Transation Exist
// in this entry no : " + number, titled kAppTitle, focus txtDebitNo, nothing
// written), the number claimed as new with the entry's hold, NewVno, the
// "Credit By" row, the party row, and the open bill for a party of the
// kind's billPartyType (DRCR Null).
std::variant<SavedNote, VoucherRefusal> SaveNewNote(const Db& db, const NoteKind& k,
                                                    const NoteEntry& e);

// "&Update": the checks, then one transaction: the note claimed with the
// entry's hold (DocumentChangedElsewhere: nothing written), its open bill made,
// rewritten (DPNAME kept) or removed as its stored party now stands, both
// rows' amount, RefNo, Narr1, Vdate and SYN 0. The accounts stay as stored
// (the entry's are not read). A frozen note: the freeze refusal; a note no
// longer stored: an AppError.
std::variant<SavedNote, VoucherRefusal> UpdateNote(const Db& db, const NoteKind& k,
                                                   const NoteEntry& e);

// "Selected record freezed, you can't edit and delete ", CompanyTitle().
VoucherRefusal NoteFrozenRefusal();

// Lv1 (ReadNotes): the party rows of the kind (CrAmt > 0 of 'C', DrAmt > 0
// of 'D'), newest first.
struct NoteListItem {
    QString noteNo;
    QDate vdate;  // invalid when Null
    QString acno, name;
    double amount = 0;
    QString narration, remark;  // RefNo, Narr1
    QString creditByCode, creditByName;
    int frez = 0;
};
QStringList NoteListHeadings(const NoteKind& k);
QList<NoteListItem> ReadNotes(const Db& db, const NoteKind& k);

// Delete, asked before: one transaction claiming the note with the hold,
// removing both rows, the note's allocations in Recv and Paym (SRNO the
// number, no RefNo) and its open bill. A frozen note: the freeze refusal,
// nothing removed.
std::optional<VoucherRefusal> DeleteNote(const Db& db, const NoteKind& k, const QString& noteNo,
                                         DocumentHold* hold = nullptr);

// Stages the saved note for its template (FillNoteReport); an AppError when
// the staging fails (the note stays saved).
void StageNote(const NoteKind& k, const NoteEntry& e, const QString& noteNo);

}  // namespace acc
