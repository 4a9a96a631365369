/*
 * Turns a saved document, or rows a caller supplies, into rows of the staging tables LOCALSALE
 * (headers) and LOCALSLD (lines), from which a report prints. The document functions hand stage()
 * a lambda that reads the databases into a Document in memory, and only then does
 * WriteStagedDocument replace the staged rows. Small helpers each set one group of columns on a
 * row, and the document functions combine them. The staging is a single shared place behind
 * gTempConn, so staging a document replaces the one before it. A failed build or write empties it
 * and rethrows the first error.
 */
#include "printing/report_staging.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>
#include <optional>
#include <utility>

#include "common/amount_words.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/app_context.h"
#include "schema/staging_file.h"

namespace {

// A row read with "SELECT *": column names in lower case (PostgreSQL gives
// them so, SQLite as created).
using Row = QHash<QString, QVariant>;
using MaybeRow = std::optional<Row>;

// Keys are folded to lower case so that the same lookup works on both databases. Where a query
// returns two columns of one name the later value replaces the earlier, which is why the joined
// query below gives the batch columns names of their own.
QList<Row> readRows(const Db& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = db.exec(sql, params);
    QList<Row> out;
    while (NextRow(q)) {
        const QSqlRecord rec = q.record();
        Row r;
        for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i).toLower(), q.value(i));
        out << std::move(r);
    }
    return out;
}

// Reads the whole result and keeps its first row, so it suits lookups by key. No match is nullopt,
// which col() turns into Null columns, so callers need no test of their own before reading.
MaybeRow readRow(const Db& db, const QString& sql, const QVariantList& params) {
    QList<Row> rows = readRows(db, sql, params);
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

// A column of a row that may be missing: Null when the row or column is.
QVariant col(const MaybeRow& r, const char* name) {
    // The name is folded like the keys, so callers may write it in any case. A name the row does
    // not have gives a Null and no error: a misspelt column shows up only as an empty or zero
    // field on the print.
    return r ? r->value(QString::fromLatin1(name).toLower()) : QVariant();
}
QVariant col(const Row& r, const char* name) { return r.value(QString::fromLatin1(name).toLower()); }

// --- Value forms --------------------------------------------------------------
QString text(const QVariant& v) { return NullText(v); }

// A calendar date in the program's short date form; other text as it stands.
QString dateText(const QVariant& v) {
    // Handles the forms a date column can arrive in: a QDate, a QDateTime, or text. Text such as
    // "2024-03-05 10:20" is matched by its first ten characters and the time is dropped.
    if (v.isNull()) return QString();
    if (v.metaType().id() == QMetaType::QDate) return DateDMY(v.toDate());
    if (v.metaType().id() == QMetaType::QDateTime) return DateDMY(v.toDateTime().date());
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T].*)?$)"));
    const QString s = v.toString().trimmed();
    const auto m = iso.match(s);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The pattern checks digits only, so "2024-02-30" matches but makes no valid QDate. It
        // then falls through and is printed as it was stored.
        if (d.isValid()) return DateDMY(d);
    }
    return s;
}

// "#0.00"; a Null gives "".
QString money(const QVariant& v) { return v.isNull() ? QString() : FormatNumber(NullVal(v), QStringLiteral("#0.00")); }
// "#0.00" with a Null as 0.
QString money0(const QVariant& v) { return FormatNumber(NullVal(v), QStringLiteral("#0.00")); }
// Shortest text of at most 15 significant digits; Null as 0.
QString number(double x) { return PlainNumber(x); }
// An int such as a line number goes to the double overload, since that is a standard conversion
// and QVariant would need a constructor. A QVariant comes here, where a Null prints as 0.
QString number(const QVariant& v) { return PlainNumber(NullVal(v)); }

// A Null amount is worded as zero, so the amount in words is filled even where the figure beside
// it stays empty.
QString inWords(const QVariant& amount) {
    return AmountInWordsToPaisa(NullVal(amount)) + QStringLiteral(" Only");
}

using Staged = StagedRow;

// closeAfter tells stage() to close the staging connection once the rows are written. The sale
// bill and the sale order set it; the other documents leave the connection open.
struct Document : StagedDocument {
    bool closeAfter = false;
};

