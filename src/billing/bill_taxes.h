#pragma once
// GST and totals of a document's lines: the one tax module of the system.
// A document kind brings its own rules as a strategy (TaxRules): how a line's
// rate, inclusive share and cess are chosen and how the bill is summed. The
// standard sale screen's sale lines and return lines are the first two; the
// purchase and the other sale screens add theirs beside them.
#include <QString>
#include <optional>

#include "db/database.h"
#include "masters/hsn_codes.h"
#include "posting/document_gst.h"

// A tax code as Tax holds it (all 0 when the code has no row).
struct TaxCodeTerms {
    bool found = false;
    double rate = 0;         // TaxRate
    bool inclusive = false;  // OnInclusive 1
    double share = 0;        // STax: tax inside an inclusive price, per cent
    double cess = 0;         // Cst
    bool onMrp = false;      // OnMRP 1: taxed on quantity x MRP
};
TaxCodeTerms ReadTaxCode(const Db& db, const QString& code);
// The Tax columns ReadTaxCode reads, in order, for a statement that joins Tax
// to its lines; TaxTermsOf reads them from r at the given column (found when
// the code's row was joined).
extern const QString kTaxTermColumns;  // TaxRate, OnInclusive, STax, Cst, OnMRP
TaxCodeTerms TaxTermsOf(const QVariantList& r, int at, bool found);

// One line as the tax pass sees it.
struct TaxLineIn {
    qint64 id = 0;  // the line's row when known (WriteLineTaxes then finds it by it)
    int srno = 0;
    QString icode;
    double qty = 0, rate = 0, disc = 0, total = 0;
    QString taxCode;
    TaxCodeTerms tax;
    double mrp = 0;  // the batch's MRP, for a code taxed on MRP
    std::optional<HsnSlabs> slabs;  // the item's two-slab HSN rule
    double idisc = 0;  // the line's stored inclusive share (IDISC)
};

// What the pass works out for a line.
struct TaxLineOut {
    QString taxCode;     // the code used (a slab's for a two-slab item)
    double gstRate = 0;  // g
    double share = 0;    // p, the inclusive share used (IDISC)
    double netSRate = 0, netSAmt = 0, taxValue = 0;
    double sgstRate = 0, sgstAmt = 0, cgstRate = 0, cgstAmt = 0, igstRate = 0, igstAmt = 0;
    double cess = 0, included = 0, discount = 0;
    bool fromSlab = false;
    bool skipped = false;  // a return line whose code has no Tax row
    double taxAmt = 0;      // the line's own tax as stored (Taxamt)
    double taxInTotal = 0;  // what it adds to the bill's GST (an MRP-taxed line's differs)
};

struct TaxBillIn {
    double discRate = 0;  // bill discount per cent
    double addCharge = 0;
    double returnAmt = 0;
    double advance = 0;
    bool local = true;         // customer type "Local" (either case)
    bool roundf = false;       // Roundf 1
    bool newBill = true;       // BillMode "NEW"
};

struct BillTotals {
    bool anyLine = false;
    double subTotal = 0, discAmt = 0, sgst = 0, cgst = 0, igst = 0, cess = 0, included = 0;
    double unrounded = 0;  // the bill amount before rounding
    double billAmt = 0;
    double roundOff = 0;  // billAmt - unrounded
    double due = 0;       // billAmt - advance, on a new bill
    bool relist = false;  // a line took its tax from a two-slab code
    bool anyTax = false;  // a line had a Tax row (the GST boxes stay empty otherwise)
    double taxAmt = 0;    // every line's tax, MRP-taxed ones included
};

// The rules of one document kind.
class TaxRules {
public:
    virtual ~TaxRules() = default;
    virtual TaxLineOut taxLine(const TaxLineIn& line, const TaxBillIn& bill) const = 0;
    // The bill from its lines' results.
    virtual BillTotals total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                             const TaxBillIn& bill) const = 0;
};

