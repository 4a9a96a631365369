// The print routines of the text documents on stored documents: the loaders
// read what the golden files show, on the engine under test.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <functional>

#include "common/clock.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"
#include "printing/text_documents.h"
#include "schema/schema_engine.h"
#include "scoped_changes.h"
#include "test_env.h"
#include "text_doc_support.h"

namespace {

// Stores documents in a scratch company, prints them through the Print routines and compares the
// bytes left in the device text file with golden files. The fixture prepares the installation's
// own rows, a second installation's rows and the Printer.txt settings. Its helpers then add
// document lines and batches, and devTxt() reads back what was printed. Later prints replace the
// contents of the same file, so a result has to be compared before the next print. The last test
// skips printing and asks the loaders directly which lines they return.
QVariant date(int y, int m, int d) { return SqlDateParam(QDate(y, m, d)); }

// Shared setup for the stored-document tests. Settings, company rows and the left margin are
// process-wide globals, so SetUp fills them before a test stores anything and TearDown puts them
// back for the next one.
class StoredTextDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the inserts below run on the connections and the scratch folder that
        // belong to this installation.
        OpenScratchCompany(inst);
        // The key under which this test's MComp and PMeter rows are stored. It has to be set
        // before the inserts that bind it.
        gInstDir = QStringLiteral("S1");
        gCompanyName = QStringLiteral("SHREE GANESH TRADERS");
        gCompanyAdd1 = QStringLiteral("12 M.G. ROAD, NEAR CENTRAL BUS STAND, CAMP");
        const CompanyLines c = FixtureCompany();
        gMainConn.exec(
            QStringLiteral("INSERT INTO MComp (INSTDIR, Company, Add1, Add2, VatNo, "
                           "CSTNo, Phone1, Phone2, Mobile) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {gInstDir, c.name, c.add1, c.add2, c.vatNo, QVariant(), c.phone1, c.phone2, c.mobile});
        // Another installation's rows are not read.
        gMainConn.exec(
            QStringLiteral("INSERT INTO MComp (INSTDIR, Add1, VatNo) VALUES ('S2', 'X', 'Y')"));
        // Stored ahead of the row for S1, so a read that took the first PMeter row without
        // filtering on INSTDIR could print "other" instead of the fixture's message.
        gMainConn.exec(
            QStringLiteral("INSERT INTO PMeter (INSTDIR, BillMessage) VALUES ('S2', 'other')"));
        gMainConn.exec(QStringLiteral("INSERT INTO PMeter (INSTDIR, BillMessage) VALUES (?, ?)"),
                       {gInstDir, FixtureBillMessage()});
        // ORDERSLIPHEADING has blanks around its equals sign while the other keys have none, so
        // both ways of writing a setting go through the reader.
        writePrinterTxt(
            QStringLiteral("LPT2=/dev/usb/lp0\n"
                           "RETURNNOTEHEADING=|| Shree Ganeshay Namah ||\n"
                           "ORDERSLIPHEADING = || Shree Ganeshay Namah ||\n"
                           "ORDERSLIPTERM1=1:- Delivery on the date given\n"
                           "ORDERSLIPTERM2=2:- Advance is not refunded\n"
                           "ORDERSLIPTERM3=3:- Alteration free for 7 days\n"));
    }
    // The bill-wise test leaves gLeftMargin at -3, which would otherwise carry over into whichever
    // test runs next in the same process.
    void TearDown() override {
        gLeftMargin = 0;
        gInstDir.clear();
        ResetCompanyContext();
    }
    // Replaces the whole settings file, so passing an empty string removes all the settings SetUp
    // wrote. ASSERT_TRUE leaves just this helper when it fails, and it compiles here because the
    // helper returns void.
    void writePrinterTxt(const QString& text) {
        QFile f(QDir(inst.folder()).filePath(QStringLiteral("Printer.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // Raw bytes, because the golden files contain printer control codes. A file that can't be
    // opened gives an empty array, so the comparison with a golden file fails in the ordinary way.
    QByteArray devTxt() const {
        QFile f(DevTxtPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A saved document's line, as its save leaves it: a sale bill's and a
    // sale order's stamped counter "B", every other kind's without a
    // workstation.
    void line(const QString& billno, const QString& kind, const TextDocLine& l,
              const QString& icode = QString(), const QVariant& vdate = date(2026, 12, 5),
              const QString& acname = QString()) {
        const bool counterStamped = kind == QLatin1String("S") || kind == QLatin1String("O");
        writeLine(billno, kind, l, icode, vdate, acname, QStringLiteral("B"),
                  counterStamped ? QVariant(QStringLiteral("TILL-1")) : QVariant());
    }
    // A line a workstation is still typing under the number (counter 1).
    void workingLine(const QString& billno, const QString& kind, const TextDocLine& l,
                     const QString& computer) {
        writeLine(billno, kind, l, QString(), date(2026, 12, 5), QString(), QStringLiteral("1"),
                  computer);
    }
    // Empty acname, icode and batch number are stored as NULL, not as empty strings. The account
    // name comes from the parameter and l.acname is ignored, so a caller that needs the line's own
    // name must pass it. The values are bound by position and must stay in the order of the
    // fifteen columns.
    void writeLine(const QString& billno, const QString& kind, const TextDocLine& l,
                   const QString& icode, const QVariant& vdate, const QString& acname,
                   const QString& counter, const QVariant& computer) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, Vdate, Acname, ICode, Iname, Bhno, "
                           "Colour, SSize, Extra1, Qnty, Rate, Total, COUNTERNO, ComputerName) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {billno, kind, vdate, acname.isEmpty() ? QVariant() : QVariant(acname),
             icode.isEmpty() ? QVariant() : QVariant(icode), l.iname,
             l.bhno.isEmpty() ? QVariant() : QVariant(l.bhno), l.colour, l.ssize, l.extra1, l.qnty,
             l.rate, l.total, counter, computer});
    }
    // The MRP belongs to the pair of item code and batch number, since two items can share a batch
    // number.
    void batch(const QString& icode, const QString& bhno, const QVariant& mrp) {
        gCompanyConn.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, Mrp) VALUES (?, ?, ?)"),
                          {icode, bhno, mrp});
    }

    TestInstallation inst;
};

}  // namespace

TEST_F(StoredTextDocuments, SaleReturnNote) {
    const SaleReturnNote f = FixtureReturnNote();
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO SalR (Billno, Vdate, SMan, InvUser, InvTime, Samt, Discount, "
                       "Bamt, Totalrec) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {f.billno, date(2026, 12, 5), f.sman, f.invUser, f.invTime, f.samt, f.discount, f.bamt,
         f.totalRec});
    // The three "L" lines go in with foreign lines between them, so the note has to pick its own
    // lines and still print them in this order.
    line(f.billno, "L", f.lines[0], "I001");
    // Same number but another Rec_Type: filtering on Billno alone would print it.
    line(f.billno, "S", DocLine("NOT A RETURN LINE", 1, 1, 1, "B1"), "I001");
    line(f.billno, "L", f.lines[1], "I002");
    // Same Rec_Type but another number: filtering on the kind alone would print it.
    line(QStringLiteral("R0000013"), "L", DocLine("OTHER RETURN", 1, 1, 1, "B1"), "I001");
    line(f.billno, "L", f.lines[2], "I003");
    // B1 is stored for I001 at 399 and for I002 at 1000, so a lookup by batch number alone could
    // pick up the wrong MRP. I002's 75 counts once for its line; multiplied by the two pieces it
    // would add 150.
    batch("I001", "B1", 399);
    batch("I002", "B2", 75);    // two pieces, one MRP
    batch("I002", "B1", 1000);  // another item's batch of the same number
    // I003's batch B9 is not there: it adds nothing.