// Names, marks and values are built in one pass, so the nth mark belongs to the nth name. Values
// are bound, but table and column names become part of the SQL text and must therefore come from
// the program. The row needs at least one column, or the statement has empty lists.
void insertRow(const Db& db, const QString& table, const Staged& row) {
    QStringList names, marks;
    QVariantList values;
    for (const auto& [name, value] : row.cols()) {
        names << name;  // our own column names, never data
        marks << QStringLiteral("?");
        values << value;
    }
    // Prepared once per column set: a ledger's print writes thousands of rows.
    db.execCount(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
}

// stage() may have closed the connection after the last document, so both stage() and
// ClearDocumentStaging come through here before they touch gTempConn.
void ensureTempConn() {
    if (!gTempConn.valid()) OpenTempConnection();
}

// Starts no action of its own. Callers run it inside RunAction, so that both tables are emptied
// together and, when a document is written, together with its inserts.
void clearTables(const Db& db) {
    db.exec(QStringLiteral("DELETE FROM LOCALSALE"));
    db.exec(QStringLiteral("DELETE FROM LOCALSLD"));
}

// Builds the document from the company's tables and stages it; a failure of
// the reads leaves the staging empty too.
template <typename Build>
void stage(Build build) {
    // The connection is made ready first because the failure path below needs it too, to empty the
    // staging.
    ensureTempConn();
    Document doc;
    try {
        doc = build();
    } catch (...) {
        try {
            // An empty document clears both tables and inserts nothing. Without this a failed
            // build would leave the previous document staged, and a report run afterwards would
            // print it.
            WriteStagedDocument(gTempConn, {});
        } catch (...) {
            // The first failure is the one the caller needs to hear about.
        }
        // The inner handler has ended by now, so this rethrows the failure of build() and not one
        // raised while clearing.
        throw;
    }
    // Stands outside the try because WriteStagedDocument empties the staging itself when it fails.
    // In that case the close below is not reached and the connection stays open.
    WriteStagedDocument(gTempConn, doc);
    if (doc.closeAfter) gTempConn.close();
}

// --- Shared reads ---------------------------------------------------------------
MaybeRow company() {
    // The company record is in the main database, keyed by gInstDir, while the documents are read
    // from the company's own. Most callers read a header only when this row is found; without it
    // they still stage the lines.
    return readRow(gMainConn, QStringLiteral("SELECT * FROM MComp WHERE INSTDIR = ?"), {gInstDir});
}
MaybeRow header(const QString& table, const QString& billNo, const Db& db = gCompanyConn) {
    // table is one of our own names
    return readRow(db, QStringLiteral("SELECT * FROM %1 WHERE Billno = ?").arg(table), {billNo});
}
// The default connection is evaluated at each call, so it is gCompanyConn as it stands then. A
// caller working on another database must pass its own Db to each of these lookups.
MaybeRow party(const QVariant& acno, const Db& db = gCompanyConn) {
    return readRow(db, QStringLiteral("SELECT * FROM Head WHERE Acno = ?"), {NullText(acno)});
}
MaybeRow customer(const QVariant& mobile, const Db& db = gCompanyConn) {
    return readRow(db, QStringLiteral("SELECT * FROM CUSTOMER WHERE MOBILE = ?"),
                   {NullText(mobile)});
}
MaybeRow salesman(const QVariant& code, const Db& db = gCompanyConn) {
    return readRow(db, QStringLiteral("SELECT * FROM SMan WHERE SCode = ?"), {NullText(code)});
}
// A batch is found by item and batch number together; the batch number alone does not decide it.
MaybeRow batch(const QVariant& icode, const QVariant& bhno, const Db& db = gCompanyConn) {
    return readRow(db, QStringLiteral("SELECT * FROM Batch WHERE ICode = ? AND Bhno = ?"),
                   {NullText(icode), NullText(bhno)});
}
// Takes no Db and reads gCompanyConn. The order report, which can be given another connection,
// stages the tax code as the line holds it and does not come here.
MaybeRow taxCode(const QVariant& code) {
    return readRow(gCompanyConn, QStringLiteral("SELECT * FROM Tax WHERE TaxCode = ?"), {NullText(code)});
}
MaybeRow item(const QVariant& icode, const Db& db = gCompanyConn) {
    return readRow(db, QStringLiteral("SELECT * FROM Product WHERE ICode = ?"), {NullText(icode)});
}
// How a saved document's lines are told from lines still being typed under
// its number at another workstation: the sale side stamps them counter "B",
// every other save clears the workstation's name.
enum class LinesSavedBy { Counter, Owner };
// The saved document's lines of a kind.
QList<Row> lines(const QString& table, const QString& billNo, const char* kind,
                 LinesSavedBy savedBy, const Db& db = gCompanyConn) {
    // The two settings go to SavedDocumentLineSql, which supplies the condition that keeps unsaved
    // lines out. Choosing the wrong LinesSavedBy for a document would test its lines by the other
    // side's mark.
    WorkingLineKind k;
    k.table = table;
    k.savedByCounter = savedBy == LinesSavedBy::Counter;
    // table comes from the callers below, never from input.
    return readRows(
        db,
        QStringLiteral("SELECT * FROM %1 WHERE Billno = ? AND Rec_Type = ? AND ").arg(table) +
            SavedDocumentLineSql(k, table),
        {billNo, QString::fromLatin1(kind)});
}
// Lines of a proforma document, each with its batch (none: Null batch columns).
QList<Row> linesWithBatch(const QString& billNo, const char* kind) {
    // The LEFT JOIN keeps a line that has no batch, and the match on Batch stands in the ON clause
    // because in the WHERE it would drop such lines. The B_ names keep the batch's Rate and MRP
    // columns apart from the line's. The join counts on one Batch row for each Bhno and ICode: a
    // second would print the line twice.
    return readRows(
        gCompanyConn,
        QStringLiteral(
            "SELECT Batch.LotNo AS B_LOTNO, Sld.Billno, Sld.Vdate, Sld.ICode, Sld.Iname, "
            "Sld.Qnty, Sld.Free, Sld.Rate, Sld.Total, Sld.Disc, Sld.Bhno, Sld.Colour, "
            "Sld.SSize, Sld.Tax, Sld.Srno, Batch.Mrp AS B_MRP, Batch.SRate AS B_SRATE, "
            "Batch.NRate AS B_NRATE, Batch.PRate AS B_PRATE FROM Sld LEFT JOIN Batch "
            "ON Batch.Bhno = Sld.Bhno AND Batch.ICode = Sld.ICode "
            "WHERE Sld.Billno = ? AND Sld.Rec_Type = ? AND ") +
            SavedLineSql(),
        {billNo, QString::fromLatin1(kind)});
}

// Phone1 is the company's own unless the document stages another text there.
void companyColumns(Staged& s, const MaybeRow& c,
                    const std::optional<QString>& phone1 = std::nullopt) {
    // With no company row the columns are still set, from Nulls. phone1 replaces the company's
    // Phone1 when it is given, even with an empty text; the note report passes its joined contact
    // line this way.
    s.set("Company", text(col(c, "Company")))
        .set("Add1", text(col(c, "Add1")))
        .set("Add2", text(col(c, "Add2")))
        .set("City", text(col(c, "State")))  // the company record has no city
        .set("Phone1", phone1.value_or(text(col(c, "Phone1"))))
        .set("Phone2", text(col(c, "Phone2")))
        .set("Fax", text(col(c, "Fax")))
        .set("VatNo", text(col(c, "VatNo")))
        .set("CstNo", text(col(c, "CstNo")))
        .set("TinNo", text(col(c, "TinNo")));
}
QString forCompany(const MaybeRow& c) { return QStringLiteral("For  ") + text(col(c, "Company")); }

// A party that was not found still gets the three columns, so callers pass the lookup's result
// without testing it.
void partyColumns(Staged& s, const MaybeRow& p) {
    s.set("SAdd1", text(col(p, "Add1"))).set("SAdd2", text(col(p, "Add2"))).set("SPhone", text(col(p, "Phno")));
}

// The date on the closing row is the day of printing, not the document's date.
Staged closingRow(const QString& billNo) { return StagingClosingRow(billNo, Today()); }

// The taxable value and tax of a line amount (T) after its discount (D) and
// the bill discount (R), both of T as the bill takes them, under a tax
// code's STax (S) and TaxRate (G).
struct LineMath {
    // ntotal is the taxable value, idisc the part taken off at the STax percentage, taxamt the tax
    // on ntotal, and tdiscamt everything between the line amount and ntotal.
    double ntotal, idisc, taxamt, tdiscamt;
};
LineMath lineMath(double T, double D, double R, double S, double G) {
    // Both discounts are taken from T and not one after the other: T 1000, D 10 and R 5 give 1000
    // - 100 - 50 = 850, where compounding would give 855.
    const double N = T - T * D * 0.01 - T * R * 0.01;
    LineMath m{};
    // Continuing with N 850, S 10 and G 18: idisc is 85, ntotal 765, taxamt 137.70 and tdiscamt
    // 1000 - 765 = 235. With S at 0, idisc is 0 and ntotal stays 850.
    m.idisc = N * S * 0.01;
    m.ntotal = N - N * S * 0.01;
    m.taxamt = m.ntotal * G * 0.01;
    m.tdiscamt = T - m.ntotal;
    return m;
}

// A saved line prints the taxable value and tax its save settled (the books
// and the returns read the same), not a second working out.
LineMath storedLineMath(const Row& line, LineMath m) {
    // A Null TaxValue marks a line without settled figures, and the worked-out ones are kept. A
    // stored 0 is not Null and is used as it is.
    const QVariant taxable = col(line, "TaxValue");
    if (taxable.isNull()) return m;
    const double T = NullVal(col(line, "Total"));
    m.ntotal = NullVal(taxable);
    // The three taxes are added with a Null as 0. With Total 1000, TaxValue 850 and CGST and SGST
    // of 76.50 each, taxamt becomes 153 and tdiscamt 150. idisc has no stored counterpart here and
    // keeps its worked-out value.
    m.taxamt = NullVal(col(line, "IGSTAMT")) + NullVal(col(line, "CGSTAMT")) +
               NullVal(col(line, "SGSTAMT"));
    m.tdiscamt = T - m.ntotal;
    return m;
}

// Reads the line's stored rates and amounts, so these columns do not depend on the tax code
// lookup. A Null prints as 0.00.
void gstColumns(Staged& s, const Row& line) {
    s.set("IGSTRATE", money0(col(line, "IGSTRATE")))
        .set("IGSTAMT", money0(col(line, "IGSTAMT")))
        .set("CGSTRATE", money0(col(line, "CGSTRATE")))
        .set("CGSTAMT", money0(col(line, "CGSTAMT")))
        .set("SGSTRATE", money0(col(line, "SGSTRATE")))
        .set("SGSTAMT", money0(col(line, "SGSTAMT")));
}

// Rate is formatted to two decimals and stays empty for a Null, while Qnty is printed as stored.
void lineHead(Staged& s, const Row& line) {
    s.set("Billno", text(col(line, "Billno")))
        .set("Vdate", dateText(col(line, "Vdate")))
        .set("Iname", text(col(line, "Iname")))
        .set("Icode", text(col(line, "ICode")))
        .set("Rate", money(col(line, "Rate")))
        .set("Qnty", text(col(line, "Qnty")));
}

// The columns every line has after its head; the tax as the document stages it.
void lineBody(Staged& s, const Row& line, const QString& tax, int srno) {
    // Tax comes from the caller because documents differ: some print the rate found under the tax
    // code, others the code itself. srno is the caller's running count, not a number stored with
    // the line.
    s.set("Total", money(col(line, "Total")))
        .set("Disc", text(col(line, "Disc")))
        .set("Tax", tax)
        .set("BHNO", text(col(line, "Bhno")))
        .set("Colour", text(col(line, "Colour")))
        .set("SSize", text(col(line, "SSize")))
        .set("srno", number(srno));
}

// A line with nothing between its head and its body.
Staged documentLine(const Row& line, const QString& tax, int srno) {
    // Used where no column belongs between the two halves. saleLine calls the halves itself
    // because it sets Free between them.
    Staged s;
    lineHead(s, line);
    lineBody(s, line, tax, srno);
    return s;
}

// A sale-side line's batch, tax code and item, and its arithmetic under the
// bill discount R.
struct PricedLine {
    // The lookups are kept beside the arithmetic so that the caller can print batch and item
    // columns without reading them again.
    MaybeRow batch, tax, item;
    double taxRate;
    LineMath math;
};
// Reads through the default connection only. A tax code that is not found makes both percentages
// 0, so the worked-out tax is 0; figures stored on the line still take precedence in
// storedLineMath.
PricedLine pricedLine(const Row& line, double R) {
    const MaybeRow b = batch(col(line, "ICode"), col(line, "Bhno"));
    const MaybeRow t = taxCode(col(line, "Tax"));
    const MaybeRow p = item(col(line, "ICode"));
    const double G = NullVal(col(t, "TaxRate"));
    return {b, t, p, G,
            storedLineMath(line, lineMath(NullVal(col(line, "Total")), NullVal(col(line, "Disc")),
                                          R, NullVal(col(t, "STax")), G))};
}

// MRP, page, kind, lot and packing of a sale-side line.
void pageColumns(Staged& s, const QString& mrp, int pageNo, const QString& recType,
                 const MaybeRow& b, const MaybeRow& p) {
    // The caller formats the MRP, since documents treat a missing batch differently. The item's
    // Packing is staged in CHNO, and the purchase reports use that column for it too.
    s.set("MRP", mrp)
        .set("PAGENO", number(pageNo))
        .set("REC_TYPE", recType)
        .set("Lotno", text(col(b, "LotNo")))
        .set("CHNO", text(col(p, "Packing")));
}

// The line's taxable value and taxes, and the item's HSN code.
void taxColumns(Staged& s, const Row& line, const LineMath& m, const MaybeRow& p) {
    // These four keep up to 15 significant digits, unlike the tax columns from gstColumns, which
    // are cut to two decimals.
    s.set("TDISCAMT", number(m.tdiscamt))
        .set("TAXAMT", number(m.taxamt))
        .set("NTOTAL", number(m.ntotal))
        .set("IDISC", number(m.idisc));
    gstColumns(s, line);
    s.set("HSNCODE", text(col(p, "HSNCODE")));
}

// A sale bill line or return line, with the bill discount R.
Staged saleLine(const Row& line, bool isReturn, double R, int srno, int pageNo) {
    // isReturn changes three things: Free is printed as stored instead of as a number with Null as
    // 0, REC_TYPE is "L" instead of "S", and the item's group and company are left out.
    const PricedLine x = pricedLine(line, R);
    Staged s;
    lineHead(s, line);
    s.set("Free", isReturn ? text(col(line, "Free")) : number(col(line, "Free")));
    lineBody(s, line, number(x.taxRate), srno);
    pageColumns(s, number(col(x.batch, "Mrp")), pageNo,
                isReturn ? QStringLiteral("L") : QStringLiteral("S"), x.batch, x.item);
    s.set("MFG", text(col(line, "MFG")))
        .set("EXP", text(col(line, "EXP")))
        .set("STYLE", text(col(line, "STYLE")))
        .set("Remark", text(col(line, "REMARK")))
        .set("SMAN", text(col(line, "SMan")));
    taxColumns(s, line, x.math, x.item);
    // On a line row Company holds the item's company; on a header row the same column name holds
    // the firm that prints the bill.
    if (!isReturn) s.set("Category", text(col(x.item, "IGroup"))).set("Company", text(col(x.item, "Company")));
    return s;
}

// The header columns every sale-side document shares after the company.
void saleHeadStart(Staged& s, const Row& h) {
    // Also the start of the purchase headers, through documentHead or purchaseHeadStart, so a
    // change here reaches both sides.
    s.set("Billno", text(col(h, "Billno")))
        .set("VDate", dateText(col(h, "Vdate")))
        .set("AcName", text(col(h, "Acname")))
        .set("SAmt", money(col(h, "Samt")));
}

// The company and the document's own first columns.
void documentHead(Staged& s, const MaybeRow& c, const Row& h) {
    companyColumns(s, c);
    saleHeadStart(s, h);
}

// Discount (from the document's discount column), tax, bill amount and the
// amount in words; `amount` is the document's form of the first two (money:
// a Null stays empty, money0: a Null is 0.00).
void amountColumns(Staged& s, const Row& h, const char* discountColumn,
                   QString (*amount)(const QVariant&)) {
    // The chosen form applies to Discount and TaxAmt only. Bamt stays empty for a Null, while
    // InWord then words a zero.
    s.set("Discount", amount(col(h, discountColumn)))
        .set("TaxAmt", amount(col(h, "TaxAmt")))
        .set("Bamt", money(col(h, "Bamt")))
        .set("InWord", inWords(col(h, "Bamt")));
}

// DrCr as the document stages it, then who made the document and when.
void stampColumns(Staged& s, const Row& h, const QString& drCr) {
    // DrCr is passed in ready because the documents disagree on it: some stage the header's value
    // and others a fixed 0.
    s.set("DrCr", drCr)
        .set("InvTime", text(col(h, "InvTime")))
        .set("InvUser", text(col(h, "InvUser")));
}

// The customer as the document names them.
void customerColumns(Staged& s, const Row& h) {
    // These come from the document's own header, so they show the customer as written there even
    // if the customer record has changed since.
    s.set("Mobile", text(col(h, "Mobile")))
        .set("CustName", text(col(h, "CUSTNAME")))
        .set("CustAdd1", text(col(h, "Add1")))
        .set("CustAdd2", text(col(h, "ADD2")));
}
// The rest of the customer's address, from the customer record.
void customerRecordColumns(Staged& s, const MaybeRow& cu) {
    // Complements customerColumns: the two address lines come from the document, and the third
    // line, area, city and e-mail from the record found by mobile number. With no record the
    // columns are set from Nulls.
    s.set("CustAdd3", text(col(cu, "ADD3")))
        .set("CustArea", text(col(cu, "AREA")))
        .set("CustCity", text(col(cu, "CITY")))
        .set("CustEmail", text(col(cu, "EMAIL")));
}
// The customer columns of a document without a customer, written empty.
void noCustomerColumns(Staged& s) {
    s.set("Mobile", QString()).set("CustName", QString()).set("CustAdd1", QString()).set("CustAdd2", QString());
}

// The counter columns of a sale bill or order: round-off, salesman, remark
// and how it was paid; CHQAMT from the document's column `chequeColumn`.
void tillColumns(Staged& s, const MaybeRow& c, const Row& h, const MaybeRow& sm,
                 const char* chequeColumn) {
    // QPara1 takes the salesman's code from the header and QPARA3 the name from the salesman
    // record. The credit amount is read as CREDTAMT and staged as CREDITAMT; "correcting" the
    // first name would make col() return Null.
    s.set("MCompany", forCompany(c))
        .set("Roundoff", text(col(h, "RoundOff")))
        .set("QPara1", text(col(h, "SMan")))
        .set("Other", money(col(h, "AddAmt")))
        .set("RecAmt", text(col(h, "RecAmt")))
        .set("QPara2", text(col(h, "REMARK")))
        .set("QPARA3", text(col(sm, "SName")))
        .set("CASHAMT", text(col(h, "CASHAMT")))
        .set("CARDAMT", text(col(h, "CARDAMT")))
        .set("CHQAMT", text(col(h, chequeColumn)))
        .set("CREDITAMT", text(col(h, "CREDTAMT")));
}

}  // namespace

