#include "purchase/frmPurchase.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>

#include "common/document_guard.h"
#include "common/text_format.h"
#include "exchange/frmImportData.h"
#include "form_keys.h"
#include "layout_check.h"
#include "posting/stock_recompute.h"
#include "posting/working_drafts.h"
#include "purchase_fixture.h"
#include "table_rows.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

struct PurchaseForm : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        params.ChangePurRate = QStringLiteral("1");
        params.PurBillFormat = QStringLiteral("PFormat1");
        SaveParameters(gMainConn, gInstDir, params);
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
    }

    // Types into the focused box and presses Enter.
    static void enter(const QString& text = QString()) {
        if (!text.isEmpty()) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(text);
        }
        press(Qt::Key_Return);
    }
    static void clearBox(QLineEdit* box) { box->clear(); }
    // Every row of the tables, and the lines no workstation holds (a screen's
    // working copy of a stored bill aside), as text.
    static QString storedRows(const QStringList& tables) {
        QStringList rows = TableRows(gCompanyConn, tables);
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT * FROM Sld WHERE ComputerName IS NULL ORDER BY id")))
            rows << QStringLiteral("Sld: ") + QVariant(r).toStringList().join('|');
        return rows.join('\n');
    }
    static QString focusName() { return focus() ? focus()->objectName() : QString(); }

    // One line typed as staff do, from the item code to Add.
    static void typeLine(frmPurchase& f, const QString& code, const QString& qty,
                         const QString& mrp, const QString& rate) {
        into(f.txtICode);
        enter(code);  // found: the cursor goes to the quantity
        ASSERT_EQ(focusName(), "txtQty");
        enter(qty);  // the batch details open at the style
        ASSERT_EQ(focusName(), "txtBatchStyle");
        enter();  // style
        ASSERT_EQ(focusName(), "txtBHNo");
        enter();  // batch number: the scheme makes it
        enter();  // size
        enter();  // colour
        ASSERT_EQ(focusName(), "txtMRP");
        enter(mrp);
        for (int i = 0; i < 8; ++i) enter();  // net rate .. brand, free
        ASSERT_EQ(focusName(), "txtRate");
        enter(rate);
        enter();  // sale rate
        enter();  // discount
        ASSERT_EQ(focusName(), "cmdAdd");
        enterOnButton();
    }
    // A new bill with its supplier typed by keys.
    static void startBill(frmPurchase& f) {
        into(f.cmdnew);
        enterOnButton();
        ASSERT_EQ(focusName(), "txtAcName");
        enter(QStringLiteral("LOCAL TRADERS"));
        ASSERT_EQ(focusName(), "txtBillno");
        enter(QStringLiteral("INV-1"));
        enter();  // supplier's date
        enter();  // cash
        enter();  // discount
        enter();  // freight
        enter();  // packing
        ASSERT_EQ(focusName(), "txtBarcode");
    }
};

TEST_F(PurchaseForm, FitsTheSmallScreen) {
    frmPurchase f;
    EXPECT_EQ(f.windowTitle(), "Purchase Entry.  .  .  .");
    EXPECT_EQ(f.l2->text(), "Purchase Invoice ");
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen), QStringList());
    f.Frame5->show();
    f.ListofItem->show();
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen), QStringList());
    // The item name shows whole, up to the longest name the item master takes.
    f.txtIName->setText(LongestItemName());
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked), QStringList());
}

TEST_F(PurchaseForm, ABillTypedByKeysIsStoredWithItsBatchesLedgerAndLog) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.txtS->text(), "P");
    startBill(f);
    EXPECT_EQ(f.txtSRNo->text(), "P00001");
    EXPECT_EQ(f.txtAcNo->text(), "SUP1");
    EXPECT_EQ(f.txtCustomerType->text(), "Local");
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("10"), QStringLiteral("60"),
             QStringLiteral("40"));
    EXPECT_EQ(focusName(), "txtICode");
    typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("4"), QStringLiteral("30"),
             QStringLiteral("20"));
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f.txtTQty->text(), "Total Qty: 14");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00001' AND ComputerName = 'TILL-1'"),
              2);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), 10);
    EXPECT_EQ(NullText(value("SELECT LotNo FROM Sld WHERE ICode = 'SOAP01'")), "AB");
    // 400 at 5 % and 80 at 18 %, local: 420 + 94.4 = 514.4, billed 514.
    EXPECT_EQ(f.txtBamt->text(), "514");

    // Remove the soap line by the Delete key on the list, answered Yes.
    into(f.LV1);
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Delete);
    EXPECT_EQ(inst.prompts.asked.last(), "Are you sure to delete this entry ?");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'SOAP01'"), 0);

    // Save with Alt+S.
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(f.cmdnew->text(), "&New");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = 'P00001' AND SR = 'P'"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT Bamt FROM Pur"), 420);
    EXPECT_DOUBLE_EQ(num("SELECT RecAmt FROM Pur"), 420);  // cash
    EXPECT_EQ(NullText(value("SELECT PBillno FROM Pur")), "INV-1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NULL AND AcNo = 'SUP1'"), 1);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00001")), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'P00001'"), 0);
    EXPECT_EQ(gMainConn
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Create' AND "
                                         "Type = 'Purchase' AND Remark = 'INV-1'"))
                  .toInt(),
              1);
    EXPECT_TRUE(f.txtSRNo->text().isEmpty());
    EXPECT_FALSE(f.Frame1->isEnabled());
}

TEST_F(PurchaseForm, SaveRefusalsComeBeforeAnythingIsDisabled) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    fill(f.txtBillno, QString());
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Billno !!");
    EXPECT_EQ(focusName(), "txtBillno");
    fill(f.txtBillno, QStringLiteral("INV-2"));
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(inst.prompts.told.last(), "No Records For Save !!");
    // The screen is not stuck: the frames stay open for the lines.
    EXPECT_TRUE(f.Frame1->isEnabled());
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
}

// Lines added to a new bill move stock at once: Refresh, Escape and Exit ask
// whether they go; No keeps them on the screen, Yes takes them out with the
// stock they moved and the batch they made.
TEST_F(PurchaseForm, LeavingANewBillsLinesAsksAndYesPutsTheStockBack) {
    exec("UPDATE Product SET CurQty = 0");  // as the first recompute leaves it
    const QStringList tables{"Sld", "Batch", "Product"};
    const QStringList before = TableRows(gCompanyConn, tables);
    auto* f = new frmPurchase;
    SHOW_OR_SKIP(*f);
    QPointer<frmPurchase> alive(f);
    startBill(*f);
    typeLine(*f, QStringLiteral("RIC001"), QStringLiteral("5"), QStringLiteral("60"),
             QStringLiteral("40"));
    ASSERT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), 5);
    const auto kept = [&] {
        ASSERT_TRUE(alive);
        EXPECT_TRUE(f->isVisible());
        ASSERT_FALSE(inst.prompts.asked.isEmpty());
        EXPECT_EQ(inst.prompts.asked.last(), kDiscardDraftQuestion);
        EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
        EXPECT_EQ(f->txtSRNo->text(), "P00001");
        EXPECT_TRUE(f->entering());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-1'"), 1);
        EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 5);
    };
    // Refresh, Escape and Exit, each answered No.
    inst.prompts.answers = {Answer::No};
    into(f->cmdRefresh);
    enterOnButton();
    kept();
    into(f->txtBillno);
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Escape);
    kept();
    inst.prompts.answers = {Answer::No};
    f->close();
    QCoreApplication::processEvents();
    kept();
    // Refresh answered Yes: nothing of the lines is left.
    inst.prompts.answers = {Answer::Yes};
    into(f->cmdRefresh);
    enterOnButton();
    ASSERT_EQ(inst.prompts.asked.size(), 4);
    EXPECT_EQ(inst.prompts.asked.last(), kDiscardDraftQuestion);
    EXPECT_FALSE(f->entering());
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(TableRows(gCompanyConn, tables).join(QLatin1Char(10)).toStdString(),
              before.join(QLatin1Char(10)).toStdString());
    // The next bill takes the same number, empty, and asks nothing more.
    const qsizetype asked = inst.prompts.asked.size();
    into(f->cmdnew);
    enterOnButton();
    EXPECT_EQ(f->txtSRNo->text(), "P00001");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(inst.prompts.asked.size(), asked);
    // Escape answered Yes discards too, and so does the close.
    enter(QStringLiteral("LOCAL TRADERS"));
    typeLine(*f, QStringLiteral("SOAP01"), QStringLiteral("3"), QStringLiteral("30"),
             QStringLiteral("20"));
    into(f->txtBillno);
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.last(), kDiscardDraftQuestion);
    EXPECT_EQ(TableRows(gCompanyConn, tables).join(QLatin1Char(10)).toStdString(),
              before.join(QLatin1Char(10)).toStdString());
    startBill(*f);
    typeLine(*f, QStringLiteral("OIL001"), QStringLiteral("2"), QStringLiteral("120"),
             QStringLiteral("80"));
    inst.prompts.answers = {Answer::Yes};
    f->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(alive);
    EXPECT_EQ(TableRows(gCompanyConn, tables).join(QLatin1Char(10)).toStdString(),
              before.join(QLatin1Char(10)).toStdString());
}

