// The proforma invoice screen driven by keys: a proforma typed, saved and
// read back from the stored rows; delete, the close guard, AllowModify
// through the open method, the prints, the export and the small screen.
#include "sales/frmPerformaInv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include "common/clock.h"
#include "export_told.h"
#include "form_keys.h"
#include "layout_check.h"
#include "leaving_documents.h"
#include "masters/item_schemes.h"
#include "posting/working_drafts.h"
#include "printing/frmViewer.h"
#include "printing/printer.h"
#include "printing/report_stream.h"
#include "printing/report_template.h"
#include "proforma_invoice_fixture.h"
#include "schema/staging_file.h"
#include "scoped_changes.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

struct PerformaInvForm : ProformaFixture {
    ScopedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 30))};
    Parameters params;

    void SetUp() override {
        ProformaFixture::SetUp();
        gInstDir = QStringLiteral("A26001");
        gUserName = QStringLiteral("ADMIN");
        gComputerName = QStringLiteral("TILL-1");
        gMainConn.exec(
            QStringLiteral("INSERT INTO MComp (Company, Add1, INSTDIR) VALUES "
                           "('ARVIND STORES', 'MAIN ROAD', 'A26001')"));
        OpenTempConnection();
        params.ChangeSaleRate = QStringLiteral("1");
        params.FocusQty = QStringLiteral("1");
        params.SaleRate = QStringLiteral("SRate");
        saveParams();
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintPreviewDialog*>(w)) w->close();
        FormManager& forms = FormManager::instance();
        for (const QString& name : forms.openForms()) forms.close(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProformaFixture::TearDown();
    }
    void saveParams() { SaveParameters(gMainConn, gInstDir, params); }

    static void enter(const QString& text = QString()) {
        if (!text.isEmpty()) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(text);
        }
        press(Qt::Key_Return);
    }
    static QString focusName() { return focus() ? focus()->objectName() : QString(); }

    // New, the customer picked by name; the cursor ends in the item code box.
    static void start(frmPerformaInv& f) {
        into(f.cmdnew);
        enterOnButton();
        ASSERT_EQ(focusName(), "txtAcName");
        enter(QStringLiteral("GOOD CUSTOMER"));
        ASSERT_EQ(focusName(), "txtAdd");
        EXPECT_EQ(f.txtAcNo->text(), "CUST01");
        EXPECT_EQ(f.txtAdd->text(), "SHOP LANE");
        enter();
        ASSERT_EQ(focusName(), "txtSMan");
        enter();
        ASSERT_EQ(focusName(), "txtRemark");
        enter();
        ASSERT_EQ(focusName(), "txtICode");
    }
    // One line by item code and typed batch, through to Add.
    static void typeLine(const QString& code, const QString& bhno, const QString& qty,
                         const QString& rate = QString()) {
        ASSERT_EQ(focusName(), "txtICode");
        enter(code);
        ASSERT_EQ(focusName(), "txtIName");
        enter();
        ASSERT_EQ(focusName(), "txtBHNo");
        enter(bhno);
        ASSERT_EQ(focusName(), "txtQty");
        enter(qty);
        ASSERT_EQ(focusName(), "txtFree");
        enter();
        ASSERT_EQ(focusName(), "txtRate");
        enter(rate);
        ASSERT_EQ(focusName(), "txtDisc");
        enter();
        ASSERT_EQ(focusName(), "cmdAdd");
        enterOnButton();
        ASSERT_EQ(focusName(), "txtICode");
    }
    static void typeTwoLines(frmPerformaInv& f) {
        start(f);
        typeLine(QStringLiteral("A001"), QStringLiteral("B1"), QStringLiteral("5"));
        typeLine(QStringLiteral("G001"), QStringLiteral("G1"), QStringLiteral("2"),
                 QStringLiteral("100"));
    }
    static void save(frmPerformaInv& f) {
        into(f.cmdnew);
        enterOnButton();
    }
};

