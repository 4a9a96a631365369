/*
 * Checks, saves, lists and deletes the opening stock batches of an item, and finds the item or
 * batch that fills the entry boxes. A batch taken back for change carries the stamp read with it;
 * saving or deleting claims that stamp before touching the row, then recomputes stock within the
 * same action. A batch is identified by item code and number together, trimmed before most
 * look-ups. The look-ups return an empty optional when nothing matches, and the list readers an
 * empty list.
 */
#include "inventory/stock_entry.h"

#include <QSqlQuery>

#include "common/dates.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"
#include "posting/stock_recompute.h"

// The tests run in a fixed order and stop at the first failure, which names the box at fault, so
// one message is given at a time. The product and tax look-ups come before the figure bounds: a
// line with an unknown tax code and an oversized rate is refused for the tax code.
std::optional<StockEntryRefusal> CheckOpeningStock(const Db& db, const OpeningStockBatch& e) {
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE IName = ?"),
                  {e.iname.trimmed()})
            .toInt() == 0)
        return StockEntryRefusal{kInvalidProduct, StockEntryBox::Name};
    if (e.style.trimmed().isEmpty())
        return StockEntryRefusal{kInvalidBatchStyle, StockEntryBox::Style};
    if (e.pcode.trimmed().isEmpty())
        return StockEntryRefusal{kInvalidEntry, StockEntryBox::SupplierCode};
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax WHERE TaxCode = ?"), {e.tax.trimmed()})
            .toInt() == 0)
        return StockEntryRefusal{kInvalidTaxCode, StockEntryBox::Tax};
    return OpeningStockFigureRefusal(e);
}

// Needs no database, which lets SaveOpeningStock repeat it. The table order decides which figure
// is reported when several are out of bounds: quantity first, then Mrp, Sale Rate, Pur Rate and
// Net Rate. The caption goes into the message and the box tells which entry to return to.
std::optional<StockEntryRefusal> OpeningStockFigureRefusal(const OpeningStockBatch& e) {
    const struct {
        FigureKind kind;
        double value;
        const char* caption;
        StockEntryBox box;
    } figures[] = {{FigureKind::Quantity, e.opQty, "Op Qty", StockEntryBox::OpQty},
                   {FigureKind::Rate, e.mrp, "Mrp", StockEntryBox::Mrp},
                   {FigureKind::Rate, e.srate, "Sale Rate", StockEntryBox::SaleRate},
                   {FigureKind::Rate, e.prate, "Pur Rate", StockEntryBox::PurRate},
                   {FigureKind::Rate, e.nrate, "Net Rate", StockEntryBox::NetRate}};
    for (const auto& f : figures)
        if (const auto no = FigureRefusal(f.kind, f.value, QLatin1String(f.caption)))
            return StockEntryRefusal{*no, f.box};
    return std::nullopt;
}

