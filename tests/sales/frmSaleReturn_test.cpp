// The sale return screen driven by keys alone; the stored rows read back.
#include "sales/frmSaleReturn.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "billing/sale_finder.h"
#include "common/clock.h"
#include "common/text_format.h"
#include "form_keys.h"
#include "layout_check.h"
#include "leaving_documents.h"
#include "posting/working_drafts.h"
#include "printing/frmViewer.h"
#include "printing/pdf_export_ui.h"
#include "printing/report_render_ui.h"
#include "printing/report_stream.h"
#include "sale_return_fixture.h"
#include "sales/sale_return_print_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

using namespace form_keys;

namespace {

struct SaleReturnScreen : SaleReturnFixture {
    QStringList viewed;
    struct Sent {
        QString to, subject, file;
        bool fileThere = false;
    };
    QList<Sent> sent;

    void SetUp() override {
        SaleReturnFixture::SetUp();
        gInstDir = QStringLiteral("R1");
        gComputerName = QStringLiteral("TILL-1");
        gUserName = QStringLiteral("RAVI");
        parameters([](Parameters&) {});
        SetViewerHook([this](const QString& path) { viewed << path; });
        SetReturnMailSender(
            [this](const QString& to, const QString& subject, const QString&, const QString& file) {
                sent.append({to, subject, file, QFile::exists(file)});
                return true;
            });
        QFile dev(QDir(inst.folder()).filePath("DEV.txt"));
        if (dev.open(QIODevice::WriteOnly)) dev.close();
    }
    void TearDown() override {
        SetViewerHook(nullptr);
        SetReturnMailSender(nullptr);
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    template <typename F>
    void parameters(F change) {
        Parameters p;
        p.SaleRate = QStringLiteral("SRate");
        p.Roundf = QStringLiteral("1");
        p.SaleReturnFormat = QStringLiteral("SRFormat1");
        change(p);
        SaveParameters(gMainConn, gInstDir, p);
    }
    static void settle() { form_keys::settle(); }
    QString told() const {
        return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last();
    }
    // One line by keys: code, the batch list, quantity, Add.
    void lineByKeys(frmSaleReturn& f, const QString& code, const QString& qty) {
        into(f.txtICode);
        type(code);
        press(Qt::Key_Return);  // the name
        press(Qt::Key_Return);  // two batches: the list, else the batch box
        settle();
        if (focus() == f.txtBHNo) press(Qt::Key_Return);  // empty: the batch list
        settle();
        press(Qt::Key_End);  // the last batch (B1 of A001)
        press(Qt::Key_Return);
        settle();
        type(qty);
        press(Qt::Key_Return);  // free
        press(Qt::Key_Return);  // the rate is locked: discount
        press(Qt::Key_Return);  // Add
        enterOnButton();
        settle();
    }
};

}  // namespace

TEST_F(SaleReturnScreen, AReturnByKeysSavedAndReadBack) {
    auto* f = new frmSaleReturn;
    SHOW_OR_SKIP(*f);
    settle();
    EXPECT_EQ(f->windowTitle(), "Sale Return Entry ");
    EXPECT_EQ(f->txtSR->text(), "L");
    EXPECT_EQ(f->txtBillno->text(), "L0000001");
    EXPECT_EQ(f->txtAcName->text(), "CASH IN HAND");
    EXPECT_EQ(f->txtAcNo->text(), "CASH");
    EXPECT_EQ(f->txtCustomerType->text(), "Local");
    EXPECT_TRUE(f->OpCash->isChecked());
    EXPECT_FALSE(f->txtRate->isEnabled());
    f->resize(1366, 768);
    settle();
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join("; ").toStdString();

    into(f->txtICode);
    type("A001");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtIName);
    EXPECT_EQ(f->St1->text(),
              "Entre Item Name , Press F10 for New Item Entry, Press F4 for Select Item From List");
    EXPECT_EQ(f->txtIName->text(), "BLUE SHIRT");
    press(Qt::Key_Return);  // two batches: the list takes the focus
    settle();
    EXPECT_EQ(focus(), f->lVBatch);
    EXPECT_EQ(f->lVBatch->topLevelItemCount(), 2) << "B0 without stock too";
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(focus(), f->txtQty);
    EXPECT_EQ(f->txtBHNo->text(), "B1");
    EXPECT_EQ(f->txtRate->text(), "100");
    type("10");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtFree);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtDisc);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->cmdAdd);
    enterOnButton();
    settle();
    EXPECT_EQ(focus(), f->txtICode);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 15);
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f->txtTotalQty->text(), "10");
    EXPECT_EQ(f->txtBamt->text(), "1180");
    EXPECT_EQ(f->txtSGSTAmt->text(), "90");

    // The account by name, credit, then Save.
    fill(f->txtAcName, "RAM TRADERS");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(f->txtAcNo->text(), "C1");
    into(f->OpCredit);
    press(Qt::Key_Space);
    fill(f->txtRefNo, "BILL 12");
    fill(f->txtRecAmt, "180");
    into(f->cmdNew);
    enterOnButton();
    settle();
    const QList<QVariantList> h =
        db.rows("SELECT Billno, Acno, Pamt_type, Bamt, RecAmt, BalAmt, InvUser FROM SalR");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0][0].toString(), "L0000001");
    EXPECT_EQ(h[0][1].toString(), "C1");
    EXPECT_EQ(h[0][2].toString(), "Credit");
    EXPECT_DOUBLE_EQ(h[0][3].toDouble(), 1180);
    EXPECT_DOUBLE_EQ(h[0][5].toDouble(), 1000);
    EXPECT_EQ(h[0][6].toString(), "RAVI");
    EXPECT_EQ(gMainConn.scalar("SELECT Remark FROM ViewLog WHERE Disc = 'Create'").toString(),
              "BILL 12");
    EXPECT_EQ(f->txtBillno->text(), "L0000002");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(f->txtTotalQty->text(), "0") << "nothing of the saved return's lines";

    // Reopened by number: its lines and totals; a line added, Esc in a Modify ends it.
    fill(f->txtBillno, "L0000001");
    settle();
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f->txtBamt->text(), "1180");
    EXPECT_TRUE(f->OpCredit->isChecked());
    f->LV1->setCurrentItem(f->LV1->topLevelItem(0));
    f->cmdModify_Click();
    EXPECT_EQ(f->entry().mode, "Edit");
    into(f->txtQty);
    press(Qt::Key_Escape);
    EXPECT_EQ(f->entry().mode, "New");
    EXPECT_EQ(focus(), f->txtICode);

    // Leaving a new return with lines asks first: Refresh and Exit answered
    // No keep them; Escape answered Yes removes them and gives their stock back.
    f->cmdRefresh_Click();
    lineByKeys(*f, "A002", "1");
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000002'"), 1);
    EXPECT_DOUBLE_EQ(curQty("A002", "C1"), 4);
    inst.prompts.asked.clear();
    into(f->cmdRefresh);
    enterOnButton();
    f->close();
    settle();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(inst.prompts.asked, QStringList(2, kDiscardDraftQuestion));
    EXPECT_EQ(f->txtBillno->text(), "L0000002");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    inst.prompts.answers = {Answer::Yes};
    into(f->cmdNew);
    press(Qt::Key_Escape);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000002'"), 0);
    EXPECT_DOUBLE_EQ(curQty("A002", "C1"), 3);
    EXPECT_EQ(f->txtBillno->text(), "L0000002");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    // A saved return opened again, a line added and left unsaved: the added
    // line (on the working copy, the stored return untouched) is asked about,
    // the saved ones stay.
    fill(f->txtBillno, "L0000001");
    settle();
    lineByKeys(*f, "A002", "1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000001' AND ComputerName IS NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000001' AND WorkCopy = 1"), 2);
    EXPECT_DOUBLE_EQ(curQty("A002", "C1"), 3) << "a copy's line moves no stock";
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::Yes};
    QPointer<frmSaleReturn> alive(f);
    f->close();
    settle();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000001'"), 1);
    EXPECT_DOUBLE_EQ(curQty("A002", "C1"), 3);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 15);
    if (alive) delete alive.data();
}

