// The proforma purchase screen driven by keys: a challan typed and saved,
// reopened through the document opener, Escape, the close guard, the print.
#include "purchase/frmPerformaPurchase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>

#include "common/dates.h"
#include "common/text_format.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/frmViewer.h"
#include "printing/report_template.h"
#include "purchase/proforma_import.h"
#include "purchase_fixture.h"
#include "table_rows.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

// Adds key-driven helpers to the purchase fixture. They lean on where the cursor stands: start
// leaves it in the item code box, typeLine expects it there, and typeTwoLines calls start itself.
// An ASSERT inside a helper returns from that helper alone, so the test body carries on and
// usually fails at its next check of the cursor or the list.
struct PerformaForm : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        // Gives SUP1 an address, so that picking the supplier has something to bring into the
        // address box and later into the saved header.
        exec("UPDATE Head SET Add1 = 'MAIN ROAD' WHERE AcNo = 'SUP1'");
        params.ChangeSaleRate = QStringLiteral("1");
        // With "1" an entered item code leads through the name box to the quantity, the walk
        // typeLine counts on. The barcode test sets it to "0" to have a scan added at once.
        params.FocusQty = QStringLiteral("1");
        SaveParameters(gMainConn, gInstDir, params);
        // Starts the recorded messages empty, because many tests compare the whole list with an
        // empty QStringList and a message from the set-up would fail them.
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
    }
    // Previews and managed forms are closed first and the base fixture is torn down last, so that
    // no managed form outlives the data it works on. Deletes asked for with deleteLater wait for
    // an event loop, and none is running here, so they are sent by hand in between.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintPreviewDialog*>(w)) w->close();
        FormManager& forms = FormManager::instance();
        for (const QString& name : forms.openForms()) forms.close(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PurchaseFixture::TearDown();
    }
    // For tests that change a parameter after SetUp. They call it before they build the form, so
    // that the form starts with the new value.
    void saveParams() { SaveParameters(gMainConn, gInstDir, params); }

    // Ctrl+A selects what the box holds, so the typed text replaces it. With empty text the box is
    // left as it is and Return just moves on; an empty string therefore cannot clear a box.
    static void enter(const QString& text = QString()) {
        if (!text.isEmpty()) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(text);
        }
        press(Qt::Key_Return);
    }
    // Gives an empty string when nothing has the focus, so a lost cursor shows up as a failed
    // comparison instead of a null pointer.
    static QString focusName() { return focus() ? focus()->objectName() : QString(); }

    // A new challan with its supplier typed by keys; the cursor ends in the
    // item code box.
    static void start(frmPerformaPurchase& f) {
        // New is pressed with Enter on the button, and the cursor is then followed through
        // supplier and address. The address is passed with a bare Enter, so it keeps what the
        // supplier brought in.
        into(f.cmdnew);
        enterOnButton();
        ASSERT_EQ(focusName(), "txtAcName");
        enter(QStringLiteral("LOCAL TRADERS"));
        ASSERT_EQ(focusName(), "txtAdd");
        enter();
        ASSERT_EQ(focusName(), "txtICode");
    }
    // One line from the item code (or, with an empty code, the name) to Add.
    static void typeLine(const QString& code, const QString& name, const QString& qty,
                         const QString& bhno, const QString& mrp, const QString& free,
                         const QString& rate, const QString& srate) {
        // The number of Enters below follows the form's box order. The checks of the cursor
        // between them show where the walk went astray if a box is added, removed or skipped.
        ASSERT_EQ(focusName(), "txtICode");
        enter(code);
        ASSERT_EQ(focusName(), "txtIName");
        // Typed without Ctrl+A, as letters into the name box, and the Enter after it takes the
        // item found: "SOA" gives SOAP. When a code was entered the name stays empty here and
        // Enter just passes on.
        if (!name.isEmpty()) type(name);
        enter();
        ASSERT_EQ(focusName(), "txtQty");
        enter(qty);
        ASSERT_EQ(focusName(), "txtBHNo");
        enter(bhno);
        enter();  // size
        ASSERT_EQ(focusName(), "txtMRP");
        enter(mrp);
        // These five boxes are passed unchanged. One Enter too many or too few would put the free
        // quantity in the wrong box, which the check for txtFree catches.
        for (int i = 0; i < 5; ++i) enter();  // net rate, colour, dates, rupee discount
        ASSERT_EQ(focusName(), "txtFree");
        enter(free);
        ASSERT_EQ(focusName(), "txtRate");
        enter(rate);
        enter(srate);
        enter();  // discount
        ASSERT_EQ(focusName(), "cmdAdd");
        enterOnButton();
    }
    // Two lines: rice by code (10 + 2 free at 40) and soap by name (4 at 20).
    static void typeTwoLines(frmPerformaPurchase& f) {
        // The standard challan of these tests. Its amounts are 10 x 40 = 400 and 4 x 20 = 80, so
        // 480 before tax; other tests rely on these figures, on batches B1 and S1, and on the
        // number K00001.
        start(f);
        typeLine(QStringLiteral("RIC001"), QString(), QStringLiteral("10"), QStringLiteral("B1"),
                 QStringLiteral("60"), QStringLiteral("2"), QStringLiteral("40"),
                 QStringLiteral("50"));
        typeLine(QString(), QStringLiteral("SOA"), QStringLiteral("4"), QStringLiteral("S1"),
                 QStringLiteral("30"), QString(), QStringLiteral("20"), QStringLiteral("30"));
    }
    // Looks the batch up by item and batch number together, since a batch number alone does not
    // say which item it belongs to.
    static double batchQty(const char* icode, const char* bhno) {
        return num("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?",
                   {QString::fromUtf8(icode), QString::fromUtf8(bhno)});
    }
    // Counts log rows of K00001, which sit in the main database and not in the company's. The type
    // has to be passed as the screen writes it, and that differs by action: "PerForma" for Create,
    // "Performa" for Modify and Remove.
    static int logRows(const char* action, const char* type) {
        return gMainConn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Billno = 'K00001' AND "
                                   "Disc = ? AND Type = ?"),
                    {QString::fromUtf8(action), QString::fromUtf8(type)})
            .toInt();
    }
};

TEST_F(PerformaForm, FitsTheSmallScreen) {
    frmPerformaPurchase f;
    EXPECT_EQ(f.windowTitle(), "Performa Invoice");
    EXPECT_EQ(f.l1->text(), "Performa Purchase");
    // The problems are joined into one string and compared with an empty one, so a failure prints
    // what does not fit and not just a count.
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
    // Frame5 holds the detail boxes of a line and can be hidden, so the layout is measured a
    // second time with it shown.
    f.Frame5->show();
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
}

