/*
 * Builds, stores, reloads and prints reorder lists, the orders to a supplier for products running
 * low. Rows hold their figures as text, as the grid shows them, and are turned into numbers only
 * for calculating and saving. A list is built from Product, its values are worked out from
 * quantity and rate, and the save writes one Ord row per ordered item, each repeating the order's
 * number, dates and supplier. A reloaded list carries a stamp which the save hands back, so that a
 * change made elsewhere is noticed.
 */
#include "purchase/reorder_list.h"

#include <algorithm>

#include "common/dates.h"
#include "common/entry_values.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/manufacturers.h"
#include "masters/products.h"
#include "printing/report_stream.h"
#include "printing/text_document_frame.h"
#include "purchase/purchase_bill.h"

namespace {

const QString kOrd = QStringLiteral("Ord");

// A stored number as the grid shows it; Null stays empty.
QString cellOf(const QVariant& v) { return v.isNull() ? QString() : PlainNumber(NullVal(v)); }


}  // namespace

// Used for both the proposed number and the one taken at save, so the two follow the same pattern.
// The series column is blanked because Ord rows are written without a series; the save still locks
// on the default series value.
DocumentNumbering ReorderNumbering() {
    DocumentNumbering n;
    n.table = kOrd;
    n.prefix = QStringLiteral("O");
    n.width = 5;
    n.numberColumn = QStringLiteral("OrdNo");
    n.seriesColumn.clear();
    return n;
}

// Only a proposal for the screen: the number is taken in SaveReorderList under the series lock,
// and may then be a different one.
QString NextReorderNo(const Db& db) { return NextDocumentNumber(db, ReorderNumbering()); }

LoadedReorderList LoadReorderList(const Db& db, const QString& orderNo) {
    LoadedReorderList out;
    const QString no = orderNo.trimmed();
    if (no.isEmpty()) return out;
    // The stamp is read before the rows. If another save falls between the two reads, the older
    // stamp makes the later save fail instead of overwriting that change.
    out.stamp = ReadDocumentStamp(db, guarded::reorderList(), QString(), no);
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT ACName, AcNo, ICode, IName, MinQty, MaxQty, CurQty, OrdQty, "
                            "Rate, Total FROM Ord WHERE OrdNo = ? ORDER BY id"),
             {no})) {
        // Supplier name and code are repeated on each row, so the last row's values stand. With no
        // rows, found stays false.
        out.found = true;
        out.acname = NullText(r.at(0));
        out.acno = NullText(r.at(1));
        ReorderRow row;
        row.icode = NullText(r.at(2));
        row.iname = NullText(r.at(3));
        row.minQty = cellOf(r.at(4));
        row.maxQty = cellOf(r.at(5));
        row.curQty = cellOf(r.at(6));
        row.ordQty = cellOf(r.at(7));
        row.prate = cellOf(r.at(8));
        row.values = cellOf(r.at(9));
        out.rows << row;
    }
    return out;
}

ReorderChoices LoadReorderChoices(const Db& db) {
    ReorderChoices c;
    c.companies = ManufacturerNames(db);
    c.categories = CategoryNames(db);
    c.suppliers = SupplierAccountNames(db);
    return c;
}

// An unknown name gives an empty code, which SaveReorderList refuses as a bad supplier.
QString ReorderSupplierCode(const Db& db, const QString& name) {
    const auto s = SupplierByName(db, name);
    return s ? s->acno : QString();
}

