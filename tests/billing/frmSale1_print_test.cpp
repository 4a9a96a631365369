// The alternate billing screen's print after the save, its counter buttons,
// bill-number keys, Edit through the document finder, the sale SMS and the
// reload of a bill's coupon columns, driven by keys; the stored rows read back.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>

#include "../common/loopback_peers.h"
#include "billing/frmSale1.h"
#include "alt_screen_keys.h"
#include "billing_fixture.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/frmViewer.h"
#include "printing/printer.h"
#include "printing/report_stream.h"
#include "printing/sale_bill_texts.h"
#include "schema/staging_file.h"
#include "ui/form_manager_ui.h"
#include "shell/main_window_load.h"

using namespace form_keys;

namespace {

// Printing is caught at two points: the recording printer collects jobs sent to a printer, and the
// viewer hook collects what would be shown on screen. With the clock fixed as well, each test can
// compare what left the form with the rows stored in the database.
struct AltPrint : BillingFixture {
    Db main;
    // Kept between calls, so each change builds on the settings before it.
    Parameters p;
    // Declared before scopedPrinter, which is built on it. Members are destroyed in reverse order,
    // so the recorder goes last.
    RecordingPrinter printer;
    std::unique_ptr<ScopedPrinter> scopedPrinter;
    std::unique_ptr<ScopedClock> clock;
    QList<QByteArray> viewed;  // DEV.txt as each viewer showed it

    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        atTill();
        main.exec("INSERT INTO MComp (INSTDIR, Company, Add1, Add2) VALUES ('R1', 'RAJ STORES', "
                  "'MG ROAD', 'PUNE')");
        p.SaleRate = QStringLiteral("SRate");
        SaveParameters(main, gInstDir, p);
        // Fixes the day at 13/12/2026, the date the sale SMS is expected to carry.
        clock = std::make_unique<ScopedClock>(QDateTime(QDate(2026, 12, 13), QTime(11, 30)));
        scopedPrinter = std::make_unique<ScopedPrinter>(printer);
        OpenTempConnection();
        // The text is copied at once because a later print writes the same file again. A file that
        // can't be opened still adds an empty entry, so the number of views stays right.
        SetViewerHook([this](const QString& path) {
            QFile f(path);
            viewed << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        });
        EnsureCounterSaleAccount(db);
        tax("G18", 18);
        item("A1", "BLUE SHIRT", "G18", 250);
        batch("A1", "B1", "8901", 20, 300, 250, 200);
    }
    // The hook goes first because it captures this fixture. The forms go next, while the temporary
    // connection and the globals still hold, and those are closed and cleared last.
    void TearDown() override {
        SetViewerHook(nullptr);
        FormManager& forms = FormManager::instance();
        for (const QString& name : forms.openForms()) forms.close(name);
        // Closed forms may only be queued for deletion, and no event loop runs here to carry it
        // out, so the pending deletes are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gTempConn.close();
        gOrgName.clear();
        gSmsSale.clear();
        gSmsSaleTemplateId.clear();
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    // Changes only what the callback touches and saves the whole set again for this installation.
    void parameters(const std::function<void(Parameters&)>& change) {
        change(p);
        SaveParameters(main, gInstDir, p);
    }
    static void settle() { form_keys::settle(); }
    // One line of A1 by keys, then Tender (F5): the cash proposed pays the bill.
    static void keyBill(frmSale1& f, const QString& qty = QStringLiteral("1")) {
        KeyAltLine(f, "A1", qty);
        press(Qt::Key_F5);
        settle();
    }
    // Guards last(), which must not be called on an empty list, so it can be used freely in
    // failure messages.
    QString told() const {
        return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last();
    }
    int bills() { return count("SELECT COUNT(*) FROM Sale"); }
};

}  // namespace

