// The GST line registers over the April documents.
#include "gst/gst_line_lists.h"

#include "gst_april_fixture.h"

namespace {

struct GstLineLists : GstAprilFixture {
    ReportGrid load(const ReportLoader& loader, const QDate& from = aprilFrom(),
                    const QDate& upto = aprilUpto()) {
        return RunReportNow(loader, NamedPeriodCriteria(QString(), from, upto), db);
    }
    static QStringList row(const ReportGrid& g, int r) {
        QStringList out;
        for (int c = 0; c < g.colCount(); ++c) out << g.text(r, c);
        return out;
    }
    static QStringList column(const ReportGrid& g, int c) {
        QStringList out;
        for (int r = 1; r < g.rowCount() - 1; ++r) out << g.text(r, c);
        return out;
    }
    // The totals row: the last row, "Total" in column 4, bold on red from column 1.
    static void expectTotals(const ReportGrid& g, const QMap<int, QString>& sums) {
        const int t = g.rowCount() - 1;
        EXPECT_EQ(g.text(t, 4), "Total");
        for (int c = 0; c < g.colCount(); ++c) {
            SCOPED_TRACE(c);
            if (c != 4) {
                EXPECT_EQ(g.text(t, c), sums.value(c));
            }
            EXPECT_EQ(g.cell(t, c).bold, c >= 1);
            EXPECT_EQ(g.cell(t, c).back, c >= 1 ? std::optional(CellColour{255, 100, 100})
                                                 : std::nullopt);
        }
    }
    void sale(const char* billno, const QDate& day, const char* acno, const char* acname,
              const char* tax, double taxable, double cgst) {
        db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt) "
                               "VALUES (?, 'S', ?, ?, ?, 0)"),
                {QLatin1String(billno), SqlDateParam(day), QLatin1String(acno),
                 QLatin1String(acname)});
        saleLine(billno, day, acno, acname, tax, taxable, cgst);
    }
    void saleLine(const char* billno, const QDate& day, const char* acno, const char* acname,
                  const char* tax, double taxable, double cgst) {
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, Acno, Acname, "
                               "ICode, Iname, Unit, Qnty, Tax, TaxValue, CGSTRATE, CGSTAMT, "
                               "SGSTRATE, SGSTAMT, COUNTERNO) "
                               "VALUES ('S', ?, 'S', ?, ?, ?, 'I1', 'T-SHIRT', 'PCS', 1, ?, ?, "
                               "2.5, ?, 2.5, ?, 'B')"),
                {QLatin1String(billno), SqlDateParam(day), QLatin1String(acno),
                 QLatin1String(acname), QLatin1String(tax), taxable, cgst, cgst});
    }
};

TEST_F(GstLineLists, SaleLinesPlainByBillWithTotalsOfTheStoredFigures) {
    const ReportGrid g = load(gst::LoadGstr1List);
    ASSERT_EQ(g.colCount(), 17);
    EXPECT_EQ(row(g, 0),
              (QStringList{"GSTIN/ UIN", "Head Name", "SateCode", "Invoice No.", "Date.",
                           "Goods/Services", "HSN/SAC", "QTY", "UNIT", "Taxable Value", "IGST(%)",
                           "IGST Amt", "SGST(%)", "SGST Amt", "CGST(%)", "CGST Amt", ""}));
    const int widths[] = {1500, 3500, 1500, 1200, 1200, 3200, 1500, 1500, 1500,
                          1500, 1200, 1500, 1200, 1500, 1200, 1500, 1200};
    for (int c = 0; c < 17; ++c) EXPECT_EQ(g.column(c).width, widths[c]) << c;
    EXPECT_EQ(g.column(5).align, CellAlign::Left);
    EXPECT_EQ(g.column(6).align, CellAlign::Left);

    // Every counted line, the zero-rated milk too; the line still at a counter is not.
    ASSERT_EQ(g.rowCount(), 12);
    EXPECT_EQ(column(g, 3),
              (QStringList{"S000000001", "S000000001", "S000000001", "S000000002", "S000000003",
                           "S000000004", "S000000005", "S000000006", "S000000006",
                           "S000000007"}));
    EXPECT_EQ(row(g, 1), (QStringList{"27AAACR1234A1Z1", "RAJ TRADERS", "27-Maharashtra",
                                      "S000000001", "05-Apr-2024", "T-SHIRT", "6109", "10", "PCS",
                                      "1000.00", "0", "0.00", "6", "60.00", "6", "60.00",
                                      "Local"}));
    EXPECT_EQ(row(g, 3), (QStringList{"27AAACR1234A1Z1", "RAJ TRADERS", "27-Maharashtra",
                                      "S000000001", "05-Apr-2024", "MILK", "0401", "4", "LTR",
                                      "200.00", "0", "0.00", "0", "0.00", "0", "0.00", "Local"}));
    EXPECT_EQ(row(g, 4)[2], "29-Karnataka");
    EXPECT_EQ(row(g, 4)[16], "Out of State");
    EXPECT_EQ(row(g, 6).mid(5, 5),
              (QStringList{"BAG", "", "100", "NOS", "238095.24"}));
    expectTotals(g, {{9, "772395.24"}, {11, "12740.00"}, {13, "13069.88"}, {15, "13069.88"}});
}

