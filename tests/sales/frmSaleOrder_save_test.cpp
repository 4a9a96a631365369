// The sale order screen's save, reading, delete, print and mail, and the
// pending order list, driven by keys; the stored rows read back.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "billing/frmSale2.h"
#include "common/clock.h"
#include "common/parameters.h"
#include "db/app_error.h"
#include "form_keys.h"
#include "layout_check.h"
#include "leaving_documents.h"
#include "printing/pdf_export_ui.h"
#include "printing/printer.h"
#include "printing/report_render_ui.h"
#include "sale_order_fixture.h"
#include "sales/frmSaleOrder.h"
#include "sales/frmSaleOrderList.h"
#include "schema/staging_file.h"
#include "shell/menu_commands.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

using namespace form_keys;

namespace {

// Drives the sale order screen, the order list and the sale bill through key presses and direct
// calls, then checks the stored rows, the messages shown and what was printed or mailed. The
// fixture seeds one shop, two accounts, a store and a delivery slot, fixes the clock and replaces
// the printer with a recording one. The tests change settings through parameters(), key an order
// with enterOrder(), and read results with told(), preview() and SQL counts. Database rows,
// connections and the install, computer and user names are shared globals, so SetUp must fill them
// before a form is created.
struct OrderScreen : SaleOrderFixture {
    // Declared ahead of scopedPrinter, which is built over it, so it is destroyed after it.
    RecordingPrinter printer;
    std::unique_ptr<ScopedPrinter> scopedPrinter;
    std::unique_ptr<ScopedClock> clock;

