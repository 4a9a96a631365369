// Stock the head office sent to this branch, received into the branch's
// database: the list, the import and its refusals, the scan check.
#include "exchange/ho_stock_inward.h"

#include <gtest/gtest.h>

#include <QDate>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "inventory/stock_transfer.h"
#include "test_env.h"
#include "workstations.h"

namespace {

// Branch BR1 = the company database; the head office = a second database.
class HoStockInward : public ::testing::Test {
protected:
    // Gives the branch one earlier receipt, four products and one batch, and the head office one
    // document. The receipt X0000041 fixes the number series: the next receipt must be X0000042,
    // which the tests rely on. ho is the fixture's own connection and is closed in TearDown;
    // branch is taken from gCompanyConn and is not.
    void SetUp() override {
        OpenScratchCompany(inst);
        branch = gCompanyConn;
        ho = OpenScratchStore(inst, QStringLiteral("Ho"), QStringLiteral("hoInward"),
                              schema::Store::Company);
        // The branch's earlier receipt and its batch of 8901001.
        branch.exec(
            QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, SR, LotNo, ICode, Bhno, "
                           "Qnty, GODOWN) VALUES ('X0000041', 'X', 'X', 'OLD', 'Z9', "
                           "'Z', 0, 'MAIN')"));
        // The products get no quantity here, so a CurQty found later was worked out by the import.
        // C9 has no batch and serves as the wrong owner of a barcode.
        for (const char* code : {"A1", "A2", "A3", "C9"})
            branch.exec(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES (?, ?)"),
                        {code, code});
        branch.exec(
            QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty) "
                           "VALUES ('A1', 'A1', 'B1', '8901001', 2, 2)"));
        // The quantities add up to 8.5, a figure the scan check depends on. Just 8901001 has a
        // batch at the branch, so one import meets both a known barcode and new ones.
        addDocument(QStringLiteral("Y0000005"), {{"8901001", "A1", "B1", 5, 40},
                                                 {"8901002", "A2", "B2", 2, 100},
                                                 {"8901003", "A3", "B3", 1.5, 60}});
        // Same document number but bound for BR2; a load that looked at the number alone would
        // find four lines instead of three.
        ho.exec(
            QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, Vdate, LotNo, ICode, Bhno, Qnty, "
                           "GODOWN) VALUES ('Y0000005', 'Y', ?, '8901009', 'A9', 'B9', 4, "
                           "'BR2')"),
            {SqlDateParam(QDate(2024, 4, 10))});
    }
    void TearDown() override { ho.close(); }

    // One line of a document as sent. The texts are bare pointers, so they must stay alive until
    // addDocument returns.
    struct Sent {
        const char* lot;
        const char* icode;
        const char* bhno;
        double qty, rate;
    };
    // Writes the lines under one number for store BR1, with Srno counting from 1 in list order and
    // Total as quantity times rate, so 5 at 40 gives 200.
    void addDocument(const QString& doc, const QList<Sent>& lines) {
        int srno = 0;
        for (const Sent& s : lines) {
            ho.exec(QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, SR, Vdate, LotNo, ICode, "
                                   "Iname, Bhno, Qnty, Rate, Total, GODOWN, Srno) VALUES (?, 'Y', "
                                   "'Y', ?, ?, ?, ?, ?, ?, ?, ?, 'BR1', ?)"),
                    {doc, SqlDateParam(QDate(2024, 4, 10)), s.lot, s.icode, s.icode, s.bhno, s.qty,
                     s.rate, s.qty * s.rate, ++srno});
            // A barcode gets one head office batch, made at its first use. A later document that
            // sends 8901001 as another item therefore leaves the batch with A1. The opening of 50
            // must not reach the branch, where new batches are expected to open at 0.
            if (!ho.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE LotNo = ?"), {s.lot})
                     .isValid())
                ho.exec(QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, Mrp, SRate, "
                                       "PRate, BRAND, OpQty) VALUES (?, ?, ?, ?, 99, 80, ?, "
                                       "'ACME', 50)"),
                        {s.icode, s.icode, s.bhno, s.lot, s.rate});
        }
    }
    // Puts each imported line into one text, so a single comparison covers its nine columns. The
    // seeded receipt X0000041 is left out, and with it other lines stored under that number. The
    // chained arg calls fill the lowest open markers first, so the quantity has to come between
    // the two text groups to land in %7.
    QStringList branchLines() const {
        QStringList out;
        for (const QVariantList& r : branch.rows(QStringLiteral(
                 "SELECT Billno, Srno, Vdate, SBILLNO, GODOWN, LotNo, STKIN, ACTYPE, Acno "
                 "FROM Sld WHERE Rec_Type = 'X' AND Billno <> 'X0000041' ORDER BY Billno, Srno")))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(NullText(r[0]), NullText(r[1]), NullText(r[2]).left(10), NullText(r[3]),
                            NullText(r[4]), NullText(r[5]))
                       .arg(NullVal(r[6]))
                       .arg(NullText(r[7]), NullText(r[8]));
        return out;
    }
    // One text per batch: barcode, item/batch, SR, OpQty, CurQty and COMPANY. Null columns become
    // empty text, which explains the double space and the trailing space in the expected strings.
    QStringList batches() const {
        QStringList out;
        for (const QVariantList& r :
             branch.rows(QStringLiteral("SELECT LotNo, ICode, Bhno, SR, OpQty, CurQty, COMPANY "
                                        "FROM Batch ORDER BY LotNo")))
            out << QStringLiteral("%1 %2/%3 %4 %5 %6 %7")
                       .arg(NullText(r[0]), NullText(r[1]), NullText(r[2]), NullText(r[3]))
                       .arg(NullVal(r[4]))
                       .arg(NullVal(r[5]))
                       .arg(NullText(r[6]));
        return out;
    }
    // Imported lines, batches and product quantities as one text. Equal snapshots before and after
    // an import mean that it changed none of these.
    QString snapshot() const {
        QStringList s = branchLines() + batches();
        for (const QVariantList& r :
             branch.rows(QStringLiteral("SELECT ICode, CurQty FROM Product ORDER BY ICode")))
            s << NullText(r[0]) + QLatin1Char('=') + QString::number(NullVal(r[1]));
        return s.join(QLatin1Char('\n'));
    }
    // The number the next receipt would get. Asking does not use it up: the refusal test asks
    // after each case and expects the same answer.
    QString next() const { return NextTransferNumber(branch, TransferKind::In); }

    // Later than the document's 10 April, so a received line dated 2024-04-10 shows that the
    // document's date was kept and today's was not put in.
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    TestInstallation inst;
    Db branch, ho;
    const QString br = QStringLiteral("BR1");
};

}  // namespace