// A party of another state chosen after the lines: the tax shown turns into
// the IGST the save stores, by keys.
TEST_F(SaleReturnScreen, AnotherStatesPartyAfterTheLinesShowsTheIgstSaved) {
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    lineByKeys(f, "A001", "1");
    ASSERT_EQ(f.txtSGSTAmt->text(), "9");
    fill(f.txtAcName, "DELHI MART");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(f.txtCustomerType->text(), "Central");
    const QString shown[] = {f.txtIGSTAmt->text(), f.txtSGSTAmt->text(), f.txtBamt->text()};
    EXPECT_EQ(shown[0], "18");
    EXPECT_EQ(shown[1], "0");
    EXPECT_EQ(shown[2], "118");
    into(f.cmdNew);
    enterOnButton();
    settle();
    const QList<QVariantList> h = db.rows("SELECT IGSTAMT, SGSTAMT, Bamt FROM SalR");
    ASSERT_EQ(h.size(), 1) << told().toStdString();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(PlainNumber(NullVal(h[0][k])), shown[k]) << k;
    f.close();
}

// Lines this workstation left unsaved before are asked about as the screen
// proposes a new return: Yes goes on with them, No discards them.
TEST_F(SaleReturnScreen, ADraftLeftBeforeIsAskedAboutOnNew) {
    {
        auto left = entry();
        ASSERT_TRUE(addLine(*left, "A002", "2", "200", "C1").written);
    }
    EXPECT_DOUBLE_EQ(curQty("A002", "C1"), 5);
    inst.prompts.answers = {Answer::Yes};
    {
        frmSaleReturn f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        EXPECT_EQ(inst.prompts.asked, QStringList{LeftDraftQuestion()});
        EXPECT_EQ(f.txtBillno->text(), "L0000001");
        EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    }
    // Left again (the screen went without its close): No discards them.
    inst.prompts.asked.clear();
    {
        frmSaleReturn f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        EXPECT_EQ(inst.prompts.asked, QStringList{LeftDraftQuestion()});
        EXPECT_EQ(f.txtBillno->text(), "L0000001");
        EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
        EXPECT_DOUBLE_EQ(curQty("A002", "C1"), 3);
        f.close();
    }
}