    void SetUp() override {
        // The base fixture goes first because the inserts below need its database.
        SaleOrderFixture::SetUp();
        // This is the key of the MComp row inserted below, and parameters() loads and saves by it,
        // so both must be in place before parameters() runs.
        gInstDir = QStringLiteral("R1");
        // Rows are marked with this workstation name; the import test looks for its lines under
        // ComputerName = 'TILL-1'.
        gComputerName = QStringLiteral("TILL-1");
        gUserName = QStringLiteral("RAVI");
        gMainConn.exec(
            "INSERT INTO MComp (INSTDIR, Company, Add1, Add2) VALUES ('R1', 'RAJ "
            "STORES', 'MG ROAD', 'PUNE')");
        parameters([](Parameters&) {});
        db.exec(
            "INSERT INTO Head (Acno, AcName, CType) VALUES ('CSALE', 'COUNTER SALE', 'Local'), "
            "('CUST01', 'RAVI TRADERS', 'Local')");
        db.exec("INSERT INTO GND (CODE, NAME, MOBILE) VALUES ('MAIN', 'MAIN STORE', '')");
        db.exec("INSERT INTO DELIVERYSCH (SCHNAME, SCHINDEX) VALUES ('MORNING', 0)");
        // A fixed time makes the stored time predictable: 14:05:09 must come back from SORD as
        // "02:05:09 PM".
        clock = std::make_unique<ScopedClock>(QDateTime(QDate(2025, 6, 10), QTime(14, 5, 9)));
        // From here a print job lands in printer.printed, where the tests count it.
        scopedPrinter = std::make_unique<ScopedPrinter>(printer);
        OpenTempConnection();
        InstallReportRenderer();
        // The import tests open screens by name through FormManager, so both sets of forms have to
        // be registered beforehand.
        RegisterBillingForms();
        RegisterSaleOrderForms();
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave its preview open, and the next test's
        // preview() would then find it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintPreviewDialog*>(w)) delete w;
        // The mail test installs a sender that captures its own local list by reference, so the
        // sender must not stay in place after that test.
        SetSaleOrderMailSender(nullptr);
        gTempConn.close();
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    // Loads the stored settings, puts three fixed values in, applies the caller's change and
    // saves. The change runs last, so it can override the three. Other settings keep what an
    // earlier call stored, so a test can alter one at a time.
    void parameters(const std::function<void(Parameters&)>& change) {
        Parameters p = LoadParameters(gMainConn, gInstDir);
        p.SaleRate = QStringLiteral("SRate");
        p.FocusQty = QStringLiteral("1");
        p.Roundf = QStringLiteral("1");
        change(p);
        SaveParameters(gMainConn, gInstDir, p);
    }
    static void settle() { form_keys::settle(); }
    // Returns the latest message, or an empty string when none was shown. Nothing clears the list
    // between steps, so an old message is still returned if the last step said nothing; compare
    // prompts.shown.size() to prove silence.
    QString told() const {
        return inst.prompts.shown.empty() ? QString() : inst.prompts.shown.back().text;
    }
    // Hidden dialogs are skipped, so null means that no preview is on screen at this moment.
    QPrintPreviewDialog* preview() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    // One line of 2 x A001 (batch B1) by keys, then the header.
    void enterOrder(frmSaleOrder& f, const QString& poNo = QStringLiteral("WA-17")) {
        into(f.txtICode);
        type("A001");
        press(Qt::Key_Return);
        press(Qt::Key_Return);  // two batches: the list
        settle();
        press(Qt::Key_Down);
        press(Qt::Key_Return);  // B1
        settle();
        type("2");
        // These four Returns walk from the quantity to the add button, which enterOnButton() then
        // presses; a field added to or taken from that path changes the number needed.
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        enterOnButton();
        settle();
        // The name alone picks the account: the saved order is expected to carry CUST01.
        fill(f.txtAcName, "RAVI TRADERS");
        fill(f.txtPONO, poNo);
        f.txtPOBy->setCurrentText("Phone");
        f.txtBranch->setCurrentText("MAIN");
        f.txtTime->setCurrentText("MORNING");
        fill(f.txtMobile, "9876543210");
        fill(f.txtCustomerName, "RAVI KUMAR");
        fill(f.txtRecAmt, "100");
        // Moves the focus out of the last box filled, so its leaving is handled before the caller
        // acts.
        into(f.txtRemark);
        settle();
    }
};

}  // namespace

// Follows one order through refusal, save, reading back, change, refused and confirmed delete,
// then a number clash. The steps build on each other: the numbers and counts expected late in the
// test depend on the earlier saves and deletes.
TEST_F(OrderScreen, SaveReadAndDeleteByKeys) {
    frmSaleOrder f;
    // The form lives on the stack, so Qt must not delete it when it closes.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    enterOrder(f, "");
    press(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(told(), "INVALID P.O. NO.!!");
    EXPECT_EQ(focus(), f.txtPONO);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 0);
    // Typed without choosing a box: the refused save has put the focus in txtPONO, which the check
    // above confirms.
    type("WA-17");
    press(Qt::Key_F5);
    settle();
    // Stops the test here if nothing was saved, because r[0] below would read past an empty
    // result.
    ASSERT_EQ(count("SELECT COUNT(*) FROM SORD"), 1) << told().toStdString();
    const QList<QVariantList> r = db.rows(
        "SELECT Billno, Acno, PONO, POBY, GODOWN, DELIVERYTIME, RecAmt, Mobile, InvTime, "
        "Bamt FROM SORD");
    EXPECT_EQ(r[0][0].toString(), "SO00000001");
    EXPECT_EQ(r[0][1].toString(), "CUST01");
    EXPECT_EQ(r[0][2].toString(), "WA-17");
    EXPECT_EQ(r[0][3].toString(), "Phone");
    EXPECT_EQ(r[0][4].toString(), "MAIN");
    EXPECT_EQ(r[0][5].toString(), "MORNING");
    EXPECT_EQ(r[0][6].toDouble(), 100);
    EXPECT_EQ(r[0][7].toString(), "9876543210");
    EXPECT_EQ(r[0][8].toString(), "02:05:09 PM");
    EXPECT_EQ(r[0][9].toDouble(), 236);
    // Counter 'B' marks the lines of a stored order, while an order still being entered has
    // counter "1".
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000001' AND COUNTERNO = 'B'"), 1);
    // Ready for the next order.
    EXPECT_EQ(f.txtBillno->text(), "SO00000002");
    EXPECT_EQ(f.txtMobile->text(), "");
    EXPECT_EQ(f.txtAcNo->text(), "CSALE");
    EXPECT_EQ(f.txtAcName->text(), "COUNTER SALE");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_EQ(f.txtTotalQty->text(), "Total Qty:0") << "nothing of the saved order's lines";
    EXPECT_EQ(focus(), f.txtPOBy);

    // Typing the number reads the order back.
    fill(f.txtBillno, "SO00000001");
    settle();
    EXPECT_EQ(f.txtCounter->text(), "B");
    EXPECT_EQ(f.txtPONO->text(), "WA-17");
    EXPECT_EQ(f.txtMobile->text(), "9876543210");
    EXPECT_TRUE(f.OpCash->isChecked());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);

