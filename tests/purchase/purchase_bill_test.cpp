/*
 * Runs the purchase bill code against the fixture's databases, from working out totals to
 * printing. A line is checked, then added: that writes the Sld row under a workstation's name,
 * creates or updates its batch and refreshes stock. Saving recomputes the bill, writes Pur and the
 * LedTbl postings, clears ComputerName on the lines and logs to ViewLog through gMainConn. Lines
 * must therefore be added before a save, and a saved bill is opened for the workstation before it
 * is saved again. The tests share the fixture's connections, params and workstation name, and
 * their expected numbers and counts rely on starting without earlier bills.
 */
#include "purchase/purchase_bill.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>
#include <functional>

#include "common/view_log.h"
#include "masters/batch_service.h"
#include "posting/stock_recompute.h"
#include "purchase_fixture.h"
#include "server_sessions.h"
#include "table_rows.h"

namespace {

using Purchase = PurchaseFixture;

// An empty workstation series and "S" in either case both map to the purchase series "P", while
// another letter such as "B" is kept as it is. The bill numbers below take their first letter from
// this result.
TEST(PurchaseSeries, WorkstationSeriesGivesThePurchaseSeries) {
    EXPECT_EQ(PurchaseSeriesFor(QString()), "P");
    EXPECT_EQ(PurchaseSeriesFor(QStringLiteral("S")), "P");
    EXPECT_EQ(PurchaseSeriesFor(QStringLiteral("s")), "P");
    EXPECT_EQ(PurchaseSeriesFor(QStringLiteral("B")), "B");
}

// The next number is the highest Billno stored in Pur for that SR plus one, with five digits after
// the letter. With P00041, P00007 and B00090 stored, P goes on to P00042, not P00008, and B to
// B00091. An empty series starts at P00001.
TEST_F(Purchase, NextBillNumberCountsWithinTheSeriesAndStopsWhenFull) {
    EXPECT_EQ(NextPurchaseBillNo(gCompanyConn, QStringLiteral("P")), "P00001");
    exec("INSERT INTO Pur (SR, Billno) VALUES ('P', 'P00041'), ('P', 'P00007'), ('B', 'B00090')");
    EXPECT_EQ(NextPurchaseBillNo(gCompanyConn, QStringLiteral("P")), "P00042");
    EXPECT_EQ(NextPurchaseBillNo(gCompanyConn, QStringLiteral("B")), "B00091");
    exec("INSERT INTO Pur (SR, Billno) VALUES ('P', 'P99999')");
    // P99999 uses up the five digits, so the call has to throw instead of wrapping or growing a
    // digit. The try block is used rather than EXPECT_THROW because the message is compared too;
    // ADD_FAILURE is reached only when nothing was thrown.
    try {
        NextPurchaseBillNo(gCompanyConn, QStringLiteral("P"));
        ADD_FAILURE() << "a full series gave a number";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), PurchaseSeriesFullMessage(QStringLiteral("P")));
    }
}

// Each case puts one line through ComputePurchaseTotals with its own supplier type, bill discount
// and debit amount. Only a supplier type of "Local", compared without regard to case or outer
// spaces, splits the tax into SGST and CGST; an empty type gives the whole tax as IGST.
TEST(PurchaseTotalsRule, CasesOfTheBill) {
    struct Case {
        const char* name;
        QString custType;
        double discRate, drcr;
        TotalsLine line;
        // The expected figures. A taxable below 0 is a marker, not an amount: it says the line
        // must yield no LineTax entry at all, as for a line without a tax row or one taxed on MRP.
        double taxable, sgst, cgst, igst, disc, inc, bamt;
    };
    TotalsLine excl{1, 1000, 0, 0, true, 18, 0, 0, false, false};
    // The inclusive line holds its tax inside the 1180. Taking out 15.2542 % gives 179.99956,
    // which leaves 1000.00044 taxable; 18 % of that is 180.0000792, stored as 180.00, and the bill
    // comes back to 1180.
    TotalsLine incl{1, 1180, 0, 0, true, 18, 15.2542, 0, false, true};
    TotalsLine none{1, 1000, 0, 0, false, 0, 0, 0, false, false};
    TotalsLine onMrp{1, 1000, 0, 0, true, 18, 0, 0, true, false};
    // The bill discount comes off before tax: 1000 less 10 % is 900, 18 % of it is 162, split 81
    // and 81, and the bill is 1062. The debit amount comes off after tax and leaves the tax alone:
    // 1180 less 200 is 980.
    const QList<Case> cases{
        {"local", QStringLiteral("Local"), 0, 0, excl, 1000, 90, 90, 0, 0, 0, 1180},
        {"local any case", QStringLiteral(" LOCAL "), 0, 0, excl, 1000, 90, 90, 0, 0, 0, 1180},
        {"other state", QString(), 0, 0, excl, 1000, 0, 0, 180, 0, 0, 1180},
        {"bill discount", QStringLiteral("Local"), 10, 0, excl, 900, 81, 81, 0, 100, 0, 1062},
        // The tax to the paisa as the save stores it (180.0000792 worked out).
        {"inclusive", QString(), 0, 0, incl, 1000.00044, 0, 0, 180, 0, 179.99956, 1180},
        {"no tax row", QStringLiteral("Local"), 0, 0, none, -1, 0, 0, 0, 0, 0, 1000},
        {"tax on MRP", QStringLiteral("Local"), 0, 0, onMrp, -1, 0, 0, 0, 0, 0, 1000},
        {"debit amount", QStringLiteral("Local"), 0, 200, excl, 1000, 90, 90, 0, 0, 0, 980},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseHeader h;
        h.custType = c.custType;
        h.discRate = c.discRate;
        h.drcr = c.drcr;
        QList<LineTax> taxes;
        // The third argument collects the tax worked out for the line, so the per-line split can
        // be checked beside the bill's sums. The calls further down leave it out, as they need
        // only the totals.
        const PurchaseTotals t = ComputePurchaseTotals({c.line}, h, &taxes);
        EXPECT_NEAR(t.sgst, c.sgst, 1e-9);
        EXPECT_NEAR(t.cgst, c.cgst, 1e-9);
        EXPECT_NEAR(t.igst, c.igst, 1e-9);
        EXPECT_NEAR(t.discAmt, c.disc, 1e-9);
        EXPECT_NEAR(t.incDiscount, c.inc, 1e-9);
        EXPECT_DOUBLE_EQ(t.bamt, c.bamt);
        // samt is the plain sum of line totals, before bill discount, tax and debit amount. In the
        // "bill discount" case it stays 1000 although only 900 is taxed.
        EXPECT_DOUBLE_EQ(t.samt, c.line.total);
        if (c.taxable < 0) {
            EXPECT_TRUE(taxes.isEmpty());
        } else {
            // The assertion must stop the test on a wrong size, because the next checks index
            // taxes[0] and that element would not exist in an empty list.
            ASSERT_EQ(taxes.size(), 1);
            EXPECT_NEAR(taxes[0].taxValue, c.taxable, 1e-9);
            // The three rates add up to 18 whichever way the tax is split: 9 + 9 + 0 for a local
            // supplier, 0 + 0 + 18 for another state. The next check tells the two splits apart.
            EXPECT_DOUBLE_EQ(taxes[0].sgstRate + taxes[0].cgstRate + taxes[0].igstRate, 18);
            EXPECT_DOUBLE_EQ(taxes[0].sgstRate, IsLocalSupplier(c.custType) ? 9 : 0);
        }
    }
    // The bill is rounded to the whole rupee, halves to the even rupee.
    PurchaseHeader h;
    for (auto [amount, bill] : {std::pair{1062.5, 1062.0}, std::pair{1063.5, 1064.0}}) {
        const TotalsLine l{1, amount, 0, 0, false, 0, 0, 0, false, false};
        EXPECT_DOUBLE_EQ(ComputePurchaseTotals({l}, h).bamt, bill);
    }
    // Each line's GST is taken to the paisa before the bill adds them up, and
    // a line taxed on MRP counts the GST it holds, as the save stores them:
    // 33.45 at 5 % twice gives 0.84 + 0.84, not 1.6725.
    h.custType = QStringLiteral("Local");
    // Half of 5 % on 33.45 is 0.83625, taken as 0.84 for each of the two lines. The line taxed on
    // MRP adds its held 1.234 as 1.23, so SGST is 0.84 + 0.84 + 1.23 = 2.91, and CGST the same.
    TotalsLine small{1, 33.45, 0, 0, true, 5, 0, 0, false, false};
    TotalsLine kept = onMrp;
    kept.keptSgst = kept.keptCgst = 1.234;
    const PurchaseTotals t = ComputePurchaseTotals({small, small, kept}, h);
    EXPECT_DOUBLE_EQ(t.sgst, 2.91);
    EXPECT_DOUBLE_EQ(t.cgst, 2.91);
    EXPECT_DOUBLE_EQ(t.taxAmt, 5.82);
    EXPECT_DOUBLE_EQ(t.bamt, 1070);  // 1066.90 + 3.345 as worked out
}

