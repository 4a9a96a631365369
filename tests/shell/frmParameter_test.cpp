/*
 * Drives the parameter screen through its own widgets and compares what it shows with the PMeter
 * row it loads and saves. The fixture opens a fresh main store and sets the installation key, so a
 * test starts without a row unless it inserts or saves one first. A typical test makes a form,
 * fills or reads its boxes, clicks Apply, OK or Cancel, and then reads the row back through
 * column() or saved(). Messages and questions go through inst.prompts: told collects the messages,
 * asked the questions, and answers must be set before the click that asks.
 */
#include "shell/frmParameter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "ui/entry_boxes_ui.h"
#include "common/parameters.h"
#include "printing/barcode_template_tags.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

// The connections, gInstDir and the margins are globals shared by the whole test program, so
// TearDown resets those a test may have changed. Without that, the margins set by the OK test or
// the company opened by the posting test would still be there for the next one.
struct ParameterScreen : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        gMainConn = OpenScratchStore(inst, "Main", kMainConnName, schema::Store::Main);
        gInstDir = "R01";
    }
    void TearDown() override {
        gInstDir.clear();
        gCompanyConn = Db();
        gLeftMargin = gTopMargin = 0;
    }
    // Goes through LoadParameters, so it shows the values as other code receives them, and its
    // rowFound tells whether a row has been saved at all. column() below reads the raw stored
    // value instead.
    Parameters saved() { return LoadParameters(gMainConn, gInstDir); }
    QVariant column(const char* name) {
        // A column name can't be a bound parameter, so it is put into the SQL text, while the
        // installation key is bound.
        return gMainConn.scalar(
            QStringLiteral("SELECT %1 FROM PMeter WHERE INSTDIR = ?").arg(QLatin1String(name)),
            {gInstDir});
    }
    static QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
};

// A distinct value for every control, so that a control written to or read
// from another control's column shows up.
struct ScreenValues {
    // Both maps are keyed by object name, which lets expectShown find the same controls again in a
    // different form instance.
    QHash<QString, QString> texts;
    QHash<QString, bool> checks;
};

// Sets every list, edit box and check box found in the form and returns what was set. The two
// patterns differ in text suffix, starting number and tick state, so a second round can't pass on
// values left by the first. The three boxes in the numeric table are the exception and get the
// same number in both rounds.
ScreenValues fillEveryControl(frmParameter& f, bool pattern) {
    const QHash<QString, QString> numeric = {
        {"txtLeftMargin", "7"}, {"txtTopMargin", "3"}, {"txtBarCodeColumn", "2"}};
    ScreenValues v;
    int number = pattern ? 10 : 20;
    for (QComboBox* c : f.findChildren<QComboBox*>()) {
        const QString value = c->objectName() + (pattern ? " a" : " b");
        c->setCurrentText(value);
        v.texts[c->objectName()] = value;
    }
    for (QLineEdit* e : f.findChildren<QLineEdit*>()) {
        // The list loop above has already set this text through the list itself.
        if (qobject_cast<QComboBox*>(e->parent())) continue;  // a list's own edit box
        // Number boxes take numbers only.
        const QString own = qobject_cast<NumberBox*>(e) ? QString::number(number++)
                                                        : e->objectName() + (pattern ? " a" : " b");
        // The table wins over the generated value. The counter has already moved on by then, so a
        // number box with a fixed value still uses up one number.
        const QString value = numeric.value(e->objectName(), own);
        e->setText(value);
        v.texts[e->objectName()] = value;
    }
    int i = 0;
    for (QCheckBox* c : f.findChildren<QCheckBox*>()) {
        // Neighbouring boxes get opposite states: with pattern true the first is on and the second
        // off, with false the reverse. Over the two rounds each box is therefore tested both
        // ticked and unticked.
        const bool on = (i++ % 2 == 0) == pattern;
        c->setChecked(on);
        v.checks[c->objectName()] = on;
    }
    return v;
}

