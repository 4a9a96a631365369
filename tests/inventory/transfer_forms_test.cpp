// The store master, transfer and daily list screens driven by keys.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>

#include "batch_fixture.h"
#include "common/document_guard.h"
#include "form_keys.h"
#include "inventory/frmDailystockoutwordlist.h"
#include "inventory/frmGnd.h"
#include "inventory/frmstockoutwordtoBranch.h"
#include "inventory/store_master.h"
#include "layout_check.h"
#include "posting/stock_recompute.h"
#include "posting/working_drafts.h"
#include "printing/report_template.h"
#include "store_rows.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

// Gives the tests one item, I1, with one batch of 10 pieces under barcode 890001. The stock
// figures checked further down all count from that 10. The prompts are answered from inst.prompts,
// which also records what was told and asked.
struct TransferForms : BatchFixture {
    void SetUp() override {
        // The base comes first, as the rows below go into the company database it sets up.
        BatchFixture::SetUp();
        // FormManager opens forms by name, so the names must be registered before a test calls
        // open.
        RegisterTransferForms();
        exec(
            "INSERT INTO Product (ICode, IName, PRate, SRate, MRP, Packing, STax) VALUES "
            "('I1', 'SHIRT', 40, 50, 60, 'PCS', 'G5')");
        batch(QStringLiteral("I1"), QStringLiteral("B1"), QStringLiteral("890001"), 60, 10, 42, 10);
    }
    void TearDown() override {
        // FormManager is a single instance that outlives the test, so a form left open would reach
        // the next one. The forms are closed while the base's database is still up, and the events
        // are run to finish deletions put off by closing.
        for (const char* n : {"frmGnd", "frmstockoutwordtoBranch", "frmStockInwordfromBranch",
                              "frmDailystockoutwordlist", "frmDailyStockinwordlist"})
            FormManager::instance().close(QString::fromLatin1(n));
        QCoreApplication::processEvents();
        BatchFixture::TearDown();
    }
    template <typename F>
    static F* open(const char* name) {
        // The cast gives null when the name opens nothing or a form of another class, which is why
        // tests assert the result before using it. The stock out and stock in names share one
        // class, and so do the two daily lists.
        return qobject_cast<F*>(FormManager::instance().open(QString::fromLatin1(name)));
    }
    // Makes last() usable when nothing was told: QStringList::last() must not be called on an
    // empty list, while this gives an empty string and the check simply fails. It holds the
    // messages as they were when told() was called, so each check calls told() anew.
    struct Last {
        QStringList list;
        QString last() const { return list.isEmpty() ? QString() : list.last(); }
    };
    Last told() const { return {inst.prompts.told}; }
    QString lastAsked() const {
        return inst.prompts.asked.isEmpty() ? QString() : inst.prompts.asked.last();
    }
};

TEST_F(TransferForms, StoreMasterByKeys) {
    // Only BR1 is inserted; the second store counted below is MAIN, which is there once the screen
    // has opened.
    exec("INSERT INTO GND (CODE, NAME, City, Pin) VALUES ('BR1', 'BRANCH', 'PUNE', '411001')");
    exec("INSERT INTO Pin (pin, City) VALUES ('400001', 'MUMBAI')");
    auto* f = open<frmGnd>("frmGnd");
    ASSERT_TRUE(f);
    EXPECT_EQ(LayoutProblems(f, kSmallScreen), QStringList());
    ASSERT_TRUE(show(*f));
    EXPECT_EQ(f->lblCounts->text(), QStringLiteral("2"));
    // One row more than the two stores.
    EXPECT_EQ(f->MSGrid->rowCount(), 3);
    // MAIN is made with its city null, not as an empty text.
    EXPECT_TRUE(value("SELECT City FROM GND WHERE CODE = 'MAIN'").isNull());

    // The store is found from the small letters already, and its name filled in; the code itself
    // is put in capitals by Return.
    fill(f->txtCode, QStringLiteral("br1"));
    EXPECT_EQ(f->txtName->text(), QStringLiteral("BRANCH"));
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtCode->text(), QStringLiteral("BR1"));
    // The letter is dropped as it is typed, while digits and the point stay.
    fill(f->txtPhone, QStringLiteral("98x7.5"));
    EXPECT_EQ(f->txtPhone->text(), QStringLiteral("987.5"));
    fill(f->txtCity, QStringLiteral("THANE"));
    // A pin that the Pin table lacks leaves the typed city alone. A known one replaces it, so
    // THANE gives way to MUMBAI for 400001.
    fill(f->txtpin, QStringLiteral("999999"));
    press(Qt::Key_Tab);
    EXPECT_EQ(f->txtCity->text(), QStringLiteral("THANE"));
    fill(f->txtpin, QStringLiteral("400001"));
    press(Qt::Key_Tab);
    EXPECT_EQ(f->txtCity->text(), QStringLiteral("MUMBAI"));
    f->cmdyes->click();
    // Saving under a code that exists changes that row; a count of 2 would mean it had been added
    // again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GND WHERE CODE = 'BR1'"), 1);
    EXPECT_EQ(text("SELECT PHONE FROM GND WHERE CODE = 'BR1'"), QStringLiteral("987.5"));
    EXPECT_EQ(text("SELECT City FROM GND WHERE CODE = 'BR1'"), QStringLiteral("MUMBAI"));

    fill(f->txtCode, QStringLiteral("NEW"));
    f->cmdyes->click();
    EXPECT_EQ(told().last(), QStringLiteral("Invalid Name !!"));
    // Still BR1 and MAIN: the refused save wrote no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GND"), 2);

    // The store is written past the screen, so the grid has to be filled again before BR2 can be
    // chosen in it.
    SaveStore(gCompanyConn, st(QStringLiteral("BR2"), QStringLiteral("TWO")));
    f->FillStoreGrid();
    f->MSGrid->setCurrentCell(1, 1);  // BR2
    // Answers are set before the click because the question is put and answered inside it.
    inst.prompts.answers = {Answer::No};
    f->cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM GND WHERE CODE = 'BR2'"), 1);
    EXPECT_EQ(
        lastAsked(),
        QStringLiteral("Do you want to Delete This Records ?\nGND Code  :BR2\nGND Name  :TWO"));
    f->MSGrid->setCurrentCell(1, 1);
    inst.prompts.answers = {Answer::Yes};
    f->cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM GND WHERE CODE = 'BR2'"), 0);
    f->MSGrid->setCurrentCell(1, 1);  // MAIN
    // With Yes waiting, a declined question cannot be what keeps MAIN; the screen itself must
    // refuse to delete it.
    inst.prompts.answers = {Answer::Yes};
    f->cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM GND WHERE CODE = 'MAIN'"), 1);
}