void StageDocumentRows(const QList<StagingValues>& headers, const QList<StagingValues>& lines) {
    // Capturing by reference is sound because stage() runs the lambda before it returns.
    // closeAfter keeps its false, so the staging connection stays open for the caller.
    stage([&] {
        Document doc;
        for (const StagingValues& h : headers) doc.headers << StagedRow(h);
        for (const StagingValues& l : lines) doc.lines << StagedRow(l);
        return doc;
    });
}

void StageBuiltDocument(const std::function<StagedDocument()>& build) {
    stage([&] {
        Document doc;
        // Assigns through the base reference, so only the headers and lines are taken over and
        // closeAfter stays false.
        static_cast<StagedDocument&>(doc) = build();
        return doc;
    });
}

void ClearDocumentStaging() {
    ensureTempConn();
    // Both deletes run in one action, so the two tables are emptied as a unit.
    RunAction(gTempConn, [](UnitOfWork&) { clearTables(gTempConn); });
}

// Stages the bill's header, then its sale lines, then any return lines under a heading, and last
// the closing row. If the company or the bill is missing, the header is left out, but lines found
// under the number are still staged.
void FillSaleBillReport(const QString& billNo) {
    stage([&] {
        Document doc;
        doc.closeAfter = true;
        const MaybeRow c = company();
        const MaybeRow h = c ? header(QStringLiteral("Sale"), billNo) : std::nullopt;
        if (h) {
            const MaybeRow p = party(col(h, "Acno"));
            const MaybeRow cu = customer(col(h, "Mobile"));
            // Stays 0 when the account is not found, and Balamt then prints 0.00.
            double balance = 0;
            if (p) {
                const QVariant led = gCompanyConn.scalar(
                    QStringLiteral("SELECT COALESCE(SUM(DrAmt), 0) - COALESCE(SUM(CrAmt), 0) FROM LedTbl "
                                   "WHERE Acno = ?"),
                    {text(col(p, "Acno"))});
                // The account's own Dr less Cr plus the ledger's debits less credits. With Dr 500,
                // Cr 0, ledger debits 1200 and credits 700 the balance is 500 + 500 = 1000; a
                // negative result is a credit balance.
                balance = NullVal(col(p, "Dr")) - NullVal(col(p, "Cr")) + NullVal(led);
            }
            const MaybeRow sm = salesman(col(h, "SMan"));
            // Sums the points of the sales under this mobile number, the present bill included.
            // COALESCE gives 0 where no row matches, as with a Null number, which equals nothing
            // in SQL.
            const QVariant points = gCompanyConn.scalar(
                QStringLiteral("SELECT COALESCE(SUM(POINTCR), 0) - COALESCE(SUM(POINTDR), 0) FROM Sale "
                               "WHERE Mobile = ?"),
                {col(h, "Mobile")});
            Staged s;
            documentHead(s, c, *h);
            s.set("DiscRate", money(col(h, "DiscRate")));
            amountColumns(s, *h, "Discount", money0);
            partyColumns(s, p);
            stampColumns(s, *h, number(col(h, "DrCr")));
            customerColumns(s, *h);
            customerRecordColumns(s, cu);
            tillColumns(s, c, *h, sm, "VDISC");  // the wallet amount, not the bill's CHQAMT
            // GSTIN is the account's number and CUSTGSTIN the number of the customer record found
            // by mobile, so the two may differ on one bill.
            s.set("SCHARGE", money0(col(h, "SCHARGE")))
                .set("Balamt", money0(balance))
                .set("IGSTAMT", money0(col(h, "IGSTAMT")))
                .set("CGSTAMT", money0(col(h, "CGSTAMT")))
                .set("SGSTAMT", money0(col(h, "SGSTAMT")))
                .set("GSTIN", text(col(p, "VATNo")))
                .set("CUSTGSTIN", text(col(cu, "GSTNO")))
                .set("Advance", money0(col(h, "ADVAMT")))
                .set("BalancePoints", number(points));
            doc.headers << s;
        }
        // Without a header this is 0, and the lines below are worked out with no bill discount.
        const double R = NullVal(col(h, "DiscRate"));
        // srno numbers the printed lines and page orders the staged rows. They run together for
        // the sale lines and part at the returns.
        int srno = 0, page = 0;
        for (const Row& l : lines(QStringLiteral("Sld"), billNo, "S", LinesSavedBy::Counter)) {
            ++srno;
            ++page;
            doc.lines << saleLine(l, false, R, srno, page);
        }
        const QList<Row> returns = lines(QStringLiteral("Sld"), billNo, "L", LinesSavedBy::Counter);
        if (!returns.isEmpty()) {
            Staged heading;
            // The heading shares the page number of the last sale line, or 0 when there is none,
            // and has REC_TYPE "L" like the returns under it. It takes no srno.
            heading.set("Billno", text(col(returns.first(), "Billno")))
                .set("Iname", QStringLiteral("RETURN / REPLACEMENT NOTE"))
                .set("PAGENO", number(page))
                .set("REC_TYPE", QStringLiteral("L"));
            doc.lines << heading;
            for (const Row& l : returns) {
                ++srno;
                // Three sale lines take pages 1, 2 and 3 and the heading 3; two returns then take
                // 17 and 31, and the closing row 32. Their srno simply goes on as 4 and 5.
                page += 14;
                // The bill discount does not reach the return lines, so 0 is passed in place of R.
                doc.lines << saleLine(l, true, 0, srno, page);
            }
        }
        ++page;
        // The closing row gets the highest page number, so that it comes last when the rows are
        // read by PAGENO.
        doc.lines << closingRow(billNo).set("PAGENO", number(page));
        return doc;
    });
}

