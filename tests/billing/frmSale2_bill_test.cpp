// The billing screen's save, recall, delete, print and mail, driven by keys;
// the stored rows read back.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "accounts/day_book.h"
#include "billing/frmSale2.h"
#include "common/working_lines.h"
#include "sales/sale_document_kinds.h"
#include "billing_fixture.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "printing/pdf_export_ui.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/printer.h"
#include "printing/report_staging.h"
#include "printing/report_stream.h"
#include "reports/report_reader.h"
#include "schema/staging_file.h"
#include "scoped_changes.h"

using namespace form_keys;

namespace {

struct BillScreen : BillingFixture {
    Db main;
    Parameters p;
    RecordingPrinter printer;
    std::unique_ptr<ScopedPrinter> scopedPrinter;
    std::unique_ptr<ScopedClock> clock;
    QList<QString> viewed;

    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        atTill();
        main.exec("INSERT INTO MComp (INSTDIR, Company, Add1, Add2) VALUES ('R1', 'RAJ STORES', "
                  "'MG ROAD', 'PUNE')");
        p.SaleRate = QStringLiteral("SRate");
        SaveParameters(main, gInstDir, p);
        clock = std::make_unique<ScopedClock>(QDateTime(QDate(2026, 12, 13), QTime(11, 30)));
        scopedPrinter = std::make_unique<ScopedPrinter>(printer);
        OpenTempConnection();
        SetViewerHook([this](const QString& path) { viewed << path; });
        tax("S5%", 5);
        item("A1", "BLUE SHIRT", "S5%", 100);
        item("B2", "RED CAP", "S5%", 50);
        batch("A1", "B1", "8901", 20, 120, 100);
        batch("B2", "C1", "8902", 10, 60, 50);
    }
    void TearDown() override {
        SetViewerHook(nullptr);
        SetBillMailSender(nullptr);
        gTempConn.close();
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    void parameters(const std::function<void(Parameters&)>& change) {
        change(p);
        SaveParameters(main, gInstDir, p);
    }
    static void settle() { form_keys::settle(); }
    // A line by keys: code, Enter through the boxes, Enter on Add.
    static void addByKeys(frmSale2& f, const QString& code, const QString& qty) {
        into(f.txtICode);
        type(code);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        fill(f.txtQty, qty);
        press(Qt::Key_Return);  // free
        press(Qt::Key_Return);  // discount
        press(Qt::Key_Return);  // remark
        press(Qt::Key_Return);  // Add
        press(Qt::Key_Return);
        settle();
    }
    QString told() const { return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last(); }
    int logged(const QString& action) {
        return main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = ?", {action}).toInt();
    }
};

}  // namespace

TEST_F(BillScreen, SaveRecallSaveAgainAndDeleteByKeys) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    addByKeys(f, "A1", "2");
    addByKeys(f, "B2", "1");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    // "Check total" is off, and the totals follow the lines all the same,
    // with the proposed cash.
    EXPECT_FALSE(f.chktotal->isChecked());
    EXPECT_EQ(f.txtBamt->text(), "262.50");
    EXPECT_EQ(f.txtCashAmt->text(), "262.50");
    // Short cash: refused, naming what the tender must reach.
    fill(f.txtCashAmt, "200");
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(told(), "Please Check , Invalid Recived Amount !!\nAmount to receive : 262.50");
    EXPECT_EQ(focus(), f.txtCashAmt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    fill(f.txtCashAmt, "262.50");
    fill(f.txtMobile, "09876543210");
    fill(f.txtCustomerName, "ASHA");
    fill(f.txtRecAmt, "300");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtCashAmt);
    // The change to give back, as a positive amount.
    EXPECT_EQ(f.findChild<QLabel*>("txtRefund")->text(), "37.5");
    press(Qt::Key_S, Qt::ControlModifier);
    settle();
    const QList<QVariantList> s =
        db.rows("SELECT Billno, CounterNo, Bamt, RecAmt, BalAmt, Mobile, CustName, Pamt_Type, "
                "InvTime FROM Sale");
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0][0].toString(), "S000000001");
    EXPECT_EQ(s[0][1].toString(), "B");
    EXPECT_DOUBLE_EQ(s[0][2].toDouble(), 262.5);
    EXPECT_DOUBLE_EQ(s[0][4].toDouble(), -37.5);
    EXPECT_EQ(s[0][5].toString(), "9876543210");
    EXPECT_EQ(s[0][7].toString(), "Cash");
    EXPECT_EQ(s[0][8].toString(), "11:30:00 AM");
    EXPECT_EQ(value("SELECT CNAME FROM CUSTOMER WHERE MOBILE = '9876543210'").toString(), "ASHA");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = 'B'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_EQ(logged("Create"), 1);
    // The screen is on the next bill.
    EXPECT_EQ(f.txtBillno->text(), "S000000002");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_TRUE(f.txtMobile->text().isEmpty());
    EXPECT_TRUE(f.txtCashAmt->text().isEmpty());
    EXPECT_EQ(focus(), f.txtICode);

    // Recall by number: leaving the box loads it under counter "B".
    fill(f.txtBillno, "S000000001");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(f.txtCounter->text(), "B");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f.txtMobile->text(), "9876543210");
    EXPECT_EQ(f.txtBamt->text(), "262.50");
    // A line more on the reopened bill: the totals follow at once; the cash
    // stays as saved, so F5 names the new amount.
    addByKeys(f, "B2", "1");
    EXPECT_EQ(f.txtBamt->text(), "315.00");
    EXPECT_EQ(f.txtSAmt->text(), "300.00");
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(told(), "Please Check , Invalid Recived Amount !!\nAmount to receive : 315.00");
    fill(f.txtCashAmt, "315");
    press(Qt::Key_F5);
    settle();
    EXPECT_DOUBLE_EQ(value("SELECT Bamt FROM Sale").toDouble(), 315);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 2);
    EXPECT_EQ(logged("Modify"), 1);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 8);

    // Delete: No changes nothing, Yes removes the bill.
    fill(f.txtBillno, "S000000001");
    press(Qt::Key_Return);
    settle();
    ASSERT_EQ(f.txtCounter->text(), "B");
    inst.prompts.answers = {Answer::No};
    into(f.cmdDelete);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(inst.prompts.asked.last(),
              QStringLiteral("Are you sure to delete    \nThis Entry  S000000001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_EQ(logged("Remove"), 0);
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdDelete);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'S'"), 0);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 20);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 10);
    EXPECT_EQ(logged("Remove"), 1);
    EXPECT_EQ(f.txtBillno->text(), "S000000001");
}

TEST_F(BillScreen, ABillOpenedFromTheFinderIsLockedByAllowModify) {
    {
        frmSale2 f;
        SHOW_OR_SKIP(f);
        addByKeys(f, "A1", "1");
        press(Qt::Key_F5);
        settle();
        ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    }
    parameters([](Parameters& x) { x.AllowModify = "1"; });
    frmSale2 f;
    SHOW_OR_SKIP(f);
    f.openDocument({"frmSale2", "Sale2", "S", "S000000001", "frmViewer"});
    settle();
    EXPECT_EQ(f.txtCounter->text(), "B");
    fill(f.txtCashAmt, f.txtBamt->text());
    press(Qt::Key_F5);
    settle();
    EXPECT_TRUE(told().contains("Allow Modify"));
    EXPECT_EQ(logged("Modify"), 0);
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_EQ(logged("Remove"), 0);
}

