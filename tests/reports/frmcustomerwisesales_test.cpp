// The customers' sales and points screen, in the modes the menu opens it in.
#include "reports/frmcustomerwisesales.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "layout_check.h"
#include "line_analysis_screen_fixture.h"
#include "reports/report_grid_view_ui.h"
#include "shell/report_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

struct CustomerWiseSalesForm : LineAnalysisScreen {
    void SetUp() override {
        LineAnalysisScreen::SetUp();
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO CUSTOMER (MOBILE, CNAME, ADD1, OPPOINT) VALUES "
                           "('9800000001', 'ANITA', 'MG ROAD', 50), "
                           "('9800000004', 'DEEPA', 'ANAND NAGAR', 0), "
                           "('9800000005', 'O''BRIEN', 'CAMP', 5)"));
        const struct {
            const char *bill, *mobile;
            QDate day;
            double bamt, cr, dr;
        } bills[] = {{"C00001", "9800000001", {2024, 3, 20}, 1000, 10, 0},
                     {"C00002", "9800000001", {2024, 4, 1}, 500, 5, 0},
                     {"C00003", "9800000004", {2024, 4, 5}, 800, 8, 10}};
        for (const auto& b : bills)
            gCompanyConn.exec(
                QStringLiteral(
                    "INSERT INTO Sale (Billno, SR, Vdate, Mobile, Bamt, PointCr, PointDr) "
                    "VALUES (?, 'C', ?, ?, ?, ?, ?)"),
                {QString::fromUtf8(b.bill), SqlDateParam(b.day), QString::fromUtf8(b.mobile),
                 b.bamt, b.cr, b.dr});
    }
    // The filter typed, then Tab to Filter and Enter on it.
    static bool filterBy(frmcustomerwisesales& f, const QString& text) {
        using namespace form_keys;
        fill(f.txtFilter, text);
        press(Qt::Key_Tab);
        if (focus() != f.cmdFilter) return false;
        enterOnButton();
        return waitUntil([&] { return !f.running(); });
    }
    static QStringList names(const frmcustomerwisesales& f) {
        QStringList out;
        for (int r = 1; r < f.grid().rowCount(); ++r)
            out << f.grid().text(r, 2) + "|" + f.grid().text(r, 6);
        return out;
    }
};

TEST_F(CustomerWiseSalesForm, TheMenuModeChoosesTheListing) {
    RegisterReportForms();
    FormOpening sale;
    sale.form = QStringLiteral("frmcustomerwisesales");
    sale.formMode = QStringLiteral("CUSTOMERSALE");
    auto* f = qobject_cast<frmcustomerwisesales*>(FormManager::instance().open(sale));
    ASSERT_TRUE(f);
    QPointer<frmcustomerwisesales> alive(f);
    EXPECT_EQ(f->windowTitle(), "Customer Wise sales");
    EXPECT_EQ(f->lblFrom->text(), "From:");
    EXPECT_EQ(f->cmdFilter->text(), "Filter");
    EXPECT_EQ(f->cmdExport->text(), "Export");
    EXPECT_EQ(f->Command1->text(), "Close");
    SHOW_OR_SKIP(*f);
    form_keys::fill(f->txtFrom, QStringLiteral("01/04/2024"));
    form_keys::press(Qt::Key_Tab);
    form_keys::type(QStringLiteral("30/04/2024"));
    form_keys::press(Qt::Key_Tab);
    ASSERT_TRUE(filterBy(*f, QString()));
    EXPECT_EQ(names(*f), (QStringList{"ANITA|500", "DEEPA|800", "|1300"}));
    ASSERT_TRUE(filterBy(*f, QStringLiteral("O'BRIEN")));
    EXPECT_EQ(names(*f), (QStringList{"|"}));

    // Opened again from the points item: the next Filter lists points.
    FormOpening points = sale;
    points.formMode = QStringLiteral("CUSTOMERPOINT");
    ASSERT_EQ(FormManager::instance().open(points), f);
    ASSERT_TRUE(filterBy(*f, QStringLiteral("an")));
    EXPECT_EQ(AnalysisGridBody(f->grid(), 2, 9),
              (QStringList{"ANITA|MG ROAD|||60|5|0|65", "DEEPA|ANAND NAGAR|||0|8|10|-2",
                           "|||Total :|60|13|10|63"}));
    EXPECT_EQ(f->grid().colCount(), 10);

    // Any other mode: Filter does nothing.
    gFormMode = QStringLiteral("OTHER");
    f->applyMode();
    int statements = 0;
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    ASSERT_TRUE(filterBy(*f, QString()));
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(f->grid().text(1, 2), "ANITA");

    form_keys::into(f->Command1);
    form_keys::press(Qt::Key_Tab);
    {
        const QStringList problems = LayoutProblems(f);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
    form_keys::into(f->cmdExport);
    form_keys::enterOnButton();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(cells(opened[0]).value("C2"), "ANITA");
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));
    form_keys::into(f->Command1);
    form_keys::enterOnButton();
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

}  // namespace