TEST_F(TransferForms, StockOutByScansThenSave) {
    EnsureMainStore(gCompanyConn);
    SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH")));
    auto* f = open<frmstockoutwordtoBranch>("frmstockoutwordtoBranch");
    ASSERT_TRUE(f);
    EXPECT_EQ(LayoutProblems(f, kSmallScreen), QStringList());
    ASSERT_TRUE(show(*f));
    EXPECT_EQ(f->txtSRNo->text(), QStringLiteral("Y0000001"));
    EXPECT_EQ(f->Lv1->columnCount(), 19);
    // Return in the store box takes the code and moves on to the barcode box, so the scans below
    // can be typed without choosing a box.
    fill(f->txtFrom, QStringLiteral("br1"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtBarcode);
    type(QStringLiteral("890001"));
    press(Qt::Key_Return);
    type(QStringLiteral("890001"));
    press(Qt::Key_Return);
    // The second scan of a barcode raises its line and adds none: quantity 2 at 40 gives 80, and
    // the stock goes from 10 to 8. All of it is in the tables before Save is pressed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    EXPECT_EQ(num("SELECT Qnty FROM Sld"), 2);
    EXPECT_EQ(num("SELECT Total FROM Sld"), 80);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'B1'"), 8);
    EXPECT_EQ(f->Lv1->topLevelItemCount(), 1);
    EXPECT_EQ(f->Lv1->topLevelItem(0)->text(11), QStringLiteral("40.00"));
    EXPECT_EQ(f->txtTotalQty->text(), QStringLiteral("2"));
    // The list with its line, and a tax code as long as codes go (the list
    // offers only short ones).
    const QString tax = f->txtTax->currentText();
    f->txtTax->setEditText(QStringLiteral("GST28C"));
    EXPECT_EQ(LayoutProblems(f).join("\n").toStdString(), "");
    // The code was set only for the layout check; the former one is put back before more is
    // entered.
    f->txtTax->setEditText(tax);

    type(QStringLiteral("555"));
    press(Qt::Key_Return);
    EXPECT_EQ(told().last(), QStringLiteral("Invalid Barcode !!"));
    // The unknown barcode is cleared so that the next scan does not run on from it. Stock in
    // differs here: it keeps a new barcode, to make a batch for it.
    EXPECT_TRUE(f->txtBarcode->text().isEmpty());

    // Command1 raises the line by one, from 2 to 3, and the stored line follows at once because
    // the transfer is still new.
    f->Command1->click();
    EXPECT_EQ(num("SELECT Qnty FROM Sld"), 3);
    f->cmdSave->click();
    EXPECT_EQ(text("SELECT GODOWN FROM Sld"), QStringLiteral("BR1"));
    // Save ends the transfer and leaves the screen ready for the next: the number moves on and the
    // list is empty.
    EXPECT_EQ(f->txtSRNo->text(), QStringLiteral("Y0000002"));
    EXPECT_EQ(f->Lv1->topLevelItemCount(), 0);

    // A sale bill's number lists nothing and Delete removes nothing.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty) VALUES ('S0009', 'S', 'I1', "
        "'B1', 1)");
    fill(f->txtSRNo, QStringLiteral("S0009"));
    EXPECT_EQ(f->Lv1->topLevelItemCount(), 0);
    // Yes is given beforehand, so the row must survive even a confirmed Delete.
    inst.prompts.answers = {Answer::Yes};
    f->cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S0009'"), 1);
}