TEST_F(BillScreen, PrintAfterTheSaveOnly) {
    parameters([](Parameters& x) {
        x.SaleBillFormat = "RPTFormat";
        x.RPTSale = "";
    });
    frmSale2 f;
    SHOW_OR_SKIP(f);
    // A print after a refused save prints nothing.
    into(f.cmdSavePrint);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(told(), "No Records For Save !! ");
    EXPECT_EQ(inst.prompts.told.size(), 1);
    // "RPTFormat" without a template: saved, told, nothing printed.
    addByKeys(f, "A1", "1");
    into(f.cmdSavePrint);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_TRUE(told().startsWith("Invalid File Name!!"));
    EXPECT_TRUE(printer.printed.isEmpty());

    // "SFormat9" on "&Print": saved and shown in the viewer; a second print
    // without a save shows nothing.
    parameters([](Parameters& x) { x.SaleBillFormat = "SFormat9"; });
    addByKeys(f, "B2", "1");
    into(f.cmdSavePrint);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 2);
    EXPECT_EQ(viewed.size(), 1);
    const int told = int(inst.prompts.told.size());
    into(f.cmdSavePrint);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(viewed.size(), 1);
    EXPECT_EQ(int(inst.prompts.told.size()), told + 1) << "only the save's own refusal";
}

TEST_F(BillScreen, MailTheBillAsItsOwnPdf) {
    QDir(inst.folder()).mkpath("templates");
    QFile tpl(QDir(inst.folder()).filePath("templates/Bill.rpt"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.close();
    parameters([](Parameters& x) { x.RPTSale = "Bill.rpt"; });
    struct Sent {
        QString to, subject, body, file;
        bool fileThere = false;
    };
    QList<Sent> sent;
    SetBillMailSender([&](const QString& to, const QString& subject, const QString& body,
                          const QString& file) {
        sent.append({to, subject, body, file, QFile::exists(file)});
        return true;
    });
    gCompanyName = "RAJ STORES";
    gCompanyAdd1 = "MG ROAD";
    gCompanyAdd2 = "PUNE";
    frmSale2 f;
    SHOW_OR_SKIP(f);

    // A failed export sends nothing and says so.
    SetReportRenderer([](const QString&, QPagedPaintDevice&) { throw AppError("no renderer"); });
    addByKeys(f, "A1", "1");
    fill(f.txtEmail, "asha@example.com");
    f.Command12_Click();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(told().contains("not mailed"));

    SetReportRenderer([](const QString&, QPagedPaintDevice& d) {
        QPainter p(&d);
        p.drawText(50, 50, "bill");
    });
    addByKeys(f, "B2", "1");
    fill(f.txtEmail, "ravi@example.com");
    f.Command12_Click();
    settle();
    SetReportRenderer(nullptr);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].to, "ravi@example.com");
    EXPECT_EQ(sent[0].subject, "Invoice copy, Invoice No   & S000000002");
    const QChar cr(13);
    EXPECT_EQ(sent[0].body, QStringLiteral(" Dear Customer, ") + QString(3, cr) +
                                "Please find attached file " + QString(4, cr) +
                                " This is system generated mail " + QString(4, cr) + "RAJ STORES" +
                                cr + "MG ROAD" + cr + "PUNE");
    EXPECT_TRUE(sent[0].file.contains("S000000002"));
    EXPECT_TRUE(sent[0].fileThere);
    EXPECT_FALSE(QFile::exists(sent[0].file)) << "removed after sending";
    EXPECT_EQ(told(), "Mail process done ");
    gCompanyName.clear();
    gCompanyAdd1.clear();
    gCompanyAdd2.clear();
}

TEST_F(BillScreen, CustomerPartyAndTender) {
    db.exec("INSERT INTO Head (Acno, AcName, CType, Status, PaymentType) VALUES ('P1', 'PARTY ONE', "
            "'', 1, 'C')");
    db.exec("INSERT INTO CUSTOMER (MOBILE, CNAME, OPPOINT, DISC, DOB, DOA) VALUES ('9876543210', "
            "'ASHA', 100, 5, '1990-01-02', '2015-03-04')");
    db.exec("INSERT INTO Sale (Billno, SR, Mobile, POINTCR, POINTDR) VALUES ('X1', 'X', "
            "'9876543210', 30, 10)");
    frmSale2 f;
    SHOW_OR_SKIP(f);
    addByKeys(f, "A1", "4");
    // The pick lists: Enter in an empty mobile box, F4 in the party name.
    into(f.txtMobile);
    press(Qt::Key_Return);
    ASSERT_TRUE(f.LVCustomer->isVisible());
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), f.LVCustomer);
    press(Qt::Key_Return);
    EXPECT_FALSE(f.LVCustomer->isVisible());
    EXPECT_EQ(f.txtMobile->text(), "9876543210");
    EXPECT_EQ(f.txtCustomerName->text(), "ASHA");
    into(f.txtAcName);
    press(Qt::Key_F4);
    ASSERT_TRUE(f.ListofCustomer->isVisible());
    EXPECT_EQ(f.ListofCustomer->topLevelItemCount(), 1) << "the accounts of the name typed";
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.ListofCustomer->isVisible());
    // The customer by mobile: details, points, and the discount taken over.
    fill(f.txtMobile, "98765");
    fill(f.txtMobile, "987654321");
    press(Qt::Key_Tab);
    settle();
    EXPECT_EQ(told(), "Invalid Mobile No.!!");
    EXPECT_EQ(focus(), f.txtMobile);
    fill(f.txtMobile, "9876543210");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(f.txtCustomerName->text(), "ASHA");
    EXPECT_EQ(f.txtPoints->text(), "120");
    EXPECT_EQ(f.txtDiscRate->text(), "5");
    EXPECT_EQ(f.txtSAmt->text(), "400.00");
    // A mobile without a customer empties the boxes.
    fill(f.txtMobile, "9123456789");
    press(Qt::Key_Return);
    settle();
    EXPECT_TRUE(f.txtCustomerName->text().isEmpty());
    // "Update" twice: one row, the dates written back as they were.
    fill(f.txtMobile, "9876543210");
    press(Qt::Key_Return);
    settle();
    f.Command10->click();
    settle();
    EXPECT_TRUE(f.Pt1->isVisible());
    EXPECT_EQ(f.MSGridCustomerSale->rowCount(), 1) << "the total row";
    f.cmdUpdate->click();
    f.cmdUpdate->click();
    EXPECT_EQ(told(), "Updated");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 1);
    EXPECT_EQ(value("SELECT DOB FROM CUSTOMER").toString(), "1990-01-02");
    EXPECT_EQ(value("SELECT DOA FROM CUSTOMER").toString(), "2015-03-04");
    fill(f.txtMobile, "98765432");
    f.cmdUpdate->click();
    EXPECT_EQ(told(), "Invalid Mobile No ");
    fill(f.txtMobile, "9876543210");
    f.Command5->click();  // Redeem
    EXPECT_EQ(f.txtVoucher->text(), "120");
    EXPECT_FALSE(f.Pt1->isVisible());

    // The party: blocked warns, an empty CType is "Local"; Credit and Credit
    // Card keep it, Cash makes the bill the counter sale's.
    fill(f.txtAcNo, "P1");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(told(), "PARTY ONE is a blocked customer ");
    EXPECT_EQ(f.txtAcName->text(), "PARTY ONE");
    EXPECT_EQ(f.txtCustomerType->text(), "Local");
    f.OpCredit->click();
    EXPECT_EQ(f.txtAcNo->text(), "P1");
    f.OpCreditCard->click();
    EXPECT_EQ(f.txtAcNo->text(), "P1");
    EXPECT_TRUE(f.FCard->isVisible());
    f.OpCash->click();
    EXPECT_EQ(f.txtAcNo->text(), "CSALE");
    EXPECT_FALSE(f.FCard->isVisible());

    // Cash is the remainder: bill - advance 200 - card 300 - credit 100 - wallet 50.
    fill(f.txtAdvance, "200");
    fill(f.txtCardAmt, "300");
    fill(f.txtCreditAmt, "100");
    fill(f.txtVoucher, "50");
    EXPECT_DOUBLE_EQ(f.txtCashAmt->text().toDouble(), f.txtBamt->text().toDouble() - 650);
    // A rupee discount of 50 on a sub-total of 400 is 12.5 %.
    fill(f.txtDiscRs, "50");
    press(Qt::Key_Tab);
    settle();
    EXPECT_EQ(f.txtDiscRate->text(), "12.5");
}

