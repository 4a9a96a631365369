#include "gst/gstr1_workbook.h"

#include <map>
#include <tuple>
#include <utility>

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "gst/gst_codes.h"
#include "gst/gst_lines.h"
#include "gst/gstr1_layout.h"
#include "reports/report_reader.h"

namespace gst {

namespace {

// A bill's (or credit note's) lines of one tax code, as the bill sheets read it.
struct Gstr1BillGroup {
    QVariant billno, sr, vdate, bamt, gstin, place, regType, cess, ftax, fright, reverse;
    QVariant refNo, refDate;  // the invoice a credit note refers to
    QString taxCode;
    QVariant rate;
    bool known = false;
    double tv = 0, ig = 0, cg = 0, sg = 0;
};

// Columns a table may lack: no screen writes them, the return reads them
// where a store has them.
QString gstr1OptionalColumn(const Db& db, const char* table, const char* column) {
    return db.fieldExists(QLatin1String(table), QLatin1String(column))
               ? QStringLiteral("MAX(h.%1)").arg(QLatin1String(column))
               : QStringLiteral("NULL");
}

// The sale bills' optional freight and reverse-charge columns as the
// statements read them, looked up once per workbook; a credit note's
// invoice reference.
struct Gstr1SaleExtras {
    QString ftax, fright, reverse, refNo, refDate;
};

Gstr1SaleExtras gstr1CreditNoteExtras() {
    Gstr1SaleExtras e;
    e.refNo = QStringLiteral("MAX(h.REFNO)");
    e.refDate = QStringLiteral("MAX(h.REFDATE)");
    return e;
}

Gstr1SaleExtras gstr1SaleExtras(const Db& db) {
    Gstr1SaleExtras e;
    e.ftax = gstr1OptionalColumn(db, "Sale", "FTAX");
    e.fright = gstr1OptionalColumn(db, "Sale", "Fright");
    e.reverse = gstr1OptionalColumn(db, "Sale", "ReverseCharge");
    return e;
}

// The lines' values under their names, all read before a sheet's tests on
// their party and code pick some: asked to test first, PostgreSQL guesses
// that the tests keep a few lines and looks each up by its bill, where a
// year holds thousands (its fence keeps the tests out of the joins).
QString gstr1ValuesOfLines(const QStringList& values, const SqlPart& lines, Engine e) {
    return QStringLiteral("(SELECT %1 %2%3) x")
        .arg(values.join(QStringLiteral(", ")), lines.sql, dialect::subqueryFence(e));
}

QString gstr1FiguresSql() {
    return QStringLiteral("SUM(%1), SUM(%2), SUM(%3), SUM(%4)")
        .arg(GstTaxableSql(), GstIgstSql(), GstCgstSql(), GstSgstSql());
}

// One row per document and tax code, in order of date, number and rate
// (unknown codes last). where: the sheet's routing.
// extras: the sale columns read (bills), or the reference (credit notes).
// homeState: the place of supply of a party without a state.
QList<Gstr1BillGroup> gstr1BillGroups(ReportRead& read, GstDocs docs, const QDate& from,
                                      const QDate& upto, const QString& where,
                                      const Gstr1SaleExtras& extras, const QString& homeState) {
    const QString none = QStringLiteral("NULL");
    const QString ftax = extras.ftax.isEmpty() ? none : extras.ftax;
    const QString fright = extras.fright.isEmpty() ? none : extras.fright;
    const QString reverse = extras.reverse.isEmpty() ? none : extras.reverse;
    const QString refNo = extras.refNo.isEmpty() ? none : extras.refNo;
    const QString refDate = extras.refDate.isEmpty() ? none : extras.refDate;
    const SqlPart f = GstLinesFrom(docs, from, upto);
    const QString sql =
        QStringLiteral(
            "SELECT h.Billno, h.SR, h.Vdate, MAX(h.Bamt), MAX(%1), MAX(p.Fax), "
            "MAX(p.Registationtype), MAX(h.SCHARGE), %2, %3, %4, l.Tax, MAX(%5), MAX(%6), %7, "
            "%8, %9 ")
            .arg(GstPartyGstinSql(), ftax, fright, reverse, GstRateSql(), GstKnownCodeSql(),
                 gstr1FiguresSql(), refNo, refDate) +
        f.sql +
        QStringLiteral(
            " AND %1 = 0 AND %2 GROUP BY h.Billno, h.SR, h.Vdate, l.Tax "
            "ORDER BY h.Vdate, h.Billno, h.SR, MAX(%3), MAX(%4), l.Tax")
            .arg(GstZeroRatedSql(), where, QStringLiteral("(1 - %1)").arg(GstKnownCodeSql()),
                 GstRateSql());
    QList<Gstr1BillGroup> out;
    for (const QVariantList& r : read.rows(sql, f.params)) {
        Gstr1BillGroup g;
        g.billno = r[0];
        g.sr = r[1];
        g.vdate = r[2];
        g.bamt = r[3];
        g.gstin = r[4];
        g.place = GstPlaceOfSupply(NullText(r[5]), NullText(r[4]), homeState);
        g.regType = r[6];
        g.cess = r[7];
        g.ftax = r[8];
        g.fright = r[9];
        g.reverse = r[10];
        g.taxCode = NullText(r[11]);
        g.rate = r[12];
        g.known = NullVal(r[13]) != 0;
        g.tv = NullVal(r[14]);
        g.ig = NullVal(r[15]);
        g.cg = NullVal(r[16]);
        g.sg = NullVal(r[17]);
        g.refNo = r[18];
        g.refDate = r[19];
        out << g;
    }
    return out;
}

// The bill's whole cess goes on its first row only: repeated, it would count
// once per rate.
bool gstr1FirstOfBill(const QList<Gstr1BillGroup>& groups, qsizetype at) {
    return at == 0 || groups[at - 1].billno != groups[at].billno ||
           groups[at - 1].sr != groups[at].sr;
}

// Rate, taxable value and the three taxes of a group with a known code; the
// freight joins the group whose code is the bill's freight code, its tax
// going where the group's tax went.
void gstr1TaxCells(Gstr1Row& row, const Gstr1BillGroup& g) {
    if (!g.known) {
        for (int c = 0; c < 5; ++c) row << QVariant();
        return;
    }
    row << g.rate;
    const bool freight =
        !g.ftax.isNull() && NullText(g.ftax).compare(g.taxCode, Qt::CaseInsensitive) == 0;
    if (!freight) {
        row << g.tv << g.ig << g.cg << g.sg;
        return;
    }
    const double fright = NullVal(g.fright);
    const double tax = fright * NullVal(g.rate) * 0.01;
    const auto plus = [](double amount, double extra) {
        return SheetCell::Number(RoundHalfAway(amount, 2) + (amount > 0 ? extra : 0.0));
    };
    row << g.tv + fright;
    row.add(plus(g.ig, tax)).add(plus(g.cg, tax / 2)).add(plus(g.sg, tax / 2));
}

// Unregistered, outside the state and above 250000: the large consumer bills.
QString gstr1LargeInterStateSql() {
    return QStringLiteral(
               "(CASE WHEN %1 = 0 AND %2 = 1 AND COALESCE(h.Bamt, 0) > 250000 THEN 1 ELSE 0 END)")
        .arg(GstRegisteredSql(), GstInterStateSql());
}

// A credit note to an unregistered buyer outside the state against a large
// bill (the bill it names, else the note itself, above 250000): the portal
// takes it in cdnur, the other consumer notes come off b2cs.
QString gstr1LargeNoteSql() {
    return QStringLiteral(
               "(CASE WHEN %1 = 0 AND %2 = 1 AND COALESCE((SELECT MAX(rb.Bamt) FROM Sale rb "
               "WHERE rb.Billno = h.REFNO), h.Bamt, 0) > 250000 THEN 1 ELSE 0 END)")
        .arg(GstRegisteredSql(), GstInterStateSql());
}

// A registered party's bill group that took back more than it sold: no
// invoice row can be negative, so it is declared as a credit note.
bool gstr1TakesBackMore(const Gstr1BillGroup& g) {
    return g.tv < 0 || (g.tv == 0 && g.ig + g.cg + g.sg < 0);
}

TypedSheet gstr1B2b(ReportRead& read, const QDate& from, const QDate& upto,
                    const Gstr1SaleExtras& extras, const QString& homeState) {
    TypedSheet sheet = Gstr1TitledSheet(Gstr1Sheet::B2b);
    const QList<Gstr1BillGroup> groups = gstr1BillGroups(
        read, GstDocs::SalesNet, from, upto, GstRegisteredSql() + " = 1", extras, homeState);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const Gstr1BillGroup& g = groups[i];
        if (gstr1TakesBackMore(g)) continue;  // in cdnr
        Gstr1Row row(Gstr1Sheet::B2b);
        row << g.gstin << g.billno << g.vdate << g.bamt << g.place
            << QString(NullVal(g.reverse) == 0 ? "N" : "Y") << g.regType << QString();
        gstr1TaxCells(row, g);
        row << (gstr1FirstOfBill(groups, i) ? NullVal(g.cess) : 0.0);
        sheet.rows << row.cells();
    }
    return sheet;
}

TypedSheet gstr1B2cl(ReportRead& read, const QDate& from, const QDate& upto,
                     const Gstr1SaleExtras& extras, const QString& homeState) {
    TypedSheet sheet = Gstr1TitledSheet(Gstr1Sheet::B2cl);
    const QList<Gstr1BillGroup> groups = gstr1BillGroups(
        read, GstDocs::SalesNet, from, upto, gstr1LargeInterStateSql() + " = 1", extras, homeState);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const Gstr1BillGroup& g = groups[i];
        Gstr1Row row(Gstr1Sheet::B2cl);
        row << g.billno << g.vdate << g.bamt << g.place;
        gstr1TaxCells(row, g);
        row << (gstr1FirstOfBill(groups, i) ? NullVal(g.cess) : 0.0) << QString();
        sheet.rows << row.cells();
    }
    return sheet;
}