namespace {
// Batch keys are compared without outer spaces or letter case, so "b7 " and "B7" count as the same
// number.
bool sameKey(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
}  // namespace

SavedOpeningStock SaveOpeningStock(const Db& db, OpeningStockBatch e,
                                   const OpeningStockGuard& guard) {
    // Stops before the action begins, so nothing is written. Of the entry checks, just the figure
    // bounds are repeated here; product, style, supplier code and tax are left to
    // CheckOpeningStock, which a caller has to run itself.
    if (const auto no = OpeningStockFigureRefusal(e)) throw AppError(no->text);
    // The blanks are filled before the request is built from e, otherwise the request would carry
    // the empty texts.
    if (e.size.trimmed().isEmpty()) e.size = kNill;
    if (e.colour.trimmed().isEmpty()) e.colour = kNill;
    const BatchRequest r = OpeningStockBatchRequest(e);
    const GuardedKind k = guarded::openingStock();
    // The batch taken back is written under its number as the box holds it.
    const bool takenBack = e.mode != kLineModeNew && !guard.icode.trimmed().isEmpty() &&
                           !e.bhno.trimmed().isEmpty() && sameKey(guard.icode, e.icode) &&
                           sameKey(guard.bhno, e.bhno);
    return RunAction(db, [&](UnitOfWork& uow) {
        std::optional<int> claimed;
        // Claimed before the write, so a batch changed elsewhere since it was taken back is
        // refused before its row is overwritten.
        if (takenBack) claimed = ClaimDocument(db, k, e.icode, e.bhno, guard.stamp, guard.token);
        const BatchResult b = WriteBatchNew_StorePro(db, uow, r);
        // A batch not taken back gets its stamp after the write, because its final number is known
        // from the result alone. The same holds when the number written differs from the box: if
        // B7 was claimed but the result says B8, the stamp returned has to be that of B8.
        if (!claimed || !sameKey(b.bhno, e.bhno))
            claimed = ClaimDocument(db, k, r.icode, b.bhno, std::nullopt, guard.token);
        // Runs after the write so that the recompute sees the new opening quantity.
        UpdateDocumentStock(db, {{r.icode.trimmed(), b.bhno}});
        return SavedOpeningStock{b.bhno, b.lotNo, b.id, *claimed};
    });
}

// Adds the tax to the purchase rate, taking the percentage of the purchase rate itself or, when
// OnMrp is 1, of the batch's Mrp. With a 5 percent tax and a purchase rate of 200 this gives 210;
// on an Mrp of 300 it gives 200 + 15 = 215. An unknown tax code returns the purchase rate
// unchanged.
double OpeningNetRate(const Db& db, const QString& tax, double prate, const QString& icode,
                      const QString& bhno) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT taxrate, OnMrp FROM Tax WHERE TaxCode = ?"),
                          {tax.trimmed()});
    if (!NextRow(q)) return prate;
    const double rate = NullVal(q.value(0));
    const bool onMrp = NullVal(q.value(1)) == 1;
    // Drops the finished result set before the next statement runs on the connection.
    q = QSqlQuery();
    if (!onMrp) return prate + rate * prate * 0.01;
    // The Mrp is the one stored with the batch, not one typed in the screen, so a batch not saved
    // yet falls back to the plain purchase rate.
    const QVariant mrp =
        db.scalar(QStringLiteral("SELECT Mrp FROM Batch WHERE ICode = ? AND Bhno = ?"),
                  {icode.trimmed(), bhno.trimmed()});
    if (!mrp.isValid()) return prate;
    return prate + rate * NullVal(mrp) * 0.01;
}

// The figures stay as raw variants so that StockBatchCells can tell a null from a zero. The
// columns are read by position, so a change in the SELECT has to be matched below. The id settles
// the order of rows sharing a number.
QList<StockBatchRow> StockEntryBatches(const Db& db, const QString& icode) {
    QList<StockBatchRow> out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT id, Bhno, OpQty, CurQty, Mrp, SRate, PRate, NRate, STax, LotNo, "
                       "PCode, Colour, SSize, Mfg, Exp, Style, Company, FIT, OPRate FROM Batch "
                       "WHERE ICode = ? ORDER BY Bhno, id"),
        {icode.trimmed()});
    while (NextRow(q)) {
        StockBatchRow r;
        r.id = q.value(0).toLongLong();
        r.bhno = NullText(q.value(1));
        r.opQty = q.value(2);
        r.curQty = q.value(3);
        r.mrp = q.value(4);
        r.srate = q.value(5);
        r.prate = q.value(6);
        r.nrate = q.value(7);
        r.tax = NullText(q.value(8));
        r.lotNo = NullText(q.value(9));
        r.pcode = NullText(q.value(10));
        r.colour = NullText(q.value(11));
        r.size = NullText(q.value(12));
        r.mfg = NullText(q.value(13));
        r.exp = NullText(q.value(14));
        r.style = NullText(q.value(15));
        r.company = NullText(q.value(16));
        r.fit = NullText(q.value(17));
        r.opRate = q.value(18);
        out << r;
    }
    return out;
}

// These 19 headings stand in the same order as the cells of StockBatchCells; a column added or
// moved in one has to follow in the other.
QStringList StockBatchHeadings(const QString& colourCaption, const QString& sizeCaption) {
    return {QStringLiteral("Batch"),
            QStringLiteral("Op Qty"),
            QStringLiteral("Cur Qty"),
            QStringLiteral("Mrp"),
            QStringLiteral("Sale Rate"),
            QStringLiteral("Pur Rate"),
            QStringLiteral("Net Rate"),
            QStringLiteral("Tax"),
            QStringLiteral("LotNo"),
            QStringLiteral("PCode"),
            colourCaption,
            sizeCaption,
            QStringLiteral("MFG"),
            QStringLiteral("EXP"),
            QStringLiteral("STYLE"),
            QStringLiteral("Company/Brand"),
            QStringLiteral("Fit Tyle"),
            QStringLiteral("OP Rate"),
            QStringLiteral("ID")};
}