    // Saved again in place, with a line added while it is shown.
    into(f.txtICode);
    type("A003");
    press(Qt::Key_Return);
    settle();
    f.txtQty->setText("1");
    f.cmdAdd_Click();
    settle();
    // The line goes to this workstation's working copy; the stored order
    // takes it at the save.
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000001' AND COUNTERNO = 'B'"), 1);
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000001' AND COUNTERNO = 'B'"), 2);
    // The save has to turn the working copy into the stored lines and leave none of its rows
    // behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE WorkCopy = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 1);
    // A change is logged under "Sale Order:" with a colon, a removal under 'Sale Order' without
    // one, so a search of the log has to allow for both.
    EXPECT_EQ(gMainConn.scalar("SELECT Type FROM ViewLog WHERE Disc = 'Modify'").toString(),
              "Sale Order:");
    EXPECT_EQ(f.txtCounter->text(), "1");
    EXPECT_EQ(f.txtBillno->text(), "SO00000002");

    // The document finder's pick opens the order.
    DocumentRequest open;
    open.form = "frmSaleOrder";
    open.series = "SO";
    open.number = "SO00000001";
    f.openDocument(open);
    settle();
    EXPECT_EQ(f.txtBillno->text(), "SO00000001");
    EXPECT_EQ(f.txtCounter->text(), "B");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);

    // Delete, No: nothing goes, the screen is cleared.
    inst.prompts.answers = {Answer::No};
    into(f.cmdDelete);
    enterOnButton();
    settle();
    ASSERT_FALSE(inst.prompts.asked.isEmpty());
    EXPECT_TRUE(inst.prompts.asked.last().startsWith("Are you sure to delete    "));
    EXPECT_EQ(inst.prompts.asked.last(), "Are you sure to delete    \nThis Entry  SO00000001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 1);
    // The cleared screen offers the next free number: SO00000001 is still stored, so that is
    // SO00000002.
    EXPECT_EQ(f.txtBillno->text(), "SO00000002");
    // Yes: the order and its lines go, and the removal is logged.
    fill(f.txtBillno, "SO00000001");
    settle();
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdDelete);
    enterOnButton();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(gMainConn
                  .scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove' AND Type = "
                          "'Sale Order'")
                  .toInt(),
              1);

    // A number another workstation saved meanwhile: the next one, and said.
    enterOrder(f);
    const QString shown = f.txtBillno->text();
    // Takes the very number on the screen, as a save elsewhere would between the entry and this
    // F5.
    db.exec("INSERT INTO SORD (Billno, Sr, CounterNo) VALUES (?, 'SO', 'B')", {shown});
    press(Qt::Key_F5);
    settle();
    EXPECT_TRUE(told().contains("was taken on another workstation")) << told().toStdString();
    // The delete above emptied Sld, so the single line found under a different number is the one
    // just saved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno <> ? AND COUNTERNO = 'B'", {shown}), 1);
    f.close();
}

