#include "gst/tax_recompute.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "billing/bill_taxes.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/dialect.h"
#include "gst/tax_recompute.h"
#include "posting/document_claims.h"
#include "posting/document_gst.h"
#include "purchase/purchase_bill.h"
#include "schema/catalogue.h"

namespace {

enum class SaveRules { Sale, SaleBillReturn, SaleReturn, Purchase, PurReturn };

struct Member {
    const char* header;  // the program's own table names, never typed text
    const char* kind;    // Sld.Rec_Type of its lines
    bool includedTax;    // its header keeps IDISCAMT
    bool lineTaxAmt;     // its lines keep TaxAmt (the sum of their split)
    // Its saved lines are stamped counter "B"; else their save clears their workstation.
    bool savedByCounter;
    SaveRules rules;
};
const Member kSale{"Sale", "S", true, true, true, SaveRules::Sale};
// Goods a sale bill takes back: its own lines, not a credit note's.
const Member kSaleBillReturn{"Sale", "L", false, false, true, SaveRules::SaleBillReturn};
const Member kSaleReturn{"SalR", "L", true, true, false, SaveRules::SaleReturn};
const Member kPurchase{"Pur", "P", true, false, false, SaveRules::Purchase};
const Member kPurReturn{"Purr", "R", false, true, false, SaveRules::PurReturn};

// The saved documents' lines under the alias: another workstation's unsaved
// lines under a saved number are not the document's.
QString savedLineSql(const Member& m, const QString& alias) {
    WorkingLineKind k;
    k.savedByCounter = m.savedByCounter;
    return SavedDocumentLineSql(k, alias);
}

// The saved lines of the kind without their GST split, and every line of a
// document without its included tax, each with its document's header (the
// header of the line's series; any header of its number when that series has
// none) and whether its party (the first Head row of the line's Acno) is
// outside the state.
// The lines are found through partial indexes and read by their ids, and
// everything else is looked up by key for each: with nothing to fill, the
// statement reads nothing else on either engine.
QString linesSql(const Member& m, Engine e) {
    QString ids = QStringLiteral("SELECT c.id AS id FROM Sld c WHERE %1 AND c.Rec_Type = ?")
                      .arg(schema::LineWithoutGstSplitSql(QStringLiteral("c")));
    // The headers first (CROSS JOIN keeps SQLite to that order): few or none,
    // then each one's lines by its number.
    if (m.includedTax)
        ids += QStringLiteral(
                   " UNION SELECT l.id FROM %1 x CROSS JOIN Sld l WHERE %2 AND l.Billno = "
                   "x.Billno AND l.Rec_Type = ?")
                   .arg(QLatin1String(m.header),
                        schema::HeaderWithoutIncludedTaxSql(QStringLiteral("x")));
    const QString header = QLatin1String(m.header);
    const QString lines = QStringLiteral(
                              "SELECT Sld.id AS id, Sld.Qnty AS q, Sld.Rate AS r, Sld.Disc AS d, "
                              "Sld.Total AS t, Sld.LotDisc AS ld, Sld.IDISC AS i, Sld.Tax AS tax, "
                              "Sld.Acno AS acno, CASE WHEN %2 THEN 1 ELSE 0 END AS split, "
                              "CASE WHEN Sld.NetSRate IS NULL THEN 1 ELSE 0 END AS net, "
                              "COALESCE((SELECT MAX(x.id) FROM %1 x WHERE x.Billno = Sld.Billno "
                              "AND x.SR = Sld.SR), (SELECT MAX(x.id) FROM %1 x WHERE x.Billno = "
                              "Sld.Billno)) AS hid FROM %3 AND %4")
                              .arg(header, schema::LineWithoutGstSplitSql(QStringLiteral("Sld")),
                                   dialect::rowsByIdSql(e, QStringLiteral("Sld"), ids),
                                   savedLineSql(m, QStringLiteral("Sld")));
    const QString lacksIncluded =
        m.includedTax ? QStringLiteral(
                            "(SELECT CASE WHEN %2 THEN 1 ELSE 0 END FROM %1 h WHERE "
                            "h.id = n.hid)")
                            .arg(header, schema::HeaderWithoutIncludedTaxSql(QStringLiteral("h")))
                      : QStringLiteral("0");
    return QStringLiteral(
               "SELECT n.id, n.hid, n.q, n.r, n.d, n.t, n.ld, n.i, n.tax, n.split, n.net, "
               "(SELECT h.DiscRate FROM %1 h WHERE h.id = n.hid), %2, "
               "COALESCE((SELECT %3 FROM Head p WHERE p.Acno = n.acno ORDER BY p.id LIMIT 1), 0) "
               "FROM (%4) n "
               "WHERE n.hid IS NOT NULL ORDER BY n.hid, n.id")
        .arg(header, lacksIncluded, PartyOutsideStateSql(QStringLiteral("p")), lines);
}

struct Line {
    qint64 id = 0;
    TaxLineIn in;
    double lotDisc = 0;
    bool local = true;
    bool lacksSplit = false, lacksNet = false;
};

struct Document {
    qint64 id = 0;
    double discRate = 0;
    bool lacksIncludedTax = false;
    QList<Line> lines;
};

// What the save of the kind stores for one line.
struct LineFigures {
    bool taxed = false;  // the save writes its tax columns
    bool net = false;    // and its NetSRate and NetSAmt
    double taxValue = 0, igstRate = 0, igst = 0, cgstRate = 0, cgst = 0, sgstRate = 0, sgst = 0;
    double taxAmt = 0;  // TaxAmt, where the kind's lines keep one
    double netSRate = 0, netSAmt = 0;
};

// The figures rounded to the paisa as the save settles them.
void settle(LineFigures& f, LineGstRule rule) {
    const LineGstPaise p =
        SettleLineGst(f.taxValue, f.igst, f.cgst, f.sgst, f.igstRate, f.cgstRate, f.sgstRate, rule);
    f.taxValue = double(p.taxable) / 100;
    f.igst = double(p.igst) / 100;
    f.cgst = double(p.cgst) / 100;
    f.sgst = double(p.sgst) / 100;
}

LineFigures fromTaxLine(const TaxLineOut& o, LineGstRule rule) {
    LineFigures f;
    f.taxed = f.net = !o.skipped;
    f.taxValue = o.taxValue;
    f.igstRate = o.igstRate;
    f.igst = o.igstAmt;
    f.cgstRate = o.cgstRate;
    f.cgst = o.cgstAmt;
    f.sgstRate = o.sgstRate;
    f.sgst = o.sgstAmt;
    f.netSRate = o.netSRate;
    f.netSAmt = o.netSAmt;
    settle(f, rule);
    f.taxAmt = f.igst + f.cgst + f.sgst;
    return f;
}

TaxBillIn billOf(const Document& d, const Line& l) {
    TaxBillIn b;
    b.discRate = d.discRate;
    b.local = l.local;
    return b;
}

PurchaseHeader purchaseHeaderOf(const Document& d, bool local) {
    PurchaseHeader h;
    h.discRate = d.discRate;
    h.custType = local ? QStringLiteral("Local") : QString();
    return h;
}

TotalsLine purchaseTotalsLine(const Line& l) {
    TotalsLine t;
    t.total = l.in.total;
    t.disc = l.in.disc;
    t.lotDisc = l.lotDisc;
    t.hasTax = l.in.tax.found;
    t.taxRate = l.in.tax.rate;
    t.stax = l.in.tax.share;
    t.cst = l.in.tax.cess;
    t.onMrp = l.in.tax.onMrp;
    t.onInclusive = l.in.tax.inclusive;
    return t;
}

// One line by its kind's save: the rules of the save's own screen, settled
// as that save settles them.
LineFigures lineFigures(SaveRules rules, const Document& d, const Line& l) {
    switch (rules) {
        case SaveRules::Sale: {
            // As a sale bill's save keeps its sale lines.
            const TaxLineOut o =
                SettledSaleLineTaxes({StandardSaleTaxRules().taxLine(l.in, billOf(d, l))}).first();
            LineFigures f = fromTaxLine(o, LineGstRule::RateOfTaxable);
            f.taxAmt = o.taxAmt;
            return f;
        }
        case SaveRules::SaleBillReturn:
            return fromTaxLine(StandardReturnTaxRules().taxLine(l.in, billOf(d, l)),
                               LineGstRule::RateOfTaxable);
        case SaveRules::SaleReturn:
            return fromTaxLine(SaleReturnTaxRules().taxLine(l.in, billOf(d, l)),
                               LineGstRule::RateOfTaxable);
        case SaveRules::PurReturn: {
            LineFigures f = fromTaxLine(PurReturnTaxRules().taxLine(l.in, billOf(d, l)),
                                        LineGstRule::AsWorkedOut);
            f.net = false;  // its save keeps the net rate as NetPRate
            return f;
        }
        case SaveRules::Purchase:
            break;
    }
    LineFigures f;
    QList<LineTax> taxes;
    ComputePurchaseTotals({purchaseTotalsLine(l)}, purchaseHeaderOf(d, l.local), &taxes);
    if (!taxes.isEmpty()) {
        const LineTax& t = taxes.first();
        f.taxed = true;
        f.taxValue = t.taxValue;
        f.igstRate = t.igstRate;
        f.igst = t.igstAmt;
        f.cgstRate = t.cgstRate;
        f.cgst = t.cgstAmt;
        f.sgstRate = t.sgstRate;
        f.sgst = t.sgstAmt;
        settle(f, LineGstRule::AsWorkedOut);
    }
    f.net = true;
    f.netSRate = PurchaseNetSRate(l.in.rate, l.in.disc, l.in.idisc, d.discRate);
    f.netSAmt = l.in.qty * f.netSRate;
    return f;
}

// The tax included in the document's lines, as its save stores it.
double includedTax(SaveRules rules, const Document& d) {
    if (d.lines.isEmpty()) return 0;
    QList<TaxLineIn> in;
    for (const Line& l : d.lines) in << l.in;
    TaxBillIn bill = billOf(d, d.lines.first());
    switch (rules) {
        case SaveRules::Sale:
            return LeadingNumber(Money(ComputeBill(StandardSaleTaxRules(), in, bill).included));
        case SaveRules::SaleReturn:
            return ComputeBill(SaleReturnTaxRules(), in, bill).included;
        case SaveRules::Purchase:
            break;
        case SaveRules::SaleBillReturn:
        case SaveRules::PurReturn:
            return 0;
    }
    QList<TotalsLine> lines;
    for (const Line& l : d.lines) lines << purchaseTotalsLine(l);
    return ComputePurchaseTotals(lines, purchaseHeaderOf(d, d.lines.first().local)).incDiscount;
}

// Figures of a row written together where the stored row still lacks them
// (its figures stored meanwhile stay as they are).
struct FigureGroup {
    QStringList columns;
    QString lacking;  // on the stored row, the table's own name as alias
};

// Writes rows into the table, as many a statement as the engine takes: each
// row is its id, then for each group a flag (1: written) and its figures. A
// row is written once, whichever of its groups it fills.
void writeRows(const Db& db, const char* table, const QList<FigureGroup>& groups,
               const QList<QVariantList>& rows) {
    if (rows.isEmpty()) return;
    const QString name = QLatin1String(table);
    QStringList sets, cells{QStringLiteral("CAST(? AS BIGINT)")}, any;
    int at = 2;
    for (const FigureGroup& g : groups) {
        const int flag = at++;
        cells << QStringLiteral("CAST(? AS DOUBLE PRECISION)");
        const QString writes = QStringLiteral("(v.column%1 = 1 AND %2)").arg(flag).arg(g.lacking);
        any << writes;
        for (const QString& c : g.columns) {
            sets << QStringLiteral("%1 = CASE WHEN %2 THEN v.column%3 ELSE %4.%1 END")
                        .arg(c, writes)
                        .arg(at++)
                        .arg(name);
            cells << QStringLiteral("CAST(? AS DOUBLE PRECISION)");
        }
    }
    const int perStatement =
        std::max(1, dialect::valuesPerStatement(db.engine()) / int(cells.size()));
    const QString oneRow = u'(' + cells.join(QStringLiteral(", ")) + u')';
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const qsizetype end = std::min<qsizetype>(rows.size(), from + perStatement);
        QStringList values;
        QVariantList params;
        for (qsizetype i = from; i < end; ++i) {
            values << oneRow;
            params << rows[i];
        }
        db.execCount(QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.id = "
                                    "v.column1 AND (%4)")
                         .arg(name, sets.join(QStringLiteral(", ")),
                              values.join(QStringLiteral(", ")), any.join(QStringLiteral(" OR "))),
                     params);
    }
}

