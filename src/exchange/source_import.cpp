/*
 * Copies bills, accounts and items from another database into the company's own, adding what the
 * company lacks and replacing a bill only after a Yes. Column lists say which source field feeds
 * which company column; one reader turns source rows into value lists in that order, and the same
 * list then names the columns of the insert. Sale and purchase bills share one routine steered by
 * a small record of their differences. That routine reads the source and asks its questions first,
 * then locks, looks again, writes, posts and updates stock inside one action. Codes, names and
 * bill keys are compared trimmed and in upper case throughout.
 */
#include "exchange/source_import.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/card_number.h"
#include "common/dates.h"
#include "common/document_guard.h"
#include "common/nulls.h"
#include "common/working_lines.h"
#include "db/dialect.h"
#include "db/series_locks.h"
#include "exchange/exchange_connections.h"
#include "exchange/list_row_import.h"
#include "exchange/source_lists.h"
#include "posting/ledger_posting.h"
#include "posting/stock_recompute.h"

namespace {

// How a source field is written.
// CardNumber: text kept as its last four digits (MaskedCardNumber).
enum class SrcKind { Text, Number, NumberOr0, Date, Fixed, CardNumber };

// One company column and where its value comes from. A list of these fixes the order of the values
// in a SrcRow, and some code reads those values by number, so inserting or moving an entry can
// shift positions that are used elsewhere.
struct SrcColumn {
    // A Fixed column passes nullptr as its field, which fromLatin1 turns into an empty string; the
    // reader takes the empty field as a sign that there is nothing to look up.
    SrcColumn(const char* t, const char* f, SrcKind k = SrcKind::Text, QVariant v = {})
        : target(QString::fromLatin1(t)),
          field(QString::fromLatin1(f)),
          kind(k),
          fixed(std::move(v)) {}
    QString target;  // company column
    QString field;   // source field, read without letter case
    SrcKind kind;
    QVariant fixed;  // value of a Fixed column
};

using SrcRow = QVariantList;  // values in the order of a column list

// Positions matter here: Billno is read at 0, and ImportSourceSales names Acno at 2 and Sr at 16.
// New columns belong at the end, or those numbers must change with them.
const QList<SrcColumn>& saleHeaderColumns() {
    static const QList<SrcColumn> c = {{"Billno", "Billno"},
                                       {"Vdate", "Vdate", SrcKind::Date},
                                       {"Acno", "Acno"},
                                       {"Acname", "ACNAME"},
                                       {"Samt", "SAMT", SrcKind::Number},
                                       {"Discount", "Discount", SrcKind::Number},
                                       {"TaxAmt", "TaxAmt", SrcKind::Number},
                                       {"Bamt", "BAMT", SrcKind::Number},
                                       {"InvTime", "INVTIME"},
                                       {"InvUser", "InvUser"},
                                       {"RecAmt", "recAmt", SrcKind::Number},
                                       {"BalAmt", "BALAMt", SrcKind::Number},
                                       {"DiscRate", "DiscRate", SrcKind::Number},
                                       {"Pamt_Type", "Pamt_Type"},
                                       {"CardNo", "CardNo", SrcKind::CardNumber},
                                       {"CardExpiry", "CardExpiry"},
                                       {"Sr", "Sr"},
                                       {"CounterNo", nullptr, SrcKind::Fixed, QStringLiteral("B")},
                                       {"Mobile", "MOBILE"},
                                       {"CustName", "CUSTNAME"},
                                       {"Add1", "add1"},
                                       {"Add2", "add2"},
                                       {"Roundoff", "RoundOff"},
                                       {"SMAN", "Sman"},
                                       {"IDiscamt", "IDISCAMT", SrcKind::Number},
                                       {"AddAmt", "Addamt", SrcKind::NumberOr0}};
    return c;
}

// Billno, ICode, Bhno and Sr must stay at 0, 4, 6 and 18, where the kSrcLine constants expect
// them, in this list and in the purchase one alike. A sale line only takes stock out, so STKIn is
// written as 0 whatever the source holds.
const QList<SrcColumn>& saleLineColumns() {
    static const QList<SrcColumn> c = {{"Billno", "Billno"},
                                       {"Vdate", "Vdate", SrcKind::Date},
                                       {"Acno", "Acno"},
                                       {"Acname", "ACNAME"},
                                       {"ICode", "icode"},
                                       {"Iname", "IName"},
                                       {"Bhno", "BHNO"},
                                       {"Qnty", "Qnty", SrcKind::Number},
                                       {"Free", "Free", SrcKind::Number},
                                       {"Rate", "Rate", SrcKind::Number},
                                       {"Disc", "Disc", SrcKind::Number},
                                       {"Total", "Total", SrcKind::Number},
                                       {"Tax", "Tax"},
                                       {"Rec_type", nullptr, SrcKind::Fixed, QStringLiteral("S")},
                                       {"Srno", "srno", SrcKind::Number},
                                       {"Extra1", "Extra1", SrcKind::Number},
                                       {"STKIn", nullptr, SrcKind::Fixed, 0},
                                       {"STKOut", "Stkout", SrcKind::Number},
                                       {"Sr", "Sr"},
                                       {"CounterNo", "CounterNo"},
                                       {"NetSRate", "NetsRate", SrcKind::Number},
                                       {"NetPRate", "NetPRate", SrcKind::Number},
                                       {"NetSAmt", "NetSamt", SrcKind::Number},
                                       {"NetPAmt", "NetPAMt", SrcKind::Number},
                                       {"IRate", "iRate", SrcKind::Number},
                                       {"ITotal", "ITotal", SrcKind::Number},
                                       {"LotNo", "Lotno"},
                                       {"AcType", "ACType"},
                                       {"Sman", "Sman"},
                                       {"IDISC", "iDisc", SrcKind::Number}};
    return c;
}

// Billno is read at 0, while Acno sits at 4 and SR at 16, the numbers ImportSourcePurchases passes
// on. The supplier's own bill number and date push Acno two places further than in the sale
// header.
const QList<SrcColumn>& purHeaderColumns() {
    static const QList<SrcColumn> c = {{"Billno", "Billno"},
                                       {"Vdate", "Vdate", SrcKind::Date},
                                       {"PBillNo", "PBillno"},
                                       {"PDate", "PDATE", SrcKind::Date},
                                       {"Acno", "Acno"},
                                       {"Acname", "ACNAME"},
                                       {"Samt", "SAMT", SrcKind::Number},
                                       {"DiscAmt", "DiscAMT", SrcKind::Number},
                                       {"TaxAmt", "TaxAmt", SrcKind::Number},
                                       {"Bamt", "BAMT", SrcKind::Number},
                                       {"Pamt_Type", "Pamt_Type"},
                                       {"InvTime", "INVTIME"},
                                       {"InvUser", "InvUser"},
                                       {"RecAmt", "recAmt", SrcKind::Number},
                                       {"BalAmt", "BALAMt", SrcKind::Number},
                                       {"DiscRate", "DiscRate", SrcKind::Number},
                                       {"SR", "Sr"},
                                       {"IDISCAMT", "IDISCAMT", SrcKind::Number}};
    return c;
}

// Keeps the same places as the sale lines up to Sr at 18, so both kinds share the kSrcLine
// constants. The stock side is turned round: STKIn comes from the source and STKOut is 0.
const QList<SrcColumn>& purLineColumns() {
    static const QList<SrcColumn> c = {{"Billno", "Billno"},
                                       {"Vdate", "Vdate", SrcKind::Date},
                                       {"Acno", "Acno"},
                                       {"Acname", "ACNAME"},
                                       {"ICode", "icode"},
                                       {"Iname", "IName"},
                                       {"Bhno", "BHNO"},
                                       {"Qnty", "Qnty", SrcKind::Number},
                                       {"Free", "Free", SrcKind::Number},
                                       {"Rate", "Rate", SrcKind::Number},
                                       {"Disc", "Disc", SrcKind::Number},
                                       {"Total", "Total", SrcKind::Number},
                                       {"Tax", "Tax"},
                                       {"Rec_type", nullptr, SrcKind::Fixed, QStringLiteral("P")},
                                       {"Srno", "srno", SrcKind::Number},
                                       {"Extra1", "Extra1", SrcKind::NumberOr0},
                                       {"STKIn", "Stkin", SrcKind::Number},
                                       {"STKOut", nullptr, SrcKind::Fixed, 0},
                                       {"Sr", "Sr"},
                                       {"CounterNo", nullptr, SrcKind::Fixed, QStringLiteral("1")},
                                       {"NetSRate", "NetsRate", SrcKind::Number},
                                       {"NetPRate", "NetPRate", SrcKind::NumberOr0},
                                       {"NetSAmt", "NetSamt", SrcKind::NumberOr0},
                                       {"NetPAmt", "NetPAMt", SrcKind::NumberOr0},
                                       {"IRate", "iRate", SrcKind::NumberOr0},
                                       {"ITotal", "ITotal", SrcKind::NumberOr0},
                                       {"LotNo", "Lotno"},
                                       {"AcType", "ACType"},
                                       {"Sman", "Sman"},
                                       {"IDISC", "iDisc", SrcKind::Number}};
    return c;
}

// Icode and Bhno must stay first and second, because copyMissingBatches builds its key from values
// 0 and 1.
const QList<SrcColumn>& batchColumns() {
    static const QList<SrcColumn> c = {{"Icode", "icode"},
                                       {"Bhno", "BHNO"},
                                       {"IName", "IName"},
                                       {"MRP", "MRP", SrcKind::Number},
                                       {"SRate", "SRate", SrcKind::Number},
                                       {"PRate", "PRate", SrcKind::Number},
                                       {"NRate", "NRATE", SrcKind::Number},
                                       {"OpQty", "OpQty", SrcKind::Number},
                                       {"CurQty", "CurQty", SrcKind::Number},
                                       {"Lotno", "Lotno"},
                                       {"Stax", "STax"},
                                       {"SR", "Sr"},
                                       {"PCODE", "PCode"},
                                       {"BILLNO", "Billno"},
                                       {"SSize", "SSize"},
                                       {"AvgRate", "AvgRate", SrcKind::Number},
                                       {"OPRate", "OPRate", SrcKind::Number}};
    return c;
}

// Name first, code second: ImportSourceItems reads categories and manufacturers in one loop that
// takes value 0 as the name and value 1 as the code.
const QList<SrcColumn>& categoryColumns() {
    static const QList<SrcColumn> c = {{"GName", "GName"}, {"GCode", "gCode"}};
    return c;
}

// Follows the order of the category list in its first two columns for the same loop. The source
// field Margin goes into a company column spelt Margen.
const QList<SrcColumn>& manufacturerColumns() {
    static const QList<SrcColumn> c = {
        {"CompName", "CompName"}, {"CompCode", "COMPCode"}, {"Add1", "add1"},
        {"Add2", "add2"},         {"Phone", "Phone"},       {"Fax", "Fax"},
        {"EMail", "EMAIL"},       {"Margen", "Margin"},     {"Acno", "Acno"},
        {"AcName", "ACNAME"},     {"SName", "SName"}};
    return c;
}

// The account code is the second column here, so copyMissingSourceMasters searches for the key
// column by name instead of taking the first.
const QList<SrcColumn>& accountColumns() {
    static const QList<SrcColumn> c = {{"ACNAME", "ACNAME"},
                                       {"ACNo", "Acno"},
                                       {"ADD1", "add1"},
                                       {"ADD2", "add2"},
                                       {"PHNo", "PhNO"},
                                       {"Mno", "MNO"},
                                       {"EMAIL", "EMAIL"},
                                       {"FAX", "Fax"},
                                       {"STATUS", "Status"},
                                       {"DISC", "Disc", SrcKind::Number},
                                       {"VatNo", "VatNo"},
                                       {"CSTNo", "CstNo"},
                                       {"DR", "dr", SrcKind::Number},
                                       {"CR", "cr", SrcKind::Number},
                                       {"Remark", "Remark"},
                                       {"ACType", "ACType"},
                                       {"GName", "GName"},
                                       {"DOB", "DOB"},
                                       {"DOA", "DOA"},
                                       {"CURBAL", "CurBal", SrcKind::NumberOr0},
                                       {"PANNO", "PANNO"}};
    return c;
}

// IGroup at 2 and Company at 4 are read by number in ImportSourceItems to find the categories and
// manufacturers that the copied items need.
const QList<SrcColumn>& itemColumns() {
    static const QList<SrcColumn> c = {{"ICode", "icode"},
                                       {"IName", "IName"},
                                       {"IGroup", "IGROUP"},
                                       {"Packing", "Packing"},
                                       {"Company", "Company"},
                                       {"Stax", "STax"},
                                       {"Ptax", "PTAX"},
                                       {"MinQty", "MINQty", SrcKind::Number},
                                       {"MaxQty", "MAXQty", SrcKind::Number},
                                       {"BoxSize", "BOXSIZE", SrcKind::Number},
                                       {"Opqty", "OpQty", SrcKind::Number},
                                       {"PRate", "PRate", SrcKind::Number},
                                       {"SRate", "SRate", SrcKind::Number},
                                       {"Curqty", "CurQty", SrcKind::Number},
                                       {"IType", "IType"},
                                       {"IMAGEPATH", "IMAGEPATH"},
                                       {"ItemDisc", "ITEMDISC"}};
    return c;
}

// The names come out in the order of the values in a SrcRow, which is what lets rows and column
// names be handed to InsertImportRows side by side.
QStringList sourceTargetsOf(const QList<SrcColumn>& cols) {
    QStringList out;
    for (const SrcColumn& c : cols) out << c.target;
    return out;
}

// Rows of a source table whose keyColumn is one of keys (matched trimmed,
// without letter case), read by field name, in one query per few hundred keys.
// extra narrows with a bound condition.
QList<SrcRow> readSourceRows(const Db& source, const QString& table, const QString& keyColumn,
                             const QStringList& keys, const QList<SrcColumn>& cols,
                             const QString& extra = QString(), const QVariantList& extraParams = {},
                             const QString& order = QString()) {
    QList<SrcRow> out;
    // A table the source lacks reads as no rows, not as an error. The bill import therefore checks
    // its tables beforehand, while the item import simply finds no categories or manufacturers.
    if (keys.isEmpty() || !source.tableExists(table)) return out;
    // Bounds the number of placeholders in one statement, since databases limit it: 700 keys
    // become three queries of 300, 300 and 100.
    const int per = 300;
    for (int at = 0; at < keys.size(); at += per) {
        const QStringList part = keys.mid(at, per);
        QVariantList params;
        for (const QString& k : part) params << k.trimmed().toUpper();
        // The extra condition is appended after the IN list, so its values must be bound after the
        // keys.
        params += extraParams;
        QString sql =
            QStringLiteral("SELECT * FROM %1 WHERE UPPER(TRIM(%2)) IN (%3)")
                .arg(table, keyColumn,
                     QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        if (!extra.isEmpty()) sql += QStringLiteral(" AND ") + extra;
        // The order holds within one chunk of keys. That is enough for bill lines, because the
        // lines of one bill share their number and so come from the same query.
        if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
        QSqlQuery q = source.exec(sql, params);
        const QSqlRecord rec = q.record();
        // Finds each column's place in the result once per query, before the rows are walked. A
        // place of -1 stands for a fixed column or for a field the source does not have.
        QList<int> at2;
        for (const SrcColumn& c : cols) {
            int i = c.field.isEmpty() ? -1 : rec.indexOf(c.field);
            // When the plain name is not in the result, SourceField is asked what this source
            // calls the field, and that name is looked up instead.
            if (i < 0 && !c.field.isEmpty()) {
                const QString ours = SourceField(source, table, c.field);
                if (!ours.isEmpty()) i = rec.indexOf(ours);
            }
            at2 << i;
        }
        while (NextRow(q)) {
            SrcRow row;
            for (int k = 0; k < cols.size(); ++k) {
                const SrcColumn& c = cols.at(k);
                // A field the source lacks becomes a null value and passes through the same
                // conversions as a null that was stored, so an older or smaller layout can still
                // be read.
                const QVariant v = at2.at(k) < 0 ? QVariant() : q.value(at2.at(k));
                switch (c.kind) {
                    case SrcKind::Fixed:
                        row << c.fixed;
                        break;
                    case SrcKind::Text:
                        row << NullText(v);
                        break;
                    case SrcKind::CardNumber:
                        row << MaskedCardNumber(NullText(v));
                        break;
                    case SrcKind::Number:
                        // A null stays null here, so an unknown amount is not stored as zero;
                        // NumberOr0 below hands the null to NullVal instead.
                        row << (v.isNull() ? QVariant() : QVariant(NullVal(v)));
                        break;
                    case SrcKind::NumberOr0:
                        row << NullVal(v);
                        break;
                    case SrcKind::Date: {
                        const QDate d = StoredDate(v);
                        // An empty or unreadable date is written as null and does not stop the
                        // import.
                        row << (d.isValid() ? SqlDateParam(d) : QVariant());
                        break;
                    }
                }
            }
            out << row;
        }
    }
    return out;
}

// Codes of keys that the company's table holds (trimmed, upper case). Company
// keys are stored trimmed and compare without letter case, so the index serves.
QSet<QString> sourceHeldCodes(const Db& db, const QString& table, const QString& column,
                              const QStringList& keys) {
    // The codes come back in the form the callers keep their own sets in, so they can be
    // subtracted directly. With no keys the loop runs no statement and the set is empty.
    QSet<QString> out;
    const int per = 300;
    for (int at = 0; at < keys.size(); at += per) {
        const QStringList part = keys.mid(at, per);
        QVariantList params;
        for (const QString& k : part) params << k.trimmed().toUpper();
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT DISTINCT UPPER(TRIM(%2)) FROM %1 WHERE %2 IN (%3)")
                         .arg(table, column,
                              QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                     params))
            out.insert(r.at(0).toString());
    }
    return out;
}

// Makes one comparable key from series and number: " s" and "12a" give "S/12A". The key is later
// split at its first slash, so a number such as 12/3 comes back whole, but a series must not
// contain a slash itself.
QString sourceBillKey(const QString& sr, const QString& billno) {
    return sr.trimmed().toUpper() + QLatin1Char('/') + billno.trimmed().toUpper();
}

// Copies the source rows of codes the company lacks; returns the codes written.
QSet<QString> copyMissingSourceMasters(const Db& source, const Db& company, const QString& table,
                                       const QString& sourceKey, const QString& companyKey,
                                       const QList<SrcColumn>& cols, const QStringList& codes) {
    // Blank codes drop out here and differently typed ones meet: "a1 " and "A1" are one wanted
    // code.
    QSet<QString> wanted;
    for (const QString& c : codes)
        if (!c.trimmed().isEmpty()) wanted.insert(c.trimmed().toUpper());
    // Codes the company already holds are taken out before the source is read, so an existing
    // account or item is left as it is, even where the source's details differ.
    wanted -=
        sourceHeldCodes(company, table, companyKey, QStringList(wanted.begin(), wanted.end()));
    if (wanted.isEmpty()) return {};
    const QList<SrcRow> rows =
        readSourceRows(source, table, sourceKey, QStringList(wanted.begin(), wanted.end()), cols);
    // One row per code: the source's first.
    const int keyAt = [&] {
        // The comparison ignores letter case because callers and lists spell the key differently:
        // "Acno" is asked for, "ACNo" is the target.
        for (int i = 0; i < cols.size(); ++i)
            if (cols.at(i).target.compare(companyKey, Qt::CaseInsensitive) == 0) return i;
        return 0;
    }();
    QList<SrcRow> kept;
    QSet<QString> done;
    for (const SrcRow& r : rows) {
        const QString code = r.at(keyAt).toString().trimmed().toUpper();
        // The source may hold one code several times, for example as "A1" and "a1 ". The first row
        // read wins and the others are passed over, so a code is inserted once.
        if (done.contains(code)) continue;
        done.insert(code);
        kept << r;
    }
    InsertImportRows(company, table, sourceTargetsOf(cols), kept);
    // These are the codes found in the source and inserted. A wanted code that the source does not
    // have is missing from the set, so callers can use its size as the count written.
    return done;
}

}  // namespace