// The net rate is the purchase rate with its tax: 100 plus 18 % is 118, both on the line and on
// the batch. The first round creates the batch and the second finds it again, so both paths must
// store the same figure.
TEST_F(Purchase, NetRateCarriesTheTaxForNewAndExistingBatches) {
    const PurchaseHeader h = header();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "new batch" : "existing batch");
        PurchaseLineEntry e = line("SOAP01", 1, 100, 150);
        // With no batch number on the entry the scheme makes it from the same item and MRP in both
        // rounds. That is what leads the second round to the existing batch, and the closing count
        // of 1 proves it.
        e.bhno.clear();
        const AddedLine a = add(h, e);
        EXPECT_DOUBLE_EQ(
            num("SELECT NetPRate FROM Sld WHERE Srno = ? AND Billno = 'P00001'", {a.srno}), 118);
        EXPECT_DOUBLE_EQ(num("SELECT NRate FROM Batch WHERE Bhno = ?", {a.bhno}), 118);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'SOAP01'"), 1);
}

// An added line carries the tax columns the bill's recompute gives it:
// figures for a taxed line, none where the recompute keeps what is stored (a
// tax on MRP, a code with no row, a code stored with a space after it, which
// names no row as stored). An Add writes its own line only: the lines before
// it take another bill discount from the recompute the screen runs after the
// Add (and the save runs again).
TEST_F(Purchase, AnAddedLineCarriesTheTaxColumnsOfTheBillsRecompute) {
    // Adds a purchase tax worked on MRP for the "tax on MRP" case below. Without this row the code
    // would name no tax and the case would only repeat "no such code".
    exec(
        "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, OnInclusive, "
        "OnDiscount) VALUES ('GST12M', 'GST 12 ON MRP', 'Purchase', 12, 0, 0, '1', '0', '0')");
    struct Case {
        const char* name;
        const char* supplier;
        double discRate;
        const char* tax;
        double taxValue, sgst, igst;  // taxValue below 0: no figure in any tax column
    };
    // Two pieces at 40 make 80 in the amount of each case. A 10 % bill discount leaves 72, with
    // 6.48 as half of 18 %. With tax included, 80 less 15.2542 % is 67.79664, and 9 % of that is
    // 6.1016976, so an added line holds its tax unrounded.
    const Case cases[] = {
        {"local", "SUP1", 0, "GST18", 80, 7.2, 0},
        {"local, bill discount", "SUP1", 10, "GST18", 72, 6.48, 0},
        {"tax included", "SUP1", 0, "GST18I", 67.79664, 6.1016976, 0},
        {"inter-state", "SUP2", 0, "GST5", 80, 0, 4},
        {"tax on MRP", "SUP1", 0, "GST12M", -1, 0, 0},
        {"no such code", "SUP1", 0, "NOTAX", -1, 0, 0},
        {"code with a space after it", "SUP1", 0, "GST5 ", -1, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a bill of its own, P00001 upwards, so that a case's supplier and
        // discount apply to its line alone. The number is padded to five digits with zeros, which
        // is the shape of a stored Billno.
        PurchaseHeader h = header(QStringLiteral("P%1").arg(++n, 5, 10, QLatin1Char('0')),
                                  QString::fromUtf8(c.supplier));
        h.discRate = c.discRate;
        const AddedLine a = add(h, line("RIC001", 2, 40, 60, c.tax));
        const QList<QVariantList> r = gCompanyConn.rows(
            QStringLiteral("SELECT TaxValue, SGSTRATE, SGSTAMT, CGSTRATE, CGSTAMT, IGSTRATE, "
                           "IGSTAMT FROM Sld WHERE Billno = ? AND Srno = ?"),
            {h.billNo, a.srno});
        ASSERT_EQ(r.size(), 1);
        if (c.taxValue < 0) {
            // No figure in any of them (SQLite's recompute stores them as empty texts).
            QString none;
            // The condition treats NULL and an empty text alike, so it holds on either database. A
            // stored zero would not pass, since as text it is "0": the columns must be without a
            // figure, not merely zero.
            for (const char* col :
                 {"TaxValue", "SGSTRATE", "SGSTAMT", "CGSTRATE", "CGSTAMT", "IGSTRATE", "IGSTAMT"})
                none += QStringLiteral(" AND COALESCE(CAST(%1 AS TEXT), '') = ''")
                            .arg(QLatin1String(col));
            EXPECT_EQ(gCompanyConn
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND "
                                                 "Srno = ?") +
                                      none,
                                  {h.billNo, a.srno})
                          .toInt(),
                      1);
            continue;
        }
        // The result holds TaxValue first and then rate and amount in pairs, so 2, 4 and 6 are the
        // SGST, CGST and IGST amounts. SGST and CGST are compared with one expected value because
        // they are equal halves.
        EXPECT_NEAR(NullVal(r[0][0]), c.taxValue, 1e-9);
        EXPECT_NEAR(NullVal(r[0][2]), c.sgst, 1e-9);
        EXPECT_NEAR(NullVal(r[0][4]), c.sgst, 1e-9);
        EXPECT_NEAR(NullVal(r[0][6]), c.igst, 1e-9);
    }
    PurchaseHeader h = header(QStringLiteral("P00009"));
    const AddedLine first = add(h, line("RIC001", 2, 40, 60));
    // The discount changes between the two adds. The first line keeps its 80 and the second, also
    // 80, is stored as 72; only the recompute afterwards brings the first line down to 72 as well.
    h.discRate = 10;
    const AddedLine second = add(h, line("OIL001", 1, 80, 120));
    const char* taxValue = "SELECT TaxValue FROM Sld WHERE Billno = 'P00009' AND Srno = ?";
    EXPECT_NEAR(num(taxValue, {first.srno}), 80, 1e-9);
    EXPECT_NEAR(num(taxValue, {second.srno}), 72, 1e-9);
    RecalcPurchaseBillTotalsAlone(gCompanyConn, h, me);
    EXPECT_NEAR(num(taxValue, {first.srno}), 72, 1e-9);
}

// The batch number is built from the parts named in BARGEN, and the scheme text is read without
// regard to case or outer spaces. The tests change params directly, since adding a line takes the
// scheme from there.
TEST_F(Purchase, BatchNumbersFollowTheScheme) {
    struct Case {
        const char* scheme;
        const char* code;
        double mrp;
        const char* size;
        const char* colour;
        const char* typed;
        const char* bhno;
    };
    // "ICODE+MRP" writes the MRP with two decimals, RIC001120.00. The longer schemes write it as a
    // whole number, so 99.5 becomes 100, and put NILL for an empty size or colour, while STYLE
    // adds nothing here. SRNO puts in the bill number P00001 and PCODE the supplier code SUP1.
    const QList<Case> cases{
        {"ICODE+MRP", "RIC001", 120, "", "", "", "RIC001120.00"},
        {"icode+mrp+ssize+colour+style ", "RIC001", 120, "M", "RED", "", "RIC001120MRED"},
        {"ICODE+MRP+SSIZE+COLOUR+STYLE", "RIC001", 99.5, "", "", "", "RIC001100NILLNILL"},
        {"ICODE+MRP+SRNO+SSIZE+COLOUR", "RIC001", 80, "L", "", "", "RIC00180P00001LNILL"},
        {"ICODE+MRP+PCODE+SSIZE+COLOUR", "RIC001", 81, "L", "BLUE", "", "RIC00181SUP1LBLUE"},
        {"MANUAL BATCHES", "RIC001", 82, "", "", "MY-BATCH", "MY-BATCH"},
    };
    const PurchaseHeader h = header();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        params.BARGEN = QString::fromUtf8(c.scheme);
        PurchaseLineEntry e = line(c.code, 1, 50, c.mrp);
        e.size = QString::fromUtf8(c.size);
        e.colour = QString::fromUtf8(c.colour);
        e.bhno = QString::fromUtf8(c.typed);
        EXPECT_EQ(add(h, e).bhno, c.bhno);
    }
    // A batch number typed into its box stands whatever the scheme; one the
    // screen filled in is the scheme's to make.
    for (const char* scheme : {"ICODE+MRP", "LOTNO"}) {
        SCOPED_TRACE(scheme);
        params.BARGEN = QString::fromUtf8(scheme);
        PurchaseLineEntry e = line("RIC001", 1, 50, 130);
        e.bhno = QStringLiteral("TWB2");
        EXPECT_NE(add(h, e).bhno, "TWB2");
        e.bhnoTyped = true;
        EXPECT_EQ(add(h, e).bhno, "TWB2");
    }
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Batch WHERE Bhno = 'TWB2'"), 130);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Bhno = 'TWB2'"), 2);
    // A weighed item gets the one batch "*" whatever the scheme.
    exec("UPDATE Product SET Weighingscale = 1 WHERE ICode = 'OIL001'");
    params.BARGEN = QStringLiteral("ICODE+MRP");
    EXPECT_EQ(add(h, line("OIL001", 1, 80, 120)).bhno, "*");
}

