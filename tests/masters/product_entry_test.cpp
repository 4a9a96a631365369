// The item form as a shop's staff meet it, driven by keys: numbers never
// stored cut short, texts that fit, Escape that asks, Enter that walks the
// boxes, lists read again after another form changed them, a form that fits
// the screen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <functional>
#include <optional>

#include "ui/entry_boxes_ui.h"
#include "form_keys.h"
#include "layout_check.h"
#include "masters/frmProduct.h"
#include "masters/product_barcodes.h"
#include "product_fixture.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

struct ProductEntryForm : ProductFormBase {
    static void start(frmProduct& f) {
        f.cmdNew->setFocus();
        enterOnButton();
    }
    // Name, code and category typed, each followed by Enter.
    static void typeKeys(const QString& name, const QString& code) {
        type(name);
        press(Qt::Key_Return);
        type(code);
        press(Qt::Key_Return);
        type(QStringLiteral("RICE"));
        press(Qt::Key_Return);
    }
    int items() { return count("SELECT COUNT(*) FROM Product"); }
};

}  // namespace

// Numbers typed with grouping commas are read whole; anything else is refused
// and never stored cut short, whole-number columns included.
TEST_F(ProductEntryForm, NumberBoxesReadTypedNumbersAndRefuseTheRest) {
    struct Case {
        const char* box;
        const char* typed;
        const char* column;
        std::optional<double> stored;  // nothing: refused, the column gets 0
    };
    const Case cases[] = {
        {"txtINSRate", "1,299", "MRP", 1299},
        {"txtSRate", "1,50,000", "SRate", 150000},
        {"txtPrate", "12.50", "PRate", 12.5},
        {"txtSComm", "1,000", "SCOMM", 1000},
        {"txtMin", "25", "MinQty", 25},
        {"txtINSRate", "1O", "MRP", std::nullopt},
        {"txtSRate", "abc", "SRate", std::nullopt},
        {"txtPrate", "1.2.3", "PRate", std::nullopt},
        {"txtCommission", "5o00", "ICOMM", std::nullopt},
        {"txtMin", "1e20", "MinQty", std::nullopt},
        {"txtMax", "99999999999999999999", "MaxQty", std::nullopt},
        {"txtCase", "1e20", "BoxSize", std::nullopt},
        {"txtCase", "-5", "BoxSize", std::nullopt},
    };
    frmProduct f;
    SHOW_OR_SKIP(f);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        const QString code = QStringLiteral("T%1").arg(++n);
        inst.prompts.told.clear();
        start(f);
        f.txtName->setText(QStringLiteral("ITEM %1").arg(n));
        f.txtCode->setText(code);
        f.txtCategry->setEditText(QStringLiteral("RICE"));
        auto* box = f.findChild<NumberBox*>(QLatin1String(c.box));
        ASSERT_TRUE(box);
        box->clear();
        box->setFocus();
        type(QString::fromUtf8(c.typed));
        press(Qt::Key_Tab);
        if (c.stored) {
            EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join(u'|').toStdString();
        } else {
            EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Data"});
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_EQ(focus(), box);
        }
        f.cmdSave->click();
        ASSERT_EQ(count("SELECT COUNT(*) FROM Product WHERE ICode = ?", {code}), 1)
            << inst.prompts.told.join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(NullVal(value(QStringLiteral("SELECT %1 FROM Product WHERE ICode = ?")
                                           .arg(QLatin1String(c.column))
                                           .toUtf8()
                                           .constData(),
                                       {code})),
                         c.stored.value_or(0));
    }
}