namespace {

// What differs between the sale and the purchase bills.
struct SourceBillKind {
    // Also names the series lock, so that bills of both kinds with the same series are locked
    // apart.
    QString headTable;  // Sale or Pur
    QString lineKind;   // Rec_type of the lines
    QString status;     // ledger status of the posting
    // Both point at the static lists above, which live as long as the program, so a kind can be
    // copied freely.
    const QList<SrcColumn>* headCols;
    const QList<SrcColumn>* lineCols;
    // Positions of the series and the party code in headCols. They must be changed together with
    // that list.
    int hSr, hAcno;
    // When set, the Batch rows of the lines are copied too, the source must have a Batch table,
    // and the items of replaced bills are looked up as well as those of new ones.
    bool copiesBatches;
    // Called once per written header, after the rows of all bills have been inserted.
    void (*post)(const Db&, UnitOfWork&, const Parameters&, const QString&, Warnings&);
    GuardedKind (*guarded)();  // the bills' stamp
};

// Line columns shared by both kinds.
constexpr int kSrcLineBill = 0, kSrcLineIcode = 4, kSrcLineBhno = 6, kSrcLineSr = 18;

// Bills (series/number) the company holds among the numbers: headers and
// lines of the kind.
QSet<QString> heldSourceBills(const Db& db, const SourceBillKind& kind,
                              const QStringList& numbers) {
    // Headers and lines are both searched, so a bill of which only the lines remain still counts
    // as held and is asked about instead of getting a second set of lines.
    QSet<QString> out;
    for (int at = 0; at < numbers.size(); at += 300) {
        const QStringList part = numbers.mid(at, 300);
        QVariantList params;
        for (const QString& k : part) params << k.trimmed().toUpper();
        const QString in = QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','));
        // The number list stands in both halves of the UNION, so its values are bound twice with
        // the line kind between them: 300 numbers make 601 values.
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT SR, Billno FROM %2 WHERE Billno IN (%1) "
                                    "UNION SELECT SR, Billno FROM Sld WHERE Rec_type = ? AND "
                                    "Billno IN (%1)")
                         .arg(in, kind.headTable),
                     params + QVariantList{kind.lineKind} + params))
            out.insert(sourceBillKey(NullText(r.at(0)), NullText(r.at(1))));
    }
    return out;
}

