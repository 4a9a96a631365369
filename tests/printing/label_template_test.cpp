// The label template BRCD.txt: its tags, the print quantity and the file
// written.
#include "printing/labels/label_template.h"

#include "label_fixture.h"
#include "printing/barcode_template_tags.h"

class LabelTemplate : public LabelFixture {
protected:
    QByteArray fill(const QByteArray& templ, double labels) {
        writeAppFile(QStringLiteral("BRCD.txt"), templ);
        BarcodeFromTemplate(QStringLiteral("A001"), QStringLiteral("90000001"), labels);
        return devTxt();
    }
    void setPMeter(const QVariant& barc, const QVariant& pad) {
        gMainConn.exec(QStringLiteral("UPDATE PMeter SET BARC = ?, BRCDPad = ? WHERE INSTDIR = ?"),
                       {barc, pad, gInstDir});
    }
};

TEST(LabelTemplateQuantity, RoundedUpAtLeastOneAndPadded) {
    struct Case {
        double labels;
        const char* barc;
        qint64 q;
    };
    // Labels are divided by the leading whole number of BARC and rounded up, with 1 as the least
    // result: 7 labels at 3 give 3. BARC 2.9 divides by 2, so 5 labels give 3. An empty, zero,
    // negative or unreadable BARC divides by 1.
    for (const Case& c : {Case{7, "3", 3}, Case{6, "3", 2}, Case{5, "2", 3}, Case{4, "2", 2},
                          Case{0, "2", 1}, Case{2.5, "1", 3}, Case{-4, "1", 1}, Case{5, "", 5},
                          Case{5, "0", 5}, Case{5, "-2", 5}, Case{5, "2.9", 3}, Case{5, "x", 5}})
        EXPECT_EQ(TemplatePrintQuantity(c.labels, QLatin1String(c.barc)), c.q)
            << c.labels << " labels, BARC " << c.barc;
    // The pad is a least width: 3 becomes 0003, while 12345 keeps its five digits, as cutting it
    // would change the number of labels printed.
    EXPECT_EQ(TemplateQuantityText(3, QStringLiteral("4")), "0003");
    EXPECT_EQ(TemplateQuantityText(12345, QStringLiteral("4")), "12345");
    EXPECT_EQ(TemplateQuantityText(1234, QStringLiteral("4")), "1234");
    for (const char* none : {"", "0", "x", "-3"})
        EXPECT_EQ(TemplateQuantityText(3, QLatin1String(none)), "3");
}

TEST_F(LabelTemplate, TagsFilledFromBatchBillAndItem) {
    setPMeter(QStringLiteral("3"), QStringLiteral("4"));
    // 7 labels at BARC 3 make 3, padded to 0003. The output ends in CR LF although this template
    // has no line end.
    EXPECT_EQ(fill("<ICODE>|<LOTNO>|<MRP>|<QTY>", 7), "A001|90000001|500|0003\r\n");
    setPMeter(QStringLiteral("3"), QVariant());
    EXPECT_EQ(fill("<QTY>", 6), "2\r\n");

    // LF and CR LF are mixed here, and each has to come out as it went in. Tags match by case, so
    // the lower-case ones stay as plain text, like the unknown one. The literal is split after
    // \x02 because E is a hex digit and would join the escape.
    const QByteArray all =
        "<BHNO>|<STYLE>|<ICODE>|<INAME>|<MRP>|<SRATE>|<PRATE>|<NRATE>|<LOTNO>|<SSIZE>|<COLOUR>|<"
        "AGE>\n"
        "<MFG>|<MFG#DD/MM>|<MFG#MM/YY>|<MFG#MM/YYYY>|<EXP>|<EXP#DD/MM>|<EXP#MM/YY>|<EXP#MM/"
        "YYYY>\r\n"
        "<PDATE>|<PCODE>|<PRCODE>|<CATEGORY>|<COMPANY>|<IEXTRA1>|<IEXTRA2>|<IEXTRA6>|<HSN>|<UNIT>\n"
        "<ITEMDESC>|<CDATE>|<QTY>|<QTY>|<qty>|<MFG#dd/mm>|<NOTAG>|\x02"
        "END";
    // The unset MFG prints as a blank date mask, but its # forms print nothing. The quantity is 1,
    // since 2 labels at BARC 3 round up.
    EXPECT_EQ(fill(all, 2),
              "B1|CASUAL|A001|COTTON SHIRT|500|450|300|320|90000001|XL|RED|ADULT\n"
              "  /  /    ||||2026-03-31|31/03|03/26|03/2026\r\n"
              "2024-03-28|S001|CZZ|SHIRTS|ARVIND MILLS|COTTON||SLIM|6205|NOS\n"
              "FULL SLEEVE|09/04/2024|1|1|<qty>|<MFG#dd/mm>|<NOTAG>|\x02"
              "END\r\n");
}