// A new shop with no store or branch yet: the order assigned to none is
// refused and told where one is made, by the menu path the main window
// shows; nothing is saved.
TEST_F(OrderScreen, ANewShopIsToldWhereAStoreOrBranchIsMade) {
    // Builds the path from the live menu tables: the top caption without its '&', then " > " and
    // the item that opens frmGnd. If the menu is renamed or moved, the comparison with
    // kStoreMasterMenuPath fails, so the message cannot send users to a path that is gone.
    QString path;
    for (const TopMenu& top : TopMenus())
        for (const QString& array : top.arrays)
            if (const MenuArray* a = FindMenuArray(array))
                for (const MenuItem& item : a->items)
                    if (item.command.opening.form == QLatin1String("frmGnd"))
                        path = QString(top.caption).remove(QLatin1Char('&')) +
                               QStringLiteral(" > ") + item.caption;
    EXPECT_EQ(path, kStoreMasterMenuPath);

    // Removed before the form is created; enterOrder() still asks for MAIN, which no longer
    // exists.
    db.exec("DELETE FROM GND");
    frmSaleOrder f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    enterOrder(f);
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(told(), "INVALID ASSIGN TO.!!\nNo store or branch has been made yet: make one in "
                      "Creation > Branch / Stores Master, then choose it in \"Assign to:\".");
    EXPECT_EQ(focus(), f.txtBranch);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 0);
}

// Checks that a stored order survives a save, a line removal and a delete once the setting is on,
// with its line count and amount unchanged.
TEST_F(OrderScreen, AllowModifyKeepsASavedOrder) {
    frmSaleOrder f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    enterOrder(f);
    press(Qt::Key_F5);
    settle();
    ASSERT_EQ(count("SELECT COUNT(*) FROM SORD"), 1);
    // Here the value "1" locks stored orders: the save is refused with a message that names the
    // setting. It is set after the first save, so that there is an order to protect.
    parameters([](Parameters& p) { p.AllowModify = QStringLiteral("1"); });
    f.cmdRefresh_Click();
    fill(f.txtBillno, "SO00000001");
    settle();
    // Counted with the order already open, so any rows that opening it adds to Sld are part of the
    // number compared later.
    const int lines = count("SELECT COUNT(*) FROM Sld");
    const QString before = db.rows("SELECT Bamt, Remark FROM SORD")[0][0].toString();
    press(Qt::Key_F5);
    settle();
    EXPECT_TRUE(told().contains("Allow Modify")) << told().toStdString();
    // Points the entry at the stored order by hand, so the remove and delete below aim at it
    // whatever the refused save left on the screen.
    f.entry().header.billNo = "SO00000001";
    f.entry().header.counter = "B";
    ASSERT_TRUE(f.LV1->topLevelItemCount() > 0);
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    // With Yes waiting, a confirmation would be accepted, so the rows must be kept by the setting
    // and not by a No.
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove_Click();
    f.cmdDelete_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), lines);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 1);
    EXPECT_EQ(db.rows("SELECT Bamt, Remark FROM SORD")[0][0].toString(), before);
    f.close();
}