QList<Document> readDocuments(const Db& db, const Member& m) {
    const QString kind = QString::fromLatin1(m.kind);
    QVariantList params{kind};
    if (m.includedTax) params << kind;
    QList<Document> docs;
    QHash<QString, TaxCodeTerms> codes;
    for (const QVariantList& r : db.rows(linesSql(m, db.engine()), params)) {
        const qint64 header = r[1].toLongLong();
        if (docs.isEmpty() || docs.last().id != header) {
            Document d;
            d.id = header;
            d.discRate = NullVal(r[11]);
            d.lacksIncludedTax = r[12].toInt() == 1;
            docs << d;
        }
        Line l;
        l.id = r[0].toLongLong();
        l.in.id = l.id;
        l.in.qty = NullVal(r[2]);
        l.in.rate = NullVal(r[3]);
        l.in.disc = NullVal(r[4]);
        l.in.total = NullVal(r[5]);
        l.lotDisc = NullVal(r[6]);
        l.in.idisc = NullVal(r[7]);
        l.in.taxCode = NullText(r[8]);
        const QString code = l.in.taxCode.trimmed().toUpper();
        if (!codes.contains(code)) codes.insert(code, ReadTaxCode(db, l.in.taxCode));
        l.in.tax = codes.value(code);
        l.lacksSplit = r[9].toInt() == 1;
        l.lacksNet = r[10].toInt() == 1;
        l.local = r[13].toInt() == 0;
        docs.last().lines << l;
    }
    return docs;
}

