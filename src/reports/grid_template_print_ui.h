#pragma once
// The template print of a grid: its rows staged into TEMPREP of the
// workstation's staging file, then the template previewed with the grid's
// headings and the window title as parameters.
#include <QString>

#include "printing/report_render_ui.h"
#include "reports/grid_staging.h"

// The runner of the print once the rows are staged: the template, "Select *
// from TempRep ", the title, "$TITLE" and "$H1".."$H19" (the heading of the
// grid column staged into that COLn; fixed texts and unused columns: ""),
// the preview.
ReportRunner GridTemplateRunner(const ReportGrid& grid, const GridStageSpec& spec,
                                const QString& templateName, const QString& title,
                                const Db& staging);

// Stages the grid on StagingConnection() and previews the template. A
// failure is told ("Error :" and the reason): false.
bool PrintGridTemplate(const ReportGrid& grid, const GridStageSpec& spec,
                       const QString& templateName, const QString& title);
