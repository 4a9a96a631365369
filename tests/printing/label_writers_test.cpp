// The label writers: golden files of every layout for one batch, the lines
// a reader checks by eye, a missing batch, the edge cases of the layouts and
// values that must not add a field or a command.
#include "printing/labels/label_writers.h"

#include <QFile>

#include "label_fixture.h"
#include "printing/labels/label_fields.h"
#include "text_doc_support.h"

namespace {

const QString kQuote = QStringLiteral("\"");
const QString kCaption = QStringLiteral("MY SHOP");

// One layout's golden file with two runs of its writer: one finds the batch, the other changes a
// single key and finds none.
struct Writer {
    const char* golden;
    std::function<void()> write;
    QByteArray missing;  // DEV.txt when the batch is not found
    std::function<void()> writeMissing;
};

QList<Writer> writers() {
    // The lambdas hold copies of these strings, since they are called after writers() has
    // returned.
    const QString i = QStringLiteral("A001"), b = QStringLiteral("B1"),
                  lot = QStringLiteral("90000001");
    const QString x = QStringLiteral("NONE");
    // What is left for a missing batch depends on the layout: the Argox2, 3, 4 and 6 writers still
    // send a form feed line, others leave an empty file or a line end.
    const QByteArray dplMissing("\x0c\r\n");
    return {
        {"intermac_tarn.txt", [=] { BarcodeIntermacMrp(i, b, 3, kCaption, kQuote); }, "\r\n",
         [=] { BarcodeIntermacMrp(i, x, 3, kCaption, kQuote); }},
        {"intermac_tarn2.txt", [=] { BarcodeIntermacTag(i, b, 3, kCaption, kQuote); }, "\r\n",
         [=] { BarcodeIntermacTag(x, b, 3, kCaption, kQuote); }},
        {"argox5.txt",
         [=] { BarcodeArgox5(i, b, 3, kCaption, kQuote, QStringLiteral("S001"), 500); }, "",
         [=] { BarcodeArgox5(i, b, 3, kCaption, kQuote, QStringLiteral("S002"), 500); }},
        {"zebra1.txt", [=] { BarcodeLotTwoUp(lot, 3, kCaption, kQuote); }, "",
         [=] { BarcodeLotTwoUp(x, 3, kCaption, kQuote); }},
        {"argox2.txt", [=] { BarcodeArgox2(i, b, 3, kCaption, kQuote); }, dplMissing,
         [=] { BarcodeArgox2(i, x, 3, kCaption, kQuote); }},
        {"argox3.txt", [=] { BarcodeArgox3(i, b, 3, kCaption, kQuote); }, dplMissing,
         [=] { BarcodeArgox3(i, x, 3, kCaption, kQuote); }},
        {"argox4.txt", [=] { BarcodeArgox4(i, b, 3, kCaption, kQuote); }, dplMissing,
         [=] { BarcodeArgox4(i, x, 3, kCaption, kQuote); }},
        {"argox6.txt", [=] { BarcodeArgox6(i, b, 3, kCaption, kQuote); }, dplMissing,
         [=] { BarcodeArgox6(i, x, 3, kCaption, kQuote); }},
        {"tsc2.txt", [=] { BarcodeTsc2(i, lot, 3, kCaption, kQuote); }, "",
         [=] { BarcodeTsc2(x, lot, 3, kCaption, kQuote); }},
        {"tsc1.txt", [=] { BarcodeTsc1(i, b, 3, kCaption, kQuote); }, "",
         [=] { BarcodeTsc1(i, x, 3, kCaption, kQuote); }},
        {"intermac.txt", [=] { BarcodeIntermac(i, b, 3, kCaption, kQuote); }, "\r\n\x0c\r\n",
         [=] { BarcodeIntermac(i, x, 3, kCaption, kQuote); }},
    };
}

QString golden(const char* name) { return QStringLiteral("labels/") + QLatin1String(name); }

// Line n (from 1) of a golden file.
QByteArray goldenLine(const char* name, int n) {
    // value() gives an empty line past the end, so a golden file that is too short fails the
    // comparison and does not stop the run.
    return DocLines(ReadGolden(golden(name))).value(n - 1);
}

// Needs no database: the layouts work from the job alone. The item has a unit but no company, and
// the price code is given ready made.
LabelJob shirtJob(int labels = 3) {
    LabelJob j;
    j.batch = ShirtBatch();
    j.item = LabelItem();
    j.item->packing = QStringLiteral("NOS");
    j.labels = labels;
    j.caption = kCaption;
    j.quote = kQuote;
    j.texts.shopName = QStringLiteral("ARVIND STORES");
    j.texts.salePriceCaption = QStringLiteral("SP:");
    j.companyName = QStringLiteral("ARVIND STORES");
    j.priceCode = QStringLiteral("CZZ");
    return j;
}

// Goes through LabelFileBytes, so the layout tests compare the lines as they stand in the file.
QList<QByteArray> lines(const QStringList& commands) { return DocLines(LabelFileBytes(commands)); }

}  // namespace