// Another workstation changed the return this screen opened: the screen's
// lines go to its working copy, the stored return untouched; its save is
// refused with nothing written and the choice asked. No keeps the lines on
// screen (and the line typed in the row) as a new return; Yes shows the
// stored one.
TEST_F(SaleReturnScreen, AReturnChangedElsewhereIsLoadedOrKeptAsNew) {
    {
        auto made = entry();
        ASSERT_TRUE(addLine(*made, "A001", "1", "100", "B1").written);
        ASSERT_TRUE(SaveSaleReturn(*made, {}, ctx()).done);
    }
    const Db other = OpenDatabase(inst.settings(), db.recordedName(), "return_till2");
    auto elsewhere = [&] {
        auto e = std::make_unique<SaleLineEntry>(other, QStringLiteral("TILL-2"), SaleReturnKind());
        e->header.series = "L";
        e->header.billNo = "L0000001";
        e->header.counter = "B";
        e->header.dateText = "13/12/2026";
        e->header.acName = "RAM TRADERS";
        e->billingRate = "SRate";
        e->documentLoaded(true);
        return e;
    };
    auto stored = [&] {
        QStringList out;
        for (const char* t : {"SalR", "Sld", "LedTbl", "Batch", "Product"})
            for (const QVariantList& r : db.rows(
                     QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY id")
                         .arg(QLatin1String(t), QLatin1String(t) == QLatin1String("Sld")
                                                    ? QStringLiteral("COALESCE(WorkCopy, 0) <> 1")
                                                    : QStringLiteral("1 = 1")))) {
                QStringList cells;
                for (const QVariant& v : r) cells << NullText(v);
                out << cells.join(u'|');
            }
        return out;
    };
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    fill(f.txtBillno, "L0000001");
    settle();
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    {
        auto e = elsewhere();
        ASSERT_TRUE(addLine(*e, "A002", "1", "200", "C1").written);
        ASSERT_TRUE(SaveSaleReturn(*e, {}, ctx()).done);
    }
    const double a002 = curQty("A002", "C1");
    const QStringList theirs = stored();
    const QString question = ChangedElsewhereText(guarded::saleReturn(), "L0000001");
    inst.prompts.asked.clear();
    lineByKeys(f, "A001", "2");
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(stored(), theirs);
    // A line typed, not added yet, then Save: refused, nothing written.
    into(f.txtICode);
    type("A001");
    into(f.cmdNew);
    enterOnButton();
    settle();
    EXPECT_EQ(inst.prompts.asked, QStringList{question});
    // No (unanswered): the lines on screen under a new number of the series,
    // their stock counted from now on, the line typed still in the row.
    EXPECT_EQ(f.txtBillno->text(), "L0000002");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 9);
    EXPECT_EQ(f.txtICode->text(), "A001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000001'"), 2);
    into(f.txtICode);
    press(Qt::Key_Return);  // the name
    press(Qt::Key_Return);  // the batch list
    settle();
    if (focus() == f.txtBHNo) press(Qt::Key_Return);
    settle();
    press(Qt::Key_End);
    press(Qt::Key_Return);
    settle();
    type("4");
    into(f.cmdAdd);
    enterOnButton();
    into(f.cmdNew);
    enterOnButton();
    settle();
    EXPECT_DOUBLE_EQ(value("SELECT SUM(Qnty) FROM Sld WHERE Billno = 'L0000002'").toDouble(), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR"), 2);
    EXPECT_DOUBLE_EQ(curQty("A002", "C1"), a002);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);

    // Opened again and deleted elsewhere meanwhile: Yes shows the stored
    // return, which is gone.
    fill(f.txtBillno, "L0000001");
    settle();
    {
        auto e = elsewhere();
        inst.prompts.answers = {Answer::Yes};
        ASSERT_TRUE(DeleteSaleReturn(*e, ctx()).done);
    }
    inst.prompts.asked.clear();
    inst.prompts.told.clear();
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdNew);
    enterOnButton();
    settle();
    EXPECT_EQ(inst.prompts.asked, QStringList{question});
    EXPECT_EQ(inst.prompts.told, QStringList{DeletedElsewhereText(guarded::saleReturn(), "L0000001")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR WHERE Billno = 'L0000001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000001'"), 0);
    EXPECT_EQ(f.txtBillno->text(), "L0000003");
    f.close();
}

TEST_F(SaleReturnScreen, PrintAndMailTheReturnJustSaved) {
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    // "SRFormat1": the note of the return just saved in the viewer.
    lineByKeys(f, "A001", "1");
    into(f.cmdSavePrint);
    enterOnButton();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR"), 1);
    ASSERT_EQ(viewed.size(), 1);
    QFile dev(QDir(inst.folder()).filePath("DEV.txt"));
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dev.readAll().contains("L0000001"));
    dev.close();
    // A second print: nothing to save, and no return to print.
    into(f.cmdSavePrint);
    enterOnButton();
    settle();
    ASSERT_GE(inst.prompts.told.size(), 2);
    EXPECT_EQ(inst.prompts.told[inst.prompts.told.size() - 2], "No Records For Save !! ");
    EXPECT_EQ(told(), "Invalid Bill No !!");
    EXPECT_EQ(viewed.size(), 1);

    // "RPTFormat" with a blank template: the file message, no print.
    parameters([](Parameters& p) { p.SaleReturnFormat = "RPTFormat"; });
    f.LoadReturnSettings();
    lineByKeys(f, "A001", "1");
    f.cmdSavePrint_Click();
    settle();
    EXPECT_TRUE(told().startsWith("Invalid File Name!!"));
    // With the template "SALR": previewed, titled "Sale Invoice".
    QDir(inst.folder()).mkpath("templates");
    QFile shipped(":/templates/SaleReturn.rpt");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QFile tpl(QDir(inst.folder()).filePath("templates/SALR"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write(shipped.readAll());
    tpl.close();
    parameters([](Parameters& p) {
        p.SaleReturnFormat = "RPTFormat";
        p.RPTSalR = "SALR";
    });
    f.LoadReturnSettings();
    lineByKeys(f, "A001", "1");
    f.cmdSavePrint_Click();
    settle();
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) preview = d;
    ASSERT_TRUE(preview) << told().toStdString();
    EXPECT_EQ(preview->windowTitle(), "Sale Invoice");
    preview->close();
    settle();
    ASSERT_TRUE(show(f));
    EXPECT_TRUE(f.savedNo().isEmpty());

    // Mail: a failed export sends nothing and says so.
    SetReportRenderer([](const QString&, QPagedPaintDevice&) { throw AppError("no renderer"); });
    lineByKeys(f, "A001", "1");
    fill(f.txtEmail, "asha@example.com");
    f.Command2_Click();
    settle();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(told().contains("not mailed"));
    // This return's PDF; twice in a row sends it twice.
    SetReportRenderer([](const QString&, QPagedPaintDevice& d) {
        QPainter p(&d);
        p.drawText(50, 50, "credit note");
    });
    lineByKeys(f, "A001", "1");
    fill(f.txtEmail, "asha@example.com");
    f.Command2_Click();
    settle();
    f.Command2_Click();
    settle();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].to, "asha@example.com");
    EXPECT_EQ(sent[0].subject, "Credit note copy, Credit note no.   & L0000005");
    EXPECT_EQ(sent[1].subject, sent[0].subject);
    EXPECT_TRUE(sent[0].fileThere);
    EXPECT_TRUE(sent[0].file.contains("L0000005"));
    EXPECT_EQ(told(), "Mail process done ");
    InstallReportRenderer();
    // Mail with a blank template: the file message, nothing sent.
    parameters([](Parameters& p) { p.SaleReturnFormat = "SRFormat1"; });
    f.LoadReturnSettings();
    f.Command2_Click();
    settle();
    EXPECT_TRUE(told().startsWith("Invalid File Name!!"));
    EXPECT_EQ(sent.size(), 2);
    // "WFormat1": a message naming it, nothing printed.
    parameters([](Parameters& p) { p.SaleReturnFormat = "WFormat1"; });
    f.LoadReturnSettings();
    lineByKeys(f, "A001", "1");
    const int views = int(viewed.size());
    f.cmdSavePrint_Click();
    settle();
    EXPECT_TRUE(told().contains("WFormat1"));
    EXPECT_EQ(viewed.size(), views);
    // A format without a layout: said, with where another is chosen.
    parameters([](Parameters& p) { p.SaleReturnFormat = "SRFormat2"; });
    f.LoadReturnSettings();
    lineByKeys(f, "A001", "1");
    f.cmdSavePrint_Click();
    settle();
    EXPECT_EQ(told(), NoPrintLayoutText("SRFormat2", "Sale Return"));
    EXPECT_EQ(viewed.size(), views);
    f.close();
}