// Under LOTNO the batch number and the lot are the same text: "9" followed by the batch row's id
// in seven digits, so id 1 gives 90000001. Both depend on the identity the database gave the row,
// which is known only after the insert.
TEST_F(Purchase, LotSchemeNamesTheBatchAfterItsOwnIdentity) {
    params.BARGEN = QStringLiteral("LOTNO");
    const PurchaseHeader h = header();
    const AddedLine first = add(h, line("RIC001", 1, 50, 60));
    EXPECT_EQ(first.bhno, "90000001");
    EXPECT_EQ(first.lotNo, "90000001");
    // After deletions the next identity is not largest + 1: both still agree.
    add(h, line("RIC001", 1, 50, 60));
    // Removes the second line and then its batch, which leaves 1 as the largest id. A number
    // guessed as largest plus one would be 90000002, but the identity has moved on to 3, and both
    // columns must follow it.
    RemovePurchaseLine(gCompanyConn, h, me, 2);
    exec("DELETE FROM Batch WHERE Bhno = '90000002'");
    const AddedLine third = add(h, line("RIC001", 1, 50, 60));
    EXPECT_EQ(third.bhno, "90000003");
    EXPECT_EQ(third.lotNo, third.bhno);
    EXPECT_EQ(NullText(value("SELECT LotNo FROM Batch WHERE Bhno = '90000003'")), "90000003");
}

TEST_F(Purchase, BatchWriteInsertsThenUpdatesAndKeepsWhatItMust) {
    const PurchaseHeader h = header();
    PurchaseLineEntry e = line("RIC001", 2, 40, 60);
    // The tax text is cut at the percent sign before it is stored on the batch: "GST18%X" is kept
    // as "GST18".
    e.tax = QStringLiteral("GST18%X");
    add(h, e);
    QSqlQuery b =
        gCompanyConn.exec(QStringLiteral("SELECT OPRATE, PRATE, REMARK, STax, LotNo, SSize, Colour "
                                         "FROM Batch WHERE ICode = 'RIC001'"));
    ASSERT_TRUE(b.next());
    EXPECT_DOUBLE_EQ(NullVal(b.value(0)), 40);
    EXPECT_DOUBLE_EQ(NullVal(b.value(1)), 40);
    EXPECT_EQ(NullText(b.value(2)), "");
    EXPECT_EQ(NullText(b.value(3)), "GST18");
    EXPECT_EQ(NullText(b.value(4)), "90000001");  // no barcode: "9" and the id
    EXPECT_EQ(NullText(b.value(5)), "NILL");
    EXPECT_EQ(NullText(b.value(6)), "NILL");
    // Replacing the query object closes the finished SELECT, so that no open read on the
    // connection stands in the way of the update that follows.
    b = QSqlQuery();
    // An opening stock and remark set meanwhile survive a second purchase.
    exec("UPDATE Batch SET OpQty = 7, REMARK = 'SHELF 4' WHERE ICode = 'RIC001'");
    // Builds a write for the same item and MRP, which leads to the same batch number, RIC00160.00.
    // The batch must be updated and not created: the purchase rate moves from 40 to 42, while the
    // opening stock, remark and lot stay.
    BatchRequest r;
    r.icode = QStringLiteral("RIC001");
    r.scheme = params.BARGEN;
    r.mrp = 60;
    r.prate = 42;
    {
        // WriteBatchNew_StorePro works inside the unit of work handed to it and leaves the commit
        // to its caller. The block ends the unit of work before the stock update runs on the same
        // connection.
        UnitOfWork uow(gCompanyConn);
        const BatchResult w = WriteBatchNew_StorePro(gCompanyConn, uow, r);
        uow.commit();
        EXPECT_FALSE(w.created);
        EXPECT_EQ(w.lotNo, "90000001");
    }
    // Stock is worked out again from the opening quantity and the lines, not carried in the batch
    // write. CurQty therefore counts the 7 set by hand only after this call: 7 + 2 bought = 9.
    UpdateBatchStock(gCompanyConn, QStringLiteral("RIC001"), QStringLiteral("RIC00160.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT OpQty FROM Batch"), 7);
    EXPECT_EQ(NullText(value("SELECT REMARK FROM Batch")), "SHELF 4");
    EXPECT_DOUBLE_EQ(num("SELECT OPRATE FROM Batch"), 42);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch"), 9);  // 7 opening + 2 bought
}

// The lot of a new batch is chosen in order: the barcode held on the entry, then the item's main
// barcode, then "9" and the id. SOAP01 gets its main barcode AB although it also has the extra
// barcode SOAPBR.
TEST_F(Purchase, LotOfANewBatchPrefersTheHeldBarcodeThenTheItemsOwn) {
    exec(
        "INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('RIC001', 'EXTRA-1'), ('SOAP01', 'SOAPBR')");
    const PurchaseHeader h = header();
    PurchaseLineEntry e = line("RIC001", 1, 40, 61);
    e.barcode = QStringLiteral("EXTRA-1");
    EXPECT_EQ(add(h, e).lotNo, "EXTRA-1");
    EXPECT_EQ(add(h, line("SOAP01", 1, 20, 30)).lotNo, "AB");
    const AddedLine oil = add(h, line("OIL001", 1, 80, 120));  // main barcode "X" is too short
    // Rebuilds the fallback lot from the row's real id. The id is read as a double, so it is
    // formatted without decimals and padded to seven digits: an id of 3 reads 90000003.
    EXPECT_EQ(oil.lotNo,
              QStringLiteral("9") +
                  QStringLiteral("%1").arg(num("SELECT id FROM Batch WHERE ICode = 'OIL001'"), 7,
                                           'f', 0, '0'));
    // Another item's barcode is refused before anything is written.
    PurchaseLineEntry other = line("RIC001", 1, 40, 62);
    other.barcode = QStringLiteral("SOAPBR");
    const auto refusal = CheckPurchaseLine(gCompanyConn, h, params, other);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->text.contains(QStringLiteral("already assigned")));
}

// Buying into a batch whose lot differs from the held barcode raises a question, and the answer
// decides the lot of both the line and the batch. With No they keep the first lot; with Yes both
// become NEWCODE.
TEST_F(Purchase, ReplaceQuestionForAnExistingBatchWithAnotherBarcode) {
    const PurchaseHeader h = header();
    const AddedLine first = add(h, line("RIC001", 1, 40, 60));
    // No has to come before Yes. It leaves the batch's lot as it was, so the question comes up
    // again in the second round; after Yes the lot would already be NEWCODE and could not be
    // compared with the first one.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        PurchaseLineEntry e = line("RIC001", 1, 40, 60);
        e.barcode = QStringLiteral("NEWCODE");
        const LineQuestions q = PurchaseLineQuestions(gCompanyConn, h, params, e);
        ASSERT_TRUE(q.barcodeReplace);
        EXPECT_EQ(*q.barcodeReplace, kBatchReplaceQuestion);
        LineAnswers a;
        a.replaceBarcode = yes;
        const AddedLine added = add(h, e, a);
        EXPECT_EQ(added.lotNo, yes ? "NEWCODE" : first.lotNo);
        EXPECT_EQ(NullText(value("SELECT LotNo FROM Batch WHERE ICode = 'RIC001'")),
                  yes ? "NEWCODE" : first.lotNo);
    }
}

TEST_F(Purchase, ALineWhoseBatchHasNoLotIsRefusedAndWritesNothing) {
    // A batch another screen made without a barcode.
    exec(
        "INSERT INTO Batch (ICode, Bhno, Mrp, PRate, OpQty, CurQty) VALUES ('RIC001', "
        "'RIC00160.00', 60, "
        "30, 4, 4)");
    // The batch number for this line matches the row inserted above, which has no LotNo. The line
    // would raise the batch's rate from 30 to 40, so finding 30 afterwards shows that the batch
    // write and the line are undone together.
    const auto r =
        AddPurchaseLine(gCompanyConn, header(), params, me, line("RIC001", 2, 40, 60), {});
    ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(r));
    EXPECT_EQ(std::get<PurchaseRefusal>(r).text, "INVALID ENTRY OR LOTNO  !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT PRate FROM Batch"), 30);  // the batch write went back too
    // A good line after it does not take the previous line's lot.
    const AddedLine ok = add(header(), line("SOAP01", 1, 20, 30));
    EXPECT_EQ(ok.lotNo, "AB");
    // The refusal is asked for again after a good line, because a lot carried over from SOAP01
    // would let this line through with AB. The lot must come from the line's own batch on each
    // call.
    const auto again =
        AddPurchaseLine(gCompanyConn, header(), params, me, line("RIC001", 2, 40, 60), {});
    EXPECT_TRUE(std::holds_alternative<PurchaseRefusal>(again));
}

