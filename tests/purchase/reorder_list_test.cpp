// The reorder list: numbers, the lists by level and filter, the values, the
// save (checks, numbering, a loaded list saved again), the print and
// workstations saving at once.
#include "test_env.h"
#include "purchase/reorder_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <set>

#include "common/parameters.h"
#include "printing/report_stream.h"
#include "printing/text_document_frame.h"
#include "purchase_fixture.h"
#include "workstations.h"

namespace {

// The file is read without text mode, so its line ends are compared byte for byte. A file that
// can't be opened gives an empty array, which then fails the comparison with the printed document.
QByteArray dataFile(const char* name) {
    QFile f(TestSourcePath(QStringLiteral("purchase/data/") + QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the fixture's products with four whose stock is chosen around the limits. A001 stands
// exactly at its minimum and D004 exactly at its maximum, so the tests show that stock equal to a
// level is not below it. The products are inserted out of code order to make the sorting visible.
struct ReorderList : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        exec("DELETE FROM Product");
        exec(
            "INSERT INTO Product (ICode, IName, Company, IGroup, MinQty, MaxQty, CurQty, PRate) "
            "VALUES ('B002', 'BISCUIT', 'ACME', 'FOOD', 10, 20, 3, 12.5), "
            "('A001', 'SOAP', 'ACME', 'BATH', 10, 20, 10, 25), "
            "('C003', 'CANDLE', 'NOVA', 'HOME', 5, 20, 2, 4), "
            "('D004', 'DETERGENT', 'NOVA', 'FOOD', 0, 8, 8, 90)");
    }
    static QStringList codes(const QList<ReorderRow>& rows) {
        QStringList out;
        for (const ReorderRow& r : rows) out << r.icode;
        return out;
    }
    // Cells are text, as the grid holds them. The stock figures are fixed at 10, 20 and 3, and an
    // empty values cell stands for a row whose value was not worked out yet.
    static ReorderRow row(const char* icode, const char* ordQty, const char* prate,
                          const char* values = "") {
        ReorderRow r;
        r.icode = QString::fromUtf8(icode);
        r.iname = r.icode + QStringLiteral(" NAME");
        r.minQty = QStringLiteral("10");
        r.maxQty = QStringLiteral("20");
        r.curQty = QStringLiteral("3");
        r.ordQty = QString::fromUtf8(ordQty);
        r.prate = QString::fromUtf8(prate);
        r.values = QString::fromUtf8(values);
        return r;
    }
    // Gives a list that passes the checks, so a test changes only the field it is about. Unless
    // the caller sets loaded, it is saved as a new list.
    static ReorderSave listOf(QList<ReorderRow> rows,
                              const QString& no = QStringLiteral("O00001")) {
        ReorderSave s;
        s.orderNo = no;
        s.vdateText = QStringLiteral("05/03/2024");
        s.ddateText = QStringLiteral("10/03/2024");
        s.acno = QStringLiteral("SUP1");
        s.acname = QStringLiteral("LOCAL TRADERS");
        s.rows = std::move(rows);
        return s;
    }
    // For saves that are expected to succeed. A refusal is recorded as a failure and an empty
    // result returned, because a fatal assertion can't be used in a function that returns a value.
    static SavedReorder save(const ReorderSave& s) {
        auto r = SaveReorderList(gCompanyConn, s);
        if (auto* no = std::get_if<ReorderRefusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::get<SavedReorder>(r);
    }
};

TEST_F(ReorderList, NumbersFollowTheLargestSavedList) {
    EXPECT_EQ(NextReorderNo(gCompanyConn), "O00001");
    // The higher number is inserted first and the lower one last, so 42 shows that the largest
    // number counts, not the latest row or the number of rows.
    exec("INSERT INTO Ord (OrdNo, ICode) VALUES ('O00041', 'A001'), ('O00009', 'A001')");
    EXPECT_EQ(NextReorderNo(gCompanyConn), "O00042");
    // With 99999 taken, the five digits are used up; the call must throw rather than give a longer
    // or repeated number.
    exec("INSERT INTO Ord (OrdNo, ICode) VALUES ('O99999', 'A001')");
    EXPECT_THROW(NextReorderNo(gCompanyConn), AppError);
}

TEST_F(ReorderList, LevelsAndFiltersPickTheItemsByCode) {
    struct Case {
        ReorderLevel level;
        ReorderNarrow narrow;
        const char* name;
        QStringList codes;
        QStringList ordQty;
    };
    // The order quantity fills stock up to the chosen level. For B002 that is 10 - 3 = 7 at Min
    // and 20 - 3 = 17 at Max; for C003 it is 5 - 2 = 3 and 20 - 2 = 18. A001 appears at Max with
    // 20 - 10 = 10 but not at Min. The other two levels list the items with an empty quantity. The
    // name "acme" also shows that a filter ignores case.
    const QList<Case> cases{
        {ReorderLevel::Min, ReorderNarrow::None, "", {"B002", "C003"}, {"7", "3"}},
        {ReorderLevel::Max, ReorderNarrow::None, "", {"A001", "B002", "C003"}, {"10", "17", "18"}},
        {ReorderLevel::None,
         ReorderNarrow::None,
         "",
         {"A001", "B002", "C003", "D004"},
         {"", "", "", ""}},
        {ReorderLevel::LastSale,
         ReorderNarrow::None,
         "",
         {"A001", "B002", "C003", "D004"},
         {"", "", "", ""}},
        {ReorderLevel::None, ReorderNarrow::Company, "acme", {"A001", "B002"}, {"", ""}},
        {ReorderLevel::Max, ReorderNarrow::Company, "NOVA", {"C003"}, {"18"}},
        {ReorderLevel::None, ReorderNarrow::Category, "FOOD", {"B002", "D004"}, {"", ""}},
        {ReorderLevel::Min, ReorderNarrow::Category, "FOOD", {"B002"}, {"7"}},
        // A filter without a name narrows nothing.
        {ReorderLevel::Min, ReorderNarrow::Company, " ", {"B002", "C003"}, {"7", "3"}},
    };
    for (const Case& c : cases) {
        const QList<ReorderRow> rows =
            BuildReorderList(gCompanyConn, {c.level, c.narrow, QString::fromUtf8(c.name)});
        // The filter name and level are added to a failure, since the cases share one loop.
        EXPECT_EQ(codes(rows), c.codes) << c.name << static_cast<int>(c.level);
        QStringList ord;
        for (const ReorderRow& r : rows) ord << r.ordQty;
        EXPECT_EQ(ord, c.ordQty) << c.name << static_cast<int>(c.level);
    }
    const QList<ReorderRow> rows =
        BuildReorderList(gCompanyConn, {ReorderLevel::Min, ReorderNarrow::None, QString()});
    EXPECT_EQ(rows[0].iname, "BISCUIT");
    EXPECT_EQ(rows[0].minQty, "10");
    EXPECT_EQ(rows[0].maxQty, "20");
    EXPECT_EQ(rows[0].curQty, "3");
    EXPECT_EQ(rows[0].prate, "12.5");
    // Building the list leaves the value empty; RecalcReorderValues fills it later.
    EXPECT_EQ(rows[0].values, "");
}

TEST_F(ReorderList, ValuesForEveryRowAndOnlyNumbersTaken) {
    // A value is order quantity times rate, 5 x 25 = 125. An empty quantity, and a row with
    // nothing in it, count as 0 and must not stop the pass.
    QList<ReorderRow> rows{row("A001", "5", "25"), row("B002", "", "12.5"), ReorderRow{}};
    RecalcReorderValues(rows);
    EXPECT_EQ(rows[0].values, "125");
    EXPECT_EQ(rows[1].values, "0");
    EXPECT_EQ(rows[2].values, "0");  // the empty row after the last
    for (const char* bad : {"abc", "", "5x", "-2"})
        EXPECT_FALSE(ReorderCellAccepts(QString::fromUtf8(bad))) << bad;
    // Grouping commas and spaces around the number are accepted, while a trailing letter or a
    // minus sign above is not.
    for (const char* good : {"5", "12.75", "1,200", " 7 "})
        EXPECT_TRUE(ReorderCellAccepts(QString::fromUtf8(good))) << good;
}

TEST_F(ReorderList, SaveChecksFirstAndWritesOnlyRowsToOrder) {
    struct Case {
        const char *acno, *vdate, *ddate, *text, *focus;
    };
    // Each case spoils one field of a valid list. The refusal carries both the message and the
    // name of the control to return to. 31/02/2024 has the right form but is no calendar date, so
    // it must be refused too.
    for (const Case& c :
         {Case{"NOPE", "05/03/2024", "10/03/2024", "Invalid Supplier Code !!", "txtAcname"},
          Case{"", "05/03/2024", "10/03/2024", "Invalid Supplier Code !!", "txtAcname"},
          Case{"SUP1", "5/3/24x", "10/03/2024", "Invalid Date !!", "txtVdate"},
          Case{"SUP1", "05/03/2024", "31/02/2024", "Invalid Date !!", "txtDDate"}}) {
        ReorderSave s = listOf({row("A001", "7", "25", "175")});
        s.acno = QString::fromUtf8(c.acno);
        s.vdateText = QString::fromUtf8(c.vdate);
        s.ddateText = QString::fromUtf8(c.ddate);
        const auto r = SaveReorderList(gCompanyConn, s);
        ASSERT_TRUE(std::holds_alternative<ReorderRefusal>(r)) << c.text;
        EXPECT_EQ(std::get<ReorderRefusal>(r).text, c.text);
        EXPECT_EQ(std::get<ReorderRefusal>(r).focus, c.focus);
    }
    // Counted after the whole loop: none of the refused saves may have left a row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ord"), 0);

    // Straight after "&Show": Values empty, so Total 0; a row of 0 or empty
    // Order Qty is not saved.
    QList<ReorderRow> shown =
        BuildReorderList(gCompanyConn, {ReorderLevel::Min, ReorderNarrow::None, QString()});
    // The Min list holds B002 and C003. These two extra rows, with quantity 0 and with none, must
    // be dropped, which leaves 2 saved.
    shown << row("A001", "0", "25") << row("D004", "", "90");
    const SavedReorder saved = save(listOf(shown));
    EXPECT_EQ(saved.orderNo, "O00001");
    EXPECT_EQ(saved.saved, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ord WHERE OrdNo = 'O00001' AND Total = 0"), 2);
    const QList<QVariantList> b = gCompanyConn.rows(QStringLiteral(
        "SELECT Vdate, DDate, AcNo, ACName, IName, MinQty, MaxQty, CurQty, OrdQty, Rate FROM Ord "
        "WHERE ICode = 'B002'"));
    ASSERT_EQ(b.size(), 1);
    // The typed dates are day first and stored year first: 05/03/2024 is the fifth of March.
    EXPECT_EQ(NullText(b[0][0]), "2024-03-05");
    EXPECT_EQ(NullText(b[0][1]), "2024-03-10");
    EXPECT_EQ(NullText(b[0][2]), "SUP1");
    EXPECT_EQ(NullText(b[0][3]), "LOCAL TRADERS");
    EXPECT_EQ(NullText(b[0][4]), "BISCUIT");
    EXPECT_EQ(NullVal(b[0][5]), 10);
    EXPECT_EQ(NullVal(b[0][6]), 20);
    EXPECT_EQ(NullVal(b[0][7]), 3);
    EXPECT_EQ(NullVal(b[0][8]), 7);
    EXPECT_EQ(NullVal(b[0][9]), 12.5);
}

TEST_F(ReorderList, ALoadedListSavedAgainKeepsOneSetOfRows) {
    save(listOf({row("A001", "7", "25", "175"), row("B002", "3", "10", "30")}));
    // The load also returns the stamp, which has to go back with the next save of the same list.
    LoadedReorderList l = LoadReorderList(gCompanyConn, QStringLiteral("O00001"));
    ASSERT_TRUE(l.found);
    EXPECT_EQ(l.acno, "SUP1");
    EXPECT_EQ(l.acname, "LOCAL TRADERS");
    ASSERT_EQ(l.rows.size(), 2);
    EXPECT_EQ(l.rows[0].icode, "A001");
    EXPECT_EQ(l.rows[0].values, "175");
    EXPECT_EQ(l.rows[1].ordQty, "3");

    l.rows[1].ordQty = QStringLiteral("4");
    // The value does not follow the quantity by itself. After the change to 4 it is worked out
    // again as 4 x 10 = 40, the total checked below.
    RecalcReorderValues(l.rows);
    ReorderSave again = listOf(l.rows);
    // The loaded flag together with the stamp makes this a save over O00001. Without the flag the
    // list would count as new, as the last save in this test shows.
    again.loaded = true;
    again.stamp = l.stamp;
    EXPECT_EQ(save(again).orderNo, "O00001");
    // The earlier rows are replaced: still 2, not 2 + 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ord WHERE OrdNo = 'O00001'"), 2);
    EXPECT_EQ(num("SELECT Total FROM Ord WHERE ICode = 'B002'"), 40);

    // A new list showing a number another list took meanwhile gets the next.
    const SavedReorder next = save(listOf({row("C003", "3", "4")}));
    EXPECT_EQ(next.orderNo, "O00002");
    EXPECT_EQ(next.shownNo, "O00001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ord WHERE OrdNo = 'O00001'"), 2);
    EXPECT_FALSE(LoadReorderList(gCompanyConn, QStringLiteral("O00077")).found);
}

TEST_F(ReorderList, PrintMatchesTheGoldenFile) {
    ReorderPrint d;
    d.company = QStringLiteral("VAV STORES");
    d.add1 = QStringLiteral("MAIN ROAD");
    d.orderNo = QStringLiteral("O00001");
    d.vdate = QStringLiteral("05/03/2024");
    d.ddate = QStringLiteral("10/03/2024");
    d.acname = QStringLiteral("ABC TRADERS");
    ReorderRow soap = row("A001", "7", "25", "175");
    soap.iname = QStringLiteral("SOAP");
    ReorderRow oil = row("A002", "0", "100", "0");
    oil.iname = QStringLiteral("OIL");
    d.rows = {soap, oil};
    const QByteArray doc = RenderTextDocument([&] { WriteReorderPrint(d); });
    EXPECT_EQ(doc, dataFile("reorder_print.txt"));
    const QList<QByteArray> lines = doc.split('\n');
    // Splitting at the line feed leaves the carriage return on each piece, so the expected lines
    // end in one.
    EXPECT_EQ(lines[0], QByteArray(33, ' ') + "VAV STORES" + QByteArray(33, ' ') + "\r");
    // The code takes 10 columns and the name 28, followed by three right-aligned columns of 12 for
    // quantity, rate and value: 10 + 28 + 36 = 74.
    EXPECT_EQ(lines[10], "A001" + QByteArray(6, ' ') + "SOAP" + QByteArray(24, ' ') +
                             QByteArray(11, ' ') + "7" + QByteArray(10, ' ') + "25" +
                             QByteArray(9, ' ') + "175\r");
    // The total is set in the last 12 of the 74 columns, under the values: 175 + 0 with two
    // decimals.
    EXPECT_EQ(lines[13], QByteArray(62, ' ') + QByteArray(6, ' ') + "175.00\r");

    // A margin goes before every line but the three titles; below 0 it is 0.
    d.margin = -3;
    EXPECT_EQ(RenderTextDocument([&] { WriteReorderPrint(d); }), doc);
    d.margin = 2;
    const QList<QByteArray> shifted = RenderTextDocument([&] { WriteReorderPrint(d); }).split('\n');
    EXPECT_EQ(shifted[0], lines[0]);
    // The blank line after the titles stays a bare line end, without margin spaces.
    EXPECT_EQ(shifted[3], "\r");
    for (int i = 4; i < 15; ++i) EXPECT_EQ(shifted[i], "  " + lines[i]) << i;

    // The loader takes the company lines and margin of the program, the
    // saved number and the rows as shown; PrintOrder replaces DEV.txt.
    gCompanyName = QStringLiteral("VAV STORES");
    // These globals must match the fields set by hand above, and the margin must be 0 again, for
    // the output to equal the first document.
    gCompanyAdd1 = QStringLiteral("MAIN ROAD");
    gLeftMargin = 0;
    ReorderSave s = listOf(d.rows, QStringLiteral("O00007"));
    s.acname = QStringLiteral("ABC TRADERS");
    // The list itself says O00007, but the number passed in is the one printed. The comparison
    // with the first document, which has O00001, would fail otherwise.
    const ReorderPrint loaded = LoadReorderPrint(s, QStringLiteral("O00001"));
    PrintOrder(loaded);
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    EXPECT_EQ(dev.readAll(), doc);
}

TEST_F(ReorderList, WorkstationsSavingNewListsAtOnceGetNumbersOfTheirOwn) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    // Read once before the workers start, so they all propose the same number and have to compete
    // for it.
    const QString proposed = NextReorderNo(gCompanyConn);
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers,
        [&](int w, const Db& c, const Db&) {
            ReorderSave s = listOf({row("A001", "1", "10"), row("B002", "2", "10")}, proposed);
            // Quantities say whose rows they are.
            s.rows[0].ordQty = QString::number(w + 1);
            s.rows[1].ordQty = QString::number(w + 1);
            const auto r = SaveReorderList(c, s);
            if (std::holds_alternative<ReorderRefusal>(r))
                throw AppError(std::get<ReorderRefusal>(r).text);
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT OrdNo) FROM Ord"), workers);
    std::set<double> owners;
    // Two rows with equal smallest and largest quantity mean that a list holds the rows of one
    // worker only.
    for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
             "SELECT OrdNo, COUNT(*), MIN(OrdQty), MAX(OrdQty) FROM Ord GROUP BY OrdNo"))) {
        EXPECT_EQ(r.at(1).toInt(), 2) << NullText(r.at(0)).toStdString();
        EXPECT_EQ(NullVal(r.at(2)), NullVal(r.at(3))) << NullText(r.at(0)).toStdString();
        owners.insert(NullVal(r.at(2)));
    }
    // Distinct quantities equal to the number of workers show that no worker's list was lost.
    EXPECT_EQ(static_cast<int>(owners.size()), workers);
    // The numbers also have no gaps: four workers starting from an empty table must end at O00004.
    // The fixed width lets the text maximum stand for the largest number.
    EXPECT_EQ(NullText(value("SELECT MAX(OrdNo) FROM Ord")),
              QStringLiteral("O%1").arg(workers, 5, 10, QLatin1Char('0')));
}

}  // namespace