// A GSTIN typed in the customer panel is held to the bill's state: its
// party's, else the shop's own. One of another state is refused naming both,
// a mistyped one is refused, and neither is written; a right one is.
TEST_F(BillScreen, TheCustomersGstinIsHeldToTheBillsState) {
    const QString shopWas = gCompanyVatNo;
    const ScopeGuard shop([shopWas] { gCompanyVatNo = shopWas; });
    gCompanyVatNo = QStringLiteral("29AAGCB7383J1Z4");
    db.exec("INSERT INTO Head (Acno, AcName, CType, Fax, Status, PaymentType) VALUES ('MUM1', "
            "'SHAH AND SONS', 'Out of State', '27-Maharashtra', 0, 'C')");
    frmSale2 f;
    SHOW_OR_SKIP(f);
    fill(f.txtMobile, "9876543210");
    press(Qt::Key_Return);
    settle();
    into(f.Command10);
    press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(f.Pt1->isVisible());
    struct Case {
        const char* party;
        const char* gstin;
        const char* told;
        const char* stored;  // GSTNO of the customer after it
    } cases[] = {
        {"", "27AAPFU0939F1ZV",
         "GSTIN 27AAPFU0939F1ZV is of 27-Maharashtra, but the state chosen is 29-Karnataka !!",
         ""},
        {"", "29AAGCB7383J1Z5",
         "Invalid GSTIN 29AAGCB7383J1Z5 !!\nIts check character does not match the rest: a "
         "character was mistyped.",
         ""},
        {"", " 29aagcb7383j1z4", "Updated", "29AAGCB7383J1Z4"},
        {"MUM1", "27AAPFU0939F1ZV", "Updated", "27AAPFU0939F1ZV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gstin);
        if (*c.party) {
            fill(f.txtAcNo, QString::fromLatin1(c.party));
            press(Qt::Key_Return);
            settle();
            if (!f.Pt1->isVisible()) {
                into(f.Command10);
                press(Qt::Key_Space);
                settle();
            }
        }
        fill(f.txtGSTNo, QString::fromLatin1(c.gstin));
        into(f.cmdUpdate);
        press(Qt::Key_Space);
        settle();
        EXPECT_EQ(told(), QString::fromLatin1(c.told));
        if (QLatin1String(c.told) != QLatin1String("Updated")) EXPECT_EQ(focus(), f.txtGSTNo);
        EXPECT_EQ(NullText(value("SELECT GSTNO FROM CUSTOMER WHERE MOBILE = '9876543210'")),
                  QString::fromLatin1(c.stored));
    }
}

TEST_F(BillScreen, ACardSaleIsStoredAndPostedAsCardWhicheverWayItIsTaken) {
    if (count("SELECT COUNT(*) FROM Head WHERE Acno = 'BANK'") == 0)
        db.exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('BANK', 'BANK ACCOUNT', "
                "'Bank Accounts')");
    db.exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('HDFC', 'HDFC BANK', 'Bank Accounts')");
    const struct {
        const char* way;
        std::function<void(frmSale2&)> take;
        const char* party;
        const char* bank;    // the account the card's money lands in
        const char* contra;  // the other account of that bank's book row
    } ways[] = {
        // The option keeps the party: the counter sale paid by card.
        {"the Credit Card option", [](frmSale2& f) { f.OpCreditCard->click(); }, "CSALE", "BANK",
         "CSALE"},
        {"the card account typed as the party",
         [](frmSale2& f) {
             fill(f.txtAcNo, "BANK");
             press(Qt::Key_Tab);
         },
         "BANK", "BANK", "SALE"},
        // Another bank account as the party holds the card's money itself.
        {"a bank account typed as the party",
         [](frmSale2& f) {
             fill(f.txtAcNo, "HDFC");
             press(Qt::Key_Tab);
         },
         "HDFC", "HDFC", "SALE"},
        {"the card box",
         [](frmSale2& f) {
             fill(f.txtCardAmt, f.txtBamt->text());
             press(Qt::Key_Tab);
         },
         "CSALE", "BANK", "CSALE"},
    };
    DirectReportRead read(db);
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    int n = 0;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        addByKeys(f, "A1", "4");
        ASSERT_EQ(f.txtBamt->text(), "420.00");
        w.take(f);
        settle();
        EXPECT_EQ(f.txtCardAmt->text().toDouble(), 420);
        EXPECT_EQ(f.txtCashAmt->text().toDouble(), 0);
        press(Qt::Key_F5);
        settle();
        const QString bill = QStringLiteral("S%1").arg(++n, 9, 10, QLatin1Char('0'));
        const QList<QVariantList> s =
            db.rows("SELECT Acno, CASHAMT, CARDAMT, Bamt FROM Sale WHERE Billno = ?", {bill});
        ASSERT_EQ(s.size(), 1) << told().toStdString();
        EXPECT_EQ(s[0][0].toString(), w.party);
        EXPECT_DOUBLE_EQ(NullVal(s[0][1]), 0);
        EXPECT_DOUBLE_EQ(NullVal(s[0][2]), 420);
        // A card receipt: the money lands in its bank, none of it in cash nor
        // in another bank.
        auto net = [&](const char* acno) {
            return NullVal(value("SELECT SUM(DrAmt - CrAmt) FROM LedTbl WHERE Billno = ? AND Sts "
                                 "= 'S' AND Acno = ?",
                                 {bill, QLatin1String(acno)}));
        };
        for (const char* acno : {"BANK", "HDFC"})
            EXPECT_DOUBLE_EQ(net(acno), qstrcmp(acno, w.bank) == 0 ? 420 : 0) << acno;
        EXPECT_DOUBLE_EQ(net("CASH"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = ? AND Vtype = 'Received'",
                        {bill}),
                  0);
        // The bank's book shows the bill once, as a receipt of 420.
        const acc::DayBookDays book = acc::DayBook(read, QString::fromLatin1(w.bank),
                                                   QDate(2026, 12, 13), QDate(2026, 12, 13));
        QStringList entries;
        for (const acc::DayBookDay& d : book.days)
            for (const acc::DayBookEntry& e : d.entries)
                if (e.narration.endsWith(bill))
                    entries << e.sacNo.trimmed() + ' ' + Money(e.dr) + ' ' + Money(e.cr);
        EXPECT_EQ(entries.join(QStringLiteral("; ")).toStdString(),
                  std::string(w.contra) + " 420.00 0.00");
        // The next bill is a cash sale again.
        EXPECT_TRUE(f.OpCash->isChecked());
        EXPECT_EQ(f.txtAcNo->text(), "CSALE");
    }
}

