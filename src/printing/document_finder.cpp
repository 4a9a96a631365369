#include "printing/document_finder.h"

#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "db/like.h"

namespace {

const QString kAmount = QStringLiteral("##,#0.00");

enum class Cell {
    Text,    // the field's text
    Amount,  // "##,#0.00", only when not Null
    Plain,   // the number as it stands, only when not Null
    Date,    // in the column's date form, always written
    None,    // a heading with no field
};

struct Col {
    const char* heading;
    const char* expr;  // a column or expression of the program's own
    Cell cell;
    const char* dateForm = nullptr;
};

struct ModeList {
    QString caption;
    QString table;
    QList<Col> cols;
};

const char* const kDmyMonth = "dd/MMM/yyyy";
const char* const kDmyDash = "dd-MMM-yyyy";
const char* const kShortDate = "dd/MM/yyyy";

FinderAlign alignOf(Cell c) {
    return c == Cell::Amount || c == Cell::Plain ? FinderAlign::Right : FinderAlign::Left;
}

QString cellText(const Col& col, const QVariant& v) {
    switch (col.cell) {
        case Cell::Text:
            return NullText(v);
        case Cell::Amount:
            return v.isNull() ? QString() : FormatNumber(NullVal(v), kAmount);
        case Cell::Plain:
            return v.isNull() ? QString() : PlainNumber(NullVal(v));
        case Cell::Date: {
            const QDate d = DateFromText(NullText(v));
            return d.isValid() ? QLocale::c().toString(d, QString::fromLatin1(col.dateForm))
                               : NullText(v);
        }
        case Cell::None:
            break;
    }
    return QString();
}

ModeList purchaseList() {
    return {QStringLiteral("Purchase Bill List"),
            QStringLiteral("Pur"),
            {{"Srno", "Billno", Cell::Text},
             {"Bill Date", "Vdate", Cell::Date, kDmyMonth},
             {"BillNo", "PBillno", Cell::Text},
             {"Party", "Acname", Cell::Text},
             {"Total", "Samt", Cell::Amount},
             {"Bill Amt", "Bamt", Cell::Amount},
             {"Tax Amt", "TaxAmt", Cell::Amount},
             {"Discount", "DiscAmt", Cell::Amount},
             {"Bal Amt", "BalAmt", Cell::Amount},
             {"", nullptr, Cell::None}}};
}

ModeList purchaseOrderList() {
    return {QStringLiteral("Purchase order List"),
            QStringLiteral("PORD"),
            {{"Ord no", "Billno", Cell::Text},
             {"Date", "VDate", Cell::Date, kDmyMonth},
             {"Ref. No.", "PBillNo", Cell::Text},
             {"Party", "AcName", Cell::Text},
             {"Total", "SAmt", Cell::Amount},
             {"Bill Amt", "BAmt", Cell::Amount},
             {"Tax Amt", "TaxAmt", Cell::Amount},
             {"Discount", "DiscAmt", Cell::Amount},
             {"Bal Amt", "BALAMT", Cell::Amount},
             {"", nullptr, Cell::None}}};
}

ModeList saleReturnList() {
    return {QStringLiteral("Sale Return "),
            QStringLiteral("SalR"),
            {{"Ret No", "Billno", Cell::Text},
             {"Date", "Vdate", Cell::Date, kDmyMonth},
             {"Customer", "Acname", Cell::Text},
             {"Total", "Samt", Cell::Amount},
             {"Bill Amt", "Bamt", Cell::Amount},
             {"Tax Amt", "TaxAmt", Cell::Amount},
             {"Discount", "Discount", Cell::Amount}}};
}

ModeList saleOrderList() {
    return {QStringLiteral("Sale List "),
            QStringLiteral("SORD"),
            {{"SR", "Sr", Cell::Text},
             {"Ord no", "BillNo", Cell::Text},
             {"Date", "VDate", Cell::Date, kDmyDash},
             {"Time", "InvTime", Cell::Text},
             {"Total", "SAmt", Cell::Amount},
             {"Bill Amt", "BAmt", Cell::Amount},
             {"Tax Amt", "TaxAmt", Cell::Amount},
             {"Discount", "Discount", Cell::Amount},
             {"Customer", "CustName", Cell::Text},
             {"Mobile", "Mobile", Cell::Text},
             {"Email", "EMAIL", Cell::Text},
             {"Address", "Add1", Cell::Text},
             {"Delivery Sch.", "DELIVERYTIME", Cell::Text},
             {"Delivery Status", "DELIVERYSTATUS", Cell::Text}}};
}

ModeList saleBillList() {
    return {QStringLiteral("Sale Bill List"),
            QStringLiteral("Sale"),
            {{"SR", "SR", Cell::Text},
             {"Billno", "Billno", Cell::Text},
             {"Bill Date", "Vdate", Cell::Date, kDmyDash},
             {"Account", "Acname", Cell::Text},
             {"Total", "Samt", Cell::Amount},
             {"Bill Amt", "Bamt", Cell::Amount},
             // The GST of the bill, shown only where the bill has a tax amount.
             {"Tax Amt",
              "CASE WHEN TaxAmt IS NULL THEN NULL ELSE COALESCE(CGSTAMT, 0) + "
              "COALESCE(SGSTAMT, 0) + COALESCE(IGSTAMT, 0) END",
              Cell::Amount},
             {"Discount", "Discount", Cell::Amount},
             {"Customer", "CUSTNAME", Cell::Text},
             {"Mobile", "Mobile", Cell::Text},
             {"Email", "email", Cell::Text},
             {"Address", "Add1", Cell::Text},
             {"INV TIME", "InvTime", Cell::Text}}};
}

ModeList proformaList() {
    return {QStringLiteral("Performa List"),
            QStringLiteral("PerForma"),
            {{"Billno", "Billno", Cell::Text},
             {"Bill Date", "Vdate", Cell::Date, kShortDate},
             {"Customer", "Acname", Cell::Text},
             {"Total", "Samt", Cell::Amount},
             {"Discount", "Discount", Cell::Amount},
             {"GST Total", "TaxAmt", Cell::Amount},
             {"Bill Amt", "Bamt", Cell::Amount}}};
}

ModeList purchaseApprovalList() {
    return {QStringLiteral("Purchase Approval "),
            QStringLiteral("Pura"),
            {{"Billno", "Billno", Cell::Text},
             {"Bill Date", "Vdate", Cell::Date, kDmyMonth},
             {"Party", "Acname", Cell::Text},
             {"Total", "Samt", Cell::Plain},
             {"Bill Amt", "Bamt", Cell::Plain},
             {"Tax Amt", "TaxAmt", Cell::Plain},
             {"Discount", "DiscAmt", Cell::Plain}}};
}

ModeList saleApprovalList() {
    return {QStringLiteral("Sale Approval "),
            QStringLiteral("Salea"),
            {{"Billno", "Billno", Cell::Text},
             {"Bill Date", "Vdate", Cell::Date, kShortDate},
             {"Customer", "Acname", Cell::Text},
             {"Total", "COALESCE(Samt, 0)", Cell::Plain},
             {"Bill Amt", "Bamt", Cell::Plain},
             {"Tax Amt", "TaxAmt", Cell::Plain},
             {"Discount", "Discount", Cell::Plain}}};
}

ModeList productList() {
    // Under the opening headings; the caption stays.
    return {QString(),
            QStringLiteral("Product"),
            {{"Product Code", "ICode", Cell::Text},
             {"Product Name", "IName", Cell::Text},
             {"Category ", "IGroup", Cell::Text},
             {"Packing", "Packing", Cell::Text},
             {"Quantity", "CurQty", Cell::Plain},
             {"STax", "Stax", Cell::Text},
             {"PTax", "PTax", Cell::Text},
             {"Cost Price", "Prate", Cell::Amount},
             {"Sale Price", "SRate", Cell::Amount},
             {"Entry Date", nullptr, Cell::None}}};
}

// "<lhs> LIKE ?" for each column, joined by OR; one bound prefix per column.
QString anyStartsWith(Engine e, const QStringList& lhs, const QString& search,
                      QVariantList& params) {
    QStringList parts;
    for (const QString& l : lhs) {
        parts << LikeSql(e, l);
        params << LikePattern(search, LikeMatch::StartsWith);
    }
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

}  // namespace

QString FinderOpeningCaption() { return QStringLiteral("Products Viewer"); }

QList<FinderColumn> FinderOpeningColumns() {
    QList<FinderColumn> cols;
    for (const Col& c : productList().cols) cols << FinderColumn{QString::fromLatin1(c.heading)};
    cols[4].align = FinderAlign::Centre;
    cols[7].align = FinderAlign::Right;
    cols[8].align = FinderAlign::Right;
    while (cols.size() < kFinderColumns) cols << FinderColumn{};
    return cols;
}

std::optional<FinderList> LoadFinderList(const Db& db, const FinderQuery& q) {
    const Engine e = db.engine();
    const QString& m = q.mode;
    const QString s = q.search.trimmed();
    const QString series = q.series.trimmed();
    // A typed amount matches the figure with its two decimals ("1180.0" finds
    // 1180.00), the same on both engines, not each engine's text of a double.
    const QString billAmount = dialect::amountText(e, QStringLiteral("Bamt"));

    ModeList mode;
    QStringList where;
    QVariantList params;
    QString order = QStringLiteral("Billno DESC");
    const bool dated = m != QLatin1String("Product");
    if (dated) {
        where << QStringLiteral("Vdate >= ? AND Vdate <= ?");
        params << SqlDateParam(q.from) << SqlDateParam(q.upto);
    }

    if (m == QLatin1String("Purchase") || m == QLatin1String("PurchaseBatch")) {
        mode = purchaseList();
        where << QStringLiteral("SR = ?");
        params << series;
        if (!s.isEmpty()) {
            where << anyStartsWith(
                e, {billAmount, QStringLiteral("PBillno"), QStringLiteral("Acname")}, s, params);
            order = QStringLiteral("Billno");
        }
    } else if (m == QLatin1String("Purchaseord")) {
        mode = purchaseOrderList();
    } else if (m == QLatin1String("SaleReturn")) {
        mode = saleReturnList();
    } else if (m == QLatin1String("SORD")) {
        mode = saleOrderList();
        // A blank series lists the orders of every series.
        if (!series.isEmpty()) {
            where << QStringLiteral("Sr = ?");
            params << series;
        }
        if (!s.isEmpty()) {
            where << anyStartsWith(e,
                                   {QStringLiteral("BillNo"), QStringLiteral("Mobile"),
                                    QStringLiteral("EMAIL"), QStringLiteral("CustName")},
                                   s, params);
            order = QStringLiteral("BillNo");
        }
    } else if (m == QLatin1String("Sale2") || m == QLatin1String("SaleBatch")) {
        mode = saleBillList();
        where << QStringLiteral("SR = ?");
        params << series;
        switch (q.option) {
            case FinderSearch::BillNo:
                where << anyStartsWith(e, {QStringLiteral("Billno")}, s, params);
                break;
            case FinderSearch::Name:
                where << anyStartsWith(e,
                                       {QStringLiteral("Acname"), QStringLiteral("CUSTNAME"),
                                        QStringLiteral("Mobile"), QStringLiteral("email")},
                                       s, params);
                break;
            case FinderSearch::Date:
                break;
            case FinderSearch::BillAmt:
                where << anyStartsWith(e, {billAmount}, s, params);
                break;
            case FinderSearch::NameMobileEmail:
                where << anyStartsWith(
                    e,
                    {QStringLiteral("Mobile"), QStringLiteral("email"), QStringLiteral("CUSTNAME")},
                    s, params);
                break;
        }
        order = QStringLiteral("Billno");
    } else if (m == QLatin1String("PerForma")) {
        // Only the sale proformas: the proforma invoice screen loads no other.
        mode = proformaList();
        where << QStringLiteral("SR = ?");
        params << QStringLiteral("S");
    } else if (m == QLatin1String("PERFORMAPUR")) {
        mode = proformaList();
        where << LikeSql(e, QStringLiteral("Billno"));
        params << LikePattern(QStringLiteral("K"), LikeMatch::StartsWith);
    } else if (m == QLatin1String("PurApproval")) {
        mode = purchaseApprovalList();
    } else if (m == QLatin1String("SaleApproval")) {
        mode = saleApprovalList();
    } else if (m == QLatin1String("Product")) {
        mode = productList();
        order = QStringLiteral("id");
    } else {
        return std::nullopt;
    }

    QStringList fields;
    for (const Col& c : mode.cols)
        if (c.expr) fields << QString::fromLatin1(c.expr);
    QString sql = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + mode.table;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order;

    FinderList list;
    list.caption = mode.caption;
    for (const Col& c : mode.cols)
        list.columns << FinderColumn{QString::fromLatin1(c.heading), alignOf(c.cell)};
    if (m == QLatin1String("Product"))
        list.columns = FinderOpeningColumns().mid(0, mode.cols.size());

    QSqlQuery query = db.exec(sql, params);
    while (NextRow(query)) {
        QStringList row;
        int field = 0;
        for (const Col& c : mode.cols)
            row << (c.expr ? cellText(c, query.value(field++)) : QString());
        list.rows << row;
    }
    return list;
}

std::optional<FinderHandBack> FinderPick(const QString& mode, const QStringList& row,
                                         const QString& billingScreen) {
    if (row.isEmpty()) return std::nullopt;
    const QString first = row.value(0);
    FinderHandBack r;
    if (mode == QLatin1String("Purchase") || mode == QLatin1String("Purchaseord")) {
        r.form = mode == QLatin1String("Purchase") ? QStringLiteral("frmPurchase")
                                                   : QStringLiteral("frmPurchaseOrderEntry");
        r.series = first.left(1);
        r.number = first;
    } else if (mode == QLatin1String("SaleReturn")) {
        r.form = QStringLiteral("frmSaleReturn");
        r.number = first;
    } else if (mode == QLatin1String("SORD") || mode == QLatin1String("Sale2")) {
        r.form = mode == QLatin1String("SORD") ? QStringLiteral("frmSaleOrder") : billingScreen;
        r.series = first;
        r.number = row.value(1);
    } else if (mode == QLatin1String("PerForma") || mode == QLatin1String("PERFORMAPUR")) {
        r.form = mode == QLatin1String("PerForma") ? QStringLiteral("frmPerformaInv")
                                                   : QStringLiteral("frmPerformaPurchase");
        r.number = first;
    } else {
        return std::nullopt;
    }
    return r;
}

SheetRows FinderSheet(const QStringList& headings, const QList<QStringList>& rows) {
    SheetRows shown;
    shown.reserve(rows.size());
    for (const QStringList& r : rows) shown << r.mid(0, kFinderExportColumns);
    return HeadedRows(headings.mid(0, kFinderExportColumns), shown);
}