// The source batches of the (item, batch) pairs that the company lacks.
void copyMissingBatches(const Db& source, const Db& company,
                        const QSet<QPair<QString, QString>>& pairs) {
    // The pairs must arrive trimmed and in upper case, as the caller builds them; they are
    // compared as they stand with the upper-case keys read below.
    QSet<QString> items;
    for (const auto& p : pairs) items.insert(p.first);
    const QStringList codes(items.begin(), items.end());
    QSet<QString> held;
    for (int at = 0; at < codes.size(); at += 300) {
        const QStringList part = codes.mid(at, 300);
        // Reads all batches of the items concerned, not just the wanted pairs, because the query
        // goes by item code alone. The pairs are then told apart in memory.
        for (const QVariantList& r : company.rows(
                 QStringLiteral("SELECT UPPER(TRIM(ICode)), UPPER(TRIM(Bhno)) FROM Batch WHERE "
                                "ICode IN (%1)")
                     .arg(QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                 QVariantList(part.begin(), part.end())))
            held.insert(NullText(r.at(0)) + QLatin1Char('|') + NullText(r.at(1)));
    }
    QSet<QString> wanted;
    for (const auto& p : pairs) {
        // The bar keeps the two parts distinct: item A1 with batch 2 gives "A1|2", item A with
        // batch 12 gives "A|12".
        const QString k = p.first + QLatin1Char('|') + p.second;
        if (!held.contains(k)) wanted.insert(k);
    }
    if (wanted.isEmpty()) return;
    QList<SrcRow> kept;
    for (const SrcRow& r : readSourceRows(source, QStringLiteral("Batch"), QStringLiteral("ICode"),
                                          codes, batchColumns())) {
        const QString k = r.at(0).toString().trimmed().toUpper() + QLatin1Char('|') +
                          r.at(1).toString().trimmed().toUpper();
        // remove() succeeds only the first time a key is met, so this line both picks the wanted
        // batches and drops repeats in the source.
        if (wanted.remove(k)) kept << r;
    }
    InsertImportRows(company, QStringLiteral("Batch"), sourceTargetsOf(batchColumns()), kept);
}

// Works in three stages: read the source bills and group them by key, ask about those the company
// holds, then write everything in one action. Reading and asking come first so that no lock is
// held while the user decides. An AppError from the table check leaves the company untouched.
SourceImportReport importSourceBills(const Db& source, const Db& company, const Parameters& params,
                                     const SourceBillKind& kind, const QList<SourceListRow>& rows,
                                     Prompts& ask) {
    SourceImportReport report;
    QStringList numbers;
    // Rows carry only a bill number, so ticking one number takes in that number's bills in every
    // series the source has.
    for (const SourceListRow& r : rows)
        if (r.ticked && !r.code.trimmed().isEmpty()) numbers << r.code.trimmed();
    numbers.removeDuplicates();
    // With nothing ticked the empty report goes back before any table is checked or locked.
    if (numbers.isEmpty()) return report;

    // Every table the import reads, or nothing: half a bill (a header without
    // its lines, lines without their party) is worse than none.
    QStringList needed{kind.headTable, QStringLiteral("Sld"), QStringLiteral("Head"),
                       QStringLiteral("Product")};
    if (kind.copiesBatches) needed << QStringLiteral("Batch");
    for (const QString& table : needed)
        if (!source.tableExists(table))
            throw AppError(QStringLiteral("The source database has no table %1.").arg(table));

    // The source bills of those numbers: headers, and lines by bill.
    const QList<SrcColumn>& hc = *kind.headCols;
    const QList<SrcColumn>& lc = *kind.lineCols;
    const QList<SrcRow> heads =
        readSourceRows(source, kind.headTable, QStringLiteral("Billno"), numbers, hc);
    // A source of our layout may hold a workstation's working copy of a
    // bill's lines beside them: the bill is its stored lines.
    QString lineKind = QStringLiteral("Rec_type = ?");
    if (source.columns(QStringLiteral("Sld"))
            .contains(QStringLiteral("WorkCopy"), Qt::CaseInsensitive))
        lineKind += QStringLiteral(" AND ") + NoWorkCopySql(QStringLiteral("Sld"));
    // Only lines of this kind are read, since sales and purchases share the Sld table. Sorting by
    // id within a number keeps the lines in the order they were stored.
    const QList<SrcRow> lines =
        readSourceRows(source, QStringLiteral("Sld"), QStringLiteral("Billno"), numbers, lc,
                       lineKind, {kind.lineKind}, QStringLiteral("Billno, id"));
    QMap<QString, SrcRow> headOf;
    QMap<QString, QList<SrcRow>> linesOf;
    for (const SrcRow& h : heads) {
        const QString k = sourceBillKey(h.at(kind.hSr).toString(), h.at(0).toString());
        // When the source holds a bill's header twice, the first one read is kept.
        if (!headOf.contains(k)) headOf.insert(k, h);
    }
    // Lines are grouped under their own key whether or not a header exists, so a bill that has
    // only lines is still found below.
    for (const SrcRow& l : lines)
        linesOf[sourceBillKey(l.at(kSrcLineSr).toString(), l.at(kSrcLineBill).toString())] << l;
    QStringList bills;  // in the list's order, each number's series sorted
    {
        // Takes the keys of headers and lines together, so a bill lacking one of the two is still
        // imported with what there is.
        QSet<QString> all(headOf.keyBegin(), headOf.keyEnd());
        for (auto it = linesOf.cbegin(); it != linesOf.cend(); ++it) all.insert(it.key());
        for (const QString& n : numbers) {
            QStringList ofNumber;
            // Number 12 held in series A and B gives "A/12" and "B/12". section() from 1 returns
            // all that follows the first slash, so numbers with a slash match too.
            for (const QString& k : all)
                if (k.section(QLatin1Char('/'), 1) == n.toUpper()) ofNumber << k;
            ofNumber.sort();
            bills += ofNumber;
        }
    }

    // The questions, before anything is written.
    const QSet<QString> heldBefore = heldSourceBills(company, kind, numbers);
    QSet<QString> replace, skip;
    for (const QString& k : bills) {
        if (!heldBefore.contains(k)) continue;
        // Asked once for each held bill. Any answer but Yes leaves the company's bill as it is.
        if (ask.ask(kAppTitle, kBillExistsQuestion, Icon::Critical) == Answer::Yes)
            replace.insert(k);
        else
            skip.insert(k);
    }

    Warnings warnings;
    RunAction(company, [&](UnitOfWork& uow) {
        // The report and warnings live outside the action, so they are cleared at its start; were
        // the body run again, counts and messages would not add up twice.
        report = SourceImportReport{};
        warnings = Warnings{};
        QSet<QString> series;
        for (const QString& k : bills) series.insert(k.section(QLatin1Char('/'), 0, 0));
        QStringList sorted(series.begin(), series.end());
        // Sorting makes two imports that share series name their locks in the same order, so
        // neither holds what the other waits for.
        sorted.sort();
        QList<LockKey> keys;
        for (const QString& s : sorted) keys << locks::documentSeries(kind.headTable, s);
        // The posting and the copying of accounts and items happen later in this same action, so
        // their locks are asked for here together with the series, before anything is read or
        // written.
        keys += LedgerPostingLocks(kind.status);
        keys << locks::masterCode(QStringLiteral("Head"), QStringLiteral("Acno"))
             << locks::masterCode(QStringLiteral("Product"), QStringLiteral("ICode"));
        uow.lock(keys);

        // Read again under the series locks: a bill another workstation
        // wrote since the questions is left.
        const QSet<QString> held = heldSourceBills(company, kind, numbers);
        // Every bill written, replaced or new, is claimed before its rows go
        // in: a screen holding the stored one is refused at its save.
        QList<DocumentKey> claimed;
        // The condition matches the loop below: a bill is claimed if it was not declined and is
        // either new or approved for replacement. The two must be changed together.
        for (const QString& k : bills)
            if (!skip.contains(k) && (!held.contains(k) || replace.contains(k)))
                claimed.append({k.section(QLatin1Char('/'), 0, 0), k.section(QLatin1Char('/'), 1)});
        ClaimForWriters(company, kind.guarded(), claimed);
        // New rows are gathered over all bills and inserted together after the loop, by which time
        // the old rows of every replaced bill are gone.
        QList<SrcRow> newHeads, newLines;
        QStringList partyCodes, itemCodes, posted;
        QSet<QPair<QString, QString>> touched, batchPairs;
        for (const QString& k : bills) {
            if (skip.contains(k)) {
                // Counts the bills the user declined; those another workstation wrote in the
                // meantime are listed by key in alreadyThere instead.
                ++report.left;
                continue;
            }
            const bool isReplace = replace.contains(k);
            // The user was not asked about this bill, because it was not there at the time, so it
            // is reported and not overwritten.
            if (held.contains(k) && !isReplace) {
                report.alreadyThere << k;
                continue;
            }
            const QString sr = k.section(QLatin1Char('/'), 0, 0);
            const QString no = k.section(QLatin1Char('/'), 1);
            if (isReplace) {
                // The old lines' items and batches are noted before the lines are deleted. An item
                // that the new version of the bill no longer contains would otherwise keep the
                // stock figures of the old one.
                for (const QVariantList& r : company.rows(
                         QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE Billno = ? AND SR = ? "
                                        "AND Rec_type = ?"),
                         {no, sr, kind.lineKind}))
                    touched.insert({NullText(r.at(0)), NullText(r.at(1))});
                // The line kind belongs in the condition because a purchase may have the same
                // series and number as a sale, and both keep their lines in Sld.
                company.execCount(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND SR = ? AND "
                                                 "Rec_type = ?"),
                                  {no, sr, kind.lineKind});
                company.execCount(QStringLiteral("DELETE FROM %1 WHERE Billno = ? AND SR = ?")
                                      .arg(kind.headTable),
                                  {no, sr});
                ++report.replaced;
            } else {
                ++report.written;
            }
            // A bill with lines but no header gets its lines written and its stock updated, but
            // brings no party and is not posted.
            if (headOf.contains(k)) {
                const SrcRow& h = headOf.value(k);
                newHeads << h;
                // The party is looked up in the source only for new bills; a replaced bill does
                // not add its party to the codes to copy.
                if (!isReplace) partyCodes << h.at(kind.hAcno).toString();
                posted << h.at(0).toString();
            }
            // value() gives an empty list for a header without lines, so the loop is simply
            // skipped.
            for (const SrcRow& l : linesOf.value(k)) {
                newLines << l;
                const QString icode = l.at(kSrcLineIcode).toString();
                const QString bhno = l.at(kSrcLineBhno).toString();
                // Sales gather item codes from new bills only, purchases from replaced bills as
                // well.
                if (!isReplace || kind.copiesBatches) itemCodes << icode;
                // Lines without an item code have no batch to look for. The pair is normalised
                // here because copyMissingBatches compares it as it stands.
                if (kind.copiesBatches && !icode.trimmed().isEmpty())
                    batchPairs.insert({icode.trimmed().toUpper(), bhno.trimmed().toUpper()});
                // Joins the pairs of the deleted lines, so the stock update covers what the bill
                // held before and what it holds now.
                touched.insert({icode, bhno});
            }
        }
        InsertImportRows(company, kind.headTable, sourceTargetsOf(hc), newHeads);
        InsertImportRows(company, QStringLiteral("Sld"), sourceTargetsOf(lc), newLines);
        // The source key is spelt Acno and the company's ACNo; the second spelling is the one
        // looked for among the account columns.
        copyMissingSourceMasters(source, company, QStringLiteral("Head"), QStringLiteral("Acno"),
                                 QStringLiteral("ACNo"), accountColumns(), partyCodes);
        if (kind.copiesBatches) copyMissingBatches(source, company, batchPairs);
        copyMissingSourceMasters(source, company, QStringLiteral("Product"),
                                 QStringLiteral("ICode"), QStringLiteral("ICode"), itemColumns(),
                                 itemCodes);
        // The posting is given bill numbers and not rows, so headers, lines and accounts must
        // already be in the tables at this point.
        for (const QString& no : posted) kind.post(company, uow, params, no, warnings);
        // Comes last, when the deleted lines are gone and the new lines, items and batches are all
        // in place.
        UpdateDocumentStock(company, touched);
    });
    // The posting's words about accounts the parameters lack, after the action.
    for (const QString& text : warnings.texts()) ask.tell(kAppTitle, text, Icon::Critical);
    return report;
}

}  // namespace