// The item master writes opening stock through the same function as a purchase, with only its
// caller value and opQty setting it apart. No scheme is put in the request, yet the number is the
// item code and the MRP with two decimals.
TEST_F(Purchase, ItemMasterOpeningStockGoesThroughTheSameService) {
    BatchRequest r;
    r.caller = BatchCaller::ItemMaster;
    r.icode = QStringLiteral("RIC001");
    r.mrp = 45;
    r.opQty = 3;
    r.size = r.colour = QStringLiteral("NILL");
    UnitOfWork uow(gCompanyConn);
    const BatchResult w = WriteBatchNew_StorePro(gCompanyConn, uow, r);
    uow.commit();
    EXPECT_EQ(w.bhno, "RIC00145.00");
    EXPECT_TRUE(w.created);
    EXPECT_DOUBLE_EQ(num("SELECT OpQty FROM Batch WHERE Bhno = 'RIC00145.00'"), 3);
}

// The look-ups read the company database at each call. The item code is found whatever its case,
// and an item without an MRP comes back with 0, leaving the choice of what to show to the caller.
TEST_F(Purchase, LookUpsFillWhatTheScreenShows) {
    const auto byCode = ItemByCode(gCompanyConn, QStringLiteral("ric001"));
    ASSERT_TRUE(byCode);
    EXPECT_DOUBLE_EQ(byCode->srate, 50);
    const auto byName = ItemByName(gCompanyConn, QStringLiteral("SOAP"));
    ASSERT_TRUE(byName);
    EXPECT_DOUBLE_EQ(byName->mrp, 0);  // the screen shows the sale rate then
    EXPECT_DOUBLE_EQ(ProposedPurchaseRate(gCompanyConn, *byName), 20);  // no purchase yet: PRate
    // The proposed rate is the item's PRate of 20 until a purchase exists, then the rate last
    // paid, here 23. The same item object is passed both times, so the new rate has to come from
    // the stored lines.
    add(header(), line("SOAP01", 1, 23, 30));
    EXPECT_DOUBLE_EQ(ProposedPurchaseRate(gCompanyConn, *byName), 23);
    exec("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('OIL001', 'OILBR')");
    EXPECT_EQ(ItemByBarcode(gCompanyConn, QStringLiteral("OILBR"))->icode, "OIL001");
    // The batch list leaves out batches without stock.
    exec("INSERT INTO Batch (ICode, Bhno, CurQty) VALUES ('SOAP01', 'EMPTY', 0)");
    const auto batches = FillPurchaseBatchList(gCompanyConn, QStringLiteral("SOAP01"));
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches[0].bhno, "SOAP0130.00");
}

// One function serves both boxes: the flag says whether item codes are accepted, while barcodes
// are accepted in either. The code is trimmed, and a batch's own barcode brings that batch's
// figures where an item code or extra barcode brings the item's.
TEST_F(Purchase, ACodeTypedOrScannedFillsTheLineFromItsItemOrItsBatch) {
    exec("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('OIL001', 'OILBR')");
    // The batch's figures all differ from the item's 120, 100 and 80, so each expected value shows
    // which of the two it was read from. NRate is 95 and PRate 90, and the expected rate of 90
    // shows that the rate without tax is proposed.
    exec(
        "INSERT INTO Batch (ICode, IName, Bhno, MRP, SRate, PRate, NRate, LotNo, CurQty, "
        "Company) VALUES ('OIL001', 'OIL', 'OIL-B1', 130, 110, 90, 95, '8901000000017', 4, "
        "'FORTUNE')");
    struct Case {
        const char* code;
        bool itemCodeBox;
        const char *icode, *batch, *barcode;  // icode empty: nothing found
        double mrp, srate, rate;
    };
    for (const Case& c : {
             // An item code: the item's MRP (its sale rate when it has none)
             // and its purchase rate.
             Case{"ric001", true, "RIC001", "", "", 60, 50, 40},
             Case{"SOAP01", true, "SOAP01", "", "AB", 30, 30, 20},
             // A batch's own barcode: that batch's MRP and rates, in either box.
             Case{" 8901000000017 ", true, "OIL001", "OIL-B1", "8901000000017", 130, 110, 90},
             Case{"8901000000017", false, "OIL001", "OIL-B1", "8901000000017", 130, 110, 90},
             // An item's extra barcode: the item's figures.
             Case{"OILBR", false, "OIL001", "", "OILBR", 120, 100, 80},
             Case{"OILBR", true, "OIL001", "", "OILBR", 120, 100, 80},
             // The barcode box takes no item code.
             Case{"SOAP01", false, "", "", "", 0, 0, 0},
             Case{"NOPE", true, "", "", "", 0, 0, 0},
         }) {
        SCOPED_TRACE(QStringLiteral("%1 in the %2 box")
                         .arg(QLatin1String(c.code), c.itemCodeBox ? QStringLiteral("item code")
                                                                   : QStringLiteral("barcode"))
                         .toStdString());
        const auto f = PurchaseLineByCode(gCompanyConn, QLatin1String(c.code), c.itemCodeBox);
        // An empty expected code means that nothing may be found. The loop goes on to the next
        // case here, because the checks below read through the optional result.
        if (!*c.icode) {
            EXPECT_FALSE(f);
            continue;
        }
        ASSERT_TRUE(f);
        EXPECT_EQ(f->item.icode, c.icode);
        EXPECT_EQ(f->batch ? f->batch->bhno : QString(), c.batch);
        EXPECT_EQ(f->barcode, c.barcode);
        EXPECT_DOUBLE_EQ(f->mrp, c.mrp);
        EXPECT_DOUBLE_EQ(f->srate, c.srate);
        EXPECT_DOUBLE_EQ(f->rate, c.rate);
    }
    // Bought since, the item proposes its last purchase rate; the batch keeps its own.
    add(header(), line("OIL001", 1, 84, 120));
    EXPECT_DOUBLE_EQ(PurchaseLineByCode(gCompanyConn, QStringLiteral("OIL001"), true)->rate, 84);
    EXPECT_DOUBLE_EQ(PurchaseLineByCode(gCompanyConn, QStringLiteral("8901000000017"), false)->rate,
                     90);

    // The rate box is closed only to a rate given while rate change is not allowed.
    Parameters p;
    // The default parameters do not allow a rate change, so a rate of 40 is closed while 0 stays
    // open to be typed. The setting is trimmed before it is compared: " 1 " opens the box.
    EXPECT_TRUE(PurchaseRateLocked(p, 40));
    EXPECT_FALSE(PurchaseRateLocked(p, 0));
    p.ChangePurRate = QStringLiteral(" 1 ");
    EXPECT_FALSE(PurchaseRateLocked(p, 40));
}

// One box at a time is spoiled, its message read, and the box put right before the next one,
// following the order of the checks: bill number, party, barcode format, item, MRP, quantity.
TEST_F(Purchase, LineChecksInTheirOrder) {
    PurchaseHeader h = header();
    PurchaseLineEntry e = line("RIC001", 1, 40, 60);
    // The lambda holds h and e by reference, so each call checks them as they stand at that
    // moment. An empty text means the line was accepted.
    auto text = [&] {
        const auto r = CheckPurchaseLine(gCompanyConn, h, params, e);
        return r ? r->text : QString();
    };
    h.billNo.clear();
    EXPECT_EQ(text(), "Invalid Bill No. !!");
    h.billNo = QStringLiteral("P00001");
    h.acno.clear();
    EXPECT_EQ(text(), "Invalid Party Code !!");
    h.acno = QStringLiteral("SUP1");
    params.BARGEN.clear();
    EXPECT_EQ(text(), "Please Define Barcode Format in System Parameter  ");
    params.BARGEN = QStringLiteral("ICODE+MRP");
    e.icode = QStringLiteral("NOPE");
    EXPECT_EQ(text(), "Invalid Item Code !!");
    e.icode = QStringLiteral("RIC001");
    e.mrp = 0;
    EXPECT_EQ(text(), "Invalid MRP !!");
    e.mrp = 60;
    e.qty = 0;
    EXPECT_EQ(text(), "Invalid Qty !!");
    // Free pieces make a quantity of 0 acceptable, since the line still brings goods into stock. A
    // line with neither bought nor free pieces is refused.
    e.free = 5;
    EXPECT_EQ(text(), "");
    // Free goods alone need no rate.
    e.rate = 0;
    EXPECT_EQ(text(), "");
    // Quantity 0 with 5 free: stock 5, total 0.
    add(h, e);
    EXPECT_DOUBLE_EQ(num("SELECT STKIn FROM Sld"), 5);
    EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch"), 5);
}

