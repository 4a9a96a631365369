// The date-wise sale screen, driven by keys as staff do.
#include "reports/frmDateWiseSale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QProgressBar>
#include <QPushButton>

#include "common/clock.h"
#include "common/grid_export.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "reports/report_grid_view_ui.h"
#include "schema/staging_file.h"
#include "shell/report_forms_ui.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

// Tests the date-wise sale screen, which sums the bills of each day in a period. SetUp stores nine
// bills chosen around the period 1 to 10 April 2024, and showPeriod types the dates and waits for
// the grid. The tests then follow the same rows into the text report, the staged template print
// and the exported sheet. The viewer and open-document hooks stand in for the outside windows, so
// the tests count calls and collect paths.
struct DateWiseSaleForm : ::testing::Test {
    TestInstallation inst;
    // Today is 12 April for the form: it fills txtFrom when the screen opens and appears as the As
    // On Date of the template print.
    ScopedClock clock{QDateTime(QDate(2024, 4, 12), QTime(10, 0))};
    QStringList opened;
    int viewerShown = 0;

    void SetUp() override {
        OpenScratchCompany(inst);
        OpenTempConnection();
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("MG ROAD, PUNE");
        gCompanyAdd2 = QString();
        // The text report is compared byte by byte, so the left margin has to be zero and the
        // second address line empty.
        gLeftMargin = 0;
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        SetViewerHook([this](const QString&) { ++viewerShown; });
        // Sale (Vdate: Bamt): the days around the period, a negative bill, a bill without amount.
        const struct {
            QDate day;
            QVariant bamt;
        } bills[] = {{QDate(2024, 3, 31), 7777},   {QDate(2024, 4, 2), 1180},     {QDate(2024, 4, 2), 2360.50},
                     {QDate(2024, 4, 5), 999.99},  {QDate(2024, 4, 5), -1200},    {QDate(2024, 4, 9), 500},
                     {QDate(2024, 4, 9), QVariant()}, {QDate(2024, 4, 10), 250.25}, {QDate(2024, 4, 11), 9999}};
        // Numbers the bills through nine zero-padded digits: the first becomes S000000001, the
        // second S000000002.
        int n = 0;
        for (const auto& b : bills)
            gCompanyConn.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Bamt) VALUES (?, 'A', ?, ?)"),
                              {QStringLiteral("S%1").arg(++n, 9, 10, QLatin1Char('0')), SqlDateParam(b.day), b.bamt});
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT may leave its observer behind, and that observer
        // refers to a local of the finished test.
        Db::setStatementObserver(nullptr);
        SetOpenDocumentHook(nullptr);
        SetViewerHook(nullptr);
        gTempConn.close();
        gCompanyName.clear();
        gCompanyAdd1.clear();
    }

    // Starts at row 1 to pass over the headings and joins the date and amount columns, so a day
    // reads like 09-Apr-2024|500.00.
    static QStringList gridRows(const frmDateWiseSale& f) {
        QStringList out;
        const ReportGrid& g = f.grid();
        for (int r = 1; r < g.rowCount(); ++r) out << g.text(r, 1) + QLatin1Char('|') + g.text(r, 2);
        return out;
    }
    // The period typed by keys, then Alt+S; true once the grid is shown.
    static bool showPeriod(frmDateWiseSale& f, const QString& from, const QString& upto) {
        using namespace form_keys;
        fill(f.txtFrom, from);
        press(Qt::Key_Tab);
        // The end date is typed into the focused box, so the helper gives up if Tab did not lead
        // to txtUpto.
        if (focus() != f.txtUpto) return false;
        type(upto);
        press(Qt::Key_Tab);
        altKey(&f, Qt::Key_S);
        return waitUntil([&] { return !f.running(); });
    }
};

const QStringList kDateWiseApril1To10 = {"02-Apr-2024|3540.50", "09-Apr-2024|500.00", "10-Apr-2024|250.25",
                                         "Total |4290.75"};

