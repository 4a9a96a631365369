// Label rows of the label report in LOCALSLD: start positions, the rows of a
// batch and of a purchase bill, and the order the report reads them in.
#include "printing/labels/label_rows.h"

#include <tuple>

#include "label_fixture.h"
#include "purchase/purchase_bill.h"

class LabelRows : public LabelFixture {
protected:
    static void clear() { gTempConn.exec(QStringLiteral("DELETE FROM LOCALSLD")); }
    // Sorts by the ORDER BY taken from the report's own query, while sld() is used to see the rows
    // as they were written.
    static QList<StagingRow> reportOrder() {
        return ReadStagingRows(gTempConn, QStringLiteral("LOCALSLD"),
                               ParseStagingQuery(kLabelReportQuery).order);
    }
    // Total leaves out the free pieces: 3 at 300 with 1 free is 900. Colour BLUE and size L differ
    // from the batch's RED and XL, so a test can see whether a label value came from the line or
    // the batch. ComputerName and WorkCopy stay unset, as on a saved line, until a test assigns
    // them.
    void purchaseLine(const QString& bill, const QString& icode, const QString& bhno, double qnty,
                      double free, double rate, double mrp, const QVariant& company = QVariant(),
                      const QString& kind = QStringLiteral("P")) const {
        exec(
            QStringLiteral(
                "INSERT INTO Sld (SR, Billno, Vdate, Acno, ACNAME, ICode, IName, Bhno, Qnty, Free, "
                "Rate, Total, MRP, COMPANY, Colour, SSize, MFG, EXP, Rec_Type) VALUES ('P', ?, "
                "'2024-03-28', 'S001', 'SUPREME TEXTILES', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'BLUE', 'L', "
                "'01/2024', '12/2026', ?)"),
            {bill, icode, QStringLiteral("LINE ") + icode, bhno, qnty, free, rate, qnty * rate, mrp,
             company, kind});
    }
};

