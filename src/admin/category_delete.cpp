/*
 * Lists the sale and purchase lines of one item category or company within a date range, and
 * deletes the lines chosen from such a list. LoadCategoryLines returns each line with its Sld id,
 * and those ids are what DeleteCategoryLines takes. The deletion claims the owning documents,
 * removes the lines and brings the stock of the touched batches up to date in one action.
 */
#include "admin/category_delete.h"

#include <QPair>
#include <set>

#include "common/nulls.h"
#include "common/working_lines.h"
#include "posting/document_claims.h"
#include "posting/stock_recompute.h"

CategoryLineKinds CategoryKindsOf(bool all, bool sale, bool purchase) {
    // When several flags are set, purchase wins over sale and sale over all, so all = true with
    // sale = true gives Sale.
    if (purchase) return CategoryLineKinds::Purchase;
    if (sale) return CategoryLineKinds::Sale;
    if (all) return CategoryLineKinds::All;
    return CategoryLineKinds::None;
}

QStringList CategoryNames(const Db& db, CategoryBy by) {
    const QString sql = by == CategoryBy::Category
                            ? QStringLiteral("SELECT GName FROM IGroup ORDER BY GName")
                            : QStringLiteral("SELECT CompName FROM Company ORDER BY CompName");
    QStringList names;
    for (const QVariantList& r : db.rows(sql)) names << NullText(r[0]);
    return names;
}

QList<CategoryLine> LoadCategoryLines(const Db& db, CategoryBy by, const QString& name,
                                      const QDate& from, const QDate& upto,
                                      CategoryLineKinds kinds) {
    if (kinds == CategoryLineKinds::None) return {};
    // The subquery joins at most one Sale row, the one with the lowest id for the bill number.
    // Without it, a number found twice in Sale would list its lines twice.
    QString sql = QStringLiteral(
        "SELECT s.id, s.Billno, s.Rec_Type, s.Vdate, s.Acno, s.ACNAME, s.ICode, s.IName, s.BHNO, "
        "s.Qnty, s.Free, "
        "s.Rate, s.Total, s.Tax, s.Disc, s.Lotno, h.MOBILE, h.CUSTNAME "
        "FROM Sld s JOIN Product p ON p.ICode = s.ICode "
        "LEFT JOIN Sale h ON h.id = (SELECT MIN(b.id) FROM Sale b WHERE b.Billno = s.Billno) "
        "WHERE %1 = ? AND s.Vdate >= ? AND s.Vdate <= ? AND %2 ");
    // A workstation's working copy of a stored document's lines is not listed:
    // the stored lines are the document's until the copy is saved.
    sql = sql.arg(
        by == CategoryBy::Category ? QStringLiteral("p.IGroup") : QStringLiteral("p.Company"),
        NoWorkCopySql(QStringLiteral("s")));
    if (kinds == CategoryLineKinds::Sale) sql += QStringLiteral("AND s.Rec_Type = 'S' ");
    if (kinds == CategoryLineKinds::Purchase) sql += QStringLiteral("AND s.Rec_Type = 'P' ");
    // A sale line only when its bill was paid wholly in cash.
    sql += QStringLiteral(
        "AND (COALESCE(s.Rec_Type, '') <> 'S' OR (h.id IS NOT NULL "
        "AND COALESCE(h.CardAmt, 0) + COALESCE(h.ChqAmt, 0) + COALESCE(h.CredtAmt, 0) = 0 "
        "AND COALESCE(h.CashAmt, 0) > 0)) ORDER BY s.id");
    QList<CategoryLine> out;
    for (const QVariantList& v : db.rows(sql, {name, SqlDateParam(from), SqlDateParam(upto)})) {
        CategoryLine l;
        l.id = v[0].toLongLong();
        l.billno = NullText(v[1]);
        l.recType = NullText(v[2]);
        l.vdate = v[3].toDate();
        // A date the driver does not hand over as a date is read from its first ten characters, so
        // "2024-03-05 00:00:00" gives 5 March 2024.
        if (!l.vdate.isValid())
            l.vdate = QDate::fromString(NullText(v[3]).left(10), QStringLiteral("yyyy-MM-dd"));
        l.acno = NullText(v[4]);
        l.acname = NullText(v[5]);
        l.icode = NullText(v[6]);
        l.iname = NullText(v[7]);
        l.bhno = NullText(v[8]);
        l.qnty = NullVal(v[9]);
        l.free = NullVal(v[10]);
        l.rate = NullVal(v[11]);
        l.total = NullVal(v[12]);
        l.tax = NullText(v[13]);
        l.disc = NullVal(v[14]);
        l.lotno = NullText(v[15]);
        // The join goes by bill number alone, so a purchase line can meet a sale bill of the same
        // number; the customer is therefore taken for sale lines only.
        if (l.recType.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
            l.mobile = NullText(v[16]);
            l.custname = NullText(v[17]);
        }
        out << l;
    }
    return out;
}

void DeleteCategoryLines(const Db& db, const QList<qint64>& ids) {
    if (ids.isEmpty()) return;
    RunAction(db, [&](UnitOfWork&) {
        // The documents the lines belong to are claimed before the lines go.
        QVariantList lineIds;
        for (const qint64 id : ids) lineIds << id;
        // The claim finds the owning documents through the line rows, so it has to run while those
        // rows exist.
        ClaimRowOwnersIn(db, QStringLiteral("Sld"), QStringLiteral("id"), lineIds);
        // A set, so that several lines of one item and batch cause a single entry for the stock
        // update.
        std::set<QPair<QString, QString>> batches;
        for (const qint64 id : ids) {
            const auto r =
                db.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE id = ?"), {id});
            // A line already gone is skipped and adds no batch. The item and batch are read before
            // the DELETE, since afterwards nothing tells which stock to recompute.
            if (r.isEmpty()) continue;
            batches.insert({NullText(r.first()[0]), NullText(r.first()[1])});
            db.execCount(QStringLiteral("DELETE FROM Sld WHERE id = ?"), {id});
        }
        // The batches and items stand as their remaining lines say.
        UpdateDocumentStock(db, batches);
    });
}
