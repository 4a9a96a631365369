// The look-up masters driven by keys as a shop's staff would use them, with
// the stored rows read back: codes and names once without letter case, the
// row clicked is the row deleted, number boxes, Escape and close, boxes
// closed until New or Edit, Enter order and screens that fit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <tuple>

#include "ui/entry_boxes_ui.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "masters/frmCategories.h"
#include "masters/frmHSNCode.h"
#include "masters/frmSSize.h"
#include "masters/frmSaleMan.h"
#include "masters/frmSalesMancommission.h"
#include "masters/frmTexMaster.h"
#include "masters/frmUnitMaster.h"
#include "masters/frmgcompany.h"
#include "masters/master_entry_ui.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

using form_keys::typeInto;

// gtest builds a fresh fixture for each test, so the installation, its recorded prompts and the
// list of forms start empty. The mode strings and the company connection are globals that outlive
// a test, so SetUp and TearDown put them in a known state.
struct LookupMasterKeys : ::testing::Test {
    TestInstallation inst;
    // QPointer turns null when Qt destroys the widget. Tests close forms themselves, and the plain
    // pointers returned by open would then dangle, while these entries show which forms are still
    // alive.
    QList<QPointer<QWidget>> forms;

    void SetUp() override {
        gAppFolder = inst.folder();
        // A mode left over from an earlier test would change what a form does when it opens, as
        // frmSSize does under "PRICE", so both are emptied before any form exists.
        gEntryMode.clear();
        gFormMode.clear();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
    }
    void TearDown() override {
        // Forms already closed and destroyed read as null here, and deleting null does nothing.
        // TearDown runs before the fixture's members are destroyed, so inst and its prompts still
        // exist while the forms go down.
        for (const QPointer<QWidget>& f : forms) delete f.data();
        gFormMode.clear();
    }

    // A form as the menu opens it: on screen and active.
    template <class F>
    F* open() {
        auto* f = new F;
        // The fixture owns the form from here, before it is shown. A failed ASSERT only leaves the
        // test body, so TearDown still deletes the form; callers must not delete it themselves.
        forms << f;
        form_keys::show(*f);
        return f;
    }
    // Selects a row with a real mouse click, as a user would, rather than by setting the current
    // item. It stops at the first top-level row whose first column matches, and a missing row
    // fails the test instead of passing silently.
    static void click(QTreeWidget* list, const QString& firstColumn) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (item->text(0) != firstColumn) continue;  // exact, letter case included
            // visualItemRect gives viewport coordinates. A row scrolled out of sight would have
            // its centre outside the viewport and the click would miss it, so the scroll has to
            // come first.
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(item).center());
            return;
        }
        ADD_FAILURE() << "no row " << firstColumn.toStdString();
    }
    // A form that deletes itself on closing does so through a posted DeferredDelete event, which
    // would otherwise wait for an event loop the test does not run. Sending those events now
    // destroys the widget and nulls the QPointer, so the answer is right at once.
    static bool gone(const QPointer<QWidget>& form) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }
    void exec(const QString& sql, const QVariantList& params = {}) {
        gCompanyConn.exec(sql, params);
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return gCompanyConn.scalar(sql, params).toInt();
    }
    // An invalid variant becomes an empty optional, so a table case can tell a refused save from a
    // stored zero. Any other value goes through NullVal.
    std::optional<double> number(const QString& sql, const QVariantList& params) {
        const QVariant v = gCompanyConn.scalar(sql, params);
        if (!v.isValid()) return std::nullopt;
        return NullVal(v);
    }
    // Gives the latest message since the test began or the list was last cleared. After an action
    // that says nothing it still returns the older message, so a check on it proves something only
    // when the expected text differs from the one before.
    QString told() const {
        return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last();
    }
};

}  // namespace

// Two rules are tested together. The form must refuse a new code that differs from a stored one
// only in letter case, yet it must still tell such twins apart when the database already holds
// both.
TEST_F(LookupMasterKeys,
       TaxCodeInAnotherLetterCaseIsRefusedAndTheRowClickedIsTheRowEditedAndDeleted) {
    auto* f = open<frmTexMaster>();
    auto newType = [&](const char* code, const char* name) {
        f->cmdNew->click();
        typeInto(f->txttaxCode, QString::fromLatin1(code));
        typeInto(f->txttaxName, QString::fromLatin1(name));
        typeInto(f->txtTaxRate, QStringLiteral("5"));
        f->cmdSave->click();
    };
    newType("S5%", "GST 5%");
    newType("s5%", "GST 5% LOWER");
    // The message quotes the stored code and name, S5% and GST 5%, and not the s5% just typed, so
    // the user can find the row that is in the way.
    EXPECT_EQ(told(), "Tax type S5% (GST 5%) already has this code.");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tax WHERE TaxCode = 'S5%'")), 1);
    // Answers are loaded before the action that asks, because the question comes up inside the
    // click and there is no later chance to reply.
    inst.prompts.answers = {Answer::Yes};
    f->cmdRefresh->click();  // gives the refused entry up

    // Older data holds "s5%" beside "S5%": clicking it loads it, Delete removes it alone.
    exec(QStringLiteral(
        "INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype) VALUES ('s5%', 'OLD', 5, 'Sale')"));
    // The twin was inserted by SQL behind the form's back, so the list must be read again before
    // click can find its row.
    f->RefreshTaxList();
    click(f->lv1, QStringLiteral("s5%"));
    f->cmdEdit->click();
    EXPECT_EQ(f->txttaxCode->text(), "s5%");
    EXPECT_EQ(f->txttaxName->text(), "OLD");
    // The code identifies the row being edited, so its box is locked during an edit while the name
    // and rate belong to the entry.
    EXPECT_TRUE(f->txttaxCode->isReadOnly());
    f->cmdRefresh->click();

    // Edit was given up by Refresh, so the row is picked again. Delete then has to act on this
    // selection and not on whichever twin a comparison without letter case would find first.
    click(f->lv1, QStringLiteral("s5%"));
    inst.prompts.answers = {Answer::Yes};
    f->cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Tax Code: s5%\nTax Name: OLD\nAre you sure you want to Delete this Code ?");
    EXPECT_EQ(told(), "tax type deleted.");
    // The company's starting S0% and P0% and the one S5%.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tax")), 3);
    // The count would also be 3 had S5% been deleted instead of s5%. The surviving name, GST 5%
    // rather than OLD, shows which twin went.
    EXPECT_EQ(NullText(gCompanyConn.scalar(
                  QStringLiteral("SELECT taxname FROM Tax WHERE TaxCode = 'S5%'"))),
              "GST 5%");
}