// Each bad figure must be refused twice with the same text, once by the check the screen uses and
// once by the add itself. Comparing whole rows of the tables before and after shows that no
// attempt left a trace.
TEST_F(Purchase, FiguresNoShopMeansAreRefusedNamingTheirBoxAndWriteNothing) {
    PurchaseHeader h = header();
    add(h, line("RIC001", 2, 40, 60));  // a line whose tax columns a bad discount would touch
    const QStringList tables{"Sld", "Batch", "Product", "Pur", "LedTbl"};
    const QStringList before = TableRows(gCompanyConn, tables);
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::function<void(PurchaseHeader&, PurchaseLineEntry&)> set;
        const char *text, *focus;
    };
    // The upper limit, 1,00,00,00,000, is 1000000000 and itself allowed, so 1e9 pieces pass the
    // quantity check and fail only on the total. The base line is 4 at 20, which makes a rupee
    // discount of 81 one more than its 80. A rate of 0 is refused despite the free piece, because
    // 4 pieces are bought.
    const Case cases[] = {
        {"line discount 150 %", [](auto&, auto& e) { e.disc = 150; },
         "Disc % must be from 0 to 100 % !!", "txtDisc"},
        {"line discount below 0", [](auto&, auto& e) { e.disc = -5; },
         "Disc % must be from 0 to 100 % !!", "txtDisc"},
        {"bill discount 150 %", [](auto& x, auto&) { x.discRate = 150; },
         "Disc % must be from 0 to 100 % !!", "txtDiscRate"},
        {"quantity -1 carried by free pieces", [](auto&, auto& e) { e.qty = -1, e.free = 5; },
         "Qty cannot be below 0 !!", "txtQty"},
        {"quantity 10000000000", [](auto&, auto& e) { e.qty = 1e10; },
         "Qty is too large (above 1,00,00,00,000) !!", "txtQty"},
        {"quantity NaN", [&](auto&, auto& e) { e.qty = nan; }, "Qty is not a number !!", "txtQty"},
        {"free below 0", [](auto&, auto& e) { e.free = -2; }, "Free cannot be below 0 !!",
         "txtFree"},
        {"rate infinite", [](auto&, auto& e) { e.rate = INFINITY; }, "Rate is not a number !!",
         "txtRate"},
        {"rate 0 on goods bought", [](auto&, auto& e) { e.rate = 0, e.free = 1; },
         "Rate must be more than 0 !!", "txtRate"},
        {"sale rate too large", [](auto&, auto& e) { e.srate = 2e9; },
         "Sale Rate is too large (above 1,00,00,00,000) !!", "txtSRate"},
        {"MRP NaN", [&](auto&, auto& e) { e.mrp = nan; }, "MRP is not a number !!", "txtMRP"},
        {"total past what a column holds", [](auto&, auto& e) { e.qty = 1e9, e.rate = 1e5; },
         "Total is too large !!", "txtQty"},
        {"rupee discount beyond the line", [](auto&, auto& e) { e.lotDisc = 81; },
         "Disc Rs cannot be more than the amount (80.00) !!", "txtLotDisc"},
        {"rupee discount below 0", [](auto&, auto& e) { e.lotDisc = -1; },
         "Disc Rs cannot be below 0 !!", "txtLotDisc"},
        {"freight NaN", [&](auto& x, auto&) { x.fright = nan; }, "Freight is not a number !!",
         "txtFright"},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy of the header and line, so one bad figure cannot hide
        // behind one left by the case before it.
        PurchaseHeader x = h;
        PurchaseLineEntry e = line("SOAP01", 4, 20, 30);
        c.set(x, e);
        const auto checked = CheckPurchaseLine(gCompanyConn, x, params, e);
        ASSERT_TRUE(checked) << c.what;
        EXPECT_EQ(checked->text, c.text) << c.what;
        EXPECT_EQ(checked->focus, c.focus) << c.what;
        // The model refuses the same when handed the line without the screen.
        const auto r = AddPurchaseLine(gCompanyConn, x, params, me, e, {});
        ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(r)) << c.what;
        EXPECT_EQ(std::get<PurchaseRefusal>(r).text, c.text) << c.what;
    }
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);

    // The bill's own figures stop the save and anything that rewrites the lines.
    PurchaseHeader x = h;
    x.discRate = 150;
    // A bad bill discount comes back from the save as a refusal naming its box. Removing a line
    // and recomputing have no refusal to return, so they throw; both would otherwise rewrite the
    // tax columns of the line already stored.
    auto saved = SavePurchase(gCompanyConn, gMainConn, x, params, me, gUserName, false);
    ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(saved));
    EXPECT_EQ(std::get<PurchaseRefusal>(saved).focus, "txtDiscRate");
    EXPECT_THROW(RemovePurchaseLine(gCompanyConn, x, me, 1), AppError);
    EXPECT_THROW(RecalcPurchaseBillTotalsAlone(gCompanyConn, x, me), AppError);
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog")).toInt(), 0);

    // At the edges the figures stand: 100 %, a rupee discount of the whole line.
    PurchaseLineEntry edge = line("SOAP01", 4, 20, 30);
    edge.disc = 100;
    edge.lotDisc = 80;
    x.discRate = 100;
    EXPECT_FALSE(CheckPurchaseLine(gCompanyConn, x, params, edge));
}

// The setting of 20 puts 20 % on the rate of 50 and gives the batch a sale rate of 60. Changing
// the MRP from 100 to 110 raises both questions, and nothing on the item changes until they are
// answered with changeItemRates.
TEST_F(Purchase, MrpChangeQuestionAndSaleRateFromTheSetting) {
    params.BARGEN = QStringLiteral("TYPED");  // the typed batch number stands
    params.SRate = QStringLiteral("20");
    const PurchaseHeader h = header();
    PurchaseLineEntry e = line("RIC001", 1, 50, 100);
    e.bhno = QStringLiteral("B1");
    add(h, e);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Batch WHERE Bhno = 'B1'"), 60);
    e.mrp = 110;
    const LineQuestions q = PurchaseLineQuestions(gCompanyConn, h, params, e);
    ASSERT_TRUE(q.mrpChange);
    // The two questions compare with different sources: the old MRP is the 100 that batch B1 was
    // bought at, while the old sale rate is the item's own 50 and not the batch's 60.
    EXPECT_TRUE(q.mrpChange->startsWith(
        QStringLiteral("Do you want to Change Mrp !!     \nOld MRP : 100\nNew MRP : 110\n")));
    // The item's sale rate is 50: the question compares it with 60.
    ASSERT_TRUE(q.saleRateChange);
    EXPECT_TRUE(
        q.saleRateChange->endsWith(QStringLiteral("Old Sale Rate : 50\nNew Sale Rate : 60")));
    LineAnswers yes;
    yes.changeItemRates = true;
    add(h, e, yes);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Product WHERE ICode = 'RIC001'"), 60);
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Product WHERE ICode = 'RIC001'"), 110);
}

// Stock counts bought and free pieces: 2 + 3 + 1 + 1 free = 7, and removing the line of 3 leaves
// 4, on the batch and on the item alike.
TEST_F(Purchase, LineNumbersStockAndRemove) {
    const PurchaseHeader h = header();
    EXPECT_EQ(add(h, line("RIC001", 2, 40, 60)).srno, 1);
    EXPECT_EQ(add(h, line("RIC001", 3, 40, 60)).srno, 2);
    PurchaseLineEntry free = line("RIC001", 1, 40, 60);
    free.free = 1;
    EXPECT_EQ(add(h, free).srno, 3);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch"), 7);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 7);
    RemovePurchaseLine(gCompanyConn, h, me, 2);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch"), 4);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 4);
    EXPECT_EQ(add(h, line("RIC001", 1, 40, 60)).srno, 4);
}

TEST_F(Purchase, ChangingALineToAnotherItemRecomputesBothBatches) {
    const PurchaseHeader h = header();
    add(h, line("RIC001", 2, 40, 60));
    PurchaseLineEntry e = line("SOAP01", 2, 20, 30);
    // With edit set, the entry replaces the stored line that has this srno instead of adding one.
    // The old batch must be recomputed along with the new one, or RIC001 would keep a stock of 2
    // that no line accounts for.
    e.edit = true;
    e.srno = 1;
    add(h, e);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'RIC001'"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'SOAP01'"), 2);
}