// Lines the workstation left unsaved (the program stopped while a bill was
// being typed) are asked about on New, before the number is taken.
TEST_F(PurchaseForm, NewAsksAboutLinesLeftBeforeAndNoDiscardsThem) {
    exec("UPDATE Product SET CurQty = 0");  // as the first recompute leaves it
    const QStringList tables{"Sld", "Batch", "Product"};
    const QStringList before = TableRows(gCompanyConn, tables);
    add(header(QStringLiteral("P00001")), line("RIC001", 2, 40, 60));
    add(header(QStringLiteral("P00001")), line("SOAP01", 3, 20, 30));
    frmPurchase f;
    SHOW_OR_SKIP(f);
    inst.prompts.answers = {Answer::No};
    into(f.cmdnew);
    enterOnButton();
    ASSERT_EQ(inst.prompts.asked.size(), 1);
    EXPECT_EQ(inst.prompts.asked.last(), LeftDraftQuestion());
    EXPECT_EQ(f.txtSRNo->text(), "P00001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_EQ(TableRows(gCompanyConn, tables).join(QLatin1Char(10)).toStdString(),
              before.join(QLatin1Char(10)).toStdString());

    // Yes continues with them under the number New shows.
    f.cmdRefresh_Click();
    add(header(QStringLiteral("P00001")), line("OIL001", 1, 80, 120));
    inst.prompts.answers = {Answer::Yes};
    startBill(f);
    EXPECT_EQ(inst.prompts.asked.last(), LeftDraftQuestion());
    EXPECT_EQ(f.txtSRNo->text(), "P00001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00001' AND ComputerName IS NULL"),
              1);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00001")), 0);
}

TEST_F(PurchaseForm, LinesWhoseNumberAnotherWorkstationSavedComeBackOnNew) {
    for (int i = 1; i <= 14; ++i)
        exec("INSERT INTO Pur (SR, Billno) VALUES ('P', ?)",
             {QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'))});
    // Lines left under P00015 (the program stopped while the bill was typed).
    ASSERT_EQ(NewPurchaseBillNo(gCompanyConn, QStringLiteral("P"), me), "P00015");
    add(header(QStringLiteral("P00015")), line("RIC001", 2, 40, 60));
    add(header(QStringLiteral("P00015")), line("SOAP01", 3, 20, 30));
    frmPurchase f;
    SHOW_OR_SKIP(f);

    // Another workstation enters P00015 and saves it first.
    const QString other = QStringLiteral("TILL-2");
    ASSERT_EQ(NewPurchaseBillNo(gCompanyConn, QStringLiteral("P"), other), "P00015");
    const PurchaseHeader theirs = header(QStringLiteral("P00015"), QStringLiteral("SUP2"));
    add(theirs, line("OIL001", 1, 80, 120), {}, other);
    save(theirs, false, other);

    inst.prompts.answers = {Answer::Yes};
    startBill(f);
    EXPECT_EQ(inst.prompts.asked.last(), LeftDraftQuestion());
    EXPECT_EQ(f.txtSRNo->text(), "P00016");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f.txtTQty->text(), "Total Qty: 5");
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(f.cmdnew->text(), "&New");
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = 'P00016'"), 140);
    const QList<QVariantList> saved =
        gCompanyConn.rows(QStringLiteral("SELECT ICode, Qnty, ComputerName FROM Sld WHERE Billno "
                                         "= 'P00016' ORDER BY Srno"));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0][0].toString(), "RIC001");
    EXPECT_EQ(saved[1][0].toString(), "SOAP01");
    EXPECT_TRUE(saved[0][2].isNull() && saved[1][2].isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00015'"), 1);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00016")), 0);
}

// A saved bill whose goods were sold: with negative stock not allowed its
// delete is refused naming the batch and the sale, before anything is asked;
// allowed, the operator is asked what goes below zero, and No leaves all.
TEST_F(PurchaseForm, DeletingABillWhoseGoodsWereSoldIsRefusedOrAskedFirst) {
    PurchaseHeader h = header();
    add(h, line("RIC001", 10, 40, 60));
    save(h);
    exec(
        "INSERT INTO Sld (SR, Billno, Rec_Type, ICode, Bhno, Qnty, Free) VALUES ('A', "
        "'A000003', 'S', 'RIC001', 'RIC00160.00', 7, 0)");
    UpdateDocumentStock(gCompanyConn, QList<QPair<QString, QString>>{{"RIC001", "RIC00160.00"}});
    const QStringList tables{"Pur", "Batch", "Product", "LedTbl", "DOCSTAMP"};
    const QString before = storedRows(tables);
    frmPurchase f;
    SHOW_OR_SKIP(f);
    const auto setNegative = [&](const char* v) {
        params.Negative = QString::fromLatin1(v);
        SaveParameters(gMainConn, gInstDir, params);
        f.LoadPurchaseSettings();
    };
    f.openDocument({QStringLiteral("frmPurchase"), QStringLiteral("Purchase"), QStringLiteral("P"),
                    QStringLiteral("P00001"), QStringLiteral("frmPurchase")});
    setNegative("1");
    altKey(&f, Qt::Key_D);
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    ASSERT_FALSE(inst.prompts.told.isEmpty());
    EXPECT_EQ(inst.prompts.told.last(),
              "Purchase bill P00001 is not deleted: later documents took its goods, and stock may "
              "not go below zero.\nItem RIC001, batch RIC00160.00: stock -7, taken by Sale bill "
              "A000003");
    EXPECT_EQ(storedRows(tables), before);
    EXPECT_EQ(f.txtSRNo->text(), "P00001");

    setNegative("0");
    inst.prompts.answers = {Answer::Yes, Answer::No};
    altKey(&f, Qt::Key_D);
    ASSERT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_TRUE(inst.prompts.asked.last().startsWith(
        "Deleting purchase bill P00001 takes stock below zero:\nItem RIC001, batch RIC00160.00: "
        "stock -7"));
    EXPECT_EQ(storedRows(tables), before);
    EXPECT_EQ(f.txtSRNo->text(), "P00001");
    inst.prompts.answers = {Answer::Yes, Answer::Yes};
    altKey(&f, Qt::Key_D);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), -7);
    EXPECT_TRUE(f.txtSRNo->text().isEmpty());
}

// The screen holds a stored bill that another till changes and saves: the
// screen's own line goes to its copy, asked nothing; its save is refused and
// asked about. Yes loads the stored bill, the screen's line dropped; changed
// and refused again, No keeps the screen's lines as a new bill, which saves.
TEST_F(PurchaseForm, ABillChangedOnAnotherTillIsLoadedAgainOrKeptAsNew) {
    PurchaseHeader h = header();
    add(h, line("RIC001", 10, 40, 60));
    save(h);
    Db other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(), "form_till2");
    const auto otherAdds = [&](const char* code, double qty, double rate, double mrp) {
        const int stamp = ReadDocumentStamp(other, guarded::purchaseBill(), "P", "P00001");
        PurchaseHeader o = ReadPurchase(other, "P", "P00001")->header;
        o.stamp = stamp;
        o.vdateText = QStringLiteral("05/04/2026");
        OpenPurchaseCopy(other, "P", "P00001", "TILL-2");
        const auto r = AddPurchaseLine(other, o, params, "TILL-2", line(code, qty, rate, mrp), {});
        ASSERT_TRUE(std::holds_alternative<AddedLine>(r));
        ASSERT_TRUE(std::holds_alternative<SavedPurchase>(
            SavePurchase(other, gMainConn, o, params, "TILL-2", gUserName, true)));
    };
    {
        frmPurchase f;
        SHOW_OR_SKIP(f);
        f.openDocument({QStringLiteral("frmPurchase"), QStringLiteral("Purchase"),
                        QStringLiteral("P"), QStringLiteral("P00001"),
                        QStringLiteral("frmPurchase")});
        typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("4"), QStringLiteral("30"),
                 QStringLiteral("20"));
        EXPECT_TRUE(inst.prompts.asked.isEmpty());
        EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'SOAP01' AND ComputerName IS "
                        "NULL"),
                  0);
        EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 0);
        otherAdds("OIL001", 5, 50, 120);
        inst.prompts.answers = {Answer::Yes};
        altKey(&f, Qt::Key_S);
        ASSERT_FALSE(inst.prompts.asked.isEmpty());
        EXPECT_EQ(inst.prompts.asked.last(),
                  ChangedElsewhereText(guarded::purchaseBill(), QStringLiteral("P00001")));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'SOAP01'"), 0);
        EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
        EXPECT_EQ(f.txtBamt->text(), PlainNumber(num("SELECT Bamt FROM Pur")));
        EXPECT_TRUE(f.entering());
        // Loaded again, the screen's line goes in.
        typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("4"), QStringLiteral("30"),
                 QStringLiteral("20"));
        EXPECT_EQ(f.LV1->topLevelItemCount(), 3);

        // Changed again elsewhere; the save is refused, No keeps the lines as new.
        otherAdds("OIL001", 1, 50, 120);
        inst.prompts.answers = {Answer::No};
        altKey(&f, Qt::Key_S);
        EXPECT_EQ(inst.prompts.asked.last(),
                  ChangedElsewhereText(guarded::purchaseBill(), QStringLiteral("P00001")));
        EXPECT_EQ(f.txtSRNo->text(), "P00002");
        EXPECT_TRUE(f.entering());
        EXPECT_FALSE(f.cmdEdit->isEnabled());
        EXPECT_FALSE(f.cmdDelete->isEnabled());
        EXPECT_EQ(f.LV1->topLevelItemCount(), 3);
        altKey(&f, Qt::Key_S);
        EXPECT_FALSE(f.entering());
    }
    other.close();
    other = Db();
    QSqlDatabase::removeDatabase("form_till2");
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = 'P00002'"), 400 + 250 + 80);
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = 'P00001'"), 400 + 250 + 50);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00002")), 0);
}

