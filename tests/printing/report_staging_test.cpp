#include "printing/report_staging.h"

#include <gtest/gtest.h>

#include "common/amount_words.h"
#include "staging_fixture.h"

namespace {

class Staging : public StagingFixture {
protected:
    void SetUp() override {
        StagingFixture::SetUp();
        // Inclusive codes keep 100 x rate / (100 + rate) as STax.
        exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxRate, Stax) VALUES ('G18', 'GST 18', 18, ?), "
                            "('G5', 'GST 5 EXCL', 5, 0), ('G12', 'GST 12', 12, ?)"),
             {100.0 * 18 / 118, 100.0 * 12 / 112});
        exec(QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Company, Packing, HSNCODE) VALUES "
                            "('A1', 'SHIRT', 'GARMENTS', 'ACME', 'PCS', '6105'), "
                            "('A2', 'TROUSER', 'GARMENTS', 'ACME', 'PCS', '6203')"));
        exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, Mrp, SRate, PRate, NRate, LotNo, Colour) VALUES "
                            "('A1', 'B1', 1299, 1180, 800, 1100, '1000001', 'RED')"));
        exec(QStringLiteral("INSERT INTO Head (Acno, Acname, Add1, Add2, Phno, VATNo, Dr, Cr) VALUES "
                            "('C001', 'RAJ TRADERS', 'STATION ROAD', 'SURAT', '98250', '24BBB', 500, 100)"));
        exec(QStringLiteral("INSERT INTO LedTbl (VNO, Acno, DrAmt, CrAmt) VALUES ('V1', 'C001', 1000, 0), "
                            "('V2', 'C001', 0, 250), ('V3', 'X', 99, 0)"));
        exec(QStringLiteral("INSERT INTO CUSTOMER (MOBILE, CNAME, ADD3, AREA, CITY, EMAIL, GSTNO, OPPOINT) VALUES "
                            "('9800000001', 'MEENA', 'NEAR TEMPLE', 'ADAJAN', 'SURAT', 'm@x.in', '24CCC', 50)"));
        exec(QStringLiteral("INSERT INTO SMan (SCode, SName) VALUES ('S1', 'RAMESH')"));
    }
    void bill(const QString& no, const QString& acno, double bamt, double discRate = 0,
              const QString& mobile = QStringLiteral("9800000001")) const {
        exec(QStringLiteral("INSERT INTO Sale (Billno, Vdate, Acno, Acname, SMan, Add1, ADD2, Samt, DiscRate, "
                            "Bamt, CUSTNAME, Mobile, VDISC, CHQAMT, POINTCR, POINTDR, RoundOff, InvTime) VALUES "
                            "(?, '2024-04-05', ?, 'RAJ TRADERS', 'S1', 'SHOP 4', 'SECTOR 2', ?, ?, ?, 'MEENA', ?, "
                            "25, 999, 120, 20, '-0.5', '10:15:00')"),
             {no, acno, bamt, discRate, bamt, mobile});
    }
};

}  // namespace