// Shorthand for an order in the current company's database.
void FillSaleOrderReport(const QString& billNo) { FillSaleOrderReport(gCompanyConn, billNo); }

// db serves the order's header, lines and lookups. The company record still comes from the main
// database, and the rows still go to gTempConn.
void FillSaleOrderReport(const Db& db, const QString& billNo) {
    stage([&] {
        Document doc;
        doc.closeAfter = true;
        const MaybeRow c = company();
        const MaybeRow h = c ? header(QStringLiteral("SORD"), billNo, db) : std::nullopt;
        if (h) {
            const MaybeRow p = party(col(h, "Acno"), db);
            const MaybeRow cu = customer(col(h, "Mobile"), db);
            const MaybeRow sm = salesman(col(h, "SMan"), db);
            Staged s;
            documentHead(s, c, *h);
            amountColumns(s, *h, "Discount", money);
            partyColumns(s, p);
            stampColumns(s, *h, text(col(h, "DrCr")));
            customerColumns(s, *h);
            customerRecordColumns(s, cu);
            tillColumns(s, c, *h, sm, "CHQAMT");
            doc.headers << s;
        }
        int n = 0;
        // Order lines are read as kind "O" but staged below with REC_TYPE "S", the kind the sale
        // bill gives its own sale lines.
        for (const Row& l : lines(QStringLiteral("Sld"), billNo, "O", LinesSavedBy::Counter, db)) {
            ++n;
            const MaybeRow b = batch(col(l, "ICode"), col(l, "Bhno"), db);
            const MaybeRow p = item(col(l, "ICode"), db);
            // Stages the tax code as stored and works out no taxable value or tax, so an order
            // line has none of the columns set by taxColumns.
            Staged s = documentLine(l, text(col(l, "Tax")), n);
            pageColumns(s, number(col(b, "Mrp")), n, QStringLiteral("S"), b, p);
            s.set("Remark", text(col(l, "REMARK")));
            doc.lines << s;
        }
        doc.lines << closingRow(billNo).set("PAGENO", number(n + 1));
        return doc;
    });
}