// A batch number longer than a batch keeps would make stock the item never
// counts: refused, nothing written. A code that fits with its batch number
// saves its stock; a code over its column is refused where it is typed.
TEST_F(ProductEntryForm, OpeningBatchAndCodeThatDoNotFitAreRefused) {
    frmProduct f;
    SHOW_OR_SKIP(f);
    auto entryByKeys = [&](const QString& code) {
        inst.prompts.told.clear();
        start(f);
        typeKeys(QStringLiteral("LONG CODE ITEM"), code);
        press(Qt::Key_Return);  // packing PCS
        press(Qt::Key_Return);  // empty company: its list is offered
        press(Qt::Key_Return);  // ... and Enter goes on
        EXPECT_EQ(focus(), f.txtStax);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        press(Qt::Key_Return);  // Min Level
        press(Qt::Key_Return);  // Max Level
        type(QStringLiteral("450"));
        press(Qt::Key_Return);
        type(QStringLiteral("499"));
        press(Qt::Key_Return);
        type(QStringLiteral("400"));
        for (int i = 0; i < 7; ++i) press(Qt::Key_Return);  // to Weighing scale
        EXPECT_EQ(focus(), f.chkweighingscale);
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f.chkAddStock);
        if (!f.chkAddStock->isChecked()) press(Qt::Key_Space);  // it stays ticked for the next item
        EXPECT_TRUE(f.chkAddStock->isChecked());
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f.txtOpQty);
        type(QStringLiteral("10"));
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f.cmdSave);
        enterOnButton();
    };

    const QString code46 = QString(46, QLatin1Char('A'));  // batch number of 52
    entryByKeys(code46);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(
        inst.prompts.told[0].startsWith("The batch number " + code46 + "499.00 is too long"))
        << inst.prompts.told[0].toStdString();
    for (const char* table : {"Product", "Batch", "PRODUCT_BR"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1")
                            .arg(QLatin1String(table))
                            .toUtf8()
                            .constData()),
                  0)
            << table;
    EXPECT_EQ(f.txtCode->text(), code46);  // kept for correction

    inst.prompts.answers = {Answer::Yes};  // the entry is given up
    f.txtName->setFocus();
    press(Qt::Key_Escape);

    const QString code44 = QString(44, QLatin1Char('B'));  // batch number of 50
    entryByKeys(code44);
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT CurQty FROM Product WHERE ICode = ?", {code44})), 10);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT CurQty FROM Batch WHERE ICode = ?", {code44})), 10);

    // 51 characters: refused on leaving the box, naming it; once per change.
    start(f);
    type(QStringLiteral("ANOTHER"));
    press(Qt::Key_Return);
    type(QString(51, QLatin1Char('C')));
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told.last(), "Code is too long: at most 50 characters");
    EXPECT_EQ(focus(), f.txtCode);
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told.size(), 1);
    f.txtCategry->setEditText(QStringLiteral("RICE"));
    f.cmdSave->click();
    EXPECT_EQ(inst.prompts.told.last(), "Code is too long: at most 50 characters");
    EXPECT_EQ(items(), 1);
}

// Texts longer than their column are refused whole by the save, whoever
// calls it; control characters never reach either engine.
TEST_F(ProductEntryForm, TextsAreCleanedAndNeverCut) {
    ProductEntry huge = entry("X", "HUGE");
    huge.code = QString(10000, QLatin1Char('X'));
    auto refusal = save(huge);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "Code is too long: at most 50 characters");
    EXPECT_EQ(refusal->field, int(ProductField::Code));

    ProductEntry longCategory = entry("CAT001", "CAT");
    longCategory.category = QString(51, QLatin1Char('K'));
    refusal = save(longCategory);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "Category is too long: at most 50 characters");
    ProductEntry longBarcode = entry("BAR001", "BAR");
    longBarcode.barcode = QString(21, QLatin1Char('9'));
    refusal = save(longBarcode);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "Barcode is too long: at most 20 characters");
    EXPECT_EQ(items(), 0);
    ProductEntry held = entry("HLD001", "HELD");
    ASSERT_FALSE(save(held));
    refusal = AddItemBarcode(gCompanyConn, QStringLiteral("HLD001"), QString(51, QLatin1Char('8')));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "Barcode is too long: at most 50 characters");
    EXPECT_FALSE(AddItemBarcode(gCompanyConn, QStringLiteral("HLD001"),
                                QStringLiteral("89") + QChar(0) + QStringLiteral("01")));
    EXPECT_EQ(ItemBarcodes(gCompanyConn, QStringLiteral("HLD001")), QStringList{"8901"});

    // Typed (pasted) into the form with a NUL and a tab.
    frmProduct f;
    SHOW_OR_SKIP(f);
    start(f);
    EXPECT_EQ(focus(), f.txtName);
    f.txtName->insert(QStringLiteral("A") + QChar(0) + QStringLiteral("B"));
    f.txtCode->setText(QStringLiteral("NUL001"));
    f.txtCategry->setEditText(QStringLiteral("RICE"));
    f.txtDescription->insert(QStringLiteral("RED\tSHADE"));
    f.cmdSave->click();
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join(u'|').toStdString();
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'NUL001'")), "AB");
    EXPECT_EQ(NullText(value("SELECT ItemDisc FROM Product WHERE ICode = 'NUL001'")), "REDSHADE");
    EXPECT_EQ(items(), 2);
    EXPECT_EQ(f.txtDescription->maxLength(), 255);
}

