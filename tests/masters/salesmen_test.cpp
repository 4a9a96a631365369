/*
 * Checks the salesman master straight against a scratch company store: proposing and saving codes,
 * refusing bad or duplicate entries, deleting, writing the ID card file and working out
 * commission. Each test opens its own installation and store, and bill rows are written with plain
 * SQL because only their columns matter here. SaveSalesman returns a refusal or nothing, so a
 * successful save reads as EXPECT_FALSE. It can also change the entry passed to it, such as its
 * code, which is why the tests hand it named variables.
 */
#include "masters/salesmen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "db/app_error.h"
#include "masters/master_code.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

// The tests declare inst before the Db, so the installation is destroyed after the connection to
// the store inside it.
Db smanDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("Salesmen"), QStringLiteral("salesmen"), schema::Store::Company);
    return db;
}

// Leaves the id at its default, which marks a new salesman; an update needs the id of the stored
// row.
SalesmanEntry salesman(const QString& code, const QString& name, double commission = 0) {
    SalesmanEntry e;
    e.code = code;
    e.name = name;
    e.commission = commission;
    return e;
}

// Quantity is fixed at 1, so Rate and Total are equal and the report's quantity total equals its
// number of lines. icomm is a QVariant so that a test can store NULL as well as 0; in both cases
// the report falls back to the salesman's own percent.
void addLine(const Db& db, const QString& bill, QDate date, const QString& sman, double total,
             double disc, QVariant icomm, double scomm,
             const QString& recType = QStringLiteral("S")) {
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, Vdate, SMan, Iname, Qnty, Rate, Total, Disc, "
                       "ICOMM, SCOMM, Rec_Type, COUNTERNO) VALUES (?, ?, ?, 'ITEM', 1, ?, ?, ?, "
                       "?, ?, ?, 'B')"),
        {bill, SqlDateParam(date), sman, total, total, disc, icomm, scomm, recType});
}

// The salesman of the bill can differ from the one on its lines, and DiscRate is a percentage
// taken off on top of the line discount.
void addBill(const Db& db, const QString& bill, const QString& sman, double discRate) {
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, SMan, DiscRate) VALUES (?, ?, ?)"),
            {bill, sman, discRate});
}

}  // namespace

TEST(Salesmen, NewSalesmanGetsCodeAndCardBarcode) {
    TestInstallation inst;
    Db db = smanDb(inst);
    // A proposal is the first three letters of the name and a number, 001 here because the store
    // holds no salesman yet.
    const QString code = ProposeMasterCode(db, MasterCode::Salesman, QStringLiteral("RAMESH"));
    const QString card = ProposeMasterCode(db, MasterCode::SalesmanCard, QStringLiteral("RAMESH"));
    EXPECT_EQ(code, QStringLiteral("RAM001"));
    EXPECT_EQ(card, QStringLiteral("RAM001"));
    SalesmanEntry first = salesman(code, QStringLiteral("ramesh"), 2);
    EXPECT_FALSE(SaveSalesman(db, first, card));
    auto s = FindSalesman(db, QStringLiteral("ram001"));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->name, QStringLiteral("RAMESH"));
    EXPECT_EQ(s->barCode, QStringLiteral("RAM001"));

    // Saving the loaded salesman updates him and keeps the barcode.
    SalesmanEntry again = salesman(code, QStringLiteral("RAMESH K"), 3);
    // With the id set, the save changes the stored row instead of being refused for a code already
    // in use.
    again.id = s->id;
    // The card code passed in only fills a missing barcode, so "OTHER" does not replace RAM001.
    EXPECT_FALSE(SaveSalesman(db, again, QStringLiteral("OTHER")));
    s = LoadSalesman(db, s->id);
    EXPECT_EQ(s->name, QStringLiteral("RAMESH K"));
    EXPECT_EQ(s->barCode, QStringLiteral("RAM001"));
    EXPECT_DOUBLE_EQ(s->commission, 3);
    EXPECT_EQ(LoadSalesmen(db).size(), 1);

    // A new salesman under a code or name already held is refused, naming the holder.
    SalesmanEntry code2 = salesman(QStringLiteral("ram001"), QStringLiteral("RAJU"));
    // No card code is passed here and the clash is refused; the last test passes the proposed code
    // as card code and gets the next number instead.
    const auto r = SaveSalesman(db, code2, QString());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "Salesman RAM001 (RAMESH K) already has this code.");
    EXPECT_EQ(r->field, int(SalesmanField::Code));
    SalesmanEntry name2 = salesman(QStringLiteral("RAJ001"), QStringLiteral("Ramesh k"));
    EXPECT_EQ(SaveSalesman(db, name2, QString())->message,
              "Salesman RAM001 (RAMESH K) already has this name.");
    EXPECT_EQ(LoadSalesmen(db).size(), 1);
}