void recalc(const Db& db, const Member& m) {
    FigureGroup split{
        {QStringLiteral("TaxValue"), QStringLiteral("IGSTRATE"), QStringLiteral("IGSTAMT"),
         QStringLiteral("CGSTRATE"), QStringLiteral("CGSTAMT"), QStringLiteral("SGSTRATE"),
         QStringLiteral("SGSTAMT")},
        schema::LineWithoutGstSplitSql(QStringLiteral("Sld"))};
    if (m.lineTaxAmt) split.columns << QStringLiteral("TaxAmt");
    const FigureGroup net{{QStringLiteral("NetSRate"), QStringLiteral("NetSAmt")},
                          QStringLiteral("Sld.NetSRate IS NULL")};
    QList<QVariantList> lines, included;
    QVariantList filled;  // documents with a figure to fill
    for (const Document& d : readDocuments(db, m)) {
        const qsizetype before = lines.size();
        for (const Line& l : d.lines) {
            if (!l.lacksSplit) continue;
            const LineFigures f = lineFigures(m.rules, d, l);
            const bool withNet = f.net && l.lacksNet;
            if (!f.taxed && !withNet) continue;
            QVariantList row{l.id,       f.taxed ? 1 : 0, f.taxValue, f.igstRate, f.igst,
                             f.cgstRate, f.cgst,          f.sgstRate, f.sgst};
            if (m.lineTaxAmt) row << f.taxAmt;
            row << (withNet ? 1 : 0) << f.netSRate << f.netSAmt;
            lines << row;
        }
        if (d.lacksIncludedTax) included << QVariantList{d.id, 1, includedTax(m.rules, d)};
        if (lines.size() > before || d.lacksIncludedTax) filled << d.id;
    }
    // A screen holding one of them would save its copy without the figures
    // over them: the documents are claimed before anything is filled.
    ClaimRowOwnersIn(db, QLatin1String(m.header), QStringLiteral("id"), filled);
    writeRows(db, "Sld", {split, net}, lines);
    writeRows(db, m.header,
              {{{QStringLiteral("IDISCAMT")},
                schema::HeaderWithoutIncludedTaxSql(QLatin1String(m.header))}},
              included);
}