TEST_F(PerformaForm, AChallanTypedByKeysIsStoredWithItsStockAndLog) {
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    // Pt2 is the entry part of the screen. It is off until New or Edit, and a save turns it off
    // again.
    EXPECT_FALSE(f.Pt2->isEnabled());
    typeTwoLines(f);
    // No message so far means that both lines were accepted without a refusal.
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(f.txtBillno->text(), "K00001");
    EXPECT_EQ(f.txtAcNo->text(), "SUP1");
    EXPECT_EQ(f.txtAdd->text(), "MAIN ROAD");
    EXPECT_EQ(f.txtCustomerType->text(), "Local");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f.LV1->topLevelItem(1)->text(1), "SOAP") << "picked from the list by name";
    // Lines raise their batches at once (quantity + free).
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), 12);
    EXPECT_DOUBLE_EQ(batchQty("SOAP01", "S1"), 4);
    // The item's own stock moves together with its batch: B1 is the one batch of rice here, so
    // both stand at 10 + 2 = 12.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 12);
    // Until the save, a line is a draft marked with the workstation's name. The save empties
    // ComputerName, which is how the later check tells stored lines from drafts.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'K00001' AND Rec_Type = 'K' AND "
                    "ComputerName = 'TILL-1'"),
              2);
    EXPECT_DOUBLE_EQ(num("SELECT STKIn FROM Sld WHERE ICode = 'RIC001'"), 12);
    EXPECT_DOUBLE_EQ(num("SELECT Rate FROM Sld WHERE ICode = 'SOAP01'"), 20);
    // No tax was typed for the line, so GST18 has to come with the item.
    EXPECT_EQ(NullText(value("SELECT Tax FROM Sld WHERE ICode = 'SOAP01'")), "GST18");
    // 400 at 5 % and 80 at 18 %, local supplier.
    EXPECT_EQ(f.txtSAmt->text(), "480");
    // 400 at 5 % is 20 and 80 at 18 % is 14.4, together 34.4. A local supplier's tax is split into
    // two halves of 17.2, the IGST box stays empty rather than showing 0, and 480 + 34.4 gives
    // 514.4.
    EXPECT_EQ(f.txtTaxAmt->text(), "34.4");
    EXPECT_EQ(f.txtCGSTAmt->text(), "17.2");
    EXPECT_EQ(f.txtIGSTAmt->text(), "");
    EXPECT_EQ(f.txtBamt->text(), "514.4");

    // Saved with Enter on "&Save".
    into(f.cmdnew);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told, QStringList());
    // One button serves as New and as Save, and its caption tells which state the screen is in.
    // The save clears the number box, so the number just stored is read from lastSavedNo.
    EXPECT_EQ(f.cmdnew->text(), "&New");
    EXPECT_EQ(f.lastSavedNo(), "K00001");
    EXPECT_TRUE(f.txtBillno->text().isEmpty());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_FALSE(f.Pt2->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma WHERE Billno = 'K00001' AND SR = 'P'"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT Bamt FROM PerForma"), 514.4);
    // Nothing was received, so the balance equals the bill amount.
    EXPECT_DOUBLE_EQ(num("SELECT BalAmt FROM PerForma"), 514.4);
    EXPECT_EQ(NullText(value("SELECT Add1 FROM PerForma")), "MAIN ROAD");
    EXPECT_EQ(NullText(value("SELECT Acno FROM PerForma")), "SUP1");
    EXPECT_FALSE(NullText(value("SELECT InvTime FROM PerForma")).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'K00001' AND ComputerName IS NULL"),
              2);
    EXPECT_EQ(logRows("Create", "PerForma"), 1);
    // The saved lines are no longer drafts, so the close guard has nothing to ask and lets the
    // window go.
    EXPECT_TRUE(f.close());
}

TEST_F(PerformaForm, TheTaxShownIsTheTaxStoredToThePaisa) {
    // The type 'Central' puts this supplier out of state, so its tax goes to IGST as one figure
    // instead of two halves.
    exec(
        "INSERT INTO Head (AcNo, ACName, ACType, CType) VALUES ('SUP3', 'KARNATAKA MILLS', "
        "'S', 'Central')");
    // The expected figures are kept as the text the boxes show, where an empty string means an
    // empty box. The tax and bill amount also serve for the stored numbers, once those are written
    // as text.
    struct Case {
        const char *supplier, *bill;
        QStringList lines;  // rates, one line of rice (5 %) each
        const char *cgst, *sgst, *igst, *tax, *bamt;
    };
    // Local: 3350.50 at 5 % is 83.7625 a half; held to the paisa each, the
    // tax is 83.76 + 83.76. Out of state: 10.05 twice at 5 % is 0.5025 IGST a
    // line, 0.50 + 0.50. The amount is its figures as shown: 3350.50 + 167.52.
    for (const Case& c :
         {Case{"LOCAL TRADERS", "K00001", {"3350.5"}, "83.76", "83.76", "", "167.52", "3518.02"},
          Case{"KARNATAKA MILLS", "K00002", {"10.05", "10.05"}, "", "", "1", "1", "21.1"}}) {
        // Both cases are picked so that rounding too late can show. Unrounded, the local tax is
        // 167.525, which may turn into 167.53 beside halves that add up to 167.52; the two IGST
        // lines sum to 1.005, which may turn into 1.01 instead of 1.
        SCOPED_TRACE(c.supplier);
        // Joins the five figures into one line, so that a failure shows them side by side. The
        // expected string below has to list them in the same order.
        const auto boxes = [&](frmPerformaPurchase& f) {
            return QStringList{f.txtCGSTAmt->text(), f.txtSGSTAmt->text(), f.txtIGSTAmt->text(),
                               f.txtTaxAmt->text(), f.txtBamt->text()}
                .join(" / ")
                .toStdString();
        };
        const std::string expected =
            QStringList{c.cgst, c.sgst, c.igst, c.tax, c.bamt}.join(" / ").toStdString();
        {
            // This form lives in its own block, so that it is gone before a fresh one opens the
            // stored challan; the second reading then cannot come from figures left on the screen.
            frmPerformaPurchase f;
            f.resize(kSmallScreen);
            SHOW_OR_SKIP(f);
            into(f.cmdnew);
            enterOnButton();
            ASSERT_EQ(focusName(), "txtAcName");
            enter(QString::fromUtf8(c.supplier));
            enter();
            // The batch number is the supplier's first letter, L or K, so the two cases do not
            // share a batch. The two lines of the second case go into the same batch, K, at the
            // same rate.
            for (const QString& rate : c.lines)
                typeLine(QStringLiteral("RIC001"), QString(), QStringLiteral("1"),
                         QString::fromUtf8(c.supplier).left(1), QStringLiteral("4000"), QString(),
                         rate, QStringLiteral("3500"));
            ASSERT_EQ(f.LV1->topLevelItemCount(), c.lines.size());
            EXPECT_EQ(boxes(f), expected) << "before the save";
            altKey(&f, Qt::Key_S);
            // A refused save would leave another number here, and the messages told so far are
            // printed to say why.
            ASSERT_EQ(f.lastSavedNo(), c.bill) << inst.prompts.told.join('|').toStdString();
        }
        const QVariantList stored =
            gCompanyConn
                .rows(QStringLiteral("SELECT TaxAmt, Bamt FROM PerForma WHERE Billno = ?"),
                      {QString::fromUtf8(c.bill)})
                .value(0);
        // value(0) on an empty result gives an empty row, so a missing challan fails here before
        // its fields are read.
        ASSERT_EQ(stored.size(), 2);
        EXPECT_EQ(PlainNumber(NullVal(stored[0])).toStdString(), c.tax) << "stored";
        EXPECT_EQ(PlainNumber(NullVal(stored[1])).toStdString(), c.bamt) << "stored";
        frmPerformaPurchase f;
        f.resize(kSmallScreen);
        SHOW_OR_SKIP(f);
        f.OpenPerforma(QString::fromUtf8(c.bill));
        ASSERT_EQ(f.LV1->topLevelItemCount(), c.lines.size());
        EXPECT_EQ(boxes(f), expected) << "opened again";
        // Opening a challan and leaving it unchanged must not count as unsaved work, so the close
        // goes through.
        EXPECT_TRUE(f.close());
    }
}