QStringList StockBatchCells(const StockBatchRow& r) {
    // A null figure shows as an empty cell while a stored zero shows as "0.00"; 12.5 becomes
    // "12.50".
    auto n = [](const QVariant& v) {
        return v.isNull() ? QString() : FormatNumber(NullVal(v), QStringLiteral("#0.00"));
    };
    // The barcode as stored: a number would lose leading zeros and letters.
    return {r.bhno,
            n(r.opQty),
            n(r.curQty),
            n(r.mrp),
            n(r.srate),
            n(r.prate),
            n(r.nrate),
            r.tax,
            r.lotNo,
            r.pcode,
            r.colour,
            r.size,
            r.mfg,
            r.exp,
            r.style,
            r.company,
            r.fit,
            n(r.opRate),
            QString::number(r.id)};
}

// One Sld line of whatever document is enough, since the query does not look at the line's kind.
bool BatchHasLines(const Db& db, const QString& icode, const QString& bhno) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE ICode = ? AND Bhno = ?"),
                     {icode.trimmed(), bhno})
               .toInt() > 0;
}

// False means that lines still use the batch and nothing was deleted. True also covers an id that
// no longer exists, so deleting a batch twice is no error.
bool DeleteOpeningBatch(const Db& db, qint64 id, std::optional<int> stamp, const QString& token) {
    return RunAction(db, [&](UnitOfWork&) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ICode, Bhno FROM Batch WHERE id = ?"), {id});
        if (!NextRow(q)) return true;
        const QString icode = NullText(q.value(0)), bhno = NullText(q.value(1));
        q = QSqlQuery();
        // Tested before the claim, so a refused deletion leaves the stamp untouched.
        if (BatchHasLines(db, icode, bhno)) return false;
        ClaimDocument(db, guarded::openingStock(), icode, bhno, stamp, token,
                      GuardedAction::Delete);
        db.execCount(QStringLiteral("DELETE FROM Batch WHERE id = ?"), {id});
        // With the batch row gone, what remains to recompute is the item's own stock, hence the
        // product update and not UpdateDocumentStock as in the save.
        UpdateProductStock(db, icode);
        return true;
    });
}

DocumentStamps OpeningBatchStamps(const Db& db, const QString& icode) {
    return ReadDocumentStamps(db, guarded::openingStock(), icode);
}

// --- Look-ups of the screen ----------------------------------------------------

QStringList ItemPickHeadings() {
    return {QStringLiteral("ICode"),   QStringLiteral("IName"), QStringLiteral("Category"),
            QStringLiteral("Company"), QStringLiteral("Tax"),   QStringLiteral("Rate")};
}

QStringList ItemPickCells(const ItemPick& p) {
    return {p.icode,   p.iname, p.category,
            p.company, p.tax,   FormatNumber(NullVal(p.srate), QStringLiteral("0.00"))};
}

// An empty text lists the whole product table; otherwise a product matches when its name, code,
// group or company starts with the text.
QList<ItemPick> ListofItem(const Db& db, const QString& text) {
    QString where;
    QVariantList values;
    if (!text.isEmpty()) {
        const Engine e = db.engine();
        where =
            QStringLiteral("WHERE %1 OR %2 OR %3 OR %4")
                .arg(LikeSql(e, QStringLiteral("IName")), LikeSql(e, QStringLiteral("ICode")),
                     LikeSql(e, QStringLiteral("IGroup")), LikeSql(e, QStringLiteral("Company")));
        const QString p = LikePattern(text, LikeMatch::StartsWith);
        // The one pattern is bound four times, once for each condition above; another column needs
        // another value here.
        values = {p, p, p, p};
    }
    QList<ItemPick> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ICode, IName, IGroup, Company, STax, SRate FROM "
                                         "Product %1 ORDER BY IName, id")
                              .arg(where),
                          values);
    while (NextRow(q)) {
        ItemPick p;
        p.icode = NullText(q.value(0));
        p.iname = NullText(q.value(1));
        p.category = NullText(q.value(2));
        p.company = NullText(q.value(3));
        p.tax = NullText(q.value(4));
        p.srate = q.value(5);
        out << p;
    }
    return out;
}

// Matches the full name, and the lowest id wins when products share it. Mrp and sale rate are
// passed on raw, so a null stays a null, whereas batchWhere turns its figures into numbers.
std::optional<StockEntryFill> OpeningItemByName(const Db& db, const QString& name) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ICode, IName, STax, Company, MRP, SRate FROM "
                                         "Product WHERE IName = ? ORDER BY id LIMIT 1"),
                          {name.trimmed()});
    if (!NextRow(q)) return std::nullopt;
    StockEntryFill f;
    f.icode = NullText(q.value(0));
    f.iname = NullText(q.value(1));
    f.tax = NullText(q.value(2));
    f.brand = NullText(q.value(3));
    f.mrp = q.value(4);
    f.srate = q.value(5);
    return f;
}