TEST_F(SaleReturnScreen, TheFinderOpensAndAdjustedReturnsStayShut) {
    // Two saved returns; a sale adjusted the second.
    for (int i = 0; i < 2; ++i) {
        auto e = entry();
        ASSERT_TRUE(addLine(*e, "A001", "1", "100", "B1").written);
        ASSERT_TRUE(SaveSaleReturn(*e, {}, ctx()).done);
    }
    db.exec(
        "INSERT INTO Sale (Billno, SR, DRCRNo, DrCr) VALUES ('S000000007', 'S', 'L0000002', 300)");
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    EXPECT_EQ(f.txtBillno->text(), "L0000003");
    f.openDocument({"frmSaleReturn", "SaleReturn", "", "L0000001", "frmViewer"});
    settle();
    EXPECT_EQ(f.txtBillno->text(), "L0000001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(focus(), f.txtRefNo);
    f.openDocument({"frmSaleReturn", "SaleReturn", "", "L0000002", "frmViewer"});
    settle();
    EXPECT_TRUE(told().contains(" S000000007 - 300 | "));
    EXPECT_EQ(f.txtBillno->text(), "L0000003") << "nothing opened: a new return";

    // Deleting the open return: No keeps it, Yes removes it.
    f.openDocument({"frmSaleReturn", "SaleReturn", "", "L0000001", "frmViewer"});
    settle();
    inst.prompts.answers = {Answer::No};
    f.cmdDelete_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR"), 2);
    f.openDocument({"frmSaleReturn", "SaleReturn", "", "L0000001", "frmViewer"});
    settle();
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete_Click();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR WHERE Billno = 'L0000001'"), 0);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 6);

    // The shop customer's "Update": a short mobile is refused, a full one stored.
    fill(f.txtMobile, "98765");
    f.Command6->click();
    EXPECT_EQ(told(), "Invalid Mobile No ");
    EXPECT_EQ(focus(), f.txtMobile);
    fill(f.txtMobile, "9876543210");
    fill(f.txtCustomerName, "ASHA");
    f.Command6->click();
    EXPECT_EQ(told(), "Updated");
    EXPECT_EQ(value("SELECT CName FROM CUSTOMER WHERE Mobile = '9876543210'").toString(), "ASHA");

    // AllowModify 1: the number box, Edit and Delete locked.
    parameters([](Parameters& p) { p.AllowModify = "1"; });
    f.LoadReturnSettings();
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    EXPECT_FALSE(f.txtBillno->isEnabled());
    f.cmdRefresh_Click();
    EXPECT_FALSE(f.txtBillno->isEnabled());
    f.close();
}

TEST_F(SaleReturnScreen, TheCustomerListAndTheMobileFillTheCustomerPanel) {
    // Name order and mobile order differ: the list goes by mobile.
    db.exec(
        "INSERT INTO Customer (Mobile, CName, Email, Add1, Add2, Add3, Area, City) VALUES "
        "('9300000000', 'ANU', 'anu@x.in', 'A1', 'A2', 'A3', 'NORTH', 'PUNE'), "
        "('9100000000', 'ZOYA', 'z@x.in', 'Z1', 'Z2', 'Z3', 'SOUTH', 'GOA'), "
        "('9200000000', 'MEERA', '', 'M1', '', '', '', 'SURAT')");
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();

    // Enter on the empty mobile box shows the list; Down, Down, Enter takes its second row.
    into(f.txtMobile);
    press(Qt::Key_Return);
    ASSERT_TRUE(f.LVCustomer->isVisible());
    EXPECT_EQ(f.LVCustomer->columnCount(), 8);
    ASSERT_EQ(f.LVCustomer->topLevelItemCount(), 3);
    QStringList mobiles;
    for (int i = 0; i < 3; ++i) mobiles << f.LVCustomer->topLevelItem(i)->text(0);
    EXPECT_EQ(mobiles, QStringList({"9100000000", "9200000000", "9300000000"}));
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f.LVCustomer);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(f.LVCustomer->isVisible());
    EXPECT_EQ(focus(), f.txtMobile);
    EXPECT_EQ(f.txtMobile->text(), "9200000000");
    EXPECT_EQ(f.txtCustomerName->text(), "MEERA");
    EXPECT_EQ(f.txtCity->text(), "SURAT");

    // A known mobile typed in fills every box when the box is left; an
    // unknown one leaves them as they are.
    fill(f.txtMobile, "9300000000");
    into(f.txtCustomerName);
    const QList<QPair<QLineEdit*, QString>> shown = {
        {f.txtCustomerName, "ANU"}, {f.txtEmail, "anu@x.in"}, {f.txtAdd1, "A1"},  {f.txtAdd2, "A2"},
        {f.txtAdd3, "A3"},          {f.txtArea, "NORTH"},     {f.txtCity, "PUNE"}};
    for (const auto& [box, text] : shown)
        EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
    fill(f.txtMobile, "9999999999");
    into(f.txtCustomerName);
    for (const auto& [box, text] : shown)
        EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
    f.close();
}

