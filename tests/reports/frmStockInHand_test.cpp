// The stock-in-hand screen, driven by keys as staff do.
#include "reports/frmStockInHand.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

#include "common/clock.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "posting/stock_recompute.h"
#include "printing/report_stream.h"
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

// Seeded stock movements with the clock at 14 March 2025. Tests compare two sources of stock: the
// quantity worked out as on a day, and the CurQty stored on batches and products, which a
// re-update rewrites.
struct StockInHandForm : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};
    QStringList opened;
    int viewerShown = 0;

    void SetUp() override {
        OpenScratchCompany(inst);
        OpenTempConnection();
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("14 MG ROAD");
        // Left empty, so the printed heading goes from the first address line straight to the
        // title.
        gCompanyAdd2 = QString();
        gLeftMargin = 0;
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        SetViewerHook([this](const QString&) { ++viewerShown; });
        SeedStockTruth(gCompanyConn);
    }
    void TearDown() override {
        // A failed assertion can leave a test early with its observer still set, and that observer
        // refers to the test's local variables.
        Db::setStatementObserver(nullptr);
        SetOpenDocumentHook(nullptr);
        SetViewerHook(nullptr);
        gTempConn.close();
        gCompanyName.clear();
        gCompanyAdd1.clear();
    }

    // Batch, stock and the two values of each row, joined by bars. Starts at row 1 to leave out
    // the heading, and includes the totals row, whose batch is empty.
    static QStringList rowsOf(const frmStockInHand& f) {
        QStringList out;
        const ReportGrid& g = f.grid();
        for (int r = 1; r < g.rowCount(); ++r)
            out << QStringList{g.text(r, 1), g.text(r, 6), g.text(r, 7), g.text(r, 8)}.join(
                QLatin1Char('|'));
        return out;
    }
    // Ticks "As on Date" by keys, types the day, then Alt+F.
    static bool filterAsOn(frmStockInHand& f, const QString& day) {
        using namespace form_keys;
        // Space toggles the box, so it is pressed just when the box is clear; a second call would
        // otherwise take the tick away.
        if (!f.Check1->isChecked()) {
            into(f.Check1);
            press(Qt::Key_Space);
        }
        // The day box appears with the tick; when it is missing there is nothing to type into and
        // the caller's assertion fails.
        if (!f.txtUpto->isVisible()) return false;
        fill(f.txtUpto, day);
        altKey(&f, Qt::Key_F);
        return waitUntil([&] { return !f.running(); });
    }
    // The stored CurQty by batch or product. Table and column names cannot be bound as parameters,
    // so they are placed in the text; the callers pass fixed names.
    QHash<QString, double> stored(const char* table, const char* key) {
        QHash<QString, double> out;
        for (const QVariantList& r :
             gCompanyConn.rows(QStringLiteral("SELECT %1, CurQty FROM %2").arg(key, table)))
            out[r[0].toString()] = r[1].toDouble();
        return out;
    }
};

// Batches in order of item name, then the totals. T1 has 21 at 100.00 and at 120.00, giving
// 2100.00 and 2520.00; the value columns add up to 5117.50 and 6175.00.
const QStringList kStockInHandFeb28 = {"T1|21|2100.00|2520.00",    "T2|2.5|260.00|312.50",
                                       "R1|19.75|1777.50|2172.50", "S1|5|100.00|125.00",
                                       "G1|11|880.00|1045.00",     "||5117.50|6175.00"};

}  // namespace