TypedSheet gstr1Cdnr(ReportRead& read, const QDate& from, const QDate& upto,
                     const Gstr1SaleExtras& extras, const QString& homeState) {
    TypedSheet sheet = Gstr1TitledSheet(Gstr1Sheet::Cdnr);
    const QString registered = GstRegisteredSql() + " = 1";
    const QList<Gstr1BillGroup> groups = gstr1BillGroups(
        read, GstDocs::CreditNotes, from, upto, registered, gstr1CreditNoteExtras(), homeState);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const Gstr1BillGroup& g = groups[i];
        Gstr1Row row(Gstr1Sheet::Cdnr);
        // No reason is kept with a credit note.
        row << g.gstin << NullText(g.refNo) << g.refDate << g.billno << g.vdate
            << QStringLiteral("Credit note") << QString() << g.place << g.bamt;
        gstr1TaxCells(row, g);  // a credit note carries no freight
        row << (gstr1FirstOfBill(groups, i) ? NullVal(g.cess) : 0.0);
        sheet.rows << row.cells();
    }
    // Goods a registered party's bill took back beyond what it sold of a
    // rate: a note of that bill, on its date, for what it took back.
    for (Gstr1BillGroup g :
         gstr1BillGroups(read, GstDocs::SalesNet, from, upto, registered, extras, homeState)) {
        if (!gstr1TakesBackMore(g)) continue;
        // Subtracted from 0, so that a figure of none stays 0, not -0.
        g.tv = 0.0 - g.tv;
        g.ig = 0.0 - g.ig;
        g.cg = 0.0 - g.cg;
        g.sg = 0.0 - g.sg;
        g.ftax = QVariant();
        Gstr1Row row(Gstr1Sheet::Cdnr);
        row << g.gstin << NullText(g.billno) << g.vdate << g.billno << g.vdate
            << QStringLiteral("Credit note") << QString() << g.place
            << RoundHalfAway(g.tv + g.ig + g.cg + g.sg, 2);
        gstr1TaxCells(row, g);
        row << 0.0;
        sheet.rows << row.cells();
    }
    return sheet;
}