TEST_F(TransferForms, StockInOfANewBarcodeChosenByName) {
    SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH")));
    // The stock in screen is the same class opened under another name. The name decides the
    // number's letter, X for Y, and the label beside the store.
    auto* f = open<frmstockoutwordtoBranch>("frmStockInwordfromBranch");
    ASSERT_TRUE(f);
    EXPECT_EQ(LayoutProblems(f, kSmallScreen), QStringList());
    ASSERT_TRUE(show(*f));
    EXPECT_EQ(f->txtSRNo->text(), QStringLiteral("X0000001"));
    EXPECT_EQ(f->lblFrom->text(), QStringLiteral("Stock Inword from:"));
    fill(f->txtFrom, QStringLiteral("BR1"));
    press(Qt::Key_Return);
    type(QStringLiteral("7700"));
    press(Qt::Key_Return);
    // A stock in may bring goods the file does not know, so the barcode is no error here. It stays
    // in its box while the item is chosen, and becomes the lot of the batch made by Add.
    EXPECT_EQ(told().last(), QStringLiteral("New barcode: choose the item and batch"));
    EXPECT_EQ(focus(), f->txtIName);
    EXPECT_EQ(f->txtBarcode->text(), QStringLiteral("7700"));
    type(QStringLiteral("SHIRT"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtBHNo);
    EXPECT_EQ(f->txtICode->text(), QStringLiteral("I1"));
    fill(f->txtBHNo, QStringLiteral("N1"));
    fill(f->txtQty, QStringLiteral("3"));
    f->cmdAdd->click();
    // The batch appears only with Add, marked 'X', and its stock starts from the 3 pieces
    // received.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE LotNo = '7700' AND SR = 'X'"), 1);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE LotNo = '7700'"), 3);
    EXPECT_EQ(num("SELECT STKIN FROM Sld"), 3);
    // The barcode now has a batch, so scanning it takes the usual way and raises the line and the
    // stock from 3 to 4.
    into(f->txtBarcode);
    type(QStringLiteral("7700"));
    press(Qt::Key_Return);
    EXPECT_EQ(num("SELECT Qnty FROM Sld"), 4);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE LotNo = '7700'"), 4);
}

TEST_F(TransferForms, FiguresNoShopMeansAreRefusedAtTheirBoxAndGroupedOnesReadWhole) {
    SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH")));
    auto* f = open<frmstockoutwordtoBranch>("frmStockInwordfromBranch");
    ASSERT_TRUE(f);
    ASSERT_TRUE(show(*f));
    fill(f->txtFrom, QStringLiteral("BR1"));
    press(Qt::Key_Return);
    type(QStringLiteral("7700"));
    press(Qt::Key_Return);
    type(QStringLiteral("SHIRT"));
    press(Qt::Key_Return);
    fill(f->txtBHNo, QStringLiteral("N1"));
    // One refused Add: the two figures typed, the message expected and the box that must have the
    // focus afterwards, so that the user can correct the figure at once.
    struct Case {
        const char *qty, *rate, *told;
        QLineEdit* box;
    };
    // The limit is 1,000,000,000, written with Indian grouping. The second case is ten times that
    // and the third twenty times. The third has a good quantity, so that only its rate can be
    // refused.
    for (const Case& c :
         {Case{"0", "40", "Qty must be more than 0 !!", f->txtQty},
          Case{"10000000000", "40", "Qty is too large (above 1,00,00,00,000) !!", f->txtQty},
          Case{"3", "20,00,00,00,000", "Rate is too large (above 1,00,00,00,000) !!",
               f->txtRate}}) {
        fill(f->txtQty, QLatin1String(c.qty));
        fill(f->txtRate, QLatin1String(c.rate));
        f->cmdAdd->click();
        EXPECT_EQ(told().last(), QLatin1String(c.told));
        EXPECT_EQ(focus(), c.box);
    }
    // The check comes before anything is written: three refused Adds leave neither a line nor the
    // new barcode's batch.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE LotNo = '7700'"), 0);
    // "1,500" is fifteen hundred (it was read as 0).
    fill(f->txtQty, QStringLiteral("3"));
    fill(f->txtRate, QStringLiteral("1,500"));
    f->cmdAdd->click();
    // The quantity and rate are filled in anew after the refusals, and the same entry now goes
    // through, with the comma taken as grouping.
    EXPECT_EQ(num("SELECT Rate FROM Sld"), 1500);
    EXPECT_EQ(num("SELECT Qnty FROM Sld"), 3);
}

TEST_F(TransferForms, DailyListShowsItsKind) {
    // Two lines alike in day, item and store but of different kinds, so only the kind can keep one
    // of them off a list.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, Vdate, Iname, GODOWN, Qnty, Rate, Total) VALUES "
        "('Y0000001', 'Y', '2024-03-05', 'SHIRT', 'BR1', 2, 40, 80), "
        "('X0000001', 'X', '2024-03-05', 'SHIRT', 'BR1', 3, 40, 120)");
    auto* f = open<frmDailystockoutwordlist>("frmDailystockoutwordlist");
    ASSERT_TRUE(f);
    EXPECT_EQ(LayoutProblems(f, kSmallScreen), QStringList());
    ASSERT_TRUE(show(*f));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Daily Stock Outword List"));
    // The screen opens on its own date, two years after the rows, so the period has to be filled
    // in before Show finds them.
    EXPECT_EQ(f->txtFrom->date(), QDate(2026, 4, 5));
    // The day comes first: this is 5 March, not 3 May.
    fill(f->txtFrom, QStringLiteral("05/03/2024"));
    fill(f->txtUpto, QStringLiteral("05/03/2024"));
    // Part of a value is enough for the filter: BR finds the line through its store, BR1.
    fill(f->txtFilter, QStringLiteral("BR"));
    f->cmdShow->click();
    ASSERT_EQ(f->lv1->topLevelItemCount(), 1);
    EXPECT_EQ(f->lv1->columnCount(), 22);
    EXPECT_EQ(f->lv1->topLevelItem(0)->text(0), QStringLiteral("Y0000001"));
    EXPECT_EQ(f->lv1->topLevelItem(0)->text(14), QStringLiteral("80.00"));
    EXPECT_EQ(f->lv1->topLevelItem(0)->text(21), QStringLiteral("BR1"));
    QString exported;
    // The hook takes the path of the exported file in place of opening it, and returns true to
    // report it as opened.
    SetOpenDocumentHook([&exported](const QString& t) {
        exported = t;
        return true;
    });
    f->cmdExport->click();
    // The hook refers to a local variable, so it must be removed before the test ends or a later
    // export would write to a dead string.
    SetOpenDocumentHook(nullptr);
    ASSERT_TRUE(exported.endsWith(".xlsx"));
    const QMap<QString, QString> sheet = cells(exported);
    EXPECT_EQ(sheet.value("A1"), QStringLiteral("Entry no"));
    // The 22 columns run from A to V: the list's column 21, the store, is V in the sheet. Row 1
    // holds the headings and the first line is in row 2.
    EXPECT_EQ(sheet.value("V1"), QStringLiteral("BranchID"));
    EXPECT_EQ(sheet.value("A2"), QStringLiteral("Y0000001"));
    EXPECT_EQ(sheet.value("V2"), QStringLiteral("BR1"));

    // A date box that holds no date: told, and the list is left empty.
    f->txtUpto->setText(QStringLiteral("99/99/2024"));
    f->cmdShow->click();
    EXPECT_EQ(told().last(), QStringLiteral("Invalid Date !!"));
    EXPECT_EQ(f->lv1->topLevelItemCount(), 0);
    // A valid date is put back, so that the empty list below comes from the filter and not from
    // the date.
    f->txtUpto->setDate(QDate(2024, 3, 5));

    // The apostrophe is an ordinary character of the filter here, though in SQL it ends a text. No
    // line contains O', so nothing may be listed.
    fill(f->txtFilter, QStringLiteral("O'"));
    f->cmdShow->click();
    EXPECT_EQ(f->lv1->topLevelItemCount(), 0);

    // The stock in list has its own boxes and takes no dates from the other screen. For the same
    // day it shows just the X line.
    auto* in = open<frmDailystockoutwordlist>("frmDailyStockinwordlist");
    ASSERT_TRUE(in);
    in->txtFrom->setDate(QDate(2024, 3, 5));
    in->txtUpto->setDate(QDate(2024, 3, 5));
    in->cmdShow->click();
    ASSERT_EQ(in->lv1->topLevelItemCount(), 1);
    EXPECT_EQ(in->lv1->topLevelItem(0)->text(0), QStringLiteral("X0000001"));
}