TEST_F(PerformaInvForm, FitsTheSmallScreen) {
    frmPerformaInv f;
    EXPECT_EQ(f.windowTitle(), "Performa Invoice");
    EXPECT_EQ(f.L7->text(), "Performa Invoice");
    EXPECT_EQ(f.cmdnew->text(), "&NEW");
    EXPECT_FALSE(f.Pt2->isEnabled());
    EXPECT_EQ(f.LV1->columnCount(), 19);
    EXPECT_EQ(f.lVBatch->columnCount(), 11);
    EXPECT_EQ(f.txtSMan->count(), 2);
    EXPECT_EQ(f.txtSMan->currentText(), "S1") << "by code, the first chosen";
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
}

TEST_F(PerformaInvForm, NewPastTheLastNumberSaysTheSeriesIsFull) {
    db.exec(
        QStringLiteral("INSERT INTO PerForma (SR, Billno, Acname) VALUES ('S', 'M99999', 'X')"));
    frmPerformaInv f;
    f.cmdnew->click();
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].contains("number series is full"))
        << inst.prompts.told[0].toStdString();
    EXPECT_EQ(f.cmdnew->text(), "&NEW");
    EXPECT_FALSE(f.Pt2->isEnabled());
    EXPECT_EQ(f.txtBillno->text(), "");
}

TEST_F(PerformaInvForm, ColoursOfTblColourOrTheDesignColours) {
    {
        frmPerformaInv plain;
        EXPECT_FALSE(plain.styleSheet().contains("#frmPerformaInv { background-color: rgb(255"));
    }
    gMainConn.exec(
        QStringLiteral("INSERT INTO TblColour (FormName, FormColor, ButtonColor) VALUES "
                       "('Performa Inv', '12640511', '255')"));
    frmPerformaInv f;
    EXPECT_TRUE(
        f.styleSheet().contains("#frmPerformaInv { background-color: rgb(255, 224, 192); }"))
        << f.styleSheet().toStdString();
    EXPECT_TRUE(f.styleSheet().contains("#cmdSavePrint { background-color: rgb(255, 0, 0); }"));
}

TEST_F(PerformaInvForm, AProformaTypedByKeysIsStoredAndTheScreenReset) {
    frmPerformaInv f;
    SHOW_OR_SKIP(f);
    typeTwoLines(f);
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(f.txtBillno->text(), "M00001");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(7), "525.00") << "5 at the item's sale rate";
    EXPECT_EQ(f.txtSAmt->text(), "725");
    EXPECT_EQ(f.txtTaxAmt->text(), "104.5");
    EXPECT_EQ(f.txtBamt->text(), "829.5");
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 3);
    EXPECT_DOUBLE_EQ(curQty("G001", "G1"), 98);
    EXPECT_EQ(NullText(value("SELECT LotNo FROM Sld WHERE ICode = 'A001'")), "7001")
        << "the typed batch with its details";
    // The bill discount, then Save.
    fill(f.txtDiscRate, QStringLiteral("10"));
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "cmdnew");
    EXPECT_EQ(f.txtDiscAmt->text(), "72.5");
    fill(f.txtRecAmt, QStringLiteral("100"));
    save(f);
    EXPECT_EQ(inst.prompts.told, QStringList());
    const QList<QVariantList> h = db.rows(QStringLiteral(
        "SELECT SR, Acno, Acname, Add1, Samt, Discount, TaxAmt, Bamt, RecAmt, BalAmt, DiscRate, "
        "SMAN, InvUser FROM PerForma WHERE Billno = 'M00001'"));
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(NullText(h[0][0]), "S");
    EXPECT_EQ(NullText(h[0][1]), "CUST01");
    EXPECT_EQ(NullText(h[0][2]), "GOOD CUSTOMER");
    EXPECT_EQ(NullText(h[0][3]), "SHOP LANE");
    EXPECT_DOUBLE_EQ(NullVal(h[0][4]), 725);
    EXPECT_DOUBLE_EQ(NullVal(h[0][5]), 72.5);
    EXPECT_DOUBLE_EQ(NullVal(h[0][6]), 104.5);
    EXPECT_DOUBLE_EQ(NullVal(h[0][7]), 757);
    EXPECT_DOUBLE_EQ(NullVal(h[0][8]), 100);
    EXPECT_DOUBLE_EQ(NullVal(h[0][9]), 657);
    EXPECT_DOUBLE_EQ(NullVal(h[0][10]), 10);
    EXPECT_EQ(NullText(h[0][11]), "S1");
    EXPECT_EQ(NullText(h[0][12]), "ADMIN");
    EXPECT_EQ(logRows("M00001", "Create", "PerForma"), 1);
    // The screen after the save.
    EXPECT_EQ(f.cmdnew->text(), "&NEW");
    EXPECT_FALSE(f.Pt2->isEnabled());
    EXPECT_EQ(f.txtBillno->text(), "");
    EXPECT_EQ(f.txtAcName->text(), "");
    EXPECT_EQ(f.txtBamt->text(), "");
    EXPECT_EQ(f.txtRemark->text(), " ");
    EXPECT_EQ(f.txtAdd->text(), "SHOP LANE");
    EXPECT_EQ(f.txtRecAmt->text(), "100");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_FALSE(f.proforma().closeRefused()) << "nothing unsaved";
}