// Sale lines of the standard screen: line and bill discount, inclusive share,
// two-slab HSN codes, cess counted once (taken out of an inclusive price,
// added on top of an exclusive one).
//
// On every sale-side screen below the bill discount is taken of the gross
// sub total, so a line gives up its line discount and the bill discount per
// cent of its own gross total; its tax is charged on what is left (less the
// share an inclusive price holds), the value the bill charged for it.
class StandardSaleTaxRules : public TaxRules {
public:
    TaxLineOut taxLine(const TaxLineIn& line, const TaxBillIn& bill) const override;
    BillTotals total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                     const TaxBillIn& bill) const override;
};

// Return lines taken back within a sale bill: line discount only, the line's
// own tax code; billAmt is the return amount.
class StandardReturnTaxRules : public TaxRules {
public:
    TaxLineOut taxLine(const TaxLineIn& line, const TaxBillIn& bill) const override;
    BillTotals total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                     const TaxBillIn& bill) const override;
};

// Purchase return lines: line and bill discount, the inclusive share of the
// code (or, for a two-slab item, of the slab's rate), cess counted once (out
// of an inclusive amount, on top of an exclusive one, never in the grand
// total); a code without a Tax row counts in the sub total only. taxCode of
// a slab line is the slab's code; the caller swaps in its purchase code.
class PurReturnTaxRules : public TaxRules {
public:
    TaxLineOut taxLine(const TaxLineIn& line, const TaxBillIn& bill) const override;
    BillTotals total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                     const TaxBillIn& bill) const override;
};

// Proforma purchase lines: tax on the line totals before any discount (an
// inclusive line's is the tax it holds, total x STax %), CGST and SGST halves
// for a local supplier, IGST otherwise; MRP-taxed lines count in the tax
// total only; bill = sub-total + tax - (inclusive tax + discount), unrounded.
class ProformaPurchaseTaxRules : public TaxRules {
public:
    TaxLineOut taxLine(const TaxLineIn& line, const TaxBillIn& bill) const override;
    BillTotals total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                     const TaxBillIn& bill) const override;
};

// Sale order lines: line discount, then the document discount of the
// taxable value; an inclusive line's tax inside its value; an MRP-taxed line
// counts quantity x MRP in the total GST only (its GST columns hold 0); a code
// without a Tax row counts without tax. The bill is rounded to the rupee
// (half to even) when roundf is set; the round-off is what that rounding
// changed.
class SaleOrderTaxRules : public TaxRules {
public:
    TaxLineOut taxLine(const TaxLineIn& line, const TaxBillIn& bill) const override;
    BillTotals total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                     const TaxBillIn& bill) const override;
};

// Sale return (credit note) lines: line discount and the document discount,
// both of the line's gross total; an inclusive code's tax and cess taken out
// of the value, an exclusive code's added on top; CGST and SGST halves for a
// local customer, IGST otherwise; never on MRP. A code without a Tax row
// counts in the sub total only. The document percent is taken of the whole
// sub total; the net amount is rounded to the rupee (half to even) when
// roundf is set.
class SaleReturnTaxRules : public TaxRules {
public:
    TaxLineOut taxLine(const TaxLineIn& line, const TaxBillIn& bill) const override;
    BillTotals total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                     const TaxBillIn& bill) const override;
};

// Lines of the alternate sale screen: tax on quantity x MRP (MRP 0 without
// the batch), or on the line after its discount and the bill discount (0 for
// return lines), both of its gross total; an inclusive code's share comes
// out of that value first. A code without a Tax row has no tax. For a local
// party SGST and CGST are halves of the tax, unrounded; for a party of
// another state the tax is IGST. The bill discount is taken of the whole sub
// total; the bill is rounded to the rupee (half to even) under roundf, and
// roundOff is what that rounding changed (0 without it).
class AlternateTaxRules : public TaxRules {
public:
    TaxLineOut taxLine(const TaxLineIn& line, const TaxBillIn& bill) const override;
    BillTotals total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                     const TaxBillIn& bill) const override;
};

