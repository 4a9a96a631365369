#pragma once
// Packing slips: sold lines of an account's saved bills packed into
// consignments (PSLIP, one row per packed line, the rows of a slip sharing
// SLIPNO), the list of slips, the courier manifest of a day and the slip's
// print. frmPackingSlip only maps keys and clicks onto these.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/document_guard.h"
#include "db/database.h"
#include "printing/labels/label_template.h"
#include "printing/report_staging.h"

// --- Slip numbers ----------------------------------------------------------
// The number the screen proposes: the largest slip number + 1, 1 for none.
int ProposedSlipNo(const Db& db);

// The slip the screen works on. A new slip owns no number until its first
// line is packed; a slip opened from the list owns its number.
struct PackingSlipState {
    int slipNo = 1;
    bool owned = false;
    int savedSlipNo = 0;  // the slip the last Save wrote (Print prints it)
    // The slip's change stamp as this screen last knew it (common/
    // document_guard.h): every pack, save and delete claims it, and is
    // refused (DocumentChangedElsewhere, nothing written) when another
    // workstation changed or deleted the slip since.
    std::optional<int> loadedStamp;
    PendingSave pending;  // the save whose reply may have been lost
};
// The stamp key of a slip: no series, the slip number as text.
QString SlipKey(int slipNo);

// The header values of the entry boxes, written into every row of the slip.
struct SlipHeader {
    QString acno, acname, custName, mobile, email, add1, add2, add3;
    double x = 0, y = 0, z = 0, wt = 0;  // the box's size and weight, as their boxes read them
    QString airway, refNo, cod;
};

// --- Accounts ----------------------------------------------------------------
struct PackingAccount {
    QString acno, acname, cname, phoneMobile, email, add1, add2, add3;
};
// Accounts whose name, mobile or e-mail begins with the typed text (all for
// none), by name.
QList<PackingAccount> PackingAccounts(const Db& db, const QString& typed);
// The consignee boxes an account fills.
void TakeAccount(SlipHeader& h, const PackingAccount& a);

// --- Sold lines not packed yet -------------------------------------------------
struct UnpackedLine {
    qint64 id = 0;
    QStringList cells;  // the list's 13 columns
};
QStringList UnpackedLineHeadings();
// The account's saved sale lines ("S" lines of counter "B" of its bills)
// whose quantity is not packed yet, in bill order.
QList<UnpackedLine> UnpackedLines(const Db& db, const QString& acno);

// --- Packing ---------------------------------------------------------------
struct PackOutcome {
    enum Kind { Packed, Refused, NotPacked } kind = Packed;
    QString message;   // Refused, NotPacked: what to tell; Packed: the renumbering, if any
    QString focusBox;  // Refused: the box to put the cursor in
    int slipNo = 0;
    int stamp = 0;  // Packed: the slip's stamp after the pack
};
// Checks the boxes (in the screen's order), then in one transaction takes
// the slip's number when it owns none yet (the shown one when no row has it,
// else the next free one), reads the line again and packs it whole when it
// is still a saved sale line that is not packed, the slip's stamp claimed
// before the row is written.
PackOutcome PackLine(const Db& db, PackingSlipState& slip, const SlipHeader& h,
                     const QDate& packDate, qint64 lineId);

// The slip grid: 24 columns, headings from column 1.
QStringList SlipGridHeadings();
struct SlipRows {
    QList<QStringList> cells;  // column 0 the row's id
    double totalQty = 0;
    int items = 0;
};
SlipRows ReadSlipRows(const Db& db, int slipNo);

// Writes the header values and the recounted totals into every row of the
// slip (one transaction, the stamp claimed first with the save token) and
// moves on to the next number. A slip that owns no number has nothing
// packed: nothing is written. Returns the saved number.
int SaveSlip(const Db& db, PackingSlipState& slip, const SlipHeader& h,
             const QString& token = QString());
// One packed row of the slip; its sale line becomes unpacked again.
void DeleteSlipRow(const Db& db, PackingSlipState& slip, qint64 rowId);
// Every row of a slip, its stamp claimed as the screen knew it (the screen's
// slip) or as read when the delete was asked (loaded); the screen's slip,
// when it is that one, owns no number any more.
void DeleteSlip(const Db& db, PackingSlipState& slip, int slipNo, int loaded);

// Box sizes used before, each dimension whole and at least two digits
// ("30X20X15", "120X40X35"), each size once.
QStringList BoxSizes(const Db& db);
// A listed size split at the "X": length, width, height as numbers' texts.
std::optional<QStringList> SplitBoxSize(const QString& size);

// --- List of slips and the courier manifest ---------------------------------
QStringList SlipListHeadings();
struct SlipListRow {
    qint64 id = 0;
    int slipNo = 0;
    QStringList cells;  // 25 columns
    QString custName;   // the slip's consignee
    double x = 0, y = 0, z = 0, wt = 0;
};
// Every packed row, newest first, with the account's mobile and e-mail.
QList<SlipListRow> SlipList(const Db& db);
// A slip opened from the list: its header values and packing date text.
struct SlipEdit {
    int slipNo = 0;
    QString packDate;
    SlipHeader header;
};
SlipEdit EditFromList(const SlipListRow& row);
// The screen takes the slip: it packs and saves under its number, its
// stamp read now.
void OpenSlip(const Db& db, PackingSlipState& slip, int slipNo);
// The stored slip as the list opens it; nothing when it has no row left.
std::optional<SlipEdit> ReadStoredSlip(const Db& db, int slipNo);
// After a refusal, "keep as new": the screen is on a new slip (the next
// number, nothing packed); its packed rows stay with the stored slip, since a
// sale line is packed once.
void KeepSlipAsNew(const Db& db, PackingSlipState& slip);

QStringList ManifestHeadings();
// The fixed courier-account values, keys of Printer.txt.
struct CourierSettings {
    QString sender, contents, vendor, shipper, return1, return2, return3, returnPin, areaCode;
};
CourierSettings ReadCourierSettings();
// One row per packed row whose packing date text equals dateText: 29 columns.
QList<QStringList> ManifestRows(const Db& db, const QString& dateText, const CourierSettings& c);

// --- Print -------------------------------------------------------------------
struct SlipPrintData {
    QList<QVariantList> rows;                 // the slip's PSLIP rows, first row first
    QStringList columns;                      // their column names, upper case
    QString pin, area, cname, phone, mobile;  // of the first row's account
    QString value(int row, const char* column) const;
    QString sizeText() const;
};
// The slip's rows and account; nothing when the slip has no row.
std::optional<SlipPrintData> ReadSlipForPrint(const Db& db, int slipNo);
// LOCALSALE and LOCALSLD emptied and filled for the slip, as one staging.
void StagePackingSlip(const SlipPrintData& d);
// The tags of PSLIP.txt with their values, in replacing order.
TemplateValues PackingSlipTags(const SlipPrintData& d);
// PSLIP.txt of the application folder filled for the slip into DEV.txt.
void WritePackingSlipTemplate(const SlipPrintData& d);
