#include "billing/vendor_purchase.h"

#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/purchase_number.h"
#include "common/text_format.h"
#include "posting/document_gst.h"
#include "posting/ledger_posting.h"

namespace {

// GST by the vendor's place: CGST and SGST halves inside the state, IGST
// whole outside it; the header's amounts and each line's rates and amounts.
struct VendorGstParts {
    double igst = 0, sgst = 0, cgst = 0;
};
VendorGstParts vendorGstParts(double gst, bool local) {
    VendorGstParts p;
    if (local)
        p.sgst = p.cgst = gst / 2;
    else
        p.igst = gst;
    return p;
}

}  // namespace

QString VendorPurchaseTable() { return QStringLiteral("Pur"); }
QString VendorPurchaseSeries() { return QStringLiteral("P"); }

VendorPurchaseLineTax VendorPurchaseLineFigures(double total, double discPercent, double lotDisc,
                                                double qty, double mrp, const TaxCodeTerms& tax,
                                                double billDiscRate) {
    VendorPurchaseLineTax o;
    o.discount = total * discPercent / 100 + lotDisc;
    double n = total - o.discount;
    if (tax.found && tax.onMrp) {
        o.taxValue = qty * mrp;
        o.gst = o.taxValue * tax.rate / 100;
        return o;
    }
    if (tax.found && tax.inclusive) {
        const double m = n;
        o.inclusiveGst = m * tax.share / 100;
        n = m - m * tax.share / 100;
    }
    n -= n * billDiscRate / 100;
    o.taxValue = n;
    if (tax.found) o.gst = n * tax.rate / 100;
    return o;
}

VendorPurchaseTotals CalcVendorPurchaseTotals(const Db& db, const QString& purBillNo,
                                              double billDiscRate) {
    VendorPurchaseTotals t;
    for (const QVariantList& r : db.rows(
             QStringLiteral(
                 "SELECT s.Total, s.Disc, s.LOTDISC, s.Qnty, s.ICode, s.Bhno, x.id, x.") +
                 QString(kTaxTermColumns).replace(QStringLiteral(", "), QStringLiteral(", x.")) +
                 QStringLiteral(" FROM Sld s LEFT JOIN Tax x ON x.id = (SELECT MIN(f.id) FROM Tax "
                                "f WHERE f.TaxCode = s.Tax) WHERE s.Billno = ? AND s.Rec_Type = "
                                "'P' AND ") +
                 SavedLineSql("s") + QStringLiteral(" ORDER BY s.id"),
             {purBillNo.trimmed()})) {
        const TaxCodeTerms tax = TaxTermsOf(r, 7, !r[6].isNull());
        const double mrp =
            tax.onMrp ? NullVal(db.scalar(QStringLiteral("SELECT MRP FROM Batch WHERE ICode = ? "
                                                         "AND Bhno = ? LIMIT 1"),
                                          {r[4], r[5]}))
                      : 0;
        const double total = NullVal(r[0]);
        const VendorPurchaseLineTax l = VendorPurchaseLineFigures(
            total, NullVal(r[1]), NullVal(r[2]), NullVal(r[3]), mrp, tax, billDiscRate);
        t.gst += l.gst;
        t.inclusiveGst += l.inclusiveGst;
        t.discount += l.discount;
        t.gross += total;
    }
    t.billAmt = RoundHalfEven(t.gross + t.gst - (t.discount + t.inclusiveGst));
    return t;
}

QString NextVendorPurchaseNo(const Db& db) {
    return FreePurchaseBillNo(db, VendorPurchaseSeries());
}

