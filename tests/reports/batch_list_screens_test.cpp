// The stock search, expiry and style, size and colour screens, driven by
// keys as staff do, their rows read back from what the screens show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "batch_lists_fixture.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "masters/item_list_model.h"
#include "posting/stock_recompute.h"
#include "printing/report_stream.h"
#include "reports/frmExpiryReports.h"
#include "reports/frmStkSearch.h"
#include "reports/frmStyleSizeStockReports.h"
#include "reports/report_grid_view_ui.h"
#include "schema/staging_file.h"
#include "shell/report_forms_ui.h"
#include "stock_truth.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

// Drives three report screens over a seeded scratch company and compares their grids, titles,
// messages and exported cells with fixed figures. SetUp fills process-wide globals and installs
// hooks that record opened documents and viewer calls; TearDown removes the hooks before the
// fixture they point to is gone. Tests give input through form_keys, choose and clickHeading, and
// read results back through listed, gridRows and storedBatches. Several first spoil the stored
// batch quantities with 999, so that a recompute, or the lack of one, shows in the data. The
// expiry and style reports must be waited for until running() turns false before their grid is
// read.
struct BatchListScreens : ::testing::Test {
    TestInstallation inst;
    // The clock is fixed at 14 March 2025, which is where the default dates 14/03/2025 on the
    // expiry screen come from.
    ScopedClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};
    QStringList opened;
    int viewerShown = 0;

    void SetUp() override {
        // The company must be open before the seeding calls at the end, which write through
        // gCompanyConn.
        OpenScratchCompany(inst);
        gAppFolder = inst.folder();
        OpenTempConnection();
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("14 MG ROAD");
        gCompanyAdd2 = QString();
        gLeftMargin = 0;
        // Records the path instead of launching a program, and returns true so the caller takes
        // the document as opened. Tests then read the exported workbook from the recorded path.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        SetViewerHook([this](const QString&) { ++viewerShown; });
        SeedStockTruth(gCompanyConn);
        SeedBatchListExtras(gCompanyConn);
    }
    void TearDown() override {
        // A test that leaves early through a failed ASSERT may still have its observer installed,
        // and those lambdas hold references to the test's locals. The two hooks below capture this
        // fixture in the same way.
        Db::setStatementObserver(nullptr);
        SetOpenDocumentHook(nullptr);
        SetViewerHook(nullptr);
        gTempConn.close();
        gCompanyName.clear();
        gCompanyAdd1.clear();
    }
    // The list's rows as shown: columns joined by "|".
    static QStringList listed(const frmStkSearch& f, QList<int> cols) {
        QStringList out;
        // Reads the model attached to the view, so the rows come in the order the user sees after
        // a sort. That model is null until the first search, so a search must have run before this
        // is called.
        const QAbstractItemModel* m = f.Lv1->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c : cols) cells << m->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList gridRows(const ReportScreen& f, QList<int> cols) {
        QStringList out;
        const ReportGrid& g = f.grid();
        // Row 0 is left out, so the first entry is grid row 1. A blank row still yields its
        // separators: four columns give "|||".
        for (int r = 1; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c : cols) cells << g.text(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static void clickHeading(QTableView* v, int section) {
        QHeaderView* h = v->horizontalHeader();
        // The point is the middle of the section in viewport coordinates, which allows for
        // scrolling. The click goes to the header's viewport because that is the widget that
        // receives mouse events.
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    // Space checks the focused radio button, so the option changes through the keyboard path and
    // not by a direct setChecked.
    static void choose(QRadioButton* option) {
        form_keys::into(option);
        form_keys::press(Qt::Key_Space);
    }
    // Keyed by batch number, so of two rows sharing a Bhno the last one read would win. Looking up
    // a batch that is absent gives 0.
    QHash<QString, double> storedBatches() {
        QHash<QString, double> out;
        for (const QVariantList& r :
             gCompanyConn.rows(QStringLiteral("SELECT Bhno, CurQty FROM Batch")))
            out[r[0].toString()] = r[1].toDouble();
        return out;
    }
};

TEST_F(BatchListScreens, StockSearchListsAsTheUserTypesAndSortsByHeading) {
    // Plants a wrong quantity in each batch, so the 20 read for T1 after the filter proves that
    // the stock was recomputed.
    gCompanyConn.exec(QStringLiteral("UPDATE Batch SET CurQty = 999"));
    RegisterReportForms();
    auto* f =
        qobject_cast<frmStkSearch*>(FormManager::instance().open(QStringLiteral("frmStkSearch")));
    ASSERT_TRUE(f);
    // Turns null when the form is deleted, which is how the end of the test sees that closing also
    // destroyed it.
    QPointer<frmStkSearch> alive(f);
    EXPECT_EQ(f->windowTitle(), "Stock Searching");
    QStringList captions;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             f->OpItem, f->OpBatch, f->OpbyCode, f->OpByName, f->OpPurRate, f->OpAvgRate,
             f->cmdFilter, f->cmdUpdate, f->cmdExport, f->cmdClose})
        captions << b->text();
    // The ampersands matter as well as the words: they set the shortcuts used further down, Alt+F
    // for the filter, Alt+O for the export and Alt+C for closing.
    EXPECT_EQ(captions, (QStringList{"Item", "Batch", "By Code", "By Name", "Pur Rate", "Avg. Rate",
                                     "&Filter", "Re-Update", "Exp&ort", "&Close"}));
    EXPECT_TRUE(f->OpItem->isChecked() && f->OpByName->isChecked() && f->OpPurRate->isChecked());
    EXPECT_EQ(f->Lv1->model(), nullptr);  // empty until the first search
    EXPECT_EQ(f->model()->rowCount(), 0);
    SHOW_OR_SKIP(*f);

    // Filter brings the stored stock up to date, then lists.
    form_keys::altKey(f, Qt::Key_F);
    EXPECT_DOUBLE_EQ(storedBatches().value("T1"), 20);
    // These codes follow the item names, since By Name is checked: ASSAM TEA, BASMATI RICE, BATH
    // SOAP, GREEN TEA.
    EXPECT_EQ(listed(*f, {0}), (QStringList{"TEA001", "RIC001", "SOP001", "TEA002"}));
    form_keys::into(f->txtSearch);
    // Lower-case "gre" has to find GREEN TEA, and the list must follow the typing without Enter.
    // In the expected row, 8.000 at 80.00 gives the value 640.00.
    form_keys::type(QStringLiteral("gre"));
    EXPECT_EQ(
        listed(*f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
        QStringList{
            "TEA002|GREEN TEA 100G|BEVERAGES|20|40|8.000|95.00|80.00|640.00|LIPTON|8901000000028"});
    // A search of blanks counts as no search, so all four items return.
    form_keys::fill(f->txtSearch, QStringLiteral("   "));
    EXPECT_EQ(f->Lv1->model()->rowCount(), 4);

    // The order must be numeric: as text, 19.750 and 22.500 would come before 8.000. A second
    // click on the same heading reverses it.
    clickHeading(f->Lv1, 5);
    EXPECT_EQ(listed(*f, {1, 5}),
              (QStringList{"BATH SOAP 75G|-5.000", "GREEN TEA 100G|8.000",
                           "BASMATI RICE 1KG|19.750", "ASSAM TEA 250G|22.500"}));
    clickHeading(f->Lv1, 5);
    EXPECT_EQ(listed(*f, {5}), (QStringList{"22.500", "19.750", "8.000", "-5.000"}));

    // The batch view, by code, at the purchase rate.
    choose(f->OpBatch);
    choose(f->OpbyCode);
    // The search now runs on item codes, so G1 is listed because it belongs to TEA002, not for its
    // batch number. The title adds up the values: 2000.00 + 260.00 + 640.00 = 2900.00.
    form_keys::fill(f->txtSearch, QStringLiteral("T"));
    EXPECT_EQ(
        listed(*f, {0, 2, 13, 14}),
        (QStringList{"T1|20.00|2000.00|RAM01", "T2|2.50|260.00|RAM01", "G1|8.00|640.00|BR02"}));
    EXPECT_EQ(f->windowTitle(), "Total Stock Values : 2900.00");
    // Switching the rate changes the value column, leaving it blank for two batches, while the
    // title is expected to stay at 2900.00.
    choose(f->OpAvgRate);
    EXPECT_EQ(listed(*f, {13}), (QStringList{"1727.20", "", ""}));
    EXPECT_EQ(f->windowTitle(), "Total Stock Values : 2900.00");
    // Clearing the text brings back all five batches, and the total in the title grows with them.
    form_keys::fill(f->txtSearch, QString());
    EXPECT_EQ(f->Lv1->model()->rowCount(), 5);
    EXPECT_EQ(f->windowTitle(), "Total Stock Values : 4577.50");
    // Integer division, so the expected width is 266 pixels.
    EXPECT_EQ(f->Lv1->columnWidth(1), 4000 / 15);

    // The copy of the "T" list.
    form_keys::fill(f->txtSearch, QStringLiteral("T"));
    // The export must hold the filtered list, not all five batches. Headings fill A1 to I1, row 2
    // stays empty, and the three batches take rows 3 to 5, which puts G1 in A5.
    form_keys::altKey(f, Qt::Key_O);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "Batch");
    EXPECT_EQ(c.value("I1"), "Colour");
    EXPECT_FALSE(c.contains("J1"));
    EXPECT_FALSE(c.contains("A2"));
    EXPECT_EQ(c.value("A3"), "T1");
    EXPECT_EQ(c.value("A5"), "G1");
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));

    // The problems are joined into one string, so a failure prints them in full and not just their
    // number.
    EXPECT_EQ(LayoutProblems(f).join(QLatin1Char('\n')).toStdString(), "");
    form_keys::altKey(f, Qt::Key_C);
    // Deletion on close happens later, from the event loop, so the test waits for the pointer to
    // clear instead of checking at once.
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(BatchListScreens, ReUpdateTellsShowsItIsBusyAndLeavesTheList) {
    // Correct stock is stored first, so the search lists 8.000 for GREEN TEA; the 999 is written
    // after that list has been read.
    UpdateAllBatchStock(gCompanyConn);
    frmStkSearch f;
    // The form is a local variable, so Qt must not delete it on close; that would destroy a stack
    // object.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    form_keys::into(f.txtSearch);
    form_keys::type(QStringLiteral("gre"));
    gCompanyConn.exec(QStringLiteral("UPDATE Batch SET CurQty = 999"));
    QList<QColor> colours;
    // The observer is called as statements run, which lets the test sample the button's colour
    // while the update is under way.
    Db::setStatementObserver([&](const QString&, const QVariantList&) {
        colours << f.cmdUpdate->palette().color(QPalette::Button);
    });
    form_keys::into(f.cmdUpdate);
    form_keys::enterOnButton();
    Db::setStatementObserver(nullptr);
    // Stops the test here unless exactly one prompt was shown, which also protects the indexing
    // below.
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown[0].text,
              QStringLiteral("This Process will take few minutes….\nPlease Wait……….."));
    // Without at least one sample the colour loop below would pass without having checked
    // anything.
    ASSERT_FALSE(colours.isEmpty());
    for (const QColor& c : colours) EXPECT_EQ(c, QColor(128, 0, 128));
    // The busy colour has to be gone once the update ends, and G1 must have moved from 999 back to
    // 8.
    EXPECT_NE(f.cmdUpdate->palette().color(QPalette::Button), QColor(128, 0, 128));
    EXPECT_DOUBLE_EQ(storedBatches().value("G1"), 8);
    // The list still shows what it read before.
    EXPECT_EQ(listed(f, {5}), QStringList{"8.000"});
}

