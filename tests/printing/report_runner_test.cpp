#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QToolButton>

#include "common/grid_export.h"
#include "printing/printer.h"
#include "printing/report_render_ui.h"
#include "staging_fixture.h"
#include "ui/file_dialogs_ui.h"
#include "export_told.h"

namespace {

const QString kTempRepQuery = QStringLiteral("Select * from TempRep ");

// The pages of a PDF file: its page objects ("/Type /Page", not "/Pages").
int pdfPageCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("%PDF")) return -1;
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?![a-zA-Z]))"));
    return static_cast<int>(QString::fromLatin1(bytes).count(page));
}

// Files of a folder, hidden part files included.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

class RunnerOutputs : public StagingFixture {
protected:
    void SetUp() override {
        StagingFixture::SetUp();
        setPrompts(&inst.prompts);
        // 45 days: two pages of the date-wise sheet.
        for (int d = 1; d <= 45; ++d)
            gTempConn.exec(
                QStringLiteral(
                    "INSERT INTO TEMPREP (COMPANY, ADD1, ADD2, DATEPERIOD, COL1, COL2, COL3) "
                    "VALUES ('SHREE GANESH STORES', 'MG ROAD, PUNE', '', "
                    "'As On Date : 12/04/2024', ?, ?, '')"),
                {QStringLiteral("D%1").arg(d), QStringLiteral("%1.00").arg(d * 10)});
        gTempConn.exec(
            QStringLiteral("INSERT INTO TEMPREP (COMPANY, ADD1, ADD2) VALUES "
                           "('SHREE GANESH STORES', 'MG ROAD, PUNE', '')"));
        pages = static_cast<int>(PrepareReport(LoadTemplate(QStringLiteral("DateWiseSale.rpt")),
                                               gTempConn, kTempRepQuery)
                                     .pages.size());
        ASSERT_EQ(pages, 2);
        out = QDir(inst.folder()).filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(out));
        // A "folder" that is a file: nothing can be written under it, root or not.
        blocked = QDir(inst.folder()).filePath(QStringLiteral("blocked"));
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void TearDown() override {
        if (runner.preview) delete runner.preview.data();
        StagingFixture::TearDown();
    }
    ReportRunner runnerTo(ReportDestination where, const QString& pdf = QString()) const {
        ReportRunner r;
        r.reportFile = QStringLiteral("DateWiseSale.rpt");
        r.dataFile = gTempConn;
        r.query = kTempRepQuery;
        r.windowTitle = QStringLiteral("Daily Sale");
        r.destination = where;
        r.pdfPath = pdf;
        return r;
    }
    // Title and first heading in the header, the day and its amount below.
    void writeTemplateUsingHeadings() const {
        QDir(inst.folder()).mkpath(QStringLiteral("templates"));
        QFile f(QDir(TemplatesFolder()).filePath(QStringLiteral("Headed.rpt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "page A4\nheader TEMPREP\ndetail TEMPREP\nband header 10\nfield 0 0 90 5 $TITLE\n"
            "field 0 5 40 5 $H1\nband detail 5\nfield 0 0 40 5 COL1\nfield 40 0 40 5 COL2\n");
    }
    // The preview's "PDF" button, pressed.
    void pressPdf() {
        ASSERT_TRUE(runner.preview);
        QToolButton* button = nullptr;
        for (QToolButton* b : runner.preview->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->text() == QStringLiteral("PDF"))
                button = b;
        ASSERT_TRUE(button) << "no PDF button in the preview";
        button->click();
    }

    int pages = 0;
    QString out, blocked;
    ReportRunner runner;
};

}  // namespace

TEST_F(RunnerOutputs, TitleAndHeadingsReachTheTemplate) {
    RecordingPrinter printer;
    ScopedPrinter use(printer);
    ReportRunner r = runnerTo(ReportDestination::Printer);
    r.parameters.insert(QStringLiteral("$H1"), QStringLiteral("Day"));
    writeTemplateUsingHeadings();
    r.reportFile = QStringLiteral("Headed.rpt");
    ASSERT_TRUE(r.run());
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_TRUE(printer.printed[0].text.startsWith(QStringLiteral("Daily Sale\nDay\nD1\n10.00\n")))
        << printer.printed[0].text.toStdString();

    // A title given among the parameters stands before the window's.
    r.parameters.insert(QStringLiteral("$TITLE"), QStringLiteral("Sale by day"));
    ASSERT_TRUE(r.run());
    ASSERT_EQ(printer.printed.size(), 2);
    EXPECT_TRUE(printer.printed[1].text.startsWith(QStringLiteral("Sale by day\nDay\n")));
    EXPECT_EQ(printer.printed[1].document, QStringLiteral("Daily Sale"));
}

TEST_F(RunnerOutputs, PdfDestinationWritesTheWholeReportOrNoFile) {
    const QString pdf = QDir(out).filePath(QStringLiteral("daily.pdf"));
    EXPECT_TRUE(runnerTo(ReportDestination::Pdf, pdf).run());
    EXPECT_EQ(pdfPageCount(pdf), pages);
    EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("daily.pdf")});
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('\n').toStdString();

    // Unwritable: told, false, nothing left under the name or beside it.
    const QString nowhere = QDir(blocked).filePath(QStringLiteral("daily.pdf"));
    EXPECT_FALSE(runnerTo(ReportDestination::Pdf, nowhere).run());
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith(QStringLiteral("Error :")))
        << inst.prompts.told[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // A report that cannot be made takes an older file of the name away.
    inst.prompts.told.clear();
    ReportRunner missing = runnerTo(ReportDestination::Pdf, pdf);
    missing.reportFile = QStringLiteral("NoSuch.rpt");
    EXPECT_FALSE(missing.run());
    EXPECT_EQ(inst.prompts.told.size(), 1);
    EXPECT_EQ(filesIn(out), QStringList());
    EXPECT_FALSE(runnerTo(ReportDestination::Pdf, QString()).run()) << "no file named";
}