// Three things stop a save: an empty pbillNo, a party that is not in the accounts, and a bill
// without lines. All three are checked before any write, so the lines, the ledger and the log stay
// as they were.
TEST_F(Purchase, SaveChecksComeFirstAndChangeNothing) {
    PurchaseHeader h = header();
    add(h, line("RIC001", 2, 40, 60));
    h.pbillNo.clear();
    const int before = count("SELECT COUNT(*) FROM Sld") + count("SELECT COUNT(*) FROM Pur");
    auto refusal = [&](const PurchaseHeader& x) {
        auto r = SavePurchase(gCompanyConn, gMainConn, x, params, me, gUserName, false);
        return std::holds_alternative<PurchaseRefusal>(r) ? std::get<PurchaseRefusal>(r).text
                                                          : QString();
    };
    EXPECT_EQ(refusal(h), "Invalid Billno !!");
    h = header();
    h.acno = QStringLiteral("NOBODY");
    EXPECT_EQ(refusal(h), "Invalid Party Head !!");
    h = header(QStringLiteral("P00002"));
    EXPECT_EQ(refusal(h), "No Records For Save !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld") + count("SELECT COUNT(*) FROM Pur"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog")).toInt(), 0);
}

TEST_F(Purchase, SaveWritesTheBillItsLogAndBalancedLedger) {
    PurchaseHeader h = header();
    add(h, line("RIC001", 10, 100, 150));  // 1000 at 18 %, local
    // The supplier changes after the lines were added.
    h = header(QStringLiteral("P00001"), QStringLiteral("SUP2"));
    h.cash = false;
    const SavedPurchase s = save(h);
    EXPECT_EQ(s.billNo, "P00001");
    EXPECT_TRUE(s.created);
    QSqlQuery p = gCompanyConn.exec(QStringLiteral(
        "SELECT Bamt, RecAmt, BalAmt, IGSTAMT, SGSTAMT, SR, InvTime, Pamt_Type, PBillno FROM Pur"));
    ASSERT_TRUE(p.next());
    // 1000 plus 18 % is 1180. A credit bill receives nothing, so the whole 1180 is the balance;
    // saved again as cash below, the two amounts change places.
    EXPECT_DOUBLE_EQ(NullVal(p.value(0)), 1180);
    EXPECT_DOUBLE_EQ(NullVal(p.value(1)), 0);
    EXPECT_DOUBLE_EQ(NullVal(p.value(2)), 1180);
    EXPECT_DOUBLE_EQ(NullVal(p.value(3)), 180);
    EXPECT_DOUBLE_EQ(NullVal(p.value(4)), 0);
    EXPECT_EQ(NullText(p.value(5)), "P");
    const QString invTime = NullText(p.value(6));
    EXPECT_EQ(invTime, "10:30:00 AM");
    EXPECT_EQ(NullText(p.value(7)), "Credit");
    EXPECT_FALSE(p.next());
    p = QSqlQuery();
    // ComputerName is what separates a line in progress from a saved one: it holds the workstation
    // until the save and is NULL afterwards. Queries here that count a bill's saved lines rely on
    // this.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE AcNo = 'SUP2' AND AcName = 'DELHI MILLS' AND "
                    "Vdate = '2026-04-05' AND ComputerName IS NULL"),
              1);
    EXPECT_DOUBLE_EQ(num("SELECT IGSTRATE FROM Sld"), 18);
    EXPECT_GT(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'P00001' AND Sts = 'P'"), 0);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00001")), 0);
    QSqlQuery log =
        gMainConn.exec(QStringLiteral("SELECT Disc, Type, Remark, Billno, UserName FROM ViewLog"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), "Create");
    EXPECT_EQ(log.value(1).toString(), "Purchase");
    EXPECT_EQ(log.value(2).toString(), "INV-9");
    EXPECT_EQ(log.value(3).toString(), "P00001");
    EXPECT_EQ(log.value(4).toString(), "ADMIN");
    log = QSqlQuery();

    // Loaded again and saved as cash: updated, InvTime and SR kept, "Modify".
    const auto loaded = ReadPurchase(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00001"));
    ASSERT_TRUE(loaded);
    OpenPurchaseCopy(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00001"), me);
    PurchaseHeader again = loaded->header;
    // The date text is read day first: 05/04/2026 is 5 April, the Vdate of 2026-04-05 checked
    // above.
    again.vdateText = QStringLiteral("05/04/2026");
    again.cash = true;
    // Moves the clock to 15:00 for the second save. An InvTime written anew would then differ from
    // the 10:30:00 AM of the first save, so finding the old text proves that it was kept.
    ScopedClock later(QDateTime(QDate(2026, 4, 5), QTime(15, 0)));
    const SavedPurchase s2 = save(again, true);
    EXPECT_FALSE(s2.created);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);
    EXPECT_EQ(NullText(value("SELECT InvTime FROM Pur")), invTime);
    EXPECT_DOUBLE_EQ(num("SELECT RecAmt FROM Pur"), 1180);
    EXPECT_DOUBLE_EQ(num("SELECT BalAmt FROM Pur"), 0);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00001")), 0);
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Modify'"))
                  .toInt(),
              1);
}

// Both connections are cut on the server between entering the second bill and saving it. The save
// must still go through once, with its log entry and without a warning; the checks on counts also
// catch a bill written twice.
TEST_F(Purchase, AfterTheServerEndsItsSessionsTheNextBillIsSavedAndLogged) {
    if (!gCompanyConn.isPg()) GTEST_SKIP() << "only a server ends a session";
    PurchaseHeader h = header();
    add(h, line("RIC001", 10, 100, 150));
    ASSERT_EQ(save(h).billNo, "P00001");
    // The next bill is typed, then the server restarts, then it is saved.
    h = header(QStringLiteral("P00002"));
    add(h, line("OIL001", 2, 80, 120));
    ASSERT_TRUE(EndServerSessions(inst.settings(), {gCompanyConn, gMainConn}));
    const SavedPurchase s = save(h);
    EXPECT_EQ(s.billNo, "P00002");
    // Turns each warning of the save into a failure with its own text, so that a problem reported
    // only as a warning, such as a log entry not written, does not pass unseen.
    for (const QString& w : s.warnings.texts()) ADD_FAILURE() << w.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND ComputerName IS NULL"),
              1);
    QStringList logged;
    for (const QVariantList& r :
         gMainConn.rows(QStringLiteral("SELECT Disc, Type, Billno FROM ViewLog ORDER BY Billno")))
        logged << r.at(0).toString() + " " + r.at(1).toString() + " " + r.at(2).toString();
    EXPECT_EQ(logged, (QStringList{"Create Purchase P00001", "Create Purchase P00002"}));
}

// The number shown for a new bill is not reserved: it is taken from Pur, and lines in progress do
// not count. Two workstations can therefore hold lines under one number, told apart by
// ComputerName, and the first to save keeps it.
TEST_F(Purchase, AbandonedLinesComeBackWithTheSameNumberForTheirWorkstationOnly) {
    const QString no = NextPurchaseBillNo(gCompanyConn, QStringLiteral("P"));
    PurchaseHeader h = header(no);
    add(h, line("RIC001", 1, 40, 60));
    add(h, line("SOAP01", 1, 20, 30));
    add(h, line("OIL001", 1, 80, 120), {}, QStringLiteral("TILL-2"));
    // Abandoned: the next New of the series shows the same number and the lines.
    EXPECT_EQ(NextPurchaseBillNo(gCompanyConn, QStringLiteral("P")), no);
    EXPECT_EQ(ListPurchaseLines(gCompanyConn, QStringLiteral("P"), no, me, false).size(), 2);
    EXPECT_EQ(
        ListPurchaseLines(gCompanyConn, QStringLiteral("P"), no, QStringLiteral("TILL-2"), false)
            .size(),
        1);
    save(h);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND ComputerName IS NULL", {no}), 2);
    // TILL-2's new bill still shows only its own line under the number; the
    // saved bill, opened by anyone, only the two saved with it.
    EXPECT_EQ(
        ListPurchaseLines(gCompanyConn, QStringLiteral("P"), no, QStringLiteral("TILL-2"), false)
            .size(),
        1);
    // A saved bill is listed through the copy opened for the workstation asking, with the last
    // argument of the listing set to true. The copy is dropped afterwards so that nothing is left
    // under TILL-3's name.
    OpenPurchaseCopy(gCompanyConn, QStringLiteral("P"), no, QStringLiteral("TILL-3"));
    EXPECT_EQ(
        ListPurchaseLines(gCompanyConn, QStringLiteral("P"), no, QStringLiteral("TILL-3"), true)
            .size(),
        2);
    DropPurchaseCopy(gCompanyConn, QStringLiteral("P"), no, QStringLiteral("TILL-3"));
    PurchaseHeader seenBy2 = header(no);
    // The recompute takes in only the lines of the workstation it is given. TILL-2 sees 80 for its
    // own oil line, not the sum with the lines the other workstation has saved under the same
    // number.
    EXPECT_DOUBLE_EQ(
        RecalcPurchaseBillTotalsAlone(gCompanyConn, seenBy2, QStringLiteral("TILL-2")).samt, 80);
    // TILL-2 saves later: the number is taken, its line moves to the next one.
    PurchaseHeader h2 = header(no);
    const SavedPurchase s2 = save(h2, false, QStringLiteral("TILL-2"));
    EXPECT_EQ(s2.billNo, "P00002");
    // shownNo gives back the number the screen had when the save had to use another one, so the
    // user can be told. It is empty when the bill kept its number, as tests below check.
    EXPECT_EQ(s2.shownNo, no);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND ICode = 'OIL001'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ?", {no}), 2);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00002")), 0);
}

