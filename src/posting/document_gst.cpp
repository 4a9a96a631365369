#include "posting/document_gst.h"

#include <algorithm>
#include <vector>

#include "common/nulls.h"
#include "db/dialect.h"
#include "common/text_format.h"

double DocumentGst::tax() const { return igst + cgst + sgst; }

namespace {

// TaxValue, IGSTAMT, CGSTAMT, SGSTAMT, TaxAmt, IGSTRATE, CGSTRATE and
// SGSTRATE of each row, after its id.
QList<QVariantList> gstRowsOf(const Db& db, const QString& where, const QVariantList& params) {
    return db.rows(QStringLiteral("SELECT id, TaxValue, IGSTAMT, CGSTAMT, SGSTAMT, TaxAmt, "
                                  "IGSTRATE, CGSTRATE, SGSTRATE FROM Sld WHERE ") +
                       where + QStringLiteral(" ORDER BY id"),
                   params);
}

// The lines' settled figures, all lines of a statement at once (a bill's
// lines in one round trip rather than one each). Typed, so that a Null left
// as it is binds alike on both engines.
void writeChanges(const Db& db, const QList<QVariantList>& changes) {
    constexpr int kPerRow = 6;
    const int perStatement = std::max(1, dialect::valuesPerStatement(db.engine()) / kPerRow);
    const QString oneRow = QStringLiteral(
        "(CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), "
        "CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), CAST(? AS BIGINT))");
    for (qsizetype at = 0; at < changes.size(); at += perStatement) {
        const qsizetype end = std::min<qsizetype>(changes.size(), at + perStatement);
        QStringList rows;
        QVariantList values;
        for (qsizetype i = at; i < end; ++i) {
            rows << oneRow;
            values << changes[i];
        }
        db.execCount(QStringLiteral("UPDATE Sld SET TaxValue = v.column1, IGSTAMT = v.column2, "
                                    "CGSTAMT = v.column3, SGSTAMT = v.column4, TaxAmt = v.column5 "
                                    "FROM (VALUES ") +
                         rows.join(QStringLiteral(", ")) +
                         QStringLiteral(") AS v WHERE Sld.id = v.column6"),
                     values);
    }
}

// One line's figures rounded by the rule, added to sum; a line whose stored
// figures change is added to changes (the figures, then its id).
void settleLine(const QVariantList& r, LineGstRule rule, DocumentGstTally& sum,
                QList<QVariantList>& changes) {
    const LineGstPaise s =
        SettleLineGst(NullVal(r[1]), NullVal(r[2]), NullVal(r[3]), NullVal(r[4]), NullVal(r[6]),
                      NullVal(r[7]), NullVal(r[8]), rule);
    const qint64 p[4] = {s.taxable, s.igst, s.cgst, s.sgst};
    QVariantList values;
    bool changed = false;
    for (int c = 0; c < 4; ++c) {
        const QVariant& stored = r[c + 1];
        const double rounded = double(p[c]) / 100;
        values << (stored.isNull() ? QVariant() : QVariant(rounded));
        changed = changed || (!stored.isNull() && NullVal(stored) != rounded);
    }
    // The line's own tax is its three parts as now stored.
    const QVariant& ownTax = r[5];
    const double tax = double(p[1] + p[2] + p[3]) / 100;
    values << (ownTax.isNull() ? QVariant() : QVariant(tax));
    changed = changed || (!ownTax.isNull() && NullVal(ownTax) != tax);
    sum.add(s);
    if (!changed) return;
    values << r[0];
    changes << values;
}

}  // namespace

void DocumentGstTally::add(const LineGstPaise& line) {
    sum_.taxable += line.taxable;
    sum_.igst += line.igst;
    sum_.cgst += line.cgst;
    sum_.sgst += line.sgst;
    ++lines_;
}

DocumentGst DocumentGstTally::figures() const {
    return {lines_, double(sum_.taxable) / 100, double(sum_.igst) / 100, double(sum_.cgst) / 100,
            double(sum_.sgst) / 100};
}

LineGstPaise SettleLineGst(double taxable, double igst, double cgst, double sgst, double igstRate,
                           double cgstRate, double sgstRate, LineGstRule rule) {
    LineGstPaise p{Paise(taxable), Paise(igst), Paise(cgst), Paise(sgst)};
    // The tax part of a taxed line: its rate on the taxable value as now
    // rounded, in whole paise.
    const auto part = [&](qint64& amount, double rate) {
        if (rule == LineGstRule::RateOfTaxable && amount != 0 && p.taxable != 0 && rate > 0)
            amount = Paise(double(p.taxable) * rate / 10000);
    };
    part(p.igst, igstRate);
    part(p.cgst, cgstRate);
    part(p.sgst, sgstRate);
    return p;
}

DocumentGst SettleDocumentGst(const Db& db, const QString& where, const QVariantList& params,
                              LineGstRule rule) {
    DocumentGstTally sum;
    QList<QVariantList> changes;  // the figures of each line that changed, then its id
    for (const QVariantList& r : gstRowsOf(db, where, params)) settleLine(r, rule, sum, changes);
    writeChanges(db, changes);
    return sum.figures();
}

QList<DocumentGst> SettleDocumentGstRows(const Db& db, const QList<QVariantList>& rows,
                                         const QStringList& kinds, LineGstRule rule) {
    std::vector<DocumentGstTally> sums(kinds.size());
    QList<QVariantList> changes;
    for (const QVariantList& r : rows) {
        // The column compares without letter case on both engines.
        const QString kind = NullText(r[9]);
        for (qsizetype k = 0; k < kinds.size(); ++k) {
            if (kind.compare(kinds[k], Qt::CaseInsensitive) != 0) continue;
            settleLine(r, rule, sums[k], changes);
            break;
        }
    }
    writeChanges(db, changes);
    QList<DocumentGst> out;
    for (const DocumentGstTally& k : sums) out << k.figures();
    return out;
}

DocumentGst DocumentGstOf(const Db& db, const QString& where, const QVariantList& params) {
    DocumentGstTally sum;
    for (const QVariantList& r : gstRowsOf(db, where, params))
        sum.add({Paise(NullVal(r[1])), Paise(NullVal(r[2])), Paise(NullVal(r[3])),
                 Paise(NullVal(r[4]))});
    return sum.figures();
}