// Covers the screen from opening to closing by keys: captions, the listing as on a day, the exact
// printed page, the sheet, and deletion on close.
TEST_F(StockInHandForm, AsOnListingPrintExportAndCloseByKeys) {
    RegisterReportForms();
    auto* f = qobject_cast<frmStockInHand*>(
        FormManager::instance().open(QStringLiteral("frmStockInHand")));
    ASSERT_TRUE(f);
    // Becomes null once the closed form is deleted; f itself must not be used after that.
    QPointer<frmStockInHand> alive(f);
    EXPECT_EQ(f->windowTitle(), "Stock In Hand");
    QStringList captions;
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{f->Check1, f->cmdFilter, f->cmdUpdate, f->cmdPrint,
                                                 f->chkRPT, f->cmdExport, f->cmdClose})
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"As on Date", "&Filter", "Re-Update", "&Print", "RPT",
                                     "Exp&ort", "&Close"}));
    EXPECT_EQ(f->MSGrid->objectName(), "msgrid");
    EXPECT_EQ(f->PB1->objectName(), "PB1");
    EXPECT_EQ(f->MSGrid->model()->columnCount(), 9);
    SHOW_OR_SKIP(*f);
    EXPECT_FALSE(f->txtUpto->isVisible());

    ASSERT_TRUE(filterAsOn(*f, QStringLiteral("28/02/2025")));
    EXPECT_EQ(f->txtUpto->text(), "28/02/2025");
    EXPECT_EQ(rowsOf(*f), kStockInHandFeb28);
    EXPECT_EQ(f->grid().text(6, 3), "Total :");
    // The listing as on a day leaves the stored stock alone.
    EXPECT_DOUBLE_EQ(stored("Batch", "Bhno").value("T1"), 0);
    // Clearing the tick hides the day again.
    form_keys::into(f->Check1);
    form_keys::press(Qt::Key_Space);
    EXPECT_FALSE(f->txtUpto->isVisible());

    form_keys::altKey(f, Qt::Key_P);
    EXPECT_EQ(viewerShown, 1);
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    // The print ends its lines with a carriage return and a line feed; the last pair leaves an
    // empty string at the end, matched by the final entry below.
    const QStringList lines = QString::fromLatin1(dev.readAll()).split(QStringLiteral("\r\n"));
    const auto sp = [](int n) { return QString(n, u' '); };
    const QString rule(98, u'=');
    // Titles are centred on 67 characters with the odd space dropped: 19 letters get 24 on each
    // side, 10 letters get 28. Text too long for its column is cut, so TOILETRIES prints as
    // TOILETRI.
    const QStringList expected = {
        sp(24) + "SHREE GANESH STORES" + sp(24),
        sp(28) + "14 MG ROAD" + sp(28),
        sp(27) + "Stock In Hand" + sp(27),
        sp(23) + "As On Date 28/02/2025" + sp(23),
        "",
        rule,
        "Batch           ICode   IName                           Category     Company Stock in Han",
        rule,
        "T1              TEA001  ASSAM TEA 250G                  BEVERAGE        TATA           21",
        "T2              TEA001  ASSAM TEA 250G                  BEVERAGE        TATA          2.5",
        "R1              RIC001  BASMATI RICE 1KG                  GRAINS  INDIA GATE        19.75",
        "S1              SOP001  BATH SOAP 75G                   TOILETRI         HUL            5",
        "G1              TEA002  GREEN TEA 100G                  BEVERAGE      LIPTON           11",
        rule,
        "                        Total :                                                          ",
        rule,
        ""};
    // Compared as one text, so that a failure shows the whole page and not a single line.
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());

    form_keys::altKey(f, Qt::Key_O);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "Batch");
    EXPECT_EQ(c.value("A2"), "T1");
    // Here the batch is in column A, so F is the stock; sheet row 6 is the fifth batch, G1.
    EXPECT_EQ(c.value("F6"), "11");
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));

    form_keys::altKey(f, Qt::Key_C);
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

// Without the day, Filter recomputes the stored stock before listing it. The wrong quantities
// written first prove that, as none of them may survive.
TEST_F(StockInHandForm, FilterUntickedReUpdatesThenListsTheStoredStock) {
    gCompanyConn.exec(QStringLiteral("UPDATE Batch SET CurQty = 999"));
    gCompanyConn.exec(QStringLiteral("UPDATE Product SET CurQty = -7"));
    frmStockInHand f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    form_keys::altKey(&f, Qt::Key_F);
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f.running(); }));
    // S1 is missing because its stored stock is -5, while G1 has fallen to 8 since February. The
    // first value column adds up to 4677.50.
    EXPECT_EQ(rowsOf(f),
              (QStringList{"T1|20|2000.00|2400.00", "T2|2.5|260.00|312.50",
                           "R1|19.75|1777.50|2172.50", "G1|8|640.00|760.00", "||4677.50|5645.00"}));
    EXPECT_EQ(f.grid().heading(6), "Stock In Hand");
    // The product holds the sum of its batches: T1's 20 and T2's 2.5.
    EXPECT_DOUBLE_EQ(stored("Product", "ICode").value("TEA001"), 22.5);
    EXPECT_DOUBLE_EQ(stored("Batch", "Bhno").value("S1"), -5);
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