// A database file needs only its path. A server connection takes its settings from the given
// lines, with the location put in as the second one.
Db OpenImportSource(bool databaseFile, const QString& location, const QStringList& sqlLines) {
    if (databaseFile) return OpenSqliteFile(location.trimmed(), kImportConnName, false, true);
    // Short settings are padded with empty lines up to five, so the assignment to the second line
    // cannot run past the end of the list.
    QStringList lines = sqlLines;
    while (lines.size() < 5) lines << QString();
    lines[1] = location.trimmed();
    const Db db = OpenExchangeDatabase(lines, QStringLiteral("Sql.txt"), kImportConnName);
    // Asks the server to refuse writes for this session, so a statement sent to the source by
    // mistake cannot change it. Engines for which the dialect has no such statement give an empty
    // text and are left as they are.
    const QString readOnly = dialect::readOnlySessionSql(db.engine());
    if (!readOnly.isEmpty()) db.execPlain(readOnly);
    return db;
}

// The kind's numbers are places in saleHeaderColumns: 16 is Sr and 2 is Acno. Batches are not
// copied for sales; the sold items are, if the company lacks them.
SourceImportReport ImportSourceSales(const Db& source, const Db& company, const Parameters& params,
                                     const QList<SourceListRow>& rows, Prompts& ask,
                                     const std::function<void()>& step) {
    const SourceBillKind kind{QStringLiteral("Sale"),
                              QStringLiteral("S"),
                              kSaleStatus,
                              &saleHeaderColumns(),
                              &saleLineColumns(),
                              16,
                              2,
                              false,
                              &PostSaleLedger,
                              &guarded::saleBill};
    const SourceImportReport report = importSourceBills(source, company, params, kind, rows, ask);
    // The steps follow once the whole import is done, one per listed row, ticked or not, so a
    // progress bar sized by the list fills up. If the import throws, no step is made.
    for (int i = 0; i < rows.size(); ++i)
        if (step) step();
    return report;
}