TEST_F(BatchListScreens, ACancelledFilterChangesAndListsNothing) {
    gCompanyConn.exec(QStringLiteral("UPDATE Batch SET CurQty = 999"));
    frmStkSearch f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    bool pressed = false;
    // Acts on the first stock update it sees, and the flag keeps later updates from queuing a
    // second cancel. The spoiling update above runs before the observer is installed, so it does
    // not count.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (pressed || !sql.startsWith(QStringLiteral("UPDATE Batch SET CurQty"))) return;
        pressed = true;
        // Queued, so closing and cancelling run from the event loop and not inside the database
        // call that triggered the observer. The screen must therefore process events while it
        // updates.
        QMetaObject::invokeMethod(
            &f,
            [&] {
                EXPECT_TRUE(f.cmdCancel->isVisible());
                // Closing is refused while the update runs: the form must still be visible, and
                // Cancel is what ends the work.
                f.close();
                EXPECT_TRUE(f.isVisible());
                f.cmdCancel->click();
            },
            Qt::QueuedConnection);
    });
    form_keys::altKey(&f, Qt::Key_F);
    Db::setStatementObserver(nullptr);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(f.reUpdating());
    EXPECT_FALSE(f.cmdCancel->isVisible());
    // At least one update had been issued by then, so 999 in every batch means the cancelled run
    // left none of its changes behind.
    for (const double q : storedBatches()) EXPECT_EQ(q, 999);
    // A cancelled update must not go on to list, so the model stays empty, and no message is given
    // either.
    EXPECT_EQ(f.model()->rowCount(), 0);
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

