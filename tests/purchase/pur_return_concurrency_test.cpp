// Workstations entering and saving purchase returns of one series at once.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <set>

#include "purchase/pur_return_voucher.h"
#include "purchase_fixture.h"
#include "workstations.h"

namespace {

using PurReturnConcurrency = PurchaseFixture;

TEST_F(PurReturnConcurrency, WorkstationsSavingAtOnceNeverShareANumberOrALine) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int returns = 10;
    const int linesPerReturn = 3;
    // Stock to send back: 1000 of each item.
    const PurchaseHeader earlier = header(QStringLiteral("P00001"));
    for (const char* code : {"RIC001", "SOAP01", "OIL001"}) add(earlier, line(code, 1000, 10, 100));
    save(earlier);
    QList<QPair<QString, double>> opening;
    for (const QVariantList& r :
         gCompanyConn.rows(QStringLiteral("SELECT ICode, Bhno, CurQty FROM Batch")))
        opening << QPair<QString, double>{NullText(r.at(0)) + "|" + NullText(r.at(1)),
                                          NullVal(r.at(2))};

    const ServerSettings s = inst.settings();
    const QString company = gCompanyConn.recordedName();
    const QString main = gMainConn.recordedName();
    const QStringList errors = RunWorkstations(s, company, main, workers, [&](int w, const Db& c, const Db& mdb) {
            const QString computer = QStringLiteral("WS-%1").arg(w);
            {
                for (int b = 0; b < returns; ++b) {
                    purr::ReturnHeader h;
                    h.billNo = purr::NextReturnNumber(c, QStringLiteral("R"));  // New
                    h.vdate = QDate(2026, 4, 5);
                    h.acno = QStringLiteral("SUP1");
                    h.acname = QStringLiteral("LOCAL TRADERS");
                    h.custType = QStringLiteral("Local");
                    h.refNo = QStringLiteral("P00001");
                    for (int l = 0; l < linesPerReturn; ++l) {
                        // Rate and quantity say whose return a line belongs to.
                        purr::ReturnLineEntry e;
                        e.icode = QStringList{"RIC001", "SOAP01", "OIL001"}.at(l);
                        e.bhno = NullText(c.scalar(
                            QStringLiteral("SELECT Bhno FROM Batch WHERE ICode = ?"), {e.icode}));
                        e.qty = b + 1;
                        e.rate = 10 + w;
                        e.tax = QStringLiteral("GST18");
                        auto r = purr::AddReturnLine(c, params, h, computer, e);
                        if (auto* x = std::get_if<purr::Refusal>(&r)) throw AppError(x->text);
                    }
                    auto r = purr::SaveReturn(c, mdb, params, h, computer, QStringLiteral("ADMIN"));
                    if (auto* x = std::get_if<purr::Refusal>(&r)) throw AppError(x->text);
                }
            }
    });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    const int total = workers * returns;
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Purr"), total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), total);
    EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM Purr")), "R00001");
    EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM Purr")),
              QStringLiteral("R%1").arg(total, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R' AND ComputerName IS NOT NULL"),
              0);
    std::set<std::pair<double, double>> owners;
    for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
             "SELECT Billno, COUNT(*), MIN(Rate), MAX(Rate), MIN(Qnty), MAX(Qnty) FROM Sld WHERE "
             "Rec_Type = 'R' GROUP BY Billno"))) {
        const QString no = NullText(r.at(0));
        EXPECT_EQ(r.at(1).toInt(), linesPerReturn) << no.toStdString();
        EXPECT_EQ(NullVal(r.at(2)), NullVal(r.at(3))) << no.toStdString();
        EXPECT_EQ(NullVal(r.at(4)), NullVal(r.at(5))) << no.toStdString();
        owners.insert({NullVal(r.at(2)), NullVal(r.at(4))});
        EXPECT_EQ(qRound64(100 * NullVal(gCompanyConn.scalar(
                                     QStringLiteral("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl "
                                                    "WHERE Billno = ? AND Sts = 'U'"),
                                     {no}))),
                  0)
            << no.toStdString();
    }
    EXPECT_EQ(static_cast<int>(owners.size()), total);
    // Each batch: its opening less its return lines.
    double perItem = 0;
    for (int b = 0; b < returns; ++b) perItem += (b + 1) * workers;
    for (const auto& [key, qty] : opening) {
        const QStringList k = key.split('|');
        EXPECT_DOUBLE_EQ(NullVal(gCompanyConn.scalar(
                             QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?"),
                             {k[0], k[1]})),
                         qty - perItem)
            << key.toStdString();
    }
}

}  // namespace
