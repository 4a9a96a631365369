// What "Import" writes from a listed sheet: the check that refuses before
// anything is written, parties, items and their masters, and stock as
// opening stock or as working lines of a purchase bill, all in one action.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <mutex>
#include <thread>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "exchange/sheet_import.h"
#include "purchase/purchase_bill.h"
#include "table_rows.h"
#include "test_env.h"

namespace {

// A listed sheet: rows given as their cells, sheet rows counted from 2.
SheetListing sheetOf(SheetKind kind, const QList<QStringList>& rows) {
    // Builds a listing without a file. Short rows are filled with empty cells up to the layout's
    // width, so a test gives only the cells it cares about.
    SheetListing l;
    l.kind = kind;
    const qsizetype n = LayoutOf(kind).columns.size();
    // Row 1 of a real sheet holds the titles, so the first data row is 2; the refusal messages
    // quote this number.
    int sheetRow = 2;
    // Taken by value, because the padding must not change the caller's rows.
    for (QStringList cells : rows) {
        while (cells.size() < n) cells << QString();
        l.rows << SheetRow{sheetRow++, cells};
    }
    return l;
}
// One tick per row, in the same order as the rows.
QList<bool> allTicked(const SheetListing& l) { return QList<bool>(l.rows.size(), true); }

// The kind goes into the last of 18 columns. Tests that need a state, an opening debit or a GSTIN
// set cells 4, 12 and 15 themselves.
QStringList partyRow(const char* code, const char* name, const char* kind) {
    QStringList r(18);
    r[0] = QStringLiteral("M/S");
    r[1] = QString::fromUtf8(code);
    r[2] = QString::fromUtf8(name);
    r[17] = QString::fromUtf8(kind);
    return r;
}

// Name and company are written in small letters on purpose, so that the tests can see them stored
// in capitals. An empty barcode leaves cell 13 blank.
QStringList itemRow(const char* code, const char* category, const char* gst,
                    const char* barcode = "") {
    QStringList r(19);
    r[0] = QString::fromUtf8(code);
    r[1] = QStringLiteral("item ") + QString::fromUtf8(code);
    r[2] = QString::fromUtf8(category);
    r[3] = QStringLiteral("acme");
    r[4] = QString::fromUtf8(gst);
    r[8] = QStringLiteral("299");
    r[13] = QString::fromUtf8(barcode);
    return r;
}

// A stock row without barcode (21 columns); the barcode sheet puts the
// barcode in front.
QStringList stockRow(const char* code, const char* qty, const char* mrp = "299",
                     const char* prate = "40", const char* nrate = "42") {
    // The cells the tests change later are 2 for the colour, 8 quantity, 9 sale rate, 10 MRP and
    // 17 the manufacturing date. 11 and 12 hold the purchase and net rates and 13 the GST rate.
    QStringList r(21);
    r[0] = QString::fromUtf8(code);
    r[1] = QStringLiteral("SOAP");
    r[3] = QStringLiteral("SOAPS");
    r[5] = QStringLiteral("LUX");
    r[8] = QString::fromUtf8(qty);
    r[9] = QStringLiteral("50");
    r[10] = QString::fromUtf8(mrp);
    r[11] = QString::fromUtf8(prate);
    r[12] = QString::fromUtf8(nrate);
    r[13] = QStringLiteral("18");
    r[19] = QStringLiteral("SUP1");
    return r;
}
// The rates come before the MRP here but after it in stockRow, so arguments cannot be moved from
// one helper to the other unchanged. Every cell index is one higher than in stockRow.
QStringList barcodeRow(const char* barcode, const char* code, const char* qty,
                       const char* prate = "40", const char* nrate = "42",
                       const char* mrp = "299") {
    return QStringList{QString::fromUtf8(barcode)} + stockRow(code, qty, mrp, prate, nrate);
}

// Each test starts from a scratch company with no tax rows and a clock fixed at 30 April 2024;
// import() runs a listing against gCompanyConn with every row ticked.
class SheetImport : public ::testing::Test {
protected:
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    const QString me = QStringLiteral("TILL-1");

