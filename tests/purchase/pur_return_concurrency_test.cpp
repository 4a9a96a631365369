// Workstations entering and saving purchase returns of one series at once.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <map>
#include <mutex>
#include <set>

#include "purchase/pur_return_voucher.h"
#include "purchase_fixture.h"
#include "workstations.h"

namespace {

using PurReturnConcurrency = PurchaseFixture;

// Every workstation enters and saves ten returns of three lines while the others do the same. Each
// return carries a rate and quantity pair of its own, so afterwards the tables alone show whether
// a line went to a wrong return, a number was used twice or a stock change was lost.
TEST_F(PurReturnConcurrency, WorkstationsSavingAtOnceNeverShareANumberOrALine) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int returns = 10;
    const int linesPerReturn = 3;
    // Stock to send back: 1000 of each item.
    const PurchaseHeader earlier = header(QStringLiteral("P00001"));
    // The workers take at most (1 + ... + 10) * 8 = 440 pieces of an item, so 1000 never run out.
    for (const char* code : {"RIC001", "SOAP01", "OIL001"}) add(earlier, line(code, 1000, 10, 100));
    save(earlier);
    // Read after the purchase is saved and before the workers start. The key joins item and batch
    // with a bar and is split again at the end, so neither may contain one.
    QList<QPair<QString, double>> opening;
    for (const QVariantList& r :
         gCompanyConn.rows(QStringLiteral("SELECT ICode, Bhno, CurQty FROM Batch")))
        opening << QPair<QString, double>{NullText(r.at(0)) + "|" + NullText(r.at(1)),
                                          NullVal(r.at(2))};

    const ServerSettings s = inst.settings();
    const QString company = gCompanyConn.recordedName();
    const QString main = gMainConn.recordedName();
    const QStringList errors =
        RunWorkstations(s, company, main, workers, [&](int w, const Db& c, const Db& mdb) {
            const QString computer = QStringLiteral("WS-%1").arg(w);
            {
                for (int b = 0; b < returns; ++b) {
                    purr::ReturnHeader h;
                    // Nothing is reserved here: several workstations may be shown the same number,
                    // and SaveReturn settles which number each return really gets.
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
                        // Each item was bought once, so it has a single batch and the query needs
                        // no order.
                        e.bhno = NullText(c.scalar(
                            QStringLiteral("SELECT Bhno FROM Batch WHERE ICode = ?"), {e.icode}));
                        // Quantity tells the returns of one workstation apart and rate tells the
                        // workstations apart. Workstation 2's fourth return has quantity 4 and
                        // rate 12 on all three lines.
                        e.qty = b + 1;
                        e.rate = 10 + w;
                        e.tax = QStringLiteral("GST18");
                        auto r = purr::AddReturnLine(c, params, h, computer, e);
                        // A refusal is an ordinary result, not an exception. Thrown here, it
                        // reaches the error list and fails the test instead of passing as a
                        // missing return.
                        if (auto* x = std::get_if<purr::Refusal>(&r)) throw AppError(x->text);
                    }
                    auto r = purr::SaveReturn(c, mdb, params, h, computer, QStringLiteral("ADMIN"));
                    if (auto* x = std::get_if<purr::Refusal>(&r)) throw AppError(x->text);
                }
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    const int total = workers * returns;
    // Together with the plain count below, this shows that no number is shared. The lowest and
    // highest numbers then show there is no gap: 80 different numbers from R00001 to R00080 with
    // eight workers.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Purr"), total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), total);
    EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM Purr")), "R00001");
    EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM Purr")),
              QStringLiteral("R%1").arg(total, 5, 10, QLatin1Char('0')));
    // A line still carrying a computer name is an unsaved one, so a save must have cleared it from
    // all of its lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R' AND ComputerName IS NOT NULL"),
              0);
    std::set<std::pair<double, double>> owners;
    for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
             "SELECT Billno, COUNT(*), MIN(Rate), MAX(Rate), MIN(Qnty), MAX(Qnty) FROM Sld WHERE "
             "Rec_Type = 'R' GROUP BY Billno"))) {
        const QString no = NullText(r.at(0));
        EXPECT_EQ(r.at(1).toInt(), linesPerReturn) << no.toStdString();
        // Equal lowest and highest values mean all three lines of the return came from one
        // workstation and one round. A line that strayed from another return would differ in rate
        // or quantity.
        EXPECT_EQ(NullVal(r.at(2)), NullVal(r.at(3))) << no.toStdString();
        EXPECT_EQ(NullVal(r.at(4)), NullVal(r.at(5))) << no.toStdString();
        owners.insert({NullVal(r.at(2)), NullVal(r.at(4))});
        // Compared in whole paisa, so that binary fractions in the sums cannot make a balanced
        // return look unbalanced.
        EXPECT_EQ(qRound64(100 * NullVal(gCompanyConn.scalar(
                                     QStringLiteral("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl "
                                                    "WHERE Billno = ? AND Sts = 'U'"),
                                     {no}))),
                  0)
            << no.toStdString();
    }
    // One distinct pair for each return: had two returns held the same workstation's lines, the
    // set would be smaller.
    EXPECT_EQ(static_cast<int>(owners.size()), total);
    // Each batch: its opening less its return lines.
    double perItem = 0;
    // With ten returns the sum is 55 pieces a worker: 440 for eight workers, which leaves 560 of
    // the 1000, or 220 for four, which leaves 780.
    for (int b = 0; b < returns; ++b) perItem += (b + 1) * workers;
    for (const auto& [key, qty] : opening) {
        const QStringList k = key.split('|');
        EXPECT_DOUBLE_EQ(
            NullVal(gCompanyConn.scalar(
                QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?"),
                {k[0], k[1]})),
            qty - perItem)
            << key.toStdString();
    }
}

