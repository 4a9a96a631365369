/*
 * Runs reports that read up to three mapped company databases side by side. The base screen keeps
 * the slot settings and short names taken at its construction; runMapped hands copies of them to a
 * loader, which opens its own connections, calls the build function and closes everything again.
 * The monthly screen supplies a build function that totals bills by month and shows the resulting
 * grid.
 */
#include "exchange/multi_company_report_ui.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <atomic>

#include "db/app_context.h"
#include "reports/report_grid_view_ui.h"
#include "shell/connection_settings.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"

MultiCompanyReportScreen::MultiCompanyReportScreen(const QString& formName, const QString& caption,
                                                   QWidget* parent)
    : ReportScreen(formName, caption, parent) {
    // The map as it is now: a slot whose row was deleted is not listed.
    ConnectMappedDatabases();
    // Slots are numbered from 1 in the settings and from 0 in the array.
    for (int k = 1; k <= 3; ++k) lines_[k - 1] = MappedSlotSettings(k);
    shortNames_ = gMapShortNames;
}

void MultiCompanyReportScreen::runMapped(
    std::function<ReportGrid(const ReportSlots&, const QStringList&)> build) {
    // Copied so that the loader, which works on another thread, does not touch the screen's own
    // members.
    const auto lines = lines_;
    const QStringList names = shortNames_;
    runLoader(
        [lines, names, build](const ReportCriteria&, ReportRead&) {
            // Connections of the reader's thread, gone with the run.
            static std::atomic<int> runNo{0};
            // Qt connection names are global to the process, so the run number keeps two runs
            // apart: run 7 opens mapRead7_1 to mapRead7_3.
            const int run = ++runNo;
            ReportSlots mapped;
            QStringList opened;
            const auto closeAll = [&] {
                // Order matters: the handles are closed and dropped before removeDatabase, since
                // Qt expects no copy of a connection to remain when it is removed.
                for (ReportSlot& s : mapped)
                    if (s.db.valid()) s.db.close();
                mapped = {};
                for (const QString& n : opened) QSqlDatabase::removeDatabase(n);
            };
            try {
                for (int k = 0; k < 3; ++k) {
                    if (lines[k].isEmpty() || lines[k].at(0).trimmed().isEmpty()) continue;
                    const QString name = QStringLiteral("mapRead%1_%2").arg(run).arg(k + 1);
                    // Noted before opening, so a connection that fails halfway is still removed by
                    // closeAll.
                    opened << name;
                    mapped[k] = {OpenMappedDatabase(lines[k], name), names.value(k), true};
                }
                ReportGrid g = build(mapped, names);
                closeAll();
                return g;
            } catch (...) {
                closeAll();
                throw;
            }
        },
        ReportCriteria{});
}

MultiCompanyMonthlyScreen::MultiCompanyMonthlyScreen(const QString& formName,
                                                     const QString& caption, BillKind kind,
                                                     QWidget* parent)
    : MultiCompanyReportScreen(formName, caption, parent), kind_(kind) {
    ReportScreenControls parts;
    parts.period = false;
    buildControls(parts);
    cmdShow->setText(QStringLiteral("&Show"));
    cmdShow->setObjectName(QStringLiteral("cmdOk"));
    cmdExport = new QPushButton(QStringLiteral("Export"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);  // no action
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    Command2 = new QPushButton(QStringLiteral("Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    addOutputControls({cmdExport});
    layoutRowAboveGrid({cmdShow, cmdExport, cmdPrint, Command2}, QSize(900, 600));
    // An empty set of totals puts up the grid before the first run.
    MSGrid->setGrid(PeriodTotalsGrid({}, shortNames(), QStringLiteral("Month")));
    SetFormStyle(this);
    connect(cmdExport, &QPushButton::clicked, this, [this] { exportReport(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void MultiCompanyMonthlyScreen::ShowMonthly() {
    const BillKind kind = kind_;
    // The year's limits are read here, before the loader starts, so a later change of the globals
    // does not reach a run under way.
    const QDate from = gFinYearFrom, upto = gFinYearUpto;
    runMapped([kind, from, upto](const ReportSlots& mapped, const QStringList& names) {
        return PeriodTotalsGrid(MonthlyTotals(mapped, kind, from, upto), names,
                                QStringLiteral("Month"));
    });
}

void MultiCompanyMonthlyScreen::exportReport() { ExportGridToExcel(MSGrid); }