TypedSheet gstr1Cdnur(ReportRead& read, const QDate& from, const QDate& upto,
                      const QString& homeState) {
    TypedSheet sheet = Gstr1TitledSheet(Gstr1Sheet::Cdnur);
    const QList<Gstr1BillGroup> groups =
        gstr1BillGroups(read, GstDocs::CreditNotes, from, upto, gstr1LargeNoteSql() + " = 1",
                        gstr1CreditNoteExtras(), homeState);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const Gstr1BillGroup& g = groups[i];
        Gstr1Row row(Gstr1Sheet::Cdnur);
        row << QStringLiteral("B2CL") << g.billno << g.vdate << QStringLiteral("Credit note")
            << NullText(g.refNo) << g.refDate << QString() << g.place << g.bamt;
        if (g.known)
            row << g.rate << g.tv;
        else
            row << QVariant() << QVariant();
        row << (gstr1FirstOfBill(groups, i) ? NullVal(g.cess) : 0.0) << QString();
        sheet.rows << row.cells();
    }
    return sheet;
}

// One b2cs row: a place of supply and a rate (none: an unknown code).
struct Gstr1B2csKey {
    QString place;
    bool unknown = false;
    double rate = 0;
    bool operator<(const Gstr1B2csKey& o) const {
        return std::tie(place, unknown, rate) < std::tie(o.place, o.unknown, o.rate);
    }
};

