/*
 * Drives the item entry form through its own widgets and checks both what the boxes show and what
 * reaches the company tables. Tests store items through the fixture, open a form, select a row and
 * press buttons. Messages and questions land in `inst.prompts`: `told` and `asked` grow through a
 * test until cleared, and `answers` has to be filled before the action that asks. Some checks
 * compare the whole `told` list and others its last entry, so an extra prompt in the form shifts
 * them. Text set by code raises no focus event, which is why the `leave` calls matter.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "common/document_guard.h"
#include "form_keys.h"
#include "masters/frmProduct.h"
#include "masters/item_list_model.h"
#include "masters/item_master_forms_ui.h"
#include "product_fixture.h"
#include "ui/form_manager_ui.h"

namespace {

using form_keys::key;
using form_keys::leave;

struct ProductFormFixture : ProductFormBase {
    // Sends just the release half of a click straight to the widget, for labels, which have no
    // click() of their own. A handler waiting for the press would not see it. The held-buttons
    // argument is empty because a release reports the buttons still down.
    static void click(QWidget* w) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Sends the double-click event alone, with no press or release around it. Here the left button
    // counts as still held, unlike in the release above.
    static void doubleClick(QWidget* w) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Looks the code up in `itemModel` but sets the current index through the list's own model at
    // the same row number, so both must keep the same row order. FAIL() returns from this helper
    // only: the calling test goes on, with the failure recorded, and works on whatever was
    // selected before.
    static void select(frmProduct& f, const QString& code) {
        for (int r = 0; r < f.itemModel->rowCount(); ++r)
            if (f.itemModel->codeAt(r) == code) {
                f.lv1->setCurrentIndex(f.lv1->model()->index(r, 0));
                return;
            }
        FAIL() << "no row " << code.toStdString();
    }
    // Fills the boxes a save needs: sale rate 450, MRP 499, purchase rate 400. The name box is
    // left after it is set because that is when it turns to capitals. A test that wants its own
    // code sets it after this call.
    static void fill(frmProduct& f, const char* name) {
        f.txtName->setText(QString::fromUtf8(name));
        leave(f.txtName);
        f.txtCategry->setEditText(QStringLiteral("RICE"));
        f.txtSRate->setText(QStringLiteral("450"));
        f.txtINSRate->setText(QStringLiteral("499"));
        f.txtPrate->setText(QStringLiteral("400"));
    }
};

}  // namespace

TEST_F(ProductFormFixture, NewItemWithOpeningStockIsSavedAndListed) {
    frmProduct f;
    EXPECT_EQ(f.windowTitle(), "Product Entry");
    EXPECT_FALSE(f.cmdSave->isEnabled());
    EXPECT_EQ(f.txtpacking->currentText(), "PCS");
    EXPECT_EQ(f.txtStax->count(), 2);
    EXPECT_EQ(f.txtAgeCategory->itemText(0), "None");
    // isHidden() reads the widget's own hide flag, so it works on a form that was never shown.
    // isVisible() would be false for every child here and prove nothing.
    EXPECT_TRUE(f.txtOpQty->isHidden());
    EXPECT_TRUE(f.Frame2->isHidden());
    EXPECT_TRUE(f.Frame4->isHidden());
    EXPECT_EQ(f.lv1->model()->columnCount(), 21);
    EXPECT_EQ(f.lv1->model()->headerData(13, Qt::Horizontal).toString(), "Opn Qty");

    f.cmdNew->click();
    EXPECT_EQ(f.entryMode(), "NEW");
    EXPECT_EQ(f.txtStax->currentText(), "S0%");
    EXPECT_EQ(f.txtPTax->currentText(), "P0%");
    EXPECT_FALSE(f.cmdNew->isEnabled());
    EXPECT_TRUE(f.cmdSave->isEnabled());
    // Has to be ticked before the name goes in, since the code is made from the name: RICE BAG
    // gives RIC and, in an empty table, the number 001.
    f.Autocode->setChecked(true);
    fill(f, "rice bag");
    EXPECT_EQ(f.txtName->text(), "RICE BAG");
    EXPECT_EQ(f.txtCode->text(), "RIC001");
    f.chkAddStock->click();
    EXPECT_FALSE(f.txtOpQty->isHidden());
    f.txtOpQty->setText(QStringLiteral("12"));
    f.txtBarCode->setText(QStringLiteral("8901234"));
    f.cmdSave->click();
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join(u'|').toStdString();

    // The typed barcode reaches the batch because Add Stock was ticked by then; an item saved
    // without it gets no batch.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'RIC001' AND LotNo = '8901234'"), 1);
    EXPECT_TRUE(f.txtName->text().isEmpty());
    // A saved entry clears the boxes, but this one goes back to 1 and not to empty.
    EXPECT_EQ(f.txtCase->text(), "1");
    EXPECT_FALSE(f.cmdSave->isEnabled());
    EXPECT_TRUE(f.cmdNew->isEnabled());
    ASSERT_EQ(f.itemModel->rowCount(), 1);
    EXPECT_EQ(f.itemModel->textAt(0, 1), "RICE BAG");
    // The model gives the MRP as text with two decimals, while the quantities below are compared
    // as numbers. Both quantity columns show 12, as nothing has been sold from the opening stock.
    EXPECT_EQ(f.itemModel->textAt(0, 8), "499.00");
    EXPECT_DOUBLE_EQ(NullVal(f.itemModel->valueAt(0, 13)), 12);
    EXPECT_DOUBLE_EQ(NullVal(f.itemModel->valueAt(0, 14)), 12);

    // A refusal keeps the entry; "Add Stock" stays ticked after a save, so
    // its rate checks come first.
    f.cmdNew->click();
    // The name stays empty on purpose. The first save stops at the missing sale rate and never
    // gets to the name; unticking Add Stock drops the rate checks, so the second save stops at the
    // name. That gives the two messages in this order.
    f.txtCode->setText(QStringLiteral("X1"));
    f.cmdSave->click();
    f.chkAddStock->click();
    f.cmdSave->click();
    EXPECT_EQ(inst.prompts.told, (QStringList{"Invalid Sale Rate !!", "Invalid Item Name "}));
    EXPECT_EQ(f.txtCode->text(), "X1");
    EXPECT_EQ(f.entryMode(), "NEW");
}

TEST_F(ProductFormFixture, TypingChecksAndSearch) {
    // The two items tell the search modes apart. The text "ab" is in the code ABC001 and in its
    // barcode but not in ALPHA, and it is in the name ZETA CAB but not in XYZ001.
    for (const char* code : {"ABC001", "XYZ001"}) {
        ProductEntry e = entry(code, code[0] == 'A' ? "ALPHA" : "ZETA CAB");
        e.barcode = code[0] == 'A' ? QStringLiteral("ab") : QString();
        ASSERT_FALSE(save(e));
    }
    frmProduct f;
    f.cmdNew->click();
    f.txtCase->setText(QStringLiteral("a"));
    leave(f.txtCase);
    EXPECT_EQ(inst.prompts.told, (QStringList{"Invalid Data"}));
    EXPECT_TRUE(f.txtCase->text().isEmpty());
    f.txtINSRate->setText(QStringLiteral("abc"));  // MRP gets the same check
    leave(f.txtINSRate);
    EXPECT_EQ(inst.prompts.told.size(), 2);
    EXPECT_TRUE(f.txtINSRate->text().isEmpty());

    // Typed in small letters, yet it has to match the stored ABC001: the check ignores case, and
    // the message gives the stored spelling and the owner's name.
    f.txtCode->setText(QStringLiteral("abc001"));
    leave(f.txtCode);
    EXPECT_EQ(inst.prompts.told.last(), "Code Already Exist !!\nCode ABC001 belongs to ALPHA");
    leave(f.txtCode);  // told once for the same code: the user can move on
    EXPECT_EQ(inst.prompts.told.size(), 3);

    f.txtCategry->setEditText(QStringLiteral("rice"));
    leave(f.txtCategry);
    EXPECT_EQ(f.txtCategry->currentText(), "RICE");

    // The key goes straight to the name box, emptied first, so any character found afterwards
    // would have come from this event. The box is expected to swallow it.
    QKeyEvent apostrophe(QEvent::KeyPress, Qt::Key_Apostrophe, Qt::NoModifier, QStringLiteral("'"));
    f.txtName->clear();
    QCoreApplication::sendEvent(f.txtName, &apostrophe);
    EXPECT_TRUE(f.txtName->text().isEmpty());

    f.txtSearch->setText(QStringLiteral("ab"));
    ASSERT_EQ(f.itemModel->rowCount(), 1);
    EXPECT_EQ(f.itemModel->codeAt(0), "ABC001");
    // Switching the mode has to run the search again with the text already in the box; nothing is
    // retyped between the two results.
    f.byName->setChecked(true);
    ASSERT_EQ(f.itemModel->rowCount(), 1);
    EXPECT_EQ(f.itemModel->codeAt(0), "XYZ001");
    f.txtSearch->clear();
    EXPECT_EQ(f.itemModel->rowCount(), 2);
}

TEST_F(ProductFormFixture, EditShowsTheItemAndItsFirstExtraBarcode) {
    ProductEntry e = entry("RIC001", "RICE BAG");
    e.barcode = QStringLiteral("MAIN1");
    e.hsn = QStringLiteral("1006");
    ASSERT_FALSE(save(e));
    // Sets a rate with one decimal behind the form's back, so the test can see the form write 45.5
    // as 45.50.
    gCompanyConn.exec(QStringLiteral("UPDATE Product SET SRate = 45.5 WHERE ICode = 'RIC001'"));
    frmProduct f;
    // Leftover text from an earlier entry. Loading the item has to replace it with the stored
    // 1006.
    f.txtHSNCode->setEditText(QStringLiteral("kept"));
    select(f, QStringLiteral("RIC001"));
    f.cmdEdit->click();
    EXPECT_EQ(f.entryMode(), "EDIT");
    EXPECT_EQ(f.txtName->text(), "RICE BAG");
    EXPECT_EQ(f.txtSRate->text(), "45.50");
    EXPECT_EQ(f.txtHSNCode->currentText(), "1006");
    EXPECT_EQ(f.txtBarCode->text(), "MAIN1");
    EXPECT_TRUE(f.cmdSave->isEnabled());

    // Extra barcodes: the panel adds to the saved item only.
    click(f.Label9);
    EXPECT_FALSE(f.Frame2->isHidden());
    EXPECT_EQ(f.List1->count(), 1);
    f.txtLotno->setText(QStringLiteral("EXTRA2"));
    f.Command1->click();
    EXPECT_EQ(f.List1->count(), 2);
    EXPECT_TRUE(f.txtLotno->text().isEmpty());
    // The check below counts what is left, so it does not matter which of the two barcodes stands
    // in this row. The delete asks first, hence the answer queued before the click.
    f.List1->setCurrentRow(1);
    inst.prompts.answers = {Answer::Yes};
    f.Command2->click();
    EXPECT_EQ(inst.prompts.told.last(), "Barcode deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR WHERE ICODE = 'RIC001'"), 1);
    // The box now names a code that no item has. The extra barcode is refused because the panel
    // goes by the code in the box, not by the item that was loaded.
    f.txtCode->setText(QStringLiteral("NEW999"));
    f.txtLotno->setText(QStringLiteral("EXTRA3"));
    f.Command1->click();
    EXPECT_EQ(inst.prompts.told.last(), "Product Code not Exist  !!");

    // Renamed through the form.
    f.txtCode->setText(QStringLiteral("RIC001"));
    // The code box had to get RIC001 back before this save: under Edit, a code other than the
    // loaded one is stored as a new item, and the old name would have stayed.
    f.txtName->setText(QStringLiteral("RICE SACK"));
    f.cmdSave->click();
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'RIC001'")), "RICE SACK");
    EXPECT_EQ(f.entryMode(), "NEW");
}

// Another screen's save of the item commits while Edit reads it, between
// the stamp and the item's row: the stamp was read first, so this screen's
// save is refused and the other's stays.
TEST_F(ProductFormFixture, ASaveCommittedWhileEditReadsTheItemIsNotOverwritten) {
    ProductEntry rice = entry("RIC001", "RICE BAG");
    ASSERT_FALSE(save(rice));
    frmProduct f;
    select(f, QStringLiteral("RIC001"));
    // Makes the observer fire once. The inner save runs statements that come back to the same
    // observer, so the flag is cleared before that save; otherwise it could start itself again.
    bool armed = true;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        // Picks out the form's read of the item row by the text of its SELECT. If that statement
        // is reworded, nothing matches, `armed` stays true and the assertion after the click
        // reports it, so the test cannot pass without the race.
        if (!armed || !sql.contains(QStringLiteral("FROM Product WHERE ICode = ?")) ||
            !sql.startsWith(QStringLiteral("SELECT IName, ICode")))
            return;
        armed = false;
        ProductSaveOptions o;
        o.today = today;
        o.editedCode = QStringLiteral("RIC001");
        // The other screen reads its own stamp right before it saves, so its save is up to date
        // and goes through.
        o.loadedStamp = ReadDocumentStamp(gCompanyConn, guarded::item(), QString(), o.editedCode);
        ProductEntry other = rice;
        other.saleRate = 460;
        ASSERT_FALSE(SaveProduct(gCompanyConn, other, o));
    });
    f.cmdEdit->click();
    // The observer holds references to locals of this test, so it has to be taken off before they
    // go out of scope. It also must not see the statements of the save below.
    Db::setStatementObserver(nullptr);
    ASSERT_FALSE(armed);
    // The form shows the other screen's 460, which means the observer ran before the row was
    // fetched. The form therefore holds new data with an old stamp, and it is the stamp that gets
    // its save refused.
    EXPECT_EQ(f.txtSRate->text(), "460.00");
    f.txtName->setText(QStringLiteral("RICE SACK"));
    inst.prompts.told.clear();
    f.cmdSave->click();
    ASSERT_FALSE(inst.prompts.told.isEmpty());
    EXPECT_EQ(inst.prompts.told.first(),
              ChangedElsewhereText(guarded::item(), QStringLiteral("RIC001")));
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'RIC001'")), "RICE BAG");
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT SRate FROM Product WHERE ICode = 'RIC001'")), 460);
}

TEST_F(ProductFormFixture, DeleteAsksAndRefusesItemsWithLines) {
    for (const char* code : {"AAA001", "BBB001", "CCC001"}) {
        // The name is the same as the code, so the question further down shows BBB001 twice.
        ProductEntry e = entry(code, code);
        ASSERT_FALSE(save(e));
    }
    addLine("AAA001", "B1", "S", 1);
    frmProduct f;
    select(f, QStringLiteral("AAA001"));
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.told,
              (QStringList{"Transaction  exist in this Product !! Can't Delete"}));
    // An item with lines is refused before any question is asked; no answer was queued for it.
    EXPECT_TRUE(inst.prompts.asked.isEmpty());

    select(f, QStringLiteral("BBB001"));
    inst.prompts.answers = {Answer::No};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Product Code: BBB001\nProducr Name: BBB001\nAre you sure you want to Delete this "
              "Code ?");
    EXPECT_EQ(inst.prompts.told.last(), "No Product to delete.");
    select(f, QStringLiteral("BBB001"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.told.last(), "Product deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 2);

    // The check list deletes the ticked items without lines.
    f.chkbox->click();
    // Ticks every row through the view's model, in column 0. BBB001 is gone by now, so AAA001 and
    // CCC001 are the two ticked items.
    for (int r = 0; r < f.itemModel->rowCount(); ++r)
        f.lv1->model()->setData(f.lv1->model()->index(r, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(f.tickedCodes().size(), 2);
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Are you sure you want to delete selected product ?, (Note: only non transactional "
              "product will be deleting !!)");
    EXPECT_EQ(inst.prompts.told.last(), "Product deleted.");
    // CCC001 goes and AAA001 stays, because it still has its sale line. The message is the plain
    // success one even though a ticked item was kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 1);
    EXPECT_EQ(f.itemModel->rowCount(), 1);
}

// The save tells nothing while its transaction is open (the prompts seam would
// throw): its refusal and its failure are told once the action has ended.
TEST_F(ProductFormFixture, SaveTellsRefusalsAndFailuresAfterItsTransaction) {
    ProductEntry held = entry("HLD001", "HELD");
    held.barcode = QStringLiteral("8901");
    ASSERT_FALSE(save(held));
    frmProduct f;
    f.cmdNew->click();
    // Gives the new item the name HELD, the same as the stored one. Names may repeat as the tables
    // stand, so the first save is stopped by the barcode; the index created further down turns the
    // name into the obstacle.
    fill(f, "held");
    f.txtCode->setText(QStringLiteral("NEW001"));
    f.txtBarCode->setText(QStringLiteral("8901"));
    f.cmdSave->click();
    EXPECT_EQ(inst.prompts.told,
              QStringList{QStringLiteral("your current barcode already assigned in Product, "
                                         "Code:HLD001\nName:HELD")});

    // The item row itself is refused by a unique index (one item per name
    // here), after its barcode was stored: nothing of the save stays.
    gCompanyConn.execDdl(
        QStringLiteral("CREATE UNIQUE INDEX test_one_item_per_name ON Product (IName)"));
    inst.prompts.told.clear();
    // A barcode nobody holds gets the entry past the barcode check, so this time the save starts
    // writing and fails at the item row.
    f.txtBarCode->setText(QStringLiteral("7777"));
    f.cmdSave->click();
    // Told in words, not in the driver's.
    EXPECT_EQ(inst.prompts.told,
              QStringList{"The item was not saved: another item already holds a value of item "
                          "NEW001 that must be unique."});
    // The barcode row was written before the failure, so a zero here shows that the transaction
    // took it back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR WHERE LOTNO = '7777'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 1);
    EXPECT_EQ(f.entryMode(), "NEW");
    EXPECT_EQ(f.txtCode->text(), "NEW001");  // the entry stays for another try
}

// A name typed in small letters and saved straight away (the box never left)
// is stored in capitals.
TEST_F(ProductFormFixture, NameSavedWithoutLeavingItsBoxIsUpperCase) {
    frmProduct f;
    f.cmdNew->click();
    fill(f, "rice bag");
    f.txtCode->setText(QStringLiteral("RIC001"));
    // `fill` left the box and so turned the name to capitals. Setting it again without leaving
    // puts the small letters back, and the save has to deal with them itself.
    f.txtName->setText(QStringLiteral("rice bag"));
    f.cmdSave->click();
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join(u'|').toStdString();
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'RIC001'")), "RICE BAG");
}

TEST_F(ProductFormFixture, AddStockWarnsOfStockAtThatMrp) {
    ProductEntry e = entry("RIC001", "RICE BAG");
    // Gives the item a batch of 7 at MRP 499, the rate the form will have in its box after Edit.
    e.addStock = true;
    e.opQty = 7;
    ASSERT_FALSE(save(e));
    frmProduct f;
    select(f, QStringLiteral("RIC001"));
    f.cmdEdit->click();
    f.chkAddStock->click();
    EXPECT_EQ(inst.prompts.told,
              (QStringList{"ALLREDY STOCK EXIST IN MRP : 499\nCURRENT QTY : 7"}));
    // This click unticks the box, which shows that the notice only warned: had it undone the first
    // tick, this click would have ticked the box and shown the quantity.
    f.chkAddStock->click();
    EXPECT_TRUE(f.txtOpQty->isHidden());
}

TEST_F(ProductFormFixture, CaptionsPictureAndCancel) {
    {
        // The inner scope destroys this form before the second one is opened, so the caption seen
        // there can only come from what was stored.
        frmProduct f;
        f.cmdNew->click();
        doubleClick(f.extraLabels[1]);
        EXPECT_FALSE(f.txtCap->isHidden());
        EXPECT_EQ(f.txtCap->text(), "Extra2");
        f.txtCap->setText(QStringLiteral("Shade"));
        // Return takes the typed caption over into the label and hides the edit box again. Index 1
        // is the second label, hence Extra2 as its first text.
        key(f.txtCap, Qt::Key_Return);
        EXPECT_TRUE(f.txtCap->isHidden());
        EXPECT_EQ(f.extraLabels[1]->text(), "Shade");
        EXPECT_EQ(f.txtCRate[0]->text(), "Sale Rate");

        const QString picture = inst.folder() + QStringLiteral("/item.png");
        // A real picture file has to exist, since the form loads it from disk and the pixmap is
        // checked.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture));
        // Stands in for the file dialog, which would block the test. The lambda refers to the
        // local `picture`, so it must be replaced before that string goes out of scope, as happens
        // below.
        f.choosePicture = [&picture](QWidget*) { return picture; };
        f.cmdImage->click();
        EXPECT_EQ(f.txtImagePAth->text(), picture);
        EXPECT_FALSE(f.Image1->pixmap().isNull());
        // An empty path is what the form gets when no file is picked. It clears the old path and
        // the picture and does not keep them.
        f.choosePicture = [](QWidget*) { return QString(); };
        f.cmdImage->click();
        EXPECT_TRUE(f.txtImagePAth->text().isEmpty());
        EXPECT_TRUE(f.Image1->pixmap().isNull());

        QTest::keyClicks(f.txtName, QStringLiteral("HALF TYPED"));
        // Escape with text in the box asks first; only after this Yes are the boxes emptied and
        // New enabled again.
        inst.prompts.answers = {Answer::Yes};
        key(f.txtName, Qt::Key_Escape);
        EXPECT_EQ(inst.prompts.asked.last(), "Do you want to Cancel operation ?");
        EXPECT_TRUE(f.txtName->text().isEmpty());
        EXPECT_TRUE(f.cmdNew->isEnabled());
    }
    frmProduct again;
    EXPECT_EQ(again.extraLabels[1]->text(), "Shade");
}

TEST_F(ProductFormFixture, ItemMasterIsRegisteredByName) {
    RegisterItemMasterForms();
    // Checks the registration by name alone; no form is opened.
    EXPECT_TRUE(FormManager::instance().isRegistered(QStringLiteral("frmProduct")));
}

// The HSN code stays for the next item, as the other like boxes do, and is
// selected when the cursor comes in: a code typed replaces it, never joins it.
TEST_F(ProductFormFixture, TheKeptHsnIsReplacedByTheNextItemsCode) {
    frmProduct f;
    // Selecting the text when the cursor comes in depends on real keyboard focus, which needs an
    // active window. Platforms that give none skip the test.
    if (!form_keys::show(f)) GTEST_SKIP() << "no active window on this platform";
    f.Autocode->setChecked(true);
    struct Typed {
        const char* name;
        const char* hsn;
        const char* code;
    };
    // The second code is the one that counts: 1006 is still in the box when 1001 is typed, and
    // joined text would be stored as 10061001. The codes in the last column are those Autocode
    // makes from the names.
    const Typed items[] = {{"rice bag", "1006", "RIC001"}, {"wheat bag", "1001", "WHE001"}};
    for (const Typed& t : items) {
        SCOPED_TRACE(t.name);
        f.cmdNew->click();
        fill(f, t.name);
        form_keys::into(f.txtHSNCode);
        form_keys::type(QString::fromLatin1(t.hsn));
        f.cmdSave->click();
        ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join(u'|').toStdString();
        EXPECT_EQ(value("SELECT HSNCODE FROM Product WHERE ICode = ?", {QLatin1String(t.code)})
                      .toString(),
                  t.hsn);
    }
    f.cmdNew->click();
    // The last code saved is still in the box after New.
    EXPECT_EQ(f.txtHSNCode->currentText(), "1001");
}