TEST_F(PerformaForm, FiguresNoShopMeansAreRefusedAtTheirBoxByKeysAndWriteNothing) {
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    typeTwoLines(f);
    const QStringList tables{"Sld", "Batch", "Product", "PerForma"};
    // Taken with the two draft lines already written, so the comparison at the end also shows that
    // the refusals left the existing draft and its stock alone.
    const QStringList before = TableRows(gCompanyConn, tables);
    struct Case {
        const char *box, *typed, *told;
    };
    // Each case puts one bad figure into an otherwise good line of 4 at 80. That line amounts to
    // 320, so a rupee discount of 500 is more than the amount.
    for (const Case& c :
         {Case{"txtDisc", "150", "Disc % must be from 0 to 100 % !!"},
          Case{"txtQty", "10000000000", "Qty is too large (above 1,00,00,00,000) !!"},
          Case{"txtLotDisc", "500", "Disc Rs cannot be more than the amount (320.00) !!"}}) {
        // The discounts are given as "0" on purpose: the refused figure of the case before is
        // still in its box, and entering an empty text would leave it there.
        QHash<QString, QString> typed{{"txtQty", "4"},   {"txtBHNo", "O1"}, {"txtMRP", "120"},
                                      {"txtRate", "80"}, {"txtDisc", "0"},  {"txtLotDisc", "0"}};
        typed[QLatin1String(c.box)] = QLatin1String(c.typed);
        into(f.txtICode);
        enter(QStringLiteral("OIL001"));
        // Walks the boxes by name and types what the table holds for each; boxes it does not list
        // get a bare Enter. The limit of 20 ends the walk if the cursor is stuck, and the check
        // after it then fails.
        for (int i = 0; i < 20 && focusName() != "cmdAdd"; ++i) enter(typed.value(focusName()));
        ASSERT_EQ(focusName(), "cmdAdd");
        enterOnButton();
        EXPECT_EQ(inst.prompts.told.last(), c.told) << c.box;
        // A refusal puts the cursor into the box at fault, so the figure can be corrected without
        // looking for it.
        EXPECT_EQ(focusName(), c.box);
    }
    // The challan's discount is told as its box is left, and again at Save.
    into(f.txtDiscRate);
    enter(QStringLiteral("150"));
    EXPECT_EQ(inst.prompts.told.last(), "Discount @ must be from 0 to 100 % !!");
    EXPECT_EQ(focusName(), "txtDiscRate");
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(inst.prompts.told.last(), "Discount @ must be from 0 to 100 % !!");
    EXPECT_EQ(focusName(), "txtDiscRate");
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
}

TEST_F(PerformaForm, TheOpenerReopensASavedChallanAndAReSaveKeepsItsTime) {
    // The form manager opens forms by name, so the name has to be registered before openDocument
    // is called.
    RegisterPerformaPurchaseForm();
    {
        // The block ends the first form before the opener brings up its own, so what that one
        // shows was read from the database.
        frmPerformaPurchase f;
        SHOW_OR_SKIP(f);
        typeTwoLines(f);
        into(f.cmdnew);
        enterOnButton();
    }
    // Plants two values that can be told apart: a time the clock is unlikely to give, which the
    // save again must keep, and a wrong amount of 1, which the screen must replace by its own sum.
    exec("UPDATE PerForma SET InvTime = '09:00:00 AM', Bamt = 1");
    FormManager& forms = FormManager::instance();
    ASSERT_TRUE(forms.openDocument(
        {"frmPerformaPurchase", "PERFORMAPUR", "", "K00001", "frmPerformaPurchase"}));
    auto* f = qobject_cast<frmPerformaPurchase*>(forms.find("frmPerformaPurchase"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtBillno->text(), "K00001");
    EXPECT_EQ(f->txtAcName->text(), "LOCAL TRADERS");
    EXPECT_EQ(f->cmdnew->text(), "&Save");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f->txtBamt->text(), "514.4") << "recomputed from the lines";
    EXPECT_TRUE(f->txtAdd->text().isEmpty()) << "loading fills no address";
    // With 100 received, the balance stored by the save again is 514.4 - 100 = 414.4.
    f->txtRecAmt->setText(QStringLiteral("100"));
    f->cmdnew->click();
    EXPECT_EQ(NullText(value("SELECT InvTime FROM PerForma")), "09:00:00 AM");
    EXPECT_DOUBLE_EQ(num("SELECT RecAmt FROM PerForma"), 100);
    EXPECT_DOUBLE_EQ(num("SELECT BalAmt FROM PerForma"), 414.4);
    // Saving again replaces the header; a second row would mean that the challan had been stored
    // twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);
    EXPECT_EQ(logRows("Modify", "Performa"), 1);

    // Delete: No deletes nothing and still clears the screen; Yes restores the batches.
    f->OpenPerforma(QStringLiteral("K00001"));
    inst.prompts.answers = {Answer::No};
    f->cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Are you sure to delete    \nThis Entry  K00001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);
    EXPECT_TRUE(f->txtBillno->text().isEmpty());
    // The No above cleared the screen, so the challan has to be opened again before Delete can act
    // on it.
    f->OpenPerforma(QStringLiteral("K00001"));
    inst.prompts.answers = {Answer::Yes};
    f->cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'K'"), 0);
    // The 12 pieces that the line brought in are taken out again with the challan.
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), 0);
    EXPECT_EQ(logRows("Remove", "Performa"), 1);
}

TEST_F(PerformaForm, EditPicksAChallanFromTheFinder) {
    {
        frmPerformaPurchase f;
        SHOW_OR_SKIP(f);
        typeTwoLines(f);
        into(f.cmdnew);
        enterOnButton();
    }
    // Edit shows the finder through the form manager, so both it and the challan screen have to be
    // registered first.
    RegisterDocumentFinder();
    RegisterPerformaPurchaseForm();
    FormManager& forms = FormManager::instance();
    auto* f = qobject_cast<frmPerformaPurchase*>(forms.open(QStringLiteral("frmPerformaPurchase")));
    ASSERT_TRUE(f);
    f->cmdEdit->click();
    EXPECT_TRUE(f->Pt2->isEnabled());
    EXPECT_EQ(f->cmdnew->text(), "&Save");
    auto* v = qobject_cast<frmViewer*>(forms.find(QStringLiteral("frmViewer")));
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    // One row, the challan saved above; Enter on the list picks it without moving the cursor.
    ASSERT_EQ(v->lv1->topLevelItemCount(), 1);
    into(v->lv1);
    press(Qt::Key_Return);
    // The test has no running event loop, so the pending deletes and the rest of the event queue
    // are worked off here, before the challan screen is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->txtBillno->text(), "K00001");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f->txtAcNo->text(), "SUP1");
}