void expectShown(frmParameter& f, const ScreenValues& v) {
    for (auto it = v.texts.begin(); it != v.texts.end(); ++it) {
        QWidget* w = f.findChild<QWidget*>(it.key());
        // A fatal assertion only leaves this helper, so the remaining controls go unchecked but
        // the calling test carries on. It also guards the casts below, which would otherwise work
        // on a null pointer.
        ASSERT_NE(w, nullptr) << it.key().toStdString();
        // Only lists and edit boxes were put into texts, so whatever is not a list can be cast to
        // an edit box.
        const QString shown = qobject_cast<QComboBox*>(w)
                                  ? static_cast<QComboBox*>(w)->currentText()
                                  : static_cast<QLineEdit*>(w)->text();
        EXPECT_EQ(shown, it.value()) << it.key().toStdString();
    }
    for (auto it = v.checks.begin(); it != v.checks.end(); ++it)
        EXPECT_EQ(f.findChild<QCheckBox*>(it.key())->isChecked(), it.value())
            << it.key().toStdString();
}

}  // namespace

TEST_F(ParameterScreen, NewInstallationShowsAndSavesTheDefaults) {
    frmParameter f;
    EXPECT_EQ(f.windowTitle(), "System ");
    EXPECT_EQ(f.SSTab1->count(), 7);
    for (QCheckBox* c : f.findChildren<QCheckBox*>())
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    // With no row yet the billing rate list holds just the three fixed rates, even though the rate
    // name boxes already show defaults such as Foodpanda.
    EXPECT_EQ(items(f.txtBillingRate), (QStringList{"MRP", "SRate", "NRate"}));
    EXPECT_EQ(f.txtSMTP->text(), "465");
    EXPECT_EQ(f.txtBarCodeColumn->text(), "1");
    EXPECT_EQ(f.txtBarcode->currentText(), "ICODE+MRP");
    EXPECT_EQ(f.txtRate3->text(), "Foodpanda");
    EXPECT_EQ(f.txtSMAN->text(), "SMAN");
    EXPECT_EQ(f.txtAPI->text(), "");
    EXPECT_EQ(f.txtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.txtSMSPass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.txtBarCodeFormat->count(), 20);

    // Applying an untouched form must write the defaults as they are shown, so the columns below
    // mirror the boxes above: 465 for the mail port, 1 for the bar code column.
    f.cmdApply->click();
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    EXPECT_EQ(column("BarCode").toString(), "0");
    EXPECT_EQ(column("Email_smtp").toString(), "465");
    EXPECT_EQ(column("BARC").toString(), "1");
    EXPECT_EQ(column("BARGEN").toString(), "ICODE+MRP");
    EXPECT_EQ(column("CAP_SMAN").toString(), "SMAN");
    EXPECT_EQ(column("Rate1").toString(), "Zomato");
    EXPECT_EQ(column("LeftMargin").toInt(), 0);
    EXPECT_EQ(column("SaleRate").toString(), "");
    EXPECT_EQ(column("SMS").toInt(), 0);
}

TEST_F(ParameterScreen, EveryFieldShownIsSavedAndReadBack) {
    // The row exists beforehand with values in two columns that have no box here, so a save that
    // rebuilt the whole row from the screen would lose them.
    gMainConn.exec("INSERT INTO PMeter (INSTDIR, Defaultcash, WPrefix) VALUES (?, 'CASH', '21')",
                   {gInstDir});
    for (bool pattern : {true, false}) {
        SCOPED_TRACE(pattern ? "first values" : "second values");
        ScreenValues v;
        {
            frmParameter f;
            v = fillEveryControl(f, pattern);
            f.cmdApply->click();
        }
        // The first form is gone by now, so this one can only get its values from the store.
        frmParameter again;
        expectShown(again, v);
    }
    // Columns the screen does not show are kept; the secrets are stored for sending.
    EXPECT_EQ(column("Defaultcash").toString(), "CASH");
    EXPECT_EQ(column("WPrefix").toString(), "21");
    EXPECT_EQ(saved().Email_Password, "txtUserPassword b");
    EXPECT_EQ(saved().sms.SMSPASSWORD, "txtSMSPass b");
    // A few columns other screens read, checked at their source.
    const Parameters p = saved();
    EXPECT_EQ(p.PDiscAcNo, "txtPDiscAcno b");
    EXPECT_EQ(p.TaxAcName, "txttaxAcName b");
    EXPECT_EQ(p.email_outgoingserver, "txtOutgoingMailServer b");
    EXPECT_EQ(p.sms.SMSAPI, "txtAPI b");
    EXPECT_EQ(p.sms.TEMPSMSSALE, "txtbillingSMSTemplate b");
    EXPECT_EQ(p.A0, "A0 b");
    // The margin is 7 after the second round too, because fillEveryControl fixes it in both
    // patterns.
    EXPECT_EQ(p.LeftMargin, 7);
}