// The numbers are places in purHeaderColumns: 16 is SR and 4 is Acno. Batches are copied because a
// purchase can bring in batches the company has not seen, and the source must then have a Batch
// table.
SourceImportReport ImportSourcePurchases(const Db& source, const Db& company,
                                         const Parameters& params, const QList<SourceListRow>& rows,
                                         Prompts& ask) {
    const SourceBillKind kind{QStringLiteral("Pur"),
                              QStringLiteral("P"),
                              kPurchaseStatus,
                              &purHeaderColumns(),
                              &purLineColumns(),
                              16,
                              4,
                              true,
                              &PostPurchaseLedger,
                              &guarded::purchaseBill};
    return importSourceBills(source, company, params, kind, rows, ask);
}

namespace {

// Serves tables whose key has the same name on both sides. The list of missing codes is worked out
// inside the action, under the lock on that key, so another holder of the lock cannot add one of
// the codes between the check and the insert.
SourceImportReport importSourceMasters(const Db& source, const Db& company, const QString& table,
                                       const QString& key, const QList<SrcColumn>& cols,
                                       const QList<SourceListRow>& rows,
                                       const std::function<void()>& step) {
    SourceImportReport report;
    // Blank or repeated codes may go in as they are; copyMissingSourceMasters weeds them out.
    QStringList codes;
    for (const SourceListRow& r : rows)
        if (r.ticked) codes << r.code;
    RunAction(company, [&](UnitOfWork& uow) {
        uow.lock({locks::masterCode(table, key)});
        // The count is assigned and not added, so it stays right even if the body runs again.
        report.written =
            copyMissingSourceMasters(source, company, table, key, key, cols, codes).size();
    });
    // One step per listed row after the action has ended, as for sales.
    for (int i = 0; i < rows.size(); ++i)
        if (step) step();
    return report;
}

}  // namespace