TEST_F(GstLineLists, SaleLinesWithTheAddress) {
    db.exec(QStringLiteral("UPDATE Head SET Add1 = 'SHOP 4', Add2 = 'MG ROAD', ADD3 = 'PUNE', "
                           "AREA = 'CAMP', Phno = '020-2611', MNo = '9822012345', "
                           "Email = 'raj@example.com' WHERE Acno = 'R01'"));
    db.exec(QStringLiteral("UPDATE Head SET Registationtype = '' WHERE Acno = 'R02'"));
    // A code with an apostrophe, sold to an account without a Head row.
    db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate) "
                           "VALUES ('O''5%', 'GST 5% Odd', 'Sale', 5)"));
    sale("S000000009", april(30), "X99", "CASH PARTY", "O'5%", 40, 1);

    const ReportGrid g = load(gst::LoadGstr1AddressList);
    ASSERT_EQ(g.colCount(), 25);
    EXPECT_EQ(row(g, 0),
              (QStringList{"GSTIN/ UIN", "Customer Name", "Registation Type", "Address 1",
                           "Address 2", "Address 3", "Address 4", "Phone", "Mobile", "Email",
                           "SateCode", "Invoice No.", "Date.", "Goods/Services", "HSN/SAC", "QTY",
                           "UNIT", "Taxable Value", "IGST(%)", "IGST Amt", "SGST(%)", "SGST Amt",
                           "CGST(%)", "CGST Amt", ""}));
    ASSERT_EQ(g.rowCount(), 13);
    EXPECT_EQ(row(g, 1).mid(0, 13),
              (QStringList{"27AAACR1234A1Z1", "RAJ TRADERS", "Regular", "SHOP 4", "MG ROAD",
                           "PUNE", "CAMP", "020-2611", "9822012345", "raj@example.com",
                           "27-Maharashtra", "S000000001", "05-Apr-2024"}));
    EXPECT_EQ(row(g, 4)[2], "Regular");   // empty type
    EXPECT_EQ(row(g, 5)[2], "Consumer");
    EXPECT_EQ(row(g, 11), (QStringList{"", "CASH PARTY", "Regular", "", "", "", "", "", "", "",
                                       "", "S000000009", "30-Apr-2024", "T-SHIRT", "6109", "1",
                                       "PCS", "40.00", "", "0.00", "2.5", "1.00", "2.5", "1.00",
                                       ""}));
    expectTotals(g, {{17, "772435.24"}, {19, "12740.00"}, {21, "13070.88"}, {23, "13070.88"}});
}