struct Gstr1B2csSums {
    double tv = 0, ig = 0, cg = 0, sg = 0;
};

TypedSheet gstr1B2cs(ReportRead& read, const QDate& from, const QDate& upto,
                     const QString& homeState) {
    TypedSheet sheet = Gstr1TitledSheet(Gstr1Sheet::B2cs);
    // Parties without a state of their own join the company's state: one
    // row per place and rate, as the portal takes them; the consumers'
    // credit notes outside cdnur come off their place and rate.
    std::map<Gstr1B2csKey, Gstr1B2csSums> rows;
    const struct {
        GstDocs docs;
        QString large;
        double sign;
    } sources[] = {{GstDocs::SalesNet, gstr1LargeInterStateSql(), 1.0},
                   {GstDocs::CreditNotes, gstr1LargeNoteSql(), -1.0}};
    for (const auto& source : sources) {
        const SqlPart f = GstLinesFrom(source.docs, from, upto);
        // Among codes that are not zero-rated, only an unknown one has no rate.
        const QString sql =
            QStringLiteral(
                "SELECT x.fax, x.gstin, x.rate, SUM(x.tv), SUM(x.ig), SUM(x.cg), "
                "SUM(x.sg) FROM ") +
            gstr1ValuesOfLines(
                {QStringLiteral("p.Fax AS fax"), GstPartyGstinSql() + QStringLiteral(" AS gstin"),
                 QStringLiteral("t.taxRate AS rate"),
                 GstZeroRatedSql() + QStringLiteral(" AS zero"),
                 GstRegisteredSql() + QStringLiteral(" AS reg"),
                 source.large + QStringLiteral(" AS large"),
                 GstTaxableSql() + QStringLiteral(" AS tv"),
                 GstIgstSql() + QStringLiteral(" AS ig"), GstCgstSql() + QStringLiteral(" AS cg"),
                 GstSgstSql() + QStringLiteral(" AS sg")},
                f, read.db().engine()) +
            QStringLiteral(
                " WHERE x.zero = 0 AND x.reg = 0 AND x.large = 0 "
                "GROUP BY x.fax, x.gstin, x.rate");
        for (const QVariantList& r : read.rows(sql, f.params)) {
            Gstr1B2csKey key{GstPlaceOfSupply(NullText(r[0]), NullText(r[1]), homeState),
                             r[2].isNull(), r[2].isNull() ? 0.0 : NullVal(r[2])};
            Gstr1B2csSums& sums = rows[key];
            sums.tv += source.sign * NullVal(r[3]);
            sums.ig += source.sign * NullVal(r[4]);
            sums.cg += source.sign * NullVal(r[5]);
            sums.sg += source.sign * NullVal(r[6]);
        }
    }
    for (const auto& [key, sums] : rows) {
        Gstr1Row row(Gstr1Sheet::B2cs);
        row << QStringLiteral("OE") << key.place;
        if (!key.unknown) row << key.rate << sums.tv << sums.ig << sums.cg << sums.sg;
        sheet.rows << row.cells();
    }
    return sheet;
}

// One hsn row: an HSN code, the portal's unit code and a rate.
struct Gstr1HsnKey {
    QString hsn, uqc;
    double rate = 0;
    bool operator<(const Gstr1HsnKey& o) const {
        return std::tie(hsn, uqc, rate) < std::tie(o.hsn, o.uqc, o.rate);
    }
};