TEST_F(PerformaInvForm, EscAfterModifyThenAddInsertsAndRemoveAsks) {
    frmPerformaInv f;
    SHOW_OR_SKIP(f);
    typeTwoLines(f);
    into(f.LV1);
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "txtICode");
    EXPECT_EQ(f.txtICode->text(), "A001");
    EXPECT_FALSE(f.txtID->text().isEmpty());
    // F2 in the quantity box lists the batches; it does not print.
    into(f.txtQty);
    press(Qt::Key_F2);
    EXPECT_TRUE(f.lVBatch->isVisible());
    EXPECT_EQ(f.lVBatch->topLevelItemCount(), 1);
    EXPECT_EQ(focusName(), "lVBatch");
    press(Qt::Key_Escape);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 0);
    into(f.txtQty);
    press(Qt::Key_Escape);
    EXPECT_EQ(focusName(), "txtICode");
    EXPECT_EQ(f.txtICode->text(), "");
    EXPECT_EQ(f.txtID->text(), "");
    typeLine(QStringLiteral("A002"), QStringLiteral("C1"), QStringLiteral("1"));
    EXPECT_EQ(f.LV1->topLevelItemCount(), 3);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Qnty FROM Sld WHERE ICode = 'A001'")), 5);

    inst.prompts.answers = {Answer::Yes};
    into(f.LV1);
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    press(Qt::Key_Delete);
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this entry ?");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 8);
}

TEST_F(PerformaInvForm, EditPicksASaleProformaFromTheFinder) {
    {
        frmPerformaInv f;
        SHOW_OR_SKIP(f);
        typeTwoLines(f);
        save(f);
    }
    db.exec(QStringLiteral("INSERT INTO PerForma (SR, Billno, Vdate, Acname) VALUES ('P', "
                           "'K00001', ?, 'SOME SUPPLIER')"),
            {SqlDateParam(QDate(2026, 12, 13))});
    RegisterDocumentFinder();
    RegisterPerformaInvoiceForm();
    FormManager& forms = FormManager::instance();
    auto* f = qobject_cast<frmPerformaInv*>(forms.open(QStringLiteral("frmPerformaInv")));
    ASSERT_TRUE(f);
    f->cmdEdit->click();
    EXPECT_TRUE(f->Pt2->isEnabled());
    EXPECT_EQ(f->cmdnew->text(), "&Save");
    auto* v = qobject_cast<frmViewer*>(forms.find(QStringLiteral("frmViewer")));
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    ASSERT_EQ(v->lv1->topLevelItemCount(), 1) << "sale proformas only";
    into(v->lv1);
    press(Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->txtBillno->text(), "M00001");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f->txtAcNo->text(), "CUST01");
    EXPECT_EQ(f->txtBamt->text(), "829.5");
    f->cmdRefresh->click();
}