// Workstations changing one stored return at once, each on its own working
// copy: a save refused as changed elsewhere writes nothing, the refused
// workstation leaves its copy and opens the return again. The stored return
// is always exactly the last save: its line, its stock and its ledger.
TEST_F(PurReturnConcurrency, TillsEditingOneStoredReturnNeverLeaveARefusedChangeStored) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const PurchaseHeader earlier = header(QStringLiteral("P00001"));
    add(earlier, line("SOAP01", 1000, 10, 100));
    save(earlier);
    const QString bhno = NullText(value("SELECT Bhno FROM Batch WHERE ICode = 'SOAP01'"));
    purr::ReturnHeader stored;
    stored.billNo = QStringLiteral("R00001");
    stored.vdate = QDate(2026, 4, 5);
    stored.acno = QStringLiteral("SUP1");
    stored.acname = QStringLiteral("LOCAL TRADERS");
    stored.custType = QStringLiteral("Local");
    stored.refNo = QStringLiteral("P00001");
    purr::ReturnLineEntry soap;
    soap.icode = QStringLiteral("SOAP01");
    soap.bhno = bhno;
    soap.qty = 1;
    soap.rate = 10;
    soap.tax = QStringLiteral("GST18");
    ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(
        purr::AddReturnLine(gCompanyConn, params, stored, me, soap)));
    ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(
        purr::SaveReturn(gCompanyConn, gMainConn, params, stored, me, QStringLiteral("ADMIN"))));

    std::mutex m;
    // Ordered by stamp, so the last entry is the save with the highest stamp. The mutex guards
    // this map and the refusal count, which all workers write.
    std::map<int, double> savedQty;  // the stamp each save left -> its quantity
    int refusals = 0;
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers,
        [&](int w, const Db& c, const Db& mdb) {
            const QString computer = QStringLiteral("WS-%1").arg(w);
            // A worker stops after its one save, so at most seven others can get in ahead of it,
            // far fewer than the fifty tries allowed.
            for (int attempt = 0; attempt < 50; ++attempt) {
                const auto read = purr::ReadPurReturn(c, QStringLiteral("R00001"));
                // The header must be read afresh on every try: it carries the stamp the save
                // compares, and an old one would be refused again and again.
                purr::ReturnHeader h = std::get<purr::ReadReturn>(read).header;
                purr::OpenReturnCopy(c, h, computer);
                // The quantity says whose change it is.
                purr::ReturnLineEntry e = soap;
                // Edit with serial 1 replaces the copied line. Without it the entry would be added
                // to the copy, and the quantity would no longer name one worker.
                e.edit = true;
                e.srno = 1;
                e.qty = 10 + w;
                auto added = purr::AddReturnLine(c, params, h, computer, e);
                if (auto* x = std::get_if<purr::Refusal>(&added)) throw AppError(x->text);
                try {
                    auto r = purr::SaveReturn(c, mdb, params, h, computer, QStringLiteral("ADMIN"));
                    if (auto* x = std::get_if<purr::Refusal>(&r)) throw AppError(x->text);
                    std::lock_guard<std::mutex> l(m);
                    savedQty[std::get<purr::SavedReturn>(r).stamp] = e.qty;
                    return;
                } catch (const DocumentChangedElsewhere&) {
                    // The refused lines must go before the return is opened again under the same
                    // computer name; the checks at the end expect no working rows left.
                    purr::DiscardReturnLines(c, h, computer);
                    std::lock_guard<std::mutex> l(m);
                    ++refusals;
                }
            }
            throw AppError(QStringLiteral("never saved"));
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Two saves that left the same stamp would fall on one map entry and make the count too small.
    ASSERT_EQ(static_cast<int>(savedQty.size()), workers) << "each save its own stamp";
    // Everything stored must agree with this one quantity. If worker 3 saved last it is 13: stock
    // 987, goods value 130, and one line of 13 pieces.
    const double last = savedQty.rbegin()->second;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R'"), 1);
    EXPECT_EQ(num("SELECT Qnty FROM Sld WHERE Rec_Type = 'R'"), last) << refusals << " refused";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 1000 - last);
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Purr"), 10 * last);
    // Supplier's debit against the stored bill amount, then debits against credits: a ledger left
    // over from an earlier save would break one of the two.
    EXPECT_NEAR(num("SELECT SUM(DrAmt) FROM LedTbl WHERE Billno = 'R00001' AND Sts = 'U' AND "
                    "Acno = 'SUP1'"),
                num("SELECT Bamt FROM Purr"), 0.005);
    EXPECT_NEAR(num("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl WHERE Billno = 'R00001' AND Sts "
                    "= 'U'"),
                0, 0.005);
}

}  // namespace