QList<ReorderRow> BuildReorderList(const Db& db, const ReorderFilter& f) {
    // The condition that is true for every product lets each filter below be appended with AND,
    // whichever of them apply.
    QString sql = QStringLiteral(
        "SELECT ICode, IName, MinQty, MaxQty, CurQty, PRate FROM Product WHERE 1 = 1");
    QVariantList v;
    if (f.level == ReorderLevel::Min)
        sql += QStringLiteral(" AND CurQty < MinQty");
    else if (f.level == ReorderLevel::Max)
        sql += QStringLiteral(" AND CurQty < MaxQty");
    // A blank name drops the company or category filter altogether, rather than looking for
    // products whose field is blank.
    const QString name = f.name.trimmed();
    if (!name.isEmpty() && f.narrow == ReorderNarrow::Company) {
        sql += QStringLiteral(" AND Company = ?");
        v << name;
    } else if (!name.isEmpty() && f.narrow == ReorderNarrow::Category) {
        sql += QStringLiteral(" AND IGroup = ?");
        v << name;
    }
    sql += QStringLiteral(" ORDER BY ICode");
    QList<ReorderRow> out;
    for (const QVariantList& r : db.rows(sql, v)) {
        ReorderRow row;
        row.icode = NullText(r.at(0));
        row.iname = NullText(r.at(1));
        row.minQty = cellOf(r.at(2));
        row.maxQty = cellOf(r.at(3));
        row.curQty = cellOf(r.at(4));
        // The quantity to order is the shortfall against the chosen level: with a minimum of 10
        // and 4 in stock, 6. The SQL comparison keeps it above zero and leaves out products where
        // either figure is Null. Without a level the quantity stays empty for the user to fill in.
        const double cur = NullVal(r.at(4));
        if (f.level == ReorderLevel::Min)
            row.ordQty = PlainNumber(NullVal(r.at(2)) - cur);
        else if (f.level == ReorderLevel::Max)
            row.ordQty = PlainNumber(NullVal(r.at(3)) - cur);
        row.prate = cellOf(r.at(5));
        out << row;
    }
    return out;
}

// Rewrites each row's value from its texts: quantity 6 at rate 12.5 gives 75. Needed after a build
// or an edit, since BuildReorderList leaves the values empty and the save stores them as they
// stand.
void RecalcReorderValues(QList<ReorderRow>& rows) {
    for (ReorderRow& r : rows) r.values = PlainNumber(LeadingNumber(r.ordQty) * LeadingNumber(r.prate));
}

// Blank text is turned down before parsing, so the answer does not depend on how ParseNumberEntry
// treats it.
bool ReorderCellAccepts(const QString& text) {
    return !text.trimmed().isEmpty() && ParseNumberEntry(text).has_value();
}

// Supplier and both dates are checked before the action opens, so these refusals write nothing and
// name the box to return to. Numbering, claim and rows then go through as one action.
std::variant<SavedReorder, ReorderRefusal> SaveReorderList(const Db& db, const ReorderSave& s) {
    const QString acno = s.acno.trimmed();
    // The code must exist in Head; the supplier's name is stored as given, without being compared
    // with it.
    if (acno.isEmpty() ||
        !db.scalar(QStringLiteral("SELECT 1 FROM Head WHERE AcNo = ? LIMIT 1"), {acno}).isValid())
        return ReorderRefusal{kReorderBadSupplier, QStringLiteral("txtAcname")};
    const std::optional<QDate> vdate = ParseDateEntry(s.vdateText);
    if (!vdate) return ReorderRefusal{kReorderBadDate, QStringLiteral("txtVdate")};
    const std::optional<QDate> ddate = ParseDateEntry(s.ddateText);
    if (!ddate) return ReorderRefusal{kReorderBadDate, QStringLiteral("txtDDate")};

    SavedReorder out;
    RunAction(db, [&](UnitOfWork& uow) {
        const DocumentNumbering n = ReorderNumbering();
        uow.lock({locks::documentSeries(n.table, n.series)});
        const QString shown = s.orderNo.trimmed();
        QString no = shown;
        // A loaded list keeps its number. The claim stands before the delete so that a refusal
        // leaves the stored rows untouched.
        if (s.loaded && !shown.isEmpty()) {
            // Changed elsewhere since it was loaded: nothing is written.
            out.stamp = ClaimSavedDocument(db, guarded::reorderList(), QString(), no, true, s.stamp,
                                           s.token);
            // A saved list brought back is saved again in place of its rows.
            db.execCount(QStringLiteral("DELETE FROM Ord WHERE OrdNo = ?"), {no});
        } else {
            no = TakeDocumentNumber(db, uow, n, shown, QString(), {});
            out.stamp = ClaimSavedDocument(db, guarded::reorderList(), QString(), no, false,
                                           std::nullopt, s.token);
        }
        out.orderNo = no;
        // Filled only when the number taken differs from the one on screen, so the caller can tell
        // the user; otherwise it is empty.
        out.shownNo = no == shown ? QString() : shown;
        for (const ReorderRow& r : s.rows) {
            // Rows without a quantity above zero are not part of the order, and saved counts just
            // the rows written.
            if (LeadingNumber(r.ordQty) <= 0) continue;
            // Minimum and maximum are cut to whole numbers, 7.5 going in as 7, while stock, order
            // quantity, rate and total keep their fractions.
            db.execCount(
                QStringLiteral("INSERT INTO Ord (OrdNo, Vdate, DDate, AcNo, ACName, ICode, IName, "
                               "MinQty, MaxQty, CurQty, OrdQty, Rate, Total) VALUES (?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {no, SqlDateParam(*vdate), SqlDateParam(*ddate), acno, s.acname.trimmed(),
                 r.icode.trimmed(), r.iname, static_cast<int>(LeadingNumber(r.minQty)),
                 static_cast<int>(LeadingNumber(r.maxQty)), LeadingNumber(r.curQty), LeadingNumber(r.ordQty), LeadingNumber(r.prate),
                 LeadingNumber(r.values)});
            ++out.saved;
        }
    });
    return out;
}