class LabelWriters : public LabelFixture {};

TEST_F(LabelWriters, EveryLayoutByteForByteAndMissingBatch) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.golden);
        // The batch that exists has to be printed first; the check after it means something only
        // while DEV.txt still holds labels.
        w.write();
        ExpectGolden(devTxt(), golden(w.golden));
        // A batch that is not found replaces the previous labels too.
        w.writeMissing();
        EXPECT_EQ(devTxt(), w.missing);
    }
}

TEST_F(LabelWriters, GoldenLinesReadByEye) {
    EXPECT_EQ(goldenLine("intermac_tarn.txt", 15), "A198,144,0,3,1,1,N,\"450.00\"");
    // The name fills 25 characters, with the padding after the closing quote: COTTON SHIRT has 12,
    // so 13 blanks follow.
    EXPECT_EQ(goldenLine("intermac_tarn.txt", 18),
              "A21,125,0,2,1,1,N,\"COTTON SHIRT\"" + QByteArray(13, ' '));
    EXPECT_EQ(goldenLine("intermac_tarn.txt", 12), "A83,0,0,4,1,1,N,\"MY SHOP\"");

    const QList<QByteArray> argox2 = DocLines(ReadGolden(golden("argox2.txt")));
    ASSERT_EQ(argox2.size(), 12 + 5 + 3 + 1);
    EXPECT_EQ(argox2[5], "\x02KI7\x01");
    // The lot field is 14 wide, 8 characters and 6 blanks; the unit further down is 7 wide, NOS
    // and 4 blanks.
    EXPECT_EQ(argox2[12],
              "1e1102000220031"
              "90000001" +
                  QByteArray(6, ' '));
    EXPECT_EQ(argox2[14], "191100000440039MY SHOP\"");
    EXPECT_EQ(argox2[16], "291100000510130NOS    ");
    EXPECT_EQ(argox2.mid(17), (QList<QByteArray>{"^01", "Q3", "E", "\x0c"}));
    // Argox3 is held to the very bytes of Argox2, and the layout tests below call only Argox2 of
    // the two.
    EXPECT_EQ(ReadGolden(golden("argox3.txt")), ReadGolden(golden("argox2.txt")));

    EXPECT_EQ(goldenLine("argox6.txt", 15), "191200000080035  CZZ90000001" + QByteArray(6, ' '));
    EXPECT_EQ(goldenLine("argox6.txt", 16), "191100000460039ARVIND STORES");

    const QByteArray tsc1 = ReadGolden(golden("tsc1.txt"));
    // DISC is the MRP less the sale rate, 500 - 450 = 50. The last number of PRINT is the label
    // count.
    for (const char* l : {"TEXT 352,128,\"ROMAN.TTF\",180,1,8,\"MRP:500/-\"\r\n",
                          "TEXT 208,119,\"ROMAN.TTF\",180,1,10,\"SP:450/-\"\r\n",
                          "TEXT 767,104,\"ROMAN.TTF\",180,1,8,\"DISC:50/-\"\r\n",
                          "BARCODE 775,74,\"39\",48,0,180,2,5,\"90000001\"\r\n", "PRINT 1,3\r\n"})
        EXPECT_TRUE(tsc1.contains(l)) << l;
    EXPECT_TRUE(tsc1.endsWith("PRINT 1,3\r\n"));

    const QByteArray tsc2 = ReadGolden(golden("tsc2.txt"));
    EXPECT_TRUE(tsc2.contains("BARCODE 297,103,\"128M\",40,0,180,2,4,\"!10490000001\"\r\n"));
    EXPECT_TRUE(tsc2.contains("TEXT 297,61,\"0\",180,8,9,\"Mfg By :ARVIND MILLS\"\r\n"));

    const QByteArray intermac = ReadGolden(golden("intermac.txt"));
    for (const char* l : {"DAT(2,/590000001)\r\n", "DAT(4,500.00///-)\r\n", "DAT(6,450.00///-)\r\n",
                          "PRT(3,0,1)\r\n\r\n\x0c\r\n"})
        EXPECT_TRUE(intermac.contains(l)) << l;

    // Both end in the count of 3, but Argox5 puts a 0 before it.
    EXPECT_TRUE(ReadGolden(golden("argox5.txt")).endsWith("\r\nP03\r\n"));
    EXPECT_TRUE(ReadGolden(golden("zebra1.txt")).endsWith("\r\nP3\r\n"));
}