    PrintSaleReturnNote(QStringLiteral("R0000012"));
    EXPECT_EQ(devTxt(), ReadGolden("sale_return_note.txt"));

    // Discount and paid amount Null, BAMT 149.5, no lines, no message and no
    // heading setting.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO SalR (Billno, Vdate, SMan, InvUser, InvTime, Samt, Bamt) "
                       "VALUES ('R0000014', ?, ?, ?, ?, 149.5, 149.5)"),
        {date(2026, 12, 5), f.sman, f.invUser, f.invTime});
    // A NULL message has to print like the empty message the golden file was made with.
    gMainConn.exec(QStringLiteral("UPDATE PMeter SET BillMessage = NULL WHERE INSTDIR = ?"),
                   {gInstDir});
    writePrinterTxt(QString());
    // The number is passed with a blank on each side and must still find R0000014.
    PrintSaleReturnNote(QStringLiteral(" R0000014 "));
    QByteArray expected = ReadGolden("sale_return_note_empty.txt");
    // The golden file was made for R0000012. Both numbers have eight characters, so swapping them
    // leaves the column positions unchanged.
    expected.replace("R0000012", "R0000014");
    EXPECT_EQ(devTxt(), expected);

    // A return of 151.94: its words say the rupees and the paise.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO SalR (Billno, Vdate, SMan, InvUser, InvTime, Samt, Bamt) "
                       "VALUES ('R0000015', ?, ?, ?, ?, 151.94, 151.94)"),
        {date(2026, 12, 5), f.sman, f.invUser, f.invTime});
    PrintSaleReturnNote(QStringLiteral("R0000015"));
    // Lines are matched together with their printer codes, 0x0F in front and 0x12 behind, so a
    // lost code fails the test as surely as a wrong figure.
    const QList<QByteArray> printed = DocLines(devTxt());
    EXPECT_EQ(printed.count("\x0f" + QByteArray(16, ' ') + "Return Amt:       151.94\x12"), 1);
    EXPECT_EQ(printed.count("\x0fOne  Hundred Fifty One Rupees and Ninty Four Paise Only\x12"), 1);
}