TEST_F(PerformaForm, TheSchemeProposesFreeGoodsAndTheQuantityHintNamesIt) {
    // The scheme runs from 1 to 10 April: 2 free on 10, and 5 % discount from 20 on. A quantity of
    // 25 holds two full tens, so 4 pieces are free; the left-over 5 earns nothing, and 25 is past
    // 20, so the discount applies as well.
    exec(
        "INSERT INTO Scheme (ICode, Bhno, SFrom, SUpto, OnQty, SQty, OnQty1, Disc) VALUES "
        "('RIC001', 'B1', ?, ?, 10, 2, 20, 5)",
        {SqlDateParam(QDate(2026, 4, 1)), SqlDateParam(QDate(2026, 4, 10))});
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    start(f);
    enter(QStringLiteral("RIC001"));
    enter();
    ASSERT_EQ(focusName(), "txtQty");
    // The expected hint comes from the same function that finds the scheme, asked for 5 April, a
    // day within its run. The check that it is not empty keeps the comparison below from passing
    // with no hint at all.
    const QString caption = ProformaScheme(gCompanyConn, "RIC001", QDate(2026, 4, 5), 0).hint;
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_EQ(f.St1->currentMessage(), "Entre Qnty " + caption);
    enter(QStringLiteral("25"));
    EXPECT_EQ(f.txtFree->text(), "4");
    EXPECT_EQ(f.txtDisc->text(), "5");
    // An item without a running scheme clears the hint.
    fill(f.txtICode, QStringLiteral("SOAP01"));
    into(f.txtQty);
    EXPECT_EQ(f.St1->currentMessage(), "Entre Qnty ");
}

TEST_F(PerformaForm, EscapeLosesNothingAndTheCloseGuardCountsOnlyThisChallansLines) {
    auto* f = new frmPerformaPurchase;
    // A QPointer turns null when its object is deleted. It shows that the refused close left the
    // form alive, and at the end that the accepted one deleted it.
    QPointer<frmPerformaPurchase> alive(f);
    SHOW_OR_SKIP(*f);
    start(*f);
    typeLine(QStringLiteral("RIC001"), QString(), QStringLiteral("3"), QStringLiteral("B1"),
             QStringLiteral("60"), QString(), QStringLiteral("40"), QStringLiteral("50"));
    // A second line half typed: Escape in the details hides them, keeping the text.
    enter(QStringLiteral("SOAP01"));
    enter();
    enter(QStringLiteral("5"));
    ASSERT_EQ(focusName(), "txtBHNo");
    // Typed without a final Enter, so the batch number is still being edited when Escape comes.
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("S9"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(f->Frame5->isVisible());
    EXPECT_EQ(focusName(), "txtQty");
    EXPECT_EQ(f->txtBHNo->text(), "S9");
    // Escape in the quantity asks before the typed line goes; No keeps it.
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Escape);
    // Being the first question asked, it also shows that the Escape in the details asked nothing.
    EXPECT_EQ(inst.prompts.asked.value(0), "Do you want to clear this line ?");
    EXPECT_EQ(f->txtICode->text(), "SOAP01");
    EXPECT_EQ(f->txtQty->text(), "5");
    // Escape in the number box only moves to Refresh.
    into(f->txtBillno);
    press(Qt::Key_Escape);
    EXPECT_EQ(focusName(), "cmdRefresh");
    EXPECT_EQ(f->txtBillno->text(), "K00001");
    EXPECT_EQ(f->txtAcName->text(), "LOCAL TRADERS");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);

    // Closing asks before this workstation's unsaved line goes; No keeps it.
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::No};
    f->close();
    ASSERT_TRUE(alive);
    // The half-typed second line is still on the screen too, yet one question covers the whole
    // draft.
    EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    // Refresh asks the same; Yes discards the line and puts its stock back.
    inst.prompts.answers = {Answer::Yes};
    f->cmdRefresh->click();
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'K'"), 0);
    // The 3 pieces of the added line are taken back out of the batch, not just off the list.
    EXPECT_EQ(batchQty("RIC001", "B1"), 0);
    f->cmdnew->click();
    // The discarded challan was never saved, so its number is given out again.
    EXPECT_EQ(f->txtBillno->text(), "K00001");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    f->cmdRefresh->click();
    // Lines of another kind under a "K" number do not hold the screen open.
    exec("DELETE FROM Sld");
    // The row matches this screen in number, SR and workstation and differs in Rec_Type alone. A
    // guard that did not look at Rec_Type would ask here and keep the window open.
    exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, ComputerName, ICode) VALUES ('K00001', 'K', "
        "'P', 'TILL-1', 'RIC001')");
    f->cmdnew->click();
    EXPECT_EQ(f->txtBillno->text(), "K00001");
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

TEST_F(PerformaForm, AScannedBarcodeAddsOnePieceAtOnceKeepingItsBatchRates) {
    // Saved before the form is built. With "0" a scanned code skips the quantity box and the line
    // is added straight away.
    params.FocusQty = QStringLiteral("0");
    saveParams();
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    start(f);
    typeLine(QStringLiteral("OIL001"), QString(), QStringLiteral("2"), QStringLiteral("O1"),
             QStringLiteral("120"), QString(), QStringLiteral("80"), QStringLiteral("110"));
    // The barcode is given when the batch is made, so it is read back instead of being written
    // into the test. It must differ from the item code, or entering it would prove nothing about
    // barcodes.
    const QString lot = NullText(value("SELECT LotNo FROM Batch WHERE Bhno = 'O1'"));
    ASSERT_FALSE(lot.isEmpty());
    ASSERT_NE(lot, "OIL001");
    // Saved; a fresh screen: nothing left in the detail boxes.
    f.cmdnew->click();
    ASSERT_EQ(f.lastSavedNo(), "K00001");
    start(f);
    enter(lot);
    EXPECT_EQ(inst.prompts.told, QStringList());
    // The cursor is back in the code box, ready for the next scan, after a single Enter.
    EXPECT_EQ(focusName(), "txtICode");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'K'"), 2);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Billno = 'K00002'"), 1);
    // The scanned line takes 110, the batch's sale rate, although the batch was bought at 80.
    EXPECT_DOUBLE_EQ(num("SELECT Rate FROM Sld WHERE Billno = 'K00002'"), 110)
        << "the batch's sale rate";
    // Adding by scan must not overwrite the batch's own rates with those of the new line or with
    // empty boxes.
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Batch WHERE Bhno = 'O1'"), 110);
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Batch WHERE Bhno = 'O1'"), 120);
    // The 2 pieces of the saved challan plus the one scanned.
    EXPECT_DOUBLE_EQ(batchQty("OIL001", "O1"), 3);
}