// New after a type saved with every box ticked starts a type as the form
// opens: nothing ticked, a sale type, the discount share empty; the next
// type stores only what was ticked for it.
TEST_F(LookupMasterKeys, NewClearsEveryTickAndTheNextTypeStoresOnlyItsOwn) {
    using form_keys::enterOnButton;
    using form_keys::into;
    using form_keys::press;
    using form_keys::type;
    auto* f = open<frmTexMaster>();
    // type and press take no widget, so both helpers first call into for the box meant to receive
    // the keys. The whole entry is made this way instead of by setting values directly.
    auto typeIn = [&](QWidget* box, const QString& text) {
        into(box);
        type(text);
    };
    auto tick = [&](QCheckBox* box) {
        into(box);
        press(Qt::Key_Space);
    };
    into(f->cmdNew);
    enterOnButton();
    typeIn(f->txttaxCode, QStringLiteral("S12%"));
    typeIn(f->txttaxName, QStringLiteral("GST 12 SALE"));
    typeIn(f->txtTaxRate, QStringLiteral("12"));
    for (QCheckBox* c : {f->OnMrp, f->OnDiscount, f->OnInclusive}) tick(c);
    ASSERT_TRUE(f->ChkUpdateNewRate->isChecked());  // ticked with the inclusive box
    into(f->cmdSave);
    enterOnButton();
    // A refused save would leave the first entry open and make the checks after New meaningless,
    // so the test stops here and prints whatever the form said.
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();

    into(f->cmdNew);
    enterOnButton();
    // ChkUpdateNewRate was never ticked by a key; it followed the inclusive box. It is checked
    // with the others because New must also undo a tick the form made itself.
    for (QCheckBox* c : {f->OnMrp, f->OnDiscount, f->OnInclusive, f->ChkUpdateNewRate})
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_TRUE(f->txtOptionSale->isChecked());
    EXPECT_TRUE(f->txtSearch->text().isEmpty());
    typeIn(f->txttaxCode, QStringLiteral("P12%"));
    typeIn(f->txttaxName, QStringLiteral("GST 12 PURCHASE"));
    into(f->txtOptionPurchase);
    press(Qt::Key_Space);
    typeIn(f->txtTaxRate, QStringLiteral("12"));
    tick(f->OnMrp);
    into(f->cmdSave);
    enterOnButton();
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();

    // The share is the tax contained in a price of 100 that already includes it. At 12 percent
    // that is 100 * 12 / 112, about 10.714, and not 12. The purchase type leaves the discount box
    // unticked and expects 0, so a share carried over from the first type would show here.
    struct Stored {
        const char* code;
        const char* type;
        const char* onMrp;
        const char* onDiscount;
        const char* onInclusive;
        double share;
    } const stored[] = {{"S12%", "Sale", "1", "1", "1", 100.0 * 12 / 112},
                        {"P12%", "Purchase", "1", "0", "0", 0}};
    for (const Stored& e : stored) {
        SCOPED_TRACE(e.code);
        const QList<QVariantList> rows = gCompanyConn.rows(
            QStringLiteral("SELECT TaxType, OnMrp, OnDiscount, OnInclusive, STax FROM Tax WHERE "
                           "TaxCode = ?"),
            {QString::fromLatin1(e.code)});
        // Exactly one row is required before rows[0] is read; an empty result would otherwise be
        // indexed out of range.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(NullText(rows[0][0]), e.type);
        EXPECT_EQ(NullText(rows[0][1]), e.onMrp);
        EXPECT_EQ(NullText(rows[0][2]), e.onDiscount);
        EXPECT_EQ(NullText(rows[0][3]), e.onInclusive);
        EXPECT_NEAR(NullVal(rows[0][4]), e.share, 1e-9);
    }
}