TEST_F(Staging, SaleBillNumbersLinesAndPagesReturnsAfterTheirHeading) {
    bill(QStringLiteral("S00001"), QStringLiteral("C001"), 5000);
    for (const char* code : {"A1", "A2", "A1"}) line("S00001", "S", code, "B1", 100, "G18");
    line("S00001", "L", "A1", "B1", 50, "G18");
    line("S00001", "L", "A2", "B1", 60, "G18");
    unsavedLine("S00001", "S");
    unsavedLine("S00001", "L");
    FillSaleBillReport(QStringLiteral("S00001"));
    QList<StagingRow> rows = sld();
    EXPECT_EQ(column(rows, "SRNO"), QStringList({"1", "2", "3", "", "4", "5", ""}));
    EXPECT_EQ(column(rows, "PAGENO"), QStringList({"1", "2", "3", "3", "17", "31", "32"}));
    EXPECT_EQ(column(rows, "REC_TYPE"), QStringList({"S", "S", "S", "L", "L", "L", ""}));
    EXPECT_EQ(rows[3].value("INAME"), "RETURN / REPLACEMENT NOTE");
    EXPECT_EQ(rows[3].value("BILLNO"), "S00001");
    EXPECT_FALSE(rows[3].contains("ICODE"));
    // The closing row: the number, today as written into SQL, empty item.
    EXPECT_EQ(rows[6].value("BILLNO"), "S00001");
    EXPECT_EQ(rows[6].value("VDATE"), "2024-04-09");
    EXPECT_EQ(rows[6].value("INAME"), "");
    EXPECT_EQ(rows[6].value("BHNO"), "");
    EXPECT_FALSE(rows[6].contains("TOTAL"));
    // Category and company are staged for sale lines only.
    EXPECT_EQ(rows[0].value("CATEGORY"), "GARMENTS");
    EXPECT_FALSE(rows[4].contains("CATEGORY"));
    EXPECT_EQ(rows[0].value("VDATE"), "05/04/2024");

    // Only returns.
    bill(QStringLiteral("S00002"), QStringLiteral("C001"), 10);
    line("S00002", "L", "A1", "B1", 50, "G18");
    line("S00002", "L", "A1", "B1", 50, "G18");
    FillSaleBillReport(QStringLiteral("S00002"));
    rows = sld();
    EXPECT_EQ(column(rows, "PAGENO"), QStringList({"0", "14", "28", "29"}));
    EXPECT_EQ(column(rows, "SRNO"), QStringList({"", "1", "2", ""}));
    EXPECT_EQ(column(sale(), "BILLNO"), QStringList({"S00002"})) << "a second staging leaves nothing of the first";

    // No lines at all.
    bill(QStringLiteral("S00003"), QStringLiteral("C001"), 10);
    FillSaleBillReport(QStringLiteral("S00003"));
    EXPECT_EQ(column(sld(), "PAGENO"), QStringList({"1"}));

    // A number not in Sale: its lines, if any, and the closing row; no header.
    line("S00009", "S", "A1", "B1", 10, "G18");
    FillSaleBillReport(QStringLiteral("S00009"));
    EXPECT_TRUE(sale().isEmpty());
    EXPECT_EQ(column(sld(), "PAGENO"), QStringList({"1", "2"}));
}

TEST_F(Staging, SaleLineTaxableValueAndTaxUnderInclusiveExclusiveAndBillDiscount) {
    bill(QStringLiteral("S00001"), QStringLiteral("C001"), 2180);
    line("S00001", "S", "A1", "B1", 1180, "G18");
    line("S00001", "S", "A1", "B1", 1000, "G5");
    FillSaleBillReport(QStringLiteral("S00001"));
    QList<StagingRow> rows = sld();
    struct Want {
        const char *ntotal, *idisc, *taxamt, *tdiscamt, *tax;
    };
    const Want want[] = {{"1000", "180", "180", "180", "18"}, {"1000", "0", "50", "0", "5"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].value("NTOTAL"), want[i].ntotal);
        EXPECT_EQ(rows[i].value("IDISC"), want[i].idisc);
        EXPECT_EQ(rows[i].value("TAXAMT"), want[i].taxamt);
        EXPECT_EQ(rows[i].value("TDISCAMT"), want[i].tdiscamt);
        EXPECT_EQ(rows[i].value("TAX"), want[i].tax);
    }
    EXPECT_EQ(rows[0].value("TOTAL"), "1180.00");
    EXPECT_EQ(rows[0].value("IGSTAMT"), "0.00") << "GST amounts: Null as 0";

    // A 5 % bill discount lowers the sale line, not the return line.
    bill(QStringLiteral("S00002"), QStringLiteral("C001"), 950, 5);
    line("S00002", "S", "A1", "B1", 1000, "G5");
    line("S00002", "L", "A1", "B1", 1000, "G5");
    FillSaleBillReport(QStringLiteral("S00002"));
    rows = sld();
    EXPECT_EQ(rows[0].value("NTOTAL"), "950");
    EXPECT_EQ(rows[0].value("TAXAMT"), "47.5");
    EXPECT_EQ(rows[2].value("NTOTAL"), "1000");
    EXPECT_EQ(sale().first().value("DISCRATE"), "5.00");
}