TEST_F(BatchListScreens, ExpiryAndBatchStockByKeys) {
    RegisterReportForms();
    auto* f = qobject_cast<frmExpiryReports*>(
        FormManager::instance().open(QStringLiteral("frmExpiryReports")));
    ASSERT_TRUE(f);
    QPointer<frmExpiryReports> alive(f);
    EXPECT_EQ(f->windowTitle(), "Date wise Expiry Reports");
    EXPECT_EQ(f->txtFrom->text(), "14/03/2025");
    EXPECT_EQ(f->txtUpto->text(), "14/03/2025");
    EXPECT_TRUE(f->OpExp->isChecked());
    QStringList captions;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             f->OpExp, f->OpStock, f->cmdShow, f->cmdPrint, f->cmdExport, f->Command1, f->chkRPT})
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"Expiry Report", "Batch Stock", "&Show", "&Print", "&Export",
                                     "&Close", "RPT"}));
    SHOW_OR_SKIP(*f);

    form_keys::fill(f->txtFrom, QStringLiteral("01/03/2025"));
    form_keys::press(Qt::Key_Return);
    EXPECT_EQ(form_keys::focus(), f->txtUpto);
    // Selects the date already in the box, so the typing replaces it instead of adding to it.
    form_keys::press(Qt::Key_A, Qt::ControlModifier);
    form_keys::type(QStringLiteral("01/03/2025"));
    form_keys::press(Qt::Key_Return);
    EXPECT_EQ(form_keys::focus(), f->cmdShow);
    form_keys::enterOnButton();
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    // Both dates are 01/03/2025, yet batches expiring on 15 and 31 March are expected, so the
    // closing date takes in the rest of its month. The total row adds 20 + 2.5 = 22.5 and 1900.00
    // + 260.00 = 2160.00.
    EXPECT_EQ(gridRows(*f, {4, 7, 8, 10}),
              (QStringList{"T1|20|1900.00|15/03/2025", "T2|2.5|260.00|31/03/2025", "|||",
                           "Total|22.5|2160.00|"}));

    choose(f->OpStock);
    form_keys::into(f->cmdShow);
    form_keys::enterOnButton();
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    // All four batches appear whatever their expiry: 19.75 + 20 + 2.5 + 8 = 50.25, and the values
    // add up to 4538.00.
    EXPECT_EQ(gridRows(*f, {3, 4, 7, 8}),
              (QStringList{"B-R1|R1|19.75|1738.00", "9000001|T1|20|1900.00", "B-T2|T2|2.5|260.00",
                           "B-G1|G1|8|640.00", "|||", "Total||50.25|4538.00"}));

    // Print as text, then through the template.
    form_keys::altKey(f, Qt::Key_P);
    // Printing with RPT unchecked goes to the viewer, where the hook counts it; checking RPT next
    // sends the report through TEMPREP instead.
    EXPECT_EQ(viewerShown, 1);
    f->chkRPT->setChecked(true);
    f->cmdPrint->click();
    EXPECT_EQ(gTempConn
                  .scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM TEMPREP WHERE COL11 = 'Batch wise Stock Report'"))
                  .toInt(),
              5);
    // Closes any preview left open by the template print, after checking its title. With no
    // preview open the loop does nothing. Matching by class name avoids needing the dialog's
    // header.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != f && w->inherits("QPrintPreviewDialog")) {
            EXPECT_EQ(w->windowTitle(), "Sale Invoice");
            w->close();
        }
    form_keys::altKey(f, Qt::Key_E);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));
    EXPECT_EQ(LayoutProblems(f).join(QLatin1Char('\n')).toStdString(), "");

    // An empty date is refused with a message; the grid is kept.
    const qsizetype before = inst.prompts.told.size();
    form_keys::fill(f->txtFrom, QString());
    int statements = 0;
    // Counts statements during the refused run; zero shows that the empty date is caught before
    // any query is made.
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    form_keys::altKey(f, Qt::Key_S);
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(inst.prompts.told.size(), before + 1);
    // The last row still reads Total in column 3, where the batch stock list puts it, so the
    // earlier report was not cleared.
    EXPECT_EQ(f->grid().text(f->grid().rowCount() - 1, 3), "Total");
    f->close();
}

