// The party ledger screen driven by keys as staff do: the account list, the
// ledger of the chosen period, its balances and the print of the last Show.
#include "accounts/frmPartyledger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QThread>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>

#include "accounts/ledger_figures.h"
#include "form_keys.h"
#include "layout_check.h"
#include "ledger_fixture.h"
#include "pdf_text.h"
#include "printing/report_template.h"
#include "reports/report_grid_view_ui.h"
#include "schema/staging_file.h"
#include "shell/ledger_report_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

struct PartyLedgerForm : LedgerFixture {
    QPointer<frmPartyledger> form;

    void SetUp() override {
        LedgerFixture::SetUp();
        OpenTempConnection();
    }
    void TearDown() override {
        Db::setStatementObserver(nullptr);
        if (form && form->lastPrint().preview) delete form->lastPrint().preview.data();
        // A test that stopped early leaves no screen for the next one.
        delete form.data();
    }

    frmPartyledger* openForm() {
        RegisterLedgerReportForms();
        form = qobject_cast<frmPartyledger*>(
            FormManager::instance().open(QStringLiteral("frmPartyledger")));
        return form;
    }
    static QStringList listedCodes(const frmPartyledger& f) {
        QStringList out;
        for (int i = 0; i < f.LV1->topLevelItemCount(); ++i) out << f.LV1->topLevelItem(i)->text(0);
        return out;
    }
    // Alt+S, then waits for the ledger read.
    static bool showByKeys(frmPartyledger& f) {
        altKey(&f, Qt::Key_S);
        return waitUntil([&] { return !f.running(); });
    }
    static QStringList row(const frmPartyledger& f, int r, int fromCol = acc::kLedVno,
                           int toCol = acc::kLedBalance) {
        QStringList out;
        for (int c = fromCol; c <= toCol; ++c) out << f.grid().text(r, c);
        return out;
    }
    static QList<StagingRow> staged(const char* table) {
        return ReadStagingRows(gTempConn, QString::fromLatin1(table), {});
    }
    // The text of the preview's pages, written by its "PDF" button.
    QString previewText(QPrintPreviewDialog* d) const {
        const QString pdf = QDir(inst.folder()).filePath(QStringLiteral("ledger.pdf"));
        {
            ScriptedFileDialogs dialogs;
            ScopedFileDialogs useDialogs(dialogs);
            dialogs.answers = {pdf};
            for (QToolButton* b : d->findChildren<QToolButton*>())
                if (b->defaultAction() && b->defaultAction()->text() == QStringLiteral("PDF"))
                    b->click();
        }
        QFile file(pdf);
        if (!file.open(QIODevice::ReadOnly)) return QString();
        return PdfPageText(file.readAll());
    }
};