// Each print or mail action saves first, and its output depends on that save succeeding. The
// settings are changed between steps while the same form stays open, and the order count rises
// from 1 to 7 along the way.
TEST_F(OrderScreen, PrintAndMailAfterTheSaveOnly) {
    parameters([](Parameters& p) {
        p.SaleBillFormat = QStringLiteral("RPTFormat");
        p.RPTSale = QStringLiteral("SALE");
    });
    frmSaleOrder f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    // "&Print": saved, staged, previewed through the order's template.
    enterOrder(f);
    into(f.cmdSavePrint);
    enterOnButton();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 1);
    // The report reads its data from the temporary connection, so the staged row must carry the
    // number just saved and not the next one on the screen.
    EXPECT_EQ(gTempConn.scalar("SELECT BILLNO FROM LOCALSALE").toString(), "SO00000001");
    QPrintPreviewDialog* d = preview();
    ASSERT_TRUE(d) << told().toStdString();
    EXPECT_EQ(d->windowTitle(), "Sale Invoice");
    // Removed so that the later checks for no preview cannot find this one.
    delete d;

    // A refused save prints nothing, though an order was saved before.
    f.activateWindow();
    settle();
    // The save left the screen blank, so this press meets an empty P.O. number and must be
    // refused.
    into(f.cmdSavePrint);
    enterOnButton();
    settle();
    EXPECT_EQ(told(), "INVALID P.O. NO.!!");
    EXPECT_FALSE(preview());
    f.txtPONO->clear();
    press(Qt::Key_F2);
    settle();
    EXPECT_TRUE(printer.printed.isEmpty());

    // "Print(Printer)": the report once, to the printer.
    enterOrder(f);
    press(Qt::Key_F2);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 2);
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].document, "Sale Invoice");

    // A blank RPTSale: the file message; another format shows nothing.
    parameters([](Parameters& p) { p.RPTSale = QString(); });
    enterOrder(f);
    into(f.cmdSavePrint);
    enterOnButton();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 3);
    EXPECT_TRUE(told().startsWith("Invalid File Name!!"));
    parameters([](Parameters& p) { p.SaleBillFormat = QStringLiteral("SFormat1"); });
    // The count is kept because told() would still return the earlier file message; an equal count
    // afterwards proves that nothing new was shown.
    const size_t shown = inst.prompts.shown.size();
    enterOrder(f);
    into(f.cmdSavePrint);
    enterOnButton();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 4);
    EXPECT_FALSE(preview());
    EXPECT_EQ(inst.prompts.shown.size(), shown);
    EXPECT_EQ(printer.printed.size(), 1);

    // Mail: this order's own PDF, removed after sending.
    struct Sent {
        QString to, subject, file;
        bool fileThere = false;
    };
    QList<Sent> sent;
    SetSaleOrderMailSender(
        [&](const QString& to, const QString& subject, const QString&, const QString& file) {
            // Whether the file exists is recorded during the call, because it is deleted once the
            // sender returns.
            sent.append({to, subject, file, QFile::exists(file)});
            return true;
        });
    // The settings still hold "SFormat1" and a blank RPTSale, with which printing showed nothing;
    // mailing is expected to produce its PDF all the same.
    enterOrder(f);
    fill(f.txtEmail, "ravi@example.com");
    f.cmdEmail_Click();
    settle();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].to, "ravi@example.com");
    // Four orders were stored before this one and the two refused saves used up no number, so this
    // is SO00000005.
    EXPECT_EQ(sent[0].subject, "Invoice copy, Invoice No   & SO00000005");
    EXPECT_TRUE(sent[0].fileThere);
    EXPECT_TRUE(sent[0].file.endsWith("SO00000005.pdf"));
    EXPECT_FALSE(QFile::exists(sent[0].file));
    EXPECT_EQ(told(), "Mail process done ");
    // A failed export sends nothing and says so.
    SetReportRenderer([](const QString&, QPagedPaintDevice&) { throw AppError("no renderer"); });
    enterOrder(f);
    fill(f.txtEmail, "ravi@example.com");
    f.cmdEmail_Click();
    settle();
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(told().contains("not mailed")) << told().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 6);
    // Puts the working renderer back, so the next step is decided by the missing address and not
    // by a failed export.
    InstallReportRenderer();
    // No e-mail: saved, nothing sent, and said.
    enterOrder(f);
    f.txtEmail->clear();  // the known customer's e-mail came with the mobile
    f.cmdEmail_Click();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 7);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(told().contains("nothing was sent"));
    f.close();
}

