// The program only wires the libraries together.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include "ui/message_box_ui.h"
#include "printing/printer_ui.h"
#include "printing/report_render_ui.h"
#include "printing/report_stream.h"
#include "db/database.h"
#include "db/owner_only.h"
#include "shell/first_window_ui.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vavretail"));
    QApplication::setApplicationDisplayName(kAppTitle);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dataOpt(QStringList{QStringLiteral("d"), QStringLiteral("data")},
                               QStringLiteral("Application folder holding Sql.txt and the data."),
                               QStringLiteral("folder"));
    parser.addOption(dataOpt);
    parser.process(app);
    QString folder = parser.value(dataOpt);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    MakeOwnerOnlyPath(folder);

    MessageBoxPrompts boxes;
    setPrompts(&boxes);
    DesktopPrinter printer;
    SetPrinter(&printer);
    InstallReportRenderer();
    try {
        const FirstWindow first = RunStartup(QDir(folder).absolutePath());
        ApplyCodePageSetting();
        ShowFirstWindow(first);
    } catch (const AppError& e) {
        QMessageBox::critical(nullptr, kAppTitle, QStringLiteral("The program cannot start:\n") + e.text());
        ShutdownConnections();
        return 1;
    }
    const int rc = app.exec();
    SetPrinter(nullptr);
    setPrompts(nullptr);
    ShutdownConnections();
    return rc;
}