// The Re-Update button gives its notice, colours itself while it works, and rewrites the stored
// stock without touching the listing on screen.
TEST_F(StockInHandForm, ReUpdateTellsFirstShowsItIsBusyAndLeavesTheGrid) {
    gCompanyConn.exec(QStringLiteral("UPDATE Batch SET CurQty = 999"));
    frmStockInHand f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    // Puts a known listing on the grid, whose figures differ from the recomputed ones, so an
    // unwanted refresh would show.
    ASSERT_TRUE(filterAsOn(f, QStringLiteral("28/02/2025")));
    QList<QColor> colours;
    // Called for each database statement, so the button's colour is sampled throughout the work
    // and not just before and after it.
    Db::setStatementObserver([&](const QString&, const QVariantList&) {
        colours << f.cmdUpdate->palette().color(QPalette::Button);
    });
    form_keys::into(f.cmdUpdate);
    form_keys::enterOnButton();
    Db::setStatementObserver(nullptr);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown[0].text,
              QStringLiteral("This Process will take few minutes….\nPlease Wait……….."));
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Information);
    // Without this the loop below would pass even if no statement had run.
    ASSERT_FALSE(colours.isEmpty());
    for (const QColor& c : colours) EXPECT_EQ(c, QColor(128, 0, 128));
    EXPECT_NE(f.cmdUpdate->palette().color(QPalette::Button), QColor(128, 0, 128));
    EXPECT_EQ(rowsOf(f), kStockInHandFeb28);
    // The 999 is replaced by today's 20, while the grid still shows February's 21.
    EXPECT_DOUBLE_EQ(stored("Batch", "Bhno").value("T1"), 20);
}

// An empty day must be refused with one message before the database is asked anything.
TEST_F(StockInHandForm, AnEmptyDayIsRefusedAndTheGridKept) {
    frmStockInHand f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(filterAsOn(f, QStringLiteral("28/02/2025")));
    int statements = 0;
    // Set after the first listing, so the count covers the refused attempt alone.
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    ASSERT_TRUE(filterAsOn(f, QString()));
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 0);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_EQ(rowsOf(f), kStockInHandFeb28);
}

// Typing in the search box lists the stored stock without recomputing it, and leaves the focus in
// the box.
TEST_F(StockInHandForm, TypingANameStartListsTheStoredStockAtOnce) {
    // The search trusts the stored quantities, so they have to be brought up to date first.
    UpdateAllBatchStock(gCompanyConn);
    frmStockInHand f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    int reUpdates = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains(QStringLiteral("UPDATE"), Qt::CaseInsensitive)) ++reUpdates;
    });
    form_keys::into(f.txtSearch);
    form_keys::type(QStringLiteral("as"));
    // There is a pause between the typing and the listing, in which running() is still false;
    // searchPending() covers it.
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f.running() && !f.searchPending(); }));
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(reUpdates, 0);
    // Small letters match ASSAM TEA by its beginning. BASMATI RICE also contains them, but not at
    // the start, so R1 is left out.
    EXPECT_EQ(rowsOf(f),
              (QStringList{"T1|20|2000.00|2400.00", "T2|2.5|260.00|312.50", "||2260.00|2712.50"}));
    // The cursor stays in the box while the listing runs.
    EXPECT_EQ(form_keys::focus(), f.txtSearch);
    // The box now holds "asx", which no name begins with; the totals row stays, with zeros.
    form_keys::type(QStringLiteral("x"));
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f.running() && !f.searchPending(); }));
    EXPECT_EQ(rowsOf(f), (QStringList{"||0.00|0.00"}));
    EXPECT_EQ(f.grid().text(1, 3), "Total :");
}

// The template print must stage the day of the listing with every row, plus one row without a day.
TEST_F(StockInHandForm, TheTemplatePrintStagesTheListingsDay) {
    frmStockInHand f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(filterAsOn(f, QStringLiteral("28/02/2025")));
    f.chkRPT->setChecked(true);
    f.cmdPrint->click();
    // The condition on DATEPERIOD leaves out the extra row counted further down, and ordering by
    // COL1 makes the result follow the batch number instead of the listing's order.
    const QList<QVariantList> rows =
        gTempConn.rows(QStringLiteral("SELECT DATEPERIOD, COL1, COL2, COL3, COL4, COL5, COL6 FROM "
                                      "TEMPREP WHERE DATEPERIOD IS NOT NULL ORDER BY COL1"));
    QStringList staged;
    for (const QVariantList& r : rows) {
        QStringList cells;
        for (const QVariant& v : r) cells << v.toString();
        staged << cells.join(QLatin1Char('|'));
    }
    // The staged texts are whole: TOILETRIES here, where the plain print cuts it.
    EXPECT_EQ(
        staged,
        (QStringList{"As On Date : 28/02/2025|G1|TEA002|GREEN TEA 100G|BEVERAGES|LIPTON|11",
                     "As On Date : 28/02/2025|R1|RIC001|BASMATI RICE 1KG|GRAINS|INDIA GATE|19.75",
                     "As On Date : 28/02/2025|S1|SOP001|BATH SOAP 75G|TOILETRIES|HUL|5",
                     "As On Date : 28/02/2025|T1|TEA001|ASSAM TEA 250G|BEVERAGES|TATA|21",
                     "As On Date : 28/02/2025|T2|TEA001|ASSAM TEA 250G|BEVERAGES|TATA|2.5"}));
    EXPECT_EQ(
        gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPREP WHERE DATEPERIOD IS NULL"))
            .toInt(),
        1);
    // The preview is a separate top-level window, recognised by its class name and closed so that
    // it does not outlast the test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &f && w->inherits("QPrintPreviewDialog")) {
            EXPECT_EQ(w->windowTitle(), "Sale Invoice");
            w->close();
        }
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

