// The label formats of the purchase bill's label frame: which routine each
// format calls, with which key and count, and where its output goes,
// followed through recording routines.
#include "purchase/purchase_labels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "test_env.h"

namespace {

// Records every call, with the boxes shown in between, in one log.
struct RecordingRoutines : LabelRoutines {
    explicit RecordingRoutines(ScriptedPrompts& p) : prompts(p) {}
    ScriptedPrompts& prompts;
    // Index of the first box not yet logged. It stays put when a test clears the log, so boxes
    // from an earlier case do not turn up in the next one.
    size_t seen = 0;
    QStringList log;
    QString designer = QStringLiteral("glabels-batch");
    // Matched as a prefix of the logged text, so "command" fails the print command and leaves the
    // writers alone. Empty means no call fails.
    QString failing;  // a call that fails

    // Boxes shown since the last call are logged first, which keeps boxes and calls in the order
    // they happened. The call is logged before the throw, so a failing call still appears in the
    // expected text.
    void add(const QString& call) {
        flush();
        log << call;
        // The empty check is needed because any text starts with an empty string, so without it
        // each call would throw.
        if (!failing.isEmpty() && call.startsWith(failing))
            throw AppError(QStringLiteral("the printer is off"));
    }
    // Copies the new boxes into the log in brackets but leaves them in prompts.shown, where tests
    // still read the title and icon of the last one. A box shown after the last call is logged
    // only if flush is called once more at the end.
    void flush() {
        for (; seen < prompts.shown.size(); ++seen)
            log << QStringLiteral("[%1]").arg(prompts.shown[seen].text);
    }
    static QString n(double v) { return PlainNumber(v); }

    void clearLabelRows() override { add(QStringLiteral("clear")); }
    void rowsForBatch(const QString& icode, const QString& bhno, double mrp, double labels,
                      const QString& start) override {
        add(QStringLiteral("BarcodeRowsForBatch(%1,%2,%3,%4,%5)")
                .arg(icode, bhno, n(mrp), n(labels), start));
    }
    void rowsForBill(const QString& billNo, const QString& start, bool savedBill) override {
        // The saved flag adds ",saved" only when it is true, so a bill passed as unsaved would
        // give a different text and fail the comparison.
        add(QStringLiteral("BarcodeRowsForBill(%1,%2%3)")
                .arg(billNo, start, savedBill ? QStringLiteral(",saved") : QString()));
    }
    void billRow(const QString& billNo) override { add(QStringLiteral("billRow(%1)").arg(billNo)); }
    void fromTemplate(const QString& icode, const QString& lotNo, double labels) override {
        add(QStringLiteral("BarcodeFromTemplate(%1,%2,%3)").arg(icode, lotNo, n(labels)));
    }
    void commands(CommandWriter w, const QString& icode, const QString& key, int labels,
                  const QString& caption, const QString& quote, const QString& supplierCode,
                  double mrp) override {
        // The first arg call fills %1 to %3 together, the count then takes %4, and caption and
        // quote take the last two. The bracket is left open so that more arguments can follow.
        QString call = QStringLiteral("%1(%2,%3,%4,%5,%6")
                           .arg(CommandWriterName(w), icode, key)
                           .arg(labels)
                           .arg(caption, quote);
        // Supplier code and price are logged for Argox5 alone, as in "SHOP,\",SUP1,30)". For the
        // other writers they are left out, so these tests do not check what is passed there.
        if (w == CommandWriter::Argox5) call += QStringLiteral(",%1,%2").arg(supplierCode, n(mrp));
        add(call + QLatin1Char(')'));
    }
    void showViewer() override { add(QStringLiteral("viewer")); }
    void sendToPort(const QString& port) override { add(QStringLiteral("port ") + port); }
    void runPrintCommand() override { add(QStringLiteral("command")); }
    void printLabelReport(const QString& reportFile, bool preview) override {
        add(QStringLiteral("report %1 %2").arg(reportFile, preview ? "preview" : "printer"));
    }
    QString labelDesignerCommand() override { return designer; }
    void openLabelDocument(const QString& program, const QString& document) override {
        // Only the file name is logged, because the folder belongs to the test installation and
        // cannot be written into a fixed expected text.
        add(QStringLiteral("document %1 %2").arg(program, QFileInfo(document).fileName()));
    }
};

struct LabelDispatch : ::testing::Test {
    TestInstallation inst;
    QString savedFolder;
    // Declared after inst because it keeps a reference to inst.prompts, and members are built in
    // the order they are declared.
    RecordingRoutines routines{inst.prompts};

