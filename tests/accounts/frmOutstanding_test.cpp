// The outstanding screens opened from their menu items and driven by keys:
// the creditors' and debtors' lists of the one screen by its mode, filters,
// refusals, failures, exports and the customers' list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "accounts/frmCustomerwisebalance.h"
#include "accounts/frmVenderOutstanding.h"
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

struct OutstandingForms : LedgerFixture {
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
        for (const char* name : {"frmVenderOutstanding", "frmCustomerwisebalance"})
            FormManager::instance().close(QString::fromLatin1(name));
        SetOpenDocumentHook({});
    }

    // The outstanding reports menu: 0 suppliers, 1 customers, 2 sales heads.
    static QWidget* openFromMenu(int item) {
        const MenuItem* m = FindMenuItem(QStringLiteral("MENU_REPORT_OUTSTANDING"), item);
        return m ? FormManager::instance().open(m->command.opening) : nullptr;
    }
    static bool drawn(ReportScreen* s, const QString& cell11) {
        return waitUntil([&] { return !s->running() && s->grid().text(1, 1) == cell11; });
    }
    static QStringList rowsOf(const ReportGrid& g, int lastCol) {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= lastCol; ++c) cells << g.text(r, c);
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(OutstandingForms, CreditorsThenDebtorsByKeysFromTheMenu) {
    auto* f = qobject_cast<frmVenderOutstanding*>(openFromMenu(0));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Vender Outstanding");
    EXPECT_EQ(f->formMode(), "C");
    EXPECT_EQ(f->txtFrom->text(), "01/04/2024") << "the year's first day";
    EXPECT_EQ(f->txtUpto->text(), "31/03/2025") << "today";
    EXPECT_EQ(f->PB1->objectName(), "PB1");
    SHOW_OR_SKIP(*f);

    fill(f->txtFrom, "01/05/2024");
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(drawn(f, "S001"));
    EXPECT_EQ(rowsOf(f->grid(), 7),
              QStringList({"S001|KISAN AGENCIES|8350.00|||8350.00|CR", "Total ||8350.00|0.00|0.00||",
                           "|Closing ||||8350.00|CR", "||||||"}));

    // The debtors' item brings the same window up in its mode; the globals
    // read later change nothing.
    ASSERT_EQ(openFromMenu(2), f);
    EXPECT_EQ(f->formMode(), "D");
    gFormMode = QStringLiteral("C");
    show(*f);
    fill(f->txtFrom, "01/04/2024");
    fill(f->txtUpto, "30/04/2024");
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(drawn(f, "C002"));
    EXPECT_EQ(rowsOf(f->grid(), 7),
              QStringList({"C002|MEHTA & SONS|1200.00|690.00|590.00|1100.00|CR",
                           "C001|RAVI TRADERS|5000.00|4720.00|1000.00|8720.00|DR",
                           "Total ||3800.00|5410.00|1590.00||", "|Closing ||||7620.00|DR", "||||||"}));

    // A second Show with a filter lists what a single one would.
    fill(f->txtFilter, "AVI");
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(drawn(f, "C001"));
    EXPECT_EQ(f->grid().rowCount(), 5);
    fill(f->txtFilter, "");
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(drawn(f, "C002"));

    // A date box without a date: told, its box takes the cursor, nothing runs.
    const QStringList shown = rowsOf(f->grid(), 7);
    for (DateBox* box : {f->txtFrom, f->txtUpto})
        for (const char* day : {"31/02/2024", ""}) {
            SCOPED_TRACE(std::string(box->objectName().toStdString()) + " " + day);
            inst.prompts.shown.clear();
            fill(box, QString::fromLatin1(day));
            altKey(f, Qt::Key_S);
            ASSERT_EQ(inst.prompts.shown.size(), 1u);
            EXPECT_EQ(inst.prompts.shown[0].text, "Invalid Date !!");
            EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
            EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
            EXPECT_EQ(focus(), box);
            EXPECT_FALSE(f->running());
            EXPECT_EQ(rowsOf(f->grid(), 7), shown);
            box->setText(box == f->txtFrom ? "01/04/2024" : "30/04/2024");
        }

    // A statement failing on the reader: the reason told, the grid kept.
    inst.prompts.told.clear();
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("FROM Head h"))) throw DbError(QStringLiteral("disk gone"));
    });
    f->cmdShow->click();
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    Db::setStatementObserver({});
    EXPECT_EQ(inst.prompts.told, QStringList({"Error :disk gone"}));
    EXPECT_EQ(rowsOf(f->grid(), 7), shown);

    // Alt+E: the whole grid to a workbook.
    altKey(f, Qt::Key_E);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("B1"), "A/c No");
    EXPECT_EQ(c.value("C2"), "MEHTA & SONS");
    EXPECT_EQ(c.value("D3"), "5000");
    EXPECT_EQ(c.value("B4"), "Total ");

    // The export folder's name taken by a file: told, nothing opened.
    ASSERT_TRUE(QDir(ExportFolder()).removeRecursively());
    QFile blocker(ExportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    inst.prompts.told.clear();
    altKey(f, Qt::Key_E);
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :"));
    QFile::remove(ExportFolder());

    EXPECT_EQ(LayoutProblems(f), QStringList());
    QPointer<frmVenderOutstanding> alive(f);
    altKey(f, Qt::Key_C);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

TEST_F(OutstandingForms, CustomersListByKeys) {
    // A credit bill of 1174 to KULKARNI, 200 received against it.
    exec("INSERT INTO Head (Acno, AcName, GName, MNo, CITY) VALUES ('KUL001', 'KULKARNI', "
         "'SUNDRY DEBTORS', '9820011111', 'PUNE')");
    post(QDate(2024, 6, 1), "V0000012", "A000000005", "S", "Sale", "KUL001", 'D', 1174, "SALE");
    post(QDate(2024, 6, 9), "V0000013", "AAR0000002", "A", "Received", "KUL001", 'C', 200, "CASH");
    auto* f = qobject_cast<frmCustomerwisebalance*>(openFromMenu(1));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Customer wise outstanding");
    EXPECT_EQ(f->grid().colCount(), 15);
    SHOW_OR_SKIP(*f);

    // The filter box takes text and changes nothing.
    fill(f->txtFilter, "ANIL");
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(drawn(f, "9820011111"));
    EXPECT_EQ(rowsOf(f->grid(), 10),
              QStringList({"9820011111|KULKARNI||||PUNE|0|1174|200|974",
                           "|RAVI TRADERS|||||5000|4720|1000|8720", "|||||||||"}));

    // "Export" has no letter of its own: the cursor on it and Enter.
    into(f->cmdExport);
    enterOnButton();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("C2"), "KULKARNI");
    EXPECT_EQ(c.value("K2"), "974");

    EXPECT_EQ(LayoutProblems(f), QStringList());
    QPointer<frmCustomerwisebalance> alive(f);
    altKey(f, Qt::Key_C);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

}  // namespace
