/*
 * Checks how the document finder lists documents, hands a chosen row on and lays a list out for
 * export. The list tests add rows to the fixture's company database, build a FinderQuery for one
 * mode and compare the caption, headings and formatted cells that LoadFinderList gives back. An
 * unknown mode gives no list at all, a search without a hit gives a list without rows, and a
 * failing query throws. FinderPick and FinderSheet work on plain texts, so their tests need no
 * database. Expected cells are written out in full because date and amount formats differ from
 * mode to mode.
 */
#include "printing/document_finder.h"

#include <gtest/gtest.h>

#include "finder_fixture.h"

namespace {

struct DocumentFinder : FinderFixture {
    // Both ends of the range are today, so documents of other days stay out until a test widens
    // the range. The search option is Name unless a test passes another.
    FinderQuery query(const QString& mode, const QString& series = {}, const QString& search = {},
                      FinderSearch option = FinderSearch::Name) {
        FinderQuery q;
        q.mode = mode;
        q.from = today;
        q.upto = today;
        q.series = series;
        q.search = search;
        q.option = option;
        return q;
    }
    FinderList load(const FinderQuery& q) {
        const auto list = LoadFinderList(gCompanyConn, q);
        // ASSERT_TRUE can't be used in a function that returns a value, so a missing list is noted
        // here and an empty one goes back to the caller.
        EXPECT_TRUE(list.has_value()) << q.mode.toStdString();
        return list.value_or(FinderList{});
    }
    // Column c of every row.
    static QStringList column(const FinderList& l, int c) {
        QStringList out;
        // value(c) gives an empty text when a row is shorter than c, so a short row shows up as a
        // wrong cell and does not stop the run.
        for (const QStringList& r : l.rows) out << r.value(c);
        return out;
    }
    static QStringList headings(const FinderList& l) {
        QStringList out;
        for (const FinderColumn& c : l.columns) out << c.heading;
        return out;
    }
};

}  // namespace

TEST_F(DocumentFinder, BillListShowsTodaysBillsOfTheSeriesInBillOrder) {
    addTodaysBills();
    // The blanks around S show that the series is trimmed before it is compared.
    const FinderList l = load(query("Sale2", " S "));
    EXPECT_EQ(l.caption, "Sale Bill List");
    EXPECT_EQ(headings(l),
              (QStringList{"SR", "Billno", "Bill Date", "Account", "Total", "Bill Amt", "Tax Amt",
                           "Discount", "Customer", "Mobile", "Email", "Address", "INV TIME"}));
    // Numbers sort as text, not by value. S00000001 is the beginning of S000000015, so 15 comes
    // straight after 1 and before 2, which differs at the eighth digit.
    EXPECT_EQ(column(l, 1), (QStringList{"S00000001", "S000000015", "S00000002"}));
    EXPECT_EQ(l.rows[0], (QStringList{"S", "S00000001", "10-May-2024", "COUNTER SALE", "10,000.00",
                                      "12,469.50", "1,234.50", "20.00", "ASHA", "7700000001",
                                      "asha@shop.in", "STATION ROAD", "10:15"}));
    EXPECT_EQ(column(l, 6), (QStringList{"1,234.50", "25.00", "100.00"}));
    EXPECT_EQ(l.columns[4].align, FinderAlign::Right);
    EXPECT_EQ(l.columns[3].align, FinderAlign::Left);

    // The days are the range given, both ends included.
    FinderQuery two = query("Sale2", "S", {}, FinderSearch::Date);
    // Today alone gives three bills, so the fourth is one dated the day before, at the lower end
    // of the range.
    two.from = today.addDays(-1);
    EXPECT_EQ(load(two).rows.size(), 4);
}

TEST_F(DocumentFinder, BillListTaxIsBlankWhereTheBillHasNoTaxAmount) {
    // The tax cell must be blank here, not 0.00, even though the bill is listed.
    addSale("S", "S00000009", today, "COUNTER SALE", 100, 100, 9, 9, 0, 0, {}, {}, {}, {}, {},
            true);
    EXPECT_EQ(load(query("Sale2", "S")).rows.value(0).value(6), QString());
}