TEST_F(HoStockInward, ImportsTheBranchLinesOnceAndCountsTheirStock) {
    // The blanks around the number are deliberate; the load has to ignore them.
    HoDocument d = LoadHoDocument(ho, branch, br, QStringLiteral(" Y0000005 "));
    ASSERT_EQ(d.lines.size(), 3);
    EXPECT_EQ(d.lines[2].lotNo, "8901003");
    EXPECT_DOUBLE_EQ(d.lines[2].qty, 1.5);
    EXPECT_EQ(d.receivedCount, 0);
    EXPECT_TRUE(d.canImport);
    EXPECT_TRUE(d.message.isEmpty());

    const HoImportOutcome r = ImportHoDocument(ho, branch, br, QStringLiteral("Y0000005"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.number, "X0000042");
    EXPECT_EQ(r.message, "Import process done");
    // SBILLNO keeps the head office's number, by which a later load recognises received lines.
    // GODOWN turns from the sent BR1 into the branch's own MAIN.
    EXPECT_EQ(branchLines(), QStringList({"X0000042|1|2024-04-10|Y0000005|MAIN|8901001|5|X|",
                                          "X0000042|2|2024-04-10|Y0000005|MAIN|8901002|2|X|",
                                          "X0000042|3|2024-04-10|Y0000005|MAIN|8901003|1.5|X|"}));
    // The branch's own batch counts the receipt at once; new ones come from
    // the head office's rows with no opening of their own.
    EXPECT_EQ(batches(), QStringList({"8901001 A1/B1  2 7 ", "8901002 A2/B2 X 0 2 ACME",
                                      "8901003 A3/B3 X 0 1.5 ACME"}));
    // The batch opened with 2 and received 5. The product had no quantity of its own, so adding
    // the receipt to it would have given 5, not 7.
    EXPECT_DOUBLE_EQ(
        branch.scalar(QStringLiteral("SELECT CurQty FROM Product WHERE ICode = 'A1'")).toDouble(),
        7);

    d = LoadHoDocument(ho, branch, br, QStringLiteral("Y0000005"));
    EXPECT_EQ(d.receivedCount, 3);
    EXPECT_EQ(d.message, kHoAllReceived);
    EXPECT_FALSE(d.canImport);
    const QString before = snapshot();
    // The import repeats the check itself and does not count on the caller having looked at
    // canImport. The refusal leaves the data as it was, and X0000043 is still free afterwards.
    const HoImportOutcome again = ImportHoDocument(ho, branch, br, QStringLiteral("Y0000005"));
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, kHoAllReceived);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(next(), "X0000043");
}

