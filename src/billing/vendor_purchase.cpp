#include "billing/vendor_purchase.h"

#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "posting/ledger_posting.h"
#include "common/document_number.h"
#include "common/purchase_number.h"

QString VendorPurchaseTable() { return QStringLiteral("Pur"); }
QString VendorPurchaseSeries() { return QStringLiteral("P"); }

VendorPurchaseTotals CalcVendorPurchaseTotals(const Db& db, const QString& purBillNo,
                                              double billDiscRate) {
    VendorPurchaseTotals t;
    for (const QVariantList& r :
         db.rows(QStringLiteral(
                     "SELECT s.Total, s.Disc, s.LOTDISC, s.Qnty, s.ICode, s.Bhno, x.taxRate, "
                     "x.Stax, x.OnMRP, x.OnInclusive, x.TaxCode FROM Sld s LEFT JOIN Tax x "
                     "ON x.TaxCode = s.Tax WHERE s.Billno = ? AND s.Rec_Type = 'P' AND ") +
                     SavedLineSql("s") + QStringLiteral(" ORDER BY s.id"),
                 {purBillNo.trimmed()})) {
        const double total = NullVal(r[0]), d = NullVal(r[1]), lot = NullVal(r[2]);
        if (!r[10].isNull()) {
            const double rate = NullVal(r[6]);
            if (NullVal(r[8]) == 1) {
                const double mrp = NullVal(db.scalar(
                    QStringLiteral("SELECT MRP FROM Batch WHERE ICode = ? AND Bhno = ? LIMIT 1"),
                    {r[4], r[5]}));
                t.gst += NullVal(r[3]) * mrp * rate / 100;
            } else {
                double n = total - (total * d / 100 + lot);
                if (NullVal(r[9]) == 1) {
                    const double m = n;
                    t.inclusiveGst += m * NullVal(r[7]) / 100;
                    n = m - m * NullVal(r[7]) / 100;
                }
                n -= n * billDiscRate / 100;
                t.gst += n * rate / 100;
            }
        }
        t.discount += total * d / 100 + lot;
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
    const QList<QVariantList> head = db.rows(
        QStringLiteral("SELECT AcName, CType FROM Head WHERE Acno = ? LIMIT 1"), {vendor});
    if (head.isEmpty()) {
        out.unknownVendor = true;
        return out;
    }
    const QString vendorName = NullText(head[0][0]);
    const bool local =
        NullText(head[0][1]).trimmed().compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0;
    const QString sale = in.saleBillNo.trimmed();
    const QVariant date = SqlDateParam(in.date);
    const QVariant found =
        db.scalar(QStringLiteral("SELECT Billno FROM Pur WHERE SBILLNO = ? ORDER BY id LIMIT 1"),
                  {sale});
    const bool insert = !found.isValid();
    out.purBillNo = insert ? NextVendorPurchaseNo(db) : NullText(found);
    out.action = insert ? QStringLiteral("Create") : QStringLiteral("Modify");
    db.execCount(QStringLiteral("DELETE FROM Sld WHERE SBILLNO = ? AND Rec_Type = 'P'"), {sale});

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
        const QList<QVariantList> item = db.rows(
            QStringLiteral("SELECT Prate, PTax FROM Product WHERE ICode = ? LIMIT 1"), {icode});
        if (!item.isEmpty()) {
            pRate = NullVal(item[0][0]);
            pTax = NullText(item[0][1]);
        }
        const double qty = NullVal(l[2]), free = NullVal(l[3]);
        // A sold batch without a row gets one under its own number, so the
        // purchase and the sale name it; its stock comes from the save's recompute.
        const bool known = db.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE ICode = ? AND "
                                                    "Bhno = ? LIMIT 1"),
                                     {icode, bhno})
                               .isValid();
        if (!known) {
            const QString dmy = in.date.toString(QStringLiteral("dd-MM-yyyy"));
            db.execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno, IName, MRP, SRate, PRate, NRate, "
                                   "OpQty, CurQty, LotNo, STax, SR, PCODE, BILLNO, SSize, Colour, "
                                   "Exp, Mfg, Style) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 'P', "
                                   "?, ?, 'NULL', 'NULL', ?, ?, ?)"),
                    {icode, bhno, l[1], NullVal(l[10]), NullVal(l[10]), pRate, pRate,
                     NewLotNo(db, uow), pTax, vendor, out.purBillNo, dmy, dmy, bhno});
        }
        db.execCount(QStringLiteral(
                    "INSERT INTO Sld (Billno, Vdate, ICode, IName, Acno, AcName, Qnty, Rate, Disc, "
                    "Total, Tax, Srno, Rec_Type, Bhno, Free, STKIN, STKOUT, SR, LotNo, ACTYPE, "
                    "SSize, MRP, IDISC, Colour, EXP, MFG, LotDisc, NetPRate, NetPAmt, NetSRate, "
                    "NetSAmt, SBILLNO, ICOMM, SCOMM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, "
                    "'P', ?, ?, ?, 0, 'P', ?, 'P', ?, ?, 0, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
                {out.purBillNo, l[11], icode, l[1], vendor, vendorName, qty, pRate, qty * pRate,
                 pTax, int(NullVal(l[4])), bhno, free, qty + free, NullText(l[6]), NullText(l[7]),
                 NullVal(l[9]), NullText(l[8]), in.dateText, in.dateText, pRate, pRate * qty,
                 pRate, pRate * qty, sale, in.icomm, in.scomm});
    }

    // The header after its lines, with their totals; the GST split by the
    // vendor's place so the posting carries the tax.
    const VendorPurchaseTotals t = CalcVendorPurchaseTotals(db, out.purBillNo, in.billDiscRate);
    const double igst = local ? 0 : t.gst, half = local ? t.gst / 2 : 0;
    const QVariantList values{date,        sale,         date,     vendor, vendorName,
                              t.gross,     t.discount,   t.gst,    t.billAmt,
                              QStringLiteral("Credit"),  in.userName, 0, t.billAmt,
                              in.lineDisc, t.inclusiveGst, 0,      igst,   half,
                              half};
    if (insert)
        db.execCount(QStringLiteral("INSERT INTO Pur (Vdate, PBillno, PDate, Acno, Acname, Samt, "
                               "DiscAmt, TaxAmt, Bamt, Pamt_Type, InvUser, RecAmt, BalAmt, "
                               "DiscRate, IDISCAMT, Other, IGSTAMT, SGSTAMT, CGSTAMT, Billno, "
                               "InvTime, SR, SBILLNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values + QVariantList{out.purBillNo, in.invTime, VendorPurchaseSeries(), sale});
    else
        db.execCount(QStringLiteral("UPDATE Pur SET Vdate = ?, PBillno = ?, PDate = ?, Acno = ?, "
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