TEST_F(RunnerOutputs, PreviewPdfButtonWritesThePagesShown) {
    runner = runnerTo(ReportDestination::Preview);
    ASSERT_TRUE(runner.run());
    ASSERT_TRUE(runner.preview);
    auto* shown = runner.preview->findChild<QPrintPreviewWidget*>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pageCount(), pages);

    ScriptedFileDialogs dialogs;
    ScopedFileDialogs useDialogs(dialogs);
    const QString pdf = QDir(out).filePath(QStringLiteral("chosen.pdf"));
    dialogs.answers = {pdf};
    pressPdf();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, FileDialogs::Kind::Save);
    // Proposed in the export folder after the template, at the clock's time.
    EXPECT_EQ(dialogs.asked[0].dir,
              QDir(ExportFolder()).filePath(QStringLiteral("DateWiseSale_20240409_100000.pdf")));
    EXPECT_EQ(pdfPageCount(pdf), pages);
    // Where it was saved, told; the preview shows it already, so it is not opened.
    EXPECT_EQ(inst.prompts.told, SavedTold({pdf}));
    inst.prompts.told.clear();

    // Cancelled: nothing written, nothing said.
    dialogs.answers = {QString()};
    pressPdf();
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("chosen.pdf")});
    EXPECT_EQ(filesIn(ExportFolder()), QStringList());
    EXPECT_TRUE(inst.prompts.told.isEmpty());

    // Unwritable: "Error :" and the reason, no file.
    const QString nowhere = QDir(blocked).filePath(QStringLiteral("chosen.pdf"));
    dialogs.answers = {nowhere};
    pressPdf();
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith(QStringLiteral("Error :")))
        << inst.prompts.told[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_TRUE(runner.preview->isVisible()) << "the preview stays open";
}