TEST_F(LabelWriters, FixedTextsFromPrinterSettingsElseTheCompany) {
    // Printer.txt has not been written yet, so address, phone and mail come from the company's
    // data and the firm name from gCompanyName.
    BarcodeIntermacTag(QStringLiteral("A001"), QStringLiteral("B1"), 1, kCaption, kQuote);
    QByteArray tag = devTxt();
    EXPECT_TRUE(
        tag.contains("A33,297,0,1,1,1,N,\"MAIN ROAD\"\r\nA33,312,0,1,1,1,N,\"RING ROAD\"\r\n"));
    EXPECT_TRUE(tag.contains("A34,331,0,1,1,1,N,\"Call : 0261-22\"\r\n"));
    EXPECT_TRUE(tag.contains("A34,359,0,1,1,1,N,\"care@arvind.in\"\r\n"));
    EXPECT_TRUE(tag.contains("A33,257,0,1,1,2,N,\"ARVIND STORES\"\r\n"));

    writeAppFile(
        QStringLiteral("Printer.txt"),
        "LABELSHOP=KAPDA GHAR\nLABELPHONE=1800-22\nLABELFIRM=KG GARMENTS\nLABELSPCAPTION=OFFER \n");
    BarcodeIntermacTag(QStringLiteral("A001"), QStringLiteral("B1"), 1, kCaption, kQuote);
    tag = devTxt();
    EXPECT_TRUE(tag.contains("\"Call : 1800-22\"\r\n"));
    EXPECT_TRUE(tag.contains("A33,257,0,1,1,2,N,\"KG GARMENTS\"\r\n"));
    EXPECT_TRUE(tag.contains("A33,297,0,1,1,1,N,\"MAIN ROAD\"\r\n"));  // not set: the company's
    BarcodeTsc1(QStringLiteral("A001"), QStringLiteral("B1"), 1, kCaption, kQuote);
    EXPECT_TRUE(devTxt().contains("TEXT 352,191,\"ROMAN.TTF\",180,1,12,\"KAPDA GHAR\"\r\n"));
    // The blank after OFFER in the setting is dropped, so caption and price touch.
    EXPECT_TRUE(devTxt().contains("\"OFFER450/-\""));
    BarcodeTsc2(QStringLiteral("A001"), QStringLiteral("90000001"), 1, kCaption, kQuote);
    EXPECT_TRUE(devTxt().contains("\"Customer Care 1800-22\""));
}