TEST_F(DateWiseSaleForm, ShowPrintExportAndCloseByKeys) {
    RegisterReportForms();
    auto* f = qobject_cast<frmDateWiseSale*>(FormManager::instance().open(QStringLiteral("frmDateWiseSale")));
    ASSERT_TRUE(f);
    QPointer<frmDateWiseSale> alive(f);
    EXPECT_EQ(f->windowTitle(), "Date wise sale");
    EXPECT_EQ(f->lblFrom->text(), "From");
    EXPECT_EQ(f->lblUpto->text(), "Upto");
    QStringList captions;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{f->cmdShow, f->cmdPrint, f->cmdExport, f->cmdClose,
                                                                     f->chkPrintNillDate, f->ChkRPT})
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"&Show", "&Print", "Exp&ort", "&Close", "Print Nill date", "RPT"}));
    EXPECT_EQ(f->txtFrom->text(), "12/04/2024");
    EXPECT_EQ(f->MSGrid->model()->columnCount(), 4);
    EXPECT_FALSE(f->Popup);
    SHOW_OR_SKIP(*f);

    ASSERT_TRUE(showPeriod(*f, QStringLiteral("01/04/2024"), QStringLiteral("10/04/2024")));
    EXPECT_EQ(gridRows(*f), kDateWiseApril1To10);
    EXPECT_TRUE(f->MSGrid->isColumnHidden(0));
    EXPECT_EQ(f->PB1->maximum(), 11);
    EXPECT_TRUE(inst.prompts.told.isEmpty());

    form_keys::altKey(f, Qt::Key_P);
    // With the RPT box unticked, Print takes the text route and ends in the viewer hook.
    EXPECT_EQ(viewerShown, 1);

    form_keys::altKey(f, Qt::Key_O);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("B1"), "Date");
    EXPECT_EQ(c.value("C1"), "Amount");
    EXPECT_EQ(c.value("B2"), "02-Apr-2024");
    EXPECT_DOUBLE_EQ(c.value("C2").toDouble(), 3540.5);
    // The sheet has the headings in row 1 and the three days in rows 2 to 4, which puts the total
    // in row 5. Sheet column B is grid column 1, as the hidden column 0 keeps its place.
    EXPECT_EQ(c.value("B5"), "Total ");
    EXPECT_DOUBLE_EQ(c.value("C5").toDouble(), 4290.75);
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));

    form_keys::altKey(f, Qt::Key_C);
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
    EXPECT_FALSE(FormManager::instance().isOpen(QStringLiteral("frmDateWiseSale")));
}

// Runs three periods through one form. With the nill tick all ten days are listed, 5 April among
// them, so the total falls by 200.01 from 4290.75 to 4090.74. A period of one day includes that
// day, and a start after the end gives no days and a total of 0.00 instead of a message.
TEST_F(DateWiseSaleForm, NillDatesAndPeriods) {
    struct Case {
        const char* from;
        const char* upto;
        bool nill;
        int rows;  // listed days
        const char* total;
    } cases[] = {{"01/04/2024", "10/04/2024", true, 10, "4090.74"},
                 {"02/04/2024", "02/04/2024", false, 1, "3540.50"},
                 {"10/04/2024", "01/04/2024", false, 0, "0.00"}};
    frmDateWiseSale f;
    // The form is a local variable, so it must not delete itself when it is closed.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        f.chkPrintNillDate->setChecked(c.nill);
        ASSERT_TRUE(showPeriod(f, QString::fromUtf8(c.from), QString::fromUtf8(c.upto)));
        const QStringList rows = gridRows(f);
        // One row more than the listed days, for the total.
        ASSERT_EQ(rows.size(), c.rows + 1);
        EXPECT_EQ(rows.last(), QStringLiteral("Total |") + QString::fromUtf8(c.total));
    }
}

TEST_F(DateWiseSaleForm, ARefusedDateRunsNothingAndKeepsTheRows) {
    frmDateWiseSale f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(showPeriod(f, QStringLiteral("01/04/2024"), QStringLiteral("10/04/2024")));
    int statements = 0;
    // Set after the first show, so that the statements of that run are not counted. The rows it
    // left in the grid are what the refusal must keep.
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    form_keys::fill(f.txtFrom, QStringLiteral("31/02/2024"));
    form_keys::altKey(&f, Qt::Key_S);
    EXPECT_FALSE(f.running());
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(inst.prompts.told, QStringList{"Invalid date in From: type it as dd/mm/yyyy"});
    EXPECT_EQ(f.txtFrom->text(), "31/02/2024");
    // The refused text stays in the box and the focus goes back to it, ready for correction.
    EXPECT_EQ(form_keys::focus(), f.txtFrom);
    EXPECT_EQ(gridRows(f), kDateWiseApril1To10);
}