// Opens the order list in two ways, from the menu and from a bill, and imports an order into the
// bill. The orders are inserted directly, so the test does not depend on the order screen's save.
TEST_F(OrderScreen, TheOrderListImportsIntoTheBill) {
    // A saved order of CUST01 with an advance, and one of another account.
    db.exec(
        "INSERT INTO SORD (Billno, Sr, CounterNo, Acno, PONO, Mobile, CustName, EMAIL, RecAmt) "
        "VALUES ('SO00000001', 'SO', 'B', 'CUST01', 'WA-17', '9876543210', 'RAVI KUMAR', "
        "'r@x.in', 100), ('SO00000002', 'SO', 'B', 'CSALE', 'X-1', '9800000000', 'ANU', '', 0)");
    // Two accounts with one line each: the menu's list must show 2 rows and the list opened for
    // CUST01 only 1.
    db.exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, COUNTERNO, Acno, ICode, Iname, Bhno, Qnty, Rate, "
        "Total, Tax) VALUES ('SO00000001', 'SO', 'O', 'B', 'CUST01', 'A001', 'BLUE SHIRT', 'B1', "
        "2, 105, 210, 'G18'), ('SO00000002', 'SO', 'O', 'B', 'CSALE', 'A003', 'GIFT BOX', '', "
        "1, 50, 50, 'G18')");

    // From the menu: every account, "&Import" off.
    auto* menu = qobject_cast<frmSaleOrderList*>(FormManager::instance().open("frmSaleOrderList"));
    ASSERT_TRUE(menu);
    menu->Command1_Click();
    EXPECT_EQ(menu->LV1->topLevelItemCount(), 2);
    EXPECT_FALSE(menu->Command4->isEnabled());
    EXPECT_EQ(menu->LV1->headerItem()->text(15), "Advance");
    EXPECT_TRUE(LayoutProblems(menu).isEmpty()) << LayoutProblems(menu).join("; ").toStdString();
    // Closed first, so that the find() further down returns the list opened by the bill and not
    // this one.
    menu->close();
    settle();

    // From the bill: its account's lines; one ticked by keys and imported.
    auto* bill = qobject_cast<frmSale2*>(FormManager::instance().open("frmSale2"));
    ASSERT_TRUE(bill);
    settle();
    // The account is set directly on the bill; its import button must hand it on to the list,
    // where txtAcNo is checked.
    bill->txtAcNo->setText("CUST01");
    bill->txtAcName->setText("RAVI TRADERS");
    bill->cmdImportOrder->click();
    settle();
    auto* list = qobject_cast<frmSaleOrderList*>(FormManager::instance().find("frmSaleOrderList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->txtAcNo->text(), "CUST01");
    // Must hold before going on, because topLevelItem(0) is used without a null check below.
    ASSERT_EQ(list->LV1->topLevelItemCount(), 1);
    EXPECT_TRUE(list->Command4->isEnabled());
    list->activateWindow();
    settle();
    into(list->Command2);
    // Space presses the focused button, so each into() has to come right before its key.
    press(Qt::Key_Space);  // Select All
    EXPECT_EQ(list->LV1->topLevelItem(0)->checkState(0), Qt::Checked);
    into(list->Command3);
    press(Qt::Key_Space);  // Invert All clears
    EXPECT_EQ(list->LV1->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // The row must be current as well as the list focused, or Space has no row to tick.
    into(list->LV1);
    list->LV1->setCurrentItem(list->LV1->topLevelItem(0));
    press(Qt::Key_Space);  // the row's own tick
    EXPECT_EQ(list->LV1->topLevelItem(0)->checkState(0), Qt::Checked);
    into(list->Command4);
    press(Qt::Key_Space);
    settle();
    // The imported line keeps its link to the order (POID), its P.O. number and quantity, and
    // belongs to this workstation.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE POID IS NOT NULL AND PONO = 'WA-17' AND "
                    "Qnty = 2 AND ComputerName = 'TILL-1'"),
              1);
    EXPECT_EQ(bill->txtCustomerName->text(), "RAVI KUMAR");
    EXPECT_EQ(bill->txtMobile->text(), "9876543210");
    // The order's RecAmt of 100 arrives in the bill as the advance.
    EXPECT_EQ(bill->txtAdvance->text(), "100");
    EXPECT_EQ(bill->LV1->topLevelItemCount(), 1);
    // A finished import closes the list by itself.
    EXPECT_TRUE(FormManager::instance().find("frmSaleOrderList") == nullptr);
    bill->close();
    settle();
}