TEST(Salesmen, SaveRefusals) {
    // An empty text means the entry is accepted. The commission limit is inclusive, so 100 passes
    // and 100.5 does not, and 51 letters are one more than a code may have.
    struct Case {
        SalesmanEntry e;
        QString text;
    } cases[] = {
        {salesman(QStringLiteral("A001"), QString()), QStringLiteral("Invalid Item Name ")},
        {salesman(QString(), QStringLiteral("A")), QStringLiteral("Invalid Item Code")},
        {salesman(QStringLiteral("A001"), QStringLiteral("A"), 100.5),
         QStringLiteral("Invalid Commission Amount !!")},
        {salesman(QStringLiteral("A001"), QStringLiteral("A"), 100), QString()},
        {salesman(QStringLiteral("A001"), QStringLiteral("A"), -1), QString()},
        {salesman(QString(51, QLatin1Char('A')), QStringLiteral("A")),
         QStringLiteral("Code is too long: at most 50 characters.")},
    };
    // value_or turns "no refusal" into an empty message, so accepted and refused rows share one
    // comparison.
    for (const Case& c : cases)
        EXPECT_EQ(SalesmanRefusal(c.e).value_or(Refusal{}).message, c.text) << c.e.commission;

    TestInstallation inst;
    Db db = smanDb(inst);
    // SaveSalesman has to apply the same check itself and leave the table empty, even if its
    // caller did not ask first.
    SalesmanEntry tooMuch = salesman(QStringLiteral("A001"), QStringLiteral("A"), 100.5);
    EXPECT_EQ(SaveSalesman(db, tooMuch, {})->message,
              QStringLiteral("Invalid Commission Amount !!"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SMan")).toInt(), 0);
}

TEST(Salesmen, UsedOnALineCannotBeDeletedAndTheRefusalNamesTheBills) {
    TestInstallation inst;
    Db db = smanDb(inst);
    SalesmanEntry ram = salesman(QStringLiteral("RAM001"), QStringLiteral("RAMESH"));
    SalesmanEntry sur = salesman(QStringLiteral("SUR001"), QStringLiteral("SURESH"));
    ASSERT_FALSE(SaveSalesman(db, ram, QStringLiteral("RAM001")));
    ASSERT_FALSE(SaveSalesman(db, sur, QStringLiteral("SUR001")));
    const qint64 ramId = FindSalesman(db, QStringLiteral("RAM001"))->id;
    const qint64 surId = FindSalesman(db, QStringLiteral("SUR001"))->id;
    // Bill 7 has two lines, yet the refusal counts bills: 3, 5, 7 and 9. It names the first three
    // and reports the last as "1 more". The lines carry the code in lower case and are of type R,
    // and they still block the delete.
    for (const char* bill : {"7", "7", "3", "5", "9"})
        addLine(db, QString::fromLatin1(bill), QDate(2026, 5, 1), QStringLiteral("ram001"), 100, 0,
                0, 0, QStringLiteral("R"));
    EXPECT_EQ(SalesmanLinesRefusal(db, ramId),
              "Transaction  exist in this Sales Man !! Can't Delete\nUsed by bill 3, bill 5, bill "
              "7 and 1 more.");
    EXPECT_EQ(SalesmanLinesRefusal(db, surId), "");
    EXPECT_EQ(DeleteSalesman(db, ramId), SalesmanDelete::HasLines);
    // An id of 0 stands for no salesman and gives its own result, apart from the one for a
    // salesman still in use.
    EXPECT_EQ(DeleteSalesman(db, 0), SalesmanDelete::NoCode);
    EXPECT_EQ(DeleteSalesman(db, surId), SalesmanDelete::Deleted);
    EXPECT_TRUE(LoadSalesman(db, ramId).has_value());
    EXPECT_FALSE(LoadSalesman(db, surId).has_value());
}

TEST(Salesmen, IdCardFile) {
    TestInstallation inst;
    Db db = smanDb(inst);
    SalesmanEntry e = salesman(QStringLiteral("RAM001"), QStringLiteral("RAMESH"));
    // The blanks around the address are there to be trimmed: the card shows "12 MG ROAD".
    e.add1 = QStringLiteral(" 12 MG ROAD ");
    e.add2 = QStringLiteral("PUNE");
    e.mobile = QStringLiteral("9876543210");
    ASSERT_FALSE(SaveSalesman(db, e, QString()));
    // No barcode yet: one is proposed from the name and stored.
    EXPECT_EQ(EnsureSalesmanCardCode(db, QStringLiteral("RAM001")), QStringLiteral("RAM001"));
    EXPECT_EQ(FindSalesman(db, QStringLiteral("RAM001"))->barCode, QStringLiteral("RAM001"));

    const QString folder = inst.folder();
    ASSERT_TRUE(WriteSalesmanCard(db, folder, QStringLiteral("RAM001"), QStringLiteral("MY SHOP")));
    QFile f(folder + QStringLiteral("/DEV.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte, with CR LF after each command. The phone is left empty, so its line
    // starts with the comma in front of the mobile number.
    const QByteArray expected =
        "ON,D\r\nQ304,1\r\nq405\r\nS2\r\nD7\r\nZT\r\nJF\r\nN\r\n"
        "A18,6,0,4,2,2,N,\"MY SHOP\"\r\n"
        "B13,107,0,1,2,0,59,B,\"RAM001\"\r\n"
        "A13,70,0,1,2,2,N,\"RAMESH\"\r\n"
        "A17,197,0,2,1,1,N,\"12 MG ROAD\"\r\n"
        "A17,224,0,2,1,1,N,\"PUNE\"\r\n"
        "A18,249,0,2,1,1,N,\", 9876543210\"\r\n"
        "P1\r\nN\r\n";
    EXPECT_EQ(f.readAll(), expected);
    // f is opened again after each rewrite, and a QFile that is still open cannot be opened a
    // second time.
    f.close();

    // A quote in an address stays inside its field.
    e.add1 = QStringLiteral("SHOP \"A\" LANE");
    // This second save of e is not refused as a duplicate, so the first one has left the new row's
    // id in it.
    ASSERT_FALSE(SaveSalesman(db, e, QString()));
    ASSERT_TRUE(WriteSalesmanCard(db, folder, QStringLiteral("RAM001"), QStringLiteral("MY SHOP")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("A17,197,0,2,1,1,N,\"SHOP \\\"A\\\" LANE\"\r\n"));
    f.close();

    // A line end in a stored value (an import, an older program) neither
    // ends the field nor adds a command.
    db.exec(QStringLiteral("UPDATE SMan SET Add2 = ? WHERE SCode = 'RAM001'"), {QStringLiteral("PUNE\r\nP99")});
    ASSERT_TRUE(WriteSalesmanCard(db, folder, QStringLiteral("RAM001"), QStringLiteral("MY SHOP")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Had the line end been kept, P99 would stand on a line of its own and read as a command, like
    // the closing P1.
    EXPECT_TRUE(f.readAll().contains("A17,224,0,2,1,1,N,\"PUNEP99\"\r\nA18,249"));
    f.close();

    // An unknown barcode leaves the file empty.
    EXPECT_FALSE(
        WriteSalesmanCard(db, folder, QStringLiteral("NONE01"), QStringLiteral("MY SHOP")));
    EXPECT_EQ(QFile(folder + QStringLiteral("/DEV.txt")).size(), 0);
}

TEST(Salesmen, CommissionReport) {
    TestInstallation inst;
    Db db = smanDb(inst);
    SalesmanEntry samEntry = salesman(QStringLiteral("S1"), QStringLiteral("SAM"), 1.5);
    SalesmanEntry tomEntry = salesman(QStringLiteral("T1"), QStringLiteral("TOM"), 4);
    ASSERT_FALSE(SaveSalesman(db, samEntry, {}));
    ASSERT_FALSE(SaveSalesman(db, tomEntry, {}));
    const QDate d(2026, 5, 5);
    // B1 belongs to SAM, and a report for one salesman goes by the bill's salesman, so TOM's line
    // on B1 is listed under SAM too.
    addBill(db, QStringLiteral("B1"), QStringLiteral("S1"), 0);
    addLine(db, QStringLiteral("B1"), d, QStringLiteral("S1"), 500, 0, 2, 10);  // own 2 %
    addLine(db, QStringLiteral("B1"), d, QStringLiteral("S1"), 200, 0, QVariant(),
            0);  // SAM's 1.5 %
    addLine(db, QStringLiteral("B1"), d, QStringLiteral("T1"), 100, 0, 0,
            0);  // TOM's line on SAM's bill
    addBill(db, QStringLiteral("B2"), QStringLiteral("T1"), 10);
    // 1000 less 5 % is 950, and less the bill's 10 % is 855; TOM's 4 % of that is 34.2.
    addLine(db, QStringLiteral("B2"), d, QStringLiteral("T1"), 1000, 5, 0, 0);  // net 855
    addLine(db, QStringLiteral("B3"), d.addDays(30), QStringLiteral("S1"), 100, 0, 0,
            0);  // outside
    // A line of type R earns no commission, although its date and salesman fit.
    addLine(db, QStringLiteral("B4"), d, QStringLiteral("S1"), 100, 0, 0, 0, QStringLiteral("R"));
    // Another workstation's line still being typed under a saved bill's number.
    db.exec(QStringLiteral("INSERT INTO Sld (Billno, Vdate, SMan, Iname, Qnty, Rate, Total, "
                           "Rec_Type, COUNTERNO, ComputerName) VALUES ('B1', ?, 'S1', 'ITEM', 1, "
                           "300, 300, 'S', '1', 'TILL-2')"),
            {SqlDateParam(d)});

    const CommissionReport sam = SalesmanCommission(db, QStringLiteral("S1"), d, d);
    // The three saved lines of B1; the 300 from TILL-2 is left out although its bill number, date
    // and salesman all match.
    ASSERT_EQ(sam.lines.size(), 3);
    EXPECT_DOUBLE_EQ(sam.lines[0].commissionByPercent, 10);
    // 2 % of 500 gives 10, and the fixed amount of 10 stored on the line is added to it.
    EXPECT_DOUBLE_EQ(sam.lines[0].commissionTotal, 20);
    EXPECT_DOUBLE_EQ(sam.lines[1].commissionPercent, 1.5);
    EXPECT_DOUBLE_EQ(sam.lines[1].commissionByPercent, 3);
    EXPECT_DOUBLE_EQ(sam.lines[2].commissionPercent, 4);  // its own salesman's percent
    EXPECT_EQ(sam.lines[2].salesmanName, QStringLiteral("TOM"));
    EXPECT_DOUBLE_EQ(sam.totals.netAmount, 800);
    // The percent total is a plain sum, 2 + 1.5 + 4, and the commission total is 20 + 3 + 4.
    EXPECT_DOUBLE_EQ(sam.totals.commissionPercent, 7.5);
    EXPECT_DOUBLE_EQ(sam.totals.commissionTotal, 27);

    // Every salesman: each line takes its own salesman's percent.
    const CommissionReport all = SalesmanCommission(db, QString(), d, d);
    // An empty code means no filter by salesman, so TOM's own bill B2 joins the three lines of B1.
    ASSERT_EQ(all.lines.size(), 4);
    EXPECT_NEAR(*all.lines[3].netAmount, 855, 1e-9);
    EXPECT_DOUBLE_EQ(all.lines[3].commissionPercent, 4);
    EXPECT_NEAR(all.lines[3].commissionByPercent, 34.2, 1e-9);
    EXPECT_DOUBLE_EQ(all.totals.qty, 4);

    const CommissionReport none =
        SalesmanCommission(db, QStringLiteral("S1"), d.addDays(1), d.addDays(2));
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_DOUBLE_EQ(none.totals.commissionTotal, 0);
}

TEST(Salesmen, ProposedCodeSavedMeanwhileElsewhereGivesTheNextCode) {
    TestInstallation inst;
    Db db = smanDb(inst);
    const QString mine = ProposeMasterCode(db, MasterCode::Salesman, QStringLiteral("RAMESH"));
    const QString theirs = ProposeMasterCode(db, MasterCode::Salesman, QStringLiteral("RAMAN"));
    // Proposing reserves nothing: RAMESH and RAMAN share the letters RAM, so both get RAM001 until
    // one is saved.
    ASSERT_EQ(mine, theirs);
    SalesmanEntry raman = salesman(theirs, QStringLiteral("RAMAN"), 1);
    SalesmanEntry ramesh = salesman(mine, QStringLiteral("RAMESH"), 2);
    EXPECT_FALSE(SaveSalesman(db, raman, theirs));
    EXPECT_FALSE(SaveSalesman(db, ramesh, mine));
    // The save wrote the new number back into the entry, and the caller has to read it from there
    // since mine still holds RAM001. The barcode moved on with it.
    EXPECT_EQ(ramesh.code, QStringLiteral("RAM002"));
    EXPECT_EQ(FindSalesman(db, QStringLiteral("RAM001"))->name, QStringLiteral("RAMAN"));
    auto second = FindSalesman(db, QStringLiteral("RAM002"));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->name, QStringLiteral("RAMESH"));
    EXPECT_EQ(second->barCode, QStringLiteral("RAM002"));
}