TEST_F(ParameterScreen, EmptyRateNamesShowTheirDefaultsInBoxAndBillingRate) {
    // The row is saved with one name emptied, one changed and the rest left at their defaults. The
    // list must then hold the three fixed rates followed by the five names, with Foodpanda
    // standing in for the empty third one.
    Parameters p;
    p.Rate3.clear();
    p.Rate1 = "Own Site";
    p.SaleRate = "Own Site";
    SaveParameters(gMainConn, gInstDir, p);
    frmParameter f;
    EXPECT_EQ(f.txtRate3->text(), "Foodpanda");
    EXPECT_EQ(items(f.txtBillingRate), (QStringList{"MRP", "SRate", "NRate", "Own Site", "Swiggy",
                                                    "Foodpanda", "Flipkart", "Amazon"}));
    EXPECT_EQ(f.txtBillingRate->currentText(), "Own Site");
}

TEST_F(ParameterScreen, NumbersAreSavedAsTheScreenShowsThem) {
    struct Case {
        // This is the label printed when a case fails, not a database column.
        const char* column;
        const char* margin;
        QString barc;
        int marginSaved;
        QString barcSaved;
    };
    // Empty and 0 both become 1 for the bar code column, while a margin may stay 0. Grouping
    // commas go, so 1,200 is stored as 1200.
    const Case cases[] = {
        {"empty", "", "", 0, "1"},
        {"zero", "0", "0", 0, "1"},
        {"numbers", "12", "3", 12, "3"},
        {"grouped", "1,200", "1,000", 1200, "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        frmParameter f;
        f.txtLeftMargin->setText(c.margin);
        f.txtBarCodeColumn->setText(c.barc);
        f.cmdApply->click();
        // The box itself must change on Apply as well, so that the screen agrees with the row.
        EXPECT_EQ(f.txtBarCodeColumn->text(), c.barcSaved);
        EXPECT_EQ(column("BARC").toString(), c.barcSaved);
        EXPECT_EQ(column("LeftMargin").toInt(), c.marginSaved);
    }
}

// Numbers typed with a wrong letter are refused, never saved cut short or as
// the text typed; digit-grouping commas are dropped.
TEST_F(ParameterScreen, NumbersTypedWrongAreRefusedAndNothingIsSaved) {
    frmParameter f;
    f.show();
    QApplication::setActiveWindow(&f);
    const struct {
        NumberBox* box;
        const char* typed;
    } wrong[] = {{f.txtCreditLimit, "5o00"}, {f.txtLeftMargin, "-2"}, {f.txtNoofCopy, "2.5"},
                 {f.txtSMTP, "46S"}};
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.typed);
        // Going back to the first tab each time means that a box on another tab can only be
        // visible at the end if the refusal switched to its tab.
        f.SSTab1->setCurrentIndex(0);
        inst.prompts.told.clear();
        // The box may already hold a default, such as 465 for the mail port, and the typed keys
        // would be mixed into it.
        w.box->clear();
        QTest::keyClicks(w.box, w.typed);
        QTest::keyClick(f.cmdApply, Qt::Key_Space);
        EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Data"});
        EXPECT_EQ(w.box->text(), "");
        EXPECT_TRUE(w.box->isVisible());  // its tab is shown
        // The row must still be absent after each refusal, which shows that one bad number holds
        // back the whole save and not just its own column.
        EXPECT_FALSE(saved().rowFound);
    }
    // The refused boxes were left empty, so this Apply goes through. Commas are dropped wherever
    // they stand, making 1,50,000 into 150000, and 12.50 is stored as 12.5. The emptied margin is
    // saved as 0.
    f.txtCreditLimit->clear();
    QTest::keyClicks(f.txtCreditLimit, "1,50,000");
    QTest::keyClicks(f.txtAddCharge, "12.50");
    QTest::keyClick(f.cmdApply, Qt::Key_Space);
    EXPECT_EQ(column("CLimit").toString(), "150000");
    EXPECT_EQ(column("AddCharge").toString(), "12.5");
    EXPECT_EQ(column("LeftMargin").toInt(), 0);
}