// Each format by keys: saved first, then printed by this screen's table.
TEST_F(AltPrint, TheFormatsOfThisScreenAfterTheSave) {
    // One row is one bill: the settings before it, the key that saves it, and what must then reach
    // the viewer, the printer and the user.
    struct Case {
        const char* format;
        int key;  // F3 the screen, F2 the printer
        const char* report;
        const char* copies;
        int viewed;
        QList<PrintRoute> jobs;
        const char* message;  // "" when nothing beyond the save's own is told
    };
    const QString missing = QStringLiteral("Invalid File Name!!") + QChar(13) +
                            QStringLiteral(" Please Define File !! System Parameter");
    // The same format can differ by key: "SFormat5" goes to the viewer on F3 and to the printer as
    // raw commands on F2. "RPTFormat" needs a report name; without one the user is told that the
    // file is missing.
    const Case cases[] = {
        {"SFormat1", Qt::Key_F3, "", "", 1, {}, ""},
        {"SFormat5", Qt::Key_F3, "", "", 1, {}, ""},
        {"SFormat2", Qt::Key_F3, "", "", 0, {}, "no layout"},
        {"SFormat9", Qt::Key_F2, "", "", 0, {}, "no layout"},
        {"SFormat5", Qt::Key_F2, "", "", 0, {PrintRoute::Command}, ""},
        {"Quopn", Qt::Key_F2, "", "", 0, {PrintRoute::Pages}, ""},
        {"RPTFormat", Qt::Key_F3, "", "", 0, {}, "missing"},
        {"RPTFormat", Qt::Key_F2, "SaleInvoice.rpt", "3", 0, {PrintRoute::Pages}, ""},
    };
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    // All cases share one form and one database, so the bills add up and each case must bring
    // exactly one more.
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.key == Qt::Key_F2 ? " F2" : " F3"));
        // The form already exists at this point, so the case also shows that it picks up settings
        // changed after it was built.
        parameters([&](Parameters& x) {
            x.SaleBillFormat = c.format;
            x.RPTSale = c.report;
            x.NoofCopy = c.copies;
        });
        viewed.clear();
        printer.printed.clear();
        keyBill(f);
        // Read before the key is pressed, because the save moves the form on to the next number.
        const QString bill = f.txtBillno->text();
        const qsizetype toldBefore = inst.prompts.told.size();
        press(Qt::Key(c.key));
        settle();
        // Holds for the rows without a layout too: a print that can't be made doesn't undo the
        // save.
        ASSERT_EQ(bills(), ++saved) << told().toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Billno = ?", {bill}), 1);
        EXPECT_EQ(viewed.size(), c.viewed);
        QList<PrintRoute> routes;
        for (const RecordingPrinter::Printed& j : printer.printed) routes << j.route;
        EXPECT_EQ(routes, c.jobs);
        // The save says "Bill saved as"; a print message follows only where due.
        EXPECT_EQ(inst.prompts.told.size() - toldBefore, std::string(c.message).empty() ? 1 : 2);
        // "missing" and "no layout" are markers used in the table, translated here into the full
        // text the user sees.
        if (!std::string(c.message).empty()) {
            // A format this table has no layout for says where to choose another.
            EXPECT_EQ(told(), std::string(c.message) == "missing"
                                  ? missing
                                  : NoPrintLayoutText(c.format, "Sale Bill Format"));
        }
        // The expected bytes come from printing the stored bill again straight through the layout,
        // so the test needs no copy of the layout's text. The viewer's content was captured
        // earlier and isn't disturbed by this second print.
        if (c.viewed) {
            // "SFormat1" prints the "SFormat5" layout.
            PrintSaleBillText(QStringLiteral("SFormat5"), bill);
            QFile dev(DevTxtPath());
            ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
            EXPECT_EQ(viewed[0], dev.readAll());
        }
        // A raw command job carries bytes, so the bill number is looked for there; the page job
        // for "Quopn" is checked through its text further down.
        if (routes == QList<PrintRoute>{PrintRoute::Command}) {
            EXPECT_TRUE(printer.printed[0].bytes.contains(bill.toLatin1()));
        }
        if (std::string(c.copies) == "3") {
            EXPECT_EQ(printer.printed[0].copies, 3);
        }
        if (std::string(c.format) == "Quopn") {
            EXPECT_TRUE(printer.printed[0].text.contains(bill));
        }
        // The next case starts by keying an item, so the form has to be back at the item code.
        EXPECT_EQ(focus(), f.txtICode);
    }
}