// The payment options keep the party a bill has: Credit a party that can
// owe, Credit Card any party, with the bank and the card's last four digits
// stored and shown again when the bill is recalled; only Cash makes it the counter
// sale, and Credit asks for a party where the counter sale or a bank stands.
// A card sale keeps the card's last four digits only: the box shows them as
// soon as the number is typed, the bill stores them, the recalled bill and
// every print show them, and nothing of the digits before them is kept.
TEST_F(BillScreen, ACardSaleKeepsOnlyTheCardsLastFourDigits) {
    parameters([](Parameters& x) { x.SaleBillFormat = "SFormat9"; });
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    addByKeys(f, "A1", "1");
    into(f.OpCreditCard);
    press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(f.FCard->isVisible());
    fill(f.txtBank, "HDFC BANK");
    fill(f.txtCardNo, "4929 3817 6650 1234");
    press(Qt::Key_Tab);
    EXPECT_EQ(f.txtCardNo->text(), "XXXXXXXXXXXX1234");
    // Saved and printed by its key straight from the box, the whole number
    // still in it: the save keeps the last four digits all the same.
    fill(f.txtCardNo, "4929 3817 6650 1234");
    press(Qt::Key_F3);
    settle();
    const QString bill = value("SELECT Billno FROM Sale").toString();
    ASSERT_FALSE(bill.isEmpty()) << told().toStdString();
    EXPECT_EQ(value("SELECT CardNo FROM Sale WHERE Billno = ?", {bill}).toString(), "XXXXXXXXXXXX1234");

    // Whatever the bill left anywhere: its rows, the edit log, the text
    // print and the rows a template print reads.
    auto holdsMore = [](const QString& text) {
        for (const char* part : {"4929", "3817", "6650"})
            if (text.contains(QLatin1String(part))) return true;
        return false;
    };
    auto cells = [](const Db& d, const char* table) {
        QStringList out;
        for (const QVariantList& r : d.rows(QStringLiteral("SELECT * FROM %1").arg(table)))
            for (const QVariant& v : r) out << v.toString();
        return out.join('|');
    };
    for (const char* table : {"Sale", "Sld", "LedTbl"}) EXPECT_FALSE(holdsMore(cells(db, table))) << table;
    EXPECT_FALSE(holdsMore(cells(main, "ViewLog")));
    ASSERT_EQ(viewed.size(), 1);
    QFile printed(viewed[0]);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(printed.readAll());
    EXPECT_TRUE(text.contains(bill));
    EXPECT_FALSE(holdsMore(text));
    FillSaleBillReport(bill);
    const QString staged = cells(gTempConn, "LOCALSALE") + '|' + cells(gTempConn, "LOCALSLD");
    EXPECT_TRUE(staged.contains(bill));
    EXPECT_FALSE(holdsMore(staged));

    // Recalled, the bill shows the last four digits.
    fill(f.txtBillno, bill);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(f.txtCardNo->text(), "XXXXXXXXXXXX1234");
}

// Text typed after the card number is no card number: the box keeps it as
// typed, the save refuses it naming the box and puts the cursor back there,
// nothing is written; the number alone is then saved as its last four digits.
TEST_F(BillScreen, ACardNumberWithTextAfterItIsRefused) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    addByKeys(f, "A1", "1");
    into(f.OpCreditCard);
    press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(f.FCard->isVisible());
    fill(f.txtBank, "HDFC BANK");
    for (const char* typed : {"4111111111111111 exp 12/29", "4111 1111 1111 1111 CVV 123"}) {
        SCOPED_TRACE(typed);
        fill(f.txtCardNo, typed);
        press(Qt::Key_Tab);
        EXPECT_EQ(f.txtCardNo->text(), typed);
        into(f.txtICode);
        press(Qt::Key_F5);
        settle();
        EXPECT_TRUE(told().contains("Invalid Card No. !!")) << told().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), f.txtCardNo);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    }
    fill(f.txtCardNo, "4111111111111111");
    into(f.txtICode);
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(value("SELECT CardNo FROM Sale").toString(), "XXXXXXXXXXXX1111")
        << told().toStdString();
}

TEST_F(BillScreen, ThePaymentOptionsKeepTheBillsParty) {
    db.exec("INSERT INTO Head (Acno, AcName, GName, CType, PaymentType) VALUES ('P7', "
            "'PARTY SEVEN', 'Sundry Debtors', 'Local', 'C')");
    const struct {
        const char* name;
        const char* party;  // typed before the option; nullptr: the counter sale
        QRadioButton* frmSale2::*option;
        const char* partyAfter;  // empty: asked for
        const char* tender;      // the box the bill's amount goes to
    } cases[] = {
        {"Credit after a credit party", "P7", &frmSale2::OpCredit, "P7", "credit"},
        {"Credit after the counter sale", nullptr, &frmSale2::OpCredit, "", "cash"},
        {"Credit Card after a credit party", "P7", &frmSale2::OpCreditCard, "P7", "card"},
        {"Credit Card after the counter sale", nullptr, &frmSale2::OpCreditCard, "CSALE", "card"},
        {"Cash after a credit party", "P7", &frmSale2::OpCash, "CSALE", "cash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A bill left unsaved leaves no lines to the next.
        db.exec("DELETE FROM tempSld");
        db.exec("DELETE FROM Sld WHERE COUNTERNO <> 'B'");
        UpdateBatchStock(db, "A1", "B1");
        frmSale2 f;
        SHOW_OR_SKIP(f);
        settle();
        addByKeys(f, "A1", "4");
        ASSERT_EQ(f.txtBamt->text(), "420.00");
        if (c.party) {
            fill(f.txtAcNo, QString::fromLatin1(c.party));
            press(Qt::Key_Tab);
            settle();
            ASSERT_EQ(f.txtAcName->text(), "PARTY SEVEN");
        }
        into(f.*c.option);
        press(Qt::Key_Space);
        settle();
        ASSERT_TRUE((f.*c.option)->isChecked());
        EXPECT_EQ(f.txtAcNo->text(), c.partyAfter);
        const QString tender = QString::fromLatin1(c.tender);
        EXPECT_EQ(f.txtCreditAmt->text().toDouble(), tender == "credit" ? 420 : 0);
        EXPECT_EQ(f.txtCardAmt->text().toDouble(), tender == "card" ? 420 : 0);
        EXPECT_EQ(f.txtCashAmt->text().toDouble(), tender == "cash" ? 420 : 0);
        if (!*c.partyAfter) continue;  // nothing to save without a party
        if (f.FCard->isVisible()) {
            fill(f.txtBank, "HDFC BANK");
            fill(f.txtCardNo, "4111");
        }
        into(f.txtICode);
        press(Qt::Key_F5);
        settle();
        const QList<QVariantList> s =
            db.rows("SELECT Billno, Acno, BANK, CardNo, Pamt_Type FROM Sale ORDER BY id DESC");
        ASSERT_FALSE(s.isEmpty()) << told().toStdString();
        EXPECT_EQ(s[0][1].toString(), c.partyAfter);
        const bool card = c.option == &frmSale2::OpCreditCard;
        EXPECT_EQ(NullText(s[0][2]), card ? "HDFC BANK" : "");
        EXPECT_EQ(NullText(s[0][3]), card ? "XXXXXXXXXXXX4111" : "");
        if (!card) continue;
        EXPECT_EQ(s[0][4].toString(), "CreditCard");
        // Recalled, the bill shows its card and bank again.
        fill(f.txtBillno, s[0][0].toString());
        press(Qt::Key_Return);
        settle();
        EXPECT_EQ(f.txtAcNo->text(), c.partyAfter);
        EXPECT_EQ(f.txtBank->text(), "HDFC BANK");
        EXPECT_EQ(f.txtCardNo->text(), "XXXXXXXXXXXX4111");
    }
}

// The Credit option empties the party, so the tender first lands on cash;
// the credit party chosen afterwards takes it to credit.
TEST_F(BillScreen, ACreditPartyChosenAfterTheCreditOptionTakesTheTenderToCredit) {
    db.exec("INSERT INTO Head (Acno, AcName, GName, CType, PaymentType) VALUES ('P7', "
            "'PARTY SEVEN', 'Sundry Debtors', 'Local', 'C')");
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    addByKeys(f, "A1", "4");
    ASSERT_EQ(f.txtBamt->text(), "420.00");
    into(f.OpCredit);
    press(Qt::Key_Space);
    ASSERT_TRUE(f.OpCredit->isChecked());
    ASSERT_TRUE(f.txtAcName->text().isEmpty());
    fill(f.txtAcName, "PARTY SEVEN");
    press(Qt::Key_Return);
    settle();
    ASSERT_EQ(f.txtAcNo->text(), "P7");
    EXPECT_EQ(f.txtCreditAmt->text().toDouble(), 420);
    EXPECT_EQ(f.txtCashAmt->text().toDouble(), 0);
    into(f.txtICode);
    press(Qt::Key_F5);
    settle();
    if (count("SELECT COUNT(*) FROM Sale") == 0) {
        into(f.txtICode);
        press(Qt::Key_F5);
        settle();
    }
    const QList<QVariantList> s =
        db.rows("SELECT Acno, CASHAMT, CREDTAMT FROM Sale WHERE Billno = 'S000000001'");
    ASSERT_EQ(s.size(), 1) << told().toStdString();
    EXPECT_EQ(s[0][0].toString(), "P7");
    EXPECT_DOUBLE_EQ(NullVal(s[0][1]), 0);
    EXPECT_DOUBLE_EQ(NullVal(s[0][2]), 420);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT SUM(DrAmt - CrAmt) FROM LedTbl WHERE Billno = "
                                   "'S000000001' AND Sts = 'S' AND Acno = 'P7'")),
                     420);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT SUM(DrAmt - CrAmt) FROM LedTbl WHERE Billno = "
                                   "'S000000001' AND Sts = 'S' AND Acno = 'CASH'")),
                     0);
}