TEST_F(PerformaInvForm, TheSchemeProposesFreeGoodsAndTheQuantityHintNamesIt) {
    db.exec(QStringLiteral("INSERT INTO Scheme (ICode, Bhno, SFrom, SUpto, OnQty, SQty, OnQty1, "
                           "Disc) VALUES ('G001', 'G1', ?, ?, 10, 2, 20, 5)"),
            {SqlDateParam(QDate(2026, 12, 1)), SqlDateParam(QDate(2026, 12, 31))});
    frmPerformaInv f;
    SHOW_OR_SKIP(f);
    start(f);
    enter(QStringLiteral("G001"));
    enter();
    enter(QStringLiteral("G1"));
    ASSERT_EQ(focusName(), "txtQty");
    const auto scheme = FindItemScheme(db, QStringLiteral("G001"));
    ASSERT_TRUE(scheme);
    EXPECT_EQ(f.St1->currentMessage(), "Entre Qnty " + SchemeCaption(scheme->terms));
    enter(QStringLiteral("25"));
    EXPECT_EQ(f.txtFree->text(), "4");
    EXPECT_EQ(f.txtDisc->text(), "5");
    EXPECT_EQ(f.txtTotal->text(), "2500");
}

TEST_F(PerformaInvForm, DeleteAnsweredNoClearsYesRemoves) {
    {
        frmPerformaInv f;
        SHOW_OR_SKIP(f);
        typeTwoLines(f);
        save(f);
    }
    frmPerformaInv f;
    SHOW_OR_SKIP(f);
    f.OpenPerforma(QStringLiteral("M00001"));
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f.txtAcName->text(), "GOOD CUSTOMER");
    inst.prompts.answers = {Answer::No};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Are you sure to delete    \nThis Entry  M00001");
    EXPECT_EQ(f.txtBillno->text(), "");
    EXPECT_EQ(f.cmdnew->text(), "&NEW");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);
    EXPECT_EQ(lines("M00001"), 2);

    f.OpenPerforma(QStringLiteral("M00001"));
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 0);
    EXPECT_EQ(lines("M00001"), 0);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 8);
    EXPECT_EQ(logRows("M00001", "Remove", "Performa"), 1);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
}

// This workstation's unsaved lines (a draft) are asked about on Refresh,
// Escape, Exit and the close: No keeps them on screen, Yes removes them and
// gives their stock back. New asks about a draft left from before.
TEST_F(PerformaInvForm, ADraftIsAskedAboutOnLeavingAndOnNew) {
    auto f = new frmPerformaInv;
    SHOW_OR_SKIP(*f);
    start(*f);
    typeLine(QStringLiteral("G001"), QStringLiteral("G1"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(curQty("G001", "G1"), 99);
    const QStringList drafted{kDiscardDraftQuestion};
    // Refresh and Exit answered No: the lines stay on screen.
    inst.prompts.asked.clear();
    into(f->cmdRefresh);
    enterOnButton();
    EXPECT_FALSE(f->close());
    EXPECT_EQ(inst.prompts.asked, (QStringList{kDiscardDraftQuestion, kDiscardDraftQuestion}));
    EXPECT_EQ(f->txtBillno->text(), "M00001");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    EXPECT_EQ(lines("M00001"), 1);
    // Escape answered Yes: no working line left, the stock as before.
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::Yes};
    into(f->cmdnew);
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked, drafted);
    EXPECT_EQ(lines("M00001"), 0);
    EXPECT_DOUBLE_EQ(curQty("G001", "G1"), 100);
    EXPECT_EQ(f->cmdnew->text(), "&NEW");
    EXPECT_TRUE(f->txtBillno->text().isEmpty());

    // Lines this workstation left unsaved before: New asks first; Yes goes on with them.
    ASSERT_TRUE(addLine(*proforma(), "G001", "2", "100", "G1").written);
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::Yes};
    into(f->cmdnew);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked, QStringList{LeftDraftQuestion()});
    EXPECT_EQ(f->txtBillno->text(), "M00001");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    inst.prompts.answers = {Answer::Yes};
    into(f->cmdRefresh);
    enterOnButton();
    EXPECT_EQ(lines("M00001"), 0);
    // No discards them before the number is taken.
    ASSERT_TRUE(addLine(*proforma(), "G001", "3", "100", "G1").written);
    EXPECT_DOUBLE_EQ(curQty("G001", "G1"), 97);
    inst.prompts.asked.clear();
    into(f->cmdnew);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked, QStringList{LeftDraftQuestion()});
    EXPECT_EQ(f->txtBillno->text(), "M00001");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(lines("M00001"), 0);
    EXPECT_DOUBLE_EQ(curQty("G001", "G1"), 100);

    // A stored proforma read holds no draft: it is left without a question.
    fill(f->txtAcName, QStringLiteral("GOOD CUSTOMER"));
    into(f->txtICode);
    typeLine(QStringLiteral("G001"), QStringLiteral("G1"), QStringLiteral("1"));
    f->cmdnew->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);
    f->OpenPerforma(QStringLiteral("M00001"));
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    inst.prompts.asked.clear();
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
}