struct Gstr1HsnSums {
    QString description;  // the first item name of the row, by name
    double qty = 0, total = 0, tv = 0, ig = 0, cg = 0, sg = 0;
};

TypedSheet gstr1Hsn(ReportRead& read, const QDate& from, const QDate& upto) {
    TypedSheet sheet = Gstr1TitledSheet(Gstr1Sheet::Hsn);
    // The sales less every credit note of the period, each counted once.
    const SqlPart sales = GstLinesFrom(GstDocs::SalesNet, from, upto);
    const SqlPart notes = GstLinesFrom(GstDocs::CreditNotes, from, upto);
    // The sale screens keep no unit on their lines: the item's unit stands in.
    const auto lines = [](const SqlPart& f, const char* sign) {
        return QStringLiteral(
                   "SELECT TRIM(COALESCE(i.HSNCODE, '')) AS hsn, l.IName AS iname, "
                   "CASE WHEN TRIM(COALESCE(l.Unit, '')) <> '' THEN l.Unit ELSE i.Packing END "
                   "AS unit, %7 AS rate, %1 * %2 AS qty, %1 * %3 AS tv, %1 * %4 AS ig, "
                   "%1 * %5 AS cg, %1 * %6 AS sg ")
                   .arg(QLatin1String(sign), GstQtySql(), GstTaxableSql(), GstIgstSql(),
                        GstCgstSql(), GstSgstSql(), GstRateSql()) +
               f.sql +
               QStringLiteral(" AND %1 = 1 AND %2 = 0").arg(GstKnownCodeSql(), GstZeroRatedSql());
    };
    // Summed per item name and unit as stored; the units that are one code
    // of the portal's are joined below.
    const QString sql =
        QStringLiteral(
            "SELECT x.hsn, x.iname, x.unit, x.rate, SUM(x.qty), SUM(x.tv + x.ig + x.cg + x.sg), "
            "SUM(x.tv), SUM(x.ig), SUM(x.cg), SUM(x.sg) FROM (") +
        lines(sales, "1") + QStringLiteral(" UNION ALL ") + lines(notes, "-1") +
        QStringLiteral(
            ") x GROUP BY x.hsn, x.iname, x.unit, x.rate "
            "ORDER BY LOWER(COALESCE(x.iname, '')), x.iname");
    std::map<Gstr1HsnKey, Gstr1HsnSums> rows;
    for (const QVariantList& r : read.rows(sql, sales.params + notes.params)) {
        // A rate as the tax master keeps it, free of a binary tail.
        Gstr1HsnKey key{NullText(r[0]), GstUqc(NullText(r[2])), RoundHalfAway(NullVal(r[3]), 6)};
        const auto [it, added] = rows.try_emplace(key);
        Gstr1HsnSums& sums = it->second;
        if (added) sums.description = NullText(r[1]).left(30);
        sums.qty += NullVal(r[4]);
        sums.total += NullVal(r[5]);
        sums.tv += NullVal(r[6]);
        sums.ig += NullVal(r[7]);
        sums.cg += NullVal(r[8]);
        sums.sg += NullVal(r[9]);
    }
    for (const auto& [key, sums] : rows) {
        // Goods all brought back leave nothing to declare.
        if (RoundHalfAway(sums.qty, 6) == 0 && Paise(sums.tv) == 0 && Paise(sums.ig) == 0 &&
            Paise(sums.cg) == 0 && Paise(sums.sg) == 0)
            continue;
        Gstr1Row row(Gstr1Sheet::Hsn);
        row << key.hsn << sums.description << key.uqc << sums.qty << sums.total << key.rate
            << sums.tv << sums.ig << sums.cg << sums.sg;
        sheet.rows << row.cells();
    }
    return sheet;
}