// Prints a return document of its own from SalR. Its lines have the same kind "L" as returns
// entered on a sale bill, but are told from unsaved ones by the Owner rule and not by the counter
// mark.
void FillSaleReturnReport(const QString& billNo) {
    stage([&] {
        Document doc;
        const MaybeRow c = company();
        const MaybeRow h = c ? header(QStringLiteral("SalR"), billNo) : std::nullopt;
        if (h) {
            const MaybeRow p = party(col(h, "Acno"));
            Staged s;
            documentHead(s, c, *h);
            amountColumns(s, *h, "Discount", money);
            partyColumns(s, p);
            stampColumns(s, *h, number(0));
            customerColumns(s, *h);
            // PBILLNO and PBILLDATE are set to empty text so that they are present in the row, as
            // on the purchase documents that fill them.
            s.set("MCompany", forCompany(c))
                .set("PBILLNO", QString())
                .set("PBILLDATE", QString())
                .set("SCharge", money0(col(h, "SCHARGE")))
                .set("IGSTAMT", money0(col(h, "IGSTAMT")))
                .set("CGSTAMT", money0(col(h, "CGSTAMT")))
                .set("SGSTAMT", money0(col(h, "SGSTAMT")))
                .set("GSTIN", text(col(p, "VATNo")));
            doc.headers << s;
        }
        // The return's own bill discount applies to its lines, unlike the return lines on a sale
        // bill, which are worked out with 0.
        const double R = NullVal(col(h, "DiscRate"));
        int n = 0;
        for (const Row& l : lines(QStringLiteral("Sld"), billNo, "L", LinesSavedBy::Owner)) {
            ++n;
            const PricedLine x = pricedLine(l, R);
            Staged s = documentLine(l, number(x.taxRate), n);
            // A line without a batch prints MRP "0"; with a batch the stored value is printed
            // unformatted.
            pageColumns(s, x.batch ? text(col(x.batch, "Mrp")) : QStringLiteral("0"), n,
                        QStringLiteral("L"), x.batch, x.item);
            s.set("Remark", text(col(l, "REMARK")))
                .set("MFG", text(col(l, "MFG")))
                .set("EXP", text(col(l, "EXP")))
                .set("STYLE", text(col(l, "STYLE")))
                .set("SMAN", text(col(l, "SMan")));
            taxColumns(s, l, x.math, x.item);
            doc.lines << s;
        }
        doc.lines << closingRow(billNo);
        return doc;
    });
}