    void SetUp() override {
        OpenScratchCompany(inst);
        gCompanyConn.exec(QStringLiteral("DELETE FROM Tax"));
    }
    // The context for opening stock: not a purchase, an empty bill, this workstation and the
    // import date.
    SheetImportContext opening() const { return {false, {}, me, QDate(2024, 4, 30)}; }
    // Gives back the refusals; an empty list means that the sheet was imported.
    QStringList import(const SheetListing& l, const SheetImportContext& c) {
        return ImportSheet(gCompanyConn, l.kind, l, allTicked(l), c);
    }
    QStringList import(const SheetListing& l) { return import(l, opening()); }
    static QVariant value(const char* sql, const QVariantList& v = {}) {
        return gCompanyConn.scalar(QString::fromUtf8(sql), v);
    }
    static int count(const char* sql, const QVariantList& v = {}) { return value(sql, v).toInt(); }
    static QList<QVariantList> rows(const char* sql, const QVariantList& v = {}) {
        return gCompanyConn.rows(QString::fromUtf8(sql), v);
    }
    // Joins the fields of each row with a bar, so whole tables can be compared as text. A NULL and
    // an empty text look the same here.
    static QStringList rowsAsText(const char* sql) {
        QStringList out;
        for (const QVariantList& r : rows(sql)) out << QVariant(r).toStringList().join('|');
        return out;
    }
};

TEST_F(SheetImport, ChecksRefuseNamingRowAndColumnAndWriteNothing) {
    QStringList qty = stockRow("A1", "5");
    // The faulty quantity is in the fourth row, after three good ones, so the check has to go
    // through the whole sheet before anything is written.
    QList<QStringList> stockRows{stockRow("A1", "5"), stockRow("A2", "1,500"), stockRow("A3", "2"),
                                 qty};
    // Cell 8 counted from 0 is column I, and the fourth data row is sheet row 5, as the message
    // says.
    stockRows[3][8] = QStringLiteral("12a");
    QStringList minLevel = itemRow("B1", "SOAPS", "18");
    minLevel[5] = QStringLiteral("2.5");
    // 21 digits, one more than a barcode may have.
    const QString longBarcode(21, QLatin1Char('7'));
    // itemRow takes a char pointer, so the bytes are kept in a named object that lives until the
    // rows are built.
    const QByteArray longBarcodeText = longBarcode.toUtf8();
    struct Case {
        SheetListing list;
        QStringList said;
    };
    // The second sheet has one fault in each of its three rows and all three are reported
    // together. The rate 12.75 gives S12.75%, which is 7 characters where 6 fit.
    const QList<Case> cases{
        {sheetOf(SheetKind::OpeningStock, stockRows),
         {"Row 5, column I (QTY): \"12a\" is not a number"}},
        {sheetOf(SheetKind::Products,
                 {minLevel, itemRow("B2", "SOAPS", "18", longBarcodeText.constData()),
                  itemRow("B3", "SOAPS", "12.75")}),
         {"Row 2, column F (MIN LEVEL): \"2.5\" is not a whole number",
          "Row 3, column N (BARCODE): 21 characters, more than the 20 it may hold",
          "Row 4, column E (GST(only number allowed, like 0,5,12,18,28)): the rate 12.75 makes the "
          "tax code "
          "S12.75%, longer than 6 characters"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(import(c.list), c.said);
        // Items, batches and groups are looked at separately, because the masters are tables of
        // their own and could be left behind.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM IGroup WHERE GName = 'SOAPS'"), 0);
    }
    // "1,500" reads as 1500 once the sheet is clean.
    stockRows.removeLast();
    ASSERT_EQ(import(sheetOf(SheetKind::OpeningStock, stockRows)), QStringList());
    EXPECT_EQ(NullVal(value("SELECT OpQty FROM Batch WHERE ICode = 'A2'")), 1500);
}

TEST_F(SheetImport, AListReadForAnotherKindIsNotImported) {
    const SheetListing l = sheetOf(SheetKind::Products, {itemRow("B1", "SOAPS", "18")});
    // The kind asked for is passed beside the listing, which remembers the kind it was read as;
    // the two must agree.
    EXPECT_EQ(ImportSheet(gCompanyConn, SheetKind::OpeningStock, l, allTicked(l), opening()),
              QStringList{kListOfAnotherKind});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 0);
}

TEST_F(SheetImport, ProgressStepsPerRowAndCancelStopsBeforeTheWrite) {
    const SheetListing l = sheetOf(
        SheetKind::Products,
        {itemRow("T1", "TOYS", "18"), itemRow("T2", "TOYS", "18"), itemRow("T3", "TOYS", "18")});
    QList<int> steps;
    // The callback is given the number of steps done, and returning false cancels. It is called
    // with 0, 1 and 2 and refuses at 2, so no fourth call follows.
    EXPECT_EQ(ImportSheet(gCompanyConn, l.kind, l, allTicked(l), opening(),
                          [&](int done) {
                              steps << done;
                              return done < 2;
                          }),
              QStringList{kSheetImportCancelled});
    EXPECT_EQ(steps, (QList<int>{0, 1, 2}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 0);
    steps.clear();
    // The ticks are matched to the rows by position, so T2 is left out.
    EXPECT_EQ(ImportSheet(gCompanyConn, l.kind, l, {true, false, true}, opening(),
                          [&](int done) {
                              steps << done;
                              return true;
                          }),
              QStringList());
    // Two steps for each listed row, the unticked one included: 3 rows make 6 calls, numbered 0 to
    // 5.
    EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 2);  // the unticked row writes nothing
}

// The failure comes after T1 and T2 have gone through, so only undoing the whole import can leave
// the tables empty.
TEST_F(SheetImport, AFailureOnTheThirdOfFiveRowsWritesNothing) {
    const SheetListing l =
        sheetOf(SheetKind::Products, {itemRow("T1", "TOYS", "18"), itemRow("T2", "TOYS", "18"),
                                      itemRow("T3", "TOYS", "18"), itemRow("T4", "TOYS", "18"),
                                      itemRow("T5", "TOYS", "18")});
    // The observer is set on the class and not on one connection; it throws when the insert of T3
    // comes by.
    Db::setStatementObserver([](const QString& sql, const QVariantList& v) {
        if (sql.startsWith(QLatin1String("INSERT INTO Product")) &&
            v.contains(QStringLiteral("T3")))
            throw AppError(QStringLiteral("the disk is full"));
    });
    // A failure in the middle of writing arrives as an exception, unlike the checks, which are
    // returned as a list.
    EXPECT_THROW(import(l), AppError);
    // Taken off at once, because it would otherwise stay in force for the tests that follow.
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 0);
    // The group and tax rows made on the way to T3 must go as well, not only the items.
    EXPECT_EQ(count("SELECT COUNT(*) FROM IGroup"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tax"), 0);
}

TEST_F(SheetImport, PartiesTakeGroupTypeStateAndBalance) {
    // The sheet brings this party again as "old1", which must be matched whatever its letter case
    // and must not overwrite it.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, Acname, GName) VALUES ('OLD1', 'KEPT', 'CASH')"));
    // Spaces around the name and small letters show that names are trimmed and put in capitals.
    QStringList customer = partyRow("C1", " ravi stores ", "C");
    customer[4] = QStringLiteral("29-Karnataka");
    customer[12] = QStringLiteral("1500");
    // C1 comes twice in the sheet, and the first row counts: the name TWICE must not appear.
    const SheetListing l =
        sheetOf(SheetKind::Parties,
                {customer, partyRow("C2", "lower c", "c"), partyRow("S1", "D'SOUZA TRADERS", "P"),
                 partyRow("old1", "REPLACED", "C"), partyRow("C1", "TWICE", "C")});
    ASSERT_EQ(import(l), QStringList());
    struct Want {
        const char* code;
        const char* name;
        const char* group;
        const char* type;
        const char* payment;
    };
    // The kind sets group and type: C makes a debtor of type C, P a creditor of type S. A small
    // "c" is read as C but kept as typed in PAYMENTTYPE, and OLD1 stays without either.
    for (const Want& w : {Want{"C1", "RAVI STORES", "SUNDRY DEBTORS", "C", "C"},
                          Want{"C2", "LOWER C", "SUNDRY DEBTORS", "C", "c"},
                          Want{"S1", "D'SOUZA TRADERS", "SUNDRY CREDITORS", "S", "P"},
                          Want{"OLD1", "KEPT", "CASH", "", ""}}) {
        SCOPED_TRACE(w.code);
        const auto r =
            rows("SELECT Acname, GName, ACType, PAYMENTTYPE FROM Head WHERE Acno = ?", {w.code});
        // Exactly one row per code, so the repeated C1 and the existing OLD1 are not doubled.
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(NullText(r[0][0]), w.name);
        EXPECT_EQ(NullText(r[0][1]), w.group);
        EXPECT_EQ(NullText(r[0][2]), w.type);
        EXPECT_EQ(NullText(r[0][3]), w.payment);
    }
    // The state is stored in the column named Fax, and the opening debit from cell 12 in Dr.
    EXPECT_EQ(NullText(value("SELECT Fax FROM Head WHERE Acno = 'C1'")), "29-Karnataka");
    EXPECT_EQ(NullVal(value("SELECT Dr FROM Head WHERE Acno = 'C1'")), 1500);
    // The apostrophe must survive the import and the supplier must show up in the list used for
    // choosing one.
    EXPECT_TRUE(FillSupplierList(gCompanyConn).contains(QStringLiteral("D'SOUZA TRADERS")));
}

// A party's GSTIN is checked as the account master checks it, against the
// row's state: a sheet with one of another state or a mistyped one writes
// nothing and names the cells; a right one is kept in capitals.
TEST_F(SheetImport, PartiesWithAWrongGstinAreRefusedNamingTheirCells) {
    // The code serves as the name too, so only the state and the GSTIN differ between the rows.
    auto party = [](const char* code, const char* state, const char* gstin) {
        QStringList r = partyRow(code, code, "C");
        r[4] = QString::fromLatin1(state);
        r[15] = QString::fromLatin1(gstin);
        return r;
    };
    // P1 has a number of state 27 under state 29, and P2 ends in W where V is right. P3 is the
    // same number as P1 in small letters but under its own state, and P4 has none; these two are
    // valid.
    const SheetListing wrong =
        sheetOf(SheetKind::Parties, {party("P1", "29-Karnataka", "27AAPFU0939F1ZV"),
                                     party("P2", "27-Maharashtra", "27AAPFU0939F1ZW"),
                                     party("P3", "27-Maharashtra", "27aapfu0939f1zv"),
                                     party("P4", "29-Karnataka", "")});
    const QStringList refusals = import(wrong);
    ASSERT_EQ(refusals.size(), 2) << refusals.join('|').toStdString();
    EXPECT_TRUE(refusals[0].contains("27-Maharashtra, but the state chosen is 29-Karnataka"))
        << refusals[0].toStdString();
    EXPECT_TRUE(refusals[1].contains("check character")) << refusals[1].toStdString();
    // P3 and P4 are not written either: one bad row holds back the whole sheet.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 0);

    // The two good rows are taken from the refused listing, so nothing but the removal of the bad
    // ones explains the success.
    const SheetListing right =
        sheetOf(SheetKind::Parties, {wrong.rows[2].cells, wrong.rows[3].cells});
    ASSERT_EQ(import(right), QStringList());
    EXPECT_EQ(NullText(value("SELECT VATNo FROM Head WHERE Acno = 'P3'")), "27AAPFU0939F1ZV");
    // A party without a GSTIN is accepted and its field stays blank.
    EXPECT_EQ(NullText(value("SELECT VATNo FROM Head WHERE Acno = 'P4'")), "");
}

// The sheet's state is read as the account master reads it (a code, the
// list's entry or the name alone) and kept as the list's entry; a GSTIN of
// another state than the one named, a GSTIN of no state's code and a state
// the list does not have are refused, nothing written.
TEST_F(SheetImport, PartyStatesByCodeOrNameAreCheckedAndKeptAsTheListsEntry) {
    auto party = [](const char* code, const char* state, const char* gstin) {
        QStringList r = partyRow(code, code, "C");
        r[4] = QString::fromLatin1(state);
        r[15] = QString::fromLatin1(gstin);
        return r;
    };
    // Each row stands beside a part of the refusal it must cause, so the two cannot drift apart.
    const struct {
        QStringList row;
        const char* refusal;
    } wrong[] = {
        {party("P1", "Karnataka", "27AAPFU0939F1ZV"),
         "27-Maharashtra, but the state chosen is 29-Karnataka"},
        {party("P2", "Bombay", ""), "Invalid State Bombay"},
        {party("P3", "", "00AAPFU0939F1ZB"), "first two digits, 00,"},
        {party("P4", "98", ""), "Invalid State 98"},
        {party("P5", "39", "39AAPFU0939F1ZQ"), "Invalid State 39"},
    };
    // This local list hides the fixture's rows() for the rest of the test.
    QList<QStringList> rows;
    for (const auto& w : wrong) rows << w.row;
    const QStringList refusals = import(sheetOf(SheetKind::Parties, rows));
    // One refusal for each row, in sheet order, is what allows the loop below to match them by
    // index; a different count would read past the end or pair them wrongly.
    ASSERT_EQ(refusals.size(), std::size(wrong)) << refusals.join('|').toStdString();
    for (qsizetype i = 0; i < refusals.size(); ++i)
        EXPECT_TRUE(refusals[i].contains(QLatin1String(wrong[i].refusal)))
            << refusals[i].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 0);

    // Accepted forms: a name in small letters with spaces around it, a bare code, another spelling
    // of Telangana, the full entry, and no state at all.
    ASSERT_EQ(import(sheetOf(SheetKind::Parties,
                             {party("R1", " maharashtra ", "27AAPFU0939F1ZV"),
                              party("R2", "29", "29AAGCB7383J1Z4"), party("R3", "Telengana", ""),
                              party("R4", "27-Maharashtra", ""), party("R5", "", "")})),
              QStringList());
    // What the account then holds: R2's 29 becomes 29-Karnataka, and R5's blank stays blank and is
    // not filled from anywhere.
    const struct {
        const char* code;
        const char* state;
    } kept[] = {{"R1", "27-Maharashtra"},
                {"R2", "29-Karnataka"},
                {"R3", "36-Telangana"},
                {"R4", "27-Maharashtra"},
                {"R5", ""}};
    for (const auto& k : kept)
        EXPECT_EQ(NullText(value("SELECT Fax FROM Head WHERE Acno = ?", {k.code})), k.state)
            << k.code;
}

TEST_F(SheetImport, ItemsMakeTheirMastersOnce) {
    // An item the sheet brings again as "old", with another name and a new category.
    gCompanyConn.exec(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES ('OLD', 'KEPT')"));
    // i1 and I1 are one item once in capitals, so five rows give three new items; with OLD that
    // makes four.
    const SheetListing l =
        sheetOf(SheetKind::Products,
                {itemRow("i1", "soaps", "18", "8901234567890"), itemRow("I2", "SOAPS", "18"),
                 itemRow("I1", "soaps", "18", "8901234567890"), itemRow("I3", "OILS", ""),
                 itemRow("old", "NEWCAT", "5")});
    ASSERT_EQ(import(l), QStringList());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 4);
    // The single rate of 18 gives a sale code and a purchase code, S18% and P18%, and the text
    // cells are stored in capitals.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE ICode = 'I1' AND IName = 'ITEM I1' AND "
                    "Stax = 'S18%' "
                    "AND PTax = 'P18%' AND IGroup = 'SOAPS' AND Company = 'ACME' AND LotNo = "
                    "'8901234567890'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE ICode = 'OLD' AND IName = 'KEPT'"), 1);
    // The barcode came in two rows but is stored once; the items without a barcode add no row to
    // this table.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM PRODUCT_BR WHERE ICODE = 'I1' AND LOTNO = '8901234567890'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM IGroup WHERE GName = 'SOAPS' AND GCode = 'SOAPS'"), 1);
    // The three groups are SOAPS, OILS and NEWCAT.
    EXPECT_EQ(count("SELECT COUNT(*) FROM IGroup"),
              3);  // an existing item's masters are still made
    // All the rows name the same company, so one record serves them, with the name as its code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Company WHERE CompName = 'ACME' AND CompCode = 'ACME'"),
              1);
    QStringList taxes;
    for (const auto& r :
         rows("SELECT TaxCode, taxname, taxtype, taxRate FROM Tax ORDER BY TaxCode"))
        taxes << QStringLiteral("%1|%2|%3|%4")
                     .arg(NullText(r[0]), NullText(r[1]), NullText(r[2]))
                     .arg(NullVal(r[3]));
    // Three rates with a sale and a purchase row each make six. The blank rate of I3 counts as 0,
    // and the codes sort as text, so P18% comes before P5%.
    EXPECT_EQ(taxes,
              (QStringList{"P0%|Purchase GST0%|Purchase|0", "P18%|Purchase GST18%|Purchase|18",
                           "P5%|Purchase GST5%|Purchase|5", "S0%|Sale GST0%|Sale|0",
                           "S18%|Sale GST18%|Sale|18", "S5%|Sale GST5%|Sale|5"}));
    // A second import finds them all.
    ASSERT_EQ(import(l), QStringList());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tax"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM IGroup"), 3);
}