TEST_F(HoStockInward, PartlyReceivedDocumentIsListedAndRefused) {
    // A line counts as received when the branch has its barcode with this document in SBILLNO.
    // Reusing X0000041 keeps X0000042 as the next number.
    branch.exec(
        QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, SR, LotNo, SBILLNO, GODOWN) "
                       "VALUES ('X0000041', 'X', 'X', '8901002', 'Y0000005', 'MAIN')"));
    const HoDocument d = LoadHoDocument(ho, branch, br, QStringLiteral("Y0000005"));
    EXPECT_EQ(d.receivedCount, 1);
    EXPECT_TRUE(d.lines[1].received);
    // First the document's line count, 3, then the lines already received, 1, parted by a carriage
    // return.
    EXPECT_EQ(d.message, "Some transaction already imported: 3\ralready imported Items: 1");
    EXPECT_FALSE(d.canImport);
    // One received line blocks the whole document; the other two are not brought in by themselves.
    EXPECT_FALSE(ImportHoDocument(ho, branch, br, QStringLiteral("Y0000005")).ok);
    EXPECT_EQ(next(), "X0000042");
}

TEST_F(HoStockInward, RefusalsWriteNothingAndTakeNoNumber) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString doc;
        QString message;  // start of the refusal; empty: a forced failure
    };
    // The cases run one after another on the same databases, and rows added by an earlier one
    // stay. Those that add rows therefore use a document number of their own.
    const QList<Case> cases{
        {"barcode of another item with the same batch",
         [&] {
             // The faulty line comes second, after one that is acceptable, so the refusal must
             // cover the whole document. At the branch 8901001 belongs to A1; C9 is refused
             // although its batch B1 agrees, and the message names the owner A1.
             addDocument(QStringLiteral("Y0000006"),
                         {{"8901005", "A2", "B5", 1, 10}, {"8901001", "C9", "B1", 1, 10}});
         },
         QStringLiteral("Y0000006"), kOtherProductBarcode + QStringLiteral("\rITEM CODE:A1")},
        {"no line for this branch", [] {}, QStringLiteral("Y0000077"), kHoNoLinesForBranch},
        {"only a line of another kind",
         [&] {
             // Bound for BR1 and numbered like a transfer, but Rec_Type is S, so the load has to
             // look at the kind too.
             ho.exec(
                 QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, LotNo, ICode, Qnty, "
                                "GODOWN) VALUES ('Y0000008', 'S', '8901007', 'A1', 1, 'BR1')"));
         },
         QStringLiteral("Y0000008"), kHoNoLinesForBranch},
        {"a head-office workstation's draft, not saved yet",
         [&] {
             // A filled ComputerName marks the draft; the lines written by addDocument leave that
             // column out.
             ho.exec(QStringLiteral(
                 "INSERT INTO Sld (Billno, Rec_Type, SR, LotNo, ICode, Qnty, GODOWN, "
                 "ComputerName) VALUES ('Y0000009', 'Y', 'Y', '8901001', 'A1', 1, 'BR1', 'HO-1')"));
         },
         QStringLiteral("Y0000009"), kHoNoLinesForBranch},
        {"failure after the second line", [] {}, QStringLiteral("Y0000005"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        if (!c.message.isEmpty()) {
            const HoDocument d = LoadHoDocument(ho, branch, br, c.doc);
            // A document without usable lines must be turned down on loading already. For the
            // barcode clash the test looks at the import's answer alone.
            if (c.message == kHoNoLinesForBranch) {
                EXPECT_TRUE(d.lines.isEmpty());
                EXPECT_EQ(d.message, kHoNoLinesForBranch);
                EXPECT_FALSE(d.canImport);
            }
        }
        // Taken after arrange, so the case's own preparation is not mistaken for a change made by
        // the import.
        const QString before = snapshot();
        int inserts = 0;
        if (c.message.isEmpty())
            Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
                // Throws at the third line's insert, when two have gone through. An unchanged
                // snapshot then shows that both were rolled back.
                if (sql.startsWith(QLatin1String("INSERT INTO Sld")) && ++inserts == 3)
                    throw std::runtime_error("forced");
            });
        HoImportOutcome r;
        bool threw = false;
        try {
            r = ImportHoDocument(ho, branch, br, c.doc);
        } catch (const std::exception&) {
            threw = true;
        }
        // Just the forced failure may throw; an ordinary refusal comes back as an outcome with ok
        // false.
        EXPECT_EQ(threw, c.message.isEmpty());
        // Removed within the loop, because the observer holds a reference to inserts, which ends
        // with this round.
        Db::setStatementObserver(nullptr);
        // After the forced failure r was not assigned, so this also needs a new outcome to start
        // with ok false.
        EXPECT_FALSE(r.ok);
        if (!c.message.isEmpty()) {
            // Compares the start alone, since the barcode message may go on after the item code.
            EXPECT_TRUE(r.message.startsWith(c.message)) << r.message.toStdString();
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(next(), "X0000042");
    }
}