// A challan another workstation changed while this screen held it: the
// screen's save is refused with the question. No keeps the lines as a new
// challan of a fresh number (their stock comes in again); Yes shows the
// stored one. Lines left unsaved under
// another number are asked for at New: No discards them, Yes takes them.
TEST_F(PerformaForm, AChallanChangedElsewhereIsLoadedOrKeptAsNewAndALeftDraftIsAskedAtNew) {
    // Stands for a second workstation. Its changes go through the document functions directly,
    // without a screen of its own.
    const QString other = QStringLiteral("TILL-9");
    ProformaHeader stored;
    stored.billNo = QStringLiteral("K00001");
    stored.vdate = QDate(2026, 4, 5);
    stored.acno = QStringLiteral("SUP1");
    stored.acname = QStringLiteral("LOCAL TRADERS");
    ProformaLineEntry rice;
    rice.icode = QStringLiteral("RIC001");
    rice.bhno = QStringLiteral("B1");
    rice.qty = 3;
    rice.rate = 40;
    rice.mrp = 60;
    rice.srate = 50;
    rice.tax = QStringLiteral("GST5");
    // The add and the save return a variant whose other outcomes mean that nothing was stored, so
    // a failure stops the test here and not at a puzzling stock figure later.
    ASSERT_TRUE(std::holds_alternative<ProformaAddedLine>(
        AddProformaLine(gCompanyConn, stored, params, other, rice)));
    ASSERT_TRUE(std::holds_alternative<SavedProforma>(
        SaveProformaPurchase(gCompanyConn, gMainConn, stored, params, other, gUserName)));
    ASSERT_EQ(batchQty("RIC001", "B1"), 3);
    // Does what another screen would do: reads the challan, opens its copy, changes the received
    // amount and saves. The lines stay as they were, so stock does not move. It has to run after
    // this screen opened the challan, since the clash lies in the stored one being newer than the
    // copy.
    const auto changeElsewhere = [&](double received) {
        auto rec = ReadPerformaPurchase(gCompanyConn, QStringLiteral("K00001"));
        ASSERT_TRUE(rec.has_value());
        OpenProformaCopy(gCompanyConn, rec->header, other);
        rec->header.recAmt = received;
        ASSERT_TRUE(std::holds_alternative<SavedProforma>(
            SaveProformaPurchase(gCompanyConn, gMainConn, rec->header, params, other, gUserName)));
    };
    const QString changed = ChangedElsewhereText(guarded::proformaPurchase(), "K00001");

    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    f.OpenPerforma(QStringLiteral("K00001"));
    ASSERT_EQ(f.cmdnew->text(), "&Save");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    changeElsewhere(7);
    // Differs from the 7 saved elsewhere, so the stored amount tells whose save went through.
    fill(f.txtRecAmt, QStringLiteral("3"));
    inst.prompts.answers = {Answer::No};
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.asked, QStringList{changed});
    EXPECT_EQ(num("SELECT RecAmt FROM PerForma WHERE Billno = 'K00001'"), 7) << "nothing saved";
    EXPECT_EQ(f.txtBillno->text(), "K00002");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    // The lines kept as K00002 are a second delivery of the same rice: 3 stored under K00001 and 3
    // more here make 6.
    EXPECT_EQ(batchQty("RIC001", "B1"), 6);
    f.cmdnew->click();
    EXPECT_EQ(f.lastSavedNo(), "K00002");
    // The received amount typed before the clash is carried over to the new challan.
    EXPECT_EQ(num("SELECT RecAmt FROM PerForma WHERE Billno = 'K00002'"), 3);

    // A line taken off the copy: the stored challan keeps it. The save is
    // refused; Yes shows the stored challan, its line still there.
    inst.prompts.asked.clear();
    f.OpenPerforma(QStringLiteral("K00001"));
    changeElsewhere(8);
    into(f.LV1);
    // This Yes answers the question about removing the line. It is asked first, which is why the
    // change question is looked for at index 1 further down.
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove->click();
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'K00001' AND ComputerName IS NULL"),
              1);
    // Removing a line from an opened copy moves no stock: K00001 and K00002 still hold 3 each.
    EXPECT_EQ(batchQty("RIC001", "B1"), 6);
    inst.prompts.answers = {Answer::Yes};
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.asked.value(1), changed);
    EXPECT_EQ(f.txtBillno->text(), "K00001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'K00001'"), 2)
        << "the stored line and the screen's copy of it";
    EXPECT_EQ(batchQty("RIC001", "B1"), 6);
    inst.prompts.asked.clear();
    // The screen now holds the challan as last stored, so the same save goes through without a
    // question.
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.asked, QStringList());
    EXPECT_EQ(f.lastSavedNo(), "K00001");

    // Lines left under another number: New asks.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        ProformaHeader left = stored;
        left.billNo = QStringLiteral("K00009");
        // Written under this workstation's name, unlike the challans above, so New takes it for a
        // draft this screen left behind.
        ASSERT_TRUE(std::holds_alternative<ProformaAddedLine>(
            AddProformaLine(gCompanyConn, left, params, me, rice)));
        EXPECT_EQ(batchQty("RIC001", "B1"), 9);
        inst.prompts.asked.clear();
        inst.prompts.answers = {answer};
        f.cmdnew->click();
        EXPECT_EQ(inst.prompts.asked, QStringList{LeftDraftQuestion()});
        // The new number follows the saved K00002. The draft under K00009 does not push it on, and
        // with Yes its line moves to K00003.
        EXPECT_EQ(f.txtBillno->text(), "K00003");
        EXPECT_EQ(f.LV1->topLevelItemCount(), answer == Answer::Yes ? 1 : 0);
        // The left draft raised the stock from 6 to 9. No takes its 3 pieces out again, while Yes
        // keeps them with the line.
        EXPECT_EQ(batchQty("RIC001", "B1"), answer == Answer::Yes ? 9 : 6);
        inst.prompts.answers = {Answer::Yes};
        f.cmdRefresh->click();
        EXPECT_EQ(batchQty("RIC001", "B1"), 6);
    }
}