TEST_F(SheetImport, OpeningStockMakesBatchesWithLotsOnce) {
    const SheetListing l = sheetOf(SheetKind::OpeningStock, {stockRow("A1", "5")});
    // The second pass imports the same sheet again and must find the same figures: the quantity is
    // set and not added, so it stays 5 and does not become 10.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(import(l), QStringList());
        const auto b = rows(
            "SELECT id, LotNo, OpQty, CurQty, MFG, EXP FROM Batch WHERE ICode = 'A1' AND Bhno = "
            "'A1299.00'");
        ASSERT_EQ(b.size(), 1);
        // The lot is a 9 followed by the batch's id filled up to seven digits: id 12 would give
        // 90000012. Taking it from the id keeps lots apart.
        EXPECT_EQ(
            NullText(b[0][1]),
            QStringLiteral("9") + QString::number(b[0][0].toLongLong()).rightJustified(7, '0'));
        EXPECT_EQ(NullVal(b[0][2]), 5);
        EXPECT_EQ(NullVal(b[0][3]), 5);
        // The row has no manufacturing date, so the import date is used, and the expiry is 360
        // days after it: 30/04/2024 gives 25/04/2025.
        EXPECT_EQ(NullText(b[0][4]), "30/04/2024");
        EXPECT_EQ(NullText(b[0][5]), "25/04/2025");
        EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
        // The item's own stock agrees with its only batch.
        EXPECT_EQ(NullVal(value("SELECT CurQty FROM Product WHERE ICode = 'A1'")), 5);
    }
    // The packing cell was left empty, so the item gets PCS.
    EXPECT_EQ(NullText(value("SELECT Packing FROM Product WHERE ICode = 'A1'")), "PCS");
    // A stored batch takes the sheet's figures again, as BATCHPRO would.
    QStringList changed = stockRow("A1", "6");
    // Code and MRP stay the same, so the row leads to the same batch, A1299.00, with a new sale
    // rate, colour, date and quantity.
    changed[9] = QStringLiteral("55");
    changed[2] = QStringLiteral("RED");
    changed[17] = QStringLiteral("01/01/2024");
    ASSERT_EQ(import(sheetOf(SheetKind::OpeningStock, {changed})), QStringList());
    const auto b = rows(
        "SELECT SRate, Colour, MFG, OpQty, CurQty, PURDATE FROM Batch WHERE Bhno = 'A1299.00'");
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(NullVal(b[0][0]), 55);
    EXPECT_EQ(NullText(b[0][1]), "RED");
    EXPECT_EQ(NullText(b[0][2]), "01/01/2024");
    // The opening stock becomes 6, the sheet's figure, and not 11.
    EXPECT_EQ(NullVal(b[0][3]), 6);
    EXPECT_EQ(NullVal(b[0][4]), 6);
    // The purchase date comes from the import's context, not from the manufacturing date in the
    // sheet.
    EXPECT_EQ(b[0][5].toDate(), QDate(2024, 4, 30));
}