TEST_F(GstLineLists, PurchaseLinesBySuppliersBillDate) {
    const ReportGrid g = load(gst::LoadGstr2List);
    ASSERT_EQ(g.colCount(), 16);
    EXPECT_EQ(row(g, 0),
              (QStringList{"GSTIN/ UIN", "Supplier's Name", "Sate (Code)", "Invoice No.", "Date.",
                           "Goods/Services", "HSN/SAC", "QTY", "Taxable Value", "IGST(%)",
                           "IGST Amt", "SGST(%)", "SGST Amt", "CGST(%)", "CGST Amt", ""}));
    // Entered in April for a March bill: not listed; returns never.
    ASSERT_EQ(g.rowCount(), 5);
    EXPECT_EQ(row(g, 1), (QStringList{"27AAACR1234A1Z1", "RAJ TRADERS", "27-Maharashtra",
                                      "INV-77", "03-Apr-2024", "T-SHIRT", "6109", "10", "1000.00",
                                      "0", "0.00", "6", "60.00", "6", "60.00", ""}));
    EXPECT_EQ(row(g, 2).mid(3, 6),
              (QStringList{"INV-77", "03-Apr-2024", "MILK", "0401", "5", "50.00"}));
    EXPECT_EQ(row(g, 3).mid(0, 5), (QStringList{"29AAACR5678B1Z2", "KAVERI STORES",
                                                "29-Karnataka", "KA-1001", "08-Apr-2024"}));
    expectTotals(g, {{8, "2050.00"}, {10, "120.00"}, {12, "60.00"}, {14, "60.00"}});

    // The March bill entered in April is March's.
    const ReportGrid march = load(gst::LoadGstr2List, QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(column(march, 3), QStringList{"INV-70"});
}

TEST_F(GstLineLists, PurchaseLinesWithTheAddress) {
    // A supplier without a Head row.
    db.exec(QStringLiteral("INSERT INTO Pur (Billno, SR, Vdate, Acno, Acname, PBillno, PDate) "
                           "VALUES ('P00004', 'P', ?, 'X98', 'ODD SUPPLIER', 'Z-9', ?)"),
            {SqlDateParam(april(20)), SqlDateParam(april(19))});
    line("P", "P00004", "P", april(20), "X98", {"I3", "LTR", 3, "P0%", 30, 0, 0, 0}, QVariant(),
         QVariant());
    db.exec(QStringLiteral("UPDATE Head SET Add1 = 'MG ROAD', AREA = 'HUBLI' WHERE Acno = 'R02'"));

    const ReportGrid a = load(gst::LoadGstr2AddressList);
    ASSERT_EQ(a.colCount(), 20);
    EXPECT_EQ(row(a, 0),
              (QStringList{"GSTIN/ UIN", "Supplier's Name", "Registation Type", "Address 1",
                           "Address 2", "Address 3", "Address 4", "Sate(Code)", "Invoice No.",
                           "Date.", "Goods/Services", "HSN/SAC", "QTY", "Taxable Value",
                           "IGST(%)", "IGST Amt", "SGST(%)", "SGST Amt", "CGST(%)",
                           "CGST Amt"}));
    ASSERT_EQ(a.rowCount(), 6);
    EXPECT_EQ(row(a, 3).mid(0, 10),
              (QStringList{"29AAACR5678B1Z2", "KAVERI STORES", "Regular", "MG ROAD", "", "",
                           "HUBLI", "29-Karnataka", "KA-1001", "08-Apr-2024"}));
    EXPECT_EQ(row(a, 4).mid(0, 14), (QStringList{"", "", "Regular", "", "", "", "", "", "Z-9",
                                                 "19-Apr-2024", "MILK", "0401", "3", "30.00"}));
    expectTotals(a, {{13, "2080.00"}, {15, "120.00"}, {17, "60.00"}, {19, "60.00"}});
}

TEST_F(GstLineLists, TotalsAddTheUnroundedFigures) {
    // Three lines of 33.335 show 33.34 each and add up to 100.01.
    sale("S000000021", QDate(2024, 5, 2), "C01", "WALKIN LOCAL", "S5%", 33.335, 0.835);
    saleLine("S000000021", QDate(2024, 5, 2), "C01", "WALKIN LOCAL", "S5%", 33.335, 0.835);
    saleLine("S000000021", QDate(2024, 5, 2), "C01", "WALKIN LOCAL", "S5%", 33.335, 0.835);
    const ReportGrid g = load(gst::LoadGstr1List, QDate(2024, 5, 1), QDate(2024, 5, 31));
    EXPECT_EQ(column(g, 9), (QStringList{"33.34", "33.34", "33.34"}));
    EXPECT_EQ(column(g, 15), (QStringList{"0.84", "0.84", "0.84"}));
    expectTotals(g, {{9, "100.01"}, {11, "0.00"}, {13, "2.51"}, {15, "2.51"}});
}

TEST_F(GstLineLists, AnEmptyPeriodGivesTitlesAndAnEmptyTotalsRow) {
    const struct {
        ReportLoader loader;
        int cols;
    } lists[] = {{gst::LoadGstr1List, 17},
                 {gst::LoadGstr1AddressList, 25},
                 {gst::LoadGstr2List, 16},
                 {gst::LoadGstr2AddressList, 20}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.cols);
        // From later than Upto.
        const ReportGrid g = load(l.loader, aprilUpto(), aprilFrom());
        EXPECT_EQ(g.colCount(), l.cols);
        EXPECT_EQ(g.text(0, 0), "GSTIN/ UIN");
        ASSERT_EQ(g.rowCount(), 2);
        expectTotals(g, {});
    }
}

}  // namespace