TEST_F(PartyLedgerForm, ShowsTheLedgerByKeysAndPrintsTheLastShow) {
    frmPartyledger* f = openForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Party Ledger");
    EXPECT_EQ(f->txtFrom->text(), "01/04/2024") << "the year's first day";
    EXPECT_EQ(f->txtUpto->text(), "31/03/2025");
    QStringList headings;
    for (int c = 0; c < 4; ++c) headings << f->LV1->headerItem()->text(c);
    EXPECT_EQ(headings, QStringList({"Code", "Name", "Address", ""}));
    EXPECT_EQ(f->LV1->topLevelItemCount(), accounts().size());
    EXPECT_EQ(listedCodes(*f).first(), "BANK") << "by name";
    QStringList captions;
    for (QPushButton* b : {f->cmdShow, f->cmdPrint, f->Command1}) captions << b->text();
    EXPECT_EQ(captions, QStringList({"&Show", "Print", "Close"}));
    EXPECT_EQ(f->MSGRID->objectName(), "MSGRID");
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(focus(), f->txtFilter);

    fill(f->txtFilter, "meh");
    EXPECT_EQ(listedCodes(*f), QStringList{"C002"});
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->LV1);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtFrom);
    press(Qt::Key_A, Qt::ControlModifier);
    type("01/04/2024");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtUpto);
    press(Qt::Key_A, Qt::ControlModifier);
    type("30/04/2024");
    ASSERT_TRUE(showByKeys(*f));
    EXPECT_TRUE(inst.prompts.shown.empty());

    const ReportGrid& g = f->grid();
    EXPECT_EQ(g.colCount(), 14);
    EXPECT_EQ(f->txtOpeningBalance->text(), "1200.00 Cr");
    EXPECT_EQ(row(*f, 1, acc::kLedVno, acc::kLedVno) + row(*f, 1, acc::kLedDr),
              QStringList({"V0000002", "590.00", "0.00", "610.00 Cr"}))
        << "S2's debit before its receipt";
    EXPECT_EQ(row(*f, 2, acc::kLedDr), QStringList({"0.00", "590.00", "1200.00 Cr"}));
    EXPECT_EQ(row(*f, 3, acc::kLedBillno, acc::kLedBillno) + row(*f, 3, acc::kLedBalance),
              QStringList({"AAJ0000002", "1100.00 Cr"}));
    EXPECT_EQ(row(*f, 4, acc::kLedAccount),
              QStringList({"Closing Balances", "690.00", "1790.00", "1100.00 Cr"}));
    EXPECT_EQ(f->txtClosing->text(), "1100.00 Cr");
    EXPECT_EQ(f->MSGRID->currentGridRow(), 4);
    EXPECT_EQ(LayoutProblems(f), QStringList());

    // Another account chosen after Show: the print is still C002's, as shown.
    fill(f->txtFilter, "ravi");
    EXPECT_EQ(listedCodes(*f), QStringList{"C001"});
    into(f->cmdPrint);
    enterOnButton();
    EXPECT_TRUE(inst.prompts.shown.empty());
    const QList<StagingRow> sale = staged("LOCALSALE");
    ASSERT_EQ(sale.size(), 1);
    EXPECT_EQ(sale[0].value("ACNO"), "C002");
    EXPECT_EQ(sale[0].value("ACNAME"), "MEHTA & SONS");
    EXPECT_EQ(sale[0].value("QTERM1"), "01/04/2024");
    EXPECT_EQ(sale[0].value("QTERM2"), "30/04/2024");
    EXPECT_EQ(sale[0].value("QTERM3"), "");
    const QList<StagingRow> sld = staged("LOCALSLD");
    ASSERT_EQ(sld.size(), 5);
    EXPECT_EQ(sld[3].value("SSIZE7"), "1100.00 Cr");
    EXPECT_EQ(sld[4].value("ACNO"), "C002");
    QPrintPreviewDialog* d = f->lastPrint().preview;
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "PARTY LEDGER");
    const QString text = previewText(d);
    for (const char* shown : {"MEHTA & SONS", "1100.00 Cr", "PARTY LEDGER"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << " in\n"
                                                             << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("RAVI TRADERS")));
}

// Opened on the year's last day, From was today and the ledger empty; and a
// sale return stood in it as "Sale". The period opens at the year's start
// and the return is named as one.
TEST_F(PartyLedgerForm, OpensOnTheYearAndNamesASaleReturnAsOne) {
    frmPartyledger* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    fill(f->txtFilter, "ravi");
    ASSERT_EQ(listedCodes(*f), QStringList{"C001"});
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->LV1);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtFrom);
    EXPECT_EQ(f->txtFrom->text(), "01/04/2024");
    ASSERT_TRUE(showByKeys(*f));
    EXPECT_TRUE(inst.prompts.shown.empty());
    QMap<QString, QString> typeOf;
    for (int r = 1; r < acc::LedgerGridClosingRow(f->grid()); ++r)
        typeOf.insert(f->grid().text(r, acc::kLedBillno), f->grid().text(r, acc::kLedType));
    EXPECT_EQ(typeOf.value("S1"), "Sale");
    EXPECT_EQ(typeOf.value("X1"), "Sale Return");
    EXPECT_EQ(typeOf.value("AAR0000001"), "Received");
    EXPECT_EQ(f->txtClosing->text(), "8720.00 Dr");
}

