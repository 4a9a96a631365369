// The Cheque Print screen driven by keys as staff do, with the register's
// rows read back.
#include "accounts/frmChPrint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTreeWidget>

#include "export_told.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_template.h"
#include "schema/staging_file.h"
#include "scoped_changes.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "voucher_fixture.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

struct ChequeForm : VoucherFixture {
    void SetUp() override {
        VoucherFixture::SetUp();
        exec(
            "INSERT INTO Head (Acno, AcName, GName) VALUES ('ACME', 'ACME TRADERS', 'Sundry "
            "Creditors')");
        OpenTempConnection();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintPreviewDialog*>(w)) w->close();
        FormManager::instance().setObserver(nullptr);
        FormManager::instance().close(QStringLiteral("frmAccount"));
        QCoreApplication::processEvents();
        gTempConn.close();
    }

    static QStringList row(const char* serial) {
        const QList<QVariantList> rows = gCompanyConn.rows(
            QStringLiteral(
                "SELECT Vdate, AcName, ChDate, Amount, InWords, CHNO, ACPAYEE FROM CHPrint "
                "WHERE SrNo = ?"),
            {QString::fromLatin1(serial)});
        if (rows.size() != 1) return {QStringLiteral("%1 rows").arg(rows.size())};
        QStringList out;
        for (const QVariant& v : rows[0]) out << NullText(v);
        return out;
    }
    static QStringList listed(const frmChPrint& f, int column = 0) {
        QStringList out;
        for (int i = 0; i < f.LV1->topLevelItemCount(); ++i)
            out << f.LV1->topLevelItem(i)->text(column);
        return out;
    }
    // Payee, cheque number, cheque date and amount typed in the order Enter
    // leads, the bank picked, then Add.
    static void addByKeys(frmChPrint& f, const QString& payee, const QString& amount,
                          bool accountPayee = false) {
        into(f.txtAccount);
        press(Qt::Key_A, Qt::ControlModifier);
        type(payee);
        press(Qt::Key_Return);  // the payee taken: on to the cheque number
        EXPECT_EQ(focus(), f.txtChNo);
        type(QStringLiteral("000123"));
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f.txtChdate);
        type(QStringLiteral("05/04/2024"));
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f.txtAmount);
        type(amount);
        if (accountPayee) {
            press(Qt::Key_Tab);
            EXPECT_EQ(focus(), f.ChkAccountpaye);
            press(Qt::Key_Space);
            into(f.txtAmount);
        }
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f.cmdPrint);
        press(Qt::Key_Return);
    }
    static void pickBank(frmChPrint& f, const char* bank) {
        into(f.txtBank);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QString::fromLatin1(bank));
    }
};

TEST_F(ChequeForm, AddsByKeysAndShowsTheNextSerial) {
    frmChPrint f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    EXPECT_EQ(focus(), f.txtVdate);
    EXPECT_EQ(f.windowTitle(), "Cheque Print");
    EXPECT_EQ(f.txtSRNo->text(), "C00001");
    EXPECT_TRUE(f.txtSRNo->isReadOnly());
    EXPECT_EQ(f.txtVdate->text(), "20/04/2024");
    EXPECT_EQ(f.txtChdate->text(), "20/04/2024");
    EXPECT_EQ(f.txtBank->currentText(), "");
    EXPECT_EQ(f.List1->currentText(), "1");
    // Enter from the entry date goes straight to the amount.
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtAmount);

    // "RPT FORMAT" picks "Other" whether it is ticked or unticked.
    for (int i = 0; i < 2; ++i) {
        pickBank(f, "Axis Bank");
        into(f.CHKRPT);
        press(Qt::Key_Space);
        EXPECT_EQ(f.txtBank->currentText(), "Other");
    }
    pickBank(f, "Canara Bank");

    // Without "Select Party" typing offers nothing; F4 shows the names, Escape hides them.
    into(f.txtAccount);
    type(QStringLiteral("ac"));
    EXPECT_FALSE(f.ListofParty->isVisible());
    press(Qt::Key_F4);
    EXPECT_TRUE(f.ListofParty->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.ListofParty->isVisible());
    // With it, the first name beginning with the text is offered and Enter takes it.
    f.ChkParty->setChecked(true);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("acm"));
    ASSERT_TRUE(f.ListofParty->isVisible());
    EXPECT_EQ(f.ListofParty->currentItem()->text(), "ACME TRADERS");
    // Down goes into the list, Enter there takes the name back to the box.
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), f.ListofParty);
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtAccount->text(), "ACME TRADERS");
    EXPECT_EQ(focus(), f.txtAccount);
    EXPECT_FALSE(f.ListofParty->isVisible());

    addByKeys(f, QStringLiteral("ACME TRADERS"), QStringLiteral("1500.50"), true);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(row("C00001"), QStringList({"20/04/2024", "ACME TRADERS", "05/04/2024", "1500.5",
                                          "One  Thousand Five  Hundred Rupees and Fifty Paise ",
                                          "000123", "A/C PAYEE"}));
    // Next serial; payee, number and amount emptied; the rest kept.
    EXPECT_EQ(f.txtSRNo->text(), "C00002");
    EXPECT_EQ(f.txtAccount->text(), "");
    EXPECT_EQ(f.txtChNo->text(), "");
    EXPECT_EQ(f.txtAmount->text(), "");
    EXPECT_EQ(f.txtChdate->text(), "05/04/2024");
    EXPECT_EQ(f.txtBank->currentText(), "Canara Bank");
    EXPECT_TRUE(f.ChkAccountpaye->isChecked());
    EXPECT_EQ(focus(), f.txtAccount);
    EXPECT_EQ(listed(f), QStringList({"C00001"}));

    // F3 opens the account master.
    QStringList opened;
    FormManager::instance().setObserver(
        [&](const FormOpening& o, QWidget*, bool) { opened << o.form; });
    into(f.txtAccount);
    press(Qt::Key_F3);
    EXPECT_EQ(opened, QStringList({"frmAccount"}));
}