// Codes are one code in any letter case: a second item cannot take one, nor
// can an edit move an item onto another's code.
TEST_F(ProductEntryForm, CodeHeldInAnyCaseIsRefusedNamingTheItem) {
    ProductEntry rice = entry("RIC001", "RICE BAG");
    ASSERT_FALSE(save(rice));
    ProductEntry dal = entry("DAL001", "DAL");
    ASSERT_FALSE(save(dal));
    const QString message =
        "Product Code Exits !! Please Type New Product Code !!\nCode RIC001 belongs to RICE BAG";

    ProductEntry again = entry("ric001", "OTHER");
    auto refusal = save(again);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, message);

    ProductEntry moved = entry(" ric001 ", "DAL");
    ProductSaveOptions o;
    o.editedCode = QStringLiteral("DAL001");
    o.today = today;
    refusal = SaveProduct(gCompanyConn, moved, o);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, message);
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'RIC001'")), "RICE BAG");
    // The edited item's own code in other letters is the same item.
    ProductEntry same = entry("dal001", "DAL GOLD");
    o.editedCode = QStringLiteral("DAL001");
    EXPECT_FALSE(SaveProduct(gCompanyConn, same, o));
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'DAL001'")), "DAL GOLD");
    EXPECT_EQ(items(), 2);
}

// Before New or Edit nothing can be typed; Enter on New starts the entry.
// Escape (and closing) asks only when something typed would be lost.
TEST_F(ProductEntryForm, EscapeAsksBeforeLosingTheEntryAndClosesAnEmptyForm) {
    QPointer<frmProduct> f = new frmProduct;
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(focus(), f->cmdNew);
    EXPECT_FALSE(f->txtName->isEnabled());
    EXPECT_FALSE(f->txtDescription->isEnabled());
    start(*f);
    EXPECT_EQ(focus(), f->txtName);
    type(QStringLiteral("HALF TYPED"));
    f->txtDescription->setFocus();
    type(QStringLiteral("RED"));

    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Cancel operation ?"});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtDescription->text(), "RED");

    f->close();  // asked again; No keeps the form
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_TRUE(f->isVisible());

    inst.prompts.answers = {Answer::Yes};
    f->txtDescription->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.size(), 3);
    EXPECT_TRUE(f->txtName->text().isEmpty());
    EXPECT_TRUE(f->txtDescription->text().isEmpty());
    EXPECT_TRUE(f->cmdNew->isEnabled());
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_FALSE(f->txtName->isEnabled());
    EXPECT_EQ(focus(), f->cmdNew);

    // New with nothing typed, then Escape: nothing to lose, the form closes.
    start(*f);
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.size(), 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    delete f.data();
}

// A category picked from its list is an entry, though the form writes it;
// what the form writes itself (an item loaded by Edit, its barcodes read
// again with the panel) is none.
TEST_F(ProductEntryForm, APickedCategoryIsAskedAboutWhatTheFormWroteIsNot) {
    ProductEntry e = entry("RIC001", "RICE BAG");
    e.barcode = QStringLiteral("8901234567890");
    ASSERT_FALSE(save(e));
    QPointer<frmProduct> f = new frmProduct;
    SHOW_OR_SKIP(*f);
    start(*f);
    f->txtCategry->setFocus();
    press(Qt::Key_F4);
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), f->ListofCat);
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtCategry->currentText(), "RICE");
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Cancel operation ?"});
    EXPECT_TRUE(f->txtCategry->currentText().isEmpty());

    f->cmdEdit->click();
    EXPECT_EQ(f->txtName->text(), "RICE BAG");
    f->txtMin->setFocus();
    press(frmProduct::kBarcodePanelKey);
    press(Qt::Key_Escape);  // the panel closes
    press(Qt::Key_Escape);  // nothing typed: the form closes unasked
    EXPECT_EQ(inst.prompts.asked.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    delete f.data();
}