// NewPurchaseBillNo does more than name the next number: it also moves the workstation's own
// unsaved lines there when the number they stood under has been saved by someone else. Without
// that they would stay under a number this workstation no longer shows.
TEST_F(Purchase, LinesWhoseNumberAnotherWorkstationSavedComeBackUnderTheNextNumber) {
    for (int i = 1; i <= 14; ++i)
        exec("INSERT INTO Pur (SR, Billno) VALUES ('P', ?)",
             {QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'))});
    const QString lost = NewPurchaseBillNo(gCompanyConn, QStringLiteral("P"), me);
    ASSERT_EQ(lost, "P00015");
    const PurchaseHeader mine = header(lost);
    add(mine, line("RIC001", 2, 40, 60));
    add(mine, line("SOAP01", 3, 20, 30));
    // TILL-2 shows the same number and saves it first.
    ASSERT_EQ(NewPurchaseBillNo(gCompanyConn, QStringLiteral("P"), QStringLiteral("TILL-2")), lost);
    const PurchaseHeader theirs = header(lost, QStringLiteral("SUP2"));
    add(theirs, line("OIL001", 1, 80, 120), {}, QStringLiteral("TILL-2"));
    EXPECT_EQ(save(theirs, false, QStringLiteral("TILL-2")).billNo, lost);

    // This workstation's next New: the next number, with both its lines.
    const QString next = NewPurchaseBillNo(gCompanyConn, QStringLiteral("P"), me);
    EXPECT_EQ(next, "P00016");
    const QList<PurchaseListLine> listed =
        ListPurchaseLines(gCompanyConn, QStringLiteral("P"), next, me, false);
    ASSERT_EQ(listed.size(), 2);
    // The list shows the newest line first, so SOAP01 with Srno 2 comes before Srno 1. Both lines
    // keep their numbers in the move, as P00016 held none before.
    EXPECT_EQ(listed[0].icode, "SOAP01");
    EXPECT_EQ(listed[0].srno, 2);
    EXPECT_EQ(listed[1].srno, 1);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND ComputerName IS NOT NULL", {lost}), 0);
    // Asked again, nothing more moves; no other workstation sees them.
    EXPECT_EQ(NewPurchaseBillNo(gCompanyConn, QStringLiteral("P"), me), next);
    EXPECT_EQ(ListPurchaseLines(gCompanyConn, QStringLiteral("P"), next, me, false).size(), 2);
    EXPECT_TRUE(
        ListPurchaseLines(gCompanyConn, QStringLiteral("P"), next, QStringLiteral("TILL-2"), false)
            .isEmpty());

    const SavedPurchase s = save(header(next));
    EXPECT_EQ(s.billNo, next);
    EXPECT_TRUE(s.shownNo.isEmpty());
    // 2 at 40 and 3 at 20 make 140, the sum of both moved lines and nothing of TILL-2's 80.
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = ?", {next}), 140);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND ComputerName IS NULL", {next}),
              2);
    EXPECT_EQ(ledgerImbalance(next), 0);
    // The bill TILL-2 saved is its line alone.
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = ?", {lost}), 80);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ?", {lost}), 1);
    EXPECT_EQ(ledgerImbalance(lost), 0);
}

TEST_F(Purchase, GatheredLinesFollowTheLinesAlreadyUnderTheNextNumber) {
    // Lines left under a number that was saved meanwhile, while the
    // workstation had begun the next bill (entered before New gathered them).
    const PurchaseHeader lost = header(QStringLiteral("P00001"));
    add(lost, line("RIC001", 1, 40, 60));
    add(lost, line("SOAP01", 1, 20, 30));
    const PurchaseHeader theirs = header(QStringLiteral("P00001"));
    add(theirs, line("OIL001", 1, 80, 120), {}, QStringLiteral("TILL-2"));
    save(theirs, false, QStringLiteral("TILL-2"));
    const PurchaseHeader current = header(QStringLiteral("P00002"));
    add(current, line("OIL001", 2, 80, 120));

    // The two gathered lines are numbered after the one already under P00002, which keeps Srno 1,
    // so they become 2 and 3. Kept as 1 and 2, one would share a number with the current line, and
    // a removal by Srno would hit both.
    EXPECT_EQ(NewPurchaseBillNo(gCompanyConn, QStringLiteral("P"), me), "P00002");
    QList<int> srnos;
    for (const PurchaseListLine& l :
         ListPurchaseLines(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00002"), me, false))
        srnos << l.srno;
    EXPECT_EQ(srnos, (QList<int>{3, 2, 1}));
    // Each line is its own: removing the first leaves the other two.
    RemovePurchaseLine(gCompanyConn, current, me, 1);
    EXPECT_EQ(
        ListPurchaseLines(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00002"), me, false)
            .size(),
        2);
}

TEST_F(Purchase, ASaveWhoseNumberWasTakenPassesOverAnotherWorkstationsBill) {
    // TILL-3 and this workstation show P00001; this one saves it. TILL-2
    // then begins P00002.
    const PurchaseHeader first = header(QStringLiteral("P00001"));
    add(first, line("RIC001", 1, 40, 60), {}, QStringLiteral("TILL-3"));
    add(first, line("RIC001", 1, 40, 60));
    save(first);
    ASSERT_EQ(NewPurchaseBillNo(gCompanyConn, QStringLiteral("P"), QStringLiteral("TILL-2")),
              "P00002");
    const PurchaseHeader second = header(QStringLiteral("P00002"));
    add(second, line("OIL001", 1, 80, 120), {}, QStringLiteral("TILL-2"));

    // TILL-3 saves the number it showed: its bill goes past TILL-2's.
    const SavedPurchase s3 = save(first, false, QStringLiteral("TILL-3"));
    EXPECT_EQ(s3.shownNo, "P00001");
    EXPECT_EQ(s3.billNo, "P00003");
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = 'P00003'"), 40);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND ComputerName = "
                    "'TILL-2'"),
              1);
    // TILL-2's save keeps its number and its line.
    const SavedPurchase s2 = save(second, false, QStringLiteral("TILL-2"));
    EXPECT_EQ(s2.billNo, "P00002");
    EXPECT_TRUE(s2.shownNo.isEmpty());
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = 'P00002'"), 80);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002'"), 1);
}

// NextPurchaseBillNo looks only at saved bills, while FreePurchaseBillNo also passes over numbers
// under which purchase or purchase return lines stand. After P00041 the numbers 42, 43 and 44 are
// held, so P00045 is the first free one although 46 is held too.
TEST_F(Purchase, AWholePurchaseTakesANumberNoLineHolds) {
    exec("INSERT INTO Pur (SR, Billno) VALUES ('P', 'P00041'), ('B', 'B00003')");
    struct Held {
        const char* billno;
        const char* recType;
        const char* computer;  // nullptr: a line of no workstation
    };
    const QList<Held> held{{"P00042", "P", "TILL-2"},
                           {"P00043", "R", "TILL-3"},
                           {"P00044", "P", nullptr},
                           {"P00046", "P", "TILL-2"},
                           {"B00004", "S", "TILL-2"}};
    for (const Held& h : held) {
        const QString no = QString::fromUtf8(h.billno);
        exec("INSERT INTO Sld (Billno, SR, Rec_Type, ICode, Srno) VALUES (?, ?, ?, 'RIC001', 1)",
             {no, no.left(1), QString::fromUtf8(h.recType)});
        // A null computer leaves ComputerName NULL, which makes the line look saved though Pur has
        // no such bill. Its number must be passed over all the same.
        if (h.computer)
            exec("UPDATE Sld SET ComputerName = ? WHERE Billno = ?",
                 {QString::fromUtf8(h.computer), no});
    }
    EXPECT_EQ(NextPurchaseBillNo(gCompanyConn, QStringLiteral("P")), "P00042");
    EXPECT_EQ(FreePurchaseBillNo(gCompanyConn, QStringLiteral("P")), "P00045");
    // A sale line under a number of the same shape is no purchase's.
    EXPECT_EQ(FreePurchaseBillNo(gCompanyConn, QStringLiteral("B")), "B00004");
    // With P99998 saved and a line held under P99999 there is no free number left. Passing over
    // held lines must end in the same message as a series that is full of saved bills.
    exec("INSERT INTO Pur (SR, Billno) VALUES ('P', 'P99998')");
    exec("INSERT INTO Sld (Billno, SR, Rec_Type, Srno) VALUES ('P99999', 'P', 'P', 1)");
    try {
        FreePurchaseBillNo(gCompanyConn, QStringLiteral("P"));
        ADD_FAILURE() << "a full series gave a number";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), PurchaseSeriesFullMessage(QStringLiteral("P")));
    }
}