TEST_F(StoredTextDocuments, ADocumentThatIsNotThereIsAnErrorAndLeavesDevTxt) {
    // A voucher without rows still prints.
    PrintVoucherSlip(QStringLiteral("V9999999"), QStringLiteral("A"), QStringLiteral("Payment"));
    // Known contents from a successful print. The prints below must raise their error before they
    // touch the file, or these bytes would change.
    const QByteArray before = devTxt();
    ASSERT_EQ(before, ReadGolden("voucher_slip_empty.txt"));
    // Voucher slips are missing from this list because a voucher without rows prints an empty slip
    // instead of failing.
    const std::function<void()> prints[] = {
        [] { PrintSaleReturnNote(QStringLiteral("R0000099")); },
        [] { PrintPerformaBill(QStringLiteral("M00099")); },
        [] { PrintPerformaEstimate(QStringLiteral("M00099")); },
        [] { PrintSaleEstimate(QStringLiteral("S0000099")); },
        [] { PrintOrderSlip(QStringLiteral("O00099")); },
        [] { PrintOrderList(QStringLiteral("O00099")); },
        [] { PrintOrderListByGroup(QStringLiteral("O00099")); },
    };
    for (const auto& print : prints) {
        // A plain try block instead of EXPECT_THROW, because the message text is checked too.
        // ADD_FAILURE doesn't throw, so a routine that raises nothing is recorded and the loop
        // goes on to the next one.
        try {
            print();
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("There is no ")))
                << e.text().toStdString();
        }
        EXPECT_EQ(devTxt(), before);
    }
    // A failed query: the company table is gone.
    gCompanyConn.execDdl(QStringLiteral("DROP TABLE LedTbl"));
    // Having no rows is fine for a voucher, but a query that can't run must surface as an AppError
    // and not be taken for an empty result.
    EXPECT_THROW(PrintVoucherSlip(QStringLiteral("V0000045"), QStringLiteral("A")), AppError);
    EXPECT_EQ(devTxt(), before);
}