// Lines of the touch screen: one tax figure. A code taxed on MRP on quantity
// x MRP (0 without the batch), neither discount counting; else the tax is
// taken of the line after its own discount and the bill discount (both of
// its gross total), less an inclusive code's share of that. A
// code without a Tax row has no tax. For a local party SGST and CGST are
// halves of a line's tax, for a party of another state it is IGST; the tax
// shown is their sum as the save stores it (SettledLinesGst).
// The bill adds that tax and takes the discount as shown ("#0.00") and is
// always rounded to the rupee, halves to the even rupee.
class TouchTaxRules : public TaxRules {
public:
    TaxLineOut taxLine(const TaxLineIn& line, const TaxBillIn& bill) const override;
    BillTotals total(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                     const TaxBillIn& bill) const override;
};

// Runs the rules over the lines.
BillTotals ComputeBill(const TaxRules& rules, const QList<TaxLineIn>& lines, const TaxBillIn& bill,
                       QList<TaxLineOut>* out = nullptr);

// Where a bill's lines are: the working lines of the standard screen, or the
// lines kept in Sld (touch and alternate screens, saved bills).
enum class LineTaxTable { WorkingLines, Lines };

// Which figures WriteLineTaxes stores besides the GST ones.
struct LineTaxColumns {
    bool net = true;            // NetSRate, NetSAmt
    bool shareAndCode = false;  // the inclusive share used (IDISC), the code used (TAX)
    bool taxAmt = false;        // TaxAmt, the line's own tax (rules that work it out)
};

// Stores each line's GST figures (TaxValue and the SGST, CGST and IGST rates
// and amounts), and those columns asks for, on its row in one statement: the
// row of the table that `where` picks (its values in params) whose Srno is
// the line's. The one writer of a sale line's GST figures, for every billing
// screen; `where` is the program's own text.
void WriteLineTaxes(const Db& db, LineTaxTable table, const QString& where,
                    const QVariantList& params, const QList<TaxLineIn>& in,
                    const QList<TaxLineOut>& out, LineTaxColumns columns = {});

// The figures WriteLineTaxes stores, one VALUES row per line: the line's id
// (or its Srno, when an id is missing) as column1, then the figure of each
// of `columns` in turn, typed so that both engines read them alike. A
// statement joins it on its line as "<values> AS v".
struct LineTaxValues {
    QString values;       // "(VALUES (...), ...)"; empty without lines
    QVariantList params;  // its values, in order
    QStringList columns;  // the line columns the figures go to, after column1
    bool byId = false;    // column1 is the line's id (else its Srno)
};
LineTaxValues LineTaxValuesOf(const QList<TaxLineIn>& in, const QList<TaxLineOut>& out,
                              LineTaxColumns columns = {});

// The lines' figures as a saved sale line keeps them: taxable value and GST
// to the paisa by the rate-of-taxable rule (the settle the save applies), and
// its tax (TaxAmt) the sum of its IGST, CGST and SGST so settled. Every
// writer of a sale line's tax figures stores them through this.
QList<TaxLineOut> SettledSaleLineTaxes(QList<TaxLineOut> out);

// The GST of the lines as their save stores it: each line's figures settled
// as above, summed in paise. A line without a Tax row (skipped) counts nothing.
DocumentGst SettledLinesGst(const QList<TaxLineOut>& out);

// A sale-side document's totals as its save stores them, and so as its screen
// shows them before the save: its IGST, CGST and SGST those of its lines
// settled (SettledLinesGst), its amount to the paisa ("#0.00") after the
// rules' own rounding to the rupee. What the amount differs from its parts by
// is the round-off account's when the document is posted.
BillTotals AsSaved(BillTotals t, const QList<TaxLineOut>& out);

// A bill's round-off as its header stores and prints it: in paise ("#0.00"),
// so a difference of doubles never leaves "0.0020899..." or "-0.00" behind.
QString RoundOffText(double roundOff);
