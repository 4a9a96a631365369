// Workstations entering and saving purchase bills of one series at once.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <set>

#include "purchase_fixture.h"
#include "workstations.h"

namespace {

using PurchaseConcurrency = PurchaseFixture;

// Each workstation tags its lines with a rate and quantity no other bill uses, then the finished
// tables are read back: numbers must be distinct and without gaps, and the tags show whether lines
// strayed between bills.
TEST_F(PurchaseConcurrency, WorkstationsSavingAtOnceNeverShareANumberOrALine) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int bills = 10;
    const int linesPerBill = 5;
    const ServerSettings s = inst.settings();
    const QString company = gCompanyConn.recordedName();
    const QString main = gMainConn.recordedName();
    const PurchaseHeader base = header(QString(), QStringLiteral("SUP1"));
    const QStringList errors = RunWorkstations(s, company, main, workers, [&](int w, const Db& c, const Db& mdb) {
            // Differs per worker, so unsaved lines, which carry it in ComputerName, can be told
            // apart by workstation.
            const QString computer = QStringLiteral("WS-%1").arg(w);
            {
                for (int b = 0; b < bills; ++b) {
                    // base is captured by reference and shared by the workstations, so each bill
                    // sets its number on a copy.
                    PurchaseHeader h = base;
                    h.billNo =
                        NextPurchaseBillNo(c, QStringLiteral("P"));  // New, as the screen does
                    for (int l = 0; l < linesPerBill; ++l) {
                        // Rate and quantity say whose bill a line belongs to.
                        PurchaseLineEntry e;
                        // Five lines over three items give RIC001, SOAP01, OIL001, RIC001, SOAP01,
                        // so a bill names two items twice; mrp follows the same cycle and stays
                        // equal for a repeated item.
                        e.icode = QStringList{"RIC001", "SOAP01", "OIL001"}.at(l % 3);
                        e.iname = e.icode;
                        e.qty = b + 1;
                        e.rate = 10 + w;
                        e.mrp = 100 + l % 3;
                        e.srate = 50;
                        e.tax = QStringLiteral("GST18");
                        LineAnswers a;
                        auto r = AddPurchaseLine(c, h, params, computer, e, a);
                        // A refusal is a return value; without the throw the loop would carry on
                        // and save a bill short of a line.
                        if (std::holds_alternative<PurchaseRefusal>(r))
                            throw AppError(std::get<PurchaseRefusal>(r).text);
                    }
                    auto r =
                        SavePurchase(c, mdb, h, params, computer, QStringLiteral("ADMIN"), false);
                    if (std::holds_alternative<PurchaseRefusal>(r))
                        throw AppError(std::get<PurchaseRefusal>(r).text);
                }
            }
    });
    // Stops here on failure, since the totals below hold only if every workstation finished all
    // its bills.
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    const int total = workers * bills;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), total);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Pur"), total);
    EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM Pur")), "P00001");
    // Zero padding to five digits lets text MAX follow numeric order: 8 workers of 10 bills end at
    // P00080. With 80 distinct numbers starting at P00001, that leaves no gap.
    EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM Pur")),
              QStringLiteral("P%1").arg(total, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
    // Each bill holds exactly one workstation's lines of one of its bills.
    std::set<std::pair<double, double>> owners;
    for (const QVariantList& r :
         gCompanyConn.rows(QStringLiteral("SELECT Billno, COUNT(*), MIN(Rate), MAX(Rate), "
                                          "MIN(Qnty), MAX(Qnty) FROM Sld GROUP BY Billno"))) {
        const QString bill = NullText(r.at(0));
        EXPECT_EQ(r.at(1).toInt(), linesPerBill) << bill.toStdString();
        EXPECT_EQ(NullVal(r.at(2)), NullVal(r.at(3))) << bill.toStdString();
        EXPECT_EQ(NullVal(r.at(4)), NullVal(r.at(5))) << bill.toStdString();
        // Worker 3's third bill gives the pair (13, 3). The set merges equal pairs, so a size of
        // total means no two bills carry the same tag.
        owners.insert({NullVal(r.at(2)), NullVal(r.at(4))});
        EXPECT_EQ(ledgerImbalance(bill), 0) << bill.toStdString();
    }
    EXPECT_EQ(static_cast<int>(owners.size()), total);
    // A balanced ledger doesn't prove that rows were posted, so bills without any are sought
    // separately.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur p WHERE NOT EXISTS (SELECT 1 FROM LedTbl l WHERE "
                    "l.Billno = p.Billno AND l.Sts = 'P')"),
              0);
    // Every batch holds the sum of its lines.
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM Batch b WHERE COALESCE(b.CurQty, 0) <> COALESCE(b.OpQty, 0) + "
            "(SELECT COALESCE(SUM(Qnty + Free), 0) FROM Sld s WHERE s.ICode = b.ICode AND s.Bhno = "
            "b.Bhno AND s.Rec_Type = 'P')"),
        0);
    // The log is in the main database, apart from the bills, and must hold one Create row per
    // bill.
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Create'"))
                  .toInt(),
              total);
}

}  // namespace