// Follows one bill through two refusals, one successful save and one press too many, checking
// after each that the viewer and the printer got only what a save allowed.
TEST_F(AltPrint, ARefusedSavePrintsNothingAndASecondPrintNeedsASave) {
    parameters([](Parameters& x) { x.SaleBillFormat = "SFormat5"; });
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    keyBill(f, "2");
    // Two at 250 make 500, and 18 percent tax adds 90.
    ASSERT_EQ(f.txtBamt->text(), "590");
    // Short tender on either path: refused, nothing printed, the bill kept.
    fill(f.txtCashAmt, "100");
    // The second pass works on what the first left behind, so it also proves that a refusal keeps
    // the line, the total and the payment panel.
    for (int key : {Qt::Key_F3, Qt::Key_F2}) {
        press(Qt::Key(key));
        settle();
        EXPECT_EQ(told(), "Please Check , Invalid Recived Amount !!\nAmount to receive : 590.00");
        EXPECT_EQ(focus(), f.txtCashAmt);
        EXPECT_TRUE(f.Frame9->isVisible());
        EXPECT_EQ(bills(), 0);
        EXPECT_TRUE(viewed.isEmpty());
        EXPECT_TRUE(printer.printed.isEmpty());
        // Fatal, because the next line dereferences the cell.
        ASSERT_TRUE(f.MSGrid->item(0, ColICode));
        EXPECT_EQ(f.MSGrid->item(0, ColICode)->text(), "A1");
        EXPECT_EQ(f.txtBamt->text(), "590");
    }
    // Paid: "&Print" saves and shows the bill.
    fill(f.txtCashAmt, "590");
    // The button's hint is checked first, since it appears when the button gets the focus.
    into(f.cmdSavePrint);
    EXPECT_EQ(f.status(), "Press Enter for Save & Print  ");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(bills(), 1);
    // Shows that the button takes the viewer's route, as F3 does.
    EXPECT_EQ(viewed.size(), 1);
    // Again without a new bill: nothing to save, so nothing printed.
    press(Qt::Key_F3);
    settle();
    // Printing hangs on the save: with no lines there is nothing to save, and the bill just stored
    // isn't shown a second time.
    EXPECT_EQ(told(), "No Records For Save !! ");
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(viewed.size(), 1);
}

TEST_F(AltPrint, CounterButtonsAndTheBillNumberKeys) {
    frmSale1 f;
    SHOW_OR_SKIP(f);
    f.resize(1366, 768);
    settle();
    KeyAltLine(f, "A1", "1");
    struct Case {
        const char* from;
        QPushButton* button;
        const char* to;
    };
    // The steps run from B to 1 and up to 5, where they stop. Going back stops at 1 and doesn't
    // return to B, so B to 1 works in one direction only.
    const Case cases[] = {
        {"B", f.cmdNExt, "1"}, {"1", f.cmdNExt, "2"}, {"4", f.cmdNExt, "5"}, {"5", f.cmdNExt, "5"},
        {"1", f.cmdPerv, "1"}, {"2", f.cmdPerv, "1"}, {"5", f.cmdPerv, "4"}, {"B", f.cmdPerv, "B"},
    };
    for (const Case& c : cases) {
        f.txtCounter->setText(c.from);
        into(c.button);
        press(Qt::Key_Return);
        EXPECT_EQ(f.txtCounter->text(), c.to)
            << c.from << (c.button == f.cmdNExt ? " >" : " <");
    }
    // They load nothing: the keyed line stays.
    EXPECT_EQ(f.MSGrid->item(0, ColICode)->text(), "A1");
    EXPECT_EQ(f.txtBillno->text(), "S000000001");

    into(f.txtBillno);
    EXPECT_EQ(f.status(), "Enter Bill No");
    press(Qt::Key_Return);
    // The cast gives both sides the same pointer type for the comparison, as the date box is of a
    // class of its own.
    EXPECT_EQ(focus(), static_cast<QWidget*>(f.Avdate));
    into(f.txtBillno);
    press(Qt::Key_Escape);
    EXPECT_EQ(focus(), f.cmdRefresh);
    into(f.txtBillno);
    // F8 both unlocks the series box and moves the focus to it; a disabled widget couldn't take
    // the focus.
    press(Qt::Key_F8);
    EXPECT_TRUE(f.txtSR->isEnabled());
    EXPECT_EQ(focus(), f.txtSR);
    into(f.cmdEdit);
    EXPECT_EQ(f.status(), "Press Entre and Select Invoice for Edit");
    into(f.cmdDelete);
    EXPECT_EQ(f.status(), "Press Entre For Delete Invoice ");
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
}