// A return line typed inside a bill is saved with the bill: the return
// screen's working-line rule never sees it as a line of its own.
TEST_F(BillScreen, ABillsReturnLineIsSavedAndNoReturnScreensWorkingLine) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    into(f.ChkReturn);
    press(Qt::Key_Space);
    ASSERT_TRUE(f.ChkReturn->isChecked());
    addByKeys(f, "B2", "1");
    into(f.ChkReturn);
    press(Qt::Key_Space);
    ASSERT_FALSE(f.ChkReturn->isChecked());
    addByKeys(f, "A1", "4");
    for (int i = 0; i < 2 && count("SELECT COUNT(*) FROM Sale") == 0; ++i) {
        into(f.txtICode);
        press(Qt::Key_F5);
        settle();
    }
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1) << told().toStdString();
    EXPECT_EQ(db.rows("SELECT Rec_Type, COUNTERNO, COALESCE(ComputerName, '-') FROM Sld WHERE "
                      "Billno = 'S000000001' ORDER BY Rec_Type"),
              (QList<QVariantList>{{"L", "B", "-"}, {"S", "B", gComputerName}}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'L' AND ") +
                        OwnWorkingLineSql(SaleReturnKind().workingLines, QStringLiteral("Sld")),
                    {gComputerName}),
              0);
}

// A save returns the screen to selling: the next bill's first item is sold,
// not taken back, though the bill before ended on a return line.
TEST_F(BillScreen, ASaveLeavesTheReturnTick) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    addByKeys(f, "A1", "4");
    into(f.ChkReturn);
    press(Qt::Key_Space);
    ASSERT_TRUE(f.ChkReturn->isChecked());
    addByKeys(f, "B2", "1");
    for (int i = 0; i < 2 && count("SELECT COUNT(*) FROM Sale") == 0; ++i) {
        into(f.txtICode);
        press(Qt::Key_F5);
        settle();
    }
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1) << told().toStdString();
    EXPECT_FALSE(f.ChkReturn->isChecked());
    EXPECT_TRUE(f.LV1->isVisibleTo(&f));
    addByKeys(f, "B2", "1");
    EXPECT_EQ(db.rows("SELECT ICODE, REC_TYPE FROM tempSld"), (QList<QVariantList>{{"B2", "S"}}));
    // 10, one taken back on the saved bill, one sold on this one.
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 10);
}

TEST_F(BillScreen, ImportFromOrderChecksTheParty) {
    SaleOrderImportRequest got;
    int calls = 0;
    SetOrderListOpener([&](const SaleOrderImportRequest& r) {
        got = r;
        ++calls;
    });
    frmSale2 f;
    SHOW_OR_SKIP(f);
    fill(f.txtAcNo, "NOBODY");
    f.cmdImportOrder->click();
    EXPECT_EQ(told(), "Invalid Customer !!");
    EXPECT_EQ(calls, 0);
    fill(f.txtAcNo, "CSALE");
    f.cmdImportOrder->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.acNo, "CSALE");
    EXPECT_EQ(got.billNo, "S000000001");
    EXPECT_EQ(got.counter, "1");
    EXPECT_EQ(got.dateText, "13/12/2026");
    SetOrderListOpener(nullptr);
}

TEST_F(BillScreen, FitsTheSmallScreen) {
    frmSale2 f;
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
}

TEST_F(BillScreen, AnUnknownVendorIsToldAndTheSaleIsSaved) {
    parameters([](Parameters& x) { x.AutoPurchase = 1; });
    db.exec("INSERT INTO Head (Acno, AcName, AcType) VALUES ('V9', 'GONE TRADERS', 'S')");
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    altKey(&f, Qt::Key_V);  // "Assign to &Vender"
    settle();
    ASSERT_TRUE(f.txtPAcNo->isVisible());
    // Listed when the screen opened, removed on another workstation since.
    into(f.txtPAcNo);
    press(Qt::Key_Down);
    ASSERT_EQ(f.txtPAcNo->currentText(), "V9");
    db.exec("DELETE FROM Head WHERE Acno = 'V9'");
    addByKeys(f, "A1", "1");
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
    bool toldTitled = false;
    for (const auto& s : inst.prompts.shown)
        toldTitled |= s.text == "Invalid Supplier !!" && s.title == kAppTitle;
    EXPECT_TRUE(toldTitled);
}