TEST_F(ParameterScreen, EscapeAsksOnlyWhenSomethingWasChanged) {
    auto* f = new frmParameter;
    f->show();
    QTest::keyClick(f->txtbillmessage, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    // Runs pending deferred deletes, which may destroy the closed form, so its visibility has to
    // be read before this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    f = new frmParameter;
    f->show();
    QTest::keyClicks(f->txtbillmessage, "Thank you");
    inst.prompts.answers = {Answer::No};
    QTest::keyClick(f->txtbillmessage, Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Cancel operation ?"});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtbillmessage->text(), "Thank you");
    // A ticked switch counts as a change too; Yes leaves without saving.
    f->cmdApply->click();
    QTest::keyClick(f->chkBarcode, Qt::Key_Space);
    inst.prompts.answers = {Answer::Yes};
    f->cmdCancel->click();
    // The list was not cleared in between, so it holds the Escape question and this one.
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(column("BarCode").toString(), "0");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ParameterScreen, MissingBackupFolderWarnsOnceAndStillSaves) {
    QTemporaryDir existing;
    // The temporary folder is new and empty, so a path below it can't exist.
    const QString missing = existing.path() + "/no/such/folder";
    frmParameter f;
    f.txtBackupPath->setText(missing);
    f.cmdApply->click();
    EXPECT_EQ(inst.prompts.told, QStringList{"Backup path Not Exist"});
    EXPECT_EQ(column("AutoBackup").toString(), missing);

    // Neither an existing folder nor an empty path may warn. Both are applied before the check, so
    // a message from either one fails it.
    inst.prompts.told.clear();
    f.txtBackupPath->setText(existing.path());
    f.cmdApply->click();
    f.txtBackupPath->clear();
    f.cmdApply->click();
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

TEST_F(ParameterScreen, OkSetsTheMarginsAndCancelSavesNothing) {
    {
        frmParameter* f = new frmParameter;
        f->txtLeftMargin->setText("5");
        f->cmdCancel->click();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The cancelled 5 must reach neither the row nor the global margin. The second half uses the
    // same number with OK, where it must reach both.
    EXPECT_FALSE(saved().rowFound);
    EXPECT_EQ(gLeftMargin, 0);

    auto* f = new frmParameter;
    f->show();
    f->txtLeftMargin->setText("5");
    f->txtTopMargin->setText("2");
    f->cmdOk->click();
    EXPECT_EQ(gLeftMargin, 5);
    EXPECT_EQ(gTopMargin, 2);
    EXPECT_EQ(column("LeftMargin").toInt(), 5);
    EXPECT_FALSE(f->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ParameterScreen, BrcdShowsTheTagsEachTimeAndPresetsFillTheMailBoxes) {
    frmParameter f;
    const int brcd = f.txtBarCodeFormat->findText("BRCD");
    const int zebra = f.txtBarCodeFormat->findText("Zebra");
    // Emitting the signal runs the handler as a user's choice would, without changing the selected
    // item. Picking BRCD, another format and BRCD again must give the tag list twice.
    emit f.txtBarCodeFormat->activated(brcd);
    emit f.txtBarCodeFormat->activated(zebra);
    emit f.txtBarCodeFormat->activated(brcd);
    EXPECT_EQ(inst.prompts.told, QStringList(2, BarcodeTemplateTags()));
    EXPECT_EQ(BarcodeTemplateTags().count('\r'), 35);
    EXPECT_TRUE(BarcodeTemplateTags().endsWith("<QTY>  :  BR_QNTY\r"));

    f.txtIncomingMailServer->setText("keep.in");
    f.txtOutgoingMailServer->setText("keep.out");
    // Yahoo goes first, while the boxes still hold the marker texts. After Gmail has overwritten
    // them, an unchanged box would no longer be easy to tell.
    emit f.txtAccountType->activated(1);  // Yahoo: nothing changes
    EXPECT_EQ(f.txtOutgoingMailServer->text(), "keep.out");
    emit f.txtAccountType->activated(0);  // Gmail
    EXPECT_EQ(f.txtOutgoingMailServer->text(), "smtp.gmail.com");
    EXPECT_EQ(f.txtIncomingMailServer->text(), "pop.gmail.com");
    EXPECT_EQ(f.txtSMTP->text(), "587");
    EXPECT_EQ(f.txtPOP->text(), "995");
    emit f.txtAccountType->activated(2);  // Rediffmail
    EXPECT_EQ(f.txtOutgoingMailServer->text(), "smtp.rediffmail.com");
    EXPECT_EQ(f.txtSMTP->text(), "25");
}

TEST_F(ParameterScreen, PostingRowsLookUpTheOtherBox) {
    gCompanyConn = OpenScratchDatabase(inst, "Co", kCompanyConnName);
    // Only the Head table is created, as the account lookups need no more. This has to happen
    // before the form is made, since its name list is checked straight after construction.
    schema::EnsureTables(gCompanyConn, {*schema::findTable(schema::Store::Company, "Head")});
    // The doubled quote is SQL for a single one. The names are inserted out of alphabetical order,
    // so the sorted list below can't come from insertion order.
    gCompanyConn.exec(
        "INSERT INTO Head (Acno, Acname) VALUES ('1001', 'Discount Allowed'), ('1002', 'Tax "
        "Payable'), "
        "('1003', 'O''Neil Charges')");
    frmParameter f;
    EXPECT_EQ(items(f.txtPDiscAcName),
              (QStringList{"Discount Allowed", "O'Neil Charges", "Tax Payable"}));

    f.txtPDiscAcName->setCurrentText("O'Neil Charges");
    // Setting text from code moves no focus, so the handler is called directly.
    f.AccountName_LostFocus(f.txtPDiscAcName);
    EXPECT_EQ(f.txtPDiscAcno->text(), "1003");
    f.txtSOtherAcNo->setText("1001");
    f.AccountNo_LostFocus(f.txtSOtherAcNo);
    EXPECT_EQ(f.txtSOtherAcname->currentText(), "Discount Allowed");
    // Not found: the other box keeps its text.
    f.txtSOtherAcNo->setText("9999");
    f.AccountNo_LostFocus(f.txtSOtherAcNo);
    EXPECT_EQ(f.txtSOtherAcname->currentText(), "Discount Allowed");
    // The tax row looks up by name only.
    f.txttaxAcName->setCurrentText("Tax Payable");
    f.AccountName_LostFocus(f.txttaxAcName);
    EXPECT_EQ(f.txtTaxAcNo->text(), "1002");
    // Account 1001 does exist, as Discount Allowed, so an unchanged name shows that the number is
    // not looked up in this row.
    f.txtTaxAcNo->setText("1001");
    f.AccountNo_LostFocus(f.txtTaxAcNo);
    EXPECT_EQ(f.txttaxAcName->currentText(), "Tax Payable");
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

TEST_F(ParameterScreen, TestMailUsesSavedSettingsAndShowsItsFailure) {
    // Listening on port 0 lets the system choose a free port. Closing the probe leaves nobody
    // listening there, so the mail attempt fails locally without reaching a real server.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    Parameters p;
    p.Email_Id = "shop@example.com";
    p.email_outgoingserver = "127.0.0.1";
    p.Email_smtp = QString::number(port);
    p.Email_UserId = "shop";
    p.Email_Password = "pw";
    SaveParameters(gMainConn, gInstDir, p);

    frmParameter f;
    f.txtOutgoingMailServer->setText("unsaved.example.com");
    f.cmdCheckEmail->click();
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_TRUE(inst.prompts.told[0].contains(QStringLiteral("127.0.0.1:%1").arg(port)))
        << inst.prompts.told[0].toStdString();
    EXPECT_FALSE(inst.prompts.told.contains("Email Send !!"));
}