// Enter walks Description, the commissions and the opening quantity before
// Save, and never past an empty box the item needs; "Add Stock" without a
// quantity is refused before anything is written.
TEST_F(ProductEntryForm, EnterWalksEveryBoxAndStopsAtEmptyNeededOnes) {
    frmProduct f;
    SHOW_OR_SKIP(f);
    start(f);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtName);  // no name yet
    type(QStringLiteral("ghee"));
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtName->text(), "GHEE");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtCode);
    type(QStringLiteral("GHE001"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);  // empty category: its list is offered, the cursor stays
    EXPECT_EQ(focus(), f.txtCategry);
    EXPECT_TRUE(f.ListofCat->isVisible());
    type(QStringLiteral("RICE"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtpacking);
    f.txtDescription->setFocus();
    type(QStringLiteral("PURE"));
    const QList<QWidget*> walk = {f.txtCommission, f.txtSComm, f.chkweighingscale, f.chkAddStock,
                                  f.cmdSave};
    for (QWidget* next : walk) {
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), next) << next->objectName().toStdString();
    }

    f.chkAddStock->setFocus();
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtOpQty);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtOpQty);  // no quantity yet
    f.txtSRate->setText(QStringLiteral("50"));
    f.txtINSRate->setText(QStringLiteral("60"));
    f.txtPrate->setText(QStringLiteral("45"));
    f.cmdSave->click();
    EXPECT_EQ(inst.prompts.told.last(), "Type the Opening qty, or untick Add Stock");
    EXPECT_EQ(focus(), f.txtOpQty);
    EXPECT_EQ(items(), 0);
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.cmdSave);
    enterOnButton();
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT CurQty FROM Product WHERE ICode = 'GHE001'")), 3);
}

// The first item of a new company: the tax types made in their own form
// after the item form opened reach its lists when it gets the focus back,
// and what was typed stays.
TEST_F(ProductEntryForm, ListsAreReadAgainWhenTheFormIsBackInFront) {
    gCompanyConn.exec(QStringLiteral("DELETE FROM Tax"));
    frmProduct f;
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.txtStax->count(), 0);
    start(f);
    typeKeys(QStringLiteral("FIRST ITEM"), QStringLiteral("FIR001"));

    // Another form adds the tax types a new company starts with.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    for (const char* row : {"S0%|Sale", "P0%|Purchase", "S12%|Sale"}) {
        const QStringList p = QString::fromUtf8(row).split(u'|');
        gCompanyConn.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate) "
                                         "VALUES (?, ?, ?, 0)"),
                          {p[0], p[0], p[1]});
    }
    gCompanyConn.exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES ('DAL001', 'DAL')"));
    QApplication::setActiveWindow(&f);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.isAncestorOf(focus()));

    EXPECT_EQ(f.txtStax->count(), 2);
    EXPECT_EQ(f.txtStax->currentText(), "S0%");
    EXPECT_EQ(f.txtPTax->currentText(), "P0%");
    EXPECT_EQ(f.txtCategry->findText(QStringLiteral("DAL")), 0);
    EXPECT_EQ(f.txtName->text(), "FIRST ITEM");
    EXPECT_EQ(f.txtCategry->currentText(), "RICE");

    f.chkAddStock->click();
    f.txtSRate->setText(QStringLiteral("10"));
    f.txtINSRate->setText(QStringLiteral("12"));
    f.txtPrate->setText(QStringLiteral("8"));
    f.txtOpQty->setText(QStringLiteral("5"));
    f.cmdSave->click();
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join(u'|').toStdString();
    EXPECT_EQ(NullText(value("SELECT Stax FROM Product WHERE ICode = 'FIR001'")), "S0%");
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT CurQty FROM Batch WHERE ICode = 'FIR001'")), 5);
}