// A bill of another workstation's series opened on this screen, refused and
// kept as new on No, becomes a bill of this workstation's own series: the
// series box shows it, and the save stores the bill there.
TEST_F(PurchaseForm, ABillOfAnotherSeriesKeptAsNewIsABillOfTheWorkstationsOwnSeries) {
    gMainConn.exec(QStringLiteral("INSERT INTO ComputerSr (ComputerName, Sr) VALUES (?, ?)"),
                   {me, QStringLiteral("Q")});
    PurchaseHeader h = header(QStringLiteral("X00001"));
    h.sr = QStringLiteral("X");
    add(h, line("RIC001", 10, 40, 60));
    save(h);
    Db other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(), "form_series_till2");
    {
        frmPurchase f;
        SHOW_OR_SKIP(f);
        f.openDocument({QStringLiteral("frmPurchase"), QStringLiteral("Purchase"),
                        QStringLiteral("X"), QStringLiteral("X00001"),
                        QStringLiteral("frmPurchase")});
        typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("4"), QStringLiteral("30"),
                 QStringLiteral("20"));
        {
            // Another till changes the bill and saves it first.
            const int stamp = ReadDocumentStamp(other, guarded::purchaseBill(), "X", "X00001");
            PurchaseHeader o = ReadPurchase(other, "X", "X00001")->header;
            o.stamp = stamp;
            o.vdateText = QStringLiteral("05/04/2026");
            OpenPurchaseCopy(other, "X", "X00001", "TILL-2");
            ASSERT_TRUE(std::holds_alternative<AddedLine>(
                AddPurchaseLine(other, o, params, "TILL-2", line("OIL001", 5, 50, 120), {})));
            ASSERT_TRUE(std::holds_alternative<SavedPurchase>(
                SavePurchase(other, gMainConn, o, params, "TILL-2", gUserName, true)));
        }
        inst.prompts.answers = {Answer::No};
        altKey(&f, Qt::Key_S);
        EXPECT_EQ(inst.prompts.asked.last(),
                  ChangedElsewhereText(guarded::purchaseBill(), QStringLiteral("X00001")));
        EXPECT_EQ(f.txtS->text(), "Q");
        EXPECT_EQ(f.txtSRNo->text(), "Q00001");
        EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
        altKey(&f, Qt::Key_S);
        EXPECT_FALSE(f.entering());
    }
    other.close();
    other = Db();
    QSqlDatabase::removeDatabase("form_series_till2");
    EXPECT_EQ(NullText(value("SELECT SR FROM Pur WHERE Billno = 'Q00001'")), "Q");
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = 'Q00001'"), 400 + 80);
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = 'X00001'"), 400 + 250);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
}

TEST_F(PurchaseForm, ItemLookUpsRatesAndTheLineQuestions) {
    params.SRate = QStringLiteral("20");
    SaveParameters(gMainConn, gInstDir, params);
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    // By code, as by name: the item's MRP and its purchase rate (no purchase yet).
    into(f.txtICode);
    enter(QStringLiteral("RIC001"));
    EXPECT_EQ(f.txtMRP->text(), "60");
    EXPECT_EQ(f.txtRate->text(), "40");
    clearBox(f.txtICode);
    into(f.txtIName);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("RICE BAG"));
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtICode->text(), "RIC001");
    EXPECT_EQ(f.txtMRP->text(), "60");
    EXPECT_EQ(f.txtRate->text(), "40");
    EXPECT_EQ(focusName(), "txtQty");

    // Goods bought at a rate of 0 would make a line of nothing: refused at
    // the rate box, nothing written.
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("1"), QStringLiteral("60"),
             QStringLiteral("0"));
    EXPECT_EQ(inst.prompts.told.last(), "Rate must be more than 0 !!");
    EXPECT_EQ(focusName(), "txtRate");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    // Rate 50 with the 20 % setting: the sale rate becomes 60, and Yes
    // writes it to the item.
    inst.prompts.answers = {Answer::Yes};
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("1"), QStringLiteral("60"),
             QStringLiteral("50"));
    EXPECT_TRUE(inst.prompts.asked.last().endsWith(
        QStringLiteral("Old Sale Rate : 50\nNew Sale Rate : 60")));
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Product WHERE ICode = 'RIC001'"), 60);
    EXPECT_DOUBLE_EQ(num("SELECT PRate FROM Product WHERE ICode = 'RIC001'"), 50);
}

// Rate change not allowed (as a new company has it), an item whose opening
// stock batch carries the item's barcode.
struct PurchaseScanForm : PurchaseForm {
    void SetUp() override {
        PurchaseForm::SetUp();
        params.ChangePurRate = QStringLiteral("0");
        SaveParameters(gMainConn, gInstDir, params);
        exec(
            "INSERT INTO Product (ICode, IName, PTax, SRate, MRP, Prate, Lotno, Company) VALUES "
            "('TUM01', 'STEEL TUMBLER', 'GST18', 100, 120, 0, '8901000000017', 'STEELCO'), "
            "('GLS01', 'GLASS', 'GST18', 45, 50, 0, '', 'STEELCO'), "
            "('CUP01', 'CUP', 'GST18', 20, 25, 0, '', 'STEELCO')");
        exec("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('TUM01', '8901000000017')");
        exec(
            "INSERT INTO Batch (ICode, IName, Bhno, MRP, SRate, PRate, NRate, LotNo, CurQty, "
            "OpQty, Company) VALUES ('TUM01', 'STEEL TUMBLER', 'TUM01120.00', 120, 100, 85, 85, "
            "'8901000000017', 5, 5, 'STEELCO')");
    }
    // Enter from the box with the cursor to Add, typing what is given for a
    // box on the way; gives the boxes passed.
    static QStringList enterToAdd(const QHash<QString, QString>& typed = {}) {
        QStringList passed;
        for (int i = 0; i < 25 && focusName() != "cmdAdd"; ++i) {
            passed << focusName();
            enter(typed.value(focusName()));
        }
        EXPECT_EQ(focusName(), "cmdAdd");
        return passed;
    }
};

TEST_F(PurchaseScanForm, AScannedBatchBringsItsMrpAndRateAndATypedBatchNumberIsKept) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    // Scanned into the barcode box: the batch's MRP 120, not the sale rate
    // 100, and its purchase rate, which may not be changed.
    enter(QStringLiteral("8901000000017"));
    EXPECT_EQ(focusName(), "txtQty");
    EXPECT_EQ(f.txtICode->text(), "TUM01");
    EXPECT_EQ(f.txtIName->text(), "STEEL TUMBLER");
    EXPECT_EQ(f.txtMRP->text(), "120");
    EXPECT_EQ(f.txtRate->text(), "85");
    EXPECT_FALSE(f.txtRate->isEnabled());
    // Enter passes the batch number box, where another batch is typed.
    const QStringList passed = enterToAdd({{"txtQty", "3"}, {"txtBHNo", "TWB2"}});
    EXPECT_EQ(passed, (QStringList{"txtQty", "txtBatchStyle", "txtBHNo", "txtSize", "txtColour",
                                   "txtMRP", "txtNRate", "txtMfgDate", "txtExPdate", "txtLotDisc",
                                   "txtTax", "txtFit", "txtBrand", "txtFree", "txtDisc"}));
    EXPECT_EQ(f.txtMRP->text(), "120");
    enterOnButton();
    EXPECT_EQ(focusName(), "txtICode");
    const QList<QVariantList> line = gCompanyConn.rows(QStringLiteral(
        "SELECT Bhno, MRP, Rate, Qnty, Total, LotNo FROM Sld WHERE Billno = 'P00001'"));
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line[0][0].toString(), "TWB2");
    EXPECT_DOUBLE_EQ(line[0][1].toDouble(), 120);
    EXPECT_DOUBLE_EQ(line[0][2].toDouble(), 85);
    EXPECT_DOUBLE_EQ(line[0][3].toDouble(), 3);
    EXPECT_DOUBLE_EQ(line[0][4].toDouble(), 255);
    EXPECT_EQ(line[0][5].toString(), "8901000000017");
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Batch WHERE Bhno = 'TWB2'"), 120);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'TWB2'"), 3);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'TUM01120.00'"), 5);

    // Scanned into the item code box, where the cursor waits after Add; the
    // batch number left as shown is the scheme's, the scanned batch's own.
    enter(QStringLiteral("8901000000017"));
    EXPECT_EQ(focusName(), "txtQty");
    EXPECT_EQ(f.txtMRP->text(), "120");
    enterToAdd({{"txtQty", "2"}});
    enterOnButton();
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'TUM01120.00'"), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Bhno = 'TUM01120.00' AND MRP = 120"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Product WHERE ICode = 'TUM01'"), 120);
}