TEST_F(PerformaInvForm, AllowModifyKeepsASavedProformaOpenedFromOutside) {
    {
        frmPerformaInv f;
        SHOW_OR_SKIP(f);
        typeTwoLines(f);
        save(f);
    }
    params.AllowModify = QStringLiteral("1");
    saveParams();
    inst.prompts.told.clear();
    frmPerformaInv f;
    SHOW_OR_SKIP(f);
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    f.openDocument(DocumentRequest{QStringLiteral("frmPerformaInv"), QStringLiteral("PerForma"),
                                   QString(), QStringLiteral("M00001"), QString()});
    EXPECT_EQ(focusName(), "aVdate");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.told.value(0), kProformaLocked);
    f.Pt2->setEnabled(true);
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    f.cmdModify_Click();
    f.txtQty->setText(QStringLiteral("1"));
    f.cmdAdd_Click();
    EXPECT_EQ(inst.prompts.told.value(1), kProformaLocked);
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove_Click();
    EXPECT_EQ(inst.prompts.told.value(2), kProformaLocked);
    EXPECT_EQ(lines("M00001"), 2);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Qnty FROM Sld WHERE ICode = 'A001'")), 5);
    EXPECT_EQ(logRows("M00001", "Modify", "Performa"), 0);
}

TEST_F(PerformaInvForm, PrintsByThePerFormaSetting) {
    RecordingPrinter printer;
    ScopedPrinter installed(printer);
    QStringList viewed;
    const auto viewer = ScopedHook(SetViewerHook, [&](const QString& path) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) viewed << QString::fromLatin1(file.readAll());
    });
    RegisterPerformaInvoiceForm();
    frmPerformaInv* f = nullptr;
    auto fresh = [&] {
        FormManager::instance().close(QStringLiteral("frmPerformaInv"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        saveParams();
        f = qobject_cast<frmPerformaInv*>(
            FormManager::instance().open(QStringLiteral("frmPerformaInv")));
        ASSERT_TRUE(f);
        ASSERT_TRUE(show(*f));
    };
    // An empty list prints nothing and saves nothing.
    params.PerForma = QStringLiteral("PerForma1");
    fresh();
    f->cmdSavePrint->click();
    EXPECT_EQ(f->cmdnew->text(), "&NEW");
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    EXPECT_TRUE(viewed.isEmpty());

    // The text bill of the proforma just saved, in the viewer.
    typeTwoLines(*f);
    f->cmdSavePrint->click();
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_TRUE(viewed[0].contains("Performa")) << viewed[0].toStdString();
    EXPECT_TRUE(viewed[0].contains("00001"));
    EXPECT_TRUE(viewed[0].contains("BLUE SHIRT"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma WHERE Billno = 'M00001'"), 1);

    params.PerForma = QStringLiteral("PerForma2");
    fresh();
    typeTwoLines(*f);
    f->Printf2->trigger();
    ASSERT_EQ(viewed.size(), 2);
    EXPECT_TRUE(viewed[1].contains("ESTIMATE"));
    EXPECT_TRUE(printer.printed.isEmpty()) << "the viewer prints, not the command";

    // The template: a preview with the button, the printer with F2.
    params.PerForma = QStringLiteral("RPTFormat");
    params.RPTPerforma = kProformaInvoiceTemplate;
    fresh();
    typeTwoLines(*f);
    f->cmdSavePrint->click();
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w)) preview = d;
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), "Performa Invoice");
    const PreparedReport r =
        PrepareReport(LoadTemplate(kProformaInvoiceTemplate), gTempConn,
                      QStringLiteral("Select * from LocalSale Order by PageNo"));
    ASSERT_FALSE(r.pages.isEmpty());
    const QString page = PageText(r.pages.first());
    EXPECT_TRUE(page.contains("M00003")) << page.toStdString();
    EXPECT_TRUE(page.contains("SUGAR"));
    preview->close();
    EXPECT_TRUE(printer.printed.isEmpty());
    fresh();
    typeTwoLines(*f);
    into(f->txtICode);
    press(Qt::Key_F2);
    EXPECT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 4);

    // No template: the message after staging.
    params.RPTPerforma.clear();
    fresh();
    typeTwoLines(*f);
    inst.prompts.told.clear();
    f->cmdSavePrint->click();
    EXPECT_EQ(inst.prompts.told, QStringList{"Invalid File Name!!\r Please Define File !! System "
                                             "Parameter"});
    EXPECT_EQ(NullText(gTempConn.scalar(QStringLiteral("SELECT BILLNO FROM LOCALSALE"))), "M00005");

    // An unlisted setting saves, prints nothing and says where the format
    // is chosen.
    params.PerForma = QStringLiteral("Other");
    fresh();
    typeTwoLines(*f);
    inst.prompts.told.clear();
    f->cmdSavePrint->click();
    EXPECT_EQ(inst.prompts.told, QStringList{NoPrintLayoutText("Other", "Performa Inv")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 6);
    EXPECT_EQ(viewed.size(), 2);
    EXPECT_EQ(printer.printed.size(), 1);

    // Lines left unsaved, listed on a fresh screen, nothing saved on it.
    fresh();
    ASSERT_TRUE(addLine(*proforma(), "G001", "1", "100", "G1").written);
    f->OpenPerforma(QStringLiteral("M00007"));
    ASSERT_EQ(f->LV1->topLevelItemCount(), 1);
    inst.prompts.told.clear();
    f->cmdSavePrint->click();
    EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Billno !!"});
    f->cmdRefresh->click();
}

