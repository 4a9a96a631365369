#include "reports/grid_template_print_ui.h"

#include "common/prompts.h"
#include "db/app_error.h"
#include "schema/staging_file.h"

ReportRunner GridTemplateRunner(const ReportGrid& grid, const GridStageSpec& spec,
                                const QString& templateName, const QString& title,
                                const Db& staging) {
    ReportRunner runner;
    runner.reportFile = templateName;
    runner.dataFile = staging;
    runner.query = QStringLiteral("Select * from TempRep ");
    runner.windowTitle = title;
    runner.destination = ReportDestination::Preview;
    runner.parameters.insert(QStringLiteral("$TITLE"), title);
    for (int n = 1; n <= 19; ++n) {
        QString heading;
        if (n <= spec.cols.size())
            if (const int* c = std::get_if<int>(&spec.cols[n - 1]))
                if (*c >= 0 && *c < grid.colCount()) heading = grid.heading(*c);
        runner.parameters.insert(QStringLiteral("$H%1").arg(n), heading);
    }
    return runner;
}

bool PrintGridTemplate(const ReportGrid& grid, const GridStageSpec& spec,
                       const QString& templateName, const QString& title) {
    const Db staging = StagingConnection();
    try {
        if (!staging.valid()) throw AppError(QStringLiteral("The staging file cannot be opened"));
        StageGridRows(staging, grid, spec);
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    ReportRunner runner = GridTemplateRunner(grid, spec, templateName, title, staging);
    return runner.run();
}
