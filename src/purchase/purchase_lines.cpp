#include "purchase/purchase_lines.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"

namespace {
// Sld numbers its lines as whole numbers, RSld as text: both read alike.
int purchaseLineSrno(const QVariant& v) {
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : static_cast<int>(LeadingNumber(NullText(v)));
}
}  // namespace

PurchaseOrderBatch PurchaseLineBatch(const PurchaseLineBoxes& e, const QString& bargen,
                                     const QDate& date, const QString& docNo,
                                     const QString& acno) {
    PurchaseOrderBatch b;
    b.bargen = bargen;
    b.mode = e.edit ? QStringLiteral("EDIT") : kLineModeNew;
    b.bhno = e.bhno;
    b.icode = e.icode;
    b.iname = e.iname;
    b.mrp = e.mrp;
    b.srate = e.srate;
    b.nrate = e.nrate;
    b.rate = e.rate;
    b.tax = e.tax;
    b.orderDate = date;
    b.orderNo = docNo;
    b.acno = acno;
    b.size = e.size;
    b.colour = e.colour;
    b.mfg = e.mfg;
    b.exp = e.exp;
    b.brand = e.brand;
    b.fit = e.fit;
    b.style = e.style;
    b.barcode = e.barcode;
    return b;
}

QString PurchaseLineWriteColumns() {
    return QStringLiteral(
        "ICode, IName, Qnty, Rate, Disc, Total, Tax, AcNo, AcName, Free, STKIn, STKOut, Lotno, "
        "ACType, SSize, MRP, IDISC, Colour, Exp, MFG, LOTDISC, NetPRate, NetPAmt, NetSRate, "
        "NetSAmt, STYLE, Company, Fit, BHNO");
}

QString PurchaseSaveColumns() {
    return QStringLiteral("Vdate, PBillno, Acno, Acname, Samt, DiscAmt, TaxAmt, Bamt, Pamt_Type, "
                          "InvUser, RecAmt, BalAmt, DiscRate, Other, DRCR, DRCRNO");
}

QVariantList PurchaseSaveValues(const PurchaseDocumentHeader& h, double samt, double discAmt,
                                double taxAmt, double bamt, const QString& user) {
    return {SqlDateParam(h.vdate),
            h.pbillNo.trimmed(),
            h.acno.trimmed(),
            h.acname.trimmed(),
            samt,
            discAmt,
            taxAmt,
            bamt,
            h.cash ? QStringLiteral("Cash") : QStringLiteral("Credit"),
            user,
            h.cash ? bamt : 0,
            h.cash ? 0 : bamt,
            h.discRate,
            h.other,
            h.drcr,
            h.drcrNo.trimmed()};
}

QString PurchaseSetsOf(const QString& columns) {
    QStringList sets;
    for (const QString& c : columns.split(QStringLiteral(", "))) sets << c + QStringLiteral(" = ?");
    return sets.join(QStringLiteral(", "));
}

QVariantList PurchaseLineValues(const PurchaseLineBoxes& e, const QString& acno,
                                const QString& acname, const QString& sr,
                                const BatchResult& batch, double idisc, double netSRate) {
    return {e.icode.trimmed(),
            e.iname,
            e.qty,
            e.rate,
            e.disc,
            e.total,
            e.tax,
            acno,
            acname,
            e.free,
            e.qty + e.free,
            0.0,
            batch.lotNo,
            sr,
            e.size,
            e.mrp,
            idisc,
            e.colour,
            e.exp,
            e.mfg,
            e.lotDisc,
            e.nrate,
            e.nrate * e.qty,
            netSRate,
            netSRate * e.qty,
            e.style,
            e.brand,
            e.fit,
            batch.bhno};
}

QString PurchaseHeaderColumns() {
    return QStringLiteral("Vdate, Acname, Acno, Pamt_Type, PBillno, PDate, DiscRate, Other, DRCR, "
                          "DRCRNO");
}

void ReadPurchaseDocumentHeader(const QVariantList& r, const QString& sr, const QString& billNo,
                                PurchaseDocumentHeader& h) {
    h.sr = sr.trimmed();
    h.billNo = billNo.trimmed();
    h.saved = true;
    h.vdate = DateFromText(NullText(r.at(0)));
    h.vdateText = DateDMY(h.vdate);
    h.acname = NullText(r.at(1));
    h.acno = NullText(r.at(2));
    // Any letter case: a row written as "cash" is a cash document too.
    h.cash = NullText(r.at(3)).trimmed().compare(QLatin1String("Cash"), Qt::CaseInsensitive) == 0;
    h.pbillNo = NullText(r.at(4));
    h.pdate = DateFromText(NullText(r.at(5)));
    h.discRate = NullVal(r.at(6));
    h.other = NullVal(r.at(7));
    h.drcr = NullVal(r.at(8));
    h.drcrNo = NullText(r.at(9));
}

QString PurchaseLineColumns(const QString& amount) {
    return QStringLiteral(
               "ICode, IName, Qnty, Rate, Total, Disc, %1, Tax, Free, Srno, BHNO, Lotno, SSize, "
               "Colour, MRP, Exp, Mfg, LOTDISC, STYLE, Company, FIT")
        .arg(amount);
}

void FillPurchaseLine(const QVariantList& r, PurchaseLineFields& l) {
    l.icode = NullText(r.at(0));
    l.iname = NullText(r.at(1));
    l.qty = NullVal(r.at(2));
    l.rate = NullVal(r.at(3));
    l.total = NullVal(r.at(4));
    l.disc = NullVal(r.at(5));
    l.tax = NullText(r.at(7));
    l.free = NullVal(r.at(8));
    l.srno = purchaseLineSrno(r.at(9));
    l.bhno = NullText(r.at(10));
    l.lotNo = NullText(r.at(11));
    l.size = NullText(r.at(12));
    l.colour = NullText(r.at(13));
    l.mrp = NullVal(r.at(14));
    l.exp = NullText(r.at(15));
    l.mfg = NullText(r.at(16));
    l.lotDisc = NullVal(r.at(17));
    l.style = NullText(r.at(18));
    l.fit = NullText(r.at(20));
}

double PurchaseLineAmount(const QVariantList& r) { return NullVal(r.at(6)); }
QString PurchaseLineCompany(const QVariantList& r) { return NullText(r.at(19)); }

QString LogActionOf(bool created) {
    return created ? QStringLiteral("Create") : QStringLiteral("Modify");
}

void LogPurchaseDocument(const Db& db, const Db& mainDb, const QString& user,
                         const ViewLogEntry& log) {
    if (mainDb.valid()) QueueViewLog(db, log, Now(), user);
}
