// The GST list screens, driven by keys as staff do.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "common/clock.h"
#include "form_keys.h"
#include "gst/frmGSTR1.h"
#include "gst/frmGSTR1AND2HSN.h"
#include "gst/frmGSTR2.h"
#include "gst_april_fixture.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "scoped_changes.h"
#include "shell/gst_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

struct GstListScreens : GstAprilFixture {
    ScopedClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 0))};
    QStringList opened;
    QDate savedFinYearFrom = gFinYearFrom;

    void SetUp() override {
        GstAprilFixture::SetUp();
        gAppFolder = inst.folder();
        gCompanyConn = db;
        gFinYearFrom = aprilFrom();
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        Db::setStatementObserver(nullptr);
        SetOpenDocumentHook(nullptr);
        gFinYearFrom = savedFinYearFrom;
        gCompanyConn = Db();
    }

    // The period typed by keys, Enter from box to box and on Show; true once
    // the grid is shown.
    static bool showByKeys(GstPeriodScreen& f, const QString& from, const QString& upto) {
        using namespace form_keys;
        fill(f.txtFrom, from);
        press(Qt::Key_Return);
        if (focus() != f.txtUpto) return false;
        press(Qt::Key_A, Qt::ControlModifier);
        type(upto);
        press(Qt::Key_Return);
        if (focus() != f.Command1) return false;
        enterOnButton();
        return waitUntil([&] { return !f.running(); });
    }
    static QStringList column(const ReportGrid& g, int c) {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) out << g.text(r, c);
        return out;
    }
};