// Looks for layout problems with the day box showing and the grid filled, when the screen holds
// the most; any problem found appears in the failure text.
TEST_F(StockInHandForm, FitsASmallScreen) {
    frmStockInHand f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(filterAsOn(f, QStringLiteral("28/02/2025")));
    EXPECT_EQ(LayoutProblems(&f).join(QLatin1Char('\n')).toStdString(), "");
}

// Cancelling half-way must undo the part already written and keep both the stored stock and the
// grid as they were.
TEST_F(StockInHandForm, ACancelledReUpdateListsAndChangesNothing) {
    gCompanyConn.exec(QStringLiteral("UPDATE Batch SET CurQty = 999"));
    frmStockInHand f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(filterAsOn(f, QStringLiteral("28/02/2025")));
    // Takes the tick off, because Filter re-updates the stored stock when no day is asked for.
    form_keys::into(f.Check1);
    form_keys::press(Qt::Key_Space);
    // Cancel is pressed once the first slice is written; closing meanwhile waits.
    bool pressed = false;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        // Acts once, at the first write to Batch, so there is something to undo when Cancel is
        // pressed.
        if (pressed || !sql.startsWith(QStringLiteral("UPDATE Batch SET CurQty"))) return;
        pressed = true;
        // The observer is called from within the database work, so the clicks are queued and run
        // when the form next handles its events.
        QMetaObject::invokeMethod(
            &f,
            [&] {
                EXPECT_TRUE(f.cmdCancel->isVisible());
                f.close();
                // A close during the re-update is turned down; the form has to outlive the work
                // that uses it.
                EXPECT_TRUE(f.isVisible());
                f.cmdCancel->click();
            },
            Qt::QueuedConnection);
    });
    form_keys::altKey(&f, Qt::Key_F);
    Db::setStatementObserver(nullptr);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(f.running());
    EXPECT_EQ(rowsOf(f), kStockInHandFeb28);
    // The slice written before the cancel is back at 999 too, so all the writes were undone
    // together.
    for (const double q : stored("Batch", "Bhno")) EXPECT_EQ(q, 999);
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

// Staging either replaces all the earlier rows or none. A row is put in beforehand, the print is
// made to fail part-way, and that row must still be there.
TEST_F(StockInHandForm, AFailedStagingLeavesTheStagedRowsAndTellsWhy) {
    frmStockInHand f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(filterAsOn(f, QStringLiteral("28/02/2025")));
    gTempConn.exec(QStringLiteral("DELETE FROM TEMPREP"));
    gTempConn.exec(
        QStringLiteral("INSERT INTO TEMPREP (COMPANY, COL1) VALUES ('EARLIER', 'KEPT')"));
    // A staged value the table refuses half-way: the last batch's name.
    gCompanyConn.exec(QStringLiteral("UPDATE Batch SET IName = ? WHERE Bhno = 'G1'"),
                      {QString(300, u'X')});
    // The same limit on both databases: a check constraint on PostgreSQL, and on SQLite a trigger
    // that aborts the insert.
    gTempConn.execDdl(
        gTempConn.isPg()
            ? QStringLiteral(
                  "ALTER TABLE TEMPREP ADD CONSTRAINT short_col3 CHECK (length(COL3) < 100)")
            : QStringLiteral(
                  "CREATE TRIGGER short_col3 BEFORE INSERT ON TEMPREP WHEN length(NEW.COL3) >= 100 "
                  "BEGIN SELECT RAISE(ABORT, 'too long'); END"));
    // Lists again so that the grid, from which the rows are staged, carries the long name.
    ASSERT_TRUE(filterAsOn(f, QStringLiteral("28/02/2025")));
    f.chkRPT->setChecked(true);
    f.cmdPrint->click();
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith(QStringLiteral("Error :")))
        << inst.prompts.told[0].toStdString();
    const QList<QVariantList> rows =
        gTempConn.rows(QStringLiteral("SELECT COMPANY, COL1 FROM TEMPREP"));
    // One row means that both the removal of the old rows and the inserts made before the failure
    // were taken back.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toString(), "KEPT");
}