// A category typed, then Add and Enter through the boxes to Save: stored
// under the typed name with the proposed code.
TEST_F(LookupMasterKeys, ACategoryTypedBeforeAddIsSavedByKeys) {
    using form_keys::enterOnButton;
    using form_keys::focus;
    using form_keys::into;
    using form_keys::press;
    using form_keys::type;
    auto* f = open<frmCategories>();
    into(f->txtCategoryName);
    type(QStringLiteral("shirts"));
    into(f->cmdAdd);
    enterOnButton();
    // Add keeps the typed name, puts it in capitals and proposes a code from its first three
    // letters and a number, so "shirts" becomes SHIRTS with SHI001. The focus returns to the name,
    // from where Enter starts its walk.
    EXPECT_EQ(f->txtCategoryName->text(), "SHIRTS");
    EXPECT_EQ(f->txtCategoryID->text(), "SHI001");
    EXPECT_EQ(focus(), f->txtCategoryName);
    for (int i = 0; i < 3; ++i) press(Qt::Key_Return);  // code, scheme, Save
    // One button serves both steps: it starts an entry and, while one is open, saves it. Pressing
    // it before the walk is complete would save early, so the focus is asserted first; the caption
    // going back to "&Add" below shows that the entry has ended.
    ASSERT_EQ(focus(), f->cmdAdd);
    enterOnButton();
    EXPECT_EQ(told(), "New category has been added.");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IGroup WHERE GName = 'SHIRTS' AND GCode "
                                   "= 'SHI001'")),
              1);
    EXPECT_TRUE(f->txtCategoryName->text().isEmpty());
    EXPECT_EQ(f->cmdAdd->text(), "&Add");
}

// One table runs the same check over six number boxes on five forms. Each row has its own n, used
// in the name or code it saves, so the value read back can only come from that row's own save.
TEST_F(LookupMasterKeys, NumberBoxesStoreTheNumberTypedOrRefuseIt) {
    // Each saves one new entry with the typed text in its number box and
    // gives the stored number, or nothing when no row was written.
    using Save = std::function<std::optional<double>(const QString& typed, int n)>;
    auto* maker = open<frmgcompany>();
    // The boxes are emptied first because a refused case leaves its text in them. Without that,
    // the next case would start on top of the previous entry.
    const Save margin = [&](const QString& typed, int n) {
        const QString name = QStringLiteral("MAKER %1").arg(n);
        maker->ClearManufacturerBoxes();
        typeInto(maker->aName, name);
        typeInto(maker->amargin, typed);
        maker->cmdYes->click();
        return number(QStringLiteral("SELECT Margen FROM Company WHERE CompName = ?"), {name});
    };
    auto* sman = open<frmSaleMan>();
    const Save commission = [&](const QString& typed, int n) {
        const QString name = QStringLiteral("SALESMAN %1").arg(n);
        sman->cmdRefresh->click();
        sman->cmdnew->click();
        typeInto(sman->txtName, name);
        typeInto(sman->txtcommission, typed);
        sman->cmdSave->click();
        return number(QStringLiteral("SELECT Commission FROM SMan WHERE SName = ?"), {name});
    };
    const Save target = [&](const QString& typed, int n) {
        const QString name = QStringLiteral("TARGET %1").arg(n);
        sman->cmdRefresh->click();
        sman->cmdnew->click();
        typeInto(sman->txtName, name);
        typeInto(sman->txtTarget, typed);
        sman->cmdSave->click();
        return number(QStringLiteral("SELECT Target FROM SMan WHERE SName = ?"), {name});
    };
    auto* tax = open<frmTexMaster>();
    const Save rate = [&](const QString& typed, int n) {
        const QString code = QStringLiteral("T%1").arg(n);
        // A Yes is ready in case Refresh asks about an entry still open. New then starts from a
        // clean state, and the code, such as T15 for the fifteenth case, also serves as the name.
        inst.prompts.answers = {Answer::Yes};
        tax->cmdRefresh->click();
        tax->cmdNew->click();
        typeInto(tax->txttaxCode, code);
        typeInto(tax->txttaxName, code);
        typeInto(tax->txtTaxRate, typed);
        tax->cmdSave->click();
        return number(QStringLiteral("SELECT taxRate FROM Tax WHERE TaxCode = ?"), {code});
    };
    auto* hsn = open<frmHSNCode>();
    const Save onValue = [&](const QString& typed, int n) {
        // n counts through the whole table, so the two slab value cases are numbers 17 and 18 and
        // save under the codes 6117 and 6118.
        const QString code = QStringLiteral("%1").arg(6100 + n);
        hsn->ClearHsnBoxes();
        hsn->txtOnValue->clear();
        typeInto(hsn->txtCode, code);
        typeInto(hsn->TxtName, code);
        typeInto(hsn->txtOnValue, typed);
        hsn->cmdyes->click();
        return number(QStringLiteral("SELECT ONVALUE FROM HSN WHERE HSNCODE = ?"), {code});
    };
    // The mode is set just before frmSSize is opened and after the other forms, which therefore
    // opened with it empty. TearDown clears it again.
    gFormMode = QStringLiteral("PRICE");
    auto* prices = open<frmSSize>();
    const Save mrp = [&](const QString& typed, int n) {
        const QString category = QStringLiteral("PRICE %1").arg(n);
        prices->txtCategory->setEditText(category);
        prices->txtMRP->clear();
        typeInto(prices->txtMRP, typed);
        prices->cmdUpdate->click();
        return number(QStringLiteral("SELECT MRP FROM SizePricesMarkup WHERE Category = ?"),
                      {category});
    };

    // An empty stored value means the text must be refused: no row written and "Invalid Data" as
    // the one message. Several inputs hold a letter in place of a digit; a reader that stops at
    // the first odd character would make 1 of "1O" or 5 of "5o00" and store a wrong amount
    // silently. Grouping commas are dropped where accepted, so "1,50,000" is 150000, while the
    // commission box refuses "1,5" and, unlike the margin, takes a minus.
    struct Case {
        const char* box;
        const Save* save;
        const char* typed;
        std::optional<double> stored;
    } cases[] = {
        {"margin", &margin, "10%", 10},
        {"margin", &margin, "1,299", 1299},
        {"margin", &margin, "12.50", 12.5},
        {"margin", &margin, "1O%", {}},
        {"margin", &margin, "abc", {}},
        {"margin", &margin, "5o00", {}},
        {"margin", &margin, "1.2.3", {}},
        {"margin", &margin, "-5", {}},
        {"commission", &commission, "12.50", 12.5},
        {"commission", &commission, "-5", -5},  // the shop's version takes a negative one
        {"commission", &commission, "abc", {}},
        {"commission", &commission, "1,5", {}},
        {"target", &target, "1,50,000", 150000},
        {"target", &target, "5o00", {}},
        {"rate", &rate, "18", 18},
        {"rate", &rate, "1O", {}},
        {"slab value", &onValue, "1,000", 1000},
        {"slab value", &onValue, "l000", {}},
        {"MRP", &mrp, "1,299", 1299},
        {"MRP", &mrp, "1O", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        // The refusal check below compares the whole list of messages, so those of earlier cases
        // have to be gone first.
        inst.prompts.told.clear();
        const auto stored = (*c.save)(QString::fromLatin1(c.typed), ++n);
        // Two empty optionals are equal and an empty one never equals zero, so a refused text that
        // was stored as 0 fails here.
        EXPECT_EQ(stored, c.stored) << inst.prompts.told.join(QLatin1Char('|')).toStdString();
        if (!c.stored) {
            EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Data"});
        }
    }
}

// The name must be unique for new entries, while older data may hold it twice. The second half
// checks that Delete works on the code of the clicked row and counts a category as in use only
// when its last holder of the name would go.
TEST_F(LookupMasterKeys, CategoryNameOnceAndAnOlderTwinIsDeletedByItsCode) {
    auto* f = open<frmCategories>();
    auto add = [&](const char* name) {
        f->cmdAdd->click();
        typeInto(f->txtCategoryName, QString::fromLatin1(name));
        QTest::keyClick(f->txtCategoryName, Qt::Key_Tab);  // leaving the name proposes the code
        f->cmdAdd->click();
    };
    add("biscuits");
    add("BISCUITS");
    EXPECT_EQ(told(), "Category BIS001 (BISCUITS) already has this name.");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IGroup")), 1);
    inst.prompts.answers = {Answer::Yes};
    // The refused entry is still open at this point. With Yes, Escape gives up the entry but
    // leaves the form on screen, since the same form is used for the deletions below.
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.last(), "Cancel operation?");

    // Older data: BISCUITS under BIS001 and BIS002, an item carrying the name.
    exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES ('BIS002', 'BISCUITS')"));
    exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, IGroup) VALUES ('MAR001', 'MARIE', 'BISCUITS')"));
    f->RefreshCategoryList();
    // The item refers to its category by name, so it matches both twins. Deleting BIS002 is
    // allowed because BIS001 still carries BISCUITS; after that BIS001 is the only holder, and
    // deleting it would leave MARIE without a category, so it is refused.
    click(f->lv1, QStringLiteral("BIS002"));
    inst.prompts.answers = {Answer::Yes};
    f->cmdDelete->click();
    EXPECT_EQ(told(), "Category deleted.");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IGroup WHERE GCode = 'BIS001'")), 1);
    click(f->lv1, QStringLiteral("BIS001"));
    inst.prompts.answers = {Answer::Yes};
    f->cmdDelete->click();
    EXPECT_EQ(told(), "Category BISCUITS is used by MAR001 MARIE; it cannot be deleted.");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IGroup")), 1);
}