// --- Print ---------------------------------------------------------------------

ReorderPrint LoadReorderPrint(const ReorderSave& s, const QString& savedNo) {
    // Everything but the number comes from the save request as typed, with no read back from Ord;
    // the number is passed apart because the save may have taken another.
    ReorderPrint d;
    d.company = gCompanyName;
    d.add1 = gCompanyAdd1;
    d.margin = gLeftMargin;
    d.orderNo = savedNo;
    d.vdate = s.vdateText;
    d.acname = s.acname;
    d.ddate = s.ddateText;
    d.rows = s.rows;
    return d;
}

void WriteReorderPrint(const ReorderPrint& d) {
    ReportStream& s = gReportStream;
    // A negative margin setting counts as no margin.
    const QString margin = Blanks(std::max(0, d.margin));
    const QString rule = margin + Replicate(QStringLiteral("="), 77);
    WriteCentredLine(d.company, 77);
    WriteCentredLine(d.add1, 77);
    WriteCentredLine(QStringLiteral("Print Order"), 77);
    s.writeLine();
    s.writeLine(rule);
    s.writeLine(margin + LeftIn(QStringLiteral("Order No :") + d.orderNo, 35) +
                LeftIn(QStringLiteral("Order Date :") + d.vdate, 25));
    s.writeLine(margin + LeftIn(QStringLiteral("Party    :") + d.acname, 35) +
                LeftIn(QStringLiteral("Delivery Date:") + d.ddate, 25));
    s.writeLine(rule);
    // The columns take 10 + 28 + 12 + 12 + 12 = 74 characters, within the 77 of the rule. The item
    // lines below use the same widths, so both must be changed together.
    s.writeLine(margin + LeftIn(QStringLiteral("Code"), 10) + LeftIn(QStringLiteral("Name"), 28) +
                RightIn(QStringLiteral("Ord Qty"), 12) + RightIn(QStringLiteral("Rate"), 12) +
                RightIn(QStringLiteral("Total"), 12));
    s.writeLine(rule);
    double total = 0;
    for (const ReorderRow& r : d.rows) {
        s.writeLine(margin + LeftIn(r.icode, 10) + LeftIn(r.iname, 28) + RightIn(r.ordQty, 12) +
                    RightIn(r.prate, 12) + RightIn(r.values, 12));
        // Adds up the value texts as printed, without multiplying quantity and rate again.
        total += LeadingNumber(r.values);
    }
    s.writeLine(rule);
    // 62 blanks and 12 characters end at 74, which puts the sum under the Total column.
    s.writeLine(margin + Blanks(62) + RightIn(FormatNumber(total, QStringLiteral("#0.00")), 12));
    s.writeLine(rule);
}

// The layout goes to the shared report stream, so it is handed over as a callback for
// ReplaceDevTxt to run.
void PrintOrder(const ReorderPrint& d) {
    ReplaceDevTxt([&] { WriteReorderPrint(d); });
}