TEST_F(PerformaInvForm, ExportWritesTheLinesAndReportsAFailure) {
    QStringList opened;
    const auto hook = ScopedHook(SetOpenDocumentHook, [&](const QString& target) {
        opened << target;
        return true;
    });
    frmPerformaInv f;
    SHOW_OR_SKIP(f);
    typeTwoLines(f);
    f.cmdExport->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));
    inst.prompts.told.clear();
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "BILLNO");
    EXPECT_EQ(c.value("G1"), "UNIT");
    EXPECT_EQ(c.value("N1"), "nRATE");
    EXPECT_EQ(c.value("A2"), "");
    EXPECT_EQ(c.value("A3"), "M00001");
    EXPECT_EQ(c.value("B3"), "A001");
    EXPECT_EQ(c.value("G3"), "NOS");
    EXPECT_EQ(c.value("B4"), "G001");
    EXPECT_EQ(c.value("F4"), "200");
    EXPECT_EQ(xlsxSheet(opened[0], "Sheet1").cells.value("F4").type, "n");

    // The export folder cannot be made: a file stands in its place.
    QDir(ExportFolder()).removeRecursively();
    QFile blocker(ExportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.cmdExport->click();
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_GT(inst.prompts.told[0].size(), 8) << "and why";
    QFile::remove(ExportFolder());
    EXPECT_EQ(opened.size(), 1);
}

}  // namespace