// The party search listed the GST and other accounts of the books: goods
// come back from a party, so it offers the parties and cash alone.
TEST_F(SaleReturnScreen, ThePartySearchOffersPartiesNotOtherAccounts) {
    db.exec(
        "INSERT INTO Head (Acno, ACName, GName, ACType) VALUES "
        "('C3', 'RAJ STORES', 'Sundry Debtors', 'C'), "
        "('S1', 'NAVKAR TEXTILES', 'Sundry Creditors', 'S'), "
        "('C4', 'OLD PARTY', 'Sundry Debtors', ''), "
        "('IGSTS', 'IGST SALE  A/C', 'Current Liabilities', ''), "
        "('SALE', 'SALE ACCOUNT', 'Sales Accounts', ''), "
        "('RENT', 'RENT', 'InDirect Expenses', '')");
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    fill(f.txtAcName, QString());
    press(Qt::Key_Return);
    ASSERT_TRUE(f.ListofCustomer->isVisible());
    QStringList offered;
    for (int i = 0; i < f.ListofCustomer->count(); ++i) offered << f.ListofCustomer->item(i)->text();
    EXPECT_EQ(offered,
              QStringList({"CASH IN HAND", "NAVKAR TEXTILES", "OLD PARTY", "RAJ STORES"}));
    // Down into the list, the last party taken by Enter.
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f.ListofCustomer);
    press(Qt::Key_End);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(f.txtAcName->text(), "RAJ STORES");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(f.txtAcNo->text(), "C3");
    f.close();
}