TEST_F(PurchaseScanForm, ARateNothingGaveIsTypedAndGoodsAtNoRateAreRefused) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    const QStringList tables{"Sld", "Batch", "Product"};
    const QStringList before = TableRows(gCompanyConn, tables);
    // No purchase and no purchase rate: the rate box opens to be typed.
    into(f.txtICode);
    enter(QStringLiteral("GLS01"));
    EXPECT_EQ(f.txtMRP->text(), "50");
    EXPECT_TRUE(f.txtRate->text().isEmpty());
    EXPECT_TRUE(f.txtRate->isEnabled());
    EXPECT_TRUE(enterToAdd({{"txtQty", "2"}}).contains(QStringLiteral("txtRate")));
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Rate must be more than 0 !!");
    EXPECT_EQ(focusName(), "txtRate");
    EXPECT_EQ(TableRows(gCompanyConn, tables).join(QLatin1Char(10)).toStdString(),
              before.join(QLatin1Char(10)).toStdString());
    enter(QStringLiteral("30"));
    enterToAdd();
    enterOnButton();
    EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld WHERE ICode = 'GLS01' AND Rate = 30"), 60);

    // Given a rate now (bought at 30; RICE BAG's purchase rate), the box is closed.
    into(f.txtICode);
    enter(QStringLiteral("GLS01"));
    EXPECT_EQ(f.txtRate->text(), "30");
    EXPECT_FALSE(f.txtRate->isEnabled());
    EXPECT_FALSE(enterToAdd({{"txtQty", "1"}}).contains(QStringLiteral("txtRate")));
    into(f.txtICode);
    enter(QStringLiteral("RIC001"));
    EXPECT_EQ(f.txtRate->text(), "40");
    EXPECT_FALSE(f.txtRate->isEnabled());

    // Free goods alone keep their rule: told, and written at a total of 0.
    into(f.txtICode);
    enter(QStringLiteral("CUP01"));
    EXPECT_TRUE(f.txtRate->isEnabled());
    enterToAdd({{"txtQty", "0"}, {"txtFree", "4"}});
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Rate !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'CUP01' AND Free = 4 AND Total = 0"),
              1);
}

TEST_F(PurchaseForm, ExitAsksBeforeATypedBillIsDroppedAndNoKeepsIt) {
    // Nothing typed: the screen closes without a question.
    auto* idle = new frmPurchase;
    SHOW_OR_SKIP(*idle);
    QPointer<frmPurchase> idleAlive(idle);
    idle->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(idleAlive);
    EXPECT_TRUE(inst.prompts.asked.isEmpty());

    auto* f = new frmPurchase;
    SHOW_OR_SKIP(*f);
    QPointer<frmPurchase> alive(f);
    startBill(*f);
    into(f->txtICode);
    enter(QStringLiteral("RIC001"));
    enter(QStringLiteral("4"));  // the line typed, not added
    const auto kept = [&] {
        ASSERT_TRUE(alive);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->txtAcName->text(), "LOCAL TRADERS");
        EXPECT_EQ(f->txtBillno->text(), "INV-1");
        EXPECT_EQ(f->txtICode->text(), "RIC001");
        EXPECT_EQ(f->txtQty->text(), "4");
    };
    inst.prompts.answers = {Answer::No};
    altKey(f, Qt::Key_X);
    EXPECT_EQ(inst.prompts.asked.size(), 1);
    EXPECT_EQ(inst.prompts.asked.last(), "Cancel operation?");
    kept();
    // Escape asks too; No keeps everything.
    into(f->txtQty);
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    kept();
    // Yes lets it go; nothing was written.
    inst.prompts.answers = {Answer::Yes};
    f->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(alive);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
}

TEST_F(PurchaseForm, FiguresNoShopMeansAreRefusedAtTheirBoxByKeysAndWriteNothing) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("10"), QStringLiteral("60"),
             QStringLiteral("40"));
    const QStringList tables{"Sld", "Batch", "Product", "Pur", "LedTbl"};
    const QStringList before = TableRows(gCompanyConn, tables);
    // From the item code to Add, typing into the boxes named on the way.
    const auto typeBoxes = [&](QHash<QString, QString> typed) {
        into(f.txtICode);
        enter(QStringLiteral("SOAP01"));
        for (int i = 0; i < 20 && focusName() != "cmdAdd"; ++i) enter(typed.value(focusName()));
        ASSERT_EQ(focusName(), "cmdAdd");
        enterOnButton();
    };
    struct Case {
        const char *box, *typed, *told;
    };
    for (const Case& c :
         {Case{"txtDisc", "150", "Disc % must be from 0 to 100 % !!"},
          Case{"txtQty", "10000000000", "Qty is too large (above 1,00,00,00,000) !!"},
          Case{"txtRate", "20,00,00,00,000", "Rate is too large (above 1,00,00,00,000) !!"},
          Case{"txtLotDisc", "500", "Disc Rs cannot be more than the amount (80.00) !!"}}) {
        QHash<QString, QString> typed{{"txtQty", "4"},
                                      {"txtMRP", "30"},
                                      {"txtRate", "20"},
                                      {"txtDisc", "0"},
                                      {"txtLotDisc", "0"}};
        typed[QLatin1String(c.box)] = QLatin1String(c.typed);
        typeBoxes(typed);
        EXPECT_EQ(inst.prompts.told.last(), c.told) << c.box;
        EXPECT_EQ(focusName(), c.box);
        EXPECT_EQ(f.LV1->topLevelItemCount(), 1) << c.box;
    }
    EXPECT_TRUE(f.Frame5->isVisible());  // the rupee discount is one of its boxes
    // A minus sign is no quantity: the box refuses it as it is left.
    into(f.txtQty);
    enter(QStringLiteral("-1"));
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Data");
    EXPECT_EQ(focusName(), "txtQty");
    EXPECT_TRUE(f.txtQty->text().isEmpty());
    EXPECT_EQ(TableRows(gCompanyConn, tables).join(QLatin1Char(10)).toStdString(),
              before.join(QLatin1Char(10)).toStdString());

    // A bill discount of 150 % is told as its box is left and again at Save;
    // the line's tax columns keep what they had.
    into(f.txtDiscRate);
    enter(QStringLiteral("150"));
    EXPECT_EQ(inst.prompts.told.last(), "Disc % must be from 0 to 100 % !!");
    EXPECT_EQ(focusName(), "txtDiscRate");
    const qsizetype told = inst.prompts.told.size();
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(inst.prompts.told.size(), told + 1);
    EXPECT_EQ(inst.prompts.told.last(), "Disc % must be from 0 to 100 % !!");
    EXPECT_EQ(focusName(), "txtDiscRate");
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    EXPECT_EQ(TableRows(gCompanyConn, tables).join(QLatin1Char(10)).toStdString(),
              before.join(QLatin1Char(10)).toStdString());
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog")).toInt(), 0);

    // Mended, the bill saves with it.
    enter(QStringLiteral("10"));
    EXPECT_EQ(focusName(), "txtFright");
    altKey(&f, Qt::Key_S);
    EXPECT_DOUBLE_EQ(num("SELECT DiscRate FROM Pur WHERE Billno = 'P00001'"), 10);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00001")), 0);
}

TEST_F(PurchaseForm, ADebitNoteLowersTheBill) {
    exec(
        "INSERT INTO Purr (SR, Billno, Acno, Bamt, Pamt_type) VALUES ('U', 'R00001', 'SUP1', 300, "
        "'Credit')");
    exec("INSERT INTO Pur (SR, Billno, DRCRNO, DRCR) VALUES ('Q', 'Q00001', 'R00001', 50)");
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("10"), QStringLiteral("60"),
             QStringLiteral("40"));
    EXPECT_EQ(f.txtBamt->text(), "420");
    QTest::mouseClick(f.Check4, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(f.Check4->isChecked());
    ASSERT_EQ(f.txtDRcrNoteNo->count(), 1);
    into(f.txtDRcrNoteNo);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("R00001"));
    press(Qt::Key_Tab);
    EXPECT_EQ(f.txtDRCr->text(), "250");
    EXPECT_EQ(f.txtBamt->text(), "170");
    altKey(&f, Qt::Key_S);
    EXPECT_DOUBLE_EQ(num("SELECT Bamt FROM Pur WHERE Billno = 'P00001'"), 170);
    EXPECT_EQ(NullText(value("SELECT DRCRNO FROM Pur WHERE Billno = 'P00001'")), "R00001");
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00001")), 0);

    // Opened again, the bill is offered the note with its own 250 back:
    // only the other bill's 50 is gone.
    f.openDocument({QStringLiteral("frmPurchase"), QStringLiteral("Purchase"), QStringLiteral("P"),
                    QStringLiteral("P00001"), QStringLiteral("frmPurchase")});
    ASSERT_TRUE(f.Check4->isChecked());
    ASSERT_EQ(f.txtDRcrNoteNo->count(), 1);
    EXPECT_EQ(f.txtDRcrNoteNo->itemText(0), "R00001");
    into(f.txtDRcrNoteNo);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("R00001"));
    press(Qt::Key_Tab);
    EXPECT_EQ(f.txtDRCr->text(), "250");
    EXPECT_EQ(f.txtBamt->text(), "170");
}