// Goes through the form manager where the other tests use a local form, because the finder looks
// up and opens screens by name.
TEST_F(AltPrint, EditOpensTheFinderWhosePickLoadsTheBill) {
    // Both registrations must come before the first open, which finds a form by its registered
    // name.
    RegisterDocumentFinder();
    RegisterAlternateBillingForm();
    gOrgName = QStringLiteral("Vir Idu");
    // The manager holds this form, so the pointer is good only until the form is closed and
    // deleted; it is fetched again after that further down.
    auto* f = qobject_cast<frmSale1*>(FormManager::instance().open(QStringLiteral("frmSale1")));
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    settle();
    keyBill(*f, "2");
    // keyBill has already pressed F5 once to open the payment panel, so this second F5 saves.
    press(Qt::Key_F5);
    settle();
    ASSERT_EQ(bills(), 1) << told().toStdString();
    EXPECT_EQ(f->txtBillno->text(), "S000000002") << inst.prompts.told.join(" / ").toStdString();

    into(f->cmdEdit);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(gFormMode, "Sale2");
    auto* v = qobject_cast<frmViewer*>(FormManager::instance().find(QStringLiteral("frmViewer")));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->txtSR->text(), "S");
    // Exactly one bill is stored, so Return on the list can't pick another.
    ASSERT_EQ(v->lv1->topLevelItemCount(), 1);
    into(v->lv1);
    press(Qt::Key_Return);
    settle();
    EXPECT_FALSE(FormManager::instance().isOpen(QStringLiteral("frmViewer")));
    // The same screen takes the bill.
    EXPECT_EQ(FormManager::instance().find(QStringLiteral("frmSale1")), f);
    // The form had moved on to S000000002 after the save, so the lower number shows that the pick
    // was loaded.
    EXPECT_EQ(f->txtBillno->text(), "S000000001");
    EXPECT_EQ(f->txtCounter->text(), "B");
    // The mode now says that a stored bill is being changed, so the next save would update it and
    // not add another.
    EXPECT_EQ(f->model().header.entryMode, "EDIT");
    EXPECT_EQ(f->MSGrid->item(0, ColICode)->text(), "A1");
    EXPECT_EQ(f->txtBamt->text(), "590");
    EXPECT_EQ(f->cmdnew->text(), "&Save F5");
    EXPECT_EQ(focus(), f->txtBillno);
    // The bill shown is saved: the screen closes.
    FormManager::instance().close(QStringLiteral("frmSale1"));
    // Carries out the pending delete, so that the next pick has to create a new screen, which
    // reads the changed parameters.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(FormManager::instance().isOpen(QStringLiteral("frmSale1")));

    // "AllowModify" 1: Edit and Delete are locked, and a bill the finder hands
    // over from another caller can be neither saved again nor deleted.
    parameters([](Parameters& x) { x.AllowModify = "1"; });
    // The caller named here isn't the form the test opened; the pick still ends up in "frmSale1",
    // which the finder opens itself.
    frmViewer* finder = OpenDocumentFinder("Sale2", "S", "frmSale2");
    ASSERT_TRUE(finder);
    into(finder->lv1);
    press(Qt::Key_Return);
    settle();
    f = qobject_cast<frmSale1*>(FormManager::instance().find(QStringLiteral("frmSale1")));
    ASSERT_TRUE(f);
    settle();
    EXPECT_EQ(f->txtBillno->text(), "S000000001");
    EXPECT_FALSE(f->cmdEdit->isEnabled());
    EXPECT_FALSE(f->cmdDelete->isEnabled());
    EXPECT_FALSE(f->txtBillno->isEnabled());
    // Noted before the attempt, so that an unchanged number proves the refused save left the
    // stored bill alone.
    const QVariant stamp = value("SELECT ChangeNo FROM DOCSTAMP WHERE DocNo = 'S000000001'");
    into(f->txtICode);
    press(Qt::Key_F5);  // Tender
    settle();
    press(Qt::Key_F5);  // the save
    settle();
    EXPECT_TRUE(told().contains("Allow Modify")) << told().toStdString();
    EXPECT_EQ(value("SELECT ChangeNo FROM DOCSTAMP WHERE DocNo = 'S000000001'"), stamp);
    // A refused change must not appear in the log as one that was made.
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Modify'").toInt(), 0);
    EXPECT_EQ(f->MSGrid->item(0, ColICode)->text(), "A1");
    // click() does nothing on a disabled button, so no question comes up and both the bill and its
    // line remain.
    f->cmdDelete->click();  // locked: nothing asked, nothing gone
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000001'"), 1);
}