namespace {
// A proforma line read with its batch: the batch's columns are empty when the
// line has none.
Staged proformaLine(const Row& l, int n) {
    // Tax is the code as stored and MRP comes from the joined batch, not from the line. The rows
    // must come from linesWithBatch, as only that query supplies the B_ columns.
    Staged s = documentLine(l, text(col(l, "Tax")), n);
    s.set("MRP", text(col(l, "B_MRP")));
    return s;
}
}  // namespace

// The sale-side proforma. It shares the PerForma header table with FillPerformaPurReport, and the
// line kind separates them: "M" here and "K" there.
void FillPerformaReport(const QString& billNo) {
    stage([&] {
        Document doc;
        const MaybeRow c = company();
        const MaybeRow h = c ? header(QStringLiteral("PerForma"), billNo) : std::nullopt;
        if (h) {
            const MaybeRow p = party(col(h, "Acno"));
            const MaybeRow sm = salesman(col(h, "SMAN"));
            Staged s;
            documentHead(s, c, *h);
            amountColumns(s, *h, "Discount", money);
            partyColumns(s, p);
            stampColumns(s, *h, text(col(h, "DrCr")));
            noCustomerColumns(s);
            s.set("MCompany", forCompany(c))
                .set("Roundoff", QString())
                .set("QPara1", text(col(h, "SMAN")))
                .set("QPara2", text(col(h, "REMARK")))
                .set("QPARA3", text(col(sm, "SName")));
            doc.headers << s;
        }
        int n = 0;
        // One query brings lines and batches together, so no batch lookup is made for each line as
        // in the bill reports.
        for (const Row& l : linesWithBatch(billNo, "M")) {
            Staged s = proformaLine(l, ++n);
            s.set("Lotno", text(col(l, "B_LOTNO")))
                .set("PRATE", text(col(l, "B_PRATE")))
                .set("SRATE", text(col(l, "B_SRATE")))
                .set("NRATE", text(col(l, "B_NRATE")));
            doc.lines << s;
        }
        doc.lines << closingRow(billNo);
        return doc;
    });
}

// Stages a single cheque as header rows with no lines. The date is split into single digits, one
// to a column, so that a layout can place each in its own box.
void ChequePrintData(const QString& serialNo) {
    stage([&] {
        Document doc;
        const MaybeRow ch =
            readRow(gCompanyConn, QStringLiteral("SELECT * FROM CHPrint WHERE SrNo = ?"), {serialNo});
        // An unknown serial number is no error: the empty document goes through stage(), which
        // clears what was staged before.
        if (!ch) return doc;
        const QString written = text(col(ch, "ChDate")).trimmed();
        const QDate d = DateFromText(written);
        // Thrown from inside the build, so stage() empties the staging before the message reaches
        // the caller and no half-filled leaf can be printed.
        if (!d.isValid())
            throw AppError(QStringLiteral("The cheque date \"%1\" is not a date (dd/mm/yyyy)").arg(written));
        const double amount = NullVal(col(ch, "Amount"));
        // Padding to two digits is what lets left(1) and right(1) pick out the digits. The 5th
        // gives "05", so QTerm2 is 0 and QTerm3 is 5; unpadded, both would be 5.
        const QString day = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
        const QString month = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
        const QString year = QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
        Staged s;
        // For an amount of 1500, QPara3 becomes "***1500.00". Qpara2 holds the date as it was
        // written, next to the separate digits taken from the parsed one.
        s.set("BillNo", text(col(ch, "SrNo")))
            .set("Qpara1", text(col(ch, "AcName")))
            .set("Qpara2", text(col(ch, "ChDate")))
            .set("QPara3", QStringLiteral("***") + FormatNumber(amount, QStringLiteral("#0.00")))
            .set("QTerm1", inWords(amount))
            .set("QTerm2", day.left(1))
            .set("QTerm3", day.right(1))
            .set("QTerm4", month.left(1))
            .set("QTerm5", month.right(1))
            .set("QTerm6", QStringLiteral("2"))
            .set("QTerm7", QStringLiteral("0"))
            .set("QTerm8", year.left(1))
            .set("QTerm9", year.right(1))
            .set("QPara4", text(col(ch, "ACPAYEE")));  // the crossing the layouts print
        doc.headers << s << s;  // the template prints the leaf from two identical rows
        return doc;
    });
}

namespace {
// Discount and tax use the money form, so a Null stays empty. The purchase bill needs 0.00 there
// and therefore builds its header without this helper.
void purchaseHeadStart(Staged& s, const MaybeRow& c, const Row& h, const char* discountColumn) {
    companyColumns(s, c);
    s.set("MCompany", forCompany(c));
    saleHeadStart(s, h);
    amountColumns(s, h, discountColumn, money);
}

// A purchase-side line with its tax rate, MRP, lot discount and batch sale rate.
Staged purchaseLine(const Row& l, int n) {
    // MRP and lot discount come from the line itself and the sale rate from its batch. Tax is the
    // rate under the line's tax code, printed as 0 when the code is not found.
    const MaybeRow b = batch(col(l, "ICode"), col(l, "Bhno"));
    const MaybeRow t = taxCode(col(l, "Tax"));
    Staged s = documentLine(l, number(col(t, "TaxRate")), n);
    s.set("MRP", text(col(l, "MRP")))
        .set("lotdisc", text(col(l, "LotDisc")))
        .set("SRATE", text(col(b, "SRate")));
    return s;
}
}  // namespace