// A reopened bill whose quantity goes from 1 to 3: the totals on the screen
// follow the line at once, ticked "Check total" or not; F5 with the tender
// as saved is refused naming the amount the tender must reach.
TEST_F(BillScreen, AReopenedBillsTotalsFollowItsLines) {
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "Check total ticked" : "Check total not ticked");
        frmSale2 f;
        SHOW_OR_SKIP(f);
        settle();
        const QString billNo = f.txtBillno->text();
        addByKeys(f, "A1", "1");
        EXPECT_EQ(f.txtBamt->text(), "105.00");
        press(Qt::Key_F5);
        settle();
        ASSERT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Billno = ?", {billNo}), 1);

        fill(f.txtBillno, billNo);
        press(Qt::Key_Return);
        settle();
        ASSERT_EQ(f.txtCounter->text(), "B");
        if (ticked != f.chktotal->isChecked()) f.chktotal->click();
        EXPECT_EQ(f.txtBamt->text(), "105.00");
        EXPECT_EQ(f.txtCashAmt->text(), "105.00");
        into(f.LV1);
        press(Qt::Key_Return);  // the line back into the entry boxes
        ASSERT_EQ(f.txtICode->text(), "A1");
        fill(f.txtQty, "3");
        into(f.cmdAdd);
        press(Qt::Key_Return);
        settle();
        EXPECT_EQ(f.txtSAmt->text(), "300.00");
        EXPECT_EQ(f.txtSGSTAmt->text(), "7.50");
        EXPECT_EQ(f.txtBamt->text(), "315.00");
        EXPECT_EQ(f.txtCashAmt->text(), "105.00");
        press(Qt::Key_F5);
        settle();
        EXPECT_EQ(told(), "Please Check , Invalid Recived Amount !!\nAmount to receive : 315.00");
        EXPECT_EQ(focus(), f.txtCashAmt);
        EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Sale WHERE Billno = ?", {billNo})), 105);
        type("315");
        press(Qt::Key_F5);
        settle();
        EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Sale WHERE Billno = ?", {billNo})), 315);
        const QList<QVariantList> l = db.rows(
            "SELECT Qnty, TaxValue, SGSTAMT, CGSTAMT, MRP FROM Sld WHERE Billno = ?", {billNo});
        ASSERT_EQ(l.size(), 1);
        EXPECT_DOUBLE_EQ(NullVal(l[0][0]), 3);
        EXPECT_DOUBLE_EQ(NullVal(l[0][1]), 300);
        EXPECT_DOUBLE_EQ(NullVal(l[0][2]), 7.5);
        EXPECT_DOUBLE_EQ(NullVal(l[0][3]), 7.5);
        EXPECT_DOUBLE_EQ(NullVal(l[0][4]), 120);
        f.close();
    }
}

// Two handkerchiefs of 109.80 at 5 %: each line's halves are 2.745, 2.75 to
// the paisa, so the bill's are 5.50 each where their sum unrounded is 5.49.
// The screen shows what the save stores, by keys; a party of another state
// chosen after the lines turns the tax shown into the IGST saved.
TEST_F(BillScreen, TheTaxShownIsTheTaxSaved) {
    item("H1", "WHITE HANDKERCHIEF", "S5%", 109.8);
    item("H2", "BLUE HANDKERCHIEF", "S5%", 109.8);
    batch("H1", "K1", "8911", 20, 120, 109.8);
    batch("H2", "K2", "8912", 20, 120, 109.8);
    db.exec("INSERT INTO Head (Acno, AcName, CType) VALUES ('OUT1', 'DELHI MART', 'Central')");
    const struct {
        const char* what;
        const char* party;  // chosen by code after the lines; none: the counter sale
        const char* sgst;
        const char* igst;
        const char* bamt;
    } cases[] = {
        {"inside the state", nullptr, "5.50", "0.00", "230.58"},
        {"another state chosen after the lines", "OUT1", "0.00", "10.98", "230.58"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmSale2 f;
        SHOW_OR_SKIP(f);
        settle();
        const QString billNo = f.txtBillno->text();
        addByKeys(f, "H1", "1");
        addByKeys(f, "H2", "1");
        if (c.party) {
            fill(f.txtAcNo, QLatin1String(c.party));
            press(Qt::Key_Return);
            settle();
            EXPECT_EQ(f.txtCustomerType->text(), "Central");
        }
        const QString shown[] = {f.txtSGSTAmt->text(), f.txtCGSTAmt->text(), f.txtIGSTAmt->text(),
                                 f.txtBamt->text()};
        EXPECT_EQ(shown[0], c.sgst);
        EXPECT_EQ(shown[1], c.sgst);
        EXPECT_EQ(shown[2], c.igst);
        EXPECT_EQ(shown[3], c.bamt);
        EXPECT_EQ(f.txtCashAmt->text(), c.bamt);
        press(Qt::Key_F5);
        settle();
        const QList<QVariantList> saved =
            db.rows("SELECT SGSTAMT, CGSTAMT, IGSTAMT, Bamt FROM Sale WHERE Billno = ?", {billNo});
        ASSERT_EQ(saved.size(), 1) << told().toStdString();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Money(NullVal(saved[0][k])), shown[k]) << "column " << k;
        f.close();
    }
}

// The header and the lines of a reopened bill show their text in full, each
// under its own heading, with the longest texts they hold.
TEST_F(BillScreen, AReopenedBillShowsItsHeaderAndLinesInFull) {
    gUserName = QStringLiteral("ADMINISTRATOR");
    gLoginTime = QStringLiteral("28/12/2026 23:58:59");
    const ScopeGuard loginTime([] { gLoginTime.clear(); });
    item("C3", "WOOLLEN BLANKET DOUBLE BED", "S5%", 12999.5);
    batch("C3", "WB2026", "8903", 5, 14999.5, 12999.5);
    {
        frmSale2 f;
        SHOW_OR_SKIP(f);
        settle();
        addByKeys(f, "C3", "1");
        addByKeys(f, "A1", "1");
        press(Qt::Key_F5);
        settle();
        ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    }
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    fill(f.txtBillno, "S000000001");
    press(Qt::Key_Return);
    settle();
    ASSERT_EQ(f.txtCounter->text(), "B");
    EXPECT_EQ(f.aVdate->text(), "13/12/2026");
    EXPECT_EQ(f.txtUserName->text(), "ADMINISTRATOR");
    EXPECT_EQ(f.txtLogTime->text(), "28/12/2026 23:58:59");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    // The MRP of each line's batch, under "MRP".
    const int mrp = 7;
    ASSERT_EQ(f.LV1->headerItem()->text(mrp), "MRP");
    QStringList mrps;
    for (int r = 0; r < 2; ++r) mrps << f.LV1->topLevelItem(r)->text(mrp);
    mrps.sort();
    EXPECT_EQ(mrps, QStringList({"120.00", "14999.50"}));
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
}

namespace {

// Two tills on one bill: this screen at "TILL-1" and the model of "TILL-2",
// which loads the screen's saved bill, adds a line and saves it first.
struct TwoTills : BillScreen {
    Parameters posting;