TEST_F(StoredTextDocuments, ProformaBillEstimateAndSaleEstimate) {
    const ProformaText f = FixtureProforma();
    // The table name is filled in with arg() because SQL placeholders can stand for values but not
    // for table names.
    const QString sql = QStringLiteral(
        "INSERT INTO %1 (SR, Billno, Vdate, Acname, Samt, Bamt) VALUES ('S', ?, ?, ?, ?, ?)");
    gCompanyConn.exec(sql.arg("PerForma"), {f.billno, date(2026, 12, 5), f.acname, f.samt, f.bamt});
    gCompanyConn.exec(sql.arg("Sale"), {"S0000007", date(2026, 12, 5), f.acname, f.samt, f.bamt});
    // One fixture serves both documents: its lines are stored as "M" under the proforma number and
    // as "S" under the sale number, so the three golden files differ by layout and not by data.
    for (const TextDocLine& l : f.lines) {
        line(f.billno, "M", l);
        line(QStringLiteral("S0000007"), "S", l);
    }
    // Shares the proforma's number, so just its kind "K" keeps it out of the three prints.
    line(f.billno, "K", DocLine("PURCHASE PROFORMA LINE", 1, 1, 1));

    PrintPerformaBill(f.billno);
    EXPECT_EQ(devTxt(), ReadGolden("proforma_bill.txt"));
    PrintPerformaEstimate(f.billno);
    EXPECT_EQ(devTxt(), ReadGolden("proforma_estimate.txt"));
    PrintSaleEstimate(QStringLiteral("S0000007"));
    EXPECT_EQ(devTxt(), ReadGolden("sale_estimate.txt"));

    // The caller then shows the file in the text viewer.
    QByteArray shown;
    // Stands in for the viewer and reads the file while the call is running. It captures shown by
    // reference, so shown is declared before it and outlives it.
    const auto viewer = ScopedHook(SetViewerHook, [&](const QString& path) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) shown = f.readAll();
    });
    ShowReportInViewer();
    // The viewer is handed the most recent print, here the sale estimate.
    EXPECT_EQ(shown, ReadGolden("sale_estimate.txt"));
}

TEST_F(StoredTextDocuments, VoucherSlipPrintsTheNarrationOfTheLastRow) {
    const VoucherSlip f = FixtureVoucher();
    const QString sql = QStringLiteral(
        "INSERT INTO LedTbl (Billno, Name, DrAmt, CrAmt, Narr1, Sts) VALUES (?, ?, ?, ?, ?, ?)");
    // The debit is stored as NULL and has to print as 0.00 beside the credit. This narration must
    // lose to the one on the voucher's last row.
    gCompanyConn.exec(sql, {"V0000045", f.rows[0].name, QVariant(), f.rows[0].crAmt,
                            "An earlier narration", "S"});
    gCompanyConn.exec(sql, {"V0000046", "OTHER VOUCHER", 5, 0, "Other", "S"});
    // Another document's rows under the same number are not the voucher's.
    gCompanyConn.exec(sql, {"V0000045", "A PURCHASE ROW", 9, 0, "Not this one", "P"});
    // Stored after the "P" row, so the voucher's two rows aren't adjacent. Its narration is the
    // one the slip shows.
    gCompanyConn.exec(sql, {"V0000045", f.rows[1].name, f.rows[1].drAmt, 0, f.narration, "S"});
    PrintVoucherSlip(QStringLiteral("V0000045"), QStringLiteral("S"));
    EXPECT_EQ(devTxt(), ReadGolden("voucher_slip.txt"));
}