// A note's balance is its amount less the DRCR that purchase bills took from it: 300 - 50 = 250
// for R00001 and 400 - 400 = 0 for R00002. Only credit notes with something left are offered, so
// R00002 and the cash note R00003 stay out.
TEST_F(Purchase, DebitNotesWithABalanceAreOfferedAndLowerTheBill) {
    exec(
        "INSERT INTO Purr (SR, Billno, Acno, Bamt, Pamt_type) VALUES ('U', 'R00001', 'SUP1', 300, "
        "'Credit'), ('U', 'R00002', 'SUP1', 400, 'Credit'), ('U', 'R00003', 'SUP1', 100, 'Cash')");
    exec(
        "INSERT INTO Pur (SR, Billno, DRCRNO, DRCR) VALUES ('P', 'P00010', 'R00001', 50), "
        "('P', 'P00011', 'R00002', 400)");
    EXPECT_EQ(FillDebitNoteList(gCompanyConn, QStringLiteral("SUP1")), QStringList{"R00001"});
    EXPECT_DOUBLE_EQ(
        *DebitNoteBalance(gCompanyConn, QStringLiteral("SUP1"), QStringLiteral("R00001")), 250);
    // A saved bill on screen has back what it took itself, nothing of the others'.
    const struct {
        OwnDocument own;
        double r1, r2;
        QStringList offered;
    } cases[] = {
        {{"P00010", "P"}, 300, 0, {"R00001"}},
        {{"P00011", "P"}, 250, 400, {"R00001", "R00002"}},
        {{"P00011", "Q"}, 250, 0, {"R00001"}},
        {{"P00099", "P"}, 250, 0, {"R00001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own.billNo.toStdString() + "/" + c.own.sr.toStdString());
        EXPECT_DOUBLE_EQ(*DebitNoteBalance(gCompanyConn, "SUP1", "R00001", c.own), c.r1);
        EXPECT_DOUBLE_EQ(*DebitNoteBalance(gCompanyConn, "SUP1", "R00002", c.own), c.r2);
        EXPECT_EQ(FillDebitNoteList(gCompanyConn, "SUP1", c.own), c.offered);
    }
    PurchaseHeader saved = header(QStringLiteral("P00011"));
    EXPECT_TRUE(OwnDocumentOf(saved).billNo.isEmpty()) << "a new bill has nothing of its own";
    // The saved flag decides whether a header has a document of its own. Without it a new bill
    // that merely shows a number already stored would be given back that bill's debit amount.
    saved.saved = true;
    EXPECT_EQ(OwnDocumentOf(saved).billNo, "P00011");
    PurchaseHeader h = header(QStringLiteral("P00012"));
    add(h, line("RIC001", 10, 100, 150));
    h.drcr = 250;
    h.drcrNo = QStringLiteral("R00001");
    // 10 at 100 plus 18 % is 1180, and the note's 250 taken off after tax leaves 930.
    EXPECT_DOUBLE_EQ(RecalcPurchaseBillTotalsAlone(gCompanyConn, h, me).bamt, 930);
}

// Deleting takes the Pur row, the lines, purchase return lines among them, and the ledger
// postings, and writes a "Remove" entry to the log. Stock is worked out again for the batch of
// each line, so the sums over both items must come to 0.
TEST_F(Purchase, DeleteRemovesTheBillItsLinesAndRestoresEveryBatch) {
    PurchaseHeader h = header();
    add(h, line("RIC001", 2, 40, 60));
    add(h, line("SOAP01", 3, 20, 30));
    save(h);
    // A return line on the bill goes with it.
    exec(
        "INSERT INTO Sld (SR, Billno, Rec_Type, ICode, Bhno, Qnty, Free) VALUES ('P', 'P00001', "
        "'R', 'RIC001', 'RIC00160.00', 1, 0)");
    const auto r = DeletePurchase(gCompanyConn, gMainConn, h, params, me, gUserName);
    // The refusal is read only when the assertion fails, which is when the variant holds one;
    // asking for it at any other time would throw.
    ASSERT_TRUE(std::holds_alternative<Warnings>(r))
        << std::get<PurchaseRefusal>(r).text.toStdString();
    EXPECT_TRUE(std::get<Warnings>(r).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'P00001' AND Sts = 'P'"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(CurQty) FROM Batch"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(CurQty) FROM Product"), 0);
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove'"))
                  .toInt(),
              1);
}

// Preparing a print copies the bill into the LOCALSALE and LOCALSLD tables of gTempConn and
// returns either a report file or a refusal. An empty number, meaning nothing was saved on the
// screen, gets a longer message than a number that does not exist.
TEST_F(Purchase, PrintStagesTheLastSavedBillAndSaysWhatToRun) {
    auto text = [](const PurchasePrint& p) { return p.refusal ? p.refusal->text : QString(); };
    EXPECT_TRUE(text(PreparePurchasePrint(gCompanyConn, params, QString()))
                    .startsWith("Invalid Bill No !!\nNo bill was saved on this screen"));
    EXPECT_EQ(text(PreparePurchasePrint(gCompanyConn, params, QStringLiteral("P00009"))),
              "Invalid Bill No !!");
    const PurchaseHeader h = header();
    add(h, line("RIC001", 2, 40, 60));
    save(h);
    // A format without a layout stages the bill, prints nothing and says
    // where the format is chosen.
    for (const char* format : {"PFormat2", "", "pformat1"}) {
        SCOPED_TRACE(format);
        params.PurBillFormat = QString::fromLatin1(format);
        // Empties the staged bill before each round, so the count of 1 below shows that this very
        // call wrote it and not an earlier format.
        gTempConn.exec(QStringLiteral("DELETE FROM LOCALSALE"));
        const PurchasePrint p =
            PreparePurchasePrint(gCompanyConn, params, QStringLiteral("P00001"));
        EXPECT_EQ(text(p), NoPrintLayoutText(params.PurBillFormat, "Purchase Format"));
        ASSERT_TRUE(p.refusal);
        EXPECT_EQ(p.refusal->icon, Icon::Information);
        EXPECT_TRUE(p.reportFile.isEmpty());
        EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSALE")).toInt(), 1);
    }
    EXPECT_GE(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD")).toInt(), 1);
    // "PFormat1" prints the program's own purchase invoice layout.
    params.PurBillFormat = QStringLiteral("PFormat1");
    PurchasePrint p = PreparePurchasePrint(gCompanyConn, params, QStringLiteral("P00001"));
    EXPECT_FALSE(p.refusal);
    EXPECT_EQ(p.reportFile, "PurchaseInvoice.rpt");
    // With "RPTFormat" the file to run comes from RPTPur. A name of spaces alone counts as empty
    // and is refused; otherwise the name is returned as it is set.
    params.PurBillFormat = QStringLiteral("RPTFormat");
    params.RPTPur = QStringLiteral("  ");
    EXPECT_EQ(text(PreparePurchasePrint(gCompanyConn, params, QStringLiteral("P00001"))),
              "Invalid File Name!!\n Please Define File !! System Parameter");
    params.RPTPur = QStringLiteral("PUR.RPT");
    EXPECT_EQ(PreparePurchasePrint(gCompanyConn, params, QStringLiteral("P00001")).reportFile,
              "PUR.RPT");
}

TEST_F(Purchase, AFailedPostingLeavesEveryTableAsItWas) {
    PurchaseHeader h = header();
    add(h, line("RIC001", 2, 40, 60));
    // Takes the figures a save could change. The count of lines with a ComputerName matters most:
    // were it to fall, the workstation would no longer find its own lines and could not try the
    // save again.
    const auto snapshot = [] {
        QStringList out;
        for (const char* sql : {"SELECT COUNT(*) FROM Pur", "SELECT COUNT(*) FROM LedTbl",
                                "SELECT COALESCE(SUM(CurQty), 0) FROM Batch",
                                "SELECT COALESCE(SUM(CurQty), 0) FROM Product",
                                "SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL",
                                "SELECT COUNT(*) FROM Batch"})
            out << NullText(gCompanyConn.scalar(QString::fromUtf8(sql)));
        return out;
    };
    const QStringList before = snapshot();
    // The observer sees each statement and throws at the first ledger insert, which makes the save
    // fail in the middle of its work. What was written up to then has to be rolled back, and the
    // failure must reach the caller as an AppError.
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains(QStringLiteral("INSERT INTO LedTbl"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("posting refused"));
    });
    EXPECT_THROW(SavePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, false), AppError);
    // The observer is set on the Db class and not on one connection, so it would stay in force for
    // the tests that follow. It is cleared before the snapshot is compared.
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog")).toInt(), 0);
}

}  // namespace