// F3 opens the extra barcodes from anywhere in the form; the panel takes
// room kept for it, and the form fits a small screen either way with names
// of 40 characters and barcodes of 13 digits in view.
TEST_F(ProductEntryForm, BarcodePanelOpensByKeyAndTheFormFitsTheScreen) {
    ProductEntry e = entry("RIC001", "RICE BAG");
    e.barcode = QStringLiteral("8901234567890");
    ASSERT_FALSE(save(e));
    frmProduct f;
    f.resize(kSmallScreen);
    SHOW_OR_SKIP(f);
    EXPECT_EQ(LayoutProblems(&f), QStringList());
    const int boxesWidth = f.txtName->width();

    f.cmdEdit->click();
    f.txtMin->setFocus();
    press(frmProduct::kBarcodePanelKey);
    EXPECT_TRUE(f.Frame2->isVisible());
    EXPECT_EQ(focus(), f.txtLotno);
    EXPECT_EQ(f.List1->count(), 1);
    EXPECT_EQ(LayoutProblems(&f), QStringList());
    EXPECT_EQ(f.txtName->width(), boxesWidth);
    press(Qt::Key_Escape);  // closes the panel only
    EXPECT_TRUE(f.Frame2->isHidden());
    EXPECT_EQ(focus(), f.txtBarCode);
    press(frmProduct::kBarcodePanelKey);
    press(frmProduct::kBarcodePanelKey);
    EXPECT_TRUE(f.Frame2->isHidden());

    f.Check1->click();
    press(frmProduct::kBarcodePanelKey);
    EXPECT_TRUE(f.Frame4->isVisible());
    EXPECT_EQ(LayoutProblems(&f), QStringList());

    const QFontMetrics name(f.txtName->font());
    EXPECT_GE(f.txtName->contentsRect().width(),
              name.horizontalAdvance(QStringLiteral("BRITANNIA GOOD DAY CASHEW COOKIES 600 G")));
    const QFontMetrics barcode(f.txtBarCode->font());
    EXPECT_GE(f.txtBarCode->contentsRect().width(),
              barcode.horizontalAdvance(QStringLiteral("8901234567890")));
}

// The category and company lists drop under their box while it is typed
// into, close once the box is left (by Tab, Enter or a click elsewhere) and
// never swap a new name for another one; both boxes say F10 makes a new one.
TEST_F(ProductEntryForm, PickListsCloseWhenTheirBoxIsLeftAndKeepWhatIsTyped) {
    gCompanyConn.exec(QStringLiteral("INSERT INTO Company (CompCode, CompName) VALUES ('TAT001', 'TATA')"));
    frmProduct f;
    SHOW_OR_SKIP(f);
    start(f);
    auto covers = [&](QWidget* list, QWidget* box) {
        return QRect(list->mapTo(&f, QPoint(0, 0)), list->size())
            .intersects(QRect(box->mapTo(&f, QPoint(0, 0)), box->size()));
    };
    struct Leave {
        const char* how;
        std::function<void()> leave;
        QWidget* next;
    } leaves[] = {
        {"Tab", [] { press(Qt::Key_Tab); }, f.txtpacking},
        {"a click on Sale Rate", [&] { into(f.txtSRate); }, f.txtSRate},
        {"a click on STax", [&] { into(f.txtStax); }, f.txtStax},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.how);
        into(f.txtCategry);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("RI"));
        ASSERT_TRUE(f.ListofCat->isVisible());
        EXPECT_FALSE(covers(f.ListofCat, f.txtCategry));
        l.leave();
        EXPECT_EQ(focus(), l.next);
        EXPECT_FALSE(f.ListofCat->isVisible());
    }

    // A company nobody has made yet: nothing in the list begins so, the list
    // closes, and Enter keeps the name typed rather than taking TATA.
    into(f.txtCompany);
    press(Qt::Key_F4);
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f.ListofCompany);
    press(Qt::Key_Escape);  // back in the box, TATA current in the list
    type(QStringLiteral("NEW MAKER"));
    EXPECT_FALSE(f.ListofCompany->isVisible());
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtCompany->currentText(), "NEW MAKER");
    EXPECT_EQ(focus(), f.txtStax);
    EXPECT_FALSE(f.ListofCompany->isVisible());

    for (QWidget* box : {static_cast<QWidget*>(f.txtCategry), static_cast<QWidget*>(f.txtCompany)}) {
        EXPECT_TRUE(box->toolTip().contains(QLatin1String("F10"))) << box->objectName().toStdString();
        EXPECT_EQ(box->statusTip(), box->toolTip());
    }
}

