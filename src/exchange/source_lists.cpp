/*
 * Reads another database and returns lists of its bills, customers and items as rows of text cells
 * ready for a grid. Each list sets its seven column headings first, so a refused list still has
 * them, then checks the source, runs one query and formats the rows. The three bill lists share
 * one builder and differ only in the table and the name of the tax field. Bill fields are looked
 * up through SourceField, which lets one query serve sources that spell a field differently. A
 * table or bill field that is not there comes back as text in refusal, with no rows.
 */
#include "exchange/source_lists.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"

namespace {

// Our own names for fields an older source spells otherwise.
QString ourNameForSourceField(const QString& table, const QString& name) {
    // Both names are upper-cased for the comparison only, so the caller's spelling does not
    // matter. Total has a second name in Sale and Pur alone; TAX_AMT has one in every table.
    const QString t = table.toUpper(), n = name.toUpper();
    if (n == QLatin1String("TOTAL") && (t == QLatin1String("SALE") || t == QLatin1String("PUR")))
        return QStringLiteral("Samt");
    if (n == QLatin1String("TAX_AMT")) return QStringLiteral("TaxAmt");
    if (t == QLatin1String("COMPANY") && n == QLatin1String("MARGIN")) return QStringLiteral("Margen");
    // An empty result means that there is no second name to try.
    return {};
}

QString sourceNoTableText(const QString& table) {
    return QStringLiteral("The source database has no table %1.").arg(table);
}
QString sourceNoFieldText(const QString& table, const QString& field) {
    return QStringLiteral("The source database has no field %1 in table %2.").arg(field, table);
}

// A cell: empty for Null.
QString sourceCell(const QVariant& v, const std::function<QString(double)>& figure = {}) {
    if (v.isNull()) return {};
    // An empty std::function tests false, so a cell without a figure format is shown as plain
    // text.
    return figure ? figure(v.toDouble()) : v.toString();
}

QString sourceDateCell(const QVariant& v) {
    if (v.isNull()) return {};
    const QDate d = StoredDate(v);
    // A stored value that does not give a valid date is shown as it stands, so the user still sees
    // what the source holds.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

// Resolves every wanted field to a column of the source before it builds the query, so a source of
// another layout ends in a refusal naming the field and not in an SQL error.
SourceList sourceBillList(const Db& source, const QString& table, const QString& taxField,
                          const QDate& from, const QDate& upto) {
    SourceList out;
    out.columns = {{QStringLiteral("Bill No.")},
                   {QStringLiteral("Date")},
                   {QStringLiteral("Code")},
                   {QStringLiteral("Name"), 5000},
                   {QStringLiteral("Sub Total"), 0, true},
                   {QStringLiteral("Tax Amt"), 0, true},
                   {QStringLiteral("Bill Amt"), 0, true}};
    if (!source.tableExists(table)) {
        out.refusal = sourceNoTableText(table);
        return out;
    }
    // The order is fixed: cols.at(0) is the bill number used for sorting, cols.at(1) the date used
    // for the window, and the cells below take r.at(0) to r.at(6) in the same order as the
    // headings. A field added in the middle shifts all of these.
    const QStringList wanted = {QStringLiteral("Billno"), QStringLiteral("Vdate"),
                                QStringLiteral("Acno"),   QStringLiteral("ACNAME"),
                                QStringLiteral("Total"),  taxField,
                                QStringLiteral("BAMT")};
    QStringList cols;
    for (const QString& f : wanted) {
        const QString c = SourceField(source, table, f);
        if (c.isEmpty()) {
            // The first field not found ends the list. The text names the field as it was asked
            // for, not the second name that was also tried.
            out.refusal = sourceNoFieldText(table, f);
            return out;
        }
        cols << c;
    }
    // Column names come from the source's own catalogue; values are bound.
    const QList<QVariantList> rows = source.rows(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 <= ? ORDER BY %4")
            .arg(cols.join(QStringLiteral(", ")), table, cols.at(1), cols.at(0)),
        {SqlDateParam(from), SqlDateParam(upto)});
    for (const QVariantList& r : rows) {
        out.rows << QStringList{sourceCell(r.at(0)),
                                sourceDateCell(r.at(1)),
                                sourceCell(r.at(2)),
                                sourceCell(r.at(3)),
                                sourceCell(r.at(4), GroupedMoney),
                                sourceCell(r.at(5), Money),
                                sourceCell(r.at(6), Money)};
    }
    return out;
}

}  // namespace

// The name asked for wins when the source has both spellings. For Tax_Amt in Pur, a source with
// only TaxAmt gives "TaxAmt"; for Total in Chalan there is no second name, so a source without
// Total gives an empty string.
QString SourceField(const Db& source, const QString& table, const QString& name) {
    if (source.fieldExists(table, name)) return name;
    const QString ours = ourNameForSourceField(table, name);
    if (!ours.isEmpty() && source.fieldExists(table, ours)) return ours;
    return {};
}

SourceList ListSourceSales(const Db& source, const QDate& from, const QDate& upto) {
    // TaxAmt has no second name in ourNameForSourceField, so a Sale table without that field is
    // refused.
    return sourceBillList(source, QStringLiteral("Sale"), QStringLiteral("TaxAmt"), from, upto);
}
SourceList ListSourcePurchases(const Db& source, const QDate& from, const QDate& upto) {
    // Asked for by the older spelling, so that a source with either Tax_Amt or TaxAmt is accepted.
    return sourceBillList(source, QStringLiteral("Pur"), QStringLiteral("Tax_Amt"), from, upto);
}
SourceList ListSourceChallans(const Db& source, const QDate& from, const QDate& upto) {
    return sourceBillList(source, QStringLiteral("Chalan"), QStringLiteral("Tax_Amt"), from, upto);
}

SourceList ListSourceCustomers(const Db& source) {
    SourceList out;
    out.columns = {{QStringLiteral("Code"), 1200}, {QStringLiteral("Name"), 3000},
                   {QStringLiteral("Add1"), 3000}, {QStringLiteral("Add2"), 3000},
                   {QStringLiteral("Area"), 1500}, {QStringLiteral("Phone")},
                   {QStringLiteral("Email")}};
    QString sql;
    QVariantList params;
    // The Code field tells the two layouts apart: a Customer table without it is passed over and
    // Head is tried.
    if (source.tableExists(QStringLiteral("Customer")) &&
        source.fieldExists(QStringLiteral("Customer"), QStringLiteral("Code"))) {
        // This query and the one on Head select seven columns with the same meaning in the same
        // order, so one loop below fills the rows for both. Keep them in step with the headings.
        sql = QStringLiteral("SELECT Code, Name, add1, add2, Area, Phone, EMAIL FROM Customer "
                             "ORDER BY Name");
    } else if (source.tableExists(QStringLiteral("Head"))) {
        // Our layout keeps customers as accounts of type "C".
        sql = QStringLiteral("SELECT Acno, Acname, Add1, Add2, Area, Phno, Email FROM Head "
                             "WHERE ACType = ? ORDER BY Acname");
        params << QStringLiteral("C");
    } else {
        // Reached when neither layout fits; the text names Customer even if the table is there
        // without Code.
        out.refusal = sourceNoTableText(QStringLiteral("Customer"));
        return out;
    }
    for (const QVariantList& r : source.rows(sql, params)) {
        QStringList row;
        for (const QVariant& v : r) row << sourceCell(v);
        out.rows << row;
    }
    return out;
}

SourceList ListSourceItems(const Db& source) {
    SourceList out;
    out.columns = {{QStringLiteral("Code"), 1200},      {QStringLiteral("Name"), 3000},
                   {QStringLiteral("Category"), 1500},  {QStringLiteral("Manufacturer"), 1500},
                   {QStringLiteral("MRP"), 0, true},    {QStringLiteral("Sale Rate"), 0, true},
                   {QStringLiteral("Purchase Rate"), 0, true}};
    // Only a missing table is turned into a refusal here. The field names stand fixed in the query
    // and do not pass through SourceField.
    if (!source.tableExists(QStringLiteral("Product"))) {
        out.refusal = sourceNoTableText(QStringLiteral("Product"));
        return out;
    }
    for (const QVariantList& r : source.rows(QStringLiteral(
             "SELECT ICode, IName, IGroup, Company, MRP, SRate, PRate FROM Product ORDER BY ICode"))) {
        // Cells follow the order of the SELECT; the last three are rates, and a Null rate stays
        // empty instead of showing as zero.
        out.rows << QStringList{sourceCell(r.at(0)),        sourceCell(r.at(1)),
                                sourceCell(r.at(2)),        sourceCell(r.at(3)),
                                sourceCell(r.at(4), Money), sourceCell(r.at(5), Money),
                                sourceCell(r.at(6), Money)};
    }
    return out;
}