TEST_F(PurchaseForm, TheFinderOpensABillByItsSeriesAndDeleteAnsweredNoChangesNothing) {
    // Bill B00012 of series B, saved before.
    PurchaseHeader h = header(QStringLiteral("B00012"));
    h.sr = QStringLiteral("B");
    add(h, line("RIC001", 5, 40, 60));
    save(h);
    frmPurchase f;
    SHOW_OR_SKIP(f);
    f.openDocument({QStringLiteral("frmPurchase"), QStringLiteral("Purchase"), QStringLiteral("B"),
                    QStringLiteral("B00012"), QStringLiteral("frmPurchase")});
    EXPECT_EQ(f.txtS->text(), "B");
    EXPECT_EQ(f.txtAcName->text(), "LOCAL TRADERS");
    EXPECT_EQ(f.txtBillno->text(), "INV-9");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    EXPECT_EQ(focusName(), "txtAcName");

    inst.prompts.answers = {Answer::No};
    altKey(&f, Qt::Key_D);
    EXPECT_EQ(inst.prompts.asked.last(), "Are you sure to delete    \nThis Entry  B00012");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);
    EXPECT_EQ(f.txtSRNo->text(), "B00012");  // nothing cleared either

    inst.prompts.answers = {Answer::Yes};
    altKey(&f, Qt::Key_D);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'B00012'"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch"), 0);
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove'"))
                  .toInt(),
              1);
    EXPECT_TRUE(f.txtSRNo->text().isEmpty());
}

TEST_F(PurchaseForm, PrintOnAnIdleScreenPrintsTheBillJustSavedAndARefusedSaveNothing) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    // Nothing saved yet: Print says why and starts no bill.
    altKey(&f, Qt::Key_P);
    EXPECT_TRUE(inst.prompts.told.last().startsWith("Invalid Bill No !!\nNo bill was saved"));
    EXPECT_FALSE(f.entering());
    EXPECT_TRUE(f.txtSRNo->text().isEmpty());

    startBill(f);
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
             QStringLiteral("40"));
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);
    // Idle: Print prints the bill just saved ("PFormat1": the purchase
    // invoice in its preview window) and starts no new bill.
    altKey(&f, Qt::Key_P);
    EXPECT_FALSE(f.entering());
    EXPECT_TRUE(f.txtSRNo->text().isEmpty());
    EXPECT_EQ(NullText(gTempConn.scalar(QStringLiteral("SELECT BILLNO FROM LOCALSALE"))), "P00001");
    QPrintPreviewDialog* preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) preview = d;
        return preview != nullptr;
    }));
    EXPECT_EQ(preview->windowTitle(), "Purchase Invoice");
    preview->close();
    gTempConn.exec(QStringLiteral("DELETE FROM LOCALSALE"));
    // A bill on screen whose save is refused prints nothing.
    into(f.cmdnew);
    enterOnButton();
    ASSERT_TRUE(f.entering());
    const qsizetype told = inst.prompts.told.size();
    altKey(&f, Qt::Key_P);
    EXPECT_EQ(inst.prompts.told.size(), told + 1) << "the save's own refusal only";
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Billno !!");
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSALE")).toInt(), 0);
}

// A posting account the parameters leave empty is asked about before the
// save starts, naming where it is set; the answer decides, and nothing is
// told again after the save.
TEST_F(PurchaseForm, AMissingTaxAccountIsAskedBeforeTheSave) {
    params.TaxAcNo.clear();
    params.TaxAcName.clear();
    SaveParameters(gMainConn, gInstDir, params);
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    // 400 at 5 %, local: CGST and SGST of 10 each.
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("10"), QStringLiteral("60"),
             QStringLiteral("40"));
    inst.prompts.answers = {Answer::No};
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(inst.prompts.asked.size(), 1);
    EXPECT_EQ(inst.prompts.asked.last(),
              "Tax  A/c not Define \nSet it in Utility > System parameters, tab \"Posting A/c\", "
              "frame \"Sale\", box \"Tax A/c\".\n\nSave the bill and post these amounts to "
              "PURCHASE A/C?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
    EXPECT_TRUE(f.entering()) << "the bill stays on the screen";
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);

    inst.prompts.answers = {Answer::Yes};
    inst.prompts.told.clear();
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);
    EXPECT_FALSE(f.entering());
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    // The purchase row takes the tax; the bill balances.
    EXPECT_DOUBLE_EQ(
        num("SELECT DrAmt FROM LedTbl WHERE Acno = 'PUR' AND Billno = 'P00001' AND BCode = 'PUR'"),
        420);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00001")), 0);

    // With the account named the save asks nothing.
    params.TaxAcNo = QStringLiteral("PTAX");
    SaveParameters(gMainConn, gInstDir, params);
    frmPurchase g;
    SHOW_OR_SKIP(g);
    startBill(g);
    typeLine(g, QStringLiteral("RIC001"), QStringLiteral("1"), QStringLiteral("60"),
             QStringLiteral("40"));
    const qsizetype asked = inst.prompts.asked.size();
    altKey(&g, Qt::Key_S);
    EXPECT_EQ(inst.prompts.asked.size(), asked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Acno = 'PTAX' AND Billno = 'P00002'"), 2);
}

TEST_F(PurchaseForm, MenusOpenTheRealScreenAndImportGetsTheBillsValues) {
    RegisterPurchaseForms();
    FormManager::instance().registerForm(
        QStringLiteral("frmImportData"), [] { return new frmImportData; }, FormPlacement::Owned);
    QWidget* w = FormManager::instance().open(QStringLiteral("frmPurchase"));
    auto* f = qobject_cast<frmPurchase*>(w);
    ASSERT_TRUE(f);
    f->txtSRNo->setText(QStringLiteral("P00003"));
    f->txtAcNo->setText(QStringLiteral("SUP1"));
    f->txtAcName->setText(QStringLiteral("LOCAL TRADERS"));
    f->cmdimportExcel_Click();
    auto* import =
        qobject_cast<frmImportData*>(FormManager::instance().find(QStringLiteral("frmImportData")));
    ASSERT_TRUE(import);
    EXPECT_EQ(import->txtSR->text(), "P");
    EXPECT_EQ(import->txtVdate->text(), f->aVdate->text());
    EXPECT_EQ(import->txtAcNo->text(), "SUP1");
    EXPECT_EQ(import->txtACName->text(), "LOCAL TRADERS");
    EXPECT_EQ(import->txtSRNo->text(), "P00003");
    EXPECT_TRUE(import->chkPurchase->isChecked());
    FormManager::instance().close(QStringLiteral("frmImportData"));

    // The finder's pick reaches the real screen through the document opener.
    PurchaseHeader h = header(QStringLiteral("B00012"));
    h.sr = QStringLiteral("B");
    add(h, line("RIC001", 5, 40, 60));
    save(h);
    f->txtSRNo->clear();
    ASSERT_TRUE(FormManager::instance().openDocument(
        {QStringLiteral("frmPurchase"), QStringLiteral("Purchase"), QStringLiteral("B"),
         QStringLiteral("B00012"), QStringLiteral("frmPurchase")}));
    EXPECT_EQ(f->txtS->text(), "B");
    EXPECT_EQ(f->txtBillno->text(), "INV-9");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    f->cmdRefresh_Click();
    FormManager::instance().close(QStringLiteral("frmPurchase"));
}

TEST_F(PurchaseForm, ABillBeingTypedIsKeptWhenAnotherIsOpenedOnTheScreen) {
    RegisterPurchaseForms();
    PurchaseHeader h = header(QStringLiteral("B00012"));
    h.sr = QStringLiteral("B");
    add(h, line("RIC001", 5, 40, 60));
    save(h);
    auto* f =
        qobject_cast<frmPurchase*>(FormManager::instance().open(QStringLiteral("frmPurchase")));
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    startBill(*f);
    typeLine(*f, QStringLiteral("SOAP01"), QStringLiteral("3"), QStringLiteral("30"),
             QStringLiteral("20"));
    const QString typing = f->txtSRNo->text();
    const DocumentRequest saved{QStringLiteral("frmPurchase"), QStringLiteral("Purchase"),
                                QStringLiteral("B"), QStringLiteral("B00012"),
                                QStringLiteral("frmBillItemWiseVATReport")};
    inst.prompts.answers = {Answer::No};
    EXPECT_FALSE(FormManager::instance().openDocument(saved));
    EXPECT_EQ(inst.prompts.asked.last(), kDiscardDraftQuestion);
    EXPECT_EQ(f->txtSRNo->text(), typing);
    EXPECT_EQ(f->txtAcName->text(), "LOCAL TRADERS");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);

    // Saved, the bill gives way; so does a saved bill shown for a look.
    altKey(f, Qt::Key_S);
    ASSERT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = ?", {typing}), 1);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(FormManager::instance().openDocument(saved));
        EXPECT_EQ(f->txtS->text(), "B");
        EXPECT_EQ(f->txtSRNo->text(), "B00012");
    }
    f->cmdRefresh_Click();
    FormManager::instance().close(QStringLiteral("frmPurchase"));
}