// A category the master does not hold yet, then the sale tax: chosen by a
// click on its box (as the click reaches the screen) or by Enter through the
// boxes, with the category master empty (as a new shop's is) or holding
// enough names to reach down over the tax boxes. No list is left open to take
// the click or the keys: both are stored as chosen.
TEST_F(ProductEntryForm, ATaxChosenAfterANewCategoryIsStored) {
    struct Case {
        const char* how;
        int categories;  // in the master
        bool mouse;
    } cases[] = {
        {"empty master, click", 0, true},
        {"empty master, keys", 0, false},
        {"full master, click", 12, true},
        {"full master, keys", 12, false},
    };
    frmProduct f;
    SHOW_OR_SKIP(f);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        gCompanyConn.exec(QStringLiteral("DELETE FROM IGroup"));
        for (int i = 0; i < c.categories; ++i)
            gCompanyConn.exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES (?, ?)"),
                              {QStringLiteral("G%1").arg(i), QStringLiteral("GRAIN %1").arg(i)});
        const QString code = QStringLiteral("NEW%1").arg(++n);
        start(f);
        type(QStringLiteral("KURTI"));
        press(Qt::Key_Return);
        type(code);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtCategry);
        type(QStringLiteral("KURTIS"));
        EXPECT_FALSE(f.ListofCat->isVisible());
        if (c.mouse) {
            QTest::mouseClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              f.txtStax->mapTo(&f, f.txtStax->rect().center()));
            QCoreApplication::processEvents();
        } else {
            press(Qt::Key_Return);  // on to packing
            press(Qt::Key_Return);  // on to company
            press(Qt::Key_Return);  // the empty company's list is offered
            press(Qt::Key_Return);  // and it moves on
        }
        ASSERT_TRUE(f.txtStax->hasFocus()) << focusName().toStdString();
        EXPECT_FALSE(f.ListofCat->isVisible());
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("S5%"));
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f.txtPTax);
        f.txtSRate->setText(QStringLiteral("50"));
        f.txtINSRate->setText(QStringLiteral("60"));
        f.txtPrate->setText(QStringLiteral("45"));
        f.cmdSave->click();
        ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join(u'|').toStdString();
        EXPECT_EQ(NullText(value("SELECT IGroup FROM Product WHERE ICode = ?", {code})), "KURTIS");
        EXPECT_EQ(NullText(value("SELECT Stax FROM Product WHERE ICode = ?", {code})), "S5%");
    }
}

// The two pick boxes differ only where the item needs a category: Enter in an
// empty category keeps the cursor, an empty company moves on once its list
// was offered. In either, Escape closes an open list before the form sees it,
// and F10 opens the box's own master.
TEST_F(ProductEntryForm, PickBoxesKeepTheirOwnEmptyRuleAndOpenTheirMaster) {
    frmProduct f;
    SHOW_OR_SKIP(f);
    start(f);
    struct Case {
        QComboBox* box;
        QListWidget* list;
        QWidget* next;  // where the second Enter goes; nullptr: it stays
        const char* master;
    } cases[] = {
        {f.txtCategry, f.ListofCat, nullptr, "frmCategories"},
        {f.txtCompany, f.ListofCompany, f.txtStax, "frmgcompany"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.master);
        into(c.box);
        press(Qt::Key_Return);
        EXPECT_TRUE(c.list->isVisible());
        EXPECT_EQ(focus(), c.box);
        press(Qt::Key_Escape);
        EXPECT_FALSE(c.list->isVisible());
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(inst.prompts.asked.isEmpty());
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), c.next ? c.next : c.box);

        QStringList opened;
        FormManager::instance().setObserver(
            [&opened](const FormOpening& o, QWidget*, bool) { opened << o.form; });
        c.box->setFocus();
        press(Qt::Key_F10);
        FormManager::instance().setObserver(nullptr);
        FormManager::instance().close(QString::fromUtf8(c.master));
        EXPECT_EQ(opened, QStringList{QString::fromUtf8(c.master)});
        f.activateWindow();
    }
}

// The save empties the form, so the status line of the window it is in says
// the item went in.
TEST_F(ProductEntryForm, ASavedItemIsToldInTheStatusLine) {
    QMainWindow main;
    auto* f = new frmProduct;
    main.setCentralWidget(f);
    QStatusBar* bar = main.statusBar();
    SHOW_OR_SKIP(main);
    start(*f);
    typeKeys(QStringLiteral("ghee"), QStringLiteral("GHE001"));
    f->txtSRate->setText(QStringLiteral("50"));
    f->txtINSRate->setText(QStringLiteral("60"));
    f->txtPrate->setText(QStringLiteral("45"));
    into(f->cmdSave);
    enterOnButton();
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join(u'|').toStdString();
    EXPECT_EQ(items(), 1);
    EXPECT_TRUE(f->txtName->text().isEmpty());
    EXPECT_EQ(bar->currentMessage(), "Item GHE001 GHEE saved.");
}
