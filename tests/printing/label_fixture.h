/*
 * Seeds the databases with one shirt batch, A001/B1 with lot 90000001, MRP 500 and sale rate 450,
 * and reads back what a label writer leaves in DEV.txt. SetUp adds its rows to what the base
 * fixture prepares, so the base has to run first. Tests add further rows through the item and
 * batch helpers, which fill the remaining columns with fixed values. ShirtBatch holds the same
 * figures as a plain struct for tests without a database, so a change to one belongs in the other
 * too.
 */
#pragma once
// One shirt batch with its item and purchase bill, price codes A0 "Z" and
// A3 "C", for the label writer, template and label row tests.
#include <QFile>

#include "printing/labels/label_data.h"
#include "printing/report_stream.h"
#include "staging_fixture.h"

class LabelFixture : public StagingFixture {
protected:
    void SetUp() override {
        StagingFixture::SetUp();
        // PMeter has to exist before the insert below, which sets the price code letters: 300 is
        // coded CZZ, and 320 gives CZ because its 2 has no letter.
        schema::EnsureTables(gMainConn,
                             {*schema::findTable(schema::Store::Main, QStringLiteral("PMeter")),
                              *schema::findTable(schema::Store::Main, QStringLiteral("SMS"))});
        gMainConn.exec(
            QStringLiteral("INSERT INTO PMeter (INSTDIR, A0, A3, BARC) VALUES (?, 'Z', 'C', '1')"),
            {gInstDir});
        gMainConn.exec(
            QStringLiteral("UPDATE MComp SET EMail = 'care@arvind.in' WHERE INSTDIR = ?"),
            {gInstDir});
        // The name is a global that outlives the test, so TearDown needs the old value.
        savedCompany = gCompanyName;
        gCompanyName = QStringLiteral("ARVIND STORES");
        item(QStringLiteral("A001"), QStringLiteral("COTTON SHIRT"), QStringLiteral("NOS"),
             QStringLiteral("ARVIND MILLS"), QStringLiteral("FULL SLEEVE"));
        batch(QStringLiteral("A001"), QStringLiteral("B1"), QStringLiteral("90000001"), 500, 450);
        exec(
            QStringLiteral("INSERT INTO Pur (SR, Billno, Vdate, Acno, Acname) "
                           "VALUES ('P', 'P0000007', '2024-03-28', 'S001', 'SUPREME TEXTILES')"));
    }
    void TearDown() override {
        gCompanyName = savedCompany;
        StagingFixture::TearDown();
    }

    // The bound values follow the column list, so company goes before packing although the
    // parameters come the other way round.
    void item(const QString& icode, const QString& iname, const QVariant& packing,
              const QVariant& company = QVariant(), const QVariant& itemDisc = QVariant()) const {
        exec(QStringLiteral(
                 "INSERT INTO Product (ICode, IName, IGroup, Company, Packing, ITEMDISC, HSNCODE, "
                 "AgeCategory, EXTRA1, EXTRA6) VALUES (?, ?, 'SHIRTS', ?, ?, ?, '6205', 'ADULT', "
                 "'COTTON', 'SLIM')"),
             {icode, iname, company, packing, itemDisc});
    }
    // The default billNo ties the batch to the Pur row of SetUp; a number without such a row makes
    // a batch that no bill brought.
    void batch(const QString& icode, const QString& bhno, const QString& lot, double mrp,
               double srate, const QVariant& mfg = QVariant(),
               const QVariant& billNo = QStringLiteral("P0000007"),
               const QVariant& company = QVariant()) const {
        exec(QStringLiteral(
                 "INSERT INTO Batch (SR, Bhno, ICode, IName, Mrp, SRate, PRate, NRate, LotNo, "
                 "Colour, SSize, PCode, BILLNO, MFG, EXP, STYLE, COMPANY) "
                 "VALUES ('P', ?, ?, 'COTTON SHIRT', ?, ?, 300, 320, ?, 'RED', 'XL', 'S001', ?, "
                 "?, '2026-03-31', 'CASUAL', ?)"),
             {bhno, icode, mrp, srate, lot, billNo, mfg, company});
    }
    QByteArray devTxt() const {
        QFile f(DevTxtPath());
        // The marker keeps a file that was never written apart from an empty one, which some
        // layouts rightly leave when no batch is found.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no DEV.txt>");
    }
    void writeAppFile(const QString& name, const QByteArray& bytes) const {
        QFile f(gAppFolder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QString savedCompany;
};

// The batch of the fixture as the writers get it, for the tests of the
// layouts alone.
inline LabelBatch ShirtBatch() {
    LabelBatch b;
    b.icode = QStringLiteral("A001");
    b.iname = QStringLiteral("COTTON SHIRT");
    b.bhno = QStringLiteral("B1");
    b.lotNo = QStringLiteral("90000001");
    b.colour = QStringLiteral("RED");
    b.ssize = QStringLiteral("XL");
    b.pcode = QStringLiteral("S001");
    b.mrp = 500.0;
    b.srate = 450.0;
    b.prate = 300.0;
    b.nrate = 320.0;
    return b;
}
