// The day book screen by keys, opened from the Account menu as staff do.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "accounts/frmDaybook.h"
#include "common/grid_export.h"
#include "form_keys.h"
#include "layout_check.h"
#include "ledger_fixture.h"
#include "reports/report_grid_view_ui.h"
#include "shell/ledger_report_forms_ui.h"
#include "shell/menu_commands.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

struct DayBookForm : LedgerFixture {
    QPointer<frmDaybook> form;
    QStringList opened;

    void SetUp() override {
        LedgerFixture::SetUp();
        RegisterLedgerReportForms();
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        Db::setStatementObserver({});
        SetOpenDocumentHook({});
        delete form.data();
    }
    frmDaybook* openFromMenu() {
        const MenuItem* m = FindMenuItem(QStringLiteral("ACCOUNT_MENU"), 8);
        if (!m) return nullptr;
        form = qobject_cast<frmDaybook*>(FormManager::instance().open(m->command.opening));
        return form;
    }
    static bool showByKeys(frmDaybook& f) {
        altKey(&f, Qt::Key_S);
        return waitUntil([&] { return !f.running(); });
    }
};

TEST_F(DayBookForm, BothLayoutsByKeysThenExport) {
    frmDaybook* f = openFromMenu();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Day Book  . . ");
    QStringList books;
    for (int i = 0; i < f->ABOOK->count(); ++i) books << f->ABOOK->itemText(i);
    EXPECT_EQ(books, QStringList({"CASH", "BANK", "SALE", "PUR", "JOUNRAL"}));
    EXPECT_EQ(f->ABOOK->currentText(), "CASH");
    EXPECT_FALSE(f->ABOOK->isEditable());
    EXPECT_EQ(f->From->text(), "31/03/2025");
    EXPECT_EQ(f->Upto->text(), "31/03/2025");
    EXPECT_TRUE(f->aSingle->isChecked());
    QStringList captions;
    for (QPushButton* b : {f->Command3, f->cmdPrint, f->Command1, f->Command2}) captions << b->text();
    EXPECT_EQ(captions, QStringList({"&Show", "Print", "Export", "Close"}));
    EXPECT_EQ(f->MSGrid->objectName(), "MSGrid");
    SHOW_OR_SKIP(*f);

    // BANK and back by the arrow keys, then the period by Enter.
    into(f->ABOOK);
    press(Qt::Key_Down);
    EXPECT_EQ(f->ABOOK->currentText(), "BANK");
    press(Qt::Key_Up);
    EXPECT_EQ(f->ABOOK->currentText(), "CASH");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->From);
    EXPECT_TRUE(waitUntil([&] { return f->From->selectedText() == "31/03/2025"; }))
        << "the whole date taken on entering the box";
    ASSERT_TRUE(enterUntil(f->aSingle, {{"From", "01/04/2024"}, {"Upto", "31/05/2024"}}));
    ASSERT_TRUE(showByKeys(*f));
    EXPECT_TRUE(inst.prompts.shown.empty());
    EXPECT_EQ(f->grid().rowCount(), 21);
    EXPECT_EQ(f->grid().text(2, 3), "12000.00 Dr");
    EXPECT_EQ(f->grid().text(20, 4), "11490.00 Dr");
    EXPECT_EQ(LayoutProblems(f), QStringList());

    // Double Col. by Space on it.
    into(f->adouble);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->adouble->isChecked());
    EXPECT_FALSE(f->aSingle->isChecked());
    ASSERT_TRUE(showByKeys(*f));
    EXPECT_EQ(f->grid().colCount(), 9);
    EXPECT_EQ(f->grid().text(8, 7), "1500.00");
    EXPECT_EQ(f->grid().text(20, 6), "11490.00 Dr");
    EXPECT_EQ(LayoutProblems(f), QStringList());

    // Print does nothing; Export writes the whole grid.
    into(f->cmdPrint);
    enterOnButton();
    EXPECT_TRUE(inst.prompts.shown.empty());
    EXPECT_TRUE(opened.isEmpty());
    into(f->Command1);
    enterOnButton();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("B1"), "CODE");
    EXPECT_EQ(c.value("E2"), "10-Apr-2024 (CASH BOOK)");
    EXPECT_EQ(c.value("G21"), "11490.00 Dr");
    // Amounts go out as numbers, shown with their two decimals.
    const XlsxSheet typed = xlsxSheet(opened[0], "Sheet1");
    EXPECT_EQ(typed.cells.value("H9").type, "n");
    EXPECT_EQ(typed.cells.value("H9").value, "1500");
    EXPECT_EQ(typed.cells.value("H9").format, "0.00");
    EXPECT_EQ(typed.cells.value("G21").type, "s");

    into(f->Command2);
    enterOnButton();
    EXPECT_TRUE(waitUntil([&] { return form.isNull() || !form->isVisible(); }));
}

TEST_F(DayBookForm, BadDatesAndAFailingReadKeepTheGrid) {
    frmDaybook* f = openFromMenu();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->From->setText("01/04/2024");
    f->Upto->setText("31/05/2024");
    ASSERT_TRUE(showByKeys(*f));
    ASSERT_EQ(f->grid().rowCount(), 21);

    int statements = 0;
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    struct Bad {
        DateBox* box;
        const char* text;
    };
    for (const Bad& b : {Bad{f->Upto, "31/02/2024"}, Bad{f->From, ""}, Bad{f->From, "1/13/2024"}}) {
        SCOPED_TRACE(b.box->objectName().toStdString() + " " + b.text);
        inst.prompts.shown.clear();
        fill(b.box, QString::fromLatin1(b.text));
        altKey(f, Qt::Key_S);
        ASSERT_EQ(inst.prompts.shown.size(), 1u);
        EXPECT_EQ(inst.prompts.shown[0].text, "Invalid Date !!");
        EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
        EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
        EXPECT_EQ(focus(), b.box);
        EXPECT_FALSE(f->running());
        EXPECT_EQ(f->grid().rowCount(), 21);
        b.box->setText(b.box == f->From ? "01/04/2024" : "31/05/2024");
    }
    Db::setStatementObserver({});
    EXPECT_EQ(statements, 0) << "nothing read for a refused date";

    // A read failing on purpose: the reason told, the grid kept.
    inst.prompts.told.clear();
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("FROM LedTbl"))) throw DbError(QStringLiteral("disk gone"));
    });
    f->Upto->setText("30/06/2024");
    ASSERT_TRUE(showByKeys(*f));
    Db::setStatementObserver({});
    EXPECT_EQ(inst.prompts.told, QStringList({"Error :disk gone"}));
    EXPECT_EQ(f->grid().rowCount(), 21);
}

}  // namespace