TEST_F(ChequeForm, RefusesEachFaultWithItsMessageAndCursor) {
    frmChPrint f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    struct Step {
        const char* message;
        QWidget* cursor;
        std::function<void()> mend;  // typed afterwards to reach the next check
    };
    const Step steps[] = {
        {"Invalid Bank!!", f.txtBank, [&] { type(QStringLiteral("Axis Bank")); }},
        {"Invalid Party !!", f.txtAccount, [&] { type(QStringLiteral("RAJ")); }},
        {"Invalid Date !!", f.txtVdate, [&] { type(QStringLiteral("20/04/2024")); }},
        {"Invalid Date !!", f.txtChdate, [&] { type(QStringLiteral("05/04/2024")); }},
        {"Invalid Amount !!", f.txtAmount, [&] { type(QStringLiteral("0")); }},
        {"Invalid Amount !!", f.txtAmount, [] {}},
    };
    f.txtVdate->clear();
    f.txtChdate->clear();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        inst.prompts.shown.clear();
        into(f.cmdPrint);
        press(Qt::Key_Return);
        ASSERT_EQ(inst.prompts.shown.size(), 1u);
        EXPECT_EQ(inst.prompts.shown[0].text, s.message);
        EXPECT_EQ(inst.prompts.shown[0].title, kAppTitle);
        EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
        EXPECT_EQ(focus(), s.cursor) << focusName().toStdString();
        s.mend();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHPrint"), 0);
    EXPECT_EQ(f.txtSRNo->text(), "C00001");
}

TEST_F(ChequeForm, KeepsTheShownSerialAfterADeleteAndNeverOverwritesAnother) {
    for (int i = 1; i <= 40; ++i)
        exec("INSERT INTO CHPrint (SrNo, AcName, Amount) VALUES (?, 'OLD', '1')",
             {QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'))});
    frmChPrint f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    pickBank(f, "Canara Bank");
    EXPECT_EQ(f.txtSRNo->text(), "C00041");
    addByKeys(f, QStringLiteral("FIRST"), QStringLiteral("100"));
    EXPECT_EQ(f.txtSRNo->text(), "C00042");
    EXPECT_EQ(listed(f).mid(0, 3), QStringList({"C00041", "C00040", "C00039"}));

    // Delete asks; No keeps the cheque, Yes takes the selected one.
    into(f.LV1);
    press(Qt::Key_Home);
    ASSERT_EQ(f.LV1->selectedItems().value(0)->text(0), "C00041");
    into(f.cmdDelete);
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to Delete ?");
    EXPECT_EQ(row("C00041")[1], "FIRST");
    inst.prompts.answers = {Answer::Yes};
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    into(f.cmdDelete);
    press(Qt::Key_Return);
    EXPECT_EQ(row("C00041"), QStringList({"0 rows"}));
    EXPECT_EQ(f.txtSRNo->text(), "C00042");
    addByKeys(f, QStringLiteral("SECOND"), QStringLiteral("200"));
    EXPECT_EQ(row("C00042")[1], "SECOND");

    // Another workstation saves the shown serial first: this cheque takes the next, and says so.
    EXPECT_EQ(f.txtSRNo->text(), "C00043");
    exec("INSERT INTO CHPrint (SrNo, AcName, Amount) VALUES ('C00043', 'THEIRS', '5')");
    inst.prompts.shown.clear();
    addByKeys(f, QStringLiteral("MINE"), QStringLiteral("300"));
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_TRUE(inst.prompts.shown[0].text.contains("C00044"))
        << inst.prompts.shown[0].text.toStdString();
    EXPECT_EQ(row("C00043")[1], "THEIRS");
    EXPECT_EQ(row("C00044")[1], "MINE");
    EXPECT_EQ(f.txtSRNo->text(), "C00045");
}

TEST_F(ChequeForm, PrintsTheSelectedChequeOnTheChosenLayout) {
    frmChPrint f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    pickBank(f, "Canara Bank");
    addByKeys(f, QStringLiteral("ACME TRADERS"), QStringLiteral("1500.50"), true);
    addByKeys(f, QStringLiteral("OTHER PARTY"), QStringLiteral("99"));
    auto previews = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintPreviewDialog*>(w) && w->isVisible()) ++n;
        return n;
    };

    // Nothing selected: nothing printed.
    f.LV1->clearSelection();
    into(f.cmdPrint1);
    press(Qt::Key_Return);
    EXPECT_EQ(previews(), 0);
    EXPECT_TRUE(inst.prompts.shown.empty());

    // C00001 selected by keys, format "3": Cheque2.rpt, whatever the boxes hold.
    into(f.LV1);
    press(Qt::Key_Home);
    press(Qt::Key_Down);
    ASSERT_EQ(f.LV1->selectedItems().value(0)->text(0), "C00001");
    f.txtAccount->setText(QStringLiteral("SOMEONE ELSE"));
    into(f.List1);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("3"));
    into(f.cmdPrint1);
    press(Qt::Key_Return);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(f.lastPrint().reportFile, "Cheque2.rpt");
    ASSERT_TRUE(f.lastPrint().preview);
    EXPECT_TRUE(f.lastPrint().preview->isVisible());
    EXPECT_EQ(f.lastPrint().preview->windowTitle(), "Sale Invoice");
    const PreparedReport shown =
        PrepareReport(LoadTemplate(QStringLiteral("Cheque2.rpt")), gTempConn,
                      QStringLiteral("Select * from LocalSale Order by PageNo"));
    const QString text = PageText(shown.pages.value(0));
    EXPECT_TRUE(text.contains("ACME TRADERS")) << text.toStdString();
    EXPECT_TRUE(text.contains("A/C PAYEE")) << text.toStdString();
    f.lastPrint().preview->close();

    // No bank: told, nothing printed; a format the list does not offer: told.
    const std::pair<const char*, const char*> refusals[] = {{"", "Invalid Bank!!"},
                                                            {"Canara Bank", "Invalid Format !!"}};
    into(f.List1);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("7"));
    for (const auto& [bank, message] : refusals) {
        SCOPED_TRACE(message);
        pickBank(f, bank);
        if (!*bank) press(Qt::Key_Delete);
        inst.prompts.shown.clear();
        into(f.cmdPrint1);
        press(Qt::Key_Return);
        ASSERT_EQ(inst.prompts.shown.size(), 1u);
        EXPECT_EQ(inst.prompts.shown[0].text, message);
        EXPECT_EQ(previews(), 0);
    }
}

