// The buttons of list and report screens that write a master or a document
// ask the right of what they write where they run, whatever let the user open
// the list: refused, they write nothing and say which right is missing;
// granted, they write.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "admin/frmDeleterecordwithcategory.h"
#include "admin/frmVerifyRecords.h"
#include "common/clock.h"
#include "db/app_context.h"
#include "inventory/frmBatch.h"
#include "inventory/frmMargeBatch.h"
#include "masters/frmCustomerList.h"
#include "masters/frmProductList.h"
#include "masters/frmheadlist.h"
#include "schema/catalogue.h"
#include "shell/user_rights.h"
#include "table_rows.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"

namespace {

// One writing button: the right it answers to (a catalogue row), the rows it
// writes, its screen opened as the user finds it, and the press with the
// answers its questions get.
struct WritingButton {
    // Names the button in the trace when a check in the loop fails.
    const char* name;
    // Group and index together find the menu item whose caption the refusal must show, and they
    // are also the key of the UserRight row that takes the right away.
    const char* group;
    int index;
    // The tables compared before and after the press. A granted press must change at least one of
    // them.
    QStringList tables;
    // Runs before the screen is opened, so the screen can list the new rows.
    std::function<void()> seed;
    // Returns a new widget that the caller must own; the test puts it in a unique_ptr.
    std::function<QWidget*()> open;
    // Called twice on the same open screen, first refused and then granted, so it has to set its
    // answers on each call.
    std::function<void(QWidget*, ScriptedPrompts&)> press;
};

// The cast is not checked: Form must be the class that the same entry's open function created.
template <typename Form>
Form* as(QWidget* w) {
    return static_cast<Form*>(w);
}

void exec(const char* sql, const QVariantList& v = {}) {
    gCompanyConn.exec(QString::fromUtf8(sql), v);
}

// The rates are fixed at 60, 50 and 40 and the quantities at 0. A null lot gives a batch without a
// lot number, which one of the buttons looks for.
void batch(const char* icode, const char* bhno, const QVariant& lot, double nrate = 0) {
    exec(
        "INSERT INTO Batch (SR, Bhno, ICode, IName, Mrp, SRate, PRate, NRate, OpQty, CurQty, "
        "LotNo) VALUES ('P', ?, ?, 'ITEM', 60, 50, 40, ?, 0, 0, ?)",
        {QString::fromLatin1(bhno), QString::fromLatin1(icode), nrate, lot});
}

// A listed tree row, ticked, by its first column.
void tick(QTreeWidget* list, const QString& first) {
    // Rows that match are ticked without regard to case. If none matches, nothing is ticked and
    // nothing is reported, so the button would then have no row to work on.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).compare(first, Qt::CaseInsensitive) == 0)
            list->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// A cash bill dated today with one line of the item, of the kind given.
void documentLine(const char* billno, const char* kind, const char* icode) {
    // Only kind S gets a Sale row. For another kind, such as P, just the line in Sld is written.
    if (qstrcmp(kind, "S") == 0)
        exec(
            "INSERT INTO Sale (SR, Billno, Vdate, Acno, CASHAMT, CARDAMT, CHQAMT, CREDTAMT) "
            "VALUES ('S', ?, ?, 'CSALE', 100, 0, 0, 0)",
            {QString::fromLatin1(billno), SqlDateParam(Today())});
    exec(
        "INSERT INTO Sld (SR, Billno, Vdate, Rec_Type, ICode, IName, Bhno, Srno, Qnty, Free, "
        "Rate, Total) VALUES ('S', ?, ?, ?, ?, 'ITEM', 'B1', 1, 1, 0, 100, 100)",
        {QString::fromLatin1(billno), SqlDateParam(Today()), QString::fromLatin1(kind),
         QString::fromLatin1(icode)});
}

// The order matters: the category is set, then the list is filled, then its lines are ticked. The
// caller owns the form.
QWidget* categoryScreen(const char* category) {
    auto* f = new frmDeleterecordwithcategory;
    f->txtCategory->setEditText(QString::fromLatin1(category));
    f->cmdShow->click();
    f->Command1->click();  // every listed line ticked
    return f;
}

// Built at the first call and kept, so the reference stays good for the whole run.
const QList<WritingButton>& writingButtons() {
    static const QList<WritingButton> buttons = {
        {"Product List: Update (the items' barcodes)",
         "MASTER",
         5,
         {"PRODUCT_BR"},
         [] { exec("INSERT INTO Product (ICode, IName, Lotno) VALUES ('PL1', 'ITEM', '8901')"); },
         [] { return static_cast<QWidget*>(new frmProductList); },
         [](QWidget* f, ScriptedPrompts& p) {
             p.answers = {Answer::No};  // no backup first
             as<frmProductList>(f)->Command2->click();
         }},
        {"Batch: Update (rates and lot)",
         "MASTER",
         5,
         {"Batch", "Product"},
         [] { batch("RIC001", "U1", QStringLiteral("90000001")); },
         [] {
             auto* f = new frmBatch;
             f->MsGrid->setCurrentCell(0, frmBatch::ColBhno);
             f->cmdEdit->click();
             // The seeded sale rate is 50, so 55 gives the update something to change.
             f->asrate->setText(QStringLiteral("55"));
             return static_cast<QWidget*>(f);
         },
         [](QWidget* f, ScriptedPrompts& p) {
             // This answer is why Product is among the compared tables beside Batch.
             p.answers = {Answer::Yes};  // the item's rates too
             as<frmBatch>(f)->cmdUpdate->click();
         }},
        {"Batch: Delete",
         "MASTER",
         5,
         {"Batch"},
         [] { batch("RIC001", "D1", QStringLiteral("90000002")); },
         [] {
             auto* f = new frmBatch;
             // Seeds pile up in one database over the loop, so the first row need not be the batch
             // just seeded. Deleting whichever is there changes the table just as well.
             f->MsGrid->setCurrentCell(0, frmBatch::ColBhno);
             return static_cast<QWidget*>(f);
         },
         [](QWidget* f, ScriptedPrompts& p) {
             p.answers = {Answer::Yes};
             as<frmBatch>(f)->cmdDelete->click();
         }},
        {"Batch: remove duplicates",
         "MASTER",
         5,
         {"Batch"},
         [] {
             // An older database whose batches repeat an item and batch.
             for (const auto& ix : schema::indexesOf(schema::Store::Company))
                 if (ix.name == QLatin1String("UX_Batch_ICode_Bhno"))
                     for (const auto& part : schema::indexStatements(ix, gCompanyConn.engine()))
                         gCompanyConn.execDdl(QStringLiteral("DROP INDEX ") + part.name);
             // The same item and batch twice. The unique index has to be gone by now, or the
             // second insert would fail; an index may consist of several parts, so each was
             // dropped by its own name.
             batch("RIC001", "W1", QStringLiteral("90000003"));
             batch("RIC001", "W1", QStringLiteral("90000003"));
         },
         [] { return static_cast<QWidget*>(new frmBatch); },
         [](QWidget* f, ScriptedPrompts& p) {
             p.answers = {Answer::Yes};
             as<frmBatch>(f)->Command1->click();
         }},
        {"Batch: lot numbers for batches without",
         "MASTER",
         5,
         {"Batch"},
         [] { batch("RIC001", "G1", QVariant()); },
         [] { return static_cast<QWidget*>(new frmBatch); },
         [](QWidget* f, ScriptedPrompts&) { as<frmBatch>(f)->Command2->click(); }},
        {"Batch: the sale lines' net rates",
         "SALE",
         1,
         {"Sld"},
         [] {
             // The batch has a net rate of 7 while its sale line holds 0, so there is a difference
             // to write. The button sits on the batch screen but writes sale lines, and so answers
             // to the SALE right.
             batch("OIL001", "N1", QStringLiteral("90000004"), 7);
             exec(
                 "INSERT INTO Sld (SR, Billno, Rec_Type, ICode, Bhno, Srno, Qnty, NetPRate, "
                 "NetPAmt) VALUES ('S', 'S00001', 'S', 'OIL001', 'N1', 1, 2, 0, 0)");
         },
         [] { return static_cast<QWidget*>(new frmBatch); },
         [](QWidget* f, ScriptedPrompts&) { as<frmBatch>(f)->cmdUpdateNEtRate->click(); }},
        {"Change & Merge Batch: Change",
         "MASTER",
         5,
         {"Batch", "Sld"},
         [] { batch("SOAP01", "M1", QStringLiteral("90000005")); },
         [] {
             // Changes batch M1 of this item to M9, a number that no seed here uses.
             auto* f = new frmMargeBatch;
             f->txtICode->setText(QStringLiteral("SOAP01"));
             f->txtOldBatch->setText(QStringLiteral("M1"));
             f->txtNewBatch->setText(QStringLiteral("M9"));
             return static_cast<QWidget*>(f);
         },
         [](QWidget* f, ScriptedPrompts& p) {
             p.answers = {Answer::Yes};
             as<frmMargeBatch>(f)->cmdChange->click();
         }},
        {"Customer List: Delete",
         "MASTER",
         13,
         {"CUSTOMER"},
         [] { exec("INSERT INTO CUSTOMER (MOBILE, CNAME) VALUES ('9800000001', 'ASHA')"); },
         [] {
             auto* f = new frmCustomerList;
             tick(f->LV1, QStringLiteral("9800000001"));
             return static_cast<QWidget*>(f);
         },
         [](QWidget* f, ScriptedPrompts& p) {
             p.answers = {Answer::Yes};
             as<frmCustomerList>(f)->cmdDelete->click();
         }},
        {"Account list: Update (the ticked accounts' group)",
         "MASTER",
         2,
         {"Head"},
         [] {
             exec(
                 "INSERT INTO Head (Acno, Acname, GName) VALUES ('HL1', 'HARI', 'Sundry Debtors')");
         },
         [] {
             auto* f = new frmheadlist;
             // The tick below must follow this click, as it goes on the list that the click brings
             // up.
             f->ChkActive->click();  // the list with ticks, Update enabled
             tick(f->LV1, QStringLiteral("HL1"));
             // A group other than the seeded one, so that the update really changes the account.
             f->txtGroup->setCurrentText(QStringLiteral("Sundry Creditors"));
             return static_cast<QWidget*>(f);
         },
         [](QWidget* f, ScriptedPrompts&) { as<frmheadlist>(f)->cmdUpdate->click(); }},
        {"Verify Records: Verify (the sale lines' dates)",
         "SALE",
         1,
         {"Sld"},
         [] {
             // The bill and its line start with the same date and the line is then moved back.
             // With the clock at 5 April 2026 it gets 2 April, which leaves the two in
             // disagreement.
             documentLine("S00007", "S", "RIC001");
             exec("UPDATE Sld SET Vdate = ? WHERE Billno = 'S00007'",
                  {SqlDateParam(Today().addDays(-3))});
         },
         [] {
             auto* f = new frmVerifyRecords;
             // Set before the list is shown, so that it is filled with the date check on.
             f->chkDate->setChecked(true);
             f->cmdShow->click();
             return static_cast<QWidget*>(f);
         },
         [](QWidget* f, ScriptedPrompts&) { as<frmVerifyRecords>(f)->cmdDelete->click(); }},
        {"Category wise delete: sale lines",
         "SALE",
         1,
         {"Sld"},
         [] { documentLine("S00008", "S", "RIC001"); },
         [] { return categoryScreen("GRAINS"); },
         [](QWidget* f, ScriptedPrompts& p) {
             p.answers = {Answer::Yes, Answer::Yes};
             as<frmDeleterecordwithcategory>(f)->cmdDelete->click();
         }},
        {"Category wise delete: purchase lines",
         "PURCHASE",
         1,
         {"Sld"},
         [] { documentLine("P00008", "P", "OIL001"); },
         [] { return categoryScreen("OILS"); },
         [](QWidget* f, ScriptedPrompts& p) {
             // The same screen and button as for the sale lines, but the line is of kind P, so the
             // right asked is that of PURCHASE.
             p.answers = {Answer::Yes, Answer::Yes};
             as<frmDeleterecordwithcategory>(f)->cmdDelete->click();
         }},
    };
    return buttons;
}

// Gives the test a scratch company and a logged-in user. That user lives in globals, so TearDown
// has to undo what SetUp sets.
struct WritingButtonRights : ::testing::Test {
    TestInstallation inst;
    // A fixed time, so that dates taken from today do not vary between runs.
    ScopedClock clock{QDateTime(QDate(2026, 4, 5), QTime(10, 30))};
    QString savedType;

    void SetUp() override {
        OpenScratchCompany(inst);
        gInstDir = QStringLiteral("A26001");
        gUserName = QStringLiteral("RAVI");
        savedType = gUserType;
        // The user is a super user, and a disabled right must still stop the buttons.
        gUserType = QStringLiteral("T");
        // Comes after the user and installation are set, because the saved rights are kept under
        // both.
        ReloadUserRights();
        // One item in each of three categories. The batches and document lines seeded by the
        // buttons refer to these codes.
        exec(
            "INSERT INTO Product (ICode, IName, IGroup, Company, Lotno, PRate, SRate, MRP) VALUES "
            "('RIC001', 'BASMATI RICE', 'GRAINS', 'INDIA GATE', '', 40, 50, 60), "
            "('SOAP01', 'LUX SOAP', 'SOAPS', 'HUL', 'AB', 20, 30, 35), "
            "('OIL001', 'SUNFLOWER OIL', 'OILS', 'FORTUNE', 'X', 80, 100, 120)");
    }
    void TearDown() override {
        gUserName.clear();
        gUserType = savedType;
        gInstDir.clear();
        ReloadUserRights();
    }

    // The user's saved rights: the one row disabled, or none.
    void deny(const char* group, int index) {
        // Clearing first means that at most one row is left, so a single right is missing at a
        // time. With a null group none is left, and everything is granted.
        gMainConn.exec("DELETE FROM UserRight WHERE USERNAME = ?", {gUserName});
        if (group)
            gMainConn.exec(
                "INSERT INTO UserRight (USERNAME, INSTDIR, MENUNAMEID, MENUNAMEINDEX, HIDEID, "
                "DISABLEID) VALUES (?, ?, ?, ?, 0, 1)",
                {gUserName, gInstDir, QString::fromLatin1(group), QString::number(index)});
        // A changed row takes effect on the buttons only after the rights are read again.
        ReloadUserRights();
    }
};

}  // namespace

TEST_F(WritingButtonRights, EachWritesOnlyWithTheRightOfWhatItWrites) {
    for (const WritingButton& b : writingButtons()) {
        SCOPED_TRACE(b.name);
        // Stops the test if the catalogue has no such row, since the caption is read from the item
        // below.
        const MenuItem* item =
            FindMenuItem(MenuArrayOfGroup(QString::fromLatin1(b.group)), b.index);
        ASSERT_TRUE(item);
        b.seed();
        std::unique_ptr<QWidget> f(b.open());
        // Taken after the screen is open, so that a change made by seeding or opening is not put
        // down to the press.
        const QStringList before = TableRows(gCompanyConn, b.tables);

        // The right is taken away while the screen is already open, which shows that the button
        // asks at the press and not at the opening.
        deny(b.group, b.index);
        // Drops what opening the screen may have said or asked, so that the exact comparison below
        // sees the press alone.
        inst.prompts.told.clear();
        inst.prompts.asked.clear();
        b.press(f.get(), inst.prompts);
        EXPECT_EQ(TableRows(gCompanyConn, b.tables), before);
        EXPECT_EQ(inst.prompts.told, QStringList{kNoRightText.arg(item->caption)});
        EXPECT_TRUE(inst.prompts.asked.isEmpty()) << "refused before any question";

        // The same screen is pressed again with the right given back, so the refusal must also
        // have left it in a usable state.
        deny(nullptr, 0);
        inst.prompts.told.clear();
        b.press(f.get(), inst.prompts);
        // Shows that something was written, which proves that the refused press above had real
        // work to do. What exactly is written is not checked here.
        EXPECT_NE(TableRows(gCompanyConn, b.tables), before);
        // Looks just for the refusal text, because a press that goes through may tell the user
        // other things.
        EXPECT_FALSE(inst.prompts.told.contains(kNoRightText.arg(item->caption)));
    }
}
