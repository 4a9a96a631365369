#pragma once
// PDF files of rendered reports. A file appears whole or not at all: a
// failed export leaves no file of that name, never an older one.
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPdfWriter;

// Paints the document through render onto a new PDF at path. Throws AppError
// when the file cannot be written or render fails.
void WritePdf(const QString& path, const std::function<void(QPdfWriter& writer)>& render);

// The report renderer: lays out the template file, filled from the staging
// file, on the device. Installed by the report templates' module.
using ReportRenderer = std::function<void(const QString& templatePath, QPagedPaintDevice& device)>;
void SetReportRenderer(ReportRenderer renderer);

// Renders the report template of that name (looked up as TemplatePath of
// printing/report_template.h does) over the staging file to the PDF file of
// the application folder ("bill.PDF" for the bill mailed after it). Throws
// AppError on any failure, with no file of the PDF's name left.
void ExportReportToPdf(const QString& report, const QString& pdf);