// A saved challan opened for change and its lines changed by keys (one
// taken back with a new quantity, one removed, one of a new batch added,
// another typed but not added): Refresh, Escape (to Refresh), Exit and the
// window's close, each answered Yes, leave the challan, its lines, batches
// and items exactly as stored. Opened and left without a change, nothing
// is asked and nothing is left behind.
TEST_F(PerformaForm, ChangesLeftUnsavedLeaveTheStoredChallanAsStored) {
    // Items as the item master makes them: no stock is 0, not empty.
    exec("UPDATE Product SET CurQty = 0 WHERE CurQty IS NULL");
    {
        frmPerformaPurchase f;
        SHOW_OR_SKIP(f);
        typeTwoLines(f);
        into(f.cmdnew);
        enterOnButton();
        ASSERT_EQ(f.lastSavedNo(), "K00001");
    }
    // Beside the challan's own tables the snapshot holds DOCSTAMP and DRAFTBATCH, so working rows
    // left behind by an abandoned change are caught as well.
    const QStringList tables{"PerForma", "Sld", "Batch", "Product", "DOCSTAMP", "DRAFTBATCH"};
    const std::string stored = TableRows(gCompanyConn, tables).join('\n').toStdString();
    // A way of leaving the screen. closes tells whether it also ends the window, as Exit and close
    // do, or leaves an empty screen that the loop has to close itself.
    struct Way {
        const char* name;
        std::function<void(frmPerformaPurchase&)> leave;
        bool closes;
    };
    const Way ways[] = {
        {"Refresh", [](frmPerformaPurchase& f) { into(f.cmdRefresh), enterOnButton(); }, false},
        {"Escape",
         [](frmPerformaPurchase& f) {
             into(f.txtBillno);
             press(Qt::Key_Escape);
             ASSERT_EQ(focus(), f.cmdRefresh);
             enterOnButton();
         },
         false},
        {"Exit", [](frmPerformaPurchase& f) { into(f.cmdLogOff), enterOnButton(); }, true},
        {"the window's close", [](frmPerformaPurchase& f) { f.close(); }, true},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        for (const bool change : {false, true}) {
            SCOPED_TRACE(change ? "changed" : "unchanged");
            auto* f = new frmPerformaPurchase;
            // Two of the ways close the window themselves, so the form is on the heap and deletes
            // itself on closing; the pointer shows afterwards that it is gone.
            f->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<frmPerformaPurchase> alive(f);
            SHOW_OR_SKIP(*f);
            // Edit opens the line entry; the challan's number typed in.
            into(f->cmdEdit);
            enterOnButton();
            // Putting the number of a saved challan in the box loads it, as the Save caption and
            // the two lines below confirm.
            fill(f->txtBillno, QStringLiteral("K00001"));
            ASSERT_EQ(f->cmdnew->text(), "&Save");
            ASSERT_EQ(f->LV1->topLevelItemCount(), 2);
            if (change) {
                // The rice line back with a new quantity.
                into(f->LV1);
                f->LV1->setCurrentItem(f->LV1->topLevelItem(0));
                // Enter on a listed line takes it back into the entry boxes, and the cursor goes
                // to the item code as for a new line.
                press(Qt::Key_Return);
                ASSERT_EQ(focusName(), "txtICode");
                typeLine(QStringLiteral("RIC001"), QString(), QStringLiteral("7"),
                         QStringLiteral("B1"), QStringLiteral("60"), QStringLiteral("2"),
                         QStringLiteral("40"), QStringLiteral("50"));
                // The soap line removed.
                into(f->LV1);
                f->LV1->setCurrentItem(f->LV1->topLevelItem(1));
                inst.prompts.answers = {Answer::Yes};
                press(Qt::Key_Delete);
                // A line of a batch not made yet.
                into(f->txtICode);
                typeLine(QStringLiteral("OIL001"), QString(), QStringLiteral("3"),
                         QStringLiteral("O9"), QStringLiteral("55"), QString(),
                         QStringLiteral("30"), QStringLiteral("40"));
                ASSERT_EQ(f->LV1->topLevelItemCount(), 2);
                // The new batch is written as soon as its line is added, so leaving without a save
                // has to remove it again.
                ASSERT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'O9'"), 1);
                EXPECT_EQ(batchQty("OIL001", "O9"), 0) << "a copy's line moves no stock";
                // Still the stored 12, although the changed line stands for 7 + 2 = 9; the
                // difference is not booked while the copy is unsaved.
                EXPECT_EQ(batchQty("RIC001", "B1"), 12);
                // Another typed, not added.
                into(f->txtICode);
                enter(QStringLiteral("SOAP01"));
                enter();
                type(QStringLiteral("4"));
            }
            // Removing the soap line asked a question of its own, which must not count among those
            // asked on leaving.
            inst.prompts.asked.clear();
            inst.prompts.answers = {Answer::Yes};
            w.leave(*f);
            EXPECT_EQ(inst.prompts.asked,
                      change ? QStringList{kDiscardDraftQuestion} : QStringList());
            EXPECT_EQ(TableRows(gCompanyConn, tables).join('\n').toStdString(), stored);
            if (!w.closes) {
                EXPECT_TRUE(f->txtBillno->text().isEmpty());
                EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
                f->close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(alive);
            // Compared once more after the form is deleted, because closing and deleting it could
            // still write something.
            EXPECT_EQ(TableRows(gCompanyConn, tables).join('\n').toStdString(), stored);
        }
    }
}

// A line of a new challan that made its batch (MRP 55), discarded with
// Refresh: the batch goes with it, so the next Add of that batch number
// makes it afresh and asks nothing about an MRP. A line taken off a new
// challan leaves nothing either.
TEST_F(PerformaForm, ADiscardedLineLeavesNoBatch) {
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    start(f);
    typeLine(QStringLiteral("OIL001"), QString(), QStringLiteral("3"), QStringLiteral("O9"),
             QStringLiteral("55"), QString(), QStringLiteral("30"), QStringLiteral("40"));
    ASSERT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'O9'"), 1);
    EXPECT_EQ(batchQty("OIL001", "O9"), 3);
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdRefresh);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
    // The whole table is counted: batch O9 was its one row, so nothing may be left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    // An item without stock may hold either 0 or NULL, and both count as none here.
    EXPECT_EQ(num("SELECT COALESCE(CurQty, 0) FROM Product WHERE ICode = 'OIL001'"), 0);

    inst.prompts.asked.clear();
    start(f);
    // The MRP is now 70 and no longer 55. Had the old batch survived, the two would differ and the
    // screen would ask about it.
    typeLine(QStringLiteral("OIL001"), QString(), QStringLiteral("2"), QStringLiteral("O9"),
             QStringLiteral("70"), QString(), QStringLiteral("30"), QStringLiteral("40"));
    EXPECT_EQ(inst.prompts.asked, QStringList()) << "no MRP question for a batch now gone";
    EXPECT_EQ(num("SELECT MRP FROM Batch WHERE Bhno = 'O9'"), 70);
    // Taken off again: its batch goes at once with the journal's put-back
    // on leaving.
    into(f.LV1);
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Delete);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    // Drops the question about removing the line before Refresh is pressed.
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdRefresh);
    enterOnButton();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
}

// New keeps Edit and Delete off while the new challan is held; answering
// No to the discard question keeps it so.
TEST_F(PerformaForm, ANewChallanKeepsEditAndDeleteOff) {
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    EXPECT_TRUE(f.cmdEdit->isEnabled());
    EXPECT_TRUE(f.cmdDelete->isEnabled());
    start(f);
    // With a new challan in hand, Edit or Delete would bring another document into the same
    // screen, so both are off from New on, even before a line is added.
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    typeLine(QStringLiteral("RIC001"), QString(), QStringLiteral("3"), QStringLiteral("B1"),
             QStringLiteral("60"), QString(), QStringLiteral("40"), QStringLiteral("50"));
    inst.prompts.answers = {Answer::No};
    into(f.cmdRefresh);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
    // After the No the screen still holds the draft, so the buttons must not come back merely
    // because Refresh was pressed.
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdRefresh);
    enterOnButton();
    EXPECT_TRUE(f.cmdEdit->isEnabled());
    EXPECT_TRUE(f.cmdDelete->isEnabled());
}

TEST_F(PerformaForm, PrintSavesFirstAndPreviewsTheDefaultTemplate) {
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    // An empty list prints nothing and starts nothing.
    f.cmdSavePrint->click();
    // The caption shows that no challan was started by the click on an empty screen.
    EXPECT_EQ(f.cmdnew->text(), "&New");
    EXPECT_EQ(inst.prompts.told, QStringList());
    typeTwoLines(f);
    f.cmdSavePrint->click();
    EXPECT_EQ(inst.prompts.told, QStringList());
    // Printing stores the challan first, so the paper carries a number that exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma WHERE Billno = 'K00001'"), 1);
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w)) preview = d;
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), "Performa Invoice");
    // The page is prepared again from the template and the LocalSale table in the temporary
    // database, because its text can be searched there and not in the preview window.
    const PreparedReport r =
        PrepareReport(LoadTemplate(kProformaPurchaseTemplate), gTempConn,
                      QStringLiteral("Select * from LocalSale Order by PageNo"));
    ASSERT_FALSE(r.pages.isEmpty());
    const QString page = PageText(r.pages.first());
    EXPECT_TRUE(page.contains("RICE BAG")) << page.toStdString();
    EXPECT_TRUE(page.contains("SOAP")) << page.toStdString();
    EXPECT_TRUE(page.contains("K00001"));
    // The print shows two decimals, where the screen's box shows 514.4.
    EXPECT_TRUE(page.contains("514.40"));
}