TEST_F(DocumentFinder, BillListSearchFollowsTheOptionThatIsOn) {
    addTodaysBills();
    // A text must match from the beginning of a field, in either letter case. Amount 5 does not
    // find the bill of 12469.50 although that figure contains a 5, while 124 does. Name looks at
    // the account, the customer and the mobile number: 77 finds the mobile 7700000001.
    // NameMobileEmail leaves the account out, and Date ignores the text altogether.
    struct Case {
        FinderSearch option;
        QString search;
        QStringList bills;
    } cases[] = {
        {FinderSearch::BillNo, "S00000001", {"S00000001", "S000000015"}},
        {FinderSearch::BillNo, "s0000000", {"S00000001", "S000000015", "S00000002"}},
        {FinderSearch::Date, "no such text", {"S00000001", "S000000015", "S00000002"}},
        {FinderSearch::NameMobileEmail, "98", {"S00000002"}},
        {FinderSearch::NameMobileEmail, "ASHA@", {"S00000001"}},
        {FinderSearch::NameMobileEmail, "mehta", {}},  // the account is no customer name
        {FinderSearch::Name, "mehta", {"S000000015"}},
        {FinderSearch::Name, "ravi", {"S00000002"}},
        {FinderSearch::Name, "77", {"S00000001"}},
        {FinderSearch::BillAmt, "124", {"S00000001"}},
        {FinderSearch::BillAmt, "5", {"S000000015"}},
        {FinderSearch::Name, "", {"S00000001", "S000000015", "S00000002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString() + " / option " + std::to_string(int(c.option)));
        EXPECT_EQ(column(load(query("Sale2", "S", c.search, c.option)), 1), c.bills);
    }
}

// The amount searched is the figure with its paise, on either engine: not
// "1180.0" on one and "1180" on the other.
TEST_F(DocumentFinder, AnAmountSearchMatchesTheFigureAlikeOnBothEngines) {
    addSale("S", "S00000031", today, "COUNTER SALE", 1000, 1180, 0, 0, 0, 0);
    addSale("S", "S00000032", today, "COUNTER SALE", 1000, 1180.5, 0, 0, 0, 0);
    addSale("S", "S00000033", today, "COUNTER SALE", 1000, 11800, 0, 0, 0, 0);
    // As a binary double 2.675 lies slightly below its decimal value, so plain rounding to two
    // places could give 2.67. The search expects 2.68.
    addSale("S", "S00000034", today, "COUNTER SALE", 1, 2.675, 0, 0, 0, 0);
    // This rounds to zero and must read 0.00 without a minus sign, which is why a search for "-"
    // finds nothing below.
    addSale("S", "S00000035", today, "COUNTER SALE", 1, -0.004, 0, 0, 0, 0);
    addPurchase("B", "B00031", today, "SHAH AGENCIES", "X1", 1180);
    addPurchase("B", "B00032", today, "SHAH AGENCIES", "X2", 1180.5);
    // The text is compared with the beginning of the two-decimal figure. So 1180 also finds
    // 11800.00, the point in "1180." drops that bill, and "1180.0" drops 1180.50 as well.
    struct Case {
        QString search;
        QStringList bills, purchases;
    } cases[] = {
        {"1180", {"S00000031", "S00000032", "S00000033"}, {"B00031", "B00032"}},
        {"1180.", {"S00000031", "S00000032"}, {"B00031", "B00032"}},
        {"1180.0", {"S00000031"}, {"B00031"}},
        {"1180.00", {"S00000031"}, {"B00031"}},
        {"1180.5", {"S00000032"}, {"B00032"}},
        {"1180.50", {"S00000032"}, {"B00032"}},
        {"11800.0", {"S00000033"}, {}},
        {"2.68", {"S00000034"}, {}},
        {"0.00", {"S00000035"}, {}},
        {"-", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        EXPECT_EQ(column(load(query("Sale2", "S", c.search, FinderSearch::BillAmt)), 1), c.bills);
        // Purchases are searched by amount without the BillAmt option. Their number is in column
        // 0, as this list has no series column before it.
        EXPECT_EQ(column(load(query("Purchase", "B", c.search)), 0), c.purchases);
    }
}

TEST_F(DocumentFinder, SearchTextsMatchLiterallyAndAMissLeavesNoRows) {
    addTodaysBills();
    // The names come in pairs that differ where a LIKE wildcard would stand: 50% OFF beside 500
    // CLUB, A_B beside AXB. If % or _ worked as a wildcard, the second of the pair would be found
    // too.
    addSale("S", "S00000020", today, "COUNTER SALE", 1, 1, 0, 0, 0, 0, "50% OFF");
    addSale("S", "S00000021", today, "COUNTER SALE", 1, 1, 0, 0, 0, 0, "500 CLUB");
    addSale("S", "S00000022", today, "COUNTER SALE", 1, 1, 0, 0, 0, 0, "A_B");
    addSale("S", "S00000023", today, "COUNTER SALE", 1, 1, 0, 0, 0, 0, "AXB");
    // The C++ literal holds a single backslash. The search "C\\" below ends in that character,
    // which would upset a pattern that uses it as its escape sign unless it is escaped itself.
    addSale("S", "S00000024", today, "COUNTER SALE", 1, 1, 0, 0, 0, 0, "C\\D");
    struct Case {
        QString search;
        QStringList bills;
    } cases[] = {
        {"D'S", {"S000000015"}}, {"d'souza", {"S000000015"}}, {"50%", {"S00000020"}}, {"%", {}},
        {"A_", {"S00000022"}},   {"C\\", {"S00000024"}},      {"' OR 1=1 --", {}},    {"ZZZ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        const FinderList l = load(query("Sale2", "S", c.search, FinderSearch::NameMobileEmail));
        EXPECT_EQ(column(l, 1), c.bills);
        // A miss still gives the mode's list: headings, caption and no rows.
        EXPECT_EQ(l.caption, "Sale Bill List");
    }
}

TEST_F(DocumentFinder, SaleOrdersOfEverySeriesWhenTheSeriesIsBlank) {
    addOrder("O", "O0001", today, "RAVI", "9811111111");
    addOrder("O", "O0002", today, "ASHA", "7711111111");
    addOrder("Q", "Q0001", today, "RAVI", "9822222222");
    // Tomorrow's order lies past the end of the range and must be missing from the lists below.
    addOrder("O", "O0003", today.addDays(1), "LATER", "");
    const FinderList all = load(query("SORD", "  "));
    EXPECT_EQ(all.caption, "Sale List ");
    // A series of blanks counts as no series. The order is descending by text, so Q0001 stands
    // above the O numbers.
    EXPECT_EQ(column(all, 1), (QStringList{"Q0001", "O0002", "O0001"}));
    EXPECT_EQ(all.rows[0].mid(0, 4), (QStringList{"Q", "Q0001", "10-May-2024", ""}));
    // Column 12 is INV TIME in the sale bill list; here the two delivery columns begin at that
    // place.
    EXPECT_EQ(headings(all).mid(12), (QStringList{"Delivery Sch.", "Delivery Status"}));
    EXPECT_EQ(column(load(query("SORD", "O")), 1), (QStringList{"O0002", "O0001"}));
    // Searching lists in ascending order; the options play no part here.
    EXPECT_EQ(column(load(query("SORD", "", "ravi", FinderSearch::Date)), 1),
              (QStringList{"O0001", "Q0001"}));
    // The mobiles of O0001 and Q0001 begin with 98, that of O0002 with 77.
    EXPECT_EQ(column(load(query("SORD", "", "98")), 1), (QStringList{"O0001", "Q0001"}));
}

TEST_F(DocumentFinder, PurchaseBillsOfTheSeriesNewestFirstAscendingWhenSearching) {
    addPurchase("B", "B00011", today, "SHAH AGENCIES", "INV-77", 1500);
    addPurchase("B", "B00012", today, "PATEL & SONS", "A-12", 2750.5);
    // This bill belongs to another series. Its party and its amount of 10 would match the searches
    // for shah and 1 below if the series were not applied.
    addPurchase("P", "P00001", today, "SHAH AGENCIES", "X1", 10);
    const FinderList l = load(query("Purchase", "B"));
    EXPECT_EQ(l.caption, "Purchase Bill List");
    EXPECT_EQ(headings(l), (QStringList{"Srno", "Bill Date", "BillNo", "Party", "Total", "Bill Amt",
                                        "Tax Amt", "Discount", "Bal Amt", ""}));
    EXPECT_EQ(column(l, 0), (QStringList{"B00012", "B00011"}));
    EXPECT_EQ(l.rows[0], (QStringList{"B00012", "10/May/2024", "A-12", "PATEL & SONS", "2,750.50",
                                      "2,750.50", "0.00", "0.00", "2,750.50", ""}));
    EXPECT_EQ(column(load(query("Purchase", "B", "shah")), 0), QStringList{"B00011"});
    EXPECT_EQ(column(load(query("Purchase", "B", "a-")), 0), QStringList{"B00012"});
    // The hit comes from the amount 1500. Both bill numbers contain a 1 and both dates begin with
    // one, so neither of those is what is searched.
    EXPECT_EQ(column(load(query("Purchase", "B", "1")), 0), QStringList{"B00011"});
    // A search of blanks counts as none, so the list keeps its descending order.
    EXPECT_EQ(column(load(query("Purchase", "B", " ")), 0), (QStringList{"B00012", "B00011"}));
    // Entered last but numbered lowest, this bill tells ascending number order apart from the
    // order of entry, which one hit alone could not show.
    addPurchase("B", "B00010", today, "SHAH AGENCIES", "INV-70", 90);
    EXPECT_EQ(column(load(query("Purchase", "B", "shah")), 0), (QStringList{"B00010", "B00011"}));
}

TEST_F(DocumentFinder, ProformaListsKeepToTheirOwnKind) {
    addProforma("S", "M00001", today);
    addProforma("S", "M00002", today);
    addProforma("P", "K00001", today);
    // No series is given; the mode alone parts the two kinds, S for this list and P for
    // PERFORMAPUR.
    const FinderList sale = load(query("PerForma"));
    EXPECT_EQ(sale.caption, "Performa List");
    EXPECT_EQ(column(sale, 0), (QStringList{"M00002", "M00001"}));
    EXPECT_EQ(sale.rows[0],
              (QStringList{"M00002", "10/05/2024", "JAIN & CO", "1,000.00", "", "", "1,050.00"}));
    EXPECT_EQ(column(load(query("PERFORMAPUR")), 0), QStringList{"K00001"});
}

// The lists no other test covers: caption, headings and one row each.
TEST_F(DocumentFinder, OtherModesListAsTheyAreLaidOut) {
    const Db& db = gCompanyConn;
    const QVariant d = SqlDateParam(today);
    db.exec(
        "INSERT INTO PORD (Sr, Billno, VDate, AcName, PBillNo, SAmt, BAmt, TaxAmt, DiscAmt, "
        "BALAMT) VALUES ('O', 'O00003', ?, 'SHAH', 'R-9', 1000, 1180, 180, 0, 1180)",
        {d});
    // The NULL discount must come out blank, whereas the stored 0 of the purchase order above
    // prints as 0.00.
    db.exec(
        "INSERT INTO SalR (SR, Billno, Vdate, Acname, Samt, Bamt, TaxAmt, Discount) "
        "VALUES ('R', 'R00004', ?, 'ASHA', 300, 315, 15, NULL)",
        {d});
    // The approval lists show figures as stored, without grouping or fixed decimals: 1234.5, not
    // 1,234.50.
    db.exec(
        "INSERT INTO Pura (SR, Billno, Vdate, Acname, Samt, Bamt, TaxAmt, DiscAmt) "
        "VALUES ('A', 'A01', ?, 'SHAH', 1234.5, 1300, 65.5, 0)",
        {d});
    // A NULL total shows as 0 in this list, but a NULL account and the tax and discount left out
    // here show as blanks.
    db.exec(
        "INSERT INTO Salea (Billno, Vdate, Acname, Samt, Bamt) VALUES ('E01', ?, NULL, NULL, 5)",
        {d});
    // P2 goes in before P1, so that order of entry and order of code give different lists.
    db.exec(
        "INSERT INTO Product (ICode, IName, IGroup, Packing, CurQty, Stax, PTax, Prate, SRate) "
        "VALUES ('P2', 'SOAP', 'FMCG', 'BOX', 12.5, 'G5', 'G5', 1200, 1450.25), "
        "('P1', 'DAL', 'FOOD', NULL, 0, NULL, NULL, NULL, 80)");
    // Captions and headings are compared exactly, including the blank at the end of "Sale Return "
    // and "Category ".
    struct Case {
        QString mode, caption;
        QStringList headings, firstRow;
    } cases[] = {
        {"Purchaseord",
         "Purchase order List",
         {"Ord no", "Date", "Ref. No.", "Party", "Total", "Bill Amt", "Tax Amt", "Discount",
          "Bal Amt", ""},
         {"O00003", "10/May/2024", "R-9", "SHAH", "1,000.00", "1,180.00", "180.00", "0.00",
          "1,180.00", ""}},
        {"SaleReturn",
         "Sale Return ",
         {"Ret No", "Date", "Customer", "Total", "Bill Amt", "Tax Amt", "Discount"},
         {"R00004", "10/May/2024", "ASHA", "300.00", "315.00", "15.00", ""}},
        {"PurApproval",
         "Purchase Approval ",
         {"Billno", "Bill Date", "Party", "Total", "Bill Amt", "Tax Amt", "Discount"},
         {"A01", "10/May/2024", "SHAH", "1234.5", "1300", "65.5", "0"}},
        {"SaleApproval",
         "Sale Approval ",
         {"Billno", "Bill Date", "Customer", "Total", "Bill Amt", "Tax Amt", "Discount"},
         {"E01", "10/05/2024", "", "0", "5", "", ""}},
        {"Product",
         "",
         {"Product Code", "Product Name", "Category ", "Packing", "Quantity", "STax", "PTax",
          "Cost Price", "Sale Price", "Entry Date"},
         {"P2", "SOAP", "FMCG", "BOX", "12.5", "G5", "G5", "1,200.00", "1,450.25", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        const FinderList l = load(query(c.mode));
        EXPECT_EQ(l.caption, c.caption);
        EXPECT_EQ(headings(l), c.headings);
        // value(0) gives an empty row when the list has none, so a missing row fails the
        // comparison and the remaining modes still run.
        EXPECT_EQ(l.rows.value(0), c.firstRow);
    }
    // The items in the order they were entered, whatever the dates.
    EXPECT_EQ(column(load(query("Product")), 0), (QStringList{"P2", "P1"}));
}

TEST_F(DocumentFinder, UnknownModesListNothing) {
    addTodaysBills();
    // Mode names must match exactly: a small first letter or a blank at the end makes the mode
    // unknown. The result is then no list, unlike a search miss, which keeps its caption and
    // headings.
    for (const char* mode : {"frmJobs", "sale2", "", "Sale2 "})
        EXPECT_FALSE(LoadFinderList(gCompanyConn, query(mode, "S")).has_value()) << mode;
}

TEST_F(DocumentFinder, AFailingQueryIsReported) {
    // Without its table the query cannot run. That must reach the caller as an AppError and not as
    // the empty result that stands for an unknown mode.
    gCompanyConn.execDdl("DROP TABLE PerForma");
    EXPECT_THROW(LoadFinderList(gCompanyConn, query("PerForma")), AppError);
}

TEST(DocumentFinderPick, HandsTheRowToTheScreenOfTheMode) {
    const QStringList sale{"S", "S00000001", "10-May-2024"};
    // Purchase and Purchaseord rows have no series cell, so the series is the first letter of the
    // number: B00012 gives B. SORD and Sale2 rows carry the series in the first cell and the
    // number in the second. SaleReturn and the proforma modes hand back a blank series. The
    // billing name decides the screen for Sale2, and a row without cells gives nothing.
    struct Case {
        QString mode, billing;
        QStringList row;
        std::optional<FinderHandBack> expected;
    } cases[] = {
        {"Purchase",
         "",
         {"B00012", "10/May/2024", "A-12"},
         FinderHandBack{"frmPurchase", "B", "B00012"}},
        {"Purchase", "", {"P12345"}, FinderHandBack{"frmPurchase", "P", "P12345"}},
        {"Purchaseord", "", {"O00003"}, FinderHandBack{"frmPurchaseOrderEntry", "O", "O00003"}},
        {"SaleReturn", "", {"R00004"}, FinderHandBack{"frmSaleReturn", "", "R00004"}},
        {"SORD", "", {"Q", "Q0001"}, FinderHandBack{"frmSaleOrder", "Q", "Q0001"}},
        {"PerForma", "", {"M00002"}, FinderHandBack{"frmPerformaInv", "", "M00002"}},
        {"PERFORMAPUR", "", {"K00001"}, FinderHandBack{"frmPerformaPurchase", "", "K00001"}},
        {"Sale2", "frmSale2", sale, FinderHandBack{"frmSale2", "S", "S00000001"}},
        {"Sale2", "frmSale1", sale, FinderHandBack{"frmSale1", "S", "S00000001"}},
        {"SaleBatch", "frmSale2", sale, std::nullopt},
        {"Product", "", {"P1"}, std::nullopt},
        {"frmJobs", "", {"J1"}, std::nullopt},
        {"Purchase", "", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mode + " " + c.billing).toStdString());
        EXPECT_EQ(FinderPick(c.mode, c.row, c.billing), c.expected);
    }
}

TEST(DocumentFinderExport, HeadingsThenABlankRowThenTwelveColumns) {
    QStringList headings, row;
    // Fifteen columns are three more than the sheet takes, so H13 to H15 and their values must be
    // cut.
    for (int c = 1; c <= 15; ++c) {
        headings << QString("H%1").arg(c);
        row << QString("v%1").arg(c);
    }
    const SheetRows sheet = FinderSheet(headings, {row, row});
    // Headings, the blank row and two data rows make four. The test stops here if the count is
    // wrong, since the lines below index into the sheet.
    ASSERT_EQ(sheet.size(), 4);
    EXPECT_EQ(sheet[0], headings.mid(0, 12));
    EXPECT_TRUE(sheet[1].isEmpty());
    EXPECT_EQ(sheet[2], row.mid(0, 12));
    // A list without rows still exports its headings and the blank row.
    EXPECT_EQ(FinderSheet(headings, {}).size(), 2);
}