TEST_F(LabelWriters, LookUpsByTheirKeys) {
    // B2 shares its item with B1 but has another supplier, MRP and lot. The two Argox5 misses
    // below each take one value from B1, so they show that either key alone rejects the batch.
    batch(QStringLiteral("A001"), QStringLiteral("B2"), QStringLiteral("90000002"), 550, 500);
    exec(QStringLiteral("UPDATE Batch SET PCode = 'S002' WHERE LotNo = '90000002'"));
    // "Argox5": item, batch, supplier and MRP, codes trimmed and in any case.
    BarcodeArgox5(QStringLiteral("a001 "), QStringLiteral("b2"), 1, kCaption, kQuote,
                  QStringLiteral("s002"), 550);
    EXPECT_TRUE(devTxt().contains("\"90000002\""));
    BarcodeArgox5(QStringLiteral("A001"), QStringLiteral("B2"), 1, kCaption, kQuote,
                  QStringLiteral("S002"), 500);
    // A lookup without a match empties the file, so the labels of the previous call cannot be
    // printed again.
    EXPECT_EQ(devTxt(), "");
    BarcodeArgox5(QStringLiteral("A001"), QStringLiteral("B2"), 1, kCaption, kQuote,
                  QStringLiteral("S001"), 550);
    EXPECT_EQ(devTxt(), "");
    // "TSC2": lot and item.
    BarcodeTsc2(QStringLiteral("A001"), QStringLiteral("90000002"), 1, kCaption, kQuote);
    EXPECT_TRUE(devTxt().contains("\"!10490000002\""));
    BarcodeTsc2(QStringLiteral("A002"), QStringLiteral("90000002"), 1, kCaption, kQuote);
    EXPECT_EQ(devTxt(), "");
    // "Zebra1": a lot shared by two batches prints the first.
    batch(QStringLiteral("A002"), QStringLiteral("B9"), QStringLiteral("90000001"), 10, 10);
    BarcodeLotTwoUp(QStringLiteral("90000001"), 1, kCaption, kQuote);
    // B1 was stored by the fixture before B9, so it is the one printed, padded to 6 characters.
    EXPECT_TRUE(devTxt().contains("A258,76,0,1,2,2,N,\"B1    \"\r\n"));
    // An item without a Product row: the DPL unit is blanks.
    batch(QStringLiteral("Z9"), QStringLiteral("B1"), QStringLiteral("90000003"), 10, 10);
    BarcodeArgox2(QStringLiteral("Z9"), QStringLiteral("B1"), 1, kCaption, kQuote);
    EXPECT_TRUE(devTxt().contains("\r\n291100000510130       \r\n^01\r\n"));
}