TEST_F(PartyLedgerForm, RefusesBadDatesAndWantsAnAccount) {
    frmPartyledger* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);

    // Print before any Show: nothing staged, nothing shown.
    into(f->cmdPrint);
    enterOnButton();
    EXPECT_TRUE(staged("LOCALSALE").isEmpty());
    EXPECT_FALSE(f->lastPrint().preview);

    // The screen's public entry, as another screen calls it.
    f->Party_ledger(QDate(2024, 4, 1), QDate(2025, 3, 31), QStringLiteral("C001"));
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    EXPECT_EQ(f->txtOpeningBalance->text(), "5000.00 Dr");
    EXPECT_EQ(f->txtClosing->text(), "8720.00 Dr");
    const ReportGrid before = f->grid();

    struct BadDate {
        DateBox* box;
        const char* text;
    };
    for (const BadDate& c : {BadDate{f->txtFrom, "31/02/2025"}, BadDate{f->txtUpto, "31/02/2025"},
                             BadDate{f->txtUpto, ""}}) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.text);
        fill(c.box, QString::fromLatin1(c.text));
        inst.prompts.shown.clear();
        ASSERT_TRUE(showByKeys(*f));
        ASSERT_EQ(inst.prompts.shown.size(), 1u);
        EXPECT_EQ(inst.prompts.shown.back().text, "INVALID DATE !!");
        EXPECT_EQ(inst.prompts.shown.back().icon, Icon::None);
        EXPECT_EQ(f->grid().rowCount(), before.rowCount());
        EXPECT_EQ(f->txtClosing->text(), "8720.00 Dr");
        c.box->setText(QStringLiteral("30/04/2024"));
    }

    // No account listed: nothing happens, the cursor goes to the list.
    fill(f->txtFilter, "zzz");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    inst.prompts.shown.clear();
    into(f->cmdShow);
    enterOnButton();
    EXPECT_TRUE(inst.prompts.shown.empty());
    EXPECT_FALSE(f->running());
    EXPECT_EQ(focus(), f->LV1);
    EXPECT_EQ(f->txtClosing->text(), "8720.00 Dr");

    // A staging that fails part way is told; nothing is staged or shown.
    int inserts = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("INSERT INTO LOCALSLD")) && ++inserts == 2)
            throw DbError(QStringLiteral("disk full"));
    });
    into(f->cmdPrint);
    enterOnButton();
    Db::setStatementObserver(nullptr);
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text, "Error :disk full");
    EXPECT_TRUE(staged("LOCALSALE").isEmpty());
    EXPECT_TRUE(staged("LOCALSLD").isEmpty());
    EXPECT_FALSE(f->lastPrint().preview);
}

TEST_F(PartyLedgerForm, FilterListsNamesBeginningWithTheTextTakenLiterally) {
    for (const auto& [acno, name] : {std::pair{"P1", "50%_ DISCOUNT CLUB"},
                                     std::pair{"P2", "50X1 TRADERS"}, std::pair{"P3", "5000 CLUB"},
                                     std::pair{"P4", "D'SOUZA & CO"}, std::pair{"P5", "RAVI 50%_"}})
        exec("INSERT INTO Head (Acno, AcName, GName) VALUES (?, ?, 'Sundry Debtors')",
             {QString::fromLatin1(acno), QString::fromLatin1(name)});
    frmPartyledger* f = openForm();
    ASSERT_TRUE(f);
    struct Case {
        const char* filter;
        QStringList codes;
    };
    for (const Case& c : {Case{"50%_", {"P1"}}, Case{"50", {"P1", "P2", "P3"}},
                          Case{"d'so", {"P4"}}, Case{"  ravi", {"C001", "P5"}}, Case{"%", {}}}) {
        f->txtFilter->setText(QString::fromLatin1(c.filter));
        // The order of names holding signs is the engine's collation.
        QStringList codes = listedCodes(*f);
        codes.sort();
        EXPECT_EQ(codes, c.codes) << c.filter;
    }
    f->txtFilter->setText(QStringLiteral("   "));
    EXPECT_EQ(f->LV1->topLevelItemCount(), accounts().size() + 5);
    EXPECT_TRUE(inst.prompts.shown.empty());
}

// A Show cancelled while it reads leaves the last ledger on screen, and the
// print is that ledger's.
TEST_F(PartyLedgerForm, ACancelledShowKeepsTheLastLedgerAndItsPrint) {
    frmPartyledger* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->txtFrom->setText(QStringLiteral("01/04/2024"));
    f->txtUpto->setText(QStringLiteral("30/04/2024"));
    fill(f->txtFilter, "meh");
    ASSERT_TRUE(showByKeys(*f));
    ASSERT_EQ(f->txtClosing->text(), "1100.00 Cr");

    // The next read is held at its first ledger statement until it is cancelled.
    std::atomic<bool> held{false}, release{false};
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (!sql.contains(QLatin1String("LedTbl"))) return;
        held = true;
        while (!release) QThread::yieldCurrentThread();
    });
    fill(f->txtFilter, "ravi");
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(waitUntil([&] { return held.load(); }));
    EXPECT_TRUE(f->running());
    EXPECT_FALSE(f->cmdPrint->isEnabled());
    altKey(f, Qt::Key_C);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(f->txtClosing->text(), "1100.00 Cr");
    EXPECT_EQ(f->grid().text(acc::LedgerGridClosingRow(f->grid()), acc::kLedBalance), "1100.00 Cr");

    into(f->cmdPrint);
    enterOnButton();
    const QList<StagingRow> sale = staged("LOCALSALE");
    ASSERT_EQ(sale.size(), 1);
    EXPECT_EQ(sale[0].value("ACNO"), "C002");
    EXPECT_EQ(staged("LOCALSLD").size(), 5);
}

}  // namespace