// 20 towels at 500 (10000.00), 10 % off the line and 5 % off the bill, at
// 12 %: the bill takes both discounts of the gross, so the print shows the
// 8500.00 the books hold and 12 % of it, whether the line's settled figures
// are stored or (an older line) worked out again.
TEST_F(Staging, ABothDiscountLinePrintsTheTaxableValueAndTaxOfTheBooks) {
    exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxRate, Stax) VALUES "
                        "('G12X', 'GST 12 EXCL', 12, 0)"));
    bill(QStringLiteral("S00021"), QStringLiteral("C001"), 9520, 5);
    line("S00021", "S", "A1", "B1", 10000, "G12X", QVariant(), 10);
    bill(QStringLiteral("S00022"), QStringLiteral("C001"), 9520, 5);
    line("S00022", "S", "A1", "B1", 10000, "G12X", QVariant(), 10);
    exec(QStringLiteral("UPDATE Sld SET TaxValue = 8500, CGSTRATE = 6, CGSTAMT = 510, "
                        "SGSTRATE = 6, SGSTAMT = 510 WHERE Billno = 'S00022'"));
    for (const char* bill : {"S00021", "S00022"}) {
        SCOPED_TRACE(bill);
        FillSaleBillReport(QLatin1String(bill));
        const QList<StagingRow> rows = sld();
        EXPECT_EQ(rows[0].value("NTOTAL"), "8500");
        EXPECT_EQ(rows[0].value("TAXAMT"), "1020");
        EXPECT_EQ(rows[0].value("TDISCAMT"), "1500");
    }
}

TEST_F(Staging, SaleBillHeaderFromCompanyBillPartyCustomerAndPoints) {
    bill(QStringLiteral("S00001"), QStringLiteral("C001"), 1234.5);
    // Other bills of the same mobile carry the rest of the points.
    bill(QStringLiteral("S00002"), QStringLiteral("C001"), 10, 0, QStringLiteral("9800000002"));
    exec(QStringLiteral("UPDATE Sale SET POINTCR = 0, POINTDR = 0 WHERE Billno = 'S00002'"));
    FillSaleBillReport(QStringLiteral("S00001"));
    QList<StagingRow> h = sale();
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].value("COMPANY"), "ARVIND STORES");
    EXPECT_EQ(h[0].value("CITY"), "24-GUJARAT");
    EXPECT_EQ(h[0].value("MCOMPANY"), "For  ARVIND STORES");
    // The words say the paise the figure beside them shows.
    EXPECT_EQ(h[0].value("INWORD"),
              "One  Thousand Two  Hundred Thirty Four Rupees and Fifty Paise  Only");
    EXPECT_EQ(h[0].value("BAMT"), "1234.50");
    EXPECT_EQ(h[0].value("VDATE"), "05/04/2024");
    EXPECT_EQ(h[0].value("CHQAMT"), "25") << "the wallet amount, not the bill's cheque amount";
    EXPECT_EQ(h[0].value("BALANCEPOINTS"), "100") << "opening points are not added";
    // 500 - 100 + 1000 - 250
    EXPECT_EQ(h[0].value("BALAMT"), "1150.00");
    EXPECT_EQ(h[0].value("SADD1"), "STATION ROAD");
    EXPECT_EQ(h[0].value("GSTIN"), "24BBB");
    EXPECT_EQ(h[0].value("CUSTADD1"), "SHOP 4");
    EXPECT_EQ(h[0].value("CUSTADD3"), "NEAR TEMPLE");
    EXPECT_EQ(h[0].value("CUSTGSTIN"), "24CCC");
    EXPECT_EQ(h[0].value("QPARA3"), "RAMESH");
    EXPECT_EQ(h[0].value("DISCOUNT"), "0.00");
    EXPECT_EQ(h[0].value("DRCR"), "0");
    EXPECT_EQ(h[0].value("ROUNDOFF"), "-0.5");

    // A whole amount keeps the words without rupees.
    exec(QStringLiteral("UPDATE Sale SET Bamt = 1236 WHERE Billno = 'S00001'"));
    FillSaleBillReport(QStringLiteral("S00001"));
    EXPECT_EQ(sale().first().value("INWORD"), "One  Thousand Two  Hundred Thirty Six  Only");

    // A party without a Head row: the header is still written.
    bill(QStringLiteral("S00003"), QStringLiteral("NOBODY"), 10);
    FillSaleBillReport(QStringLiteral("S00003"));
    h = sale();
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].value("SADD1"), "");
    EXPECT_EQ(h[0].value("SPHONE"), "");
    EXPECT_EQ(h[0].value("GSTIN"), "");
    EXPECT_EQ(h[0].value("BALAMT"), "0.00");
}