TEST_F(DateWiseSaleForm, TheTextReport) {
    frmDateWiseSale f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(showPeriod(f, QStringLiteral("01/04/2024"), QStringLiteral("10/04/2024")));
    f.cmdPrint->click();
    EXPECT_EQ(viewerShown, 1);
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    const QByteArray bytes = dev.readAll();
    // The page is 67 characters wide. Headings get half of the free width on each side, rounded
    // down: 14 characters of title leave 53, so 26 blanks go on either side. Amounts are
    // right-aligned to end at column 60, so 3540.50 after an 11-character date needs 42 blanks.
    const QString rule(67, u'=');
    const auto sp = [](int n) { return QString(n, u' '); };
    const QStringList expected = {sp(24) + "SHREE GANESH STORES" + sp(24),
                                  sp(27) + "MG ROAD, PUNE" + sp(27),
                                  sp(26) + "Date Wise Sale" + sp(26),
                                  sp(19) + "( 01/04/2024 To 10/04/2024 )" + sp(19),
                                  "",
                                  rule,
                                  "Date" + sp(50) + "Amount",
                                  rule,
                                  "02-Apr-2024" + sp(42) + "3540.50",
                                  "09-Apr-2024" + sp(43) + "500.00",
                                  "10-Apr-2024" + sp(43) + "250.25",
                                  rule,
                                  "Total " + sp(47) + "4290.75",
                                  rule};
    // Each line ends in CR LF, the last one included.
    EXPECT_EQ(bytes, (expected.join("\r\n") + "\r\n").toLatin1());
}

TEST_F(DateWiseSaleForm, TheTemplatePrintStagesTheListedDays) {
    frmDateWiseSale f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(showPeriod(f, QStringLiteral("01/04/2024"), QStringLiteral("10/04/2024")));
    f.ChkRPT->setChecked(true);
    f.cmdPrint->click();
    // The RPT tick sends the print to the template route, so the text viewer must stay untouched.
    EXPECT_EQ(viewerShown, 0);
    // COL1 is text, but the days share one month and have two digits, so sorting by it gives date
    // order. Rows without a DATEPERIOD are kept out here and read separately below.
    const QList<QVariantList> rows = gTempConn.rows(
        QStringLiteral("SELECT COMPANY, ADD1, DATEPERIOD, COL1, COL2, COL3 FROM TEMPREP "
                       "WHERE DATEPERIOD IS NOT NULL ORDER BY COL1"));
    ASSERT_EQ(rows.size(), 3);
    const QStringList days = {"02-Apr-2024|3540.50", "09-Apr-2024|500.00", "10-Apr-2024|250.25"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i][0].toString(), "SHREE GANESH STORES");
        EXPECT_EQ(rows[i][2].toString(), "As On Date : 12/04/2024");
        EXPECT_EQ(rows[i][3].toString() + "|" + rows[i][4].toString(), days[i]);
        EXPECT_EQ(rows[i][5].toString(), "");
    }
    // The closing row: the company alone.
    const QList<QVariantList> closing =
        gTempConn.rows(QStringLiteral("SELECT ADD1, COL1 FROM TEMPREP WHERE DATEPERIOD IS NULL"));
    ASSERT_EQ(closing.size(), 1);
    EXPECT_EQ(closing[0][0].toString(), "MG ROAD, PUNE");
    EXPECT_TRUE(closing[0][1].toString().isEmpty());
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) preview = d;
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), "Daily Sale");
    preview->close();
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

// Checks the failure path of the export. With a plain file under the folder's name, the export has
// nowhere to write; it must tell a single error and hand no path to the open-document hook.
// click() works without the form being shown.
TEST_F(DateWiseSaleForm, AnExportThatCannotBeWrittenTellsWhy) {
    frmDateWiseSale f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    // The export folder's name taken by a file.
    QFile blocker(ExportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.cmdExport->click();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
}

TEST_F(DateWiseSaleForm, FitsASmallScreen) {
    frmDateWiseSale f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.chkPrintNillDate->setChecked(true);
    SHOW_OR_SKIP(f);
    // 31 days of March and 30 of April with the nill tick make 61 day rows and a total, a long
    // grid for the layout check.
    ASSERT_TRUE(showPeriod(f, QStringLiteral("01/03/2024"), QStringLiteral("30/04/2024")));
    EXPECT_EQ(LayoutProblems(&f), QStringList());
}

}  // namespace