// Duplicate codes are stopped in two places: by a check before saving, which can name the holder,
// and by the unique index, which catches what was saved after the check. Both must reach the user
// as a plain sentence.
TEST_F(LookupMasterKeys, ASecondCodeIsToldInWordsEvenWhenOnlyTheUniqueIndexCatchesIt) {
    auto* f = open<frmCategories>();
    auto add = [&](const char* name, const char* code) {
        f->cmdAdd->click();
        typeInto(f->txtCategoryName, QString::fromLatin1(name));
        QTest::keyClick(f->txtCategoryName, Qt::Key_Tab);
        // Leaving the name has already filled in a proposed code. Selecting it all makes the typed
        // code replace it instead of being added to its end.
        f->txtCategoryID->selectAll();
        QTest::keyClicks(f->txtCategoryID, QString::fromLatin1(code));
        f->cmdAdd->click();
    };
    add("BISCUITS", "BIS001");
    add("COOKIES", "bis001");
    EXPECT_EQ(told(), "Category BIS001 (BISCUITS) already has this code.");

    // Another workstation saves the same code between the check and the
    // insert (a trigger stands in for it): the index refuses, the user reads
    // a sentence and nothing is written.
    if (gCompanyConn.isPg()) {
        // Saving CAKES makes the trigger insert a row with the same code first, so the real insert
        // then breaks the unique index. The inner row is named RACE, which does not meet the
        // condition, so the trigger does not set itself off again. PostgreSQL needs the body in a
        // separate function; the other branch writes it inside the trigger.
        gCompanyConn.execDdl(QStringLiteral(
            "CREATE FUNCTION test_race() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.gname = 'CAKES' THEN INSERT INTO igroup (gcode, gname) VALUES (NEW.gcode, "
            "'RACE'); "
            "END IF; RETURN NEW; END $$"));
        gCompanyConn.execDdl(
            QStringLiteral("CREATE TRIGGER test_race BEFORE INSERT ON igroup FOR EACH ROW EXECUTE "
                           "FUNCTION test_race()"));
    } else {
        gCompanyConn.execDdl(QStringLiteral(
            "CREATE TRIGGER test_race BEFORE INSERT ON IGroup WHEN NEW.GName = 'CAKES' BEGIN "
            "INSERT INTO IGroup (GCode, GName) VALUES (NEW.GCode, 'RACE'); END"));
    }
    // The refused COOKIES entry is still open, and in that state the Add button saves. Escape with
    // Yes ends it, so the next add starts a new entry.
    inst.prompts.answers = {Answer::Yes};
    QTest::keyClick(f, Qt::Key_Escape);
    add("CAKES", "CAK009");
    EXPECT_EQ(
        told(),
        "The code CAK009 was saved by another entry meanwhile; type another code and save again.");
    // These are the words the database engines use in their own errors: SQLite says UNIQUE and
    // PostgreSQL says duplicate key. Every message of the test is searched, not just the last.
    for (const QString& t : inst.prompts.told) {
        EXPECT_FALSE(t.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive)) << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1String("duplicate key"))) << t.toStdString();
    }
    // Only BISCUITS remains. The trigger's RACE row belongs to the same statement as the failed
    // insert, so it is undone along with it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IGroup")), 1);
}