TEST_F(SaleReturnScreen, TheSaleReferenceFrame) {
    db.exec(
        "INSERT INTO Sale (Billno, SR, DiscRate, Mobile) VALUES ('S000000001', 'S', 5, "
        "'9876543210')");
    db.exec(
        "INSERT INTO Sld (Billno, SR, COUNTERNO, Rec_Type, ICode, IName, Bhno, LotNo, Qnty, "
        "Free, Rate, Disc, Total, Vdate) VALUES ('S000000001', 'S', 'B', 'S', "
        "'A001', 'BLUE SHIRT', 'B1', '7001', 2, 0, 130, 10, 260, '2026-12-01')");
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    fill(f.txtRefNo, "S000000001");
    f.Command1_Click();
    settle();
    EXPECT_TRUE(f.fmSalesReturn->isVisible());
    EXPECT_EQ(f.txtSearch->text(), "S000000001");
    EXPECT_EQ(focus(), f.txtSearch);
    press(Qt::Key_Return);  // Filter
    settle();
    ASSERT_EQ(f.MSGRID->rowCount(), 4);
    EXPECT_EQ(focus(), f.MSGRID);
    // Each sum under its own heading; headings, sums and the frame's own
    // captions shown whole.
    auto cell = [&](int r, int c) { return f.MSGRID->item(r, c)->text(); };
    EXPECT_EQ(cell(3, FinderQty).toStdString(), "2");
    EXPECT_EQ(cell(3, FinderAmount).toStdString(), "260.00");
    EXPECT_TRUE(cell(3, FinderSize).isEmpty());
    EXPECT_TRUE(cell(3, FinderMobile).isEmpty());
    const QStringList problems = HeadingRowProblems(f.MSGRID) + LayoutProblems(&f);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    press(Qt::Key_Return);  // Add the first line
    settle();
    EXPECT_FALSE(f.fmSalesReturn->isVisible());
    // The bill the line came from becomes the return's reference.
    EXPECT_EQ(f.txtRefNo->text(), "S000000001");
    EXPECT_EQ(f.txtRefDate->text(), "01/12/2026");
    const QList<QVariantList> r = db.rows("SELECT Qnty, Rate, Disc FROM Sld WHERE Rec_Type = 'L'");
    ASSERT_EQ(r.size(), 1);
    EXPECT_DOUBLE_EQ(r[0][0].toDouble(), 1);
    EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 100);
    EXPECT_DOUBLE_EQ(r[0][2].toDouble(), 15);
    // The totals row adds nothing.
    f.Command1_Click();
    f.LoadSaledetails();
    f.MSGRID->setCurrentCell(3, 3);
    f.Command3_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'L'"), 1);
    // Pressed twice, the button hides the frame.
    f.Command1_Click();
    f.Command1_Click();
    EXPECT_FALSE(f.fmSalesReturn->isVisible());
    inst.prompts.answers = {Answer::Yes};
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    f.cmdRemove_Click();
    f.close();
}

TEST_F(SaleReturnScreen, EditListsReturnsAndThePickOpensOne) {
    const ScopedClock today(QDateTime(QDate(2026, 12, 13), QTime(11, 0)));
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "2", "100", "B1").written);
    ASSERT_TRUE(SaveSaleReturn(*e, {}, ctx()).done);
    RegisterDocumentFinder();
    RegisterSaleReturnForms();
    FormManager& forms = FormManager::instance();
    auto* f = qobject_cast<frmSaleReturn*>(forms.open(QStringLiteral("frmSaleReturn")));
    ASSERT_TRUE(f);
    settle();
    EXPECT_EQ(f->txtBillno->text(), "L0000002");
    f->cmdEdit_Click();
    settle();
    EXPECT_EQ(gFormMode, "SaleReturn");
    auto* v = qobject_cast<frmViewer*>(forms.find(QStringLiteral("frmViewer")));
    ASSERT_TRUE(v);
    ASSERT_EQ(v->lv1->topLevelItemCount(), 1);
    v->lv1->setCurrentItem(v->lv1->topLevelItem(0));
    v->pick();
    settle();
    EXPECT_EQ(f->txtBillno->text(), "L0000001");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f->txtBamt->text(), "236");
    for (const QString& name : forms.openForms()) forms.close(name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Figures typed into the return's entry row reach the stored line as the
// numbers they are; a return counts goods coming back, so a quantity below
// 0 is refused as the return's own rule says, naming the box, with no line
// and no stock changed.
TEST_F(SaleReturnScreen, TypedFiguresReachTheLineOrAreRefusedByKeys) {
    parameters([](Parameters& p) {
        p.FocusQty = QStringLiteral("1");
        p.ChangeSaleRate = QStringLiteral("1");
    });
    struct Case {
        const char* what;
        QString qty, free, rate, disc;
        QString told;  // "" : the line is written
        QString box;   // where the cursor is after a refusal
        double qnty = 0, storedRate = 0;
    };
    const QString tooLarge = QStringLiteral(" is too large (above 1,00,00,00,000) !!");
    const QList<Case> cases{
        {"grouped quantity", "1,299", "", "", "", "", "", 1299, 200},
        {"grouped rate", "2", "", "1,250", "", "", "", 2, 1250},
        {"Indian grouping", "1,50,000", "", "", "", "", "", 150000, 200},
        {"free goods alone", "0", "2", "", "", "", "", 0, 200},
        {"a comma that groups nothing", "12,34", "", "", "", "Invalid Data", "txtQty"},
        {"discount above 100 %", "1", "", "", "150", "Disc% must be from 0 to 100 % !!", "txtDisc"},
        {"a quantity below 0 with free goods", "-1", "2", "", "", "Qty cannot be below 0 !!",
         "txtQty"},
        {"a quantity past the bound", "10000000000", "", "", "", "Qty" + tooLarge, "txtQty"},
        {"a rate past the bound", "1", "", "10000000000", "", "Rate" + tooLarge, "txtRate"},
    };
    const QStringList tables{"Sld", "Batch", "Product"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM Sld");
        db.exec("UPDATE Batch SET CurQty = OpQty");
        frmSaleReturn f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        const QStringList before = TableRows(db, tables);
        inst.prompts.told.clear();
        // C1 by its lot: the cursor waits in the quantity.
        into(f.txtICode);
        type("7777");
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtQty);
        const QList<QPair<QLineEdit*, QString>> boxes{
            {f.txtQty, c.qty}, {f.txtFree, c.free}, {f.txtRate, c.rate}, {f.txtDisc, c.disc}};
        for (const auto& [box, text] : boxes) {
            if (!inst.prompts.told.isEmpty()) break;
            ASSERT_EQ(focus(), box);
            if (!text.isEmpty()) fill(box, text);
            press(Qt::Key_Return);
        }
        if (inst.prompts.told.isEmpty()) {
            ASSERT_EQ(focus(), f.cmdAdd);
            press(Qt::Key_Space);
        }
        if (c.told.isEmpty()) {
            EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("; ").toStdString();
            const QList<QVariantList> rows = db.rows("SELECT Qnty, Rate, Bhno FROM Sld");
            ASSERT_EQ(rows.size(), 1);
            EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), c.qnty);
            EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), c.storedRate);
            EXPECT_EQ(rows[0][2].toString(), "C1");
            continue;
        }
        EXPECT_EQ(inst.prompts.told, QStringList{c.told});
        ASSERT_TRUE(focus());
        EXPECT_EQ(focus()->objectName(), c.box);
        EXPECT_EQ(TableRows(db, tables), before);
    }
}