TypedSheet gstr1Exemp(ReportRead& read, const QDate& from, const QDate& upto) {
    TypedSheet sheet = Gstr1TitledSheet(Gstr1Sheet::Exemp);
    // The offline tool's four descriptions, in its order: registered first,
    // outside the state first.
    static const char* const kinds[2][2] = {{"Intra-State supplies to unregistered persons",
                                             "Inter-State supplies to unregistered persons"},
                                            {"Intra-State supplies to registered persons",
                                             "Inter-State supplies to registered persons"}};
    // Sales less the credit notes of the same kind of party.
    QVariant sums[2][2];
    for (const auto& [docs, sign] :
         {std::pair{GstDocs::SalesNet, 1.0}, std::pair{GstDocs::CreditNotes, -1.0}}) {
        const SqlPart f = GstLinesFrom(docs, from, upto);
        const QString sql = QStringLiteral("SELECT x.reg, x.inter, SUM(x.tv) FROM ") +
                            gstr1ValuesOfLines({GstRegisteredSql() + QStringLiteral(" AS reg"),
                                                GstInterStateSql() + QStringLiteral(" AS inter"),
                                                GstZeroRatedSql() + QStringLiteral(" AS zero"),
                                                GstTaxableSql() + QStringLiteral(" AS tv")},
                                               f, read.db().engine()) +
                            QStringLiteral(" WHERE x.zero = 1 GROUP BY x.reg, x.inter");
        for (const QVariantList& r : read.rows(sql, f.params)) {
            QVariant& sum = sums[NullVal(r[0]) != 0][NullVal(r[1]) != 0];
            sum = NullVal(sum) + sign * NullVal(r[2]);
        }
    }
    for (int registered : {1, 0})
        for (int inter : {1, 0}) {
            if (!sums[registered][inter].isValid()) continue;
            Gstr1Row row(Gstr1Sheet::Exemp);
            row << QString::fromLatin1(kinds[registered][inter]) << sums[registered][inter];
            sheet.rows << row.cells();
        }
    return sheet;
}

}  // namespace

const TypedSheet* Gstr1Workbook::sheet(const QString& name) const {
    for (const TypedSheet& s : sheets)
        if (s.name == name) return &s;
    return nullptr;
}

Gstr1Workbook BuildGstr1Workbook(ReportRead& read, const QDate& from, const QDate& upto,
                                 const QString& homeState) {
    Gstr1Workbook book;
    book.activeSheet = 0;
    const QList<Gstr1Sheet>& order = Gstr1TabOrder();
    const Gstr1SaleExtras extras = gstr1SaleExtras(read.db());
    for (qsizetype n = 0; n < order.size(); ++n) {
        switch (order[n]) {
            case Gstr1Sheet::B2b:
                book.sheets << gstr1B2b(read, from, upto, extras, homeState);
                break;
            case Gstr1Sheet::Cdnr:
                book.sheets << gstr1Cdnr(read, from, upto, extras, homeState);
                break;
            case Gstr1Sheet::Cdnur:
                book.sheets << gstr1Cdnur(read, from, upto, homeState);
                break;
            case Gstr1Sheet::Exemp:
                book.sheets << gstr1Exemp(read, from, upto);
                break;
            case Gstr1Sheet::Hsn:
                book.sheets << gstr1Hsn(read, from, upto);
                break;
            case Gstr1Sheet::B2cs:
                book.sheets << gstr1B2cs(read, from, upto, homeState);
                break;
            case Gstr1Sheet::B2cl:
                book.sheets << gstr1B2cl(read, from, upto, extras, homeState);
                break;
        }
        read.writing(static_cast<int>(n + 1), static_cast<int>(order.size()));
    }
    return book;
}

Gstr1Workbook BuildGstr1Workbook(const Db& db, const QDate& from, const QDate& upto,
                                 const QString& homeState) {
    Gstr1Workbook book;
    ReportCriteria criteria;
    criteria.from = from;
    criteria.upto = upto;
    RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            book = BuildGstr1Workbook(read, from, upto, homeState);
            return ReportGrid();
        },
        criteria, db);
    return book;
}

void WriteGstr1Workbook(const QString& path, const Gstr1Workbook& book) {
    WriteTypedWorkbook(path, book.sheets, book.activeSheet);
}

QString Gstr1FileName(const QDate& from, const QDate& upto) {
    return QStringLiteral("GSTR1_%1_%2.xlsx")
        .arg(from.toString(QStringLiteral("yyyyMMdd")), upto.toString(QStringLiteral("yyyyMMdd")));
}

}  // namespace gst