// Figures typed into the proforma's entry row reach the stored line as the
// numbers they are; figures no shop means are told naming their box, the
// cursor goes back there, and no line and no stock change.
TEST_F(PerformaInvForm, TypedFiguresReachTheLineOrAreRefusedByKeys) {
    struct Case {
        const char* what;
        QString qty, free, rate, disc;
        QString told;  // "" : the line is written
        QString box;   // where the cursor is after a refusal
        double qnty = 0, storedRate = 0;
    };
    const QString tooLarge = QStringLiteral(" is too large (above 1,00,00,00,000) !!");
    const QList<Case> cases{
        {"grouped quantity", "1,299", "", "", "", "", "", 1299, 100},
        {"grouped rate", "2", "", "1,250", "", "", "", 2, 1250},
        {"Indian grouping", "1,50,000", "", "", "", "", "", 150000, 100},
        {"a comma that groups nothing", "12,34", "", "", "", "Invalid Data", "txtQty"},
        {"discount above 100 %", "1", "", "", "150", "Disc% must be from 0 to 100 % !!", "txtDisc"},
        {"a quantity below 0 with free goods", "-1", "2", "", "", "Qty must be more than 0 !!",
         "txtQty"},
        {"a quantity past the bound", "10000000000", "", "", "", "Qty" + tooLarge, "txtQty"},
        {"a rate past the bound", "1", "", "10000000000", "", "Rate" + tooLarge, "txtRate"},
    };
    const QStringList tables{"Sld", "Batch", "Product"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM Sld");
        frmPerformaInv f;
        SHOW_OR_SKIP(f);
        const QStringList before = TableRows(db, tables);
        into(f.cmdnew);
        press(Qt::Key_Space);  // New
        ASSERT_EQ(focusName(), "txtAcName");
        enter(QStringLiteral("GOOD CUSTOMER"));
        enter();
        enter();
        enter();
        ASSERT_EQ(focusName(), "txtICode");
        enter(QStringLiteral("G001"));
        enter();
        ASSERT_EQ(focusName(), "txtBHNo");
        enter(QStringLiteral("G1"));
        inst.prompts.told.clear();
        const QList<QPair<QLineEdit*, QString>> boxes{
            {f.txtQty, c.qty}, {f.txtFree, c.free}, {f.txtRate, c.rate}, {f.txtDisc, c.disc}};
        for (const auto& [box, text] : boxes) {
            if (!inst.prompts.told.isEmpty()) break;
            ASSERT_EQ(focus(), box);
            if (!text.isEmpty()) fill(box, text);
            press(Qt::Key_Return);
        }
        if (inst.prompts.told.isEmpty()) {
            ASSERT_EQ(focusName(), "cmdAdd");
            press(Qt::Key_Space);
        }
        if (c.told.isEmpty()) {
            EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("; ").toStdString();
            const QList<QVariantList> rows = db.rows("SELECT Qnty, Rate, Total FROM Sld");
            ASSERT_EQ(rows.size(), 1);
            EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), c.qnty);
            EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), c.storedRate);
            EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), c.qnty * c.storedRate);
            EXPECT_EQ(focusName(), "txtICode");
            continue;
        }
        EXPECT_EQ(inst.prompts.told, QStringList{c.told});
        EXPECT_EQ(focusName(), c.box);
        EXPECT_EQ(TableRows(db, tables), before);
    }
}

// The bill discount: a percent no shop means is told naming the box and the
// totals keep what they were.
TEST_F(PerformaInvForm, ADiscountNoShopMeansIsRefusedByKeys) {
    frmPerformaInv f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    press(Qt::Key_Space);
    enter(QStringLiteral("GOOD CUSTOMER"));
    enter();
    enter();
    enter();
    ASSERT_EQ(focusName(), "txtICode");
    enter(QStringLiteral("G001"));
    enter();
    enter(QStringLiteral("G1"));
    enter(QStringLiteral("2"));
    into(f.cmdAdd);
    press(Qt::Key_Space);
    ASSERT_EQ(f.txtBamt->text(), "210");
    for (const QString& text : {QStringLiteral("150"), QStringLiteral("-1")}) {
        SCOPED_TRACE(text.toStdString());
        inst.prompts.told.clear();
        fill(f.txtDiscRate, text);
        press(Qt::Key_Return);
        EXPECT_EQ(inst.prompts.told, QStringList{"Discount @ must be from 0 to 100 % !!"});
        EXPECT_EQ(focusName(), "txtDiscRate");
        EXPECT_EQ(f.txtBamt->text(), "210");
    }
    fill(f.txtDiscRate, QStringLiteral("10"));
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtDiscAmt->text(), "20");
}