    void SetUp() override {
        // The application folder is a global, so its old value is kept for TearDown to put back;
        // otherwise later tests would look in this test's folder.
        savedFolder = gAppFolder;
        gAppFolder = inst.folder();
        // The DATABASE format with a blank report file resolves to this document, so it has to
        // exist before a test runs. The file is closed when doc goes out of scope.
        QFile doc(QDir(gAppFolder).filePath(QStringLiteral("Database.btw")));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("label document");
    }
    void TearDown() override { gAppFolder = savedFolder; }

    // Three lines, the second selected; the first and the third ticked.
    static LabelPrintRequest request(const char* format, bool multiple, double n = 2.5) {
        LabelPrintRequest r;
        r.format = QString::fromLatin1(format);
        r.caption = QStringLiteral("SHOP");
        // The label report's template, or (blank) the label-designer document DATABASE.BTW.
        r.reportFile =
            r.format == QLatin1String("DATABASE") ? QString() : QStringLiteral("Labels.rpt");
        r.port = QStringLiteral("LPT2");
        r.purchaseNo = QStringLiteral("P00004");
        r.savedBill = true;  // the screen shows the saved bill
        r.supplierCode = QStringLiteral("SUP1");
        // The values tell the lines apart in the log. Quantity 3.7 shows the cut to 3 when the
        // ticked lines are printed, and price 120.5 shows that a fraction is kept. The middle line
        // is unticked, so printing it proves the selection was used, and its absence proves the
        // ticks were.
        r.lines = {
            {QStringLiteral("RIC001"), QStringLiteral("B1"), QStringLiteral("L1"), 3.7, 60, true},
            {QStringLiteral("SOAP01"), QStringLiteral("B2"), QStringLiteral("L2"), 2, 30, false},
            {QStringLiteral("OIL001"), QStringLiteral("B3"), QStringLiteral("L3"), 1, 120.5, true}};
        // Counted from zero, so this is SOAP01 with batch B2, lot L2 and price 30.
        r.selected = 1;
        r.multiple = multiple;
        r.labels = n;
        return r;
    }
    std::string run(const LabelPrintRequest& r) {
        // The answer is set afresh for each run, so one left unused by a format that asks nothing
        // does not pile up. It appears as the 3 in "BarcodeRowsForBatch(SOAP01,B2,30,2.5,3)".
        inst.prompts.inputs = {QStringLiteral("3")};
        PrintPurchaseLabels(r, routines);
        // Picks up boxes shown after the last call, such as the closing [NEXT] or an error. The
        // log is not cleared here, so a caller that runs twice clears it in between.
        routines.flush();
        return routines.log.join(QStringLiteral("; ")).toStdString();
    }
};

TEST_F(LabelDispatch, EachFormatCallsItsWriterWithItsKeyCountAndOutput) {
    const std::string start = "[Label Start From :]; ";
    struct Case {
        const char* format;
        bool multiple;
        std::string expected;  // printer chosen
    };
    const std::string argox2 = "BarcodeArgox2(SOAP01,B2,2,SHOP,\"); port LPT2";
    // With 2.5 labels asked for, the command writers get 2, the template gets 2.5 and DATABASE
    // gets 3.5 for a single line. The key also differs: the template and TSC2 take the lot L2, the
    // other writers the batch B2. For the Intermac and Argox2 to Argox6 entries, multiple still
    // prints the selected line once.
    const QList<Case> cases{
        {"RPTBarCode", false,
         start + "clear; BarcodeRowsForBatch(SOAP01,B2,30,2.5,3); report Labels.rpt printer"},
        {"RPTBarCode", true,
         start + "clear; BarcodeRowsForBill(P00004,3,saved); report Labels.rpt printer"},
        {"DATABASE", false,
         "clear; BarcodeRowsForBatch(SOAP01,B2,30,3.5,1); "
         "document glabels-batch Database.btw"},
        {"DATABASE", true,
         "clear; BarcodeRowsForBatch(RIC001,B1,60,3,1); BarcodeRowsForBatch(OIL001,B3,120.5,1,1); "
         "billRow(P00004); document glabels-batch Database.btw"},
        {"BRCD", false, "BarcodeFromTemplate(SOAP01,L2,2.5); command"},
        {"BRCD", true,
         "BarcodeFromTemplate(RIC001,L1,3); command; [NEXT]; BarcodeFromTemplate(OIL001,L3,1); "
         "command; [NEXT]"},
        {"Argox1", false, "BarcodeFromTemplate(SOAP01,L2,2.5); command"},
        {"Argox1", true,
         "BarcodeFromTemplate(RIC001,L1,3); command; [NEXT]; BarcodeFromTemplate(OIL001,L3,1); "
         "command; [NEXT]"},
        {"TSC2", false, "BarcodeTsc2(SOAP01,L2,2,SHOP,\"); command"},
        {"TSC2", true,
         "BarcodeTsc2(RIC001,L1,3,SHOP,\"); command; BarcodeTsc2(OIL001,L3,1,SHOP,\"); command"},
        {"Intermac_Tarn2", false, "BarcodeIntermacTag(SOAP01,B2,2,SHOP,\"); command"},
        {"Intermac_Tarn2", true, "BarcodeIntermacTag(SOAP01,B2,2,SHOP,\"); command"},
        {"Intermac_Tarn", false, "BarcodeIntermacMrp(SOAP01,B2,2,SHOP,\"); command"},
        {"Intermac_Tarn", true, "BarcodeIntermacMrp(SOAP01,B2,2,SHOP,\"); command"},
        {"Intermac", false, "BarcodeIntermac(SOAP01,B2,2,SHOP,\"); port LPT2"},
        {"Intermac", true, "BarcodeIntermac(SOAP01,B2,2,SHOP,\"); port LPT2"},
        {"Argox2", false, argox2},
        {"Argox2", true, argox2},
        {"Argox3", true, "BarcodeArgox3(SOAP01,B2,2,SHOP,\"); port LPT2"},
        {"Argox4", false, "BarcodeArgox4(SOAP01,B2,2,SHOP,\"); port LPT2"},
        {"Argox6", true, "BarcodeArgox6(SOAP01,B2,2,SHOP,\"); port LPT2"},
        {"TSC1", false, "BarcodeTsc1(SOAP01,B2,2,SHOP,\"); port LPT2"},
        {"Argox5", false, "BarcodeArgox5(SOAP01,B2,2,SHOP,\",SUP1,30); port LPT2"},
        {"Argox5", true, "BarcodeArgox5(SOAP01,B2,2,SHOP,\",SUP1,30); port LPT2"},
        // Formats compare exactly; the batch screen's own formats print nothing here.
        {"argox2", false, ""},
        {"ARGOX2", true, ""},
        {"brcd", true, ""},
        {"Zebra", false, ""},
        {"Zebra1", false, ""},
        {"Zebra2", true, ""},
        {"Zebra3", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.multiple ? " multiple" : " single"));
        // One recorder serves all the cases, so the log must be emptied or a case would also hold
        // the calls of those before it.
        routines.log.clear();
        EXPECT_EQ(run(request(c.format, c.multiple)), c.expected);
    }
}