TEST_F(SheetImport, BarcodeStockAsOpeningStock) {
    // This batch of item Z9 already holds the barcode that the sheet gives to A2.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Batch (ICode, Bhno, LotNo, OpQty, CurQty) VALUES "
                       "('Z9', 'Z9', '8900000000001', 1, 1)"));
    QStringList fresh = barcodeRow("8901234567890", "A1", "7");
    fresh[2] = QStringLiteral("D'SOUZA SOAP");
    // Three cases in one sheet: a new barcode, one that is taken, and none.
    const SheetListing l =
        sheetOf(SheetKind::BarcodeStock,
                {fresh, barcodeRow("8900000000001", "A2", "3"), barcodeRow("", "A3", "4")});
    ASSERT_EQ(import(l), QStringList());
    const auto b = rows("SELECT Bhno, LotNo, OpQty, CurQty, SR FROM Batch WHERE ICode = 'A1'");
    ASSERT_EQ(b.size(), 1);
    // A new barcode serves as batch number and as lot, so neither the code with MRP nor a number
    // starting with 9 is made.
    EXPECT_EQ(NullText(b[0][0]), "8901234567890");
    EXPECT_EQ(NullText(b[0][1]), "8901234567890");
    EXPECT_EQ(NullVal(b[0][2]), 7);
    EXPECT_EQ(NullVal(b[0][3]), 7);
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'A1'")), "DSOUZA SOAP");
    // A barcode already a batch's makes no batch; its item is still made.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'A2'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE ICode = 'A2'"), 1);
    // Without a barcode the row takes the sheet-without-barcode path.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Batch WHERE ICode = 'A3' AND Bhno = 'A3299.00' AND OpQty = 4"),
        1);
    // The row without a barcode must not leave a batch with an empty number or lot.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = '' OR LotNo = ''"), 0);
}