// A stored bill opened on the screen is changed on the screen's copy: a line
// changed (bought dearer), one added on a batch of its own, one taken off
// and one typed but not added leave the stored bill, its ledger, batches and
// items as they were. Refresh, Escape and the window's close ask whether the
// changes go, and Yes leaves every table as stored. Opened and left without
// a change, nothing is asked and nothing is left.
TEST_F(PurchaseForm, AStoredBillChangedOnTheScreenAndLeftIsAsStored) {
    exec("UPDATE Product SET CurQty = 0");  // as the first recompute leaves it
    PurchaseHeader h = header();
    add(h, line("RIC001", 10, 40, 60, "GST5"));
    add(h, line("SOAP01", 4, 20, 30));
    save(h);
    const QStringList tables{"Pur", "Sld", "LedTbl", "Batch", "Product", "DRAFTBATCH"};
    const QString before = TableRows(gCompanyConn, tables).join('\n');
    const DocumentRequest open{QStringLiteral("frmPurchase"), QStringLiteral("Purchase"),
                               QStringLiteral("P"), QStringLiteral("P00001"),
                               QStringLiteral("frmPurchase")};
    struct Leave {
        const char* name;
        std::function<void(frmPurchase&)> act;
    };
    const QList<Leave> leaves{
        {"Refresh",
         [](frmPurchase& f) {
             into(f.cmdRefresh);
             enterOnButton();
         }},
        {"Escape",
         [](frmPurchase& f) {
             into(f.txtBillno);
             press(Qt::Key_Escape);
         }},
        {"the window's close",
         [](frmPurchase& f) {
             f.close();
             QCoreApplication::processEvents();
         }},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.name);
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(changed ? "changed" : "as loaded");
            auto* f = new frmPurchase;
            QPointer<frmPurchase> alive(f);
            SHOW_OR_SKIP(*f);
            f->openDocument(open);
            ASSERT_EQ(f->LV1->topLevelItemCount(), 2);
            if (changed) {
                // The rice line (the older, listed last) bought dearer.
                into(f->LV1);
                f->LV1->setCurrentItem(f->LV1->topLevelItem(1));
                press(Qt::Key_Return);
                typeLine(*f, QStringLiteral("RIC001"), QStringLiteral("12"), QStringLiteral("60"),
                         QStringLiteral("42"));
                typeLine(*f, QStringLiteral("OIL001"), QStringLiteral("2"), QStringLiteral("120"),
                         QStringLiteral("80"));
                into(f->LV1);
                f->LV1->setCurrentItem(f->LV1->topLevelItem(1));  // the soap line
                inst.prompts.answers = {Answer::Yes};
                press(Qt::Key_Delete);
                ASSERT_EQ(f->LV1->topLevelItemCount(), 2);
                EXPECT_EQ(f->txtTQty->text(), "Total Qty: 14");
                into(f->txtICode);
                enter(QStringLiteral("SOAP01"));
                enter(QStringLiteral("7"));  // typed, not added
                // Nothing stored moved; the batch rewritten is journalled.
                EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NULL"), 2);
                EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'RIC001'"), 10);
                EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'OIL001'"), 0);
                EXPECT_GT(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
            }
            inst.prompts.asked.clear();
            inst.prompts.answers = {Answer::Yes};
            l.act(*f);
            if (changed) {
                ASSERT_EQ(inst.prompts.asked.size(), 1);
                EXPECT_EQ(inst.prompts.asked.last(), kDiscardDraftQuestion);
            } else {
                EXPECT_TRUE(inst.prompts.asked.isEmpty())
                    << inst.prompts.asked.join('|').toStdString();
            }
            EXPECT_EQ(TableRows(gCompanyConn, tables).join('\n').toStdString(),
                      before.toStdString());
            if (alive) {
                EXPECT_FALSE(f->entering());
                EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
                delete f;
            }
        }
    }
}

// A new bill whose lines are kept (No to the discard question) stays a new
// bill: it is neither found nor deleted from the screen.
TEST_F(PurchaseForm, ANewBillKeptOnNoHasNoEditOrDelete) {
    PurchaseHeader h = header();
    add(h, line("RIC001", 10, 40, 60));
    save(h);
    auto* f = new frmPurchase;
    QPointer<frmPurchase> alive(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(f->cmdEdit->isEnabled());
    startBill(*f);
    typeLine(*f, QStringLiteral("SOAP01"), QStringLiteral("3"), QStringLiteral("30"),
             QStringLiteral("20"));
    const auto stays = [&] {
        ASSERT_TRUE(alive);
        // The screen comes back in front once the question is answered.
        f->LoadPurchaseSettings();
        EXPECT_EQ(inst.prompts.asked.last(), kDiscardDraftQuestion);
        EXPECT_TRUE(f->entering());
        EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
        EXPECT_FALSE(f->cmdEdit->isEnabled());
        EXPECT_FALSE(f->cmdDelete->isEnabled());
    };
    inst.prompts.answers = {Answer::No};
    into(f->cmdRefresh);
    enterOnButton();
    stays();
    inst.prompts.answers = {Answer::No};
    into(f->txtBillno);
    press(Qt::Key_Escape);
    stays();
    inst.prompts.answers = {Answer::No};
    f->close();
    QCoreApplication::processEvents();
    stays();
    inst.prompts.answers = {Answer::Yes};
    f->close();
    QCoreApplication::processEvents();
}

// Lines a stopped program left come back on New with the supplier and the
// supplier's bill number typed for them; lines written before those were
// kept with them bring their supplier at least.
TEST_F(PurchaseForm, LinesLeftUnsavedComeBackWithTheirSupplierAndBillNumber) {
    PurchaseHeader h = header(QStringLiteral("P00001"), QStringLiteral("SUP2"));
    h.pbillNo = QStringLiteral("DM-77");
    h.pdate = QDate(2026, 4, 2);
    add(h, line("RIC001", 2, 40, 60));
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "header kept" : "lines alone");
        if (!kept) {
            add(h, line("RIC001", 2, 40, 60));
            exec("DELETE FROM DRAFTHEAD");
        }
        frmPurchase f;
        SHOW_OR_SKIP(f);
        inst.prompts.answers = {Answer::Yes};
        into(f.cmdnew);
        enterOnButton();
        EXPECT_EQ(inst.prompts.asked.last(), LeftDraftQuestion());
        EXPECT_EQ(f.txtSRNo->text(), kept ? "P00001" : "P00002");
        EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
        EXPECT_EQ(f.txtAcNo->text(), "SUP2");
        EXPECT_EQ(f.txtAcName->text(), "DELHI MILLS");
        EXPECT_EQ(f.txtBillno->text(), kept ? "DM-77" : "");
        if (kept) EXPECT_EQ(f.aVPdate->date(), QDate(2026, 4, 2));
        if (!kept) fill(f.txtBillno, QStringLiteral("DM-78"));
        altKey(&f, Qt::Key_S);
        EXPECT_FALSE(f.entering()) << inst.prompts.told.join('|').toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Acno = 'SUP2' AND PBillno = ?",
                        {kept ? QStringLiteral("DM-77") : QStringLiteral("DM-78")}),
                  1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTHEAD"), 0);
    }
}

// A delete refused because another till changed the bill since the screen
// opened it is only told, the stored bill shown; a delete whose reply was
// lost is told as done, and the screen starts a new bill: the deleted one
// is never offered back.
TEST_F(PurchaseForm, ARefusedOrLostDeleteIsToldAndNeverKeptAsNew) {
    PurchaseHeader h = header();
    add(h, line("RIC001", 10, 40, 60));
    save(h);
    PurchaseHeader h2 = header(QStringLiteral("P00002"));
    add(h2, line("SOAP01", 3, 20, 30));
    save(h2);
    frmPurchase f;
    SHOW_OR_SKIP(f);
    f.openDocument({QStringLiteral("frmPurchase"), QStringLiteral("Purchase"), QStringLiteral("P"),
                    QStringLiteral("P00001"), QStringLiteral("frmPurchase")});
    // Another till adds a line and saves.
    {
        const int stamp = ReadDocumentStamp(gCompanyConn, guarded::purchaseBill(), "P", "P00001");
        PurchaseHeader o = ReadPurchase(gCompanyConn, "P", "P00001")->header;
        o.stamp = stamp;
        o.vdateText = QStringLiteral("05/04/2026");
        OpenPurchaseCopy(gCompanyConn, "P", "P00001", "TILL-2");
        add(o, line("OIL001", 1, 80, 120), {}, QStringLiteral("TILL-2"));
        save(o, true, QStringLiteral("TILL-2"));
    }
    inst.prompts.answers = {Answer::Yes};
    altKey(&f, Qt::Key_D);
    ASSERT_EQ(inst.prompts.asked.size(), 1);  // the delete's own question only
    EXPECT_EQ(inst.prompts.told.last(),
              DeleteRefusedText(guarded::purchaseBill(), QStringLiteral("P00001")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 2);
    EXPECT_EQ(f.txtSRNo->text(), "P00001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL AND WorkCopy IS "
                    "NULL"),
              0)
        << "no draft moves stock";

    // Deleted on the server, the reply lost on its way back.
    struct Hook {
        ~Hook() { UnitOfWork::setCommitHook(nullptr); }
    } unhook;
    auto done = std::make_shared<bool>(false);
    UnitOfWork::setCommitHook([done](const Db& d, bool committed) {
        if (*done || !committed ||
            d.scalar(QStringLiteral("SELECT COUNT(*) FROM Pur WHERE Billno = 'P00001'")).toInt() >
                0)
            return;
        *done = true;
        throw DbError(QStringLiteral("server closed the connection unexpectedly"),
                      QStringLiteral("08006"));
    });
    inst.prompts.answers = {Answer::Yes};
    altKey(&f, Qt::Key_D);
    ASSERT_TRUE(*done);
    EXPECT_TRUE(inst.prompts.told.contains(QStringLiteral("Purchase bill P00001 was deleted.")))
        << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = 'P00001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00001'"), 0);
    EXPECT_TRUE(f.entering());
    EXPECT_EQ(f.txtSRNo->text(), "P00003");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'RIC001'"), 0);
}

}  // namespace