TEST_F(PerformaForm, AllowModifyKeepsSavedChallansAsTheyAre) {
    {
        frmPerformaPurchase f;
        SHOW_OR_SKIP(f);
        typeTwoLines(f);
        into(f.cmdnew);
        enterOnButton();
    }
    // Set after the challan was saved, so that there is a stored document for the lock to apply
    // to.
    params.AllowModify = QStringLiteral("1");
    saveParams();
    inst.prompts.told.clear();
    frmPerformaPurchase f;
    for (QWidget* w : {static_cast<QWidget*>(f.txtBillno), static_cast<QWidget*>(f.cmdEdit),
                       static_cast<QWidget*>(f.cmdDelete)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Refresh turns Edit and Delete back on after a new challan, so it is checked that it does not
    // do so under this parameter.
    f.cmdRefresh->click();
    EXPECT_FALSE(f.txtBillno->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    // Reached from outside, the saved challan takes no change.
    f.OpenPerforma(QStringLiteral("K00001"));
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    f.cmdnew->click();
    // The lock is checked at the save too: opening the challan by a direct call goes past the
    // disabled boxes, and it still shows its two lines but is not stored again.
    EXPECT_EQ(inst.prompts.told.value(0), kProformaLocked);
    EXPECT_TRUE(f.lastSavedNo().isEmpty());
    EXPECT_EQ(logRows("Modify", "Performa"), 0);
}

// Enter in the empty name box and F4 open the item list with the cursor in
// it, as on the purchase bill; Enter in the list takes the item.
TEST_F(PerformaForm, EnterInTheEmptyNameBoxAndF4PutTheCursorInTheItemList) {
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    start(f);
    // what names the case in a failure, taken is the name the list should put into the box, and
    // code is the item code it should lead to.
    struct Case {
        const char* what;
        const char* typed;  // into the name box before the key
        int key;
        const char* taken;
        const char* code;
    };
    for (const Case& c : {Case{"Enter in the empty box", "", Qt::Key_Return, "OIL", "OIL001"},
                          Case{"F4 in the empty box", "", Qt::Key_F4, "OIL", "OIL001"},
                          Case{"F4 after letters", "SO", Qt::Key_F4, "SOAP", "SOAP01"}}) {
        SCOPED_TRACE(c.what);
        // With the code empty, Enter goes to the name box and does not look up the item of the
        // case before.
        fill(f.txtICode, QString());
        enter();
        ASSERT_EQ(focusName(), "txtIName");
        press(Qt::Key_A, Qt::ControlModifier);
        // Removes the name that the previous case took from the list, which would otherwise stand
        // before the typed letters.
        press(Qt::Key_Delete);
        type(QString::fromUtf8(c.typed));
        press(c.key);
        EXPECT_TRUE(f.ListofItem->isVisible());
        ASSERT_EQ(focusName(), "ListofItem");
        // The list opens at the row that fits the box: with nothing typed that is OIL, with "SO"
        // it is SOAP. Enter can therefore take it without moving.
        press(Qt::Key_Return);
        EXPECT_FALSE(f.ListofItem->isVisible());
        ASSERT_EQ(focusName(), "txtIName");
        EXPECT_EQ(f.txtIName->text(), c.taken);
        // Only the name was filled by the list; this Enter turns it into the item's code and moves
        // on to the quantity.
        enter();
        EXPECT_EQ(focusName(), "txtQty");
        EXPECT_EQ(f.txtICode->text(), c.code);
    }
    EXPECT_EQ(inst.prompts.told, QStringList());
}

// The status bar names what each box wants, the supplier's address and the
// hints both proforma screens share among them; a box without one clears it.
TEST_F(PerformaForm, TheStatusBarHintsTheBoxWithTheCursor) {
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    // New is pressed here instead of calling start, because the hints of the boxes that start runs
    // through are to be checked one by one.
    into(f.cmdnew);
    enterOnButton();
    into(f.aVdate);
    EXPECT_EQ(f.St1->currentMessage(), "Entre Invoice Date");
    enter();
    ASSERT_EQ(focusName(), "txtAcName");
    EXPECT_EQ(f.St1->currentMessage(),
              "Entre Customer Name , Press F10 for New Customer, Press "
              "F4 for Select Customer");
    enter(QStringLiteral("LOCAL TRADERS"));
    ASSERT_EQ(focusName(), "txtAdd");
    EXPECT_EQ(f.St1->currentMessage(), "Enter Address of Suppliers");
    enter();
    ASSERT_EQ(focusName(), "txtICode");
    EXPECT_EQ(f.St1->currentMessage(), "Enter Item Code or BarCode");
    // Each box after one with a hint, so that a box without one shows it cleared.
    const QList<std::pair<QWidget*, QString>> cases{
        {f.txtBillno, ""},
        {f.cmdSavePrint, "Press Enter for Save & Print  "},
        {f.txtSRate, ""},
        {f.txtIName,
         "Entre Item Name , Press F10 for New Item Entry, Press F4 for Select Item From List"},
        {f.txtFree, "Enter Free Qty"},
        {f.txtRate, "Enter Rate"},
        {f.txtDisc, "Enter Discount for This Item"},
        {f.txtDiscRate, "Enter Discount (%) on Bill Amount "},
        {f.cmdAdd, "Press Entre for Add Record"},
        {f.txtRecAmt, ""},
        {f.cmdnew, "Add New Performa Invoices "},
        {f.cmdLogOff, "Press Entre for Exit Performa Invoice"},
    };
    for (const auto& [box, hint] : cases) {
        SCOPED_TRACE(box->objectName().toStdString());
        into(box);
        // If a box could not take the cursor, the hint of the box before would be compared, so the
        // focus is made certain first.
        ASSERT_EQ(focus(), box);
        EXPECT_EQ(f.St1->currentMessage(), hint);
    }
}

// --- Lines from a supplier's sheet ----------------------------------------------

struct PerformaImportForm : PerformaForm {
    // Adds two items and, for the first, two batches with the barcodes EX1 and EX2. Barcodes known
    // beforehand lead to a question at the import, while new ones are added without one. The base
    // set-up has to run first, since it makes the tables ready.
    void SetUp() override {
        PerformaForm::SetUp();
        exec(
            "INSERT INTO Product (ICode, IName, PTax, STax, SRate, MRP, Prate, Lotno) VALUES "
            "('I1', 'ITEM ONE', 'GST5', 'GST18', 55, 60, 40, ''), "
            "('I2', 'ITEM TWO', 'GST5', 'GST18', 28, 30, 20, '')");
        exec(
            "INSERT INTO Batch (ICode, IName, Bhno, LotNo, MRP, SRate, CurQty, OpQty) VALUES "
            "('I1', 'ITEM ONE', 'E1', 'EX1', 60, 55, 0, 0), "
            "('I1', 'ITEM ONE', 'E2', 'EX2', 60, 55, 0, 0)");
        inst.prompts.asked.clear();
    }
    static QString sheetPath() {
        return TestSourcePath(QStringLiteral("purchase/data/proforma_import.xls"));
    }
};

TEST_F(PerformaImportForm, TheFixtureSheetIsImportedByKeysThroughTheFileDialog) {
    // Answers the file dialog with the sheet's path, so no real dialog waits for a user; the
    // second object puts it in place for as long as this test runs.
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs scoped(dialogs);
    dialogs.answers = {sheetPath()};
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    EXPECT_TRUE(f.cmdImport->isVisible());
    EXPECT_FALSE(f.cmdImport->isEnabled()) << "no document open";
    start(f);
    altKey(&f, Qt::Key_I);
    ASSERT_TRUE(f.Frame3->isVisible());
    EXPECT_EQ(f.Frame3->title(), "Import Data");
    // The import frame takes the place of the line list, so one is hidden while the other is
    // shown.
    EXPECT_FALSE(f.LV1->isVisible());
    ASSERT_EQ(focusName(), "txtFile");
    // Enter in the empty file box browses; the path comes back into it.
    press(Qt::Key_Return);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].filter, "*.xls");
    EXPECT_EQ(f.txtFile->text(), sheetPath());
    ASSERT_EQ(focusName(), "cmdShow");
    enterOnButton();
    ASSERT_EQ(f.LV2->topLevelItemCount(), 5);
    EXPECT_EQ(f.LV2->columnCount(), 14);
    EXPECT_EQ(f.LV2->headerItem()->text(kImpSRate), "SRATE");
    EXPECT_EQ(f.LV2->headerItem()->text(kImpNRate), "NRATE");
    EXPECT_EQ(f.LV2->topLevelItem(0)->text(kImpQty), "10.00");
    // A barcode of 13 digits must come through digit by digit and not as a rounded or shortened
    // number.
    EXPECT_EQ(f.LV2->topLevelItem(2)->text(kImpLotNo), "8901234567890");
    EXPECT_EQ(f.txtTTqty->text(), "Total Qty :21    Total Items : 5");
    ASSERT_EQ(focusName(), "cmdImp");
    // "Select All" marks every row and clears them again; marks or not,
    // every row is imported.
    into(f.chkall);
    press(Qt::Key_Space);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.LV2->topLevelItem(i)->checkState(0), Qt::Checked);
    press(Qt::Key_Space);
    EXPECT_EQ(f.LV2->topLevelItem(4)->checkState(0), Qt::Unchecked);

    inst.prompts.answers = {Answer::Yes, Answer::No};  // EX1 yes, EX2 no
    into(f.cmdImp);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told, QStringList{kImportNoItem});
    // Five rows give two questions and one message: three rows become lines, one is declined and
    // one has no item.
    ASSERT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_TRUE(inst.prompts.asked[0].endsWith("\rBATCH STATUS :MATCH"));
    EXPECT_TRUE(inst.prompts.asked[1].endsWith("\rBATCH STATUS :NOT MATCH"));
    EXPECT_FALSE(f.Frame3->isVisible());
    EXPECT_TRUE(f.LV1->isVisible());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 3);

    // Read back: the new barcode's batch and "K" line, the Yes through the Add.
    const QList<QVariantList> b = gCompanyConn.rows(QStringLiteral(
        "SELECT SR, Bhno, ICode, PRate, SRate, NRate, MRP, CurQty, Exp, PCODE, BILLNO, STax "
        "FROM Batch WHERE LotNo = '7701'"));
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(NullText(b[0][0]), "P");
    EXPECT_EQ(NullText(b[0][1]), "P1");
    EXPECT_EQ(NullText(b[0][2]), "I1");
    EXPECT_DOUBLE_EQ(NullVal(b[0][3]), 40);
    EXPECT_DOUBLE_EQ(NullVal(b[0][4]), 55);
    // The net rate is the purchase rate with tax: 40 and 5 % make 42. For the 10 pieces the line
    // below has 400 before tax and 420 after.
    EXPECT_DOUBLE_EQ(NullVal(b[0][5]), 42);
    EXPECT_DOUBLE_EQ(NullVal(b[0][6]), 60);
    EXPECT_DOUBLE_EQ(NullVal(b[0][7]), 10);
    EXPECT_EQ(NullText(b[0][8]), "");
    EXPECT_EQ(NullText(b[0][9]), "SUP1");
    EXPECT_EQ(NullText(b[0][10]), "K00001");
    // The item has GST5 for purchase and GST18 for sale, so the two cannot be mixed up unnoticed.
    EXPECT_EQ(NullText(b[0][11]), "GST5");
    const QList<QVariantList> k = gCompanyConn.rows(QStringLiteral(
        "SELECT Total, Tax, NetPRate, NetPAmt, Qnty, Billno, Rec_Type, ComputerName FROM Sld "
        "WHERE LotNo = '7701'"));
    ASSERT_EQ(k.size(), 1);
    EXPECT_DOUBLE_EQ(NullVal(k[0][0]), 400);
    EXPECT_EQ(NullText(k[0][1]), "GST5");
    EXPECT_DOUBLE_EQ(NullVal(k[0][2]), 42);
    EXPECT_DOUBLE_EQ(NullVal(k[0][3]), 420);
    EXPECT_DOUBLE_EQ(NullVal(k[0][4]), 10);
    EXPECT_EQ(NullText(k[0][5]), "K00001");
    EXPECT_EQ(NullText(k[0][6]), "K");
    // Imported lines are drafts of this workstation like typed ones, so the save and the discard
    // treat them the same.
    EXPECT_EQ(NullText(k[0][7]), me);
    EXPECT_EQ(NullText(value("SELECT Bhno FROM Batch WHERE LotNo = '8901234567890'")), "B2");
    EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld WHERE Bhno = 'E1'"), 80);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Bhno = 'E9'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'K00001' AND Rec_Type = 'K'"), 3);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'I1'"), 12);
    EXPECT_FALSE(f.txtSAmt->text().isEmpty());

    // The document saves with its imported lines.
    into(f.cmdnew);
    enterOnButton();
    EXPECT_EQ(f.lastSavedNo(), "K00001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'K00001' AND ComputerName IS NULL"),
              3);
    EXPECT_FALSE(f.cmdImport->isEnabled());
}