    // The screen's first bill: two shirts at 100, 210.00 with its tax.
    void saveFirstBill(frmSale2& f) {
        addByKeys(f, "A1", "2");
        press(Qt::Key_F5);
        settle();
        ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    }
    static void recall(frmSale2& f, const QString& billNo) {
        fill(f.txtBillno, billNo);
        press(Qt::Key_Return);
        settle();
    }
    // The other till saves the bill with a cap more (262.50).
    void changeElsewhere(const QString& billNo) {
        posting.rowFound = true;
        SaveContext c;
        c.mainDb = main;
        c.params = &posting;
        c.userName = QStringLiteral("MEENA");
        c.now = QDateTime(QDate(2026, 12, 13), QTime(11, 40));
        auto other = model(QStringLiteral("TILL-2"));
        other->header.billNo = billNo;
        ASSERT_TRUE(other->readSale());
        ASSERT_TRUE(addLine(*other, "B2", 1, 50, "C1").written);
        other->header.billAmt = QStringLiteral("0");
        ASSERT_TRUE(other->save(c).totalsChanged);
        other->header.cash = LeadingNumber(other->header.billAmt);
        ASSERT_TRUE(other->save(c).saved);
    }
    // This till's own change on its stale copy, the tender matching (and
    // what the customer handed over, when given), then F5.
    void changeHereAndSave(frmSale2& f, Answer answer, const QString& received = QString()) {
        addByKeys(f, "B2", "2");
        ASSERT_EQ(f.txtBamt->text(), "315.00");
        fill(f.txtCashAmt, "315");
        if (!received.isEmpty()) {
            fill(f.txtRecAmt, received);
            into(f.txtCashAmt);
        }
        inst.prompts.asked.clear();
        inst.prompts.answers = {answer};
        press(Qt::Key_F5);
        settle();
        ASSERT_EQ(inst.prompts.asked.size(), 1);
        EXPECT_TRUE(inst.prompts.asked[0].contains(
            "was changed or deleted on another workstation after it was loaded"))
            << inst.prompts.asked[0].toStdString();
    }
    QList<QVariantList> savedLines(const QString& billNo) {
        return db.rows("SELECT ICode, Qnty FROM Sld WHERE Billno = ? ORDER BY ICode", {billNo});
    }
};

}  // namespace

// The refused till loads the bill as stored (no stale copy left), saves it
// again from there with the stored tender, and leaves by Escape.
TEST_F(TwoTills, ARefusedSaveLoadsTheStoredBillThenSavesAndLeavesByKeys) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    saveFirstBill(f);
    recall(f, "S000000001");
    ASSERT_EQ(f.txtCounter->text(), "B");
    changeElsewhere("S000000001");
    changeHereAndSave(f, Answer::Yes);

    // The stored bill, as the other till left it.
    EXPECT_EQ(f.txtBillno->text(), "S000000001");
    EXPECT_EQ(f.txtCounter->text(), "B");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f.txtBamt->text(), "262.50");
    EXPECT_EQ(f.txtCashAmt->text(), "262.50");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE ComputerName = 'TILL-1' AND ICode = 'B2' "
                    "AND Qnty = 2"),
              0);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Sale")), 262.5);
    EXPECT_EQ(value("SELECT InvUser FROM Sale").toString(), "MEENA");

    // F5 now saves over the stored bill.
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(value("SELECT InvUser FROM Sale").toString(), "RAVI");
    // Made, changed on the other till, and changed here.
    EXPECT_EQ(value("SELECT ChangeNo FROM DOCSTAMP WHERE Kind = 'SALE'").toInt(), 3);
    EXPECT_EQ(savedLines("S000000001").size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 18);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 9);

    // Nothing held: Escape leaves without a question.
    inst.prompts.asked.clear();
    into(f.cmdnew);
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
}

// No keeps this till's lines as a new bill of the next number on its counter;
// the stored bill stays as the other till saved it and shows when its number
// is typed; Exit with a started bill asks, and Yes leaves nothing behind.
TEST_F(TwoTills, ARefusedSaveKeepsTheLinesAsANewBillAndExitDiscardsAStartedOne) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    saveFirstBill(f);
    recall(f, "S000000001");
    changeElsewhere("S000000001");
    changeHereAndSave(f, Answer::No);

    EXPECT_EQ(f.txtBillno->text(), "S000000002");
    EXPECT_EQ(f.txtCounter->text(), "1");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE Billno = 'S000000001'"), 0);
    // The kept lines count in the stock at once, as any bill being entered.
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 7);
    press(Qt::Key_F5);
    settle();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 2);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Sale WHERE Billno = 'S000000002'")), 315);
    const QList<QVariantList> kept = savedLines("S000000002");
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1][0].toString(), "B2");
    EXPECT_DOUBLE_EQ(kept[1][1].toDouble(), 2);
    EXPECT_EQ(savedLines("S000000001").size(), 2);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Sale WHERE Billno = 'S000000001'")), 262.5);

    // The stored bill, typed again.
    recall(f, "S000000001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f.txtBamt->text(), "262.50");

    // A started bill: Exit asks; No keeps the screen and the lines, Yes
    // discards them with their hold on the stock.
    into(f.cmdRefresh);
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Return);
    settle();
    const QString started = f.txtBillno->text();
    addByKeys(f, "A1", "3");
    ASSERT_DOUBLE_EQ(curQty("A1", "B1"), 13);
    for (const Answer a : {Answer::No, Answer::Yes}) {
        inst.prompts.asked.clear();
        inst.prompts.answers = {a};
        into(f.cmdExit);
        press(Qt::Key_Return);
        settle();
        EXPECT_EQ(inst.prompts.asked, QStringList{"Discard this bill's lines?"});
        EXPECT_EQ(f.isVisible(), a == Answer::No);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ?", {started}), 0);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 16);
}

// The other till's save commits while this screen's recall reads the bill,
// between the stamp and the rows: this screen shows the other's bill, but
// its own change on it is refused at F5, the stored bill (its amount, the
// stock of its batches) as the other saved it.
TEST_F(TwoTills, ASaveCommittedWhileTheRecallReadsTheBillIsNotOverwritten) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    saveFirstBill(f);
    bool armed = true;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (!armed || !sql.contains(QStringLiteral("FROM Sale WHERE Billno"))) return;
        armed = false;
        changeElsewhere("S000000001");
    });
    recall(f, "S000000001");
    Db::setStatementObserver(nullptr);
    ASSERT_FALSE(armed);
    ASSERT_EQ(f.txtBamt->text(), "262.50");
    const auto stored = [&] {
        QStringList out;
        for (const char* t : {"Sale", "LedTbl", "Batch", "Product"})
            for (const QVariantList& r :
                 db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(t)))) {
                QStringList cells;
                for (const QVariant& v : r) cells << NullText(v);
                out << cells.join('|');
            }
        return out;
    };
    const QStringList before = stored();
    addByKeys(f, "B2", "2");
    ASSERT_EQ(f.txtBamt->text(), "367.50");
    fill(f.txtCashAmt, "367.50");
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_F5);
    settle();
    ASSERT_EQ(inst.prompts.asked.size(), 1);
    EXPECT_TRUE(inst.prompts.asked[0].contains("was changed or deleted on another workstation"));
    EXPECT_EQ(stored(), before);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Sale")), 262.5);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 9);
    EXPECT_EQ(f.txtBamt->text(), "262.50");
}