VendorPurchaseResult WriteVendorPurchase(const Db& db, UnitOfWork& uow, const Parameters& params,
                                         const VendorPurchaseInput& in, Warnings& warnings) {
    VendorPurchaseResult out;
    const QString vendor = in.vendor.trimmed();
    const QList<QVariantList> head =
        db.rows(QStringLiteral("SELECT AcName, CType FROM Head WHERE Acno = ? LIMIT 1"), {vendor});
    if (head.isEmpty()) {
        out.unknownVendor = true;
        return out;
    }
    const QString vendorName = NullText(head[0][0]);
    const bool local =
        NullText(head[0][1]).trimmed().compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0;
    const QString sale = in.saleBillNo.trimmed();
    const QVariant date = SqlDateParam(in.date);
    const QList<QVariantList> found = db.rows(
        QStringLiteral("SELECT Billno, SR FROM Pur WHERE SBILLNO = ? ORDER BY id LIMIT 1"), {sale});
    const bool insert = found.isEmpty();
    out.purBillNo = insert ? NextVendorPurchaseNo(db) : NullText(found[0][0]);
    const QString purSeries = insert ? VendorPurchaseSeries() : NullText(found[0][1]);
    out.action = insert ? QStringLiteral("Create") : QStringLiteral("Modify");
    // The purchase is written by the sale's save, not its own: a screen
    // holding it is refused at its save, and its working copy stays its own.
    ClaimForWriter(db, guarded::purchaseBill(), purSeries, out.purBillNo);
    db.execCount(QStringLiteral("DELETE FROM Sld WHERE SBILLNO = ? AND Rec_Type = 'P' AND ") +
                     SavedLineSql(),
                 {sale});

    // One purchase line per sale line of this counter.
    const QList<QVariantList> lines = db.rows(
        QStringLiteral("SELECT ICODE, INAME, QNTY, FREE, SRNO, BHNO, LOTNO, SSIZE, COLOUR, MRP, "
                       "RATE, VDate FROM tempSld WHERE BillNo = ? AND REC_TYPE = 'S' AND Sr = ? "
                       "AND COUNTERNO = ? AND ComputerName = ? ORDER BY SRNO DESC"),
        {sale, in.series.trimmed(), in.counter.trimmed(), in.computer});
    for (const QVariantList& l : lines) {
        const QString icode = NullText(l[0]), bhno = NullText(l[5]);
        // An item without a row buys at 0 under no tax code.
        double pRate = 0;
        QString pTax;
        TaxCodeTerms terms;
        const QList<QVariantList> item = db.rows(
            QStringLiteral("SELECT p.Prate, p.PTax, x.id, x.") +
                QString(kTaxTermColumns).replace(QStringLiteral(", "), QStringLiteral(", x.")) +
                QStringLiteral(" FROM Product p LEFT JOIN Tax x ON x.id = (SELECT MIN(f.id) FROM "
                               "Tax f WHERE f.TaxCode = p.PTax) WHERE p.ICode = ? LIMIT 1"),
            {icode});
        if (!item.isEmpty()) {
            pRate = NullVal(item[0][0]);
            pTax = NullText(item[0][1]);
            terms = TaxTermsOf(item[0], 3, !item[0][2].isNull());
        }
        const double qty = NullVal(l[2]), free = NullVal(l[3]);
        // A sold batch without a row gets one under its own number, so the
        // purchase and the sale name it; its stock comes from the save's recompute.
        const QList<QVariantList> batch =
            db.rows(QStringLiteral("SELECT MRP FROM Batch WHERE ICode = ? AND Bhno = ? LIMIT 1"),
                    {icode, bhno});
        const double mrp = batch.isEmpty() ? NullVal(l[10]) : NullVal(batch[0][0]);
        if (batch.isEmpty()) {
            const QString dmy = in.date.toString(QStringLiteral("dd-MM-yyyy"));
            db.execCount(
                QStringLiteral("INSERT INTO Batch (ICode, Bhno, IName, MRP, SRate, PRate, NRate, "
                               "OpQty, CurQty, LotNo, STax, SR, PCODE, BILLNO, SSize, Colour, "
                               "Exp, Mfg, Style) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 'P', "
                               "?, ?, 'NULL', 'NULL', ?, ?, ?)"),
                {icode, bhno, l[1], NullVal(l[10]), NullVal(l[10]), pRate, pRate, NewLotNo(db, uow),
                 pTax, vendor, out.purBillNo, dmy, dmy, bhno});
        }
        // The line's GST figures as the bill's totals take them, split as its header's.
        const double total = qty * pRate;
        const VendorPurchaseLineTax f =
            VendorPurchaseLineFigures(total, 0, 0, qty, mrp, terms, in.billDiscRate);
        const VendorGstParts rate = vendorGstParts(terms.rate, local);
        const VendorGstParts amt = vendorGstParts(f.gst, local);
        db.execCount(
            QStringLiteral(
                "INSERT INTO Sld (Billno, Vdate, ICode, IName, Acno, AcName, Qnty, Rate, Disc, "
                "Total, Tax, Srno, Rec_Type, Bhno, Free, STKIN, STKOUT, SR, LotNo, ACTYPE, "
                "SSize, MRP, IDISC, Colour, EXP, MFG, LotDisc, NetPRate, NetPAmt, NetSRate, "
                "NetSAmt, SBILLNO, ICOMM, SCOMM, TaxValue, TaxAmt, IGSTRATE, IGSTAMT, "
                "SGSTRATE, SGSTAMT, CGSTRATE, CGSTAMT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, "
                "?, ?, 'P', ?, ?, ?, 0, 'P', ?, 'P', ?, ?, 0, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {out.purBillNo,
             l[11],
             icode,
             l[1],
             vendor,
             vendorName,
             qty,
             pRate,
             total,
             pTax,
             int(NullVal(l[4])),
             bhno,
             free,
             qty + free,
             NullText(l[6]),
             NullText(l[7]),
             NullVal(l[9]),
             NullText(l[8]),
             in.dateText,
             in.dateText,
             pRate,
             pRate * qty,
             pRate,
             pRate * qty,
             sale,
             in.icomm,
             in.scomm,
             f.taxValue,
             f.gst,
             rate.igst,
             amt.igst,
             rate.sgst,
             amt.sgst,
             rate.cgst,
             amt.cgst});
    }

    // The header after its lines, with their totals; the GST split by the
    // vendor's place so the posting carries the tax.
    const VendorPurchaseTotals t = CalcVendorPurchaseTotals(db, out.purBillNo, in.billDiscRate);
    // The purchase's GST is its lines', to the paisa.
    const DocumentGst gst =
        SettleDocumentGst(db, QStringLiteral("Billno = ? AND SR = ? AND Rec_Type = 'P'"),
                          {out.purBillNo, VendorPurchaseSeries()});
    const QVariantList values{
        date,        sale,       date,      vendor,      vendorName,
        t.gross,     t.discount, gst.tax(), t.billAmt,   QStringLiteral("Credit"),
        in.userName, 0,          t.billAmt, in.lineDisc, t.inclusiveGst,
        0,           gst.igst,   gst.sgst,  gst.cgst};
    if (insert)
        db.execCount(
            QStringLiteral("INSERT INTO Pur (Vdate, PBillno, PDate, Acno, Acname, Samt, "
                           "DiscAmt, TaxAmt, Bamt, Pamt_Type, InvUser, RecAmt, BalAmt, "
                           "DiscRate, IDISCAMT, Other, IGSTAMT, SGSTAMT, CGSTAMT, Billno, "
                           "InvTime, SR, SBILLNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values + QVariantList{out.purBillNo, in.invTime, VendorPurchaseSeries(), sale});
    else
        db.execCount(
            QStringLiteral("UPDATE Pur SET Vdate = ?, PBillno = ?, PDate = ?, Acno = ?, "
                           "Acname = ?, Samt = ?, DiscAmt = ?, TaxAmt = ?, Bamt = ?, "
                           "Pamt_Type = ?, InvUser = ?, RecAmt = ?, BalAmt = ?, DiscRate = ?, "
                           "IDISCAMT = ?, Other = ?, IGSTAMT = ?, SGSTAMT = ?, CGSTAMT = ? "
                           "WHERE Billno = ? AND SR = ?"),
            values + QVariantList{out.purBillNo, VendorPurchaseSeries()});
    out.relined = !lines.isEmpty();
    out.billAmt = t.billAmt;
    PostPurchaseLedger(db, uow, params, out.purBillNo, warnings);
    out.written = true;
    return out;
}