// One set of items uses a tax type, an HSN code, a unit, a category and a manufacturer at once,
// and a bill uses the salesman. Each form must refuse the deletion, say who uses the row and leave
// it stored.
TEST_F(LookupMasterKeys, DeleteRefusalsNameTheFirstUsers) {
    exec(QStringLiteral(
        "INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype) VALUES ('S5%', 'GST 5', 5, 'Sale')"));
    exec(QStringLiteral("INSERT INTO HSN (HSNCODE, SHORTNAME) VALUES ('6109', 'T-SHIRTS')"));
    // The unit PCS001 "PCS" every company starts with.
    exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES ('TSH001', 'T-SHIRTS')"));
    exec(QStringLiteral("INSERT INTO Company (CompCode, CompName) VALUES ('POL001', 'POLO')"));
    exec(QStringLiteral("INSERT INTO SMan (SCode, SName) VALUES ('RAM001', 'RAMESH')"));
    // Four items are added in descending code order. The messages list TSH001 to TSH003 in
    // ascending order, so they cannot simply follow the order of insertion, and the fourth item
    // gives the "and 1 more".
    for (const char* code : {"TSH004", "TSH003", "TSH002", "TSH001"})
        exec(QStringLiteral(
                 "INSERT INTO Product (ICode, IName, Stax, HSNCODE, Packing, IGroup, Company) "
                 "VALUES (?, 'POLO T-SHIRT', 'S5%', '6109', 'PCS', 'T-SHIRTS', 'POLO')"),
             {QString::fromLatin1(code)});
    // The bill refers to the salesman by code, whereas the items above refer to their unit,
    // category and manufacturer by name and to the tax type and HSN by code.
    exec(QStringLiteral("INSERT INTO Sld (Billno, SMan, Rec_Type) VALUES ('12', 'RAM001', 'S')"));

    struct Case {
        const char* form;
        std::function<void()> remove;
        const char* told;
    } cases[] = {
        {"tax",
         [&] {
             auto* f = open<frmTexMaster>();
             click(f->lv1, "S5%");
             f->cmdDelete->click();
         },
         "Tax type S5% is used by TSH001 POLO T-SHIRT, TSH002 POLO T-SHIRT, TSH003 POLO T-SHIRT "
         "and 1 more; it cannot be deleted."},
        {"hsn",
         [&] {
             auto* f = open<frmHSNCode>();
             click(f->LV1, "6109");
             f->cmdRemove->click();
         },
         "HSN code 6109 is used by TSH001 POLO T-SHIRT, TSH002 POLO T-SHIRT, TSH003 POLO T-SHIRT "
         "and 1 more; it cannot be deleted."},
        {"unit",
         [&] {
             auto* f = open<frmUnitMaster>();
             click(f->lv1, "PCS001");
             f->cmdDelete->click();
         },
         "Unit PCS is used by TSH001 POLO T-SHIRT, TSH002 POLO T-SHIRT, TSH003 POLO T-SHIRT "
         "and 1 more; it cannot be deleted."},
        {"category",
         [&] {
             auto* f = open<frmCategories>();
             click(f->lv1, "TSH001");
             f->cmdDelete->click();
         },
         "Category T-SHIRTS is used by TSH001 POLO T-SHIRT, TSH002 POLO T-SHIRT, TSH003 POLO "
         "T-SHIRT "
         "and 1 more; it cannot be deleted."},
        {"manufacturer",
         [&] {
             auto* f = open<frmgcompany>();
             click(f->LV1, "POL001");
             f->cmdRemove->click();
         },
         "Company POLO is used by TSH001 POLO T-SHIRT, TSH002 POLO T-SHIRT, TSH003 POLO T-SHIRT "
         "and 1 more; it cannot be deleted."},
        {"salesman",
         [&] {
             // No row is clicked here, unlike in the other cases: Delete is pressed right after
             // opening, with RAMESH the only salesman stored.
             auto* f = open<frmSaleMan>();
             f->cmdDelete->click();
         },
         "Transaction  exist in this Sales Man !! Can't Delete\nUsed by bill 12."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        inst.prompts.answers = {Answer::Yes};
        c.remove();
        // No two cases expect the same text, so a form that deleted without a word could not pass
        // on the message left by the case before.
        EXPECT_EQ(told(), c.told);
    }
    // Each of the six counts must be 1. Tax and UNIT are narrowed to one code because a new
    // company already has rows of its own there, and those would spoil the sum.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tax WHERE TaxCode = 'S5%'")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM HSN")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM UNIT WHERE UCode = 'PCS001'")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM IGroup")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM Company")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM SMan")),
              6);
}