TEST_F(LabelRows, StartPositionsAndLabelCounts) {
    struct Case {
        const char* start;
        double labels;
        QStringList srno;  // in the order written
    };
    // A start of n gives blank rows 1 to n-1 and labels numbered from n+1: start 3 with 2 labels
    // gives 1, 2, then 4, 5. An empty text, a text without a leading number and a negative number
    // count as 0, so there are no blanks and the labels begin at 1. A fraction of a label is
    // dropped, 2.5 giving 2 rows, and a count of 0 or less leaves just the blanks.
    const QList<Case> cases = {
        {"1", 2, {"2", "3"}},
        {"", 2, {"1", "2"}},
        {"0", 2, {"1", "2"}},
        {"x", 2, {"1", "2"}},
        {"3", 2, {"1", "2", "4", "5"}},
        {" 3rd", 1, {"1", "2", "4"}},
        {"-2", 1, {"1"}},
        {"1", 2.5, {"2", "3"}},
        {"1", 0, {}},
        {"2", -1, {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        clear();
        BarcodeRowsForBatch(QStringLiteral("A001"), QStringLiteral("B1"), 500, c.labels,
                            QLatin1String(c.start));
        EXPECT_EQ(column(sld(), "SRNO"), c.srno) << c.labels;
    }
    EXPECT_EQ(LabelStartPosition(QStringLiteral("4.7")), 4);

    // Start 3 with 2 labels: the blank rows come first in the report's order.
    clear();
    BarcodeRowsForBatch(QStringLiteral("A001"), QStringLiteral("B1"), 500, 2, QStringLiteral("3"));
    const QList<StagingRow> rows = reportOrder();
    EXPECT_EQ(column(rows, "ICODE"), (QStringList{"", "", "A001", "A001"}));
    EXPECT_EQ(column(rows, "SRNO"), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(column(rows, "BILLNO"), (QStringList{"", "", "", ""}));
    // column() shows Null as an empty text, so this count is what proves that the two blank rows
    // hold a real Null in ICODE.
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD WHERE ICODE IS NULL"))
                  .toInt(),
              2);
    // The label sheet the program ships reads them in that order.
    const FilledReport sheet =
        FillReport(LoadTemplate(QStringLiteral("Labels.rpt")), gTempConn, kLabelReportQuery);
    EXPECT_EQ(column(sheet.details, "SRNO"), (QStringList{"1", "2", "4", "5"}));

    // No batch of that MRP: the blank rows alone.
    clear();
    // MRP is part of the key: the batch is stored at 500, so 499 finds nothing, yet start 2 still
    // yields its one blank.
    BarcodeRowsForBatch(QStringLiteral("A001"), QStringLiteral("B1"), 499, 2, QStringLiteral("2"));
    EXPECT_EQ(column(sld(), "SRNO"), (QStringList{"1"}));
}

TEST_F(LabelRows, BatchRowColumns) {
    clear();
    // A lower-case item code and a trailing blank in the batch number still find A001/B1, and the
    // row carries the codes as stored.
    BarcodeRowsForBatch(QStringLiteral("a001"), QStringLiteral("B1 "), 500, 1, QStringLiteral("1"));
    const QList<StagingRow> rows = sld();
    ASSERT_EQ(rows.size(), 1);
    const StagingRow& r = rows[0];
    // No purchase line stands behind this row, so BILLNO, QNTY and TOTAL are empty and VDATE is
    // not the bill's 28/03/2024. RATE repeats the batch's PRate, and COMPANY is the item's because
    // the batch has none. SRNO is 2 because start 1 numbers its first label one higher.
    const QList<std::pair<const char*, const char*>> expected = {
        {"BILLNO", ""},
        {"VDATE", "09/04/2024"},
        {"ACNO", "S001"},
        {"ACNAME", ""},
        {"ICODE", "A001"},
        {"INAME", "COTTON SHIRT"},
        {"BHNO", "B1"},
        {"QNTY", ""},
        {"FREE", ""},
        {"RATE", "300"},
        {"TOTAL", ""},
        {"MRP", "500"},
        {"SRATE", "450"},
        {"PRATE", "300"},
        {"LOTNO", "90000001"},
        {"CATEGORY", "SHIRTS"},
        {"COMPANY", "ARVIND MILLS"},
        {"PRATEINCODE", "CZZ"},
        {"NRATEINCODE", "CZ"},
        {"COLOUR", "RED"},
        {"SSIZE", "XL"},
        {"MFG", ""},
        {"EXP", "2026-03-31"},
        {"SRNO", "2"},
        {"STYLE", "CASUAL"},
        {"IEXTRA1", "COTTON"},
        {"IEXTRA2", ""},
        {"IEXTRA6", "SLIM"},
        {"REMARK", "FULL SLEEVE"},
        {"HSNCODE", "6205"},
        {"CHNO", "NOS"},
    };
    for (const auto& [col, value] : expected)
        EXPECT_EQ(r.value(QLatin1String(col)), QLatin1String(value)) << col;
    EXPECT_EQ(r.value(QStringLiteral("TOTAL"), QStringLiteral("<null>")), "")
        << "written as an empty text";
}

TEST_F(LabelRows, PurchaseBillRows) {
    // Stored at MRP 120.5, so the purchase line at MRP 130 misses this batch although item and
    // batch number agree.
    batch(QStringLiteral("A002"), QStringLiteral("B7"), QStringLiteral("90000002"), 120.5, 99,
          QVariant(), QStringLiteral("P0000007"), QStringLiteral("RAYMOND"));
    item(QStringLiteral("A002"), QStringLiteral("SOCKS"), QStringLiteral("PAIR"),
         QStringLiteral("BATA"));  // no description
    purchaseLine(QStringLiteral("P0000007"), QStringLiteral("A001"), QStringLiteral("B1"), 3, 1,
                 300, 500, QStringLiteral("LINE CO"));
    purchaseLine(QStringLiteral("P0000007"), QStringLiteral("A002"), QStringLiteral("B7"), 2, 0,
                 60.25, 130);
    purchaseLine(QStringLiteral("P0000007"), QStringLiteral("A002"), QStringLiteral("B7"), 5, 0, 60,
                 120.5, QVariant(), QStringLiteral("R"));  // a return inside the bill: no labels
    purchaseLine(QStringLiteral("P0000008"), QStringLiteral("A002"), QStringLiteral("B7"), 5, 0, 60,
                 120.5);
    // Another workstation's unsaved line under the number gets no labels here.
    purchaseLine(QStringLiteral("P0000007"), QStringLiteral("A002"), QStringLiteral("B7"), 9, 0, 60,
                 120.5);
    gCompanyConn.exec(QStringLiteral("UPDATE Sld SET ComputerName = 'POS2' WHERE Qnty = 9"));

    // The stored bill's labels come from the lines its screen shows: the
    // workstation's copy of them.
    const QString saved = gComputerName;
    // Neither PurchaseLinesSeenSql nor BarcodeRowsForBill is told which workstation asks, so the
    // global has to name POS1 before they run.
    gComputerName = QStringLiteral("POS1");
    OpenPurchaseCopy(gCompanyConn, QStringLiteral("P"), QStringLiteral("P0000007"), gComputerName);
    clear();
    BarcodeRowsForBill(QStringLiteral(" P0000007"), QStringLiteral("2"),
                       PurchaseLinesSeenSql(true));
    gComputerName = saved;
    const QList<StagingRow> rows = sld();
    // One blank for start 2, then quantity plus free for each line: 3 + 1 = 4 labels for A001 and
    // 2 + 0 = 2 for A002. The return, the other bill and the POS2 line add none.
    ASSERT_EQ(rows.size(), 1 + 4 + 2);
    // Numbering starts again at 3 for each purchase line, so SRNO repeats within a bill and cannot
    // serve as a key.
    EXPECT_EQ(column(rows, "SRNO"), (QStringList{"1", "3", "4", "5", "6", "3", "4"}));
    EXPECT_EQ(column(rows, "BILLNO"), QStringList(7, QStringLiteral("P0000007")));
    EXPECT_EQ(column(rows, "ICODE"),
              (QStringList{"", "A001", "A001", "A001", "A001", "A002", "A002"}));
    const StagingRow& a = rows[1];
    EXPECT_EQ(a.value("VDATE"), "28/03/2024");
    EXPECT_EQ(a.value("ACNAME"), "SUPREME TEXTILES");
    EXPECT_EQ(a.value("QNTY"), "3");
    EXPECT_EQ(a.value("FREE"), "1");
    EXPECT_EQ(a.value("TOTAL"), "900");
    EXPECT_EQ(a.value("LOTNO"), "90000001");
    EXPECT_EQ(a.value("NRATEINCODE"), "CZ");
    // The line's own company wins over the item's ARVIND MILLS; the A002 line has none, so its
    // labels take the item's BATA.
    EXPECT_EQ(a.value("COMPANY"), "LINE CO");
    EXPECT_EQ(a.value("COLOUR"), "BLUE");
    EXPECT_EQ(a.value("MFG"), "01/2024");
    EXPECT_EQ(a.value("REMARK"), "FULL SLEEVE");
    // MRP 130 matches no batch of A002/B7: batch values empty or 0, the line's own filled.
    const StagingRow& b = rows[5];
    EXPECT_EQ(b.value("LOTNO"), "");
    EXPECT_EQ(b.value("SRATE"), "0");
    EXPECT_EQ(b.value("MRP"), "0");
    EXPECT_EQ(b.value("STYLE"), "");
    EXPECT_EQ(b.value("RATE"), "60.25");
    EXPECT_EQ(b.value("PRATE"), "60.25");
    EXPECT_EQ(b.value("PRATEINCODE"), "Z");  // 60: 6 has no letter
    EXPECT_EQ(b.value("COMPANY"), "BATA");
    EXPECT_EQ(b.value("REMARK"), "") << "no description after an item with one";
    EXPECT_EQ(b.value("CHNO"), "PAIR");

    // A bill without purchase lines: the blank rows alone.
    clear();
    BarcodeRowsForBill(QStringLiteral("P0000099"), QStringLiteral("3"), PurchaseLinesSeenSql(true));
    EXPECT_EQ(column(sld(), "SRNO"), (QStringList{"1", "2"}));
    // Blank rows of a bill carry the requested number even when the bill has no lines, while those
    // of a batch leave BILLNO empty.
    EXPECT_EQ(column(sld(), "BILLNO"), (QStringList{"P0000099", "P0000099"}));
}

TEST_F(LabelRows, ABillsLabelsAreTheLinesItsScreenShows) {
    // POS1 saved P0000007 (the fixture's Pur row), has it open and adds a
    // line to its copy; POS2, shown the same number for its new bill, types
    // its own lines under it.
    const QString saved = gComputerName;
    gComputerName = QStringLiteral("POS1");
    // Has to be stored before OpenPurchaseCopy runs, so that the copy of POS1 includes it.
    purchaseLine(QStringLiteral("P0000007"), QStringLiteral("A001"), QStringLiteral("B1"), 1, 0,
                 300, 500);
    OpenPurchaseCopy(gCompanyConn, QStringLiteral("P"), QStringLiteral("P0000007"),
                     QStringLiteral("POS1"));
    // Both lines arrive after the copy was opened: WorkCopy 1 puts the first into the copy of
    // POS1, and a Null WorkCopy makes the second an unsaved line of POS2. The quantities 2 and 3
    // are unique, so they serve as the key of the update and later show whose line a label came
    // from.
    for (const auto& [qty, computer, copy] :
         {std::tuple{2, "POS1", QVariant(1)}, std::tuple{3, "POS2", QVariant()}}) {
        purchaseLine(QStringLiteral("P0000007"), QStringLiteral("A001"), QStringLiteral("B1"), qty,
                     0, 300, 500);
        exec(QStringLiteral("UPDATE Sld SET ComputerName = ?, WorkCopy = ? WHERE Qnty = ?"),
             {QString::fromLatin1(computer), copy, qty});
    }
    const struct {
        const char* what;
        const char* computer;
        bool savedBill;
        QStringList quantities;  // QNTY of the label rows after the blank first
    } cases[] = {
        {"the saved bill with its own new line", "POS1", true, {"1", "2", "2"}},
        {"another workstation's new bill under the number", "POS2", false, {"3", "3", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gComputerName = QLatin1String(c.computer);
        clear();
        BarcodeRowsForBill(QStringLiteral("P0000007"), QStringLiteral("2"),
                           PurchaseLinesSeenSql(c.savedBill));
        // Each line gives as many rows as its quantity, and each row repeats that quantity. POS1
        // sees lines of 1 and 2, hence 1, 2, 2; POS2 sees its line of 3 three times.
        EXPECT_EQ(column(sld(), "QNTY").mid(1), c.quantities);
    }
    gComputerName = saved;
}

TEST_F(LabelRows, AFailureLeavesNoRows) {
    clear();
    // The staging file is SQLite whatever the company's engine.
    gTempConn.exec(
        QStringLiteral("CREATE TRIGGER full_sheet BEFORE INSERT ON LOCALSLD WHEN NEW.SRNO = '4' "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // Start 2 with 3 labels writes SRNO 1, 3, 4 and 5, so the trigger stops the third insert when
    // two rows are already in. The empty table afterwards shows that the rows of one call are kept
    // or dropped together.
    EXPECT_THROW(BarcodeRowsForBatch(QStringLiteral("A001"), QStringLiteral("B1"), 500, 3,
                                     QStringLiteral("2")),
                 DbError);
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD")).toInt(), 0);
    gTempConn.exec(QStringLiteral("DROP TRIGGER full_sheet"));
}