// The key is passed as Acno although the account columns spell the target ACNo; the lookup of the
// key column ignores letter case.
SourceImportReport ImportSourceAccounts(const Db& source, const Db& company,
                                        const QList<SourceListRow>& rows,
                                        const std::function<void()>& step) {
    return importSourceMasters(source, company, QStringLiteral("Head"), QStringLiteral("Acno"),
                               accountColumns(), rows, step);
}

// Copies the ticked items the company lacks, then the categories and manufacturers those items
// name. Items carry names and not codes for these, so the second part goes by name and must watch
// for codes that clash.
SourceImportReport ImportSourceItems(const Db& source, const Db& company,
                                     const QList<SourceListRow>& rows,
                                     const std::function<void()>& step) {
    SourceImportReport report;
    QStringList codes;
    for (const SourceListRow& r : rows)
        if (r.ticked) codes << r.code;
    RunAction(company, [&](UnitOfWork& uow) {
        report = SourceImportReport{};
        // All three tables are locked at the start, though categories and manufacturers come last,
        // because their held names and codes are checked before they are inserted.
        uow.lock({locks::masterCode(QStringLiteral("Company"), QStringLiteral("CompCode")),
                  locks::masterCode(QStringLiteral("IGroup"), QStringLiteral("GCode")),
                  locks::masterCode(QStringLiteral("Product"), QStringLiteral("ICode"))});
        const QSet<QString> copied = copyMissingSourceMasters(
            source, company, QStringLiteral("Product"), QStringLiteral("ICode"),
            QStringLiteral("ICode"), itemColumns(), codes);
        report.written = copied.size();
        // Category and manufacturer of the items copied, by name.
        QSet<QString> groups, makers;
        // The copied items are read from the source again to learn their category and
        // manufacturer. Items the company already had are not in the set, so their categories and
        // manufacturers are not brought in.
        for (const SrcRow& r :
             readSourceRows(source, QStringLiteral("Product"), QStringLiteral("ICode"),
                            QStringList(copied.begin(), copied.end()), itemColumns())) {
            if (!r.at(2).toString().trimmed().isEmpty())
                groups.insert(r.at(2).toString().trimmed().toUpper());
            if (!r.at(4).toString().trimmed().isEmpty())
                makers.insert(r.at(4).toString().trimmed().toUpper());
        }
        // Lets one loop serve both tables; their column lists agree in having the name first and
        // the code second.
        struct NamedMaster {
            QString table, nameColumn, codeColumn;
            const QList<SrcColumn>* cols;
            QSet<QString> names;
        };
        for (const NamedMaster& m :
             {NamedMaster{QStringLiteral("IGroup"), QStringLiteral("GName"),
                          QStringLiteral("GCode"), &categoryColumns(), groups},
              NamedMaster{QStringLiteral("Company"), QStringLiteral("CompName"),
                          QStringLiteral("CompCode"), &manufacturerColumns(), makers}}) {
            QSet<QString> wanted = m.names;
            // Names the company already holds need nothing more, whatever code they have there.
            wanted -= sourceHeldCodes(company, m.table, m.nameColumn,
                                      QStringList(wanted.begin(), wanted.end()));
            if (wanted.isEmpty()) continue;
            const QList<SrcRow> found = readSourceRows(
                source, m.table, m.nameColumn, QStringList(wanted.begin(), wanted.end()), *m.cols);
            QStringList theirCodes;
            for (const SrcRow& r : found) theirCodes << r.at(1).toString();
            // A code the company holds under another name is not written.
            QSet<QString> heldCode = sourceHeldCodes(company, m.table, m.codeColumn, theirCodes);
            QList<SrcRow> kept;
            for (const SrcRow& r : found) {
                const QString name = r.at(0).toString().trimmed().toUpper();
                const QString code = r.at(1).toString().trimmed().toUpper();
                // Only the first source row of a name is considered. If that row is turned down
                // for its code, a later row with the same name is not tried.
                if (!wanted.remove(name)) continue;
                // An empty code clashes with nothing, so rows without a code are accepted.
                if (!code.isEmpty() && heldCode.contains(code)) {
                    // The message holds table, code and name, for example "IGroup 7 SHIRTS", so
                    // the user can add the entry by hand under a free code.
                    report.notWritten << QStringLiteral("%1 %2 %3")
                                             .arg(m.table, r.at(1).toString(), r.at(0).toString());
                    continue;
                }
                // Marks the code as used within this run too: if SHIRTS and TROUSERS both come
                // with code 7, the first is written and the second is reported.
                heldCode.insert(code);
                kept << r;
            }
            // Inserted inside the same action as the items, so a failure here takes the items back
            // as well.
            InsertImportRows(company, m.table, sourceTargetsOf(*m.cols), kept);
        }
    });
    // Steps once per listed row, ticked or not, after the action has ended.
    for (int i = 0; i < rows.size(); ++i)
        if (step) step();
    return report;
}