void FillPurchaseReport(const QString& billNo) {
    stage([&] {
        Document doc;
        const MaybeRow c = company();
        const MaybeRow h = c ? header(QStringLiteral("Pur"), billNo) : std::nullopt;
        if (h) {
            const MaybeRow p = party(col(h, "Acno"));
            Staged s;
            documentHead(s, c, *h);
            // The purchase tables keep the discount in DiscAmt, whereas the sale tables and
            // PerForma have it in Discount.
            amountColumns(s, *h, "DiscAmt", money0);
            partyColumns(s, p);
            stampColumns(s, *h, number(0));
            // The header's taxes are plain numbers here, not two-decimal texts as on the sale
            // bill, and SCHARGE carries the header's CESSAMT.
            s.set("MCompany", forCompany(c))
                .set("PBILLNO", text(col(h, "PBillno")))
                .set("PBILLDATE", dateText(col(h, "PDate")))
                .set("IGSTAMT", number(col(h, "IGSTAMT")))
                .set("SGSTAMT", number(col(h, "SGSTAMT")))
                .set("CGSTAMT", number(col(h, "CGSTAMT")))
                .set("GSTIN", text(col(p, "VATNo")))
                .set("SCHARGE", number(col(h, "CESSAMT")));
            doc.headers << s;
        }
        int n = 0;
        // The saved bill's lines: a workstation's unsaved line under its
        // number is not part of it.
        for (const Row& l : readRows(gCompanyConn,
                                     QStringLiteral("SELECT * FROM Sld WHERE Billno = ? AND Rec_Type = 'P' AND ") +
                                         SavedLineSql(),
                                     {billNo})) {
            Staged s = purchaseLine(l, ++n);
            const MaybeRow p = item(col(l, "ICode"));
            // Ntotal is the stored taxable value and stays empty when the line has none; nothing
            // is worked out in its place, as the sale side would do.
            s.set("CHNO", text(col(p, "Packing")))
                .set("HSNCODE", text(col(p, "HSNCODE")))
                .set("Ntotal", money(col(l, "TaxValue")));
            s.set("IGSTRate", money0(col(l, "IGSTRATE")))
                .set("IGSTAmt", money0(col(l, "IGSTAMT")))
                .set("SGSTRate", money0(col(l, "SGSTRATE")))
                .set("SGSTAmt", money0(col(l, "SGSTAMT")))
                .set("CGSTRate", money0(col(l, "CGSTRATE")))
                .set("CGSTAmt", money0(col(l, "CGSTAMT")));
            doc.lines << s;
        }
        doc.lines << closingRow(billNo);
        return doc;
    });
}

void FillPurOrderReport(const QString& billNo) {
    stage([&] {
        Document doc;
        const MaybeRow c = company();
        const MaybeRow h = c ? header(QStringLiteral("PORD"), billNo) : std::nullopt;
        if (h) {
            Staged s;
            // The header starts through the shared helper, so an order with a Null discount or tax
            // prints an empty field and not 0.00.
            purchaseHeadStart(s, c, *h, "DiscAmt");
            partyColumns(s, party(col(h, "Acno")));
            stampColumns(s, *h, number(0));
            s.set("PBILLNO", text(col(h, "PBillNo")))
                .set("PBILLDATE", dateText(col(h, "PDate")));
            doc.headers << s;
        }
        int n = 0;
        // Order lines are kept in RSld and not in Sld, though their kind "P" is the one purchase
        // bills use. The table name therefore matters as much as the kind.
        for (const Row& l : lines(QStringLiteral("RSld"), billNo, "P", LinesSavedBy::Owner))
            doc.lines << purchaseLine(l, ++n);
        doc.lines << closingRow(billNo);
        return doc;
    });
}

void FillPerformaPurReport(const QString& billNo) {
    stage([&] {
        Document doc;
        const MaybeRow c = company();
        const MaybeRow h = c ? header(QStringLiteral("PerForma"), billNo) : std::nullopt;
        if (h) {
            Staged s;
            // PerForma holds its discount in Discount on the purchase side too, hence not DiscAmt
            // as in the other callers of this helper.
            purchaseHeadStart(s, c, *h, "Discount");
            partyColumns(s, party(col(h, "Acno")));
            stampColumns(s, *h, text(col(h, "DrCr")));
            noCustomerColumns(s);
            s.set("Roundoff", QString());
            doc.headers << s;
        }
        int n = 0;
        // Kind "K" picks the purchase-side lines from the same Sld table whose "M" lines
        // FillPerformaReport prints.
        for (const Row& l : linesWithBatch(billNo, "K")) {
            Staged s = proformaLine(l, ++n);
            s.set("SRATE", text(col(l, "B_SRATE")))
                .set("PRATE", text(col(l, "B_PRATE")))
                .set("NRATE", text(col(l, "B_NRATE")))
                .set("LOTNO", text(col(l, "B_LOTNO")));
            doc.lines << s;
        }
        doc.lines << closingRow(billNo);
        return doc;
    });
}

void FillPurReturnReport(const QString& billNo) {
    stage([&] {
        Document doc;
        const MaybeRow c = company();
        const MaybeRow h = c ? header(QStringLiteral("Purr"), billNo) : std::nullopt;
        if (h) {
            const MaybeRow p = party(col(h, "Acno"));
            Staged s;
            purchaseHeadStart(s, c, *h, "DiscAmt");
            partyColumns(s, p);
            stampColumns(s, *h, number(0));
            // The supplier's bill number and date are read from Refno and RefDate here, where the
            // purchase bill and order have PBillno and PDate.
            s.set("PBILLNO", text(col(h, "Refno")))
                .set("PBILLDATE", dateText(col(h, "RefDate")))
                .set("GSTIN", text(col(p, "VATNo")));
            doc.headers << s;
        }
        int n = 0;
        for (const Row& l : lines(QStringLiteral("Sld"), billNo, "R", LinesSavedBy::Owner)) {
            const MaybeRow p = item(col(l, "ICode"));
            // Tax is the code as stored, while purchaseLine would print the rate under it. That is
            // why the line is built from documentLine directly.
            Staged s = documentLine(l, text(col(l, "Tax")), ++n);
            s.set("CHNO", text(col(p, "Packing")))
                .set("HSNCODE", text(col(p, "HSNCODE")));
            doc.lines << s;
        }
        doc.lines << closingRow(billNo);
        return doc;
    });
}