// A stored proforma opened, its lines changed (one added, one removed, one
// typed and not added yet) and left by Refresh, Escape, Exit or the window's
// close answered Yes: the discard question, and every column of the
// proforma, its lines, the batches and items as before. Opened and left
// without a change: nothing asked, nothing left behind.
TEST_F(PerformaInvForm, LeavingAChangedStoredProformaLeavesItAsStored) {
    {
        frmPerformaInv f;
        SHOW_OR_SKIP(f);
        typeTwoLines(f);
        save(f);
    }
    ASSERT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);
    // Every item's stock as its batches sum it, as any save leaves it.
    db.exec(
        "UPDATE Product SET CurQty = (SELECT SUM(CurQty) FROM Batch WHERE Batch.ICode = "
        "Product.ICode) WHERE EXISTS (SELECT 1 FROM Batch WHERE Batch.ICode = Product.ICode)");
    const QStringList tables{"PerForma", "Sld", "Batch", "Product", "DRAFTBATCH", "DOCSTAMP"};
    const QString before = EveryRow(db, tables);
    for (const LeaveBy by : {LeaveBy::Refresh, LeaveBy::Escape, LeaveBy::Exit, LeaveBy::Close}) {
        SCOPED_TRACE(LeaveName(by));
        frmPerformaInv f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        // As Edit opens it: the entry enabled, the finder's pick opened.
        f.Pt1->setEnabled(true);
        f.Pt2->setEnabled(true);
        f.OpenPerforma(QStringLiteral("M00001"));
        ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
        into(f.txtICode);
        typeLine(QStringLiteral("A002"), QStringLiteral("C1"), QStringLiteral("1"));
        ASSERT_EQ(f.LV1->topLevelItemCount(), 3);
        inst.prompts.answers = {Answer::Yes};
        into(f.LV1);
        f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
        press(Qt::Key_Delete);
        ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
        into(f.txtICode);
        type("G001");
        inst.prompts.asked.clear();
        inst.prompts.answers = {Answer::Yes};
        switch (by) {
            case LeaveBy::Refresh:
                into(f.cmdRefresh);
                enterOnButton();
                break;
            case LeaveBy::Escape:
                into(f.cmdnew);
                press(Qt::Key_Escape);
                break;
            case LeaveBy::Exit:
                into(f.cmdLogOff);
                enterOnButton();
                break;
            case LeaveBy::Close:
                f.close();
                break;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
        EXPECT_EQ(RowsDiffer(before, EveryRow(db, tables)), "");
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
        f.close();
    }
    frmPerformaInv f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    f.OpenPerforma(QStringLiteral("M00001"));
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE WorkCopy = 1"), 2);
    inst.prompts.asked.clear();
    into(f.cmdRefresh);
    enterOnButton();
    EXPECT_TRUE(inst.prompts.asked.isEmpty()) << inst.prompts.asked.join("; ").toStdString();
    EXPECT_EQ(RowsDiffer(before, EveryRow(db, tables)), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
}

// A delete of a proforma another workstation saved again meanwhile is
// refused and only told: nothing deleted, no choice to keep anything, the
// stored proforma shown as it is now.
TEST_F(PerformaInvForm, ARefusedDeleteIsOnlyToldAndShowsTheStoredProforma) {
    {
        frmPerformaInv f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        typeTwoLines(f);
        save(f);
    }
    frmPerformaInv f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    f.OpenPerforma(QStringLiteral("M00001"));
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    {
        const Db other = OpenDatabase(inst.settings(), db.recordedName(), "proforma_till2");
        ProformaInvoice p(other, gMainConn, QStringLiteral("TILL-2"), QStringLiteral("ADMIN"));
        p.applySettings(defaults());
        ASSERT_TRUE(p.read(QStringLiteral("M00001")));
        ASSERT_TRUE(addLine(p, "A002", "1", "200", "C1").written);
        ASSERT_TRUE(std::holds_alternative<SavedProforma>(p.save()));
    }
    const QString stored = EveryRow(db, {"PerForma", "Batch", "Product"});
    inst.prompts.asked.clear();
    inst.prompts.told.clear();
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked, QStringList{DeleteEntryQuestion("M00001")});
    EXPECT_EQ(inst.prompts.told,
              QStringList{DeleteRefusedText(guarded::proformaInvoice(), "M00001")});
    EXPECT_EQ(RowsDiffer(stored, EveryRow(db, {"PerForma", "Batch", "Product"})), "");
    EXPECT_EQ(lines("M00001"), 3);
    EXPECT_EQ(f.txtBillno->text(), "M00001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 3);
    inst.prompts.asked.clear();
    f.close();
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
}
