// A sale return or proforma line naming a batch its item does not have:
// refused at Add, and at the save when the batch went after the Add; the
// message names the item and the batch typed, and nothing is written.
#include "proforma_invoice_fixture.h"
#include "sale_return_fixture.h"
#include "table_rows.h"

namespace {

// What a refused line or save must leave as it was: lines, batches and
// stock, the ledger, the headers, the stamps and the batch journal.
const QStringList kWritten{"Sld",  "Batch",    "Product",  "LedTbl",    "SalR",
                           "Sale", "DOCSTAMP", "DOCTOKEN", "DRAFTBATCH"};

struct ReturnBatches : SaleReturnFixture {
    void SetUp() override {
        SaleReturnFixture::SetUp();
        item("I003", "TOWEL", "G18", 50);
        batch("I003", "T1", "9300", 4, 50, 50, 40, 40, "P00009");
    }
    QString told() const {
        return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last();
    }
};

struct ProformaBatches : ProformaFixture {
    QString told() const {
        return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last();
    }
};

}  // namespace

TEST_F(ReturnBatches, ABatchTheItemDoesNotHaveIsRefusedAtAddAndNothingWritten) {
    struct Case {
        const char *icode, *typed, *told;
    } cases[] = {
        {"I003", "ZZ9", "Batch ZZ9 of item I003 does not exist."},
        {"I003", "2", "Batch 2 of item I003 does not exist."},
        // Another item's batch is not this item's.
        {"I003", "B1", "Batch B1 of item I003 does not exist."},
        // The mark of an item without batches, for an item that has them.
        {"I003", "*", "Batch * of item I003 does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto e = entry();
        const QStringList before = TableRows(db, kWritten);
        const AddResult r = addLine(*e, c.icode, "1", "50", c.typed);
        EXPECT_FALSE(r.written);
        EXPECT_EQ(r.focus, EntryBox::Batch);
        EXPECT_EQ(told(), c.told);
        EXPECT_EQ(TableRows(db, kWritten), before);
        // Nothing to save: the return stays unwritten.
        EXPECT_FALSE(SaveSaleReturn(*e, {}, ctx()).done);
        EXPECT_EQ(TableRows(db, kWritten), before);
    }
    // A batch typed in another case or with blanks is the stored one, as stored.
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "I003", "1", "50", " t1 ").written);
    EXPECT_EQ(value("SELECT Bhno FROM Sld WHERE ICode = 'I003'").toString(), "T1");
}

TEST_F(ReturnBatches, ABatchGoneSinceItsAddRefusesTheSaveAndNothingWritten) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "I003", "1", "50", "T1").written);
    // Another workstation removes the batch meanwhile.
    db.exec("DELETE FROM Batch WHERE ICode = 'I003' AND Bhno = 'T1'");
    const QStringList before = TableRows(db, kWritten);
    const SaleReturnOutcome o = SaveSaleReturn(*e, {}, ctx());
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.refusal, "Batch T1 of item I003 does not exist.");
    EXPECT_EQ(o.focus, EntryBox::Batch);
    EXPECT_EQ(TableRows(db, kWritten), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
}

TEST_F(ProformaBatches, ABatchTheItemDoesNotHaveIsRefusedAtAddAndAtTheSave) {
    auto p = proforma();
    for (const char* typed : {"ZZ9", "C1"}) {
        SCOPED_TRACE(typed);
        const QStringList before = TableRows(db, kWritten);
        const ProformaStep r = addLine(*p, "A001", "1", "100", typed);
        EXPECT_FALSE(r.written);
        EXPECT_EQ(r.focus, ProformaBox::Batch);
        EXPECT_EQ(told(), QStringLiteral("Batch %1 of item A001 does not exist.").arg(typed));
        EXPECT_EQ(TableRows(db, kWritten), before);
    }
    // Added on a batch that goes before the save: the save is refused.
    ASSERT_TRUE(addLine(*p, "A001", "1", "100", "B1").written);
    db.exec("DELETE FROM Batch WHERE ICode = 'A001' AND Bhno = 'B1'");
    const QStringList before = TableRows(db, kWritten);
    const auto saved = p->save();
    ASSERT_TRUE(std::holds_alternative<ProformaRefusal>(saved));
    EXPECT_EQ(std::get<ProformaRefusal>(saved).text, "Batch B1 of item A001 does not exist.");
    EXPECT_EQ(TableRows(db, kWritten), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'M' AND COALESCE(ComputerName, "
                    "'') = ''"),
              0)
        << "the line is still the workstation's own";
}