// A transfer is built from its Sld lines alone, without a header table, and kind decides which
// Rec_Type is read. Unlike the other line documents it gets no closing row.
void FillTransferReport(const QString& billNo, const QString& kind) {
    stage([&] {
        Document doc;
        const MaybeRow c = company();
        const QList<Row> ls =
            readRows(gCompanyConn,
                     // The saved transfer: no workstation's working copy of it.
                     QStringLiteral("SELECT * FROM Sld WHERE Billno = ? AND Rec_Type = ? AND ") +
                         SavedLineSql() + QStringLiteral(" ORDER BY Srno, id"),
                     {billNo, kind});
        // Must come before the header is built, since ls.last() needs at least one row. The empty
        // document clears the staging.
        if (ls.isEmpty()) return doc;
        // The store and date in the header are those of the last line, so the ORDER BY Srno, id of
        // the query decides them when lines differ.
        const QString store = text(col(ls.last(), "GODOWN"));
        // A code without a GND row leaves ACNAME empty, while EXTRA1 still shows the code.
        const MaybeRow g =
            readRow(gCompanyConn, QStringLiteral("SELECT NAME FROM GND WHERE CODE = ?"), {store});
        Staged h;
        companyColumns(h, c);
        h.set("BILLNO", billNo)
            .set("VDATE", dateText(col(ls.last(), "Vdate")))
            .set("EXTRA1", store)
            .set("ACNAME", text(col(g, "NAME")));
        doc.headers << h;
        int n = 0;
        for (const Row& l : ls) {
            Staged s;
            s.set("Billno", billNo)
                .set("Vdate", dateText(col(l, "Vdate")))
                .set("Iname", text(col(l, "Iname")))
                .set("Icode", text(col(l, "ICode")))
                .set("BHNO", text(col(l, "Bhno")))
                .set("LOTNO", text(col(l, "LotNo")))
                .set("QNTY", number(col(l, "Qnty")))
                .set("RATE", money0(col(l, "Rate")))
                .set("TOTAL", money0(col(l, "Total")))
                .set("MRP", number(col(l, "MRP")))
                .set("SSIZE", text(col(l, "SSize")))
                .set("COLOUR", text(col(l, "Colour")))
                .set("SRNO", QString::number(++n));
            doc.lines << s;
        }
        return doc;
    });
}

// Takes the note's number, date, party and amount from the caller and reads only the company and,
// for a debit note, the party's address. Without a company row just the closing row is staged.
void FillNoteReport(const NoteReport& n) {
    stage([&] {
        Document doc;
        if (const MaybeRow c = company()) {
            QStringList contact;
            // The order here is the order printed. An empty field keeps its comma, so five fields
            // with only the first filled give that number followed by four commas.
            for (const char* column : {"Phone1", "Phone2", "Fax", "MOBILE", "EMAIL"})
                contact << text(col(c, column));
            MaybeRow address;
            // Other notes leave address unset, and their address columns are then filled from
            // Nulls. The account must also be of ACType 'C', or a debit note prints without an
            // address as well.
            if (n.debitNote)
                address = readRow(gCompanyConn,
                                  QStringLiteral("SELECT * FROM Head WHERE Acno = ? AND ACType = 'C'"),
                                  {n.partyCode.trimmed()});
            // The one text goes into both SAmt and Discount. The words in InWord are made from the
            // number itself, and without the " Only" that inWords adds.
            const QString amount = FormatNumber(n.amount, QStringLiteral("#0.00"));
            Staged h;
            companyColumns(h, c, contact.join(u','));
            h.set("DlNo", text(col(c, "DlNo")))
                .set("Billno", n.noteNo)
                .set("VDate", n.dateText)
                .set("AcName", n.partyName)
                .set("SAmt", amount)
                .set("Discount", amount)
                .set("TaxAmt", QString())
                .set("Bamt", QString())
                .set("InWord", AmountInWordsToPaisa(n.amount))
                .set("SAdd1", text(col(address, "Add1")))
                .set("SAdd2", text(col(address, "Add2")))
                .set("SAdd3", text(col(address, "ADD3")));
            // insertRow names just the columns that were set, so these are written as empty text
            // on purpose; left out, they would be whatever the table gives an unset column.
            for (const char* empty : {"SPhone", "TaxDetail", "BillMesage"}) h.set(empty, QString());
            // Written out with a single space after "For", where forCompany puts two.
            h.set("MCompany", QStringLiteral("For ") + text(col(c, "Company")))
                .set("QTerm1", n.creditByCode)
                .set("QTerm2", n.creditByName);
            for (const char* empty : {"PONo", "QTerm3", "Qterm4", "DPNo", "DPName", "DPAdd1",
                                      "DPAdd2", "DPAdd3", "DPArea", "DPPhone", "SContact",
                                      "QTerm5", "Extra1"})
                h.set(empty, QString());
            h.set("Extra2", n.narration)
                .set("Extra3", QString())
                .set("Extra4", n.remark)
                .set("PODATE", QString());
            doc.headers << h;
        }
        doc.lines << closingRow(n.noteNo);
        return doc;
    });
}

void WriteStagedDocument(const Db& staging, const StagedDocument& doc) {
    try {
        // Clearing and inserting share one action, so the new rows replace the old as one step.
        // The header rows are written in list order, then the lines.
        RunAction(staging, [&](UnitOfWork&) {
            clearTables(staging);
            for (const Staged& h : doc.headers) insertRow(staging, QStringLiteral("LOCALSALE"), h);
            for (const Staged& l : doc.lines) insertRow(staging, QStringLiteral("LOCALSLD"), l);
        });
    } catch (...) {
        try {
            // A second action empties the tables, since after a failed one the previous document's
            // rows may still be there. When stage() passes an empty document, clearing is all this
            // function does.
            RunAction(staging, [&](UnitOfWork&) { clearTables(staging); });
        } catch (...) {
            // The first failure is the one the caller needs to hear about.
        }
        throw;
    }
}

// Ends a document's lines with a row that has its number but no item. today is a parameter, so the
// result depends on the arguments alone; closingRow passes the current day.
StagedRow StagingClosingRow(const QString& billNo, const QDate& today) {
    StagedRow s;
    // The date goes in the form DateForSql gives, while the lines before it use the short date
    // form from dateText.
    s.set("Billno", billNo).set("Vdate", DateForSql(today)).set("Iname", QString()).set("Icode", QString())
        .set("BHNO", QString());
    return s;
}