TEST_F(StoredTextDocuments, BillWiseListsListTodaysBillsOnly) {
    const BillWiseLists f = FixtureBillWise();
    const QString sale = QStringLiteral(
        "INSERT INTO Sale (Billno, Vdate, SMan, Bamt, CASHAMT, CARDAMT, VDISC, CREDTAMT, CUSTNAME, "
        "Mobile) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const BillWiseSale& a = f.sales[0];
    const BillWiseSale& b = f.sales[1];
    // The fixture's second sale is stored first, so the printed order can't simply be the order of
    // storing. Its NULL salesman, cash, card, customer and mobile must print as the fixture's
    // empty and zero values do.
    gCompanyConn.exec(sale, {b.billno, date(2026, 12, 5), QVariant(), b.bamt, QVariant(),
                             QVariant(), b.voucher, b.credit, QVariant(), QVariant()});
    // Dated the day before the clock set below. If it were listed, its 999 would also raise the
    // totals.
    gCompanyConn.exec(sale,
                      {"S0000099", date(2026, 12, 4), "RK", 999, 999, 0, 0, 0, "YESTERDAY", ""});
    gCompanyConn.exec(sale, {a.billno, date(2026, 12, 5), a.sman, a.bamt, a.cash, a.card, 0, 0,
                             a.custName, a.mobile});
    const QString pur = QStringLiteral(
        "INSERT INTO Pur (Billno, Vdate, PBillno, PDate, Acname, Pamt_Type, Bamt) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    const BillWisePurchase& p = f.purchases[0];
    gCompanyConn.exec(
        pur, {"P0000044", date(2026, 12, 6), "X", date(2026, 12, 6), "TOMORROW", "Cash", 1});
    // The supplier's date is 3 December and the entry date 5 December. The purchase still belongs
    // to the list of the 5th, so Vdate selects it and not PDate.
    gCompanyConn.exec(
        pur, {p.billno, date(2026, 12, 5), p.pbillno, date(2026, 12, 3), p.acname, p.mode, p.bamt});
    // The margin reaches the lists through this global; the golden file was made with a margin of
    // two blanks.
    gLeftMargin = 2;
    {
        // Fixes both the day whose bills are selected and the time printed in the heading. The
        // inner block limits the fixed clock to this one print.
        ScopedClock clock(QDateTime(QDate(2026, 12, 5), QTime(18, 45, 0)));
        PrintBillWiseLists();
    }
    EXPECT_EQ(devTxt(), ReadGolden("bill_wise_lists.txt"));

    gLeftMargin = -3;
    {
        // The stored bills are dated 4, 5 and 6 December, so on the 7th both lists come out empty
        // without deleting any rows.
        ScopedClock clock(QDateTime(QDate(2026, 12, 7), QTime(18, 45, 0)));
        PrintBillWiseLists();
    }
    QByteArray expected = ReadGolden("bill_wise_lists_empty.txt");
    // The golden file carries the fixture's time stamp, so the day is swapped before comparing.
    expected.replace("05/12/2026 18:45:00", "07/12/2026 18:45:00");
    EXPECT_EQ(devTxt(), expected);
}

TEST_F(StoredTextDocuments, OrderSlipAndOrderLists) {
    const OrderSlip s = FixtureOrderSlip();
    gCompanyConn.exec(QStringLiteral("INSERT INTO ROrder (OrderNo, OrderDate, AcName, Address, "
                                     "Amount, AdvAmt) VALUES (?, ?, ?, ?, ?, ?)"),
                      {s.orderNo, date(2026, 12, 5), s.acName, s.address, s.amount, s.advAmt});
    for (const TextDocLine& l : s.lines) line(s.orderNo, "O", l);
    PrintOrderSlip(s.orderNo);
    EXPECT_EQ(devTxt(), ReadGolden("order_slip.txt"));

    // Stored in another order than the lists print them.
    const OrderList o = FixtureOrderList();
    // The account name is passed separately because writeLine doesn't take it from the line.
    // O00032 gets no ROrder row: both lists print from the stored lines alone.
    for (const int i : {3, 1, 0, 2})
        line(QStringLiteral("O00032"), "O", o.lines[i], QString(), date(2026, 12, 5),
             o.lines[i].acname);
    // A sale line under the order's number, which both lists must leave out.
    line(QStringLiteral("O00032"), "S", DocLine("NOT AN ORDER LINE", 1, 1, 1));
    PrintOrderList(QStringLiteral("O00032"));
    EXPECT_EQ(devTxt(), ReadGolden("order_list.txt"));
    PrintOrderListByGroup(QStringLiteral("O00032"));
    EXPECT_EQ(devTxt(), ReadGolden("order_list_by_group.txt"));
}

TEST_F(StoredTextDocuments, AnotherTillsUnsavedLinesUnderTheNumberAreNoPartOfTheDocument) {
    // Till 1 saved each document under number 5; till 2 was shown the same
    // number and still types its own lines under it.
    const QString no = QStringLiteral("X0000005");
    const QString sql = QStringLiteral("INSERT INTO %1 (Billno, Vdate) VALUES (?, ?)");
    // Headers with just a number and a date are enough for the loaders to find the document; the
    // other columns stay NULL. ROrder names its key columns differently and gets its own insert.
    for (const char* table : {"Sale", "SalR", "PerForma"})
        gCompanyConn.exec(sql.arg(QLatin1String(table)), {no, date(2026, 12, 5)});
    gCompanyConn.exec(QStringLiteral("INSERT INTO ROrder (OrderNo, OrderDate) VALUES (?, ?)"),
                      {no, date(2026, 12, 5)});
    for (const char* kind : {"S", "L", "M", "O"}) {
        // For "S" and "O" this saved line carries TILL-1, the same workstation as the third line
        // below. ComputerName therefore can't separate saved from unsaved there; the counter "B"
        // against "1" does.
        line(no, kind, DocLine(QStringLiteral("SAVED"), 1, 10, 10));
        workingLine(no, kind, DocLine(QStringLiteral("TILL 2 UNSAVED"), 2, 20, 40),
                    QStringLiteral("TILL-2"));
        // Till 1's own next document, not saved yet, under the same number.
        workingLine(no, kind, DocLine(QStringLiteral("TILL 1 UNSAVED"), 3, 30, 90),
                    QStringLiteral("TILL-1"));
    }
    // Joins the item names so that one comparison checks both count and content: a leaked line
    // would show up as "SAVED,TILL 2 UNSAVED".
    const auto names = [](const QList<TextDocLine>& lines) {
        QStringList out;
        for (const TextDocLine& l : lines) out << l.iname;
        return out.join(QLatin1Char(',')).toStdString();
    };
    const struct {
        const char* what;
        std::function<QList<TextDocLine>()> load;
    } cases[] = {
        {"sale estimate", [&] { return LoadSaleEstimateText(gCompanyConn, gMainConn, no).lines; }},
        {"sale return note", [&] { return LoadSaleReturnNote(gCompanyConn, gMainConn, no).lines; }},
        {"proforma", [&] { return LoadProformaText(gCompanyConn, gMainConn, no).lines; }},
        {"order slip", [&] { return LoadOrderSlip(gCompanyConn, gMainConn, no).lines; }},
        {"order list", [&] { return LoadOrderList(gCompanyConn, gMainConn, no).lines; }},
        {"order list by group",
         [&] { return LoadOrderListByGroup(gCompanyConn, gMainConn, no).lines; }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(c.load()), "SAVED") << c.what;

    // Under a number no order is saved with, working lines make no order list.
    workingLine(QStringLiteral("X0000006"), QStringLiteral("O"), DocLine("UNSAVED", 1, 1, 1),
                QStringLiteral("TILL-2"));
    // The line exists in Sld, but its counter "1" marks it as still being typed, so the loader
    // must report the order as not found.
    EXPECT_THROW(LoadOrderList(gCompanyConn, gMainConn, QStringLiteral("X0000006")), AppError);
}
