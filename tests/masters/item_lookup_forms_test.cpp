/*
 * Drives the small lookup forms (tax types, HSN codes, units, categories, manufacturers, sizes and
 * price markups) through their own widgets and then reads the scratch company store with SQL. Each
 * test builds a form on the global connection that the fixture opens, so rows a form must show at
 * once are inserted before it is constructed. Questions and messages go to the installation's
 * prompts: a test queues an answer before the click that asks, then compares the text told or
 * asked. The steps within a test build on each other, so row counts, queued answers and message
 * counts depend on what ran earlier in it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "ui/entry_boxes_ui.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "masters/frmCategories.h"
#include "masters/frmHSNCode.h"
#include "masters/frmSSize.h"
#include "masters/frmTexMaster.h"
#include "masters/frmUnitMaster.h"
#include "masters/frmgcompany.h"
#include "schema/schema_engine.h"
#include "ui/form_manager_ui.h"
#include "test_env.h"

namespace {

using form_keys::key;
using form_keys::leave;

// The forms take no connection argument, so the fixture fills the globals gAppFolder and
// gCompanyConn before a test body can construct one. The helpers below go through that same
// connection and therefore see what a form has just saved.
struct ItemLookupForms : ::testing::Test {
    TestInstallation inst;
    // GoogleTest builds a new fixture for each test, so every test gets its own store here. The
    // deletes matter to exact counts further down, such as two units after two adds or one tax row
    // in the list.
    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
        // These tests count their own rows: without the company's starting types and unit.
        gCompanyConn.exec(QStringLiteral("DELETE FROM Tax"));
        gCompanyConn.exec(QStringLiteral("DELETE FROM UNIT"));
    }
    void exec(const char* sql) { gCompanyConn.exec(QString::fromUtf8(sql)); }
    int count(const char* sql) { return gCompanyConn.scalar(QString::fromUtf8(sql)).toInt(); }
    double number(const char* sql) { return NullVal(gCompanyConn.scalar(QString::fromUtf8(sql))); }
    QString text(const char* sql) { return NullText(gCompanyConn.scalar(QString::fromUtf8(sql))); }
    // Picks a row by the exact text in its first column, which is where these lists keep the code.
    // It has to return void because ASSERT_FALSE leaves by a plain return. That return ends only
    // this helper: after a failed lookup the test goes on with the old selection.
    static void select(QTreeWidget* list, const QString& firstColumn) {
        const auto found = list->findItems(firstColumn, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << firstColumn.toStdString();
        list->setCurrentItem(found.first());
    }
};

}  // namespace

// Walks one tax type from refusal to storage, then a second one with rate 0. The inclusive share
// is the part of a tax-inclusive price that is tax: at 18 percent, 18 of every 118, so 1800 / 118
// = 15.254 percent.
TEST_F(ItemLookupForms, TaxFormStoresInclusiveShareRefusesInOrderAndAcceptsZeroRate) {
    exec("INSERT INTO Head (Acno, AcName) VALUES ('GST01', 'GST PAYABLE')");
    frmTexMaster f;
    EXPECT_EQ(f.windowTitle(), "GST tax Type Entry");
    EXPECT_FALSE(f.cmdSave->isEnabled());
    EXPECT_TRUE(f.txtOptionSale->isChecked());

    f.cmdNew_Click();
    EXPECT_EQ(f.entryMode(), "NEW");
    EXPECT_TRUE(f.cmdSave->isEnabled());
    EXPECT_FALSE(f.cmdNew->isEnabled());
    // Refusals come in the order name, code, rate.
    f.cmdSave->click();
    // One more box is filled before each click, so each refusal shows which check comes next: with
    // nothing typed the name is refused, with a name the code, with both the rate.
    f.txttaxName->setText(QStringLiteral("GST 18 INCL"));
    f.cmdSave->click();
    f.txttaxCode->setText(QStringLiteral("S18I"));
    f.cmdSave->click();
    // The prompts keep every message in order, so comparing the whole list also proves that no
    // click raised a second one.
    EXPECT_EQ(inst.prompts.told,
              (QStringList{"Invalid Tax  Name ", "Invalid tax Code", "Invalid Rate"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tax"), 0);

    f.txtTaxRate->setText(QStringLiteral("18"));
    f.OnInclusive->setChecked(true);
    EXPECT_TRUE(f.ChkUpdateNewRate->isChecked());
    // The share appears from ticking the box alone, before any save. The comparison is to 1e-12,
    // so a share rounded to two decimals would fail.
    EXPECT_NEAR(LeadingNumber(f.txtSearch->text()), 1800.0 / 118.0, 1e-12);
    // The account is typed by its name, but the form resolves it to the code when the box is left,
    // and GST01 is what Tax.Acno must hold afterwards.
    f.aAcname->setEditText(QStringLiteral("GST PAYABLE"));
    leave(f.aAcname);
    EXPECT_EQ(f.accountCode(), "GST01");
    f.cmdSave->click();
    EXPECT_NEAR(number("SELECT Stax FROM Tax WHERE TaxCode = 'S18I'"), 1800.0 / 118.0, 1e-12);
    EXPECT_EQ(text("SELECT OnInclusive FROM Tax WHERE TaxCode = 'S18I'"), "1");
    EXPECT_EQ(text("SELECT taxtype FROM Tax WHERE TaxCode = 'S18I'"), "Sale");
    EXPECT_EQ(text("SELECT Acno FROM Tax WHERE TaxCode = 'S18I'"), "GST01");
    EXPECT_TRUE(f.txttaxCode->text().isEmpty());
    EXPECT_FALSE(f.cmdSave->isEnabled());
    ASSERT_EQ(f.lv1->topLevelItemCount(), 1);
    // The list rounds to two decimals for display (15.254... becomes 15.25), while the table keeps
    // the full value checked above.
    EXPECT_EQ(f.lv1->topLevelItem(0)->text(2), "18.00");
    EXPECT_EQ(f.lv1->topLevelItem(0)->text(5), "15.25");

    // Rate 0 is accepted; unticking the inclusive flag empties the share.
    f.cmdNew_Click();
    f.OnInclusive->setChecked(false);
    EXPECT_TRUE(f.txtSearch->text().isEmpty());
    f.txtOptionPurchase->setChecked(true);
    f.txttaxCode->setText(QStringLiteral("P0%"));
    f.txttaxName->setText(QStringLiteral("NIL"));
    f.txtTaxRate->setText(QStringLiteral("0"));
    f.cmdSave->click();
    EXPECT_EQ(text("SELECT taxtype FROM Tax WHERE TaxCode = 'P0%'"), "Purchase");
    EXPECT_EQ(text("SELECT OnInclusive FROM Tax WHERE TaxCode = 'P0%'"), "0");
    // Still the three refusals from the start: neither the successful saves nor the zero rate
    // added a message.
    EXPECT_EQ(inst.prompts.told.size(), 3);
}

// Saving an edited inclusive type also rewrites the sale lines that carry it, and those same lines
// later block its deletion. Deleting them is what makes the second attempt succeed.
TEST_F(ItemLookupForms, TaxFormEditReRatesLinesAndDeleteRefusesTypeInUse) {
    exec(
        "INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype, Stax, OnInclusive) "
        "VALUES ('S0', 'EXEMPT', 0, 'Sale', 0, '0')");
    exec(
        "INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype, Stax, OnInclusive) "
        "VALUES ('SI', 'INCL', 12, 'Sale', 10.7142857, '1')");
    // Three lines for three cases: an inclusive type with a rate, the same type with rate 0, and
    // another type with a rate. Only the first may end up with a worked-out IRATE.
    exec("INSERT INTO Sld (Billno, ICode, Tax, Rate) VALUES ('1', 'A', 'SI', 118)");
    exec("INSERT INTO Sld (Billno, ICode, Tax, Rate) VALUES ('2', 'B', 'SI', 0)");
    exec("INSERT INTO Sld (Billno, ICode, Tax, Rate) VALUES ('3', 'C', 'S0', 118)");
    frmTexMaster f;
    ASSERT_EQ(f.lv1->topLevelItemCount(), 2);

    // Showing an inclusive type after an exclusive one ticks "UpdateTax Rate"
    // and works the share out from the rate shown.
    select(f.lv1, QStringLiteral("S0"));
    f.cmdEdit_Click();
    EXPECT_FALSE(f.OnInclusive->isChecked());
    // Unticked by hand, so that the tick seen after loading SI must come from the loading itself.
    f.ChkUpdateNewRate->setChecked(false);
    select(f.lv1, QStringLiteral("SI"));
    f.cmdEdit_Click();
    EXPECT_EQ(f.entryMode(), "EDIT");
    EXPECT_EQ(f.txttaxName->text(), "INCL");
    EXPECT_TRUE(f.ChkUpdateNewRate->isChecked());
    // The stored share has only seven decimals (10.7142857) and is off by about 1e-8, so the 1e-12
    // tolerance passes only if the form computes 1200 / 112 instead of showing the column.
    EXPECT_NEAR(LeadingNumber(f.txtSearch->text()), 1200.0 / 112.0, 1e-12);

    f.txtTaxRate->setText(QStringLiteral("18"));
    // setChecked emits no toggled signal when the state stays the same, so the box goes off and on
    // again to have the share worked out from the new rate of 18.
    f.OnInclusive->setChecked(false);
    f.OnInclusive->setChecked(true);
    f.cmdSave->click();
    // At 18 percent inclusive the line's 118 holds a net 100: 118 less 15.254 percent, the share
    // kept in IDISC. Bill 2 has nothing to split and bill 3 carries S0, so both stay at 0.
    EXPECT_NEAR(number("SELECT IRATE FROM Sld WHERE Billno = '1'"), 100, 1e-9);
    EXPECT_NEAR(number("SELECT IDISC FROM Sld WHERE Billno = '1'"), 1800.0 / 118.0, 1e-12);
    EXPECT_EQ(number("SELECT IRATE FROM Sld WHERE Billno = '2'"), 0);
    EXPECT_EQ(number("SELECT IRATE FROM Sld WHERE Billno = '3'"), 0);
    EXPECT_EQ(f.PB1->value(), 0);
    EXPECT_TRUE(f.cmdNew->isEnabled());
    EXPECT_FALSE(f.cmdSave->isEnabled());

    // A type that lines carry is not deleted; the question names it.
    select(f.lv1, QStringLiteral("SI"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Tax Code: SI\nTax Name: INCL\nAre you sure you want to Delete this Code ?");
    // The refusal comes after the Yes, so the question alone does not decide. Bill 2 counts as a
    // use even though its rate is 0; bill 3 is not named because it carries S0.
    EXPECT_EQ(inst.prompts.told.last(),
              "Tax type SI is used by bill 1, bill 2; it cannot be deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tax"), 2);

    exec("DELETE FROM Sld");
    select(f.lv1, QStringLiteral("SI"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.told.last(), "tax type deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tax"), 1);
    EXPECT_TRUE(f.txttaxCode->text().isEmpty());

    // Escape asks before it drops what was typed.
    select(f.lv1, QStringLiteral("S0"));
    f.cmdEdit_Click();
    // Real key events mark the box as modified and emit textEdited, as a user's typing does;
    // setText does neither.
    QTest::keyClicks(f.txttaxName, QStringLiteral(" NIL"));
    inst.prompts.answers = {Answer::Yes};
    key(&f, Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to Cancel operation ?");
    EXPECT_TRUE(f.txttaxName->text().isEmpty());
    EXPECT_TRUE(f.txttaxName->isReadOnly());
    EXPECT_EQ(f.entryMode(), "");
}

// The HSN form starts in NEW mode and returns to adding after an edit is saved. The test moves
// between the two modes, because the same save button inserts in one and updates the loaded row in
// the other.
TEST_F(ItemLookupForms, HsnFormRefusesBlanksAndATakenCodeEditsTheRowLoadedAndOffersSaleTypes) {
    exec("INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype) VALUES ('S5', 'GST 5', 5, 'Sale')");
    // P5 has the same name and rate as S5 and differs only in taxtype, so its absence from the
    // slab boxes can come only from the type.
    exec(
        "INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype) VALUES ('P5', 'GST 5', 5, "
        "'Purchase')");
    exec(
        "INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype) VALUES ('S12', 'GST 12', 12, "
        "'Sale')");
    exec(
        "INSERT INTO HSN (HSNCODE, SHORTNAME, UNIT, MULTITAX, ONVALUE) "
        "VALUES ('6109', 'T-SHIRTS', 'PCS', 0, 0)");
    frmHSNCode f;
    EXPECT_EQ(f.windowTitle(), "HSN Code");
    EXPECT_EQ(f.entryMode(), "NEW");
    EXPECT_EQ(f.lblCounts->text(), "1");
    for (QComboBox* slab : {f.txtStax1, f.txtSTax2}) {
        QStringList offered;
        for (int i = 0; i < slab->count(); ++i) offered << slab->itemText(i);
        // Sorted here so that the form's own order is not pinned. As text, "S12" comes before "S5"
        // because '1' is lower than '5'.
        offered.sort();
        EXPECT_EQ(offered, (QStringList{"S12", "S5"}));
    }

    // The first click has both boxes blank, the second a name of spaces, the third a name but no
    // code. The name is checked first, and spaces count as blank.
    f.cmdyes->click();
    f.TxtName->setText(QStringLiteral("  "));
    f.cmdyes->click();
    f.TxtName->setText(QStringLiteral("GARMENTS"));
    f.cmdyes->click();
    EXPECT_EQ(inst.prompts.told, (QStringList{"Blank Name Not Allow Please Enterd   !!",
                                              "Blank Name Not Allow Please Enterd   !!",
                                              "Blank HSN CODE Not Allow Please Enterd   !!"}));

    // "New" with a code that exists is refused naming the row; Edit updates it.
    f.cmdnew_Click();
    f.txtCode->setText(QStringLiteral("6109"));
    f.TxtName->setText(QStringLiteral("KNITTED T-SHIRTS"));
    f.cmdyes->click();
    // The bracketed name is the stored one, T-SHIRTS, not the one just typed, which tells the user
    // what the code already stands for.
    EXPECT_EQ(inst.prompts.told.last(), "HSN 6109 (T-SHIRTS) already has this code.");
    select(f.LV1, QStringLiteral("6109"));
    f.cmdEdit_Click();
    // The code identifies the row to update, so it is locked during an edit and opened again once
    // the edit is saved.
    EXPECT_TRUE(f.txtCode->isReadOnly());
    f.TxtName->setText(QStringLiteral("KNITTED T-SHIRTS"));
    f.chkmultitax->setChecked(true);
    // An emptied value box must not stop the save; ONVALUE reads back as 0 below.
    f.txtOnValue->clear();
    f.txtStax1->setEditText(QStringLiteral("S5"));
    f.txtSTax2->setEditText(QStringLiteral("S12"));
    f.cmdyes->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM HSN"), 1);
    EXPECT_FALSE(f.txtCode->isReadOnly());
    EXPECT_EQ(text("SELECT SHORTNAME FROM HSN WHERE HSNCODE = '6109'"), "KNITTED T-SHIRTS");
    EXPECT_EQ(text("SELECT STAX2 FROM HSN WHERE HSNCODE = '6109'"), "S12");
    EXPECT_EQ(number("SELECT MULTITAX FROM HSN WHERE HSNCODE = '6109'"), 1);
    EXPECT_EQ(number("SELECT ONVALUE FROM HSN WHERE HSNCODE = '6109'"), 0);
    EXPECT_TRUE(f.txtCode->text().isEmpty());
    EXPECT_EQ(f.txtSTax2->currentText(), "S12");  // the slab boxes keep their values

    // No click on New comes before this: saving the edit already left edit mode, so 6205 becomes a
    // second row instead of overwriting 6109.
    f.txtCode->setText(QStringLiteral("6205"));
    f.TxtName->setText(QStringLiteral("SHIRTS"));
    f.txtOnValue->setText(QStringLiteral("1000"));
    f.cmdyes->click();
    EXPECT_EQ(f.lblCounts->text(), "2");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);

    // Edit shows the stored row.
    select(f.LV1, QStringLiteral("6205"));
    f.cmdEdit_Click();
    EXPECT_EQ(f.entryMode(), "EDIT");
    EXPECT_EQ(f.TxtName->text(), "SHIRTS");
    EXPECT_EQ(f.txtOnValue->text(), "1000");

    // A code items carry is not deleted.
    exec("INSERT INTO Product (ICode, HSNCODE) VALUES ('A1', '6205')");
    select(f.LV1, QStringLiteral("6205"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to Delete ?\nSHIRTS");
    EXPECT_EQ(inst.prompts.told.last(), "HSN code 6205 is used by A1; it cannot be deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM HSN"), 2);
    // No item carries 6109, so the same click and answer that were refused for 6205 now remove the
    // row.
    select(f.LV1, QStringLiteral("6109"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM HSN"), 1);
    EXPECT_EQ(f.lblCounts->text(), "1");
}

// cmdAdd works as two buttons in one: the first click starts an entry and turns the caption to
// "&Save", the second saves it. The caption therefore tells which of the two the next click will
// do.
TEST_F(ItemLookupForms, UnitFormAddsWithProposedCodeAndRenameCarriesToItems) {
    frmUnitMaster f;
    EXPECT_EQ(f.windowTitle(), "Unit Master");
    f.cmdAdd->click();
    EXPECT_EQ(f.cmdAdd->text(), "&Save");
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdUpdate->isEnabled());
    // A refused save must keep the form adding, or the next click would start a fresh entry
    // instead of saving this one.
    f.cmdAdd->click();
    EXPECT_EQ(inst.prompts.told.last(), "Fill up all the required fields.");
    EXPECT_EQ(f.cmdAdd->text(), "&Save");

    f.txtCategoryName->setText(QStringLiteral("pcs"));
    // Leaving the name box does two things: it upper-cases the name and proposes a code from its
    // first three letters and a number, so "pcs" becomes PCS with PCS001.
    leave(f.txtCategoryName);
    EXPECT_EQ(f.txtCategoryName->text(), "PCS");
    EXPECT_EQ(f.txtCategoryID->text(), "PCS001");
    f.cmdAdd->click();
    EXPECT_EQ(inst.prompts.told.last(), "New category has been added.");
    EXPECT_EQ(f.cmdAdd->text(), "&Add");
    EXPECT_FALSE(f.isAdding());
    EXPECT_EQ(count("SELECT COUNT(*) FROM UNIT WHERE UCode = 'PCS001' AND UName = 'PCS'"), 1);

    // Escape while adding asks, and Yes drops the entry.
    f.cmdAdd->click();
    QTest::keyClicks(f.txtCategoryName, QStringLiteral("kgs"));
    inst.prompts.answers = {Answer::Yes};
    key(&f, Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.last(), "Cancel operation?");
    EXPECT_EQ(f.cmdAdd->text(), "&Add");
    EXPECT_TRUE(f.txtCategoryName->text().isEmpty());
    f.cmdRefresh->click();
    // This click starts an entry only because the cancel put the caption back to "&Add". Had the
    // form still been adding, it would have tried to save a blank name.
    f.cmdAdd->click();
    f.txtCategoryName->setText(QStringLiteral("kgs"));
    leave(f.txtCategoryName);
    f.cmdAdd->click();
    // PCS and the KGS saved just now; the cancelled entry left no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UNIT"), 2);

    // Items refer to a unit by its name in Packing, not by its code, so a rename has to rewrite
    // them. A3 with another unit and A4 with none are there to show that only PCS items change.
    exec("INSERT INTO Product (ICode, Packing) VALUES ('A1', 'PCS')");
    exec("INSERT INTO Product (ICode, Packing) VALUES ('A2', 'PCS')");
    exec("INSERT INTO Product (ICode, Packing) VALUES ('A3', 'KGS')");
    exec("INSERT INTO Product (ICode, Packing) VALUES ('A4', '')");

    // Renaming PCS to NOS renames it on every item that had it; editing
    // proposes no new code.
    select(f.lv1, QStringLiteral("PCS001"));
    f.cmdEdit->click();
    EXPECT_FALSE(f.cmdAdd->isEnabled());
    EXPECT_TRUE(f.cmdUpdate->isEnabled());
    f.txtCategoryName->setText(QStringLiteral("nos"));
    leave(f.txtCategoryName);
    // While adding, the name NOS would get a code of its own. Here the code must stay, because it
    // is the key of the row being updated.
    EXPECT_EQ(f.txtCategoryID->text(), "PCS001");
    f.cmdUpdate->click();
    EXPECT_EQ(inst.prompts.told.last(), "Category updated");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE Packing = 'NOS'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE Packing = 'PCS'"), 0);
    EXPECT_EQ(text("SELECT UName FROM UNIT WHERE UCode = 'PCS001'"), "NOS");

    // An update of a unit not loaded by Edit renames no item.
    f.txtCategoryID->setText(QStringLiteral("KGS001"));
    f.txtCategoryName->setText(QStringLiteral("KG"));
    f.cmdUpdate->click();
    EXPECT_EQ(text("SELECT UName FROM UNIT WHERE UCode = 'KGS001'"), "KG");
    EXPECT_EQ(text("SELECT Packing FROM Product WHERE ICode = 'A4'"), "");
    EXPECT_EQ(text("SELECT Packing FROM Product WHERE ICode = 'A3'"), "KGS");

    // The filter lists the names beginning with it, in name order.
    f.txtSearch->setText(QStringLiteral("N"));
    ASSERT_EQ(f.lv1->topLevelItemCount(), 1);
    EXPECT_EQ(f.lv1->topLevelItem(0)->text(1), "NOS");

    // A unit items carry is not deleted.
    f.txtSearch->clear();
    select(f.lv1, QStringLiteral("PCS001"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Category ID: PCS001\nCategory Name: NOS\nAre you sure you want to Delete this "
              "category?");
    EXPECT_EQ(inst.prompts.told.last(), "Unit NOS is used by A1, A2; it cannot be deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM UNIT"), 2);
    // Use is looked up by name. This unit is now called KG while A3 still says KGS, so no item
    // counts as using it and it can be deleted.
    select(f.lv1, QStringLiteral("KGS001"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.told.last(), "Category deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM UNIT"), 1);
}

// Categories are kept in IGroup and their place in a group in GCategory. Items and memberships
// both refer to a category by name, so one rename has to reach three tables.
TEST_F(ItemLookupForms, CategoryFormStoresUpperCaseWithCodeAndGroupsFollowTheName) {
    frmCategories f;
    EXPECT_EQ(f.windowTitle(), "Categories");
    EXPECT_EQ(f.txtBarcode->count(), 7);

    f.cmdAdd->click();
    EXPECT_EQ(f.cmdAdd->text(), "&Save");
    EXPECT_TRUE(f.isAdding());
    f.txtCategoryName->setText(QStringLiteral("shirts"));
    leave(f.txtCategoryName);
    EXPECT_EQ(f.txtCategoryName->text(), "SHIRTS");
    EXPECT_EQ(f.txtCategoryID->text(), "SHI001");
    f.txtBarcode->setEditText(QStringLiteral("LOTNO"));
    f.cmdAdd->click();
    EXPECT_EQ(inst.prompts.told.last(), "New category has been added.");
    EXPECT_EQ(text("SELECT GName FROM IGroup WHERE GCode = 'SHI001'"), "SHIRTS");
    EXPECT_EQ(text("SELECT BARGEN FROM IGroup WHERE GCode = 'SHI001'"), "LOTNO");
    EXPECT_EQ(f.cmdAdd->text(), "&Add");
    // After a save the box returns to the form's default instead of keeping LOTNO. The expected
    // value is asked from the form, so the test does not fix which scheme that is.
    EXPECT_EQ(f.txtBarcode->currentText(), f.defaultScheme());

    // The first click starts an entry, the second tries to save it blank. After the refusal the
    // form is still adding, so a single click is enough to save JEANS.
    f.cmdAdd->click();
    f.cmdAdd->click();
    EXPECT_EQ(inst.prompts.told.last(), "Fill up all the required fields.");
    f.txtCategoryName->setText(QStringLiteral("jeans"));
    leave(f.txtCategoryName);
    f.cmdAdd->click();
    ASSERT_EQ(f.lv1->topLevelItemCount(), 2);
    ASSERT_EQ(f.txtCategory->count(), 2);

    // A category in a group leaves the free list.
    f.txtGCategory->setEditText(QStringLiteral("MENS WEAR"));
    f.txtCategory->setCurrentText(QStringLiteral("SHIRTS"));
    f.Command1->click();
    EXPECT_EQ(f.txtGCategory->currentText(), "MENS WEAR");
    EXPECT_EQ(f.txtCategory->count(), 1);
    EXPECT_EQ(f.txtCategory->itemText(0), "JEANS");
    ASSERT_EQ(f.LV3->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV3->topLevelItem(0)->text(0), "1");
    ASSERT_EQ(f.LV2->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV2->topLevelItem(0)->text(1), "SHIRTS");

    // Renaming carries to the items and to the membership.
    exec("INSERT INTO Product (ICode, IGroup) VALUES ('A1', 'SHIRTS')");
    select(f.lv1, QStringLiteral("SHI001"));
    f.cmdEdit->click();
    EXPECT_FALSE(f.cmdAdd->isEnabled());
    f.txtCategoryName->setText(QStringLiteral("formal shirts"));
    leave(f.txtCategoryName);
    EXPECT_EQ(f.txtCategoryID->text(), "SHI001");
    f.cmdUpdate->click();
    EXPECT_EQ(inst.prompts.told.last(), "Category updated");
    EXPECT_EQ(text("SELECT IGroup FROM Product WHERE ICode = 'A1'"), "FORMAL SHIRTS");
    // Despite its column name, GCode in this table holds the category's name, so the rename must
    // be written here too or the category would fall out of its group.
    EXPECT_EQ(text("SELECT GCode FROM GCategory"), "FORMAL SHIRTS");
    // Still JEANS alone: the renamed category has kept its membership and did not return to the
    // free list.
    EXPECT_EQ(f.txtCategory->count(), 1);

    // Used by items and a group: not deleted.
    select(f.lv1, QStringLiteral("SHI001"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Category ID: SHI001\nCategory Name: FORMAL SHIRTS\nAre you sure you want to "
              "Delete this category?");
    // Both kinds of use are collected into one message, the items first and then the group.
    EXPECT_EQ(
        inst.prompts.told.last(),
        "Category FORMAL SHIRTS is used by A1, group category MENS WEAR; it cannot be deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM IGroup"), 2);

    // Deleting the last membership frees the category and drops the group.
    f.txtGCategory->setEditText(QStringLiteral("MENS WEAR"));
    // setEditText only changes the text and chooses no entry, so the test loads the group's
    // members itself. It selects no row in LV2; the question below shows which member is taken.
    f.RefreshGroupMembers();
    inst.prompts.answers = {Answer::Yes};
    f.Command2->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Group Category: MENS WEAR\nCategory Name: FORMAL SHIRTS\nAre you sure you want "
              "to Delete this category?");
    // Both categories are free again, and the group is gone from the list and the box along with
    // its last member.
    EXPECT_EQ(f.txtCategory->count(), 2);
    EXPECT_EQ(f.LV3->topLevelItemCount(), 0);
    EXPECT_EQ(f.txtGCategory->count(), 0);

    // A membership needs both names.
    f.txtGCategory->setEditText(QString());
    f.Command1->click();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Category !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM GCategory"), 0);

    select(f.lv1, QStringLiteral("JEA001"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.told.last(), "Category deleted.");
    // Only the unused JEANS went. SHI001 remains, with item A1 still carrying its name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM IGroup"), 1);
}

// Follows one manufacturer from its first save through a rename to a refused removal. The code
// Ray001 ties the steps together: it is proposed once and must survive the rename, since the
// update finds its row by it.
TEST_F(ItemLookupForms, ManufacturerFormDefaultsMarginAccountAndModifyKeepsOneRow) {
    exec("INSERT INTO Head (Acno, AcName, AcType) VALUES ('RAY001', 'RAYMOND LTD', 'S')");
    // An account of another type, present so that the count of one below proves that the form
    // offers only accounts of type S.
    exec("INSERT INTO Head (Acno, AcName, AcType) VALUES ('CUS001', 'WALK IN', 'C')");
    frmgcompany f;
    EXPECT_EQ(f.windowTitle(), "Company Entry ");
    EXPECT_EQ(f.astate->text(), " MAHARASTRA");
    EXPECT_EQ(f.entryMode(), "NEW");
    ASSERT_EQ(f.aacname->count(), 1);
    EXPECT_EQ(f.aacname->itemText(0), "RAYMOND LTD");
    EXPECT_EQ(f.aacno->itemText(0), "RAY001");

    f.aName->setText(QStringLiteral("  "));
    f.cmdYes->click();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Company !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Company"), 0);

    f.aName->setText(QStringLiteral("Raymond"));
    leave(f.aName);
    // Unlike units and categories, a manufacturer's name keeps its letter case, and so does the
    // code built from it: Ray001, not RAY001. The account's code RAY001 is a separate value.
    EXPECT_EQ(f.aName->text(), "Raymond");
    EXPECT_EQ(f.acode->text(), "Ray001");
    f.aacname->setEditText(QStringLiteral("RAYMOND LTD"));
    leave(f.aacname);
    EXPECT_EQ(f.aacno->currentText(), "RAY001");
    // The percent sign may be typed but is not stored; the table holds "10".
    f.amargin->setText(QStringLiteral("10%"));
    f.cmdYes->click();
    EXPECT_EQ(text("SELECT Margen FROM Company WHERE CompCode = 'Ray001'"), "10");
    // The default state begins with a space, which is kept through to the table. The form then
    // empties the box instead of putting the default back.
    EXPECT_EQ(text("SELECT State FROM Company WHERE CompCode = 'Ray001'"), " MAHARASTRA");
    EXPECT_EQ(text("SELECT AcNo FROM Company WHERE CompCode = 'Ray001'"), "RAY001");
    EXPECT_TRUE(f.astate->text().isEmpty());
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);

    // Modify, rename and leave the name box: the same manufacturer is
    // updated and its items follow the new name.
    exec("INSERT INTO Product (ICode, Company) VALUES ('A1', 'Raymond')");
    select(f.LV1, QStringLiteral("Ray001"));
    f.cmdModify->click();
    EXPECT_EQ(f.amargin->text(), "10");
    f.aName->setText(QStringLiteral("Raymond Brands"));
    leave(f.aName);
    // Leaving the name box proposes a code only for a new entry. A new one here would send the
    // update to another row and leave the old name behind.
    EXPECT_EQ(f.acode->text(), "Ray001");
    f.amargin->setText(QStringLiteral("12.5"));
    f.cmdYes->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Company"), 1);
    EXPECT_EQ(text("SELECT CompName FROM Company"), "Raymond Brands");
    EXPECT_EQ(text("SELECT Margen FROM Company"), "12.5");
    EXPECT_EQ(text("SELECT Company FROM Product WHERE ICode = 'A1'"), "Raymond Brands");
    EXPECT_EQ(f.entryMode(), "NEW");

    // A code another workstation took after the proposal is not overwritten.
    f.aName->setText(QStringLiteral("Rayban"));
    leave(f.aName);
    EXPECT_EQ(f.acode->text(), "Ray002");
    // Ray002 was free when it was proposed and is taken before the save. The save must look again
    // and move on to Ray003 instead of failing or replacing Raycon.
    exec("INSERT INTO Company (CompCode, CompName) VALUES ('Ray002', 'Raycon')");
    f.cmdYes->click();
    EXPECT_EQ(text("SELECT CompName FROM Company WHERE CompCode = 'Ray002'"), "Raycon");
    EXPECT_EQ(text("SELECT CompName FROM Company WHERE CompCode = 'Ray003'"), "Rayban");

    // A manufacturer items name is not removed.
    select(f.LV1, QStringLiteral("Ray001"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Are you sure to Delete This Company ? \nCompany Name :Raymond Brands");
    EXPECT_EQ(inst.prompts.told.last(),
              "Company Raymond Brands is used by A1; it cannot be deleted.");
    // Ray001, Raycon's Ray002 and Rayban's Ray003. No item names Rayban, so the next removal goes
    // through and leaves two.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Company"), 3);
    select(f.LV1, QStringLiteral("Ray003"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Company"), 2);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
}

TEST_F(ItemLookupForms, ManufacturerF10OpensTheAccountMasterThroughTheFormManager) {
    FormManager& forms = FormManager::instance();
    QStringList opened;
    forms.registerForm(QStringLiteral("frmAccount"), [] {
        auto* w = new QWidget;
        // The manager receives a bare pointer; with this attribute the widget deletes itself when
        // it is closed below.
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    forms.setObserver([&](const FormOpening& o, QWidget*, bool) { opened << o.form; });
    frmgcompany f;
    key(f.aacno, Qt::Key_F10);
    key(f.aacname, Qt::Key_F10);
    // F10 in an address box must open nothing, which is why three key presses give only two
    // openings.
    key(f.add1, Qt::Key_F10);
    // The observer holds a reference to the local list, so it has to be removed before the test
    // returns.
    forms.setObserver({});
    forms.close(QStringLiteral("frmAccount"));
    forms.unregisterForm(QStringLiteral("frmAccount"));
    EXPECT_EQ(opened, (QStringList{"frmAccount", "frmAccount"}));
}

// The size grid has 40 fixed rows with the row number in column 0 and the size in column 1. The
// test follows sizes from the cell editor into SSize and back, then shows that saving an empty
// grid deletes the category.
TEST_F(ItemLookupForms, SizeFormKeepsRowNumbersUpperCasesAndEmptyUpdateRemoves) {
    // The same form class serves sizes and prices, and this global chooses which, so it must be
    // set before the form is constructed.
    gFormMode = QStringLiteral("SIZE");
    frmSSize f;
    EXPECT_EQ(f.windowTitle(), "Size Category ");
    EXPECT_FALSE(f.priceMode());
    EXPECT_EQ(f.txtCategory->currentText(), "GENERAL");
    ASSERT_EQ(f.MSGrid->rowCount(), 40);
    EXPECT_EQ(f.MSGrid->item(39, 0)->text(), "40");

    // Enter opens the cell editor; Enter in it stores upper case and moves down the size column.
    f.MSGrid->setCurrentCell(0, 1);
    key(f.MSGrid, Qt::Key_Return);
    EXPECT_FALSE(f.Text1->isHidden());
    f.Text1->setText(QStringLiteral("s"));
    key(f.Text1, Qt::Key_Return);
    EXPECT_EQ(f.MSGrid->item(0, 1)->text(), "S");
    EXPECT_EQ(f.MSGrid->currentRow(), 1);
    // The editor stays open as the grid moves down, so the next size is typed without another
    // Enter on the grid. After "m" it stands on the third row, and Escape closes it there.
    f.Text1->setText(QStringLiteral("m"));
    key(f.Text1, Qt::Key_Return);
    key(f.Text1, Qt::Key_Escape);
    EXPECT_TRUE(f.Text1->isHidden());
    // Rows 3 and 4 are left empty on purpose. Three records are stored, not five, and each keeps
    // its grid row as SRNO: S is 1, M is 2 and XL, at index 4, is 5.
    f.MSGrid->item(4, 1)->setText(QStringLiteral("XL"));
    f.txtCategory->setEditText(QStringLiteral("SHIRT SIZES"));
    f.txtMRP->setText(QStringLiteral("499"));
    f.cmdUpdate->click();
    EXPECT_EQ(inst.prompts.told.last(), "UPDATE!!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SSize WHERE CCODE = 'SHIRT SIZES'"), 3);
    EXPECT_EQ(text("SELECT SSize FROM SSize WHERE SRNO = 5"), "XL");
    EXPECT_EQ(text("SELECT SSize FROM SSize WHERE SRNO = 2"), "M");
    EXPECT_EQ(number("SELECT MRP FROM SSize WHERE SRNO = 1"), 499);

    // Another category, then back: the sizes come in rows 1, 2, 3.
    f.txtCategory->setEditText(QStringLiteral("KIDS"));
    leave(f.txtCategory);
    // A category with no stored sizes clears the size column but leaves the row numbers in place.
    EXPECT_TRUE(f.MSGrid->item(0, 1)->text().isEmpty());
    EXPECT_EQ(f.MSGrid->item(0, 0)->text(), "1");
    f.txtCategory->setEditText(QStringLiteral("SHIRT SIZES"));
    leave(f.txtCategory);
    EXPECT_EQ(f.MSGrid->item(0, 1)->text(), "S");
    EXPECT_EQ(f.MSGrid->item(1, 1)->text(), "M");
    // XL was saved with SRNO 5 but loads at index 2: the stored number is not used as a grid
    // position, so gaps close up on loading.
    EXPECT_EQ(f.MSGrid->item(2, 1)->text(), "XL");
    EXPECT_EQ(f.txtMRP->text(), "499");

    // By Row: Enter on row 40 stays on row 40.
    f.ChkbyRow->setChecked(true);
    f.MSGrid->setCurrentCell(39, 1);
    key(f.MSGrid, Qt::Key_Return);
    f.Text1->setText(QStringLiteral("xxl"));
    key(f.Text1, Qt::Key_Return);
    EXPECT_EQ(f.MSGrid->currentRow(), 39);
    EXPECT_EQ(f.MSGrid->item(39, 1)->text(), "XXL");

    // Every cell emptied: the category goes.
    for (int r = 0; r < 40; ++r) {
        f.MSGrid->setCurrentCell(r, 1);
        key(f.MSGrid, Qt::Key_Delete);
    }
    f.cmdUpdate->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SSize"), 0);
    EXPECT_EQ(f.txtCategory->count(), 0);

    f.txtCategory->setEditText(QStringLiteral("  "));
    f.cmdUpdate->click();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Category !!");
}

// Two categories with different prices make a write to the wrong row visible: A must still have
// MRP 10 after B is changed.
TEST_F(ItemLookupForms, PriceFormUpdatesOnlyTheChosenCategory) {
    exec("INSERT INTO SizePricesMarkup (Category, MRP, SRATE, PRATE) VALUES ('A', 10, 8, 5)");
    exec("INSERT INTO SizePricesMarkup (Category, MRP, SRATE, PRATE) VALUES ('B', 20, 16, 10)");
    gFormMode = QStringLiteral("PRICE");
    frmSSize f;
    // Cleared straight after construction, so the form has to go on as the price form without the
    // global, and later tests do not inherit the mode.
    gFormMode.clear();
    EXPECT_EQ(f.windowTitle(), "Price Markup ");
    EXPECT_TRUE(f.MSGrid->isHidden());
    EXPECT_EQ(f.txtCategory->currentText(), "A");
    EXPECT_EQ(f.txtMRP->text(), "10");
    f.txtCategory->setCurrentIndex(1);
    // Setting the index from code does not emit activated, the signal for a user's choice, so the
    // test calls the load itself.
    f.LoadCategory();
    EXPECT_EQ(f.txtPRate->text(), "10");
    f.txtMRP->setText(QStringLiteral("25"));
    f.txtSRate->setText(QStringLiteral("abc"));
    f.cmdUpdate->click();
    // Not a number: refused, the box emptied, nothing written.
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Data");
    EXPECT_TRUE(f.txtSRate->text().isEmpty());
    // MRP 25 was valid, yet it was not written either: one bad box holds back the whole update.
    // The 25 stays in its box, which is why only the sale rate is typed again.
    EXPECT_EQ(number("SELECT MRP FROM SizePricesMarkup WHERE Category = 'B'"), 20);
    f.txtSRate->setText(QStringLiteral("22.50"));
    f.cmdUpdate->click();
    EXPECT_EQ(number("SELECT MRP FROM SizePricesMarkup WHERE Category = 'B'"), 25);
    EXPECT_EQ(number("SELECT SRATE FROM SizePricesMarkup WHERE Category = 'B'"), 22.5);
    EXPECT_EQ(number("SELECT MRP FROM SizePricesMarkup WHERE Category = 'A'"), 10);
    f.txtCategory->setEditText(QStringLiteral("C"));
    f.cmdUpdate->click();
    // A name that is not stored yet adds a row instead of changing the one shown last.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SizePricesMarkup"), 3);
    EXPECT_EQ(inst.prompts.told.last(), "UPDATE!!");
}

// Enter moves on from the name and code boxes only once they are filled. Escape leads to different
// buttons depending on the box it is pressed in.
TEST_F(ItemLookupForms, ManufacturerEnterWalksTheBoxesAndWaitsForNameAndCode) {
    frmgcompany f;
    f.show();
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    f.aName->setFocus();
    QCoreApplication::processEvents();
    // Some platforms give a test window no keyboard focus. Every check below reads focusWidget, so
    // the test is skipped there instead of failing.
    if (QApplication::focusWidget() != f.aName)
        GTEST_SKIP() << "no keyboard focus on this platform";
    key(f.aName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.aName);
    f.aName->setText(QStringLiteral("Bata"));
    key(f.aName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.acode);
    // Cleared so that the box is blank whatever code was proposed when the name was left; a blank
    // code must hold the focus just as a blank name does.
    f.acode->clear();
    key(f.acode, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.acode);
    f.acode->setText(QStringLiteral("Bat001"));
    key(f.acode, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.add1);
    f.amargin->setFocus();
    key(f.amargin, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.Asname);
    // From this box Escape goes to the save button, while from the phone box it goes to cmdNo.
    key(f.Asname, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), f.cmdYes);
    f.aPhone->setFocus();
    key(f.aPhone, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), f.cmdNo);
}