TEST_F(Staging, EveryLineTakesItsOwnBatchAndItem) {
    bill(QStringLiteral("S00001"), QStringLiteral("C001"), 10);
    line("S00001", "S", "A1", "B1", 100, "G18", QStringLiteral("RED"));
    line("S00001", "S", "A1", "NOBATCH", 100, "G18");
    line("S00001", "S", "ZZ", "B1", 100, "NOTAX");
    FillSaleBillReport(QStringLiteral("S00001"));
    const QList<StagingRow> rows = sld();
    EXPECT_EQ(rows[0].value("LOTNO"), "1000001");
    EXPECT_EQ(rows[0].value("MRP"), "1299");
    EXPECT_EQ(rows[0].value("COLOUR"), "RED");
    EXPECT_EQ(rows[1].value("COLOUR"), "");
    EXPECT_EQ(rows[1].value("LOTNO"), "");
    EXPECT_EQ(rows[1].value("MRP"), "0");
    EXPECT_EQ(rows[2].value("CHNO"), "") << "item not found";
    EXPECT_EQ(rows[2].value("HSNCODE"), "");
    EXPECT_EQ(rows[2].value("TAX"), "0");
}

TEST_F(Staging, SaleOrderReturnAndProforma) {
    exec(QStringLiteral("INSERT INTO SORD (BillNo, VDate, AcNo, AcName, SMan, BAmt, CHQAMT, VDISC, DrCr, Mobile) "
                        "VALUES ('O00001', '2024-04-05', 'C001', 'RAJ', 'S1', 200, 75, 5, 0, '9800000001')"));
    line("O00001", "O", "A1", "B1", 100, "G18");
    line("O00001", "O", "A1", "NOBATCH", 100, "G18");
    unsavedLine("O00001", "O");
    FillSaleOrderReport(QStringLiteral("O00001"));
    QList<StagingRow> rows = sld();
    EXPECT_EQ(column(rows, "REC_TYPE"), QStringList({"S", "S", ""}));
    EXPECT_EQ(column(rows, "SRNO"), QStringList({"1", "2", ""}));
    EXPECT_EQ(column(rows, "PAGENO"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column(rows, "TAX"), QStringList({"G18", "G18", ""})) << "the code itself";
    EXPECT_EQ(rows[1].value("MRP"), "0");
    EXPECT_EQ(sale().first().value("CHQAMT"), "75");
    EXPECT_EQ(sale().first().value("CUSTCITY"), "SURAT");

    // Sale return: its own discount in the line arithmetic; no PAGENO on the closing row.
    exec(QStringLiteral("INSERT INTO SalR (Billno, Vdate, Acno, Acname, DiscRate, Bamt, DrCr) "
                        "VALUES ('R00001', '2024-04-05', 'C001', 'RAJ', 10, 1008, 44)"));
    line("R00001", "L", "A1", "B1", 1120, "G12");
    line("R00001", "S", "A1", "B1", 500, "G12");  // not a return line
    unsavedLine("R00001", "L");
    FillSaleReturnReport(QStringLiteral("R00001"));
    rows = sld();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("NTOTAL"), "900");
    EXPECT_EQ(rows[0].value("IDISC"), "108");
    EXPECT_EQ(rows[0].value("TAXAMT"), "108");
    EXPECT_EQ(rows[0].value("TDISCAMT"), "220");
    EXPECT_EQ(rows[0].value("PAGENO"), "1");
    EXPECT_FALSE(rows[1].contains("PAGENO"));
    const StagingRow h = sale().first();
    EXPECT_EQ(h.value("DRCR"), "0");
    EXPECT_EQ(h.value("PBILLNO"), "");
    EXPECT_EQ(h.value("PBILLDATE"), "");
    EXPECT_TRUE(h.contains("PBILLNO")) << "written empty, not left Null";
    EXPECT_EQ(h.value("GSTIN"), "24BBB");
    // A credit note with paise says them in its words.
    exec(
        QStringLiteral("INSERT INTO SalR (Billno, Vdate, Acno, Acname, Bamt) "
                       "VALUES ('R00002', '2024-04-05', 'C001', 'RAJ', 151.94)"));
    FillSaleReturnReport(QStringLiteral("R00002"));
    EXPECT_EQ(sale().first().value("BAMT"), "151.94");
    EXPECT_EQ(sale().first().value("INWORD"),
              "One  Hundred Fifty One Rupees and Ninty Four Paise  Only");

    // A sale bill staging closes the staging connection; the proforma opens it again.
    bill(QStringLiteral("S00001"), QStringLiteral("C001"), 10);
    FillSaleBillReport(QStringLiteral("S00001"));
    EXPECT_FALSE(gTempConn.isOpen());
    exec(QStringLiteral("INSERT INTO PerForma (SR, Billno, Vdate, Acno, Acname, Bamt, DrCr, SMAN) "
                        "VALUES ('S', 'P00001', '2024-04-05', 'C001', 'RAJ', 100, 3, 'S1')"));
    line("P00001", "M", "A1", "B1", 100, "G18");
    line("P00001", "M", "A1", "NOBATCH", 100, "G18");
    unsavedLine("P00001", "M");
    FillPerformaReport(QStringLiteral("P00001"));
    rows = sld();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value("PRATE"), "800");
    EXPECT_EQ(rows[0].value("LOTNO"), "1000001");
    for (const char* c : {"MRP", "PRATE", "SRATE", "NRATE", "LOTNO"}) EXPECT_EQ(rows[1].value(c), "") << c;
    EXPECT_EQ(sale().first().value("MOBILE"), "");
    EXPECT_EQ(sale().first().value("QPARA3"), "RAMESH");
}