// With importAllowed off, the button must stay disabled although the list is opened for an account
// and has a row, the case in which the bill's list enables it.
TEST_F(OrderScreen, AScreenThatCannotShowImportsKeepsImportOff) {
    // The line has counter '1' and no SORD row is inserted for it, yet the list is expected to
    // show it.
    db.exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, COUNTERNO, Acno, ICode, Iname, Bhno, Qnty, Rate, "
        "Total, Tax, ComputerName) VALUES ('SO00000005', 'SO', 'O', '1', 'CSALE', 'A001', "
        "'BLUE SHIRT', 'B1', 2, 105, 210, 'G18', 'TILL-1')");
    SaleOrderImportRequest q{"CSALE", "S", "S000000001", "COUNTER SALE", "1", "01/04/2024"};
    q.importAllowed = false;
    ASSERT_TRUE(OpenOrderList(q));
    auto* list = qobject_cast<frmSaleOrderList*>(FormManager::instance().find("frmSaleOrderList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->txtAcNo->text(), "CSALE");
    EXPECT_EQ(list->LV1->topLevelItemCount(), 1);
    EXPECT_FALSE(list->Command4->isEnabled());
    // Filtering refills the list, and that must not switch the import button back on.
    list->Command1_Click();  // "Filter" again
    EXPECT_FALSE(list->Command4->isEnabled());
    list->close();
    settle();
}

// A stored order opened, its lines changed (one added, one removed, one
// typed and not added yet) and left by Refresh, Escape, Exit or the window's
// close answered Yes: the discard question, and every column of the order,
// its lines and ledger, the batches and items as before. Opened and left
// without a change: nothing asked, nothing left behind.
TEST_F(OrderScreen, LeavingAChangedStoredOrderLeavesItAsStored) {
    {
        // The order is made in its own scope, so this form is gone before the snapshot is taken
        // and before other forms open the order.
        frmSaleOrder f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        settle();
        enterOrder(f);
        press(Qt::Key_F5);
        settle();
        ASSERT_EQ(count("SELECT COUNT(*) FROM SORD"), 1) << told().toStdString();
        f.close();
    }
    const QStringList tables{"SORD", "Sld", "LedTbl", "Batch", "Product", "DRAFTBATCH", "DOCSTAMP"};
    // Taken after the save and before any reopening; it is the state that each way of leaving must
    // restore.
    const QString before = EveryRow(db, tables);
    // Returns the number of lines shown, so callers can assert that the order was really read
    // before they change it.
    auto open = [&](frmSaleOrder& f) {
        fill(f.txtBillno, "SO00000001");
        settle();
        return f.LV1->topLevelItemCount();
    };
    // Every way of leaving starts with a fresh form on the same stored order, so a change left
    // behind by one would also show up in the next.
    for (const LeaveBy by : {LeaveBy::Refresh, LeaveBy::Escape, LeaveBy::Exit, LeaveBy::Close}) {
        SCOPED_TRACE(LeaveName(by));
        frmSaleOrder f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        settle();
        ASSERT_EQ(open(f), 1);
        EXPECT_EQ(f.txtCounter->text(), "B");
        into(f.txtICode);
        type("A003");
        press(Qt::Key_Return);
        settle();
        f.txtQty->setText("1");
        f.cmdAdd_Click();
        settle();
        ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
        f.LV1->setCurrentItem(f.LV1->topLevelItem(1));
        // This Yes is for the question about removing the line; the answer for leaving is queued
        // separately below.
        inst.prompts.answers = {Answer::Yes};
        f.cmdRemove_Click();
        ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
        into(f.txtICode);
        // The code is typed but not added, so the screen also holds an unfinished entry when it is
        // left.
        type("A001");
        // Drops the removal question from the record, so the exact comparison below proves that
        // leaving asked one question and no other.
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
        // Nothing but stored lines may remain: no row under an entry counter and no working copy.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO <> 'B' OR WorkCopy = 1"), 0);
        f.close();
    }
    frmSaleOrder f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    ASSERT_EQ(open(f), 1);
    // Merely opening the order already creates a working copy, one row for its one line, so there
    // is something to clean up even without a change.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE WorkCopy = 1"), 1);
    inst.prompts.asked.clear();
    into(f.cmdRefresh);
    enterOnButton();
    settle();
    // The unchanged order must be left without the discard question, and the checks after this
    // show that its working copy is removed too.
    EXPECT_TRUE(inst.prompts.asked.isEmpty()) << inst.prompts.asked.join("; ").toStdString();
    EXPECT_EQ(RowsDiffer(before, EveryRow(db, tables)), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO <> 'B' OR WorkCopy = 1"), 0);
    f.close();
}