TEST_F(HoStockInward, BarcodeTheHeadOfficeNoLongerHasGetsItsLineWithoutABatch) {
    ho.exec(QStringLiteral("DELETE FROM Batch WHERE LotNo = '8901003'"));
    ASSERT_TRUE(ImportHoDocument(ho, branch, br, QStringLiteral("Y0000005")).ok);
    EXPECT_EQ(branchLines().size(), 3);
    // The line is received all the same, but with no head office batch to copy, the branch gets
    // none for this barcode.
    EXPECT_FALSE(
        branch.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE LotNo = '8901003'")).isValid());
}

TEST_F(HoStockInward, BranchCodeIsTheOpenCompanys) {
    gMainConn.exec(QStringLiteral("DELETE FROM MComp"));
    gMainConn.exec(
        QStringLiteral("INSERT INTO MComp (COMPANYID, BRANCHID) VALUES (1, 'BR1'), "
                       "(2, 'BR2')"));
    EXPECT_EQ(HoBranchCode(gMainConn, QStringLiteral("2")), "BR2");
    EXPECT_EQ(HoBranchCode(gMainConn, QStringLiteral("1")), "BR1");
    // An unknown company gives an empty code and not that of some other row.
    EXPECT_EQ(HoBranchCode(gMainConn, QStringLiteral("3")), "");
}

TEST_F(HoStockInward, ScanCheckCountsUpToTheDocument) {
    // The document asks for 5, 2 and 1.5 of its three barcodes. The first scan of a barcode
    // answers Added and later ones Counted.
    HoScanCheck check(LoadHoDocument(ho, branch, br, QStringLiteral("Y0000005")).lines);
    using R = HoScanCheck::Result;
    using M = HoScanRow::Mark;
    EXPECT_EQ(check.scan(QStringLiteral(" ")), R::Empty);
    EXPECT_EQ(check.scan(QStringLiteral("8901001")), R::Added);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(check.scan(QStringLiteral("8901001")), R::Counted);
    // Four of five scanned, so there is no mark yet. The fifth, typed with a trailing blank, makes
    // it Matched.
    EXPECT_EQ(check.rows()[0].mark, M::None);
    EXPECT_EQ(check.scan(QStringLiteral("8901001 ")), R::Counted);
    EXPECT_EQ(check.rows()[0].mark, M::Matched);
    // The sixth passes the line's 5 and is still counted, but the mark turns to Over.
    EXPECT_EQ(check.scan(QStringLiteral("8901001")), R::Counted);
    EXPECT_DOUBLE_EQ(check.rows()[0].scanned, 6);
    EXPECT_EQ(check.rows()[0].mark, M::Over);
    EXPECT_EQ(check.scan(QStringLiteral("5555")), R::NotOnDocument);
    EXPECT_EQ(check.scan(QStringLiteral("8901002")), R::Added);
    EXPECT_EQ(check.scan(QStringLiteral("8901002")), R::Counted);
    EXPECT_DOUBLE_EQ(check.scannedQty(), 8);
    // With 8 scanned out of 8.5, one more of a listed barcode is refused and the total stays at 8.
    // The first scan of 8901003 is still taken after that and makes it 9.
    EXPECT_EQ(check.scan(QStringLiteral("8901002")), R::Refused);
    EXPECT_DOUBLE_EQ(check.scannedQty(), 8);
    EXPECT_EQ(check.scan(QStringLiteral("8901003")), R::Added);
    // The labels put the document's figure before the scanned one: three barcodes against three,
    // then 8.5 against 6 + 2 + 1 = 9.
    EXPECT_EQ(check.recordsLabel(), "Varify Records :3 = 3");
    EXPECT_EQ(check.qtyLabel(), "Varify Qty :8.5 = 9");
    // Seeing each barcode and agreeing in quantity are separate answers: the three were seen, yet
    // 9 is not 8.5.
    EXPECT_TRUE(check.allScanned());
    EXPECT_FALSE(check.qtyMatches());
}

TEST_F(HoStockInward, WorkstationsImportingAtOnceReceiveEachDocumentOnce) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite lets one writer at a time";
    // Seven documents, Y0000006 to Y0000012, with one line and one barcode each. The qPrintable
    // pointers last until the end of the whole call, which is as long as addDocument needs them.
    for (int d = 6; d <= 12; ++d)
        addDocument(QStringLiteral("Y00000%1").arg(d, 2, 10, QLatin1Char('0')),
                    {{qPrintable(QStringLiteral("77%1").arg(d)), "A2",
                      qPrintable(QStringLiteral("D%1").arg(d)), 1, 10}});
    constexpr int kWorkers = 8;
    // The same document from every workstation.
    QStringList errors = RunWorkstations(inst.settings(), branch.recordedName(), ho.recordedName(),
                                         kWorkers, [&](int, const Db& c, const Db& h) {
                                             // The outcome is dropped on purpose: one worker
                                             // should succeed and the others be refused, and the
                                             // stored lines are what is judged.
                                             ImportHoDocument(h, c, br, QStringLiteral("Y0000005"));
                                         });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // One import makes three lines; eight that did not see each other could leave up to 24.
    EXPECT_EQ(branchLines().size(), 3);
    EXPECT_EQ(branch
                  .scalar(QStringLiteral("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE "
                                         "SBILLNO = 'Y0000005'"))
                  .toInt(),
              1);
    // Eight documents at once: one number each, in one run.
    errors = RunWorkstations(
        inst.settings(), branch.recordedName(), ho.recordedName(), kWorkers,
        [&](int w, const Db& c, const Db& h) {
            // Workers 0 to 6 take documents 06 to 12; the last one would ask for Y0000013, which
            // was not added.
            if (w == 7) return;
            ImportHoDocument(h, c, br,
                             QStringLiteral("Y00000%1").arg(w + 6, 2, 10, QLatin1Char('0')));
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The comparison leaves out X0000042, the receipt of the first run. Comparing as text works
    // because the numbers have the same width.
    const QList<QVariantList> rows = branch.rows(QStringLiteral(
        "SELECT Billno, COUNT(*), MIN(SBILLNO) FROM Sld WHERE Rec_Type = 'X' AND Billno > "
        "'X0000042' GROUP BY Billno ORDER BY Billno"));
    ASSERT_EQ(rows.size(), 7);
    // Seven receipts from 43 to 49 leave no room for a gap or a shared number.
    EXPECT_EQ(NullText(rows.first()[0]), "X0000043");
    EXPECT_EQ(NullText(rows.last()[0]), "X0000049");
    QSet<QString> docs;
    for (const QVariantList& r : rows) {
        EXPECT_EQ(r[1].toInt(), 1);
        docs.insert(NullText(r[2]));
    }
    // Seven different sources in seven receipts: no document came in twice and none was lost.
    EXPECT_EQ(docs.size(), 7);
}