TEST_F(BatchListScreens, StyleSizeScreenShowsCompanyOnlyForStockAndTellsAStagingFailure) {
    // Removes the rows seeded by SetUp, so the style, size and colour figures below come from the
    // shop seeded next.
    gCompanyConn.exec(QStringLiteral("DELETE FROM Sld"));
    gCompanyConn.exec(QStringLiteral("DELETE FROM Batch"));
    gCompanyConn.exec(QStringLiteral("DELETE FROM Product"));
    SeedStyleSizeShop(gCompanyConn);
    RegisterReportForms();
    auto* f = qobject_cast<frmStyleSizeStockReports*>(
        FormManager::instance().open(QStringLiteral("frmStyleSizeStockReports")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Style / Size / Colour Wise Reports");
    EXPECT_TRUE(f->OpPurchase->isChecked());
    QStringList companies;
    for (int i = 0; i < f->txtCompany->count(); ++i) companies << f->txtCompany->itemText(i);
    EXPECT_EQ(companies, (QStringList{"RAYMOND", "ZODIAC"}));
    SHOW_OR_SKIP(*f);
    // Checked after the form is shown, because children of a hidden window report themselves as
    // not visible in any case.
    EXPECT_FALSE(f->txtCompany->isVisible());
    EXPECT_FALSE(f->Label4->isVisible());

    form_keys::fill(f->txtFrom, QStringLiteral("01/03/2025"));
    form_keys::press(Qt::Key_Return);
    form_keys::press(Qt::Key_A, Qt::ControlModifier);
    form_keys::type(QStringLiteral("31/03/2025"));
    form_keys::press(Qt::Key_Return);
    EXPECT_EQ(form_keys::focus(), f->cmdShow);
    form_keys::enterOnButton();
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    // The last row totals the two purchases, 10 + 5 = 15 and 4500.00 + 2100.00 = 6600.00, after a
    // blank row.
    EXPECT_EQ(
        gridRows(*f, {1, 6, 9, 11}),
        (QStringList{"P00020|ST-11|10|4500.00", "P00021|B02|5|2100.00", "|||", "||15|6600.00"}));

    choose(f->OpSale);
    EXPECT_FALSE(f->txtCompany->isVisible());
    form_keys::into(f->cmdShow);
    form_keys::enterOnButton();
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    // The column count and shownList() both confirm that the grid was rebuilt for sales and is not
    // the purchase list left over.
    EXPECT_EQ(f->grid().colCount(), 20);
    EXPECT_EQ(f->shownList(), StyleSizeList::Sale);
    EXPECT_EQ(LayoutProblems(f).join(QLatin1Char('\n')).toStdString(), "");

    // The company box and its label appear for stock alone; the purchase and sale options above
    // kept the box hidden.
    choose(f->OpStock);
    EXPECT_TRUE(f->txtCompany->isVisible());
    EXPECT_TRUE(f->Label4->isVisible());
    form_keys::into(f->txtCompany);
    form_keys::type(QStringLiteral("ZODIAC"));
    form_keys::into(f->cmdShow);
    form_keys::enterOnButton();
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    // With ZODIAC chosen, style ST-11 drops out and the total row repeats the single B02 line.
    EXPECT_EQ(gridRows(*f, {5, 9, 10}), (QStringList{"B02|5|2100.00", "||", "|5|2100.00"}));
    EXPECT_EQ(LayoutProblems(f).join(QLatin1Char('\n')).toStdString(), "");

    // A staging that fails half-way is told; the rows staged before stay.
    gTempConn.exec(QStringLiteral("DELETE FROM TEMPREP"));
    // A marker row planted beforehand, to tell whether a failed staging disturbs what the table
    // already held.
    gTempConn.exec(
        QStringLiteral("INSERT INTO TEMPREP (COMPANY, COL1) VALUES ('EARLIER', 'KEPT')"));
    // The count is taken before each insert: with none or one row present the insert passes, with
    // two it aborts. Staging can therefore begin and then fail part-way.
    gTempConn.exec(QStringLiteral(
        "CREATE TRIGGER StyleStageFault BEFORE INSERT ON TEMPREP "
        "WHEN (SELECT COUNT(*) FROM TEMPREP) >= 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    f->chkRPT->setChecked(true);
    f->cmdPrint->click();
    // One message in the whole test: the three reports before this told nothing, and the failure
    // is told once, with the database's own text in it.
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].contains("disk full")) << inst.prompts.told[0].toStdString();
    const QList<QVariantList> kept =
        gTempConn.rows(QStringLiteral("SELECT COMPANY, COL1 FROM TEMPREP"));
    // Just the marker row remains, so whatever the failed staging had written or cleared was
    // undone.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].value(1).toString(), "KEPT");
    f->close();
}

}  // namespace