TEST_F(TransferForms, PrintStagesTheSavedTransferOnly) {
    SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH ONE")));
    auto* f = open<frmstockoutwordtoBranch>("frmstockoutwordtoBranch");
    ASSERT_TRUE(f);
    ASSERT_TRUE(show(*f));
    fill(f->txtFrom, QStringLiteral("BR1"));
    press(Qt::Key_Return);
    type(QStringLiteral("890001"));
    press(Qt::Key_Return);
    // Print is pressed without Save: it saves the transfer itself and then puts the head in
    // LOCALSALE and the lines in LOCALSLD of the temporary database.
    f->cmdPrint->click();
    EXPECT_EQ(f->lastPrintTitle, QStringLiteral("STOCKS TRANSFER GODOWN TO GODOWN"));
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSALE")).toInt(), 1);
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD")).toInt(), 1);
    // The rate is staged as text already formatted to two decimals.
    EXPECT_EQ(NullText(gTempConn.scalar(QStringLiteral("SELECT RATE FROM LOCALSLD"))),
              QStringLiteral("40.00"));
    // The staged rows are run through the real template, to see that the fields it prints are
    // filled. The page must show the store's name, not just the code BR1.
    const PreparedReport r =
        PrepareReport(LoadTemplate(QStringLiteral("TRAN.RPT")), gTempConn,
                      QStringLiteral("Select * from LocalSale Order by PageNo"));
    ASSERT_FALSE(r.pages.isEmpty());
    const QString page = PageText(r.pages.first());
    EXPECT_TRUE(page.contains(QStringLiteral("Y0000001"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("BRANCH ONE"))) << page.toStdString();

    // A refused Save prints nothing.
    f->lastPrintTitle.clear();
    // No store has the code ZZ, so the save inside Print is refused, and the printing stops with
    // it.
    f->txtFrom->setText(QStringLiteral("ZZ"));
    f->cmdPrint->click();
    EXPECT_EQ(told().last(), QStringLiteral("Invalid Entry !!"));
    EXPECT_TRUE(f->lastPrintTitle.isEmpty());
}

TEST_F(TransferForms, WeighingScaleScanAddsTheWeight) {
    // The stored parameters are loaded and only three are changed, so the rest keep their values.
    // They are saved before the screen opens, so it finds them whenever it reads them.
    Parameters p = LoadParameters(gMainConn, gInstDir);
    p.sPrefix = QStringLiteral("2");
    p.ICodeLenth = QStringLiteral("5");
    p.WeightLenth = QStringLiteral("5");
    SaveParameters(gMainConn, gInstDir, p);
    exec(
        "INSERT INTO Product (ICode, IName, PRate, SRate, Packing, STax) VALUES "
        "('10025', 'SUGAR', 100, 120, 'KGS', 'G0')");
    batch(QStringLiteral("10025"), QStringLiteral("S1"), QStringLiteral("SUG1"), 130, 50, 100, 50);
    SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH")));
    auto* f = open<frmstockoutwordtoBranch>("frmstockoutwordtoBranch");
    ASSERT_TRUE(f);
    ASSERT_TRUE(show(*f));
    fill(f->txtFrom, QStringLiteral("BR1"));
    press(Qt::Key_Return);
    // The scan splits by those lengths: prefix 2, item 10025, weight 01250. The weight is in
    // thousandths, so 1.25 is transferred, and at 120 that comes to 150.
    type(QStringLiteral("21002501250"));
    press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld"), 1.25);
    EXPECT_DOUBLE_EQ(num("SELECT Rate FROM Sld"), 120);
    EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld"), 150);
    // The label carries the item code and no lot, so the batch is found through the item.
    EXPECT_EQ(text("SELECT LotNo FROM Sld"), QStringLiteral("SUG1"));
}

// The screens run as one workstation of several: their unsaved lines are its own.
struct Till {
    // The name is set for as long as the object lives. Clearing it in the destructor also covers a
    // test that a failed ASSERT ends early, so the name cannot leak into the next test.
    explicit Till(const char* name) { gComputerName = QString::fromLatin1(name); }
    ~Till() { gComputerName.clear(); }
};

TEST_F(TransferForms, ANewTransfersLinesAreADraftOfferedForDiscardOnLeavingAndOnNew) {
    const Till till("TILL-1");
    SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH")));
    const double before = num("SELECT CurQty FROM Batch WHERE Bhno = 'B1'");
    // Lines not yet saved carry the workstation's name in ComputerName; on saved ones it is null.
    // The count therefore sees this till's drafts alone.
    const auto draftLines = [] {
        return count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-1'");
    };
    for (const char* form : {"frmstockoutwordtoBranch", "frmStockInwordfromBranch"}) {
        SCOPED_TRACE(form);
        // The form is passed in and not captured, because the test deletes and reopens it several
        // times.
        const auto scanOne = [&](frmstockoutwordtoBranch* f) {
            fill(f->txtFrom, QStringLiteral("BR1"));
            press(Qt::Key_Return);
            type(QStringLiteral("890001"));
            press(Qt::Key_Return);
        };
        auto* f = open<frmstockoutwordtoBranch>(form);
        ASSERT_TRUE(f);
        ASSERT_TRUE(show(*f));
        scanOne(f);
        ASSERT_EQ(draftLines(), 1);
        // Just a difference is asked for, since stock out lowers the figure and stock in raises
        // it.
        EXPECT_NE(num("SELECT CurQty FROM Batch WHERE Bhno = 'B1'"), before);

        // Escape asks; No stays with the lines.
        inst.prompts.answers = {Answer::No};
        press(Qt::Key_Escape);
        EXPECT_EQ(lastAsked(), kDiscardDraftQuestion);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(draftLines(), 1);
        EXPECT_EQ(f->Lv1->topLevelItemCount(), 1);
        // Yes: the lines go, their stock comes back, the screen closes.
        QPointer<frmstockoutwordtoBranch> alive(f);
        inst.prompts.answers = {Answer::Yes};
        press(Qt::Key_Escape);
        EXPECT_EQ(draftLines(), 0);
        EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'B1'"), before);
        EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));

        // A draft left behind (the till went down with the screen open): New
        // asks about it before the number is taken. Yes gathers it under the
        // new number.
        f = open<frmstockoutwordtoBranch>(form);
        ASSERT_TRUE(show(*f));
        scanOne(f);
        const QString left = f->txtSRNo->text();
        // Deleting the form passes by the question that leaving asks, so its line stays in Sld as
        // a draft, as after a crash.
        delete f;
        // The question comes while the form is opening, so the answer must be there before open is
        // called.
        inst.prompts.answers = {Answer::Yes};
        f = open<frmstockoutwordtoBranch>(form);
        ASSERT_TRUE(f);
        EXPECT_EQ(lastAsked(), LeftDraftQuestion());
        // The draft still holds its old number when the new one is taken, so the two differ; the
        // line is then moved to the new one.
        EXPECT_NE(f->txtSRNo->text(), left);
        EXPECT_EQ(f->Lv1->topLevelItemCount(), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ?", {f->txtSRNo->text()}), 1);
        // No discards it: nothing left, the stock as it was.
        delete f;
        // The earlier opening asked the same question. Without clearing, lastAsked could return
        // that one and the check would pass with nothing asked.
        inst.prompts.asked.clear();
        inst.prompts.answers = {Answer::No};
        f = open<frmstockoutwordtoBranch>(form);
        ASSERT_TRUE(f);
        EXPECT_EQ(lastAsked(), LeftDraftQuestion());
        EXPECT_EQ(draftLines(), 0);
        EXPECT_EQ(f->Lv1->topLevelItemCount(), 0);
        EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'B1'"), before);
        // Nothing held: leaving asks only whether to leave.
        inst.prompts.answers = {Answer::Yes};
        EXPECT_TRUE(f->ConfirmExit());
        EXPECT_EQ(lastAsked(), QStringLiteral("Do you want to Cancel  &  Exit   ?"));
        QCoreApplication::processEvents();
    }
}

