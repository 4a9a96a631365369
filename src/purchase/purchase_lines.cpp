#include "purchase/purchase_lines.h"

#include "common/clock.h"
#include "common/nulls.h"

namespace {
// Sld numbers its lines as whole numbers, RSld as text: both read alike.
int purchaseLineSrno(const QVariant& v) {
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : static_cast<int>(LeadingNumber(NullText(v)));
}
}  // namespace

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

void LogPurchaseDocument(const Db& mainDb, const QString& user, const ViewLogEntry& log,
                         const QString& done, Warnings& warnings) {
    if (const QString err = WriteViewLogAfterCommit(mainDb, log, Now(), user); !err.isEmpty())
        warnings.add(done + QStringLiteral("; its log row was not written: ") + err);
}