TEST_F(GstListScreens, Gstr1ShowsBothLayoutsAndExportsByKeys) {
    RegisterGstForms();
    auto* f = qobject_cast<frmGSTR1*>(FormManager::instance().open(QStringLiteral("frmGSTR1")));
    ASSERT_TRUE(f);
    QPointer<frmGSTR1> alive(f);
    EXPECT_EQ(f->windowTitle(), "GSTR-1 & A");
    EXPECT_EQ(f->lblFrom->text(), "From");
    EXPECT_EQ(f->lblUpto->text(), "UpTo");
    EXPECT_EQ(f->txtFrom->text(), "01/04/2024");
    EXPECT_EQ(f->txtUpto->text(), "06/05/2024");
    QStringList captions;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{f->Check1, f->Command1, f->Command2,
                                                                     f->Command3, f->Command4})
        captions << b->text().remove(u'&');
    EXPECT_EQ(captions, (QStringList{"With Address for Tally Users", "Show", "Export", "Exit",
                                     "GSTR-I in Excel Format"}));
    EXPECT_EQ(f->MSGrid->objectName(), "MSGrid");
    EXPECT_EQ(f->PB1->objectName(), "pb1");
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(form_keys::focus(), f->txtFrom);

    ASSERT_TRUE(showByKeys(*f, QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
    ASSERT_EQ(f->grid().colCount(), 17);
    EXPECT_EQ(column(f->grid(), 3),
              (QStringList{"S000000001", "S000000001", "S000000001", "S000000002", "S000000003",
                           "S000000004", "S000000005", "S000000006", "S000000006", "S000000007",
                           ""}));
    const int t = f->grid().rowCount() - 1;
    EXPECT_EQ(f->grid().text(t, 4), "Total");
    EXPECT_EQ(f->grid().text(t, 9), "772395.24");
    EXPECT_EQ(f->grid().text(t, 11), "12740.00");
    EXPECT_EQ(f->grid().text(t, 13), "13069.88");
    EXPECT_EQ(f->grid().text(t, 15), "13069.88");
    EXPECT_TRUE(inst.prompts.told.isEmpty());

    // The box changes nothing until Show.
    form_keys::altKey(f, Qt::Key_W);
    ASSERT_TRUE(f->Check1->isChecked());
    EXPECT_EQ(f->grid().colCount(), 17);
    form_keys::altKey(f, Qt::Key_S);
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    ASSERT_EQ(f->grid().colCount(), 25);
    EXPECT_EQ(f->grid().text(f->grid().rowCount() - 1, 17), "772395.24");

    // Export: the grid as shown, headings and totals row included.
    form_keys::altKey(f, Qt::Key_E);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "GSTIN/ UIN");
    EXPECT_EQ(c.value("B1"), "Customer Name");
    EXPECT_EQ(c.value("L2"), "S000000001");
    EXPECT_EQ(c.value("E12"), "Total");
    EXPECT_DOUBLE_EQ(c.value("R12").toDouble(), 772395.24);
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));

    // The return's workbook for the boxes' period, saved where asked and opened.
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs scoped(dialogs);
    const QString book = QDir(inst.folder()).filePath("gstr1.xlsx");
    dialogs.answers = {book};
    form_keys::altKey(f, Qt::Key_G);
    ASSERT_TRUE(form_keys::waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened[1], book);
    EXPECT_EQ(xlsxBook(book).sheets, (QStringList{"b2b", "cdnr", "cdnur", "exemp", "hsn", "b2cs", "b2cl"}));
    EXPECT_EQ(xlsxSheet(book, "b2cl").cells.value("A5").value, "S000000003");
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0], book}));

    form_keys::altKey(f, Qt::Key_X);
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(GstListScreens, ARefusedDateRunsNothingAndKeepsTheList) {
    frmGSTR1 f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(showByKeys(f, QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
    const int rows = f.grid().rowCount();
    int statements = 0;
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    for (QPushButton* button : {f.Command1, f.Command4}) {
        SCOPED_TRACE(button->objectName().toStdString());
        inst.prompts.told.clear();
        form_keys::fill(f.txtUpto, QStringLiteral("31/04/2024"));
        button->click();
        EXPECT_FALSE(f.running());
        EXPECT_EQ(inst.prompts.told, QStringList{"Invalid date in UpTo: type it as dd/mm/yyyy"});
        EXPECT_EQ(form_keys::focus(), f.txtUpto);
        EXPECT_FALSE(f.txtUpto->date());
    }
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(f.grid().rowCount(), rows);
    EXPECT_EQ(f.grid().text(rows - 1, 9), "772395.24");
}

TEST_F(GstListScreens, Gstr2ListsBySuppliersBillDate) {
    RegisterGstForms();
    auto* f = qobject_cast<frmGSTR2*>(FormManager::instance().open(QStringLiteral("frmGSTR2")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "GSTR-2 ");
    EXPECT_EQ(f->MSGrid->objectName(), "MSGRID");
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(showByKeys(*f, QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
    const ReportGrid& g = f->grid();
    ASSERT_EQ(g.colCount(), 16);
    EXPECT_EQ(column(g, 3), (QStringList{"INV-77", "INV-77", "KA-1001", ""}));
    EXPECT_EQ(column(g, 4), (QStringList{"03-Apr-2024", "03-Apr-2024", "08-Apr-2024", "Total"}));
    EXPECT_EQ(g.text(4, 8), "2050.00");
    EXPECT_EQ(g.text(4, 10), "120.00");
    EXPECT_EQ(g.text(4, 12), "60.00");
    EXPECT_EQ(g.text(4, 14), "60.00");
    QPointer<frmGSTR2> alive(f);
    form_keys::altKey(f, Qt::Key_X);
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(GstListScreens, HsnShowDoesNothingUntilAListIsChosen) {
    RegisterGstForms();
    auto* f = qobject_cast<frmGSTR1AND2HSN*>(
        FormManager::instance().open(QStringLiteral("frmGSTR1AND2HSN")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "GSTR-1 and GSTR-2  HSN Code Wise");
    EXPECT_EQ(f->OpGSTR1->text().remove(u'&'), "GSTR-1");
    EXPECT_EQ(f->OpGSTR2->text().remove(u'&'), "GSTR-2");
    EXPECT_EQ(f->OpGSTR1->parentWidget(), f->Frame1);
    EXPECT_FALSE(f->OpGSTR1->isChecked());
    EXPECT_FALSE(f->OpGSTR2->isChecked());
    SHOW_OR_SKIP(*f);

    int statements = 0;
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    form_keys::fill(f->txtFrom, QStringLiteral("01/04/2024"));
    form_keys::altKey(f, Qt::Key_S);
    EXPECT_FALSE(f->running());
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(f->grid().colCount(), 2);
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    Db::setStatementObserver(nullptr);

    form_keys::altKey(f, Qt::Key_1);
    ASSERT_TRUE(f->OpGSTR1->isChecked());
    ASSERT_TRUE(showByKeys(*f, QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
    EXPECT_EQ(f->grid().colCount(), 14);
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    QPointer<frmGSTR1AND2HSN> alive(f);
    form_keys::altKey(f, Qt::Key_X);
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(GstListScreens, TheScreensFitASmallScreen) {
    for (bool address : {false, true}) {
        frmGSTR1 f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.Check1->setChecked(address);
        SHOW_OR_SKIP(f);
        ASSERT_TRUE(showByKeys(f, QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
        EXPECT_EQ(LayoutProblems(&f).join("\n").toStdString(), "") << address;
    }
    for (bool address : {false, true}) {
        frmGSTR2 g;
        g.setAttribute(Qt::WA_DeleteOnClose, false);
        g.Check1->setChecked(address);
        SHOW_OR_SKIP(g);
        ASSERT_TRUE(showByKeys(g, QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
        EXPECT_EQ(LayoutProblems(&g).join("\n").toStdString(), "") << address;
    }
    frmGSTR1AND2HSN h;
    h.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(h);
    EXPECT_EQ(LayoutProblems(&h).join("\n").toStdString(), "");
}

}  // namespace