TEST(LabelLayouts, EdgeCases) {
    {  // a 30-character name on "Intermac_Tarn": its first 25 and the quote
        LabelJob j = shirtJob();
        j.batch->iname = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
        EXPECT_EQ(lines(IntermacMrpCommands(j)).value(17),
                  "A21,125,0,2,1,1,N,\"ABCDEFGHIJKLMNOPQRSTUVWXY\"");
    }
    {  // a 30-character caption: 23 on the "Intermac_Tarn" formats, whole on "Zebra1"
        LabelJob j = shirtJob();
        // One blank and 29 more characters. The Tarn formats count the leading blank among their
        // 23, so the text ends at V; Zebra1 trims it and prints the other 29.
        j.caption = QStringLiteral(" ABCDEFGHIJKLMNOPQRSTUVWXYZ123");
        EXPECT_EQ(lines(IntermacMrpCommands(j)).value(11),
                  "A83,0,0,4,1,1,N,\" ABCDEFGHIJKLMNOPQRSTUV\"");
        EXPECT_EQ(lines(IntermacTagCommands(j)).value(12),
                  "A64,4,0,2,2,2,N,\" ABCDEFGHIJKLMNOPQRSTUV\"");
        EXPECT_EQ(lines(LotTwoUpCommands(j)).value(8),
                  "A12,4,0,1,2,2,N,\"ABCDEFGHIJKLMNOPQRSTUVWXYZ123\"");
    }
    {  // "Zebra1": MRP 499.6, a size of 4, 3 labels
        LabelJob j = shirtJob();
        j.batch->mrp = 499.6;
        j.batch->ssize = QStringLiteral("XXXL");
        const QList<QByteArray> z = lines(LotTwoUpCommands(j));
        ASSERT_EQ(z.size(), 8 + 14 + 1);
        // 499.6 is rounded to 500 and the text padded to 14 characters. It comes twice, seven
        // lines apart, and both have to agree.
        EXPECT_EQ(z[14], "A189,1,0,1,2,2,N,\"MRP 500/-     \"");
        EXPECT_EQ(z[21], "A190,139,0,1,2,2,N,\"MRP 500/-     \"");
        // A size is cut to 2 characters and followed by one blank.
        EXPECT_EQ(z[11], "A306,40,0,1,2,2,N,\"XX \"");
        EXPECT_EQ(z[22], "P3");
    }
    // The 0 is a fixed character and not padding to two digits, so 12 gives P012.
    for (const auto& [labels, command] : {std::pair{5, "P05"}, std::pair{12, "P012"}})
        EXPECT_EQ(lines(Argox5Commands(shirtJob(labels))).last(), command);
    {  // a 15-character lot on DPL: its first 13 and one blank
        LabelJob j = shirtJob();
        j.batch->lotNo = QStringLiteral("123456789012345");
        const QList<QByteArray> d = lines(Argox2Commands(j));
        // 13 characters and a blank make the same 14 as a short lot with its padding; the barcode
        // and the text line are cut alike.
        EXPECT_EQ(d[12], "1e11020002200311234567890123 ");
        EXPECT_EQ(d[13], "1911000001200451234567890123 ");
    }
    {  // MRP 1250 on "Argox4"; 12 labels; a unit of 9 characters
        LabelJob j = shirtJob(12);
        j.batch->mrp = 1250.0;
        j.item->packing = QStringLiteral("DOZENPACK");
        const QList<QByteArray> d = lines(Argox4Commands(j));
        EXPECT_EQ(d[15], "491100000080016MRP 1250/-    ");
        // For the unit, 7 is a least width: 9 characters are printed whole.
        EXPECT_EQ(d[17], "491100000060024I.OF.A. Taxes  ");
        EXPECT_EQ(d[18], "291100000510130DOZENPACK");
        EXPECT_EQ(d.mid(19), (QList<QByteArray>{"^01", "Q12", "E", "\x0c"}));
    }
    {  // a 3-letter price code on "Argox6"
        const QList<QByteArray> d = lines(Argox6Commands(shirtJob()));
        EXPECT_EQ(d[12], "191200000520048MRP 500/-     ");
        // Two blanks stand before the 3-letter code, and the lot follows directly, padded to 14.
        EXPECT_EQ(d[14], "191200000080035  CZZ90000001      ");
    }
    {  // "TSC1": equal MRP and sale rate; 4 labels
        LabelJob j = shirtJob(4);
        j.batch->srate = 500.0;
        const QByteArray t = LabelFileBytes(Tsc1Commands(j));
        EXPECT_TRUE(t.contains("\"DISC:0/-\"\r\n"));
        EXPECT_TRUE(t.endsWith("PRINT 1,4\r\n"));
    }
    {  // "TSC2": an item without Company
        LabelJob j = shirtJob();
        j.item->company.clear();
        EXPECT_TRUE(
            LabelFileBytes(Tsc2Commands(j)).contains("TEXT 297,61,\"0\",180,8,9,\"Mfg By :\"\r\n"));
        // A job may have no item at all; the layout then prints the same text as for an item
        // without a company.
        j.item.reset();
        EXPECT_TRUE(LabelFileBytes(Tsc2Commands(j)).contains("\"Mfg By :\"\r\n"));
    }
    {  // "Intermac": MRP 499 and a name with leading blanks
        LabelJob j = shirtJob();
        j.batch->mrp = 499.0;
        j.batch->iname = QStringLiteral("   COTTON SHIRT");
        const QByteArray t = LabelFileBytes(IntermacCommands(j));
        // Leading blanks of the name are dropped, and a whole amount keeps its two decimals.
        EXPECT_TRUE(t.contains("\r\nDAT(3,COTTON SHIRT)\r\nDAT(4,499.00///-)\r\n"));
    }
    {  // halves of "#0/-" and "#0.00" go away from zero; a Null rate is 0
        LabelJob j = shirtJob();
        // Rounding half to even would turn 2.5 into 2. The double nearest to 2.675 lies just below
        // it, so rounding the bare binary value would give 2.67 and not 2.68.
        j.batch->mrp = 2.5;
        j.batch->srate = 2.675;
        EXPECT_EQ(lines(Argox6Commands(j))[12], "191200000520048MRP 3/-       ");
        EXPECT_EQ(lines(IntermacMrpCommands(j))[14], "A198,144,0,3,1,1,N,\"2.68\"");
        j.batch->srate = QVariant();
        EXPECT_EQ(lines(IntermacMrpCommands(j))[14], "A198,144,0,3,1,1,N,\"0.00\"");
    }
}

