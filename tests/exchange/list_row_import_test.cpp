// Masters written from the rows of the import list.
#include <gtest/gtest.h>

#include "copy_fixture.h"
#include "exchange/list_row_import.h"

namespace {

// Fixture for imports of list rows into the master tables. The rows are built by hand as
// positional text cells plus a ticked flag, so a cell's place in the braces decides which column
// it feeds.
class ListRowImport : public CopyFixture {
protected:
    Db& db() { return server; }
    // A batch row: code, name, style, qty, MRP.
    static ImportListRow batchRow(const QString& code, double qty, double mrp) {
        return {{code, "NAME", "style", QString::number(qty), QString::number(mrp), "10", "8", "9",
                 "", "", ""},
                true};
    }
    // Gives one line per batch in id order, which is the order of writing. An empty Bhno leaves
    // two spaces in a row, as in "AB1  1 1 NILL P".
    QStringList batches() {
        QStringList out;
        for (const QVariantList& r :
             db().rows("SELECT ICode, Bhno, OpQty, CurQty, Colour, SR FROM Batch ORDER BY id"))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.at(0).toString(), r.at(1).toString())
                       .arg(r.at(2).toDouble())
                       .arg(r.at(3).toDouble())
                       .arg(r.at(4).toString(), r.at(5).toString());
        return out;
    }
};

TEST_F(ListRowImport, BatchNumbersFollowTheScheme) {
    // NOSUCH is left out on purpose: the last case needs a code with no product.
    db().execCount("INSERT INTO Product (ICode, IName) VALUES ('AB1', 'ONE'), ('I2', 'TWO')");
    struct Case {
        const char* scheme;
        QList<ImportListRow> rows;
        QStringList written;
        int listed;
    };
    // The first case turns "ab1 " into AB1 and appends the MRP with two decimals, giving
    // AB1125.00. Under SINGLE-BATCH the second AB1 row is not written but is listed in notWritten.
    // An unknown scheme still writes the batch, with an empty number. NOSUCH writes nothing and is
    // not listed either.
    const QList<Case> cases = {
        {"ICODE+MRP", {batchRow("ab1 ", 5, 125)}, {"AB1 AB1125.00 5 5 NILL P"}, 0},
        {"SINGLE-BATCH", {batchRow("AB1", 1, 10), batchRow("AB1", 2, 10)}, {"AB1 * 1 1 NILL P"}, 1},
        {"LOTNO", {batchRow("AB1", 1, 10), batchRow("I2", 2, 10)},
         {"AB1 90000001 1 1 NILL P", "I2 90000002 2 2 NILL P"}, 0},
        {"other", {batchRow("AB1", 1, 10)}, {"AB1  1 1 NILL P"}, 0},
        {"ICODE+MRP", {batchRow("NOSUCH", 1, 10)}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        db().execCount("DELETE FROM Batch");
        // Deleting the rows does not reset the id counter, so it is restarted on either engine and
        // every case begins at id 1.
        if (db().isPg()) db().execPlain("ALTER TABLE Batch ALTER COLUMN id RESTART WITH 1");
        else db().execPlain("DELETE FROM sqlite_sequence WHERE name = 'Batch'");
        int steps = 0;
        const ListImportReport r = ImportListBatches(db(), c.scheme, c.rows, [&] { ++steps; });
        EXPECT_EQ(batches(), c.written);
        EXPECT_EQ(r.notWritten.size(), c.listed);
        // The callback runs once per row, written or not: SINGLE-BATCH gives two steps for one
        // batch.
        EXPECT_EQ(steps, c.rows.size());
    }
}

TEST_F(ListRowImport, ItemsAddCategoryAndMakerForEveryTickedRow) {
    db().execCount("INSERT INTO Product (ICode, IName) VALUES ('OLD', 'OLD ONE')");
    auto row = [](const QString& code, const QString& group, const QString& maker,
                  const QString& barcode, bool ticked = true) {
        return ImportListRow{{code, "name", group, maker, "PCS", "S5", "P5", "125", "100", "80", barcode,
                        "", "desc"},
                       ticked};
    };
    // Only NEW1 becomes a product. The row without a code and the row for the existing OLD still
    // add their category and maker; the unticked row adds nothing.
    const ListImportReport r = ImportListItems(
        db(), {row("new1", "toys", "acme", "BC1"), row("", "games", "zed", ""),
               row("OLD", "dolls", "acme", "BC2"), row("UNTICKED", "x", "y", "", false)});
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(db().rows("SELECT IName, IGroup, Company, MRP FROM Product WHERE ICode = 'NEW1'")
                  .value(0),
              (QVariantList{"NAME", "TOYS", "ACME", 125.0}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PRODUCT_BR").toInt(), 1) << "OLD's barcode unread";
    QStringList groups;
    for (const QVariantList& g : db().rows("SELECT GCode FROM IGroup ORDER BY GCode"))
        groups << g.at(0).toString();
    // GAMES comes from the row without a code and DOLLS from OLD's row. X is absent because its
    // row is unticked.
    EXPECT_EQ(groups, (QStringList{"DOLLS", "GAMES", "TOYS"}));
    // acme stands on two ticked rows yet is counted once, so the total with zed is two.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Company WHERE CompCode IN ('acme', 'zed')").toInt(), 2);
}

TEST_F(ListRowImport, AccountsOnceEachAndNeverOverAPresentCode) {
    db().execCount("INSERT INTO Head (Acno, Acname) VALUES ('A05', 'KEPT')");
    auto row = [](const QString& code, const QString& name, bool ticked = true) {
        return ImportListRow{{code, name, "a1", "a2", "ph", "mob", "e@x", "fax"}, ticked};
    };
    int steps = 0;
    // A05 is already present and keeps its name, the first A06 row wins over the second, and A07
    // is unticked. That leaves one account written, while the step count still covers all four
    // rows.
    const ListImportReport r = ImportListAccounts(
        db(), {row("A05", "NEW NAME"), row("A06", "SIX"), row("A06", "SIX AGAIN"), row("A07", "N", false)},
        [&] { ++steps; });
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(db().scalar("SELECT Acname FROM Head WHERE Acno = 'A05'").toString(), "KEPT");
    // STATUS and DISC are not among the row's cells, yet a new account must have them filled.
    EXPECT_EQ(db().rows("SELECT Acname, STATUS, DISC FROM Head WHERE Acno = 'A06'").value(0),
              (QVariantList{"SIX", "Active", 0.0}));
}

}  // namespace
