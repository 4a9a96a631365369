#pragma once
// The one paisa rule of a document that posts GST (sale bill, sale return,
// purchase, purchase return).
//
// Every line of a saved document holds its taxable value (TaxValue), its
// IGST, CGST and SGST and, where it keeps one, its own tax (TaxAmt, the sum
// of the three) to the paisa, and the document's figures are the sums of its
// lines'. The save writes these sums into the header; the posting writes the
// header's tax and credits (or debits) the goods account with the lines'
// taxable value; the GST returns add up the same lines. A difference the
// rounding leaves between the bill amount and its parts goes to the round-off
// account, so the books and the returns agree to the paisa.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "common/document_number.h"
#include "db/database.h"

struct DocumentGst {
    int lines = 0;
    double taxable = 0, igst = 0, cgst = 0, sgst = 0;
    double tax() const;  // IGST + CGST + SGST
};

// How the settle takes a line's GST to the paisa.
enum class LineGstRule {
    // Each figure rounded as worked out (a purchase holds its supplier's).
    AsWorkedOut,
    // A sale-side line's tax is its rate (IGSTRATE, CGSTRATE, SGSTRATE) on
    // its taxable value as rounded, so that every report that reads the line
    // finds tax = rate x taxable to the paisa. A line of no taxable value
    // (taxed on MRP) or no rate keeps its figure rounded.
    RateOfTaxable,
};

// One line's taxable value, IGST, CGST and SGST in paise as the rule settles
// them (rates in per cent): what the settle below stores for a line holding
// those figures.
struct LineGstPaise {
    qint64 taxable = 0, igst = 0, cgst = 0, sgst = 0;
};
LineGstPaise SettleLineGst(double taxable, double igst, double cgst, double sgst, double igstRate,
                           double cgstRate, double sgstRate, LineGstRule rule);

// Lines' settled figures added up in whole paise, as the settle below sums
// them: a screen that works its lines out before the save shows with it the
// figures the save will store.
class DocumentGstTally {
public:
    void add(const LineGstPaise& line);
    DocumentGst figures() const;

private:
    LineGstPaise sum_;
    int lines_ = 0;
};

// Rounds the GST figures of the Sld rows that `where` picks (a condition on
// Sld's own columns, its values in params; the program's own text) to the
// paisa, halves away from zero, writing only the rows that change, and gives
// their sums. A Null figure stays Null and counts 0. Inside the caller's unit
// of work.
DocumentGst SettleDocumentGst(const Db& db, const QString& where, const QVariantList& params,
                              LineGstRule rule = LineGstRule::AsWorkedOut);

// The same for the lines of several kinds (Rec_Type) of one document, as
// already read (a save's RETURNING), each row in the order kSettleGstColumns
// names: only the rows that change are written; the sums come per kind, in
// the order of `kinds`, and a row of another kind is left alone.
QList<DocumentGst> SettleDocumentGstRows(const Db& db, const QList<QVariantList>& rows,
                                         const QStringList& kinds, LineGstRule rule);
// Sld's id, TaxValue, IGSTAMT, CGSTAMT, SGSTAMT, TaxAmt, IGSTRATE, CGSTRATE,
// SGSTRATE and Rec_Type, as SettleDocumentGstRows reads a row.
inline const QString kSettleGstColumns = QStringLiteral(
    "id, TaxValue, IGSTAMT, CGSTAMT, SGSTAMT, TaxAmt, IGSTRATE, CGSTRATE, SGSTRATE, Rec_Type");

// The sums of those rows' figures as stored, each to the paisa.
DocumentGst DocumentGstOf(const Db& db, const QString& where, const QVariantList& params);

// The lines of a saved sale bill, by its Billno and SR: its sale lines,
// stamped counter "B".
inline const QString kSavedSaleLines =
    QStringLiteral("Billno = ? AND SR = ? AND Rec_Type = 'S' AND COUNTERNO = 'B'");

// The goods a saved sale bill took back, by its Billno and SR: its return
// lines, stamped counter "B".
inline const QString kSavedBillReturnLines =
    QStringLiteral("Billno = ? AND SR = ? AND Rec_Type = 'L' AND COUNTERNO = 'B'");

// The goods a saved purchase bill sent back, by its Billno and SR: its
// return lines, no workstation's working lines.
inline const QString kSavedPurchaseReturnLines =
    QStringLiteral("Billno = ? AND SR = ? AND Rec_Type = 'R' AND ") + SavedLineSql();