// The sheet without barcodes keeps a name's apostrophe; only the barcode
// sheet drops it (above).
TEST_F(SheetImport, StockSheetKeepsApostrophesInNames) {
    QStringList row = stockRow("A1", "5");
    row[1] = QStringLiteral("O'REILLY SOAP");
    ASSERT_EQ(import(sheetOf(SheetKind::OpeningStock, {row})), QStringList());
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'A1'")), "O'REILLY SOAP");
    // The name is stored in the batch as well as in the item, so both are checked.
    EXPECT_EQ(NullText(value("SELECT IName FROM Batch WHERE ICode = 'A1'")), "O'REILLY SOAP");
}

// Importing as a purchase adds lines to a bill still being entered. The test follows the
// numbering, amounts, lots and stock of those lines, then a refusal that must undo everything.
TEST_F(SheetImport, StockAsPurchaseAddsWorkingLinesAfterTheBills) {
    // Bill P/P00012 holds lines 1 and 2 of this workstation; batch A1299.00
    // has an opening stock of 10.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, Acname, ACType, CType) VALUES ('SUP1', 'LOCAL "
                       "TRADERS', 'S', 'Local')"));
    // These lines carry the workstation's name, which marks them as work in progress on this
    // machine.
    for (int srno : {1, 2})
        gCompanyConn.exec(
            QStringLiteral(
                "INSERT INTO Sld (Billno, Vdate, Srno, Rec_Type, SR, ComputerName, ICode, Bhno, "
                "Qnty, STKIn, Rate, Total) VALUES ('P00012', ?, ?, 'P', 'P', ?, 'OLD', 'OLD1', 1, "
                "1, 10, 10)"),
            {SqlDateParam(QDate(2024, 4, 30)), srno, me});
    // Imported as opening stock first, so that A1 meets a stored batch and B1 below does not.
    ASSERT_EQ(import(sheetOf(SheetKind::OpeningStock, {stockRow("A1", "10")})), QStringList());
    // The opening context is turned into a purchase by the flag and the details of the bill the
    // lines belong to.
    SheetImportContext c = opening();
    c.asPurchase = true;
    c.bill.sr = QStringLiteral("P");
    c.bill.billNo = QStringLiteral("P00012");
    c.bill.vdate = QDate(2024, 4, 30);
    c.bill.acno = QStringLiteral("SUP1");
    c.bill.acname = QStringLiteral("LOCAL TRADERS");
    c.bill.custType = QStringLiteral("Local");
    ASSERT_EQ(import(sheetOf(SheetKind::OpeningStock,
                             {stockRow("A1", "5"), stockRow("B1", "2", "100", "60", "0")}),
                     c),
              QStringList());
    const auto l = rows(
        "SELECT Srno, ICode, Qnty, Total, NetPAmt, Tax, Bhno, LotNo, ComputerName FROM Sld "
        "WHERE Billno = 'P00012' AND ICode <> 'OLD' ORDER BY Srno");
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0][0].toInt(), 3);
    EXPECT_EQ(l[1][0].toInt(), 4);
    EXPECT_EQ(NullVal(l[0][2]), 5);
    // The total is quantity by purchase rate, 5 x 40 = 200; the net amount uses the net rate, 5 x
    // 42 = 210.
    EXPECT_EQ(NullVal(l[0][3]), 200);
    EXPECT_EQ(NullVal(l[0][4]), 210);
    // A purchase line takes the purchase code for the rate of 18, not the sale code.
    EXPECT_EQ(NullText(l[0][5]), "P18%");
    EXPECT_EQ(NullText(l[0][6]), "A1299.00");
    // A line on a stored batch takes over that batch's lot and gets no new one.
    EXPECT_EQ(NullText(l[0][7]),
              NullText(value("SELECT LotNo FROM Batch WHERE Bhno = 'A1299.00'")));
    EXPECT_EQ(NullText(l[0][8]), me);
    // The stored batch keeps its opening stock; the new one starts at 0.
    EXPECT_EQ(NullVal(value("SELECT OpQty FROM Batch WHERE Bhno = 'A1299.00'")), 10);
    // 10 from opening stock plus the 5 just bought.
    EXPECT_EQ(NullVal(value("SELECT CurQty FROM Batch WHERE Bhno = 'A1299.00'")), 15);
    EXPECT_EQ(NullVal(value("SELECT OpQty FROM Batch WHERE Bhno = 'B1100.00'")), 0);
    EXPECT_EQ(NullVal(value("SELECT CurQty FROM Batch WHERE Bhno = 'B1100.00'")), 2);
    // The import writes lines only; the bill itself is stored when it is saved on the purchase
    // screen.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
    // A barcode held by another item's batch is refused, naming its row.
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Batch (ICode, Bhno, LotNo) VALUES ('Z9', 'Z9', '8900000000001')"));
    // This refusal comes as an exception and not in the returned list, so reaching ADD_FAILURE
    // means the sheet went in.
    try {
        import(sheetOf(SheetKind::BarcodeStock,
                       {barcodeRow("", "C1", "1"), barcodeRow("8900000000001", "C2", "1")}),
               c);
        ADD_FAILURE() << "imported";
    } catch (const AppError& e) {
        EXPECT_EQ(
            e.text(),
            "Row 3, column A (BARCODE): the barcode 8900000000001 is a batch of the item Z9.");
    }
    // C1 stood before the refused row and was faultless, yet it must not remain either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE ICode IN ('C1', 'C2')"), 0);
    // The line taxes were worked out as a line Add does.
    EXPECT_GT(NullVal(value("SELECT SGSTAMT FROM Sld WHERE Billno = 'P00012' AND Srno = 3")), 0);
}