TEST_F(PerformaImportForm, NoSupplierOrAnUnreadableFileImportsNothing) {
    frmPerformaPurchase f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    enterOnButton();
    ASSERT_EQ(focusName(), "txtAcName");
    // Pressed before a supplier is chosen; the import is refused and the cursor stays in the
    // supplier's name box.
    altKey(&f, Qt::Key_I);
    EXPECT_EQ(inst.prompts.told.last(), kImportNoParty);
    EXPECT_FALSE(f.Frame3->isVisible());
    EXPECT_EQ(focusName(), "txtAcName");

    enter(QStringLiteral("LOCAL TRADERS"));
    altKey(&f, Qt::Key_I);
    ASSERT_TRUE(f.Frame3->isVisible());
    // A file that is not there: told why, nothing previewed or imported.
    enter(QStringLiteral("/no/such/sheet.xls"));
    ASSERT_EQ(focusName(), "cmdShow");
    enterOnButton();
    EXPECT_TRUE(inst.prompts.told.last().startsWith("Error :"));
    EXPECT_EQ(f.LV2->topLevelItemCount(), 0);
    EXPECT_TRUE(f.txtTTqty->text().isEmpty());
    // Importing an empty preview writes nothing and just closes the frame.
    into(f.cmdImp);
    enterOnButton();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_FALSE(f.Frame3->isVisible());
    // Escape closes the frame; "&Import" toggles it; Refresh closes it.
    altKey(&f, Qt::Key_I);
    ASSERT_EQ(focusName(), "txtFile");
    // Escape puts the cursor on the Import button, so the Enter that follows opens the frame
    // again.
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.Frame3->isVisible());
    EXPECT_TRUE(f.LV1->isVisible());
    EXPECT_EQ(focusName(), "cmdImport");
    enterOnButton();
    EXPECT_TRUE(f.Frame3->isVisible());
    into(f.cmdImport);
    enterOnButton();
    EXPECT_FALSE(f.Frame3->isVisible());
    altKey(&f, Qt::Key_I);
    f.cmdRefresh_Click();
    EXPECT_FALSE(f.Frame3->isVisible());
}

TEST_F(PerformaImportForm, FitsTheSmallScreenWithTheImportFrameOpen) {
    frmPerformaPurchase f;
    f.Frame3->show();
    // Sets the form up as during an import: the list is hidden, the frame shown and the totals
    // filled in, so the text is measured at its real width.
    f.LV1->hide();
    f.txtTTqty->setText(QStringLiteral("Total Qty :21    Total Items : 5"));
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
}

}  // namespace