// The return's discount percent: one no shop means is told naming the box
// and the totals are not worked out with it.
TEST_F(SaleReturnScreen, ADiscountNoShopMeansIsRefusedByKeys) {
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    // A lot scanned with FocusQty 0 is a line at once: C1, 1 at 200.
    into(f.txtICode);
    type("7777");
    press(Qt::Key_Return);
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    ASSERT_EQ(f.txtBamt->text(), "236");
    for (const QString& text : {QStringLiteral("150"), QStringLiteral("-1")}) {
        SCOPED_TRACE(text.toStdString());
        inst.prompts.told.clear();
        fill(f.txtDiscRate, text);
        into(f.txtRecAmt);
        EXPECT_EQ(inst.prompts.told, QStringList{"Discount @ must be from 0 to 100 % !!"});
        EXPECT_EQ(focus(), f.txtDiscRate);
        EXPECT_EQ(f.txtBamt->text(), "236");
    }
    fill(f.txtDiscRate, "10");
    into(f.txtRecAmt);
    EXPECT_EQ(f.txtBamt->text(), "212");  // 180 and its 18 %, rounded
}

// A stored return opened, its lines changed (one added, one removed, one
// typed and not added yet) and left by Refresh, Escape, Exit or the window's
// close answered Yes: the discard question, and every column of the return,
// its lines and ledger, the batches and items as before. Opened and left
// without a change: nothing asked, nothing left behind.
TEST_F(SaleReturnScreen, LeavingAChangedStoredReturnLeavesItAsStored) {
    {
        auto made = entry();
        ASSERT_TRUE(addLine(*made, "A001", "2", "100", "B1").written);
        ASSERT_TRUE(addLine(*made, "A002", "1", "200", "C1").written);
        SaleReturnSaveInput in;
        in.payType = "Cash";
        ASSERT_TRUE(SaveSaleReturn(*made, in, ctx()).done);
    }
    const QStringList tables{"SalR", "Sld", "LedTbl", "Batch", "Product", "DRAFTBATCH", "DOCSTAMP"};
    const QString before = EveryRow(db, tables);
    for (const LeaveBy by : {LeaveBy::Refresh, LeaveBy::Escape, LeaveBy::Exit, LeaveBy::Close}) {
        SCOPED_TRACE(LeaveName(by));
        frmSaleReturn f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        inst.prompts.asked.clear();
        fill(f.txtBillno, "L0000001");
        settle();
        ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
        lineByKeys(f, "A002", "3");
        f.LV1->setCurrentItem(f.LV1->topLevelItem(f.LV1->topLevelItemCount() - 1));
        inst.prompts.answers = {Answer::Yes};
        f.cmdRemove_Click();
        ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
        into(f.txtICode);
        type("A001");
        inst.prompts.asked.clear();
        inst.prompts.answers = {Answer::Yes};
        switch (by) {
            case LeaveBy::Refresh:
                into(f.cmdRefresh);
                enterOnButton();
                break;
            case LeaveBy::Escape:
                into(f.cmdNew);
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
        settle();
        EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
        EXPECT_EQ(RowsDiffer(before, EveryRow(db, tables)), "");
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
        f.close();
    }
    // Opened and left as it was: nothing asked, nothing behind.
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    fill(f.txtBillno, "L0000001");
    settle();
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_GT(count("SELECT COUNT(*) FROM Sld WHERE WorkCopy = 1"), 0);
    inst.prompts.asked.clear();
    into(f.cmdRefresh);
    enterOnButton();
    settle();
    EXPECT_TRUE(inst.prompts.asked.isEmpty()) << inst.prompts.asked.join("; ").toStdString();
    EXPECT_EQ(RowsDiffer(before, EveryRow(db, tables)), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
    f.close();
}

// A delete of a return another workstation changed meanwhile is refused and
// only told: no choice to keep anything, the stored return shown as it is
// now, nothing deleted.
TEST_F(SaleReturnScreen, ARefusedDeleteIsOnlyToldAndShowsTheStoredReturn) {
    {
        auto made = entry();
        ASSERT_TRUE(addLine(*made, "A001", "1", "100", "B1").written);
        ASSERT_TRUE(SaveSaleReturn(*made, {}, ctx()).done);
    }
    frmSaleReturn f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    fill(f.txtBillno, "L0000001");
    settle();
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    lineByKeys(f, "A001", "2");
    {
        const Db other = OpenDatabase(inst.settings(), db.recordedName(), "return_till2");
        SaleLineEntry e(other, QStringLiteral("TILL-2"), SaleReturnKind());
        e.header.series = "L";
        e.header.billNo = "L0000001";
        e.header.counter = "B";
        e.header.dateText = "13/12/2026";
        e.header.acName = "RAM TRADERS";
        e.billingRate = "SRate";
        e.documentLoaded(true);
        ASSERT_TRUE(addLine(e, "A002", "1", "200", "C1").written);
        ASSERT_TRUE(SaveSaleReturn(e, {}, ctx()).done);
    }
    const QString stored = EveryRow(db, {"SalR", "LedTbl", "Batch", "Product"});
    inst.prompts.asked.clear();
    inst.prompts.told.clear();
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdDelete);
    enterOnButton();
    settle();
    EXPECT_EQ(inst.prompts.asked, QStringList{DeleteReturnQuestion("L0000001")});
    EXPECT_EQ(inst.prompts.told, QStringList{DeleteRefusedText(guarded::saleReturn(), "L0000001")});
    EXPECT_EQ(RowsDiffer(stored, EveryRow(db, {"SalR", "LedTbl", "Batch", "Product"})), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000001' AND ComputerName IS NULL"),
              2);
    // The stored return on screen, read again: both workstations' lines.
    EXPECT_EQ(f.txtBillno->text(), "L0000001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    inst.prompts.asked.clear();
    f.close();
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
}

// A batch the item does not have, typed by keys, is refused at Add naming the
// item and the batch; Save then stores nothing. The batch it has is stored.
TEST_F(SaleReturnScreen, ABatchTheItemDoesNotHaveIsRefusedByKeys) {
    item("I003", "TOWEL", "G18", 50);
    batch("I003", "T1", "9300", 4, 50, 50, 40, 40, "P00009");
    auto* f = new frmSaleReturn;
    SHOW_OR_SKIP(*f);
    settle();
    const auto typeLine = [&](const QString& bhno) {
        into(f->txtICode);
        type("I003");
        press(Qt::Key_Return);  // the name
        press(Qt::Key_Return);  // the batch box
        settle();
        ASSERT_EQ(focus(), f->txtBHNo);
        f->txtBHNo->clear();
        type(bhno);
        press(Qt::Key_Return);
        settle();
        into(f->txtQty);
        f->txtQty->clear();
        type("1");
        press(Qt::Key_Return);  // free
        press(Qt::Key_Return);  // the rate is locked: discount
        press(Qt::Key_Return);  // Add
        enterOnButton();
        settle();
    };
    typeLine("ZZ9");
    EXPECT_EQ(told(), "Batch ZZ9 of item I003 does not exist.");
    EXPECT_EQ(focus(), f->txtBHNo);
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    into(f->cmdNew);
    enterOnButton();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'ZZ9'"), 0);
    EXPECT_DOUBLE_EQ(curQty("I003", "T1"), 4);

    // The batch the item has: stored, the goods back in its stock.
    typeLine("T1");
    ASSERT_EQ(f->LV1->topLevelItemCount(), 1);
    into(f->cmdNew);
    enterOnButton();
    settle();
    const QList<QVariantList> lines =
        db.rows("SELECT ICode, Bhno, Qnty, ComputerName FROM Sld WHERE Billno = 'L0000001'");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][0].toString(), "I003");
    EXPECT_EQ(lines[0][1].toString(), "T1");
    EXPECT_DOUBLE_EQ(lines[0][2].toDouble(), 1);
    EXPECT_TRUE(NullText(lines[0][3]).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR WHERE Billno = 'L0000001'"), 1);
    EXPECT_DOUBLE_EQ(curQty("I003", "T1"), 5);
    delete f;
}