// A supplier's own pay kind is the bill's default wherever the supplier is
// chosen; staff may still change it, and leaving the box of the same
// supplier, or opening a saved bill, keeps what the bill says.
TEST_F(PurchaseForm, TheSuppliersOwnPayKindIsTheBillsDefaultAndStaffMayChangeIt) {
    exec(
        "INSERT INTO Head (AcNo, ACName, ACType, CType, PaymentType) VALUES ('SUP3', 'RAJ "
        "AGENCIES', 'S', 'Local', 'C'), ('SUP4', 'NEW CASH MART', 'S', 'Local', 'P')");
    frmPurchase f;
    SHOW_OR_SKIP(f);
    const auto toBarcode = [&] {
        while (focus() != f.txtBarcode && focus() != f.cmdnew) enter();
        ASSERT_EQ(focusName(), "txtBarcode");
    };

    // Bill 1: the credit supplier by name; Enter from the bill date lands on Credit.
    into(f.cmdnew);
    enterOnButton();
    enter(QStringLiteral("RAJ AGENCIES"));
    EXPECT_TRUE(f.OptionCredit->isChecked());
    enter(QStringLiteral("INV-1"));
    enter();  // supplier's date
    EXPECT_EQ(focus(), f.OptionCredit);
    toBarcode();
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("10"), QStringLiteral("60"),
             QStringLiteral("40"));
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(f.cmdnew->text(), "&New") << inst.prompts.told.join('|').toStdString();

    // Bill 2: a cash supplier by name, then the credit one by code; staff
    // switch it to cash by keys, and leaving the name box again keeps cash.
    into(f.cmdnew);
    enterOnButton();
    enter(QStringLiteral("NEW CASH MART"));
    EXPECT_TRUE(f.OptionCash->isChecked());
    fill(f.txtAcNo, QStringLiteral("SUP3"));
    into(f.txtAcName);
    EXPECT_EQ(f.txtAcName->text(), "RAJ AGENCIES");
    EXPECT_TRUE(f.OptionCredit->isChecked());
    enter();
    enter(QStringLiteral("INV-2"));
    enter();  // supplier's date
    ASSERT_EQ(focus(), f.OptionCredit);
    press(Qt::Key_Left);
    EXPECT_TRUE(f.OptionCash->isChecked());
    into(f.txtAcName);
    enter();
    EXPECT_TRUE(f.OptionCash->isChecked());
    enter(QStringLiteral("INV-2"));
    enter();
    toBarcode();
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("5"), QStringLiteral("60"),
             QStringLiteral("40"));
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(f.cmdnew->text(), "&New") << inst.prompts.told.join('|').toStdString();

    const QList<QVariantList> bills = gCompanyConn.rows(QStringLiteral(
        "SELECT Billno, AcNo, Pamt_Type, RecAmt, BalAmt, Bamt FROM Pur ORDER BY Billno"));
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills[0][1].toString(), "SUP3");
    EXPECT_EQ(bills[0][2].toString(), "Credit");
    EXPECT_DOUBLE_EQ(NullVal(bills[0][3]), 0);
    EXPECT_DOUBLE_EQ(NullVal(bills[0][4]), NullVal(bills[0][5]));
    EXPECT_EQ(bills[1][1].toString(), "SUP3");
    EXPECT_EQ(bills[1][2].toString(), "Cash");
    EXPECT_DOUBLE_EQ(NullVal(bills[1][3]), NullVal(bills[1][5]));

    // The cash bill of the credit supplier opened again stays cash, also
    // when the cursor passes the supplier's name.
    f.openDocument({QStringLiteral("frmPurchase"), QStringLiteral("Purchase"), QStringLiteral("P"),
                    bills[1][0].toString(), QStringLiteral("frmPurchase")});
    ASSERT_EQ(focusName(), "txtAcName");
    EXPECT_TRUE(f.OptionCash->isChecked());
    enter();
    EXPECT_TRUE(f.OptionCash->isChecked());
}

// The save empties every figure the bill showed, its total quantity too, and
// the status line says the bill went in.
TEST_F(PurchaseForm, TheSaveLeavesNoFigureOfTheBillAndSaysSoInTheStatusLine) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("130"), QStringLiteral("60"),
             QStringLiteral("40"));
    EXPECT_EQ(f.txtTQty->text(), "Total Qty: 130");
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(f.cmdnew->text(), "&New") << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = 'P00001'"), 1);
    EXPECT_EQ(f.txtTQty->text(), "Total Qty: 0");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    // The bill's totals and its supplier; the dates and series stay for the next bill.
    QList<QLineEdit*> emptied = f.Frame3->findChildren<QLineEdit*>();
    emptied << f.txtAcName << f.txtAcNo << f.txtBillno << f.txtSRNo;
    for (QLineEdit* e : emptied)
        EXPECT_TRUE(e->text().isEmpty())
            << e->objectName().toStdString() << " keeps " << e->text().toStdString();
    EXPECT_TRUE(f.txtCustomerType->text().isEmpty());
    EXPECT_EQ(f.St1->currentMessage(), "Purchase bill P00001 saved.");
}

// Lines whose GST works out past the paisa: the screen shows the tax its save
// stores, typed and when the stored bill is opened again.
TEST_F(PurchaseForm, TheTaxShownIsTheTaxStoredToThePaisa) {
    const auto boxes = [](frmPurchase& f) {
        return QList<std::pair<QLineEdit*, const char*>>{{f.txtSGSTAmt, "SGSTAMT"},
                                                         {f.txtCGSTAmt, "CGSTAMT"},
                                                         {f.txtIGSTAmt, "IGSTAMT"},
                                                         {f.txtTaxamt, "TaxAmt"},
                                                         {f.txtBamt, "Bamt"}};
    };
    QStringList typed;
    {
        frmPurchase f;
        f.resize(kSmallScreen);
        SHOW_OR_SKIP(f);
        startBill(f);
        // 33.45 at 5 % and 33.45 at 18 %, local: SGST 0.83625 + 3.0105.
        typeLine(f, QStringLiteral("RIC001"), QStringLiteral("3"), QStringLiteral("60"),
                 QStringLiteral("11.15"));
        typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("3"), QStringLiteral("30"),
                 QStringLiteral("11.15"));
        ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
        EXPECT_EQ(f.txtSGSTAmt->text(), "3.85");
        EXPECT_EQ(f.txtCGSTAmt->text(), "3.85");
        EXPECT_EQ(f.txtTaxamt->text(), "7.7");
        for (const auto& [box, column] : boxes(f)) typed << box->text();
        altKey(&f, Qt::Key_S);
        ASSERT_EQ(f.cmdnew->text(), "&New") << inst.prompts.told.join('|').toStdString();
    }
    // The header's figures are its lines' as stored.
    EXPECT_DOUBLE_EQ(num("SELECT SGSTAMT FROM Pur"),
                     num("SELECT SUM(SGSTAMT) FROM Sld WHERE Rec_Type = 'P'"));
    EXPECT_DOUBLE_EQ(num("SELECT TaxAmt FROM Pur"), 7.7);
    frmPurchase f;
    f.resize(kSmallScreen);
    SHOW_OR_SKIP(f);
    f.openDocument({QStringLiteral("frmPurchase"), QStringLiteral("Purchase"), QStringLiteral("P"),
                    QStringLiteral("P00001"), QStringLiteral("frmPurchase")});
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    int i = 0;
    for (const auto& [box, column] : boxes(f)) {
        const QString stored =
            PlainNumber(num(QStringLiteral("SELECT %1 FROM Pur").arg(column).toUtf8().constData()));
        EXPECT_EQ(typed.at(i++), stored) << column << " typed";
        EXPECT_EQ(box->text(), stored) << column << " opened again";
    }
}