// Every column of the lines, batches and items.
std::string transferDump() {
    // One text line per row, ordered by id so that two dumps of the same data are equal. The id is
    // among the columns, so a row deleted and written again under a new id also shows as a change.
    QStringList out;
    for (const char* sql : {"SELECT * FROM Sld ORDER BY id", "SELECT * FROM Batch ORDER BY id",
                            "SELECT * FROM Product ORDER BY id"})
        for (const QVariantList& r : gCompanyConn.rows(QString::fromLatin1(sql))) {
            QStringList cells;
            for (const QVariant& v : r) cells << NullText(v);
            out << cells.join(u':');
        }
    return out.join(u'\n').toStdString();
}

// A saved transfer opened again changes on the screen only: Save claims it in
// one action, refused when another workstation saved it since; No keeps the
// screen's lines as a new transfer, Yes shows the saved one.
TEST_F(TransferForms, ASaveRefusedByTheStampKeepsTheLinesAsNewOrShowsTheSavedOne) {
    const Till till("TILL-1");
    SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH")));
    auto* f = open<frmstockoutwordtoBranch>("frmstockoutwordtoBranch");
    ASSERT_TRUE(show(*f));
    fill(f->txtFrom, QStringLiteral("BR1"));
    press(Qt::Key_Return);
    type(QStringLiteral("890001"));
    press(Qt::Key_Return);
    f->cmdSave->click();
    // The first transfer is saved as Y0000001 with one piece, which leaves 9 in stock, and the
    // screen has moved on to the next number.
    ASSERT_EQ(f->txtSRNo->text(), QStringLiteral("Y0000002"));
    const auto stock = [] { return num("SELECT CurQty FROM Batch WHERE Bhno = 'B1'"); };
    // The null ComputerName picks the saved line. While the transfer is open again, the screen's
    // changed copy must not be counted with it.
    const auto storedQty = [] {
        return num("SELECT Qnty FROM Sld WHERE Billno = 'Y0000001' AND ComputerName IS NULL");
    };

    // Opened again and raised on the screen: nothing saved moves.
    fill(f->txtSRNo, QStringLiteral("Y0000001"));
    // Entering a saved number opens that transfer; stored marks the session as working on a saved
    // one, whose changes wait for Save.
    ASSERT_TRUE(f->session().stored);
    ASSERT_EQ(f->Lv1->topLevelItemCount(), 1);
    f->Command1->click();
    EXPECT_EQ(f->Lv1->topLevelItem(0)->text(10), QStringLiteral("2"));
    EXPECT_EQ(storedQty(), 1);
    EXPECT_EQ(stock(), 9);
    // Another workstation raises and saves it first.
    {
        // A second connection to the same database acts as the other workstation. It lives in a
        // block of its own because Qt wants no user of a connection left when removeDatabase is
        // called.
        const Db other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(), "forms_other");
        TransferSession s;
        s.computer = QStringLiteral("TILL-2");
        OpenTransfer(other, s, QStringLiteral("Y0000001"));
        const QList<TransferLine> lines = TransferLines(other, s);
        ASSERT_EQ(lines.size(), 1);
        // The other side starts from the saved 1, not from the 2 on this screen: 1 + 4 = 5, which
        // leaves 5 of the 10 in stock.
        ASSERT_TRUE(ChangeTransferQty(other, s, lines[0].id, +4));
        ASSERT_TRUE(SaveTransfer(other, s, QStringLiteral("BR1"), QDate(2026, 4, 5)).ok);
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("forms_other"));
    EXPECT_EQ(storedQty(), 5);
    EXPECT_EQ(stock(), 5);

    // No: the saved transfer as the other saved it; the screen's lines a new
    // transfer of this workstation, counted in stock from now on.
    inst.prompts.answers = {Answer::No};
    f->cmdSave->click();
    EXPECT_EQ(lastAsked(), ChangedElsewhereText(guarded::stockOut(), QStringLiteral("Y0000001")));
    EXPECT_EQ(storedQty(), 5);
    EXPECT_EQ(f->txtSRNo->text(), QStringLiteral("Y0000002"));
    EXPECT_FALSE(f->session().stored);
    ASSERT_EQ(f->Lv1->topLevelItemCount(), 1);
    // The screen's 2 pieces are now an ordinary draft under the next free number, no longer a
    // working copy of Y0000001, hence the null WorkCopy. Both transfers count in stock: 10 - 5 - 2
    // = 3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'Y0000002' AND ComputerName = "
                    "'TILL-1' AND Qnty = 2 AND WorkCopy IS NULL"),
              1);
    EXPECT_EQ(stock(), 3);
    // Now nothing is in conflict, so the kept lines are saved as Y0000002 and the number moves on.
    f->cmdSave->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'Y0000002' AND ComputerName IS NULL"),
              1);
    EXPECT_EQ(f->txtSRNo->text(), QStringLiteral("Y0000003"));

    // Yes: the saved one shown, the screen's change dropped; a change from it
    // is saved.
    fill(f->txtSRNo, QStringLiteral("Y0000001"));
    f->Command1->click();
    // Raising the stamp by hand has the same effect as a save elsewhere: the number the screen
    // read at opening no longer matches, so its Save is refused.
    exec("UPDATE DOCSTAMP SET ChangeNo = ChangeNo + 1 WHERE DocNo = 'Y0000001'");
    inst.prompts.answers = {Answer::Yes};
    f->cmdSave->click();
    EXPECT_EQ(storedQty(), 5);
    EXPECT_EQ(f->txtSRNo->text(), QStringLiteral("Y0000001"));
    EXPECT_TRUE(f->session().stored);
    EXPECT_EQ(f->Lv1->topLevelItem(0)->text(10), QStringLiteral("5"));
    // The session has taken up the new stamp along with the saved lines, so this Save is accepted:
    // 5 + 1 = 6, and the stock goes from 3 to 2.
    f->Command1->click();
    f->cmdSave->click();
    EXPECT_EQ(storedQty(), 6);
    EXPECT_EQ(stock(), 2);
    // Neither drafts nor working copies remain after the last Save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
}