TEST_F(LabelDispatch, ScreenShowsTheViewerOrThePreviewButMultipleTemplatesStillGoToTheCommand) {
    const QList<std::pair<const char*, std::string>> cases{
        {"BRCD", "BarcodeFromTemplate(SOAP01,L2,2.5); viewer"},
        {"TSC2", "BarcodeTsc2(SOAP01,L2,2,SHOP,\"); viewer"},
        {"Intermac_Tarn", "BarcodeIntermacMrp(SOAP01,B2,2,SHOP,\"); viewer"},
        {"Intermac", "BarcodeIntermac(SOAP01,B2,2,SHOP,\"); viewer"},
        {"Argox5", "BarcodeArgox5(SOAP01,B2,2,SHOP,\",SUP1,30); viewer"},
        {"RPTBarCode",
         "[Label Start From :]; clear; BarcodeRowsForBatch(SOAP01,B2,30,2.5,3); "
         "report Labels.rpt preview"},
    };
    for (const auto& [format, expected] : cases) {
        SCOPED_TRACE(format);
        routines.log.clear();
        LabelPrintRequest r = request(format, false);
        // With screen set, the viewer replaces both the print command and the port, and the label
        // report is opened as a preview.
        r.screen = true;
        EXPECT_EQ(run(r), expected);
    }
    routines.log.clear();
    LabelPrintRequest r = request("BRCD", true);
    r.screen = true;
    EXPECT_EQ(
        run(r),
        "BarcodeFromTemplate(RIC001,L1,3); command; [NEXT]; BarcodeFromTemplate(OIL001,L3,1); "
        "command; [NEXT]");
}