void recalcAlone(const Db& db, const Member& m) {
    RunAction(db, [&](UnitOfWork&) { recalc(db, m); });
}

}  // namespace

QString PartyOutsideStateSql(const QString& party) {
    return QStringLiteral(
               "(CASE WHEN UPPER(TRIM(COALESCE(%1.CType, ''))) NOT IN ('', 'LOCAL') THEN 1 ELSE 0 "
               "END)")
        .arg(party);
}

void RecalcSaleTax(const Db& db, UnitOfWork&) {
    recalc(db, kSale);
    recalc(db, kSaleBillReturn);
}
void RecalcSaleTax(const Db& db) {
    RunAction(db, [&](UnitOfWork& uow) { RecalcSaleTax(db, uow); });
}
void RecalcSaleReturnTax(const Db& db, UnitOfWork&) { recalc(db, kSaleReturn); }
void RecalcSaleReturnTax(const Db& db) { recalcAlone(db, kSaleReturn); }
void RecalcPurchaseTax(const Db& db, UnitOfWork&) { recalc(db, kPurchase); }
void RecalcPurchaseTax(const Db& db) { recalcAlone(db, kPurchase); }
void RecalcPurReturnTax(const Db& db, UnitOfWork&) { recalc(db, kPurReturn); }
void RecalcPurReturnTax(const Db& db) { recalcAlone(db, kPurReturn); }

void RecalcAllTax(const Db& db, const std::function<void(int done)>& step) {
    RunAction(db, [&](UnitOfWork& uow) {
        int done = 0;
        const auto member = [&](const std::function<void()>& run) {
            run();
            if (step) step(++done);
        };
        member([&] { recalc(db, kPurchase); });
        member([&] { recalc(db, kPurReturn); });
        member([&] { RecalcSaleTax(db, uow); });
        member([&] { recalc(db, kSaleReturn); });
    });
}
