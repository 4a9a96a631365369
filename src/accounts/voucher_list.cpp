#include "accounts/voucher_list.h"

#include <algorithm>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "db/like.h"
#include "printing/text_documents.h"

namespace acc {

namespace {

const QString kVoucherListSelect = QStringLiteral(
    "SELECT Vtype, Vdate, VNO, BCode, Acno, Name, DrAmt, CrAmt, Narr1, Sts, Billno FROM LedTbl");

// A date column as dd/MM/yyyy text on both engines (stored as yyyy-MM-dd).
QString voucherListDmy(Engine e, const QString& column) {
    const QString iso = dialect::asText(e, column);
    return QStringLiteral("substr(%1, 9, 2) || '/' || substr(%1, 6, 2) || '/' || substr(%1, 1, 4)")
        .arg(iso);
}

bool voucherListAmountColumn(int column) { return column == kVlDr || column == kVlCr; }

}  // namespace

QString VoucherScreenOf(const QString& vtype) {
    static const std::array<std::pair<const VoucherKind*, const char*>, 5> screens{{
        {&kCashReceipt, "frmCashReceived"},
        {&kCashPayment, "frmCashPayment"},
        {&kBankDeposit, "frmBankRecive"},
        {&kBankWithdrawal, "frmBankPayment"},
        {&kJournal, "frmjounral"},
    }};
    for (const auto& [kind, form] : screens)
        if (vtype.trimmed().compare(QLatin1String(kind->vtype), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(form);
    return {};
}

int VoucherListIndexOf(const VoucherKind& k) {
    for (int i = 0; i < int(kVoucherListKinds.size()); ++i)
        if (qstrcmp(kVoucherListKinds[i], k.vtype) == 0) return i;
    return -1;
}

QStringList VoucherListAccountNames(const Db& db) {
    QStringList names;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT AcName FROM Head ORDER BY AcName, id")))
        names << NullText(r.at(0));
    return names;
}

std::optional<VoucherRefusal> VoucherListRefusal(const VoucherListFilter& f) {
    if (f.by == VoucherListBy::Date && !f.date.isValid())
        return VoucherRefusal{QStringLiteral("Invalid Date !!"), kAppTitle,
                              QStringLiteral("aVdate")};
    return std::nullopt;
}

QStringList VoucherListHeadings() {
    return {QStringLiteral("Voucher Type"), QStringLiteral("Date"),
            QStringLiteral("Voucher No"),   QStringLiteral("Book"),
            QStringLiteral("Account Code"), QStringLiteral("Account Name"),
            QStringLiteral("Dr Amount"),    QStringLiteral("Cr Amount"),
            QStringLiteral("Naration"),     QString(),
            QStringLiteral("Srno/Billno")};
}

QList<int> VoucherListWidths() {
    return {1440, 1440, 1100, 1000, 1200, 5500, 1440, 1440, 3000, 1440, 1440};
}

VoucherListStatement VoucherListSql(Engine e, const VoucherListFilter& f) {
    QStringList where;
    VoucherListStatement s;
    switch (f.by) {
        case VoucherListBy::Date:
            where << QStringLiteral("Vdate = ?");
            s.params << SqlDateParam(f.date);
            break;
        case VoucherListBy::Kind:
            where << QStringLiteral("Vtype = ?");
            s.params << f.value.trimmed();
            break;
        case VoucherListBy::Account:
            where << QStringLiteral("Name = ?");
            s.params << f.value;
            break;
        case VoucherListBy::Every:
            break;
    }
    if (f.accountsOnly) where << QStringLiteral("Sts = 'A'");
    if (!f.text.isEmpty()) {
        const QString pattern = LikePattern(f.text, LikeMatch::StartsWith);
        where << QStringLiteral("(%1 OR %2 OR %3 OR %4)")
                     .arg(LikeSql(e, QStringLiteral("Name")),
                          LikeSql(e, voucherListDmy(e, QStringLiteral("Vdate"))),
                          LikeSql(e, dialect::asText(e, QStringLiteral("DrAmt"))),
                          LikeSql(e, dialect::asText(e, QStringLiteral("CrAmt"))));
        s.params << pattern << pattern << pattern << pattern;
    }
    s.sql = kVoucherListSelect;
    if (!where.isEmpty()) s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // A line's rows in the order written.
    s.sql += QStringLiteral(" ORDER BY VNO, id");
    return s;
}

QString VoucherListCellText(const VoucherListRow& r, int column) {
    if (column < 0 || column >= r.size()) return {};
    const QVariant& v = r.at(column);
    if (v.isNull()) return {};
    if (column == kVlDate) {
        const QDate d = StoredDate(v);
        return d.isValid() ? d.toString(QStringLiteral("dd/MMM/yyyy")) : QString();
    }
    if (voucherListAmountColumn(column)) return Money(NullVal(v));
    return v.toString();
}

void SortVoucherListRows(const QList<VoucherListRow>& rows, QList<int>& order, int column,
                         bool descending) {
    if (column < 0 || column >= kVoucherListColumns) return;
    // Keys once per row, not per comparison.
    if (voucherListAmountColumn(column)) {
        std::vector<std::pair<bool, double>> keys(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            keys[i] = {!rows[i].at(column).isNull(), NullVal(rows[i].at(column))};
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
        return;
    }
    std::vector<QString> keys(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariant& v = rows[i].at(column);
        // Dates by their yyyy-MM-dd text, which sorts as the dates do.
        keys[i] = column == kVlDate ? SqlDate(StoredDate(v)) : NullText(v);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = QString::compare(keys[a], keys[b], Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
}

QList<VoucherListRow> LoadVoucherList(const Db& db, const VoucherListFilter& f) {
    const VoucherListStatement s = VoucherListSql(db.engine(), f);
    return db.rows(s.sql, s.params);
}

ReportLoader VoucherListLoader(const VoucherListFilter& f,
                               std::shared_ptr<QList<VoucherListRow>> sink) {
    return [f, sink](const ReportCriteria&, ReportRead& read) {
        const VoucherListStatement s = VoucherListSql(read.db().engine(), f);
        *sink = read.rows(s.sql, s.params);
        return ReportGrid(0, kVoucherListColumns);
    };
}

ListedVoucher ListedVoucherOf(const VoucherListRow& r) {
    ListedVoucher v;
    v.vtype = NullText(r.value(kVlType)).trimmed();
    v.vno = NullText(r.value(kVlVno)).trimmed();
    v.billNo = NullText(r.value(kVlBillno)).trimmed();
    v.sts = NullText(r.value(kVlSts)).trimmed();
    return v;
}

std::optional<VoucherRefusal> ListedVoucherRefusal(const ListedVoucher& v) {
    if (v.sts.compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
        return VoucherRefusal{
            QStringLiteral("You can't Edit Or delete this entry for here Please go origin of "
                           "entry  !!"),
            kAppTitle, QStringLiteral("LV1")};
    return std::nullopt;
}

DocumentStamps ReadVoucherStamps(const Db& db) {
    return ReadDocumentStamps(db, guarded::voucher());
}

DocumentHold ListedVoucherHold(const ListedVoucher& v, const DocumentStamps& stamps) {
    DocumentHold h;
    h.kind = guarded::voucher();
    h.series = v.vtype;
    h.loaded = stamps.of(v.vtype, v.billNo);
    return h;
}

std::variant<int, VoucherRefusal> DeleteListedVoucher(const Db& db, const ListedVoucher& v,
                                                      DocumentHold* hold) {
    if (auto r = ListedVoucherRefusal(v)) return *r;
    int claimed = 0;
    const int removed = RunAction(db, [&](UnitOfWork&) {
        claimed = ClaimHeld(db, hold, v.billNo);
        // Allocations of a line not yet added (a workstation's waiting ones) stay.
        for (const char* table : {"Paym", "Recv"})
            db.execCount(QStringLiteral("DELETE FROM %1 WHERE SRNo = ? AND Refno = ? AND "
                                        "(ComputerName IS NULL OR ComputerName = '')")
                             .arg(QLatin1String(table)),
                         {v.billNo, v.vno});
        return db.execCount(QStringLiteral("DELETE FROM LedTbl WHERE Vtype = ? AND VNO = ? AND "
                                           "Billno = ? AND Sts = 'A'"),
                            {v.vtype, v.vno, v.billNo});
    });
    KeepClaimed(hold, claimed);
    return removed;
}

void PrintListedVoucher(const ListedVoucher& v) { ::PrintVoucherSlip(v.billNo, v.sts, v.vtype); }

}  // namespace acc
