// Workstations entering and saving purchase orders of one series at once.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <set>

#include "purchase/purchase_order.h"
#include "purchase_fixture.h"
#include "workstations.h"

namespace {

using PurchaseOrderConcurrency = PurchaseFixture;

// Each workstation takes 10 orders of three lines through number, add and save, 80 orders in all
// on PostgreSQL and 40 otherwise. All draw from series P, so several can hold the same number
// until one saves; the checks then look for a shared number, a gap or a line filed under the wrong
// order.
TEST_F(PurchaseOrderConcurrency, WorkstationsSavingAtOnceNeverShareANumberOrALine) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int orders = 10;
    const int linesPerOrder = 3;
    const ServerSettings s = inst.settings();
    const QString company = gCompanyConn.recordedName();
    const QString main = gMainConn.recordedName();
    // The body reaches the database only through c and mdb, the connections it is handed, because
    // a Qt connection may be used only from the thread that opened it.
    const QStringList errors = RunWorkstations(s, company, main, workers, [&](int w, const Db& c, const Db& mdb) {
            const QString computer = QStringLiteral("WS-%1").arg(w);
            {
                for (int o = 0; o < orders; ++o) {
                    OrderHeader h;
                    h.billNo = NextOrderNo(c, QStringLiteral("P"));  // New, as the screen does
                    h.vdate = QDate(2026, 4, 5);
                    h.pdate = h.vdate;
                    h.acno = QStringLiteral("SUP1");
                    h.acname = QStringLiteral("LOCAL TRADERS");
                    h.pbillNo = QStringLiteral("REF");
                    for (int l = 0; l < linesPerOrder; ++l) {
                        // Rate and quantity say whose order a line belongs to.
                        OrderLineEntry e;
                        e.icode = QStringList{"RIC001", "SOAP01", "OIL001"}.at(l % 3);
                        e.qty = o + 1;
                        e.rate = 10 + w;
                        e.mrp = 100 + l % 3;
                        e.srate = 50;
                        e.tax = QStringLiteral("GST18");
                        auto r = AddOrderLine(c, h, params, computer, e);
                        // A refusal is a return value, so it is thrown to end this workstation's
                        // run; otherwise the loop would go on and save an order short of a line.
                        if (std::holds_alternative<OrderRefusal>(r))
                            throw AppError(std::get<OrderRefusal>(r).text);
                    }
                    auto r = SavePurchaseOrder(c, mdb, h, params, computer,
                                               QStringLiteral("ADMIN"), false);
                    if (std::holds_alternative<OrderRefusal>(r))
                        throw AppError(std::get<OrderRefusal>(r).text);
                }
            }
    });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    const int total = workers * orders;
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), total);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM PORD"), total);
    EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM PORD")), "P00001");
    // Together with the distinct count and the lowest number this rules out gaps: 80 orders must
    // end at P00080, 40 at P00040.
    EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM PORD")),
              QStringLiteral("P%1").arg(total, 5, 10, QLatin1Char('0')));
    // A save clears ComputerName on the lines it takes, so a name left here would mean a line no
    // order took.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE ComputerName IS NOT NULL"), 0);
    // Each order holds exactly one workstation's lines of one of its orders.
    std::set<std::pair<double, double>> owners;
    for (const QVariantList& r :
         gCompanyConn.rows(QStringLiteral("SELECT Billno, COUNT(*), MIN(Rate), MAX(Rate), "
                                          "MIN(Qnty), MAX(Qnty) FROM RSld GROUP BY Billno"))) {
        const QString bill = NullText(r.at(0));
        EXPECT_EQ(r.at(1).toInt(), linesPerOrder) << bill.toStdString();
        EXPECT_EQ(NullVal(r.at(2)), NullVal(r.at(3))) << bill.toStdString();
        EXPECT_EQ(NullVal(r.at(4)), NullVal(r.at(5))) << bill.toStdString();
        // The order with w 2 and o 3 has rate 12 and quantity 4 on all its lines. Equal minimum
        // and maximum rule out a mixed order, and as many distinct pairs as orders rule out one
        // filed twice.
        owners.insert({NullVal(r.at(2)), NullVal(r.at(4))});
    }
    EXPECT_EQ(static_cast<int>(owners.size()), total);
}

}  // namespace