// At 0.5 the label report has already asked its start position but clears no rows, while DATABASE
// and the command writers stop before any call.
TEST_F(LabelDispatch, ANumberOfLabelsBelowOneStopsWhereTheFormatSays) {
    const QList<std::pair<const char*, std::string>> cases{
        {"RPTBarCode", "[Label Start From :]"},
        {"DATABASE", ""},
        {"TSC2", ""},
        {"Intermac", ""},
        {"Argox2", ""},
        {"Argox5", ""},
        // The template prints at least one label whatever it is asked.
        {"BRCD", "BarcodeFromTemplate(SOAP01,L2,0.5); command"},
    };
    for (const auto& [format, expected] : cases) {
        SCOPED_TRACE(format);
        routines.log.clear();
        EXPECT_EQ(run(request(format, false, 0.5)), expected);
    }
    // Printing the bill's lines does not read the number.
    routines.log.clear();
    // The number asked for is 0, yet the counts are 3 and 1, taken from the ticked lines'
    // quantities 3.7 and 1.
    EXPECT_EQ(
        run(request("TSC2", true, 0)),
        "BarcodeTsc2(RIC001,L1,3,SHOP,\"); command; BarcodeTsc2(OIL001,L3,1,SHOP,\"); command");
}

TEST_F(LabelDispatch, TheLabelReportAsksItsStartFirstAndNeedsItsFile) {
    // Cancel at the start position prints nothing.
    inst.prompts.inputs = {std::nullopt};
    // Called directly because run would replace the cancelled answer with "3".
    PrintPurchaseLabels(request("RPTBarCode", false), routines);
    routines.flush();
    EXPECT_EQ(routines.log.join("; ").toStdString(), "[Label Start From :]");

    routines.log.clear();
    LabelPrintRequest r = request("RPTBarCode", true);
    // A name of spaces counts as no file. The check comes after the start question, so both boxes
    // are logged, and no rows are cleared.
    r.reportFile = QStringLiteral("  ");
    EXPECT_EQ(
        run(r),
        "[Label Start From :]; [ Please Define File !! System Parameter\nInvalid File Name!!]");
    const auto& told = inst.prompts.shown.back();
    EXPECT_EQ(told.title, "Vav Verovud");
    EXPECT_EQ(told.icon, Icon::Critical);
}

TEST_F(LabelDispatch, TheLabelDesignerDocumentIsFoundInTheApplicationFolderOnly) {
    EXPECT_EQ(QFileInfo(LabelDocumentPath(QString())).fileName(), "Database.btw");
    // Spaces around the name and its letter case are ignored, and the result carries the name as
    // it is spelled on disk.
    EXPECT_EQ(QFileInfo(LabelDocumentPath(QStringLiteral(" DATABASE.BTW "))).fileName(),
              "Database.btw");
    // Names with a folder, an absolute path or a drive prefix are refused, as is a plain name with
    // no file behind it.
    for (const char* refused : {"../Database.btw", "/tmp/Database.btw", "sub/Database.btw",
                                "C:Database.btw", "Missing.btw"})
        EXPECT_THROW(LabelDocumentPath(QString::fromLatin1(refused)), AppError) << refused;

    // No command set up: said, and nothing written.
    routines.designer.clear();
    EXPECT_EQ(run(request("DATABASE", false)), "[" + kNoLabelDesigner.toStdString() + "]");
    // A document that is not there is an error, before any row is written.
    routines.log.clear();
    routines.designer = QStringLiteral("glabels-batch");
    LabelPrintRequest r = request("DATABASE", false);
    r.reportFile = QStringLiteral("Shelf.btw");
    // The error reaches the user as a box instead of leaving PrintPurchaseLabels, and no "clear"
    // comes before it, so the rows are untouched.
    EXPECT_EQ(run(r), "[Error :The label document Shelf.btw is not in the application folder]");
}

TEST_F(LabelDispatch, AFailingWriterOrOutputIsToldAndStopsThePrint) {
    // The first ticked line's command fails, so neither its [NEXT] box nor the second ticked line,
    // OIL001, follows.
    routines.failing = QStringLiteral("command");
    EXPECT_EQ(run(request("BRCD", true)),
              "BarcodeFromTemplate(RIC001,L1,3); command; [Error :the printer is off]");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    routines.log.clear();
    // The opening bracket keeps the prefix from matching BarcodeIntermacTag or BarcodeIntermacMrp.
    // The writer fails, so the port is never reached.
    routines.failing = QStringLiteral("BarcodeIntermac(");
    EXPECT_EQ(run(request("Intermac", false)),
              "BarcodeIntermac(SOAP01,B2,2,SHOP,\"); [Error :the printer is off]");
}

TEST_F(LabelDispatch, AnEmptyListOrNoSelectedLinePrintsNothing) {
    LabelPrintRequest r = request("Argox2", false);
    // The selected index is still 1 here, so it points past the end of the empty list and must not
    // be used.
    r.lines.clear();
    EXPECT_EQ(run(r), "");
    r = request("Argox2", false);
    r.selected = -1;
    EXPECT_EQ(run(r), "");
    r = request("RPTBarCode", false);
    r.lines.clear();
    EXPECT_EQ(run(r), "");  // not even the start question
}

}  // namespace