TEST_F(Staging, ChequeDigitsAmountAndTwoRows) {
    exec(QStringLiteral("INSERT INTO CHPrint (SrNo, AcName, ChDate, Amount) VALUES "
                        "('C00001', 'RAJ TRADERS', '05/03/2024', '1234.5'), "
                        "('C00002', 'RAJ TRADERS', '25/12/2031', '1235.5'), "
                        "('C00003', 'RAJ TRADERS', '31-31-2024', '10')"));
    struct Case {
        const char* serial;
        QStringList digits;
        const char* stars;
        double words;
    };
    const Case cases[] = {
        {"C00001", {"0", "5", "0", "3", "2", "0", "2", "4"}, "***1234.50", 1234.5},
        {"C00002", {"2", "5", "1", "2", "2", "0", "3", "1"}, "***1235.50", 1235.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        FillSaleBillReport(QStringLiteral("S00404"));  // something to replace
        ChequePrintData(QString::fromLatin1(c.serial));
        const QList<StagingRow> rows = sale();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], rows[1]);
        QStringList digits;
        for (int i = 2; i <= 9; ++i) digits << rows[0].value(QStringLiteral("QTERM%1").arg(i));
        EXPECT_EQ(digits, c.digits);
        EXPECT_EQ(rows[0].value("QPARA3"), c.stars);
        EXPECT_EQ(rows[0].value("QTERM1"), AmountInWordsToPaisa(c.words) + " Only");
        EXPECT_EQ(rows[0].value("BILLNO"), c.serial);
        EXPECT_TRUE(sld().isEmpty());
    }
    // An unknown serial, and a date that is not a date, stage nothing; the bad date says so.
    ChequePrintData(QStringLiteral("C09999"));
    EXPECT_TRUE(sale().isEmpty());
    ChequePrintData(QStringLiteral("C00001"));
    try {
        ChequePrintData(QStringLiteral("C00003"));
        ADD_FAILURE() << "a cheque date that is not a date was staged";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("31-31-2024")) << e.text().toStdString();
    }
    EXPECT_TRUE(sale().isEmpty());
    EXPECT_TRUE(sld().isEmpty());
}