TEST_F(ChequeForm, ExportWritesHeadingsABlankRowAndTheListedCheques) {
    exec(
        "INSERT INTO CHPrint (SrNo, AcName, CHNO, ChDate, Amount, ACPAYEE) VALUES "
        "('C00001', 'ACME TRADERS', '11', '05/04/2024', '1500.5', 'A/C PAYEE'), "
        "('C00002', 'RAJ', '12', '06/04/2024', '20', NULL)");
    frmChPrint f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    QStringList opened;
    {
        const auto hook = ScopedHook(SetOpenDocumentHook, [&](const QString& target) {
            opened << target;
            return true;
        });
        into(f.cmdExport);
        press(Qt::Key_Return);
    }
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));
    const QMap<QString, QString> got = cells(opened[0]);
    auto sheetRow = [&](int r) {
        QStringList out;
        for (const char c : QByteArrayLiteral("ABCDEF"))
            out << got.value(QString(QChar(c)) + QString::number(r));
        return out;
    };
    EXPECT_EQ(sheetRow(1), QStringList({"SrNo", "Account", "CHNo", "CH Date", "Amount", "A/c"}));
    EXPECT_EQ(sheetRow(2), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(sheetRow(3), QStringList({"C00002", "RAJ", "12", "06/04/2024", "20", ""}));
    EXPECT_EQ(sheetRow(4),
              QStringList({"C00001", "ACME TRADERS", "11", "05/04/2024", "1500.5", "A/C PAYEE"}));
    EXPECT_FALSE(got.contains("A5"));

    // A heading sorts ascending, again reverses.
    f.LV1_ColumnClick(0);
    EXPECT_EQ(listed(f), QStringList({"C00001", "C00002"}));
    f.LV1_ColumnClick(0);
    EXPECT_EQ(listed(f), QStringList({"C00002", "C00001"}));
}

TEST_F(ChequeForm, FitsTheSmallScreen) {
    frmChPrint f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.txtAccount->setText(QStringLiteral("SHREE GANESH TRADING COMPANY PVT LTD"));
    f.txtAmount->setText(QStringLiteral("99999999.99"));
    f.txtChNo->setText(QStringLiteral("000123456789"));
    EXPECT_EQ(LayoutProblems(&f).join("\n").toStdString(), "");
    SHOW_OR_SKIP(f);
    into(f.txtAccount);
    press(Qt::Key_F4);
    ASSERT_TRUE(f.ListofParty->isVisible());
    EXPECT_EQ(LayoutProblems(&f).join("\n").toStdString(), "");
}

}  // namespace
