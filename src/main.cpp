// The program only wires the libraries together.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>

#include "reports/guarded_run_ui.h"
#include "ui/message_box_ui.h"
#include "printing/printer_ui.h"
#include "printing/report_render_ui.h"
#include "printing/report_stream.h"
#include "db/database.h"
#include "db/owner_only.h"
#include "shell/first_window_ui.h"
#include "shell/start_check_ui.h"
#include "shell/startup.h"
#include "ui/series_wait_ui.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Set before the data folder is worked out: Qt builds AppDataLocation from this name, so
    // changing it moves the default folder.
    QApplication::setApplicationName(QStringLiteral("vavretail"));
    QApplication::setApplicationDisplayName(kAppTitle);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dataOpt(QStringList{QStringLiteral("d"), QStringLiteral("data")},
                               QStringLiteral("Application folder holding Sql.txt and the data."),
                               QStringLiteral("folder"));
    parser.addOption(dataOpt);
    QCommandLineOption quitOpt(QStringLiteral("quit-after-start"),
                               QStringLiteral("End as soon as the first window is on the screen "
                                              "(the check that a build starts)."));
    parser.addOption(quitOpt);
    parser.process(app);
    const bool quitAfterStart = parser.isSet(quitOpt);
    QString folder = parser.value(dataOpt);
    // Used when the data option is missing or given as empty text.
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    MakeOwnerOnlyPath(folder);

    MessageBoxPrompts boxes;
    StartCheckPrompts checkBoxes;
    // The cast gives both branches the common type Prompts*. Both prompt objects and the printer
    // live on main's stack, so the pointers handed out here are cleared before main returns.
    setPrompts(quitAfterStart ? static_cast<Prompts*>(&checkBoxes) : &boxes);
    DesktopPrinter printer;
    SetPrinter(&printer);
    InstallReportRenderer();
    InstallSeriesWaitDisplay();
    // The ending for every path that does not enter the event loop. Windows go first, while the
    // printer, prompts and connections they may use still exist; the connections are closed last.
    // The code passed in becomes the exit code: 0 for a start that was reached, 1 for one that
    // failed.
    const auto leave = [&](int rc) {
        DeleteTopLevelWindows();
        SetPrinter(nullptr);
        setPrompts(nullptr);
        ShutdownConnections();
        return rc;
    };
    const auto reached = [&](const QString& what) {
        std::fprintf(stdout, "Started: %s\n", qUtf8Printable(what));
        std::fflush(stdout);
        return leave(0);
    };
    try {
        const FirstWindow first = RunStartup(QDir(folder).absolutePath());
        ApplyCodePageSetting();
        QWidget* w = ShowFirstWindow(first);
        if (quitAfterStart) {
            // In the start check a window that was made but does not appear counts as a failure,
            // with exit code 1.
            if (!WaitUntilShown(w)) {
                std::fprintf(stderr, "The first window did not show.\n");
                return leave(1);
            }
            return reached(DescribeWindow(w));
        }
    } catch (const FirstWindowShown& shown) {
        // This exception is a success, not an error: it carries the text of what was shown and
        // ends with exit code 0.
        return reached(shown.what);
    } catch (const AppError& e) {
        const QString text = QStringLiteral("The program cannot start:\n") + e.text();
        // The start check writes to stderr because a message box would wait for someone to close
        // it.
        if (quitAfterStart)
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        else
            QMessageBox::critical(nullptr, kAppTitle, text);
        return leave(1);
    }
    const int rc = app.exec();
    // A typed statement let go of as its window closed ends its thread first.
    WaitForLetGoRuns(3000);
    // Cleared while the printer and prompt objects still exist; the event loop's own code is then
    // returned.
    SetPrinter(nullptr);
    setPrompts(nullptr);
    ShutdownConnections();
    return rc;
}