// Rows imported as purchase into a stored bill on screen go to its working
// copy: they move no stock and change nothing stored; into a new bill they
// are its working lines. Either way what they wrote into batches (one
// rewritten, two made) is journalled for the bill's lines, so dropping the
// copy or discarding the new bill leaves every batch as it stood.
TEST_F(SheetImport, StockAsPurchaseGoesToTheBillsWorkingLinesAndItsBatchJournal) {
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, Acname, ACType, CType) VALUES ('SUP1', 'LOCAL "
                       "TRADERS', 'S', 'Local')"));
    // Gives A1299.00 a stock of 10 at a net rate of 42, which the purchase rows below will
    // rewrite.
    ASSERT_EQ(import(sheetOf(SheetKind::OpeningStock, {stockRow("A1", "10")})), QStringList());
    // P00001 is stored with one line.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Pur (Billno, SR, AcNo, Bamt) VALUES ('P00001', "
                       "'P', 'SUP1', 10)"));
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Sld (Billno, Vdate, Srno, Rec_Type, SR, ICode, Bhno, Qnty, "
                       "STKIn, Rate, Total) VALUES ('P00001', ?, 1, 'P', 'P', 'OLD', 'OLD1', 1, "
                       "1, 10, 10)"),
        {SqlDateParam(QDate(2024, 4, 30))});
    // The batches as they stand before any purchase import; both cases must end with exactly this.
    const QStringList batches = TableRows(gCompanyConn, {"Batch"});
    // The stored lines are those without a workstation name, so the working copy can change
    // without touching this picture.
    const QStringList storedBill =
        TableRows(gCompanyConn, {"Pur"}) + rowsAsText(
                                               "SELECT * FROM Sld WHERE ComputerName IS NULL "
                                               "ORDER BY id");
    // Dearer than the opening stock: the batch is written again.
    const SheetListing sheet =
        sheetOf(SheetKind::BarcodeStock, {barcodeRow("", "A1", "5", "45", "47"),
                                          barcodeRow("", "B1", "2", "45", "47", "100"),
                                          barcodeRow("8900000000009", "C1", "1")});
    struct Case {
        const char* name;
        QString bill;
        bool stored;
        double a1Stock;  // the rewritten batch's stock with the rows in
    };
    // For the stored bill the stock of A1 stays at 10, since its copy moves none; for the new bill
    // the 5 bought are added, giving 15.
    for (const Case& c :
         {Case{"a stored bill", "P00001", true, 10}, Case{"a new bill", "P00002", false, 15}}) {
        SCOPED_TRACE(c.name);
        SheetImportContext ctx = opening();
        ctx.asPurchase = true;
        ctx.bill.sr = QStringLiteral("P");
        ctx.bill.billNo = c.bill;
        ctx.bill.vdate = QDate(2024, 4, 30);
        ctx.bill.acno = QStringLiteral("SUP1");
        ctx.bill.acname = QStringLiteral("LOCAL TRADERS");
        ctx.bill.custType = QStringLiteral("Local");
        ctx.bill.pbillNo = QStringLiteral("INV-7");
        // Tells the import whether the lines belong to a bill that is already stored.
        ctx.bill.saved = c.stored;
        // The copy has to be there before the import, which adds its lines to it.
        if (c.stored) OpenPurchaseCopy(gCompanyConn, "P", c.bill, me);
        ASSERT_EQ(import(sheet, ctx), QStringList());

        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND ComputerName = ? AND "
                        "ICode IN ('A1', 'B1', 'C1')",
                        {c.bill, me}),
                  3);
        // Only lines added to a stored bill are marked as part of a copy; NULL counts as unmarked.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode IN ('A1', 'B1', 'C1') AND "
                        "COALESCE(WorkCopy, 0) = 1"),
                  c.stored ? 3 : 0);
        EXPECT_EQ(TableRows(gCompanyConn, {"Pur"}) +
                      rowsAsText("SELECT * FROM Sld WHERE ComputerName IS NULL ORDER BY id"),
                  storedBill);
        // The new rate is written into the batch in both cases, even where the stock does not
        // move; that is why the copy needs the journal too.
        EXPECT_EQ(NullVal(value("SELECT NRate FROM Batch WHERE Bhno = 'A1299.00'")), 47);
        EXPECT_EQ(NullVal(value("SELECT CurQty FROM Batch WHERE Bhno = 'A1299.00'")), c.a1Stock);
        // All three batches are journalled under this workstation and bill, the rewritten one and
        // the two new ones.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT Bhno) FROM DRAFTBATCH WHERE WComputer = ? AND "
                        "WSR = 'P' AND WDocNo = ?",
                        {me, c.bill}),
                  3);
        // Only a new bill leaves a draft header behind; a stored bill has its own already.
        EXPECT_EQ(LeftPurchaseDraftHeader(gCompanyConn, "P", me, c.bill).has_value(), !c.stored);

        // The two ways of giving up the work, each matching the way its lines were added.
        if (c.stored)
            DropPurchaseCopy(gCompanyConn, "P", c.bill, me);
        else
            DiscardPurchaseDraft(gCompanyConn, "P", me, c.bill);
        // Compares the whole table: the rewritten batch has its former figures back and the two
        // new ones are gone.
        EXPECT_EQ(TableRows(gCompanyConn, {"Batch"}), batches);
        // Nothing of the work may be left over; the second case also relies on starting from the
        // same state as the first.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTHEAD"), 0);
    }
}