namespace {

// A date box takes only a date it can read.
QString dateText(const QVariant& v) {
    const QString t = NullText(v).trimmed();
    return DateFromText(t).isValid() ? t : QString();
}

// The condition becomes part of the SQL text, so callers pass fixed conditions with placeholders
// and hand what was typed over in values. When several batches match, the one with the lowest id
// is taken.
std::optional<StockEntryFill> batchWhere(const Db& db, const QString& where,
                                         const QVariantList& values) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT b.ICode, b.IName, b.Bhno, b.Mrp, b.OpQty, b.SRate, b.PRate, "
                       "b.NRate, b.STax, b.PCode, b.Colour, b.SSize, b.Style, b.Company, b.id, "
                       "b.Mfg, b.Exp, b.LotNo FROM Batch b WHERE %1 ORDER BY b.id LIMIT 1")
            .arg(where),
        values);
    if (!NextRow(q)) return std::nullopt;
    StockEntryFill f;
    f.batch = true;
    f.icode = NullText(q.value(0));
    f.iname = NullText(q.value(1));
    f.bhno = NullText(q.value(2));
    f.mrp = NullVal(q.value(3));
    f.opQty = NullVal(q.value(4));
    f.srate = NullVal(q.value(5));
    f.prate = NullVal(q.value(6));
    f.nrate = NullVal(q.value(7));
    f.tax = NullText(q.value(8));
    f.pcode = NullText(q.value(9));
    f.colour = NullText(q.value(10));
    f.size = NullText(q.value(11));
    f.style = NullText(q.value(12));
    f.brand = NullText(q.value(13));
    f.id = q.value(14).toLongLong();
    f.mfg = dateText(q.value(15));
    f.exp = dateText(q.value(16));
    f.lotNo = NullText(q.value(17));
    return f;
}

}  // namespace

// Looks in PRODUCT_BR first and among the batches' LotNo second. A hit in the first fills the
// item's data alone, without a batch or stamp; a hit in the second takes the batch back for
// change.
std::optional<StockEntryFill> OpeningItemByBarcode(const Db& db, const QString& barcode) {
    const QString code = barcode.trimmed();
    if (code.isEmpty()) return std::nullopt;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT p.ICode, p.IName, p.PTax, p.Company, p.SRate, p.MRP FROM "
                       "PRODUCT_BR r LEFT JOIN Product p ON p.ICode = r.ICODE WHERE r.LOTNO = ? "
                       "ORDER BY r.id LIMIT 1"),
        {code});
    if (NextRow(q)) {
        StockEntryFill f;
        f.icode = NullText(q.value(0));
        f.iname = NullText(q.value(1));
        f.tax = NullText(q.value(2));
        f.brand = NullText(q.value(3));
        f.srate = q.value(4);
        f.mrp = q.value(5);
        return f;
    }
    q = QSqlQuery();
    const std::optional<StockEntryFill> found =
        batchWhere(db, QStringLiteral("b.LotNo = ?"), {code});
    if (!found) return std::nullopt;
    // The batch found serves just for its key and is read again here, so that its stamp is read
    // ahead of the data the screen gets.
    return TakeBackOpeningBatch(db, found->icode, found->bhno);
}

std::optional<StockEntryFill> TakeBackOpeningBatch(const Db& db, const QString& icode,
                                                   const QString& bhno) {
    // The stamp has to be read before the batch. If another save moves it from 3 to 4 between the
    // two reads, the fill holds 3 and a later claim is refused; in the reverse order old data
    // could carry stamp 4 and overwrite that save.
    const int stamp = ReadDocumentStamp(db, guarded::openingStock(), icode, bhno);
    std::optional<StockEntryFill> f = OpeningBatchByNumber(db, icode, bhno);
    if (f) f->stamp = stamp;
    return f;
}

// Leaves the stamp unset; a batch meant to be changed and saved goes through TakeBackOpeningBatch.
std::optional<StockEntryFill> OpeningBatchByNumber(const Db& db, const QString& icode,
                                                   const QString& bhno) {
    return batchWhere(db, QStringLiteral("b.ICode = ? AND b.Bhno = ?"),
                      {icode.trimmed(), bhno.trimmed()});
}