TEST_F(LabelTemplate, DatesCompanyAndOpeningStock) {
    // A Mfg typed day first, a batch company of its own, a batch no bill brought.
    batch(QStringLiteral("A001"), QStringLiteral("B2"), QStringLiteral("90000002"), 500, 450,
          QStringLiteral("05/01/2026"), QStringLiteral("OPENING"), QStringLiteral("RAYMOND"));
    writeAppFile(QStringLiteral("BRCD.txt"),
                 "<MFG>|<MFG#DD/MM>|<MFG#MM/YYYY>|<COMPANY>|<PDATE>|<PCODE>|");
    BarcodeFromTemplate(QStringLiteral("A001"), QStringLiteral("90000002"), 1);
    // No Pur row is numbered OPENING, so PDATE and PCODE are empty. PCODE therefore depends on the
    // bill, as the batch itself does have supplier S001.
    EXPECT_EQ(devTxt(), "05/01/2026|05/01|01/2026|RAYMOND|||\r\n");
    // Not a date: the "#" forms are empty; the stored text stays.
    exec(QStringLiteral("UPDATE Batch SET MFG = 'JAN-26', COMPANY = '' WHERE LotNo = '90000002'"));
    BarcodeFromTemplate(QStringLiteral("A001"), QStringLiteral("90000002"), 1);
    // An empty batch company falls back to the item's, just as a Null one does.
    EXPECT_EQ(devTxt(), "JAN-26|||ARVIND MILLS|||\r\n");
    // A value's line end or quote-breaking control character is removed; a
    // value holding a tag's text is printed as it stands.
    exec(QStringLiteral("UPDATE Batch SET IName = ? WHERE LotNo = '90000002'"),
         {QStringLiteral("SHIRT\r\nP9 <QTY>")});
    writeAppFile(QStringLiteral("BRCD.txt"), "A\"<INAME>\"\r\n<QTY>");
    BarcodeFromTemplate(QStringLiteral("A001"), QStringLiteral("90000002"), 1);
    // Filled values are not searched for tags again, so the one inside the name survives while the
    // template's own on the next line becomes 1.
    EXPECT_EQ(devTxt(), "A\"SHIRTP9 <QTY>\"\r\n1\r\n");
}

TEST_F(LabelTemplate, MissingBatchOrTemplate) {
    writeAppFile(QStringLiteral("brcd.TXT"), "[<ICODE>|<MRP>|<MFG>|<AGE>|<CDATE>|<QTY>]");
    // The template is found whatever the case of its name. Without a batch its tags are emptied,
    // MFG giving no date mask either, while the date and quantity are still filled.
    BarcodeFromTemplate(QStringLiteral("A001"), QStringLiteral("99999999"), 3);
    EXPECT_EQ(devTxt(), "[||||09/04/2024|3]\r\n");
    QFile::remove(gAppFolder + QStringLiteral("/brcd.TXT"));
    BarcodeFromTemplate(QStringLiteral("A001"), QStringLiteral("90000001"), 3);
    // With no template, a lone line end still replaces the labels of the call before.
    EXPECT_EQ(devTxt(), "\r\n");
}

TEST(LabelTemplateTags, HelpTextLines) {
    const QString text = BarcodeTemplateTags();
    ASSERT_TRUE(text.endsWith(QLatin1Char('\r')));
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    // The last CR is cut off first, or the split would add an empty 36th entry.
    const QStringList lines = text.chopped(1).split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 35);
    EXPECT_EQ(lines.first(), "<BHNO> : BR_Bhno");
    EXPECT_EQ(lines[11], "<MFG> : BR_MFG");
    EXPECT_EQ(lines[28], "<IEXTRA5> : BR_IEXTRA5");
    EXPECT_EQ(lines.mid(29), (QStringList{"<IEXTRA6>  :  BR_IEXTRA6", "<HSN>  :  BR_HSN",
                                          "<UNIT>  :  BR_UNIT", "<ITEMDESC>  :  BR_ITEMDESC",
                                          "<CDATE>  :  CURRENT DATE", "<QTY>  :  BR_QNTY"}));
    EXPECT_FALSE(text.contains(QStringLiteral("<AGE>")));
    // Every tag of the help text is one the template fill replaces.
    const TemplateValues v = TemplateTagValues(std::nullopt, std::nullopt, QVariant(), QString(),
                                               QString(), QDate(2024, 4, 9), QStringLiteral("1"));
    // The 35 tags of the help text and AGE, which is filled but not listed there.
    EXPECT_EQ(v.tags.size(), 36);
    // Some lines have one blank before the colon and some two; the text up to the first blank is
    // the tag in both.
    for (const QString& l : lines)
        EXPECT_TRUE(v.tags.contains(l.section(QLatin1Char(' '), 0, 0))) << l.toStdString();
}
