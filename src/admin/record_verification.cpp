#include "admin/record_verification.h"

#include <QSet>

#include "common/nulls.h"
#include "posting/document_claims.h"

namespace {
// The bill a line belongs to: the first Sale row of its number.
const char* kFirstBill = "h.id = (SELECT MIN(b.id) FROM Sale b WHERE b.Billno = s.Billno)";
}  // namespace

QList<VerifyRow> LoadVerifyList(const Db& db, VerifyList kind) {
    QString sql = QStringLiteral(
        "SELECT s.Billno, s.Vdate, s.ACNAME, s.ICode, s.IName, s.BHNO, s.Qnty, s.Rate, s.Total, "
        "s.Srno, "
        "s.NetSRate, s.NetPRate FROM Sld s ");
    switch (kind) {
        case VerifyList::Date:
            sql += QStringLiteral("JOIN Sale h ON %1 WHERE s.Rec_Type = 'S' AND s.Vdate <> h.Vdate")
                       .arg(QLatin1String(kFirstBill));
            break;
        case VerifyList::ZeroNetSale:
            sql += QStringLiteral("WHERE s.Rec_Type = 'S' AND s.NetSRate = 0");
            break;
        case VerifyList::ZeroNetPurchase:
            sql += QStringLiteral("WHERE s.Rec_Type = 'S' AND s.NetPRate = 0");
            break;
    }
    sql += QStringLiteral(" ORDER BY s.id");
    QList<VerifyRow> out;
    for (const QVariantList& v : db.rows(sql)) {
        VerifyRow r;
        r.billno = NullText(v[0]);
        r.vdate = v[1];
        r.acname = NullText(v[2]);
        r.icode = NullText(v[3]);
        r.iname = NullText(v[4]);
        r.bhno = NullText(v[5]);
        r.qnty = v[6];
        r.rate = v[7];
        r.total = v[8];
        r.srno = v[9];
        r.netSRate = v[10];
        r.netPRate = v[11];
        out << r;
    }
    return out;
}

int CountSaleLines(const Db& db) {
    return int(NullVal(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'S'"))));
}

void ApplyVerification(const Db& db, const QList<VerifyRow>& rows, const VerifyTicks& ticks) {
    RunAction(db, [&](UnitOfWork&) {
        // Every bill whose sale lines change is claimed first: a screen
        // holding one is refused at its save instead of writing it back.
        if (ticks.date || (ticks.netRate && ticks.sale) || ticks.zeroesRates()) {
            QVariantList bills;
            QSet<QString> listed;
            for (const VerifyRow& r : rows)
                if (!listed.contains(r.billno.trimmed().toUpper())) {
                    listed.insert(r.billno.trimmed().toUpper());
                    bills << r.billno;
                }
            ClaimRowOwnersIn(db, QStringLiteral("Sld"), QStringLiteral("Billno"), bills,
                             QStringLiteral("Rec_Type = 'S'"));
        }
        if (ticks.date) {
            QSet<QString> done;
            for (const VerifyRow& r : rows) {
                if (done.contains(r.billno.toUpper())) continue;
                done.insert(r.billno.toUpper());
                const QVariant billDate = db.scalar(
                    QStringLiteral("SELECT Vdate FROM Sale WHERE Billno = ? ORDER BY id LIMIT 1"),
                    {r.billno});
                if (!billDate.isValid()) continue;
                db.execCount(
                    QStringLiteral("UPDATE Sld SET Vdate = ? WHERE Billno = ? AND Rec_Type = 'S'"),
                    {billDate, r.billno});
            }
        }
        // Only the sale lines of the bill and item: a purchase line of the
        // same number keeps its figures.
        if (ticks.netRate && ticks.sale) {
            for (const VerifyRow& r : rows)
                db.execCount(QStringLiteral("UPDATE Sld SET NetPRate = 0, NetPAmt = 0 "
                                            "WHERE Billno = ? AND ICode = ? AND Rec_Type = 'S'"),
                             {r.billno, r.icode});
        } else if (ticks.zeroesRates()) {
            for (const VerifyRow& r : rows)
                db.execCount(QStringLiteral("UPDATE Sld SET Rate = 0, Total = 0 "
                                            "WHERE Billno = ? AND ICode = ? AND Rec_Type = 'S'"),
                             {r.billno, r.icode});
        }
    });
}