TEST_F(LookupMasterKeys, EntryBoxesStayClosedUntilNewOrEdit) {
    struct Case {
        const char* form;
        std::function<QLineEdit*()> openForm;  // gives the name box
        std::function<void()> startNew;
    };
    // These are filled by openForm and read by startNew through captured references, so openForm
    // has to run first in each case.
    frmTexMaster* tax = nullptr;
    frmSaleMan* sman = nullptr;
    const Case cases[] = {
        {"tax",
         [&] {
             tax = open<frmTexMaster>();
             return tax->txttaxName;
         },
         [&] { tax->cmdNew->click(); }},
        {"salesman",
         [&] {
             sman = open<frmSaleMan>();
             return sman->txtName;
         },
         [&] { sman->cmdnew->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        QLineEdit* name = c.openForm();
        typeInto(name, QStringLiteral("WALK IN"));
        EXPECT_EQ(name->text(), "");
        c.startNew();
        typeInto(name, QStringLiteral("WALK IN"));
        EXPECT_EQ(name->text(), "WALK IN");
    }
    // The unit and category forms take a name typed before Add, which keeps
    // it and proposes its code; the code box opens with Add.
    auto* unit = open<frmUnitMaster>();
    auto* category = open<frmCategories>();
    // Both forms share the base CodeNameMasterForm, so one loop drives them. The name stays "walk
    // in" until Add turns it into WALK IN, and both propose WAL001 because units and categories
    // are numbered in separate tables.
    const std::tuple<const char*, CodeNameMasterForm*, const char*> named[] = {
        {"unit", unit, "WAL001"}, {"category", category, "WAL001"}};
    for (const auto& [form, f, code] : named) {
        SCOPED_TRACE(form);
        typeInto(f->txtCategoryName, QStringLiteral("walk in"));
        EXPECT_EQ(f->txtCategoryName->text(), "walk in");
        EXPECT_TRUE(f->txtCategoryID->isReadOnly());
        f->cmdAdd->click();
        EXPECT_EQ(f->txtCategoryName->text(), "WALK IN");
        EXPECT_FALSE(f->txtCategoryID->isReadOnly());
        EXPECT_EQ(f->txtCategoryID->text(), code);
        EXPECT_EQ(f->cmdAdd->text(), "&Save");
    }
    // The manufacturer and HSN forms are always in a new entry: typing goes in at once.
    auto* maker = open<frmgcompany>();
    typeInto(maker->aName, QStringLiteral("Bata"));
    EXPECT_EQ(maker->aName->text(), "Bata");
    auto* hsn = open<frmHSNCode>();
    typeInto(hsn->txtCode, QStringLiteral("6403"));
    EXPECT_EQ(hsn->txtCode->text(), "6403");
    // Typing into these two forms and opening one after another must not raise any question, even
    // though several entries are open by now.
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
}

// Each case goes through three states: untouched, typed with the answer No, and typed with the
// answer Yes. The form may ask only when there is something to lose, and Escape and its exit
// button must put the same question.
TEST_F(LookupMasterKeys, EscapeAndCloseAskOnlyWhenSomethingTypedWouldBeLost) {
    struct Case {
        const char* form;
        std::function<QWidget*()> openForm;
        std::function<void(QWidget*)> typeSomething;
        std::function<QPushButton*(QWidget*)> exitButton;
        const char* question;
    };
    // The functions receive a plain QWidget and cast it to the form's class. That holds because
    // the loop hands each one only a form made by openForm of the same row.
    const Case cases[] = {
        {"tax", [&] { return open<frmTexMaster>(); },
         [&](QWidget* w) {
             auto* f = static_cast<frmTexMaster*>(w);
             f->cmdNew->click();
             typeInto(f->txttaxName, QStringLiteral("GST"));
         },
         [](QWidget* w) { return static_cast<frmTexMaster*>(w)->cmdExit; },
         "Do you want to Cancel operation ?"},
        {"hsn", [&] { return open<frmHSNCode>(); },
         [&](QWidget* w) {
             typeInto(static_cast<frmHSNCode*>(w)->TxtName, QStringLiteral("SHIRTS"));
         },
         [](QWidget* w) { return static_cast<frmHSNCode*>(w)->cmdno; },
         "Do you want to Cancel operation ?"},
        {"unit", [&] { return open<frmUnitMaster>(); },
         [&](QWidget* w) {
             auto* f = static_cast<frmUnitMaster*>(w);
             f->cmdAdd->click();
             typeInto(f->txtCategoryName, QStringLiteral("KGS"));
         },
         [](QWidget* w) { return static_cast<frmUnitMaster*>(w)->cmdClose; }, "Cancel operation?"},
        {"category", [&] { return open<frmCategories>(); },
         [&](QWidget* w) {
             auto* f = static_cast<frmCategories*>(w);
             f->cmdAdd->click();
             typeInto(f->txtCategoryName, QStringLiteral("SHIRTS"));
         },
         [](QWidget* w) { return static_cast<frmCategories*>(w)->cmdClose; }, "Cancel operation?"},
        {"manufacturer", [&] { return open<frmgcompany>(); },
         [&](QWidget* w) { typeInto(static_cast<frmgcompany*>(w)->aName, QStringLiteral("Bata")); },
         [](QWidget* w) { return static_cast<frmgcompany*>(w)->cmdNo; },
         "Do you want to Cancel operation ?"},
        {"salesman", [&] { return open<frmSaleMan>(); },
         [&](QWidget* w) {
             auto* f = static_cast<frmSaleMan*>(w);
             f->cmdnew->click();
             typeInto(f->txtName, QStringLiteral("RAMESH"));
         },
         [](QWidget* w) { return static_cast<frmSaleMan*>(w)->cmdExit; },
         "Do you want to Cancel This Entry  ?"},
        {"sizes", [&] { return open<frmSSize>(); },
         [&](QWidget* w) {
             auto* f = static_cast<frmSSize*>(w);
             // Return on a grid cell opens Text1 for typing, and a second Return puts the text
             // into the grid. The value has therefore left the edit box when Escape is pressed,
             // and the form must still count it as unsaved.
             f->MSGrid->setFocus();
             f->MSGrid->setCurrentCell(0, 1);
             QTest::keyClick(f->MSGrid, Qt::Key_Return);
             QTest::keyClicks(f->Text1, QStringLiteral("xl"));
             QTest::keyClick(f->Text1, Qt::Key_Return);
         },
         [](QWidget* w) { return static_cast<frmSSize*>(w)->Command1; },
         "Do you want to Cancel operation ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        inst.prompts.asked.clear();
        // Nothing typed: Escape closes at once.
        QPointer<QWidget> untouched = c.openForm();
        QTest::keyClick(untouched.data(), Qt::Key_Escape);
        EXPECT_TRUE(gone(untouched));
        EXPECT_TRUE(inst.prompts.asked.isEmpty());

        // Typed: Escape asks; No keeps the entry and the form.
        QPointer<QWidget> form = c.openForm();
        c.typeSomething(form.data());
        inst.prompts.answers = {Answer::No};
        QTest::keyClick(form.data(), Qt::Key_Escape);
        ASSERT_EQ(inst.prompts.asked, QStringList{QString::fromLatin1(c.question)});
        // Pending deletions are carried out by this call too, so a form that had closed despite
        // the No would be caught here, before it is used again below.
        ASSERT_FALSE(gone(form));

        // The exit button asks the same; Yes closes.
        inst.prompts.answers = {Answer::Yes};
        c.exitButton(form.data())->click();
        // The list was not cleared after Escape, so 2 means one question from each way out. It
        // also shows that the No kept the entry, since an empty form would have closed without
        // asking.
        EXPECT_EQ(inst.prompts.asked.size(), 2);
        EXPECT_EQ(inst.prompts.asked.last(), QString::fromLatin1(c.question));
        EXPECT_TRUE(gone(form));
    }
    // A report loses nothing: Escape closes it.
    QPointer<QWidget> report = open<frmSalesMancommission>();
    QTest::keyClick(report.data(), Qt::Key_Escape);
    EXPECT_TRUE(gone(report));
}

TEST_F(LookupMasterKeys, EnterWalksTheBoxesInTheirOrder) {
    struct Case {
        const char* form;
        std::function<QList<QWidget*>()>
            openForm;  // opens for a new entry; gives the boxes in order
    };
    const Case cases[] = {
        {"tax",
         [&] {
             auto* f = open<frmTexMaster>();
             f->cmdNew->click();
             // Of the two type buttons only txtOptionSale is a stop on the walk; Enter goes from
             // it straight to the rate and passes txtOptionPurchase by.
             return QList<QWidget*>{
                 f->txttaxCode, f->txttaxName,  f->txtOptionSale,    f->txtTaxRate,
                 f->txtSearch,  f->txtCst,      f->aAcname,          f->OnMrp,
                 f->OnDiscount, f->OnInclusive, f->ChkUpdateNewRate, f->cmdSave};
         }},
        {"hsn",
         [&] {
             auto* f = open<frmHSNCode>();
             return QList<QWidget*>{f->txtCode,    f->TxtName,  f->txtUnit,  f->chkmultitax,
                                    f->txtOnValue, f->txtStax1, f->txtSTax2, f->cmdnew};
         }},
        {"unit",
         [&] {
             auto* f = open<frmUnitMaster>();
             f->cmdAdd->click();
             // The button that opened the entry is also the last stop, because during an entry it
             // saves.
             return QList<QWidget*>{f->txtCategoryName, f->txtCategoryID, f->cmdAdd};
         }},
        {"category",
         [&] {
             auto* f = open<frmCategories>();
             f->cmdAdd->click();
             return QList<QWidget*>{f->txtCategoryName, f->txtCategoryID, f->txtBarcode, f->cmdAdd};
         }},
        {"salesman",
         [&] {
             auto* f = open<frmSaleMan>();
             f->cmdnew->click();
             return QList<QWidget*>{f->txtName,   f->txtCode,       f->txtAdd1,
                                    f->txtAdd2,   f->txtPhone,      f->txtMobile,
                                    f->txtTarget, f->txtcommission, f->cmdSave};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const QList<QWidget*> boxes = c.openForm();
        boxes.first()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), boxes.first());
        for (int i = 1; i < boxes.size(); ++i) {
            // The key goes to whatever really has the focus and not to boxes[i - 1], since in an
            // editable combo box that is the inner line edit.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QWidget* at = QApplication::focusWidget();
            // An editable combo box hands the focus to its line edit.
            if (at && at->parentWidget() == boxes[i] && qobject_cast<QComboBox*>(boxes[i]))
                at = boxes[i];
            EXPECT_EQ(at, boxes[i])
                << "after " << boxes[i - 1]->objectName().toStdString() << " came "
                << (at ? at->objectName().toStdString() : "nothing");
            // After one wrong step the focus is off the expected path and each later comparison
            // would fail too, so only the first mismatch is reported.
            if (at != boxes[i]) break;
        }
    }
}

// The code is checked when the cursor leaves its box, but the user must not get stuck there: the
// same text is reported once, and the save still refuses it.
TEST_F(LookupMasterKeys, SalesmanCodeTakenIsPointedOutOncePerChangeAndNotOnTheWayOut) {
    exec(QStringLiteral("INSERT INTO SMan (SCode, SName) VALUES ('RAM001', 'RAMESH')"));
    auto* f = open<frmSaleMan>();
    f->cmdnew->click();
    typeInto(f->txtName, QStringLiteral("raju"));
    f->txtCode->setFocus();
    f->txtCode->clear();
    QTest::keyClicks(f->txtCode, QStringLiteral("ram001"));
    QTest::keyClick(f->txtCode, Qt::Key_Tab);
    // Pending events are let through before the checks, so that work the form puts off until after
    // the focus change is done by then.
    QCoreApplication::processEvents();
    EXPECT_EQ(inst.prompts.told, QStringList{"Code Already Exist !!"});
    EXPECT_EQ(QApplication::focusWidget(), f->txtCode);
    // Leaving again without a change: no second message, the cursor moves on.
    QTest::keyClick(f->txtCode, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(inst.prompts.told.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f->txtAdd1);
    // The save is refused naming the holder.
    f->cmdSave->click();
    EXPECT_EQ(inst.prompts.told.last(), "Salesman RAM001 (RAMESH) already has this code.");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SMan")), 1);

    // Another code typed and the form left by Exit: no message on the way out.
    typeInto(f->txtCode, QStringLiteral("X"));
    // The code is changed again, which makes a new message due on leaving the box; without a
    // change the form would be silent anyway and the check would prove nothing.
    f->txtCode->setText(QStringLiteral("RAM001"));
    inst.prompts.answers = {Answer::No};
    // A real mouse click is used because it can move the focus out of the code box, as it does for
    // a user. Calling click() on the button would leave the focus alone and never test the
    // leaving.
    QTest::mouseClick(f->cmdExit, Qt::LeftButton);
    // The two messages are the one from the first Tab and the one from the refused save. A third
    // would mean that leaving by Exit had set off the code check.
    EXPECT_EQ(inst.prompts.told.size(), 2);
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Cancel This Entry  ?"});
}

TEST_F(LookupMasterKeys, EveryFormFitsTheSmallScreenAndNameBoxesShowFortyCharacters) {
    exec(QStringLiteral("INSERT INTO SMan (SCode, SName) VALUES ('RAM001', 'RAMESH')"));
    // One sale for that salesman, dated today, is stored so that the report has something to show
    // when it is measured.
    exec(QStringLiteral("INSERT INTO Sld (Billno, Vdate, SMan, Iname, Qnty, Rate, Total, Rec_Type) "
                        "VALUES ('1', ?, 'RAM001', 'SOAP', 1, 10, 10, 'S')"),
         {SqlDateParam(QDate::currentDate())});
    // Every form is paired with its name box, or with null where there is none to measure. All of
    // them are opened first and measured together in the loop at the end.
    QList<std::pair<QWidget*, QLineEdit*>> opened;
    auto add = [&](QWidget* f, QLineEdit* name) { opened << std::make_pair(f, name); };
    {
        auto* f = open<frmTexMaster>();
        add(f, f->txttaxName);
    }
    {
        auto* f = open<frmHSNCode>();
        // A tax code as long as codes go, though the list offers short ones.
        f->txtStax1->setEditText(QStringLiteral("GST28C"));
        add(f, f->TxtName);
    }
    {
        auto* f = open<frmUnitMaster>();
        add(f, f->txtCategoryName);
    }
    {
        auto* f = open<frmCategories>();
        add(f, f->txtCategoryName);
    }
    {
        auto* f = open<frmgcompany>();
        add(f, f->aName);
    }
    {
        auto* f = open<frmSaleMan>();
        add(f, f->txtName);
    }
    {
        auto* f = open<frmSalesMancommission>();
        f->txtSMan->setEditText(QString());
        f->cmdShow->click();  // the grid's headings are read whole too
        add(f, nullptr);
    }
    // The same class is opened twice, first with an empty mode and then under "PRICE", so both of
    // its layouts are measured. The mode has to be set before the second one is opened.
    add(open<frmSSize>(), nullptr);
    gFormMode = QStringLiteral("PRICE");
    add(open<frmSSize>(), nullptr);
    for (const auto& [form, name] : opened) {
        // The window title is added to the trace because two of the entries are of the same class.
        SCOPED_TRACE(form->objectName().toStdString() + " " + form->windowTitle().toStdString());
        // The problems are joined into one text and compared with an empty string, so a failure
        // prints what does not fit instead of just a count.
        EXPECT_EQ(LayoutProblems(form).join(QLatin1Char('\n')).toStdString(), "");
        if (name) {
            // The width needed is worked out in the box's own font, so the check still holds when
            // the font or its size changes on another machine.
            const int forty =
                name->fontMetrics().horizontalAdvance(QString(kNameBoxChars, QLatin1Char('X')));
            EXPECT_GE(name->width(), forty) << name->objectName().toStdString();
        }
    }
}