// Workstations importing at once: each master and item is made once, and
// every new batch gets a lot of its own.
TEST_F(SheetImport, WorkstationsImportingAtOnceShareMastersAndNeverALot) {
    // Eight workers on PostgreSQL, four on the other engine.
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const ServerSettings s = inst.settings();
    const QString company = gCompanyConn.recordedName();
    const SheetListing toys =
        sheetOf(SheetKind::Products, {itemRow("T1", "TOYS", "18"), itemRow("T2", "TOYS", "18"),
                                      itemRow("T3", "TOYS", "18"), itemRow("T4", "TOYS", "18"),
                                      itemRow("T5", "TOYS", "18")});
    // Guards the error list, which all the threads may add to.
    std::mutex m;
    QStringList errors;
    // Runs the same work on every thread and waits for all of them. Failures are collected as text
    // and checked afterwards on the main thread.
    const auto runWorkers = [&](const std::function<void(const Db&, int)>& work) {
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                // A Qt database connection may be used only by the thread that made it, so each
                // worker opens its own under a name of its own.
                const QString cn = QStringLiteral("sheet_ws_%1").arg(w);
                try {
                    Db c = OpenDatabase(s, company, cn);
                    work(c, w);
                    c.close();
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> l(m);
                    errors << QString::fromUtf8(e.what());
                }
                // Stands after the try block, so the Db is already destroyed; Qt warns when a
                // connection is removed while still in use.
                QSqlDatabase::removeDatabase(cn);
            });
        // The work refers to locals of the test, so no thread may outlive this call.
        for (std::thread& t : threads) t.join();
    };
    // All the workers import the same five items, so they compete for the same group, tax codes
    // and item codes.
    runWorkers([&](const Db& c, int) {
        const QStringList refused = ImportSheet(c, toys.kind, toys, allTicked(toys), opening());
        // A refusal is turned into an exception so that it ends up in the error list like any
        // other failure.
        if (!refused.isEmpty()) throw AppError(refused.join(QLatin1Char('\n')));
    });
    // Without this stop the counts below could look right although some workers had failed.
    ASSERT_EQ(errors, QStringList());
    EXPECT_EQ(count("SELECT COUNT(*) FROM IGroup WHERE GName = 'TOYS'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tax WHERE TaxCode = 'S18%'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tax WHERE TaxCode = 'P18%'"), 1);
    // Five items in all, not five for each worker.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 5);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ICode) FROM Product"), 5);

    // Now each worker brings three items of its own, such as W0-1 to W0-3, so nothing is shared
    // except the numbering of lots.
    runWorkers([&](const Db& c, int w) {
        QList<QStringList> rows;
        // stockRow takes char pointers, so the encoded codes are kept in a list while the rows are
        // built from them.
        QList<QByteArray> codes;
        for (int i = 1; i <= 3; ++i) codes << QStringLiteral("W%1-%2").arg(w).arg(i).toUtf8();
        for (const QByteArray& code : codes) rows << stockRow(code.constData(), "2");
        const SheetListing l = sheetOf(SheetKind::OpeningStock, rows);
        const QStringList refused = ImportSheet(c, l.kind, l, allTicked(l), opening());
        if (!refused.isEmpty()) throw AppError(refused.join(QLatin1Char('\n')));
    });
    ASSERT_EQ(errors, QStringList());
    // Three batches from each worker: 24 with eight workers, 12 with four.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), workers * 3);
    // As many different lots as batches, so no two workers were given the same one.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT LotNo) FROM Batch WHERE LotNo LIKE '9%'"), workers * 3);
}

}  // namespace