// A delete whose reply was lost after its commit is told as done and the
// bill never comes back; one lost before it deleted nothing, the bill stays.
TEST_F(TwoTills, ALostDeleteReplyIsToldAsDeletedOrAsNothingDeleted) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    saveFirstBill(f);
    struct Unhook {
        ~Unhook() { UnitOfWork::setCommitHook(nullptr); }
    } unhook;
    // The delete's own commit: the one whose transaction holds no Sale row.
    const auto lose = [&](bool afterCommit) {
        auto done = std::make_shared<bool>(false);
        UnitOfWork::setCommitHook([=](const Db& d, bool committed) {
            if (*done || committed != afterCommit ||
                d.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt() != 0)
                return;
            *done = true;
            throw DbError(QStringLiteral("server closed the connection unexpectedly"),
                          QStringLiteral("08006"));
        });
    };
    recall(f, "S000000001");
    ASSERT_EQ(f.txtCounter->text(), "B");
    lose(false);
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdDelete);
    enterOnButton();
    settle();
    EXPECT_EQ(told(), "Nothing was deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_EQ(f.txtBillno->text(), "S000000001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);

    lose(true);
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdDelete);
    enterOnButton();
    settle();
    UnitOfWork::setCommitHook(nullptr);
    EXPECT_EQ(told(), "Bill No. S000000001 was deleted.");
    for (const QString& q : inst.prompts.asked)
        EXPECT_FALSE(q.contains("another workstation")) << q.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    // F5 brings nothing back.
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 20);
}

// A bill deleted on the other till: Yes drops the stale copy and the screen
// goes on with a new bill.
TEST_F(TwoTills, ABillDeletedElsewhereLeavesANewBill) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    saveFirstBill(f);
    recall(f, "S000000001");
    {
        auto other = model(QStringLiteral("TILL-2"));
        ASSERT_TRUE(other->readSale());
        posting.rowFound = true;
        SaveContext c;
        c.mainDb = main;
        c.params = &posting;
        ASSERT_TRUE(other->deleteBill(c).deleted);
    }
    changeHereAndSave(f, Answer::Yes, "500");
    EXPECT_EQ(told(), "Bill No. S000000001 is no longer stored: it was deleted on another "
                      "workstation.");
    EXPECT_EQ(f.txtCounter->text(), "1");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    // A fresh bill: no tender of the stale one in any box.
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{
             f.txtCashAmt, f.txtCardAmt, f.txtCreditAmt, f.txtVoucher, f.txtRecAmt, f.txtAdvance,
             f.txtDRamt, f.txtDiscRs, f.txtReturnAmt})
        EXPECT_TRUE(box->text().isEmpty())
            << box->objectName().toStdString() << ": " << box->text().toStdString();
    EXPECT_TRUE(f.txtRefund->text().isEmpty()) << f.txtRefund->text().toStdString();
    EXPECT_TRUE(f.txtByCreditNoteno->currentText().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 20);
}

// Refresh after a recall starts a clean bill: no tender, customer, counter
// "B" or date of the recalled one, so the next bill saves at once; a started
// bill is not kept by Refresh without asking.
TEST_F(BillScreen, RefreshAfterARecallStartsACleanBill) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    addByKeys(f, "A1", "2");
    fill(f.txtMobile, "9876543210");
    fill(f.txtCustomerName, "ASHA");
    press(Qt::Key_F5);
    settle();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    // A bill of yesterday, recalled.
    db.exec("UPDATE Sale SET Vdate = ?", {QDate(2026, 12, 12)});
    fill(f.txtBillno, "S000000001");
    press(Qt::Key_Return);
    settle();
    ASSERT_EQ(f.txtCounter->text(), "B");
    ASSERT_EQ(f.txtCashAmt->text(), "210.00");
    ASSERT_EQ(f.aVdate->text(), "12/12/2026");

    inst.prompts.answers = {Answer::Yes};  // the recalled bill's working copy goes
    into(f.cmdRefresh);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(f.txtBillno->text(), "S000000002");
    EXPECT_EQ(f.txtCounter->text(), "1");
    EXPECT_EQ(f.aVdate->text(), "13/12/2026");
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{
             f.txtCashAmt, f.txtCardAmt, f.txtCreditAmt, f.txtVoucher, f.txtRecAmt,
             f.txtMobile, f.txtCustomerName})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);

    addByKeys(f, "B2", "1");
    EXPECT_EQ(f.txtCashAmt->text(), "52.50");
    inst.prompts.told.clear();
    press(Qt::Key_F5);
    settle();
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << told().toStdString();
    const QList<QVariantList> s =
        db.rows("SELECT CounterNo, Vdate, Mobile FROM Sale WHERE Billno = 'S000000002'");
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0][1].toDate(), QDate(2026, 12, 13));
    EXPECT_TRUE(NullText(s[0][2]).isEmpty());

    // A started bill: No keeps it on the screen, Yes discards it.
    addByKeys(f, "B2", "1");
    for (const Answer a : {Answer::No, Answer::Yes}) {
        inst.prompts.asked.clear();
        inst.prompts.answers = {a};
        into(f.cmdRefresh);
        press(Qt::Key_Return);
        settle();
        EXPECT_EQ(inst.prompts.asked, QStringList{"Discard this bill's lines?"});
        EXPECT_EQ(f.LV1->topLevelItemCount(), a == Answer::No ? 1 : 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 9);
}

// A save whose connection is lost on its way: after the commit the bill is
// found stored by its token and not saved again; before it, nothing was saved
// and the lines stay for the next F5. On a server the connection is really
// ended before the COMMIT.
TEST_F(BillScreen, ALostCommitReplyIsFoundOutAndNeverSavedTwice) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    struct Hook {
        ~Hook() { UnitOfWork::setCommitHook(nullptr); }
    } unhook;
    // The save's own commit: the one whose transaction holds a new bill.
    const auto isSave = [](const Db& d, int before) {
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt() > before;
    };
    const auto lose = [&](bool afterCommit) {
        const int before = count("SELECT COUNT(*) FROM Sale");
        // The layer calls a copy of the hook: its state is shared.
        auto state = std::make_shared<std::pair<bool, bool>>(false, false);  // armed, done
        UnitOfWork::setCommitHook([=](const Db& d, bool committed) {
            auto& [armed, done] = *state;
            if (done) return;
            if (!committed) armed = isSave(d, before);
            if (!armed || committed != afterCommit) return;
            done = true;
            throw DbError(QStringLiteral("server closed the connection unexpectedly"),
                          QStringLiteral("08006"));
        });
    };

    addByKeys(f, "A1", "2");
    fill(f.txtCashAmt, "210");
    lose(true);
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(told(), "Bill No. S000000001 was saved.") << told().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_EQ(f.txtBillno->text(), "S000000002");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    // F5 again saves nothing more.
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 18);

    addByKeys(f, "B2", "1");
    fill(f.txtCashAmt, "52.50");
    if (db.isPg()) {
        // The server ends the session just before the COMMIT goes.
        const Db killer = OpenDatabase(inst.settings(), db.recordedName(), "lost_reply_killer");
        const int before = count("SELECT COUNT(*) FROM Sale");
        auto done = std::make_shared<bool>(false);
        UnitOfWork::setCommitHook([&killer, isSave, before, done](const Db& d, bool committed) {
            if (*done || committed || !isSave(d, before)) return;
            *done = true;
            const qint64 pid = d.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            killer.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {pid});
        });
        press(Qt::Key_F5);
        settle();
        killer.close();
    } else {
        lose(false);
        press(Qt::Key_F5);
        settle();
    }
    EXPECT_EQ(told(), "Nothing was saved; your lines are kept.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 9);  // the working line holds its stock
    UnitOfWork::setCommitHook(nullptr);
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 2);
    EXPECT_EQ(value("SELECT MAX(Billno) FROM Sale").toString(), "S000000002");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000002'"), 1);
}