// The gateway gets the number the bill was saved under, also when the shown
// one was taken meanwhile; a failing gateway is told and the bill stays.
TEST_F(AltPrint, TheSaleSmsCarriesTheSavedNumber) {
    // The four placeholders are filled from the saved bill, which makes the message a check on the
    // number, name, date and amount at once.
    gSmsSale = QStringLiteral("Bill <BILLNO> of <CUSTOMER> on <DATE> Rs.<AMOUNT>");
    gSmsSaleTemplateId = QStringLiteral("T9");
    {
        peers::HttpPeer peer(200, "MSGID 1");
        parameters([&](Parameters& x) {
            x.SMS = 1;
            // The gateway address is a template as well, with places for the number, the message
            // and the template id; the port is that of the loopback peer.
            x.sms.SMSAPI =
                QStringLiteral("http://127.0.0.1:%1/send?to=<Mobile>&msg=<Message>&tid=<TemplateId>")
                    .arg(peer.port());
        });
        frmSale1 f;
        SHOW_OR_SKIP(f);
        settle();
        EXPECT_TRUE(f.chkSMS->isChecked());
        // Fatal, because the next step takes exactly this number away while the form still shows
        // it.
        ASSERT_EQ(f.txtBillno->text(), "S000000001");
        // Another workstation saves the shown number first.
        db.exec("INSERT INTO Sale (Billno, SR, Bamt) VALUES ('S000000001', 'S', 10)");
        keyBill(f);
        // The customer boxes sit on the second tab, which has to be in front before they can be
        // filled by keys.
        f.SSTab1->setCurrentIndex(1);
        fill(f.txtMobile, "9876543210");
        fill(f.txtCustomerName, "ASHA");
        f.SSTab1->setCurrentIndex(0);
        into(f.cmdnew);
        press(Qt::Key_Return);
        settle();
        peer.wait();
        ASSERT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Billno = 'S000000002'"), 1)
            << told().toStdString();
        // Decoded, the request shows 91 put before the ten-digit mobile, the number S000000002
        // that the save really used, and 250 plus 18 percent as 295.
        EXPECT_EQ(QUrl::fromPercentEncoding(peer.target),
                  "/send?to=919876543210&msg=Bill S000000002 of ASHA on 13/12/2026 Rs.295&tid=T9");
    }
    {
        peers::HttpPeer peer(500, "down");
        parameters([&](Parameters& x) {
            // Only the address changes; SMS stays switched on from the first block because the
            // parameters are kept in the fixture.
            x.sms.SMSAPI = QStringLiteral("http://127.0.0.1:%1/send?to=<Mobile>").arg(peer.port());
        });
        frmSale1 f;
        SHOW_OR_SKIP(f);
        settle();
        keyBill(f);
        f.SSTab1->setCurrentIndex(1);
        fill(f.txtMobile, "9876543210");
        press(Qt::Key_S, Qt::ControlModifier);
        settle();
        peer.wait();
        // A failed send isn't tried again.
        EXPECT_EQ(peer.requests, 1);
        // Looked for anywhere in the list, since the save tells the user something as well.
        EXPECT_TRUE(inst.prompts.told.contains("ModuleName - SubmitSMSToGateway"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Billno = 'S000000003'"), 1);
    }
}

// A loaded bill shows its coupon columns and rows; a column that is Null
// empties its box instead of keeping the previous bill's value.
TEST_F(AltPrint, ALoadedBillShowsItsCouponsAndNullEmptiesTheBox) {
    const QVariant day = SqlDateParam(QDate(2026, 12, 13));
    // The rows are written straight to the tables, which allows a bill with chosen columns left
    // Null. This first bill has its coupon columns filled, so it leaves something in each box for
    // the second to clear.
    db.exec("INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CASHAMT, Email, Mobile, "
            "CustName, VOUCHERTYPE, QTYPE, TECHDISC, TECHID, WID, TECHREMARK, VDISC) VALUES "
            "('S000000011', 'S', ?, 'CSALE', 'COUNTER SALE', 250, 204.5, 'a@b.in', '9876543210', "
            "'ASHA', 'Q', 'Quopn', 45.5, 'TX00000001', 'W1', '[{\"ean\":\"8901\"}]', 45.5)",
            {day});
    // The contact, voucher and coupon columns are left out and so are Null, apart from QTYPE,
    // which picks the kind of coupon.
    db.exec("INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CASHAMT, QTYPE) VALUES "
            "('S000000012', 'S', ?, 'CSALE', 'COUNTER SALE', 250, 250, 'Single')",
            {day});
    for (const char* bill : {"S000000011", "S000000012"})
        db.exec("INSERT INTO Sld (Billno, SR, CounterNo, Rec_Type, ICode, IName, Bhno, Qnty, "
                "Rate, Total, Tax, Srno) VALUES (?, 'S', 'B', 'S', 'A1', 'BLUE SHIRT', 'B1', 1, "
                "250, 250, 'G18', 1)",
                {bill});
    // The two coupon rows add up to the stored discount: 40 and 5.5 make 45.5.
    db.exec("INSERT INTO QPN (BILLNO, ENCODE, DAMT) VALUES ('S000000011', 'BLUE SHIRT', 40), "
            "('S000000011', 'SOAP', 5.5)");
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    fill(f.txtBillno, "S000000011");
    settle();
    EXPECT_EQ(f.txtEmail->text(), "a@b.in");
    EXPECT_EQ(f.txtTECHDiscount->text(), "45.5");
    EXPECT_EQ(f.txtTECHTRID->text(), "TX00000001");
    EXPECT_EQ(f.Walletid->text(), "W1");
    EXPECT_EQ(f.RedemptionData, "[{\"ean\":\"8901\"}]");
    // Two columns restore two choices: VOUCHERTYPE "Q" selects Option2, and QTYPE "Quopn" selects
    // OpQupan within it.
    EXPECT_TRUE(f.Option2->isChecked());
    EXPECT_TRUE(f.OpQupan->isChecked());
    ASSERT_EQ(f.QuopnGrid->rowCount(), 2);
    EXPECT_EQ(f.QuopnGrid->item(0, 1)->text(), "BLUE SHIRT");
    EXPECT_EQ(f.QuopnGrid->item(0, 2)->text(), "40");
    EXPECT_EQ(f.QuopnGrid->item(1, 2)->text(), "5.5");

    // Loaded into the same form without a reset in between, so any value the load failed to
    // overwrite would still be there.
    fill(f.txtBillno, "S000000012");
    settle();
    EXPECT_EQ(f.MSGrid->item(0, ColICode)->text(), "A1");
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{f.txtEmail, f.txtMobile,
                                                          f.txtCustomerName, f.txtTECHDiscount,
                                                          f.txtTECHTRID, f.Walletid, f.txtVoucher})
        EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
    EXPECT_TRUE(f.RedemptionData.isEmpty());
    EXPECT_TRUE(f.OpSingle->isChecked());
    // Loading a bill without coupons leaves one row whose cells were never set, not two rows with
    // their text blanked.
    EXPECT_EQ(f.QuopnGrid->rowCount(), 1);
    EXPECT_EQ(f.QuopnGrid->item(0, 1), nullptr);

    // Refresh readies a new bill: the coupon and credit extras go too.
    f.CLimit->setText("C.Limit : 5000");
    into(f.cmdRefresh);
    press(Qt::Key_Return);
    settle();
    // The new number follows the highest bill stored, which is S000000012.
    EXPECT_EQ(f.txtBillno->text(), "S000000013");
    EXPECT_TRUE(f.Option3->isChecked());
    // The credit labels fall back to their bare captions. The test put a figure into the first one
    // beforehand, so its reset can be seen.
    EXPECT_EQ(f.CLimit->text(), "C.Limit : ");
    EXPECT_EQ(f.BALLIMIT->text(), "Balance  : ");
    EXPECT_EQ(f.TotalPurchase->text(), "Purchase : ");
    EXPECT_FALSE(f.Check1->isChecked());
    // isHidden() asks whether the panel itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(f.Frame9->isHidden());
    // The model is checked besides the grid, so that coupons of the bill shown before can't be
    // carried into the new one.
    EXPECT_TRUE(f.model().coupons.isEmpty());
}