TEST(LabelLayouts, ValuesNeverAddAFieldOrACommand) {
    LabelJob plain = shirtJob();
    // Name and lot carry line ends, which separate commands, and the caption carries \x02, which
    // starts a command in DPL. P999 on a line of its own would ask an EPL2 printer for 999 labels.
    LabelJob evil = shirtJob();
    evil.batch->iname = QStringLiteral("SHIRT \"XL\"\nP999");
    evil.batch->lotNo = QStringLiteral("9000\r\n0001");
    evil.caption = QStringLiteral("MY\x02SHOP");
    using Layout = QStringList (*)(const LabelJob&);
    for (Layout layout : {&IntermacMrpCommands, &IntermacTagCommands, &Argox5Commands,
                          &LotTwoUpCommands, &Argox2Commands, &Argox4Commands, &Argox6Commands,
                          &Tsc2Commands, &Tsc1Commands, &IntermacCommands}) {
        const QByteArray bytes = LabelFileBytes(layout(evil));
        // Comparing with the plain job makes the check fit each layout whatever its length: one
        // more line end would mean one more command.
        EXPECT_EQ(bytes.count('\n'), LabelFileBytes(layout(plain)).count('\n'));
        EXPECT_FALSE(bytes.contains("\nP999"));
        EXPECT_FALSE(bytes.contains("MY\x02SHOP"));
    }
    // The quote is escaped the way each language reads it; DPL fields have none.
    EXPECT_TRUE(LabelFileBytes(Argox5Commands(evil))
                    .contains("A262,94,2,1,1,1,N,\"SHIRT \\\"XL\\\"P999\"\r\n"));
    EXPECT_TRUE(LabelFileBytes(Tsc1Commands(evil)).contains(",\"SHIRT \\[\"]XL\\[\"]P999\"\r\n"));
    EXPECT_TRUE(
        LabelFileBytes(Argox2Commands(evil)).contains("\r\n191100000020025SHIRT \"XL\"P999"));
    // The name is cut before the escaping: the padding counts printed characters.
    evil.batch->iname = QStringLiteral("AB\"CD");
    // The name prints as 5 characters, so 20 blanks fill it to 25 here and 14 fill it to 19 on
    // Zebra1, inside the quotes. The added backslash is not counted; otherwise the printed field
    // would be one short.
    EXPECT_EQ(lines(IntermacMrpCommands(evil)).value(17),
              "A21,125,0,2,1,1,N,\"AB\\\"CD\"" + QByteArray(20, ' '));
    EXPECT_EQ(lines(LotTwoUpCommands(evil)).value(10),
              "A12,104,0,1,1,1,N,\"AB\\\"CD" + QByteArray(14, ' ') + "\"");
}

TEST(LabelFields, Escaping) {
    // Control characters are removed with nothing in their place. The literal is split before D, a
    // hex digit that would otherwise join \x7f.
    EXPECT_EQ(LabelText(QStringLiteral("A\tB\r\nC\x0c\x1b\x7f"
                                       "D")),
              "ABCD");
    // The backslash is doubled too, or one at the end of a value would escape the closing quote.
    EXPECT_EQ(Epl2Quoted(QStringLiteral("A\\B\"C"), kQuote), "\"A\\\\B\\\"C\"");
    EXPECT_EQ(TsplQuoted(QStringLiteral("5\" PIPE"), kQuote), "\"5\\[\"] PIPE\"");
    // Only the first character of the quote setting is used, and that same character is the one
    // escaped inside the value.
    EXPECT_EQ(Epl2Quoted(QStringLiteral("A'B"), QStringLiteral("'x")), "'A\\'B'");
}
