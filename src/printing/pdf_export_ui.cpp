/*
 * Turns paint callbacks into PDF files by way of a temporary file. ExportReportToPdf resolves the
 * template, then gives WritePdf a callback that runs the one installed renderer. SetReportRenderer
 * therefore has to be called before the first report export.
 */
#include "printing/pdf_export_ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#include "db/app_error.h"
#include "common/grid_export.h"
#include "db/app_context.h"
#include "printing/report_template.h"

namespace {
ReportRenderer& renderer() {
    static ReportRenderer r;
    return r;
}
}  // namespace

void SetReportRenderer(ReportRenderer r) { renderer() = std::move(r); }

void WritePdf(const QString& path, const std::function<void(QPdfWriter& writer)>& render) {
    ExportFile file(path);
    {
        QPdfWriter writer(file.tempPath());
        writer.setCreator(QStringLiteral("Vav Verovud"));
        render(writer);
    }  // the writer finishes the file when it goes
    // A missing or empty temporary file counts as a failed write; throwing here skips commit().
    const QFileInfo written(file.tempPath());
    if (!written.exists() || written.size() == 0)
        throw AppError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(path)));
    file.commit();
}

void ExportReportToPdf(const QString& report, const QString& pdf) {
    const QDir app(gAppFolder);
    // An older file of the name must not pass for this export.
    auto fail = [&](const QString& why) {
        QFile::remove(app.filePath(pdf));
        throw AppError(why);
    };
    QString templatePath;
    try {
        templatePath = TemplatePath(report);
    } catch (const AppError& e) {
        // fail always throws, so past this block templatePath is set.
        fail(e.text());
    }
    if (!renderer()) fail(QStringLiteral("Reports cannot be rendered yet"));
    WritePdf(app.filePath(pdf),
             [&templatePath](QPdfWriter& writer) { renderer()(templatePath, writer); });
}