// A saved transfer opened again and changed (a line raised, a line added, a
// stock-in's new barcode with its batch, a barcode left in its box) is left
// by Cancel, Escape, the window's close or another number: asked, and on Yes
// every line, batch and item is as saved. Opened and left unchanged, Cancel
// and the close ask nothing.
TEST_F(TransferForms, ASavedTransferIsLeftAsSavedByEveryExit) {
    const Till till("TILL-1");
    SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH")));
    // A second batch, so that the stock out can gain a new line; scanning 890001 again would
    // merely raise the one it has.
    batch(QStringLiteral("I1"), QStringLiteral("B2"), QStringLiteral("890002"), 60, 10, 42, 10);
    // Done before any dump is taken, so whatever it writes to the rows is already part of the
    // state compared against.
    ReUpdateStock(gCompanyConn);
    // One way of leaving the transfer. asksUnchanged marks an exit that may ask even when nothing
    // was changed; for it the unchanged round is left out.
    struct Exit {
        const char* name;
        std::function<void(frmstockoutwordtoBranch*)> leave;
        bool asksUnchanged;
    };
    const Exit exits[] = {
        {"Cancel", [](frmstockoutwordtoBranch* f) { f->cmdCancel->click(); }, false},
        {"close", [](frmstockoutwordtoBranch* f) { f->close(); }, false},
        {"Escape",
         [](frmstockoutwordtoBranch* f) {
             // The key goes to the box with the focus, so one on this form is chosen first.
             into(f->txtQty);
             press(Qt::Key_Escape);
         },
         true},
        {"another number",
         [](frmstockoutwordtoBranch* f) { f->txtSRNo->setText(QStringLiteral("Z1")); }, false}};
    for (const TransferKind kind : {TransferKind::Out, TransferKind::In}) {
        const char* form =
            kind == TransferKind::Out ? "frmstockoutwordtoBranch" : "frmStockInwordfromBranch";
        SCOPED_TRACE(form);
        // The transfer is made and saved without a screen, under another workstation's name. Its
        // number is not set here but filled in by the calls, and the screens open it by that
        // number.
        TransferSession made;
        made.kind = kind;
        made.computer = QStringLiteral("TILL-9");
        TransferEntry e;
        e.store = QStringLiteral("BR1");
        e.date = QDate(2026, 4, 5);
        FillEntryFromBatch(e, *TransferBatchByLot(gCompanyConn, QStringLiteral("890001")));
        e.qty = 2;
        // The total is set together with the quantity, so that the saved line agrees with itself.
        e.total = 2 * e.rate;
        ASSERT_TRUE(AddTransferLine(gCompanyConn, made, e).ok);
        ASSERT_TRUE(SaveTransfer(gCompanyConn, made, QStringLiteral("BR1"), e.date).ok);
        // Taken once for each kind, after the save and before a screen opens. Every exit must lead
        // back to exactly this state, which also lets the next exit start from it.
        const std::string before = transferDump();
        for (const Exit& x : exits) {
            SCOPED_TRACE(x.name);
            auto* f = open<frmstockoutwordtoBranch>(form);
            ASSERT_TRUE(show(*f));
            QPointer<frmstockoutwordtoBranch> alive(f);
            fill(f->txtSRNo, made.number);
            ASSERT_TRUE(f->session().stored);
            ASSERT_EQ(f->Lv1->topLevelItemCount(), 1);
            // The first round leaves the transfer untouched: nothing may be asked and no row may
            // differ.
            if (!x.asksUnchanged) {
                inst.prompts.asked.clear();
                x.leave(f);
                EXPECT_TRUE(inst.prompts.asked.isEmpty());
                EXPECT_EQ(transferDump(), before);
                // Cancel and close end the form, so it is opened again once the old one is
                // deleted. Another number leaves it on the screen, and the saved number is simply
                // entered again.
                if (!f->isVisible()) {
                    ASSERT_TRUE(waitUntil([&] { return alive.isNull(); }));
                    f = open<frmstockoutwordtoBranch>(form);
                    ASSERT_TRUE(show(*f));
                    alive = f;
                }
                fill(f->txtSRNo, made.number);
                ASSERT_TRUE(f->session().stored);
            }

            // Raises the saved line on the screen, the first of the changes that leaving has to
            // undo.
            f->Command1->click();
            into(f->txtBarcode);
            if (kind == TransferKind::In) {
                // A barcode new to the file: its batch is made by Add.
                type(QStringLiteral("7700"));
                press(Qt::Key_Return);
                ASSERT_EQ(focus(), f->txtIName);
                type(QStringLiteral("SHIRT"));
                press(Qt::Key_Return);
                fill(f->txtBHNo, QStringLiteral("N1"));
                fill(f->txtQty, QStringLiteral("3"));
                f->cmdAdd->click();
                // The new batch is already a row in Batch before Save, so leaving must take it out
                // again as well.
                EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE LotNo = '7700'"), 1);
            } else {
                type(QStringLiteral("890002"));
                press(Qt::Key_Return);
            }
            EXPECT_EQ(f->Lv1->topLevelItemCount(), 2);
            // A barcode left in its box is never applied by leaving.
            into(f->txtBarcode);
            // Typed without Return, then the box is left: losing the focus alone must not count as
            // a scan.
            type(QStringLiteral("890001"));
            leave(f->txtBarcode);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND ComputerName IS NULL",
                            {made.number}),
                      1);

            inst.prompts.asked.clear();
            inst.prompts.answers = {Answer::Yes};
            x.leave(f);
            // Comparing the whole list shows that the question came exactly once, not merely that
            // it came.
            EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
            EXPECT_EQ(transferDump(), before);
            // Left by another number: the line still in its boxes goes with the screen.
            inst.prompts.answers = {Answer::Yes};
            // The exit may have closed or deleted the form already, so the pointer is checked
            // before the form is used.
            if (alive && alive->isVisible())
                FormManager::instance().close(QString::fromLatin1(form));
            // The next exit needs a fresh form under the same name, so the old one must be gone
            // first.
            ASSERT_TRUE(waitUntil([&] { return alive.isNull(); }));
        }
    }
}

}  // namespace
