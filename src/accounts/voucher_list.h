#pragma once
// The voucher list: LedTbl rows one per line, filtered by a day, a kind or an
// account; an accounts voucher (Sts 'A') reopened on the screen that wrote
// it, deleted with its allocations, or printed as a slip.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <memory>
#include <optional>
#include <variant>

#include "accounts/voucher_rows.h"
#include "db/database.h"
#include "reports/report_reader.h"

namespace acc {

// The kinds the lists offer, in list order: a voucher screen presets its
// kind by this index.
inline constexpr std::array<const char*, 7> kVoucherListKinds{
    "Received", "Payment", "Deposit", "Withdrawal", "Sale", "Purchase", "Jounral"};
// A kind's index in that list; -1 for a kind the list does not offer.
int VoucherListIndexOf(const VoucherKind& k);

// The screen that owns an accounts voucher of the kind (VType); empty for a
// kind no voucher screen writes (sales, purchases).
QString VoucherScreenOf(const QString& vtype);

enum class VoucherListBy { Date, Kind, Account, Every };

struct VoucherListFilter {
    VoucherListBy by = VoucherListBy::Date;
    QDate date;                 // Date: rows of that day
    QString value;              // Kind: the VType; Account: the account's name
    bool accountsOnly = false;  // Sts 'A' only
    // Narrows to rows whose name, date as dd/MM/yyyy, or Dr or Cr amount in
    // its plain form begins with it (% and _ are letters).
    QString text;
};

// The names txtAccount offers for the account filter, by name.
QStringList VoucherListAccountNames(const Db& db);

// "Invalid Date !!" (kAppTitle, focus aVdate) for a date filter without a date.
std::optional<VoucherRefusal> VoucherListRefusal(const VoucherListFilter& f);

// The columns of the list, in the order the statement reads them.
enum VoucherListColumn {
    kVlType,
    kVlDate,
    kVlVno,
    kVlBook,
    kVlAcno,
    kVlName,
    kVlDr,
    kVlCr,
    kVlNarration,
    kVlSts,
    kVlBillno,
    kVoucherListColumns
};
QStringList VoucherListHeadings();
// Column widths in twips.
QList<int> VoucherListWidths();

using VoucherListStatement = BoundStatement;
// The one statement of a filter, by line number (VNO); values bound.
VoucherListStatement VoucherListSql(Engine e, const VoucherListFilter& f);

// A row as read (the columns above, raw values).
using VoucherListRow = QVariantList;
// What a cell shows: the date "dd/MMM/yyyy", amounts "#0.00", Null empty.
QString VoucherListCellText(const VoucherListRow& r, int column);
// Orders rows by a column as staff read it: dates by date, amounts by
// value (Null first), texts without letter case.
void SortVoucherListRows(const QList<VoucherListRow>& rows, QList<int>& order, int column,
                         bool descending);

// The filter's rows in one read.
QList<VoucherListRow> LoadVoucherList(const Db& db, const VoucherListFilter& f);
// The same for the report reader: the rows go to sink (the grid it returns
// is empty), so the list's model holds the statement's rows as read.
ReportLoader VoucherListLoader(const VoucherListFilter& f,
                               std::shared_ptr<QList<VoucherListRow>> sink);

// The voucher a listed row belongs to.
struct ListedVoucher {
    QString vtype, vno, billNo, sts;
};
ListedVoucher ListedVoucherOf(const VoucherListRow& r);

// "You can't Edit Or delete this entry for here Please go origin of entry  !!"
// (kAppTitle) for a row that is not an accounts voucher.
std::optional<VoucherRefusal> ListedVoucherRefusal(const ListedVoucher& v);

// The stamps of every voucher, read before a list's rows: a row's voucher is
// held with the stamp it was listed with.
DocumentStamps ReadVoucherStamps(const Db& db);
DocumentHold ListedVoucherHold(const ListedVoucher& v, const DocumentStamps& stamps);

// Removes, in one transaction, the accounts voucher rows of the row's kind
// and line number (both rows of a cash or bank line, every line of a journal
// voucher) and the allocations of that voucher and line in Paym and Recv,
// claiming the voucher with the hold first (DocumentChangedElsewhere:
// nothing removed). The refusal above for another row, nothing removed;
// else the ledger rows removed.
std::variant<int, VoucherRefusal> DeleteListedVoucher(const Db& db, const ListedVoucher& v,
                                                      DocumentHold* hold = nullptr);

// Writes the slip of the row's voucher of its kind and status to DEV.txt.
void PrintListedVoucher(const ListedVoucher& v);

}  // namespace acc