TEST_F(Staging, PurchaseDocuments) {
    exec(QStringLiteral("INSERT INTO Pur (Billno, Vdate, Acno, Acname, Samt, Bamt, PBillno, PDate, CESSAMT) "
                        "VALUES ('P00001', '2024-04-05', 'C001', 'RAJ', 100, 1234.5, 'INV-7', '2024-04-01', 2.5)"));
    line("P00001", "P", "A1", "B1", 100, "G18", QStringLiteral("RED"));
    line("P00001", "P", "A1", "NOBATCH", 100, "NOTAX");
    line("P00001", "R", "A1", "B1", 100, "G18");  // a return under the same number
    // Another workstation's unsaved line under the number is not the bill's.
    line("P00001", "P", "A1", "OTHERS", 999, "G18");
    exec(QStringLiteral("UPDATE Sld SET ComputerName = 'POS2' WHERE Bhno = 'OTHERS'"));
    FillPurchaseReport(QStringLiteral("P00001"));
    QList<StagingRow> rows = sld();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(column(rows, "SRNO"), QStringList({"1", "2", ""}));
    EXPECT_EQ(rows[0].value("TAX"), "18");
    EXPECT_EQ(rows[0].value("SRATE"), "1180");
    EXPECT_EQ(rows[1].value("TAX"), "0");
    EXPECT_EQ(rows[1].value("SRATE"), "");
    EXPECT_EQ(rows[1].value("COLOUR"), "");
    EXPECT_FALSE(rows[2].contains("PAGENO"));
    QList<StagingRow> h = sale();
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].value("PBILLDATE"), "01/04/2024");
    EXPECT_EQ(h[0].value("DISCOUNT"), "0.00");
    EXPECT_EQ(h[0].value("SCHARGE"), "2.5");
    EXPECT_EQ(h[0].value("INWORD"), AmountInWordsToPaisa(1234.5) + " Only");
    EXPECT_FALSE(h[0].contains("PAGENO"));

    // A number not in Pur: no header, the closing row; a bill without lines: header and closing row.
    FillPurchaseReport(QStringLiteral("P00404"));
    EXPECT_TRUE(sale().isEmpty());
    EXPECT_EQ(sld().size(), 1);
    exec(QStringLiteral("INSERT INTO Pur (Billno, Vdate, Acno, Acname, Bamt) VALUES "
                        "('P00002', '2024-04-05', 'NOBODY', 'X', 1)"));
    FillPurchaseReport(QStringLiteral("P00002"));
    EXPECT_EQ(sale().size(), 1);
    EXPECT_EQ(sld().size(), 1);
    EXPECT_EQ(sale().first().value("SADD1"), "");

    // Purchase order: a missing tax code stages 0.
    exec(QStringLiteral("INSERT INTO PORD (Billno, VDate, AcNo, AcName, BAmt) VALUES ('Q00001', '2024-04-05', "
                        "'C001', 'RAJ', 10)"));
    exec(QStringLiteral("INSERT INTO RSld (Billno, VDate, ICODE, INAME, BHNO, TOTAL, TAX, REC_TYPE) VALUES "
                        "('Q00001', '2024-04-05', 'A1', 'SHIRT', 'B1', 10, 'NOTAX', 'P')"));
    exec(QStringLiteral(
        "INSERT INTO RSld (Billno, VDate, ICODE, INAME, BHNO, TOTAL, TAX, REC_TYPE, "
        "ComputerName) VALUES ('Q00001', '2024-04-05', 'A1', 'SHIRT', 'OTHERS', 999, "
        "'NOTAX', 'P', 'TILL-2')"));
    FillPurOrderReport(QStringLiteral("Q00001"));
    rows = sld();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("TAX"), "0");
    EXPECT_EQ(rows[0].value("SRATE"), "1180");

    // Proforma purchase and purchase return stage the code itself.
    exec(QStringLiteral("INSERT INTO PerForma (SR, Billno, Vdate, Acno, Bamt, DrCr) VALUES "
                        "('P', 'K00001', '2024-04-05', 'C001', 10, 7)"));
    line("K00001", "K", "A1", "NOBATCH", 10, "G18");
    unsavedLine("K00001", "K");
    FillPerformaPurReport(QStringLiteral("K00001"));
    rows = sld();
    EXPECT_EQ(rows[0].value("TAX"), "G18");
    for (const char* c : {"MRP", "PRATE", "SRATE", "NRATE", "LOTNO"}) EXPECT_EQ(rows[0].value(c), "") << c;
    EXPECT_EQ(sale().first().value("DRCR"), "7");
    exec(QStringLiteral("INSERT INTO Purr (Billno, Vdate, Acno, Bamt, Refno) VALUES "
                        "('P00001', '2024-04-05', 'NOBODY', 10, 'DN-1')"));
    unsavedLine("P00001", "R");
    FillPurReturnReport(QStringLiteral("P00001"));
    rows = sld();
    ASSERT_EQ(rows.size(), 2) << "only the return line of the shared number";
    EXPECT_EQ(rows[0].value("TAX"), "G18");
    EXPECT_EQ(rows[0].value("HSNCODE"), "6105");
    EXPECT_EQ(sale().first().value("PBILLNO"), "DN-1");
    EXPECT_EQ(sale().first().value("GSTIN"), "");
    EXPECT_EQ(sale().first().value("DRCR"), "0");
}

TEST_F(Staging, FailurePartWayLeavesNothingStaged) {
    bill(QStringLiteral("S00001"), QStringLiteral("C001"), 10);
    for (int i = 0; i < 3; ++i) line("S00001", "S", "A1", "B1", 100, "G18");
    FillSaleBillReport(QStringLiteral("S00001"));
    ASSERT_EQ(sld().size(), 4);

    int lineInserts = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("INSERT INTO LOCALSLD")) && ++lineInserts == 2)
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(FillSaleBillReport(QStringLiteral("S00001")), AppError);
    Db::setStatementObserver(nullptr);
    EXPECT_TRUE(sale().isEmpty());
    EXPECT_TRUE(sld().isEmpty());

    // A failing read of the company database, after an earlier staging.
    FillSaleBillReport(QStringLiteral("S00001"));
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("FROM Batch"))) throw DbError(QStringLiteral("connection lost"));
    });
    EXPECT_THROW(FillSaleBillReport(QStringLiteral("S00001")), AppError);
    Db::setStatementObserver(nullptr);
    EXPECT_TRUE(sale().isEmpty());
    EXPECT_TRUE(sld().isEmpty());
}