// The bill discount typed between two lines reaches both, on the screen and
// as stored.
TEST_F(PurchaseForm, ABillDiscountTypedBetweenLinesReachesEveryLine) {
    frmPurchase f;
    f.resize(kSmallScreen);
    SHOW_OR_SKIP(f);
    startBill(f);
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
             QStringLiteral("40"));
    into(f.txtDiscRate);
    enter(QStringLiteral("10"));
    typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("1"), QStringLiteral("30"),
             QStringLiteral("20"));
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    const char* discounted =
        "SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'P' AND ABS(TaxValue - Total * 0.9) < 0.000001";
    EXPECT_EQ(num(discounted), 2);
    EXPECT_EQ(f.txtDiscAmt->text(), "10");
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(f.cmdnew->text(), "&New") << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(num(discounted), 2);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00001")), 0);
}

namespace {

struct PurchaseLineBoxesForm : PurchaseForm {
    // A line typed as typeLine does, the expiry typed too (empty: Enter on
    // the box as it stands).
    static void typeDatedLine(frmPurchase& f, const QString& code, const QString& qty,
                              const QString& mrp, const QString& exp) {
        into(f.txtICode);
        enter(code);
        ASSERT_EQ(focusName(), "txtQty");
        enter(qty);
        ASSERT_EQ(focusName(), "txtBatchStyle");
        for (int i = 0; i < 4; ++i) enter();  // style, batch number, size, colour
        ASSERT_EQ(focusName(), "txtMRP");
        enter(mrp);
        enter();  // net rate
        enter();  // mfg
        ASSERT_EQ(focusName(), "txtExPdate");
        enter(exp);
        for (int i = 0; i < 5; ++i) enter();  // lot discount, tax, fit, brand, free
        ASSERT_EQ(focusName(), "txtRate");
        enter();  // the item's rate
        enter();  // sale rate
        enter();  // discount
        ASSERT_EQ(focusName(), "cmdAdd");
        enterOnButton();
    }
    static QString text(const char* sql, const QVariantList& v = {}) {
        return NullText(value(sql, v)).trimmed();
    }
    static QString lineExp(const char* bill, const char* icode, int srno) {
        return text("SELECT Exp FROM Sld WHERE Billno = ? AND ICode = ? AND Srno = ?",
                    {QString::fromLatin1(bill), QString::fromLatin1(icode), srno});
    }
};

}  // namespace

// The soap's expiry went into the rice and dal batches: every box of a line
// is empty once it is added, so a line typed without an expiry keeps none.
TEST_F(PurchaseLineBoxesForm, EveryBoxStartsEmptyAndALineWithoutExpiryKeepsNone) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    typeDatedLine(f, QStringLiteral("SOAP01"), QStringLiteral("4"), QStringLiteral("30"),
                  QStringLiteral("30/11/2027"));
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1) << inst.prompts.told.join('|').toStdString();
    for (QLineEdit* box :
         {f.txtICode, f.txtIName, f.txtBarcode, static_cast<QLineEdit*>(f.txtQty),
          static_cast<QLineEdit*>(f.txtFree), static_cast<QLineEdit*>(f.txtRate),
          static_cast<QLineEdit*>(f.txtSRate), static_cast<QLineEdit*>(f.txtDisc),
          static_cast<QLineEdit*>(f.txtTotal), f.txtBatchStyle, f.txtBHNo, f.txtSize, f.txtColour,
          static_cast<QLineEdit*>(f.txtMRP), static_cast<QLineEdit*>(f.txtNRate), f.txtMfgDate,
          f.txtExPdate, static_cast<QLineEdit*>(f.txtLotDisc), f.txtFit})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(f.txtTax->currentText().isEmpty());
    EXPECT_TRUE(f.txtBrand->currentText().isEmpty());

    typeDatedLine(f, QStringLiteral("RIC001"), QStringLiteral("10"), QStringLiteral("60"),
                  QString());
    typeDatedLine(f, QStringLiteral("OIL001"), QStringLiteral("2"), QStringLiteral("120"),
                  QString());
    ASSERT_EQ(f.LV1->topLevelItemCount(), 3);
    EXPECT_EQ(lineExp("P00001", "SOAP01", 1), "30/11/2027");
    EXPECT_EQ(lineExp("P00001", "RIC001", 2), "");
    EXPECT_EQ(lineExp("P00001", "OIL001", 3), "");
    EXPECT_EQ(text("SELECT EXP FROM Batch WHERE ICode = 'SOAP01'"), "30/11/2027");
    EXPECT_EQ(text("SELECT EXP FROM Batch WHERE ICode = 'RIC001'"), "");
    EXPECT_EQ(text("SELECT EXP FROM Batch WHERE ICode = 'OIL001'"), "");
    // Each line's tax and brand are its own item's, not the line before's.
    EXPECT_EQ(text("SELECT Tax FROM Sld WHERE ICode = 'RIC001'"), "GST5");
    EXPECT_EQ(text("SELECT Company FROM Sld WHERE ICode = 'OIL001'"), "FORTUNE");
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(f.cmdnew->text(), "&New") << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(lineExp("P00001", "RIC001", 2), "");
}

// A second purchase of a batch (its number the same by the scheme) changed
// its expiry without a word: the line asks, No keeps the batch's expiry.
TEST_F(PurchaseLineBoxesForm, ARepeatPurchaseOfABatchAsksBeforeItsExpiryChanges) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    typeDatedLine(f, QStringLiteral("SOAP01"), QStringLiteral("4"), QStringLiteral("30"),
                  QStringLiteral("30/11/2027"));
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(f.cmdnew->text(), "&New") << inst.prompts.told.join('|').toStdString();
    const auto batchExp = [] { return text("SELECT EXP FROM Batch WHERE Bhno = 'SOAP0130.00'"); };
    ASSERT_EQ(batchExp(), "30/11/2027");

    startBill(f);
    struct Case {
        const char* typed;
        std::optional<Answer> answer;  // none: no question
        const char* lineExp;
        const char* batchExp;
    };
    const Case cases[] = {
        // Another date: asked, No keeps the batch's for the line too.
        {"31/03/2027", Answer::No, "30/11/2027", "30/11/2027"},
        // No expiry typed would clear the batch's: asked too.
        {"", Answer::No, "30/11/2027", "30/11/2027"},
        // The same day written another way is no change.
        {"30-11-2027", std::nullopt, "30-11-2027", "30-11-2027"},
        // Yes changes the batch.
        {"31/03/2027", Answer::Yes, "31/03/2027", "31/03/2027"},
    };
    int srno = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = batchExp();
        const qsizetype asked = inst.prompts.asked.size();
        if (c.answer) inst.prompts.answers = {*c.answer};
        typeDatedLine(f, QStringLiteral("SOAP01"), QStringLiteral("1"), QStringLiteral("30"),
                      QString::fromLatin1(c.typed));
        ++srno;
        if (c.answer) {
            ASSERT_EQ(inst.prompts.asked.size(), asked + 1);
            EXPECT_EQ(inst.prompts.asked.last(),
                      QStringLiteral("Do you want to Change Expiry Date !!     \nOld Expiry : ") +
                          before + QStringLiteral("\nNew Expiry : ") +
                          QString::fromLatin1(c.typed) +
                          QStringLiteral("\nNo keeps the batch's expiry for this line."));
        } else {
            EXPECT_EQ(inst.prompts.asked.size(), asked);
        }
        EXPECT_EQ(lineExp("P00002", "SOAP01", srno), c.lineExp);
        EXPECT_EQ(batchExp(), c.batchExp);
    }
    // Every line went into the one batch.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'SOAP01'"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 8);
}

// A line removed before the save left a batch of no stock behind, which the
// sale's batch list then offered first.
TEST_F(PurchaseLineBoxesForm, ARemovedOrMovedLineLeavesNoBatchBehind) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("10"), QStringLiteral("60"),
             QStringLiteral("40"));
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(f.cmdnew->text(), "&New") << inst.prompts.told.join('|').toStdString();

    startBill(f);
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("5"), QStringLiteral("60"),
             QStringLiteral("40"));  // the saved bill's batch
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("3"), QStringLiteral("65"),
             QStringLiteral("40"));  // a batch of its own
    ASSERT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'RIC00165.00'"), 1);
    const auto removeNewest = [&] {
        into(f.LV1);
        f.LV1->setCurrentItem(f.LV1->topLevelItem(0));  // newest first
        inst.prompts.answers = {Answer::Yes};
        press(Qt::Key_Delete);
    };
    removeNewest();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'RIC00165.00'"), 0);
    // The batch the saved bill holds stays, with its stock.
    removeNewest();
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'RIC001'"), 1);

    // A changed line that moves to another batch leaves none behind either.
    const PurchaseHeader h = header(f.txtSRNo->text());
    PurchaseLineEntry e = line("RIC001", 2, 40, 70, "GST5");
    const AddedLine first = add(h, e);
    ASSERT_EQ(first.bhno, "RIC00170.00");
    e.edit = true;
    e.srno = first.srno;
    e.mrp = 75;
    EXPECT_EQ(add(h, e).bhno, "RIC00175.00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'RIC00170.00'"), 0);
}
