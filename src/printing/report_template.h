#pragma once
// Report templates: reading a template, filling it from the staging file and
// laying its bands out on pages. Drawing is printing/report_render_ui.h.
//
// Template format (a text file, one statement a line, "#" starts a comment,
// words in any case, texts in double quotes, every size in millimetres):
//
//   page A4|A5|A6|Letter|<w>x<h> [portrait|landscape]
//   margins <left> <top> <right> <bottom>
//   font "<family>" <points>           the page text; DejaVu Sans stands in
//                                      for a family the machine lacks
//   header <TABLE>                     first row of the table fills the header
//                                      and footer bands (LOCALSALE, TEMPREP ...)
//   detail <TABLE> [order <COL> [desc] {, <COL> [desc]}]
//                                      the detail band is repeated for each row
//   grid <columns> <rows> <cell w> <cell h> [<gap x> <gap y>]
//                                      label sheet: detail rows fill the cells
//                                      row by row, a page at a time
//   band header|detail|footer <height>  the elements below belong to it
//   text <x> <y> <w> <h> "<text>" [options]
//   field <x> <y> <w> <h> <COLUMN> [format "<pattern>"] [options]
//                                      a COLUMN starting with "$" names a
//                                      parameter of the run instead: $TITLE
//                                      the window title, $H1 to $H19 the
//                                      headings of the grid columns staged
//                                      into COL1 to COL19; an unknown one
//                                      prints nothing
//   line <x1> <y1> <x2> <y2> [width <mm>]
//   box <x> <y> <w> <h> [width <mm>]
//   barcode <x> <y> <w> <h> <COLUMN> code128|code39 [text] [options]
//   options: size <points>, bold, italic, align left|center|right,
//            prefix "<text>" (a field: printed before a value, not alone)
//
// Positions are relative to the band (or the grid cell). The header band
// heads every page, the footer follows the last detail row. A field's format
// is a number pattern ("#0.00"); an empty value prints nothing.
//
// The rows: the caller's query ("Select * from <TABLE> [Order by <COL>, ...]")
// names a staging table; when it is the detail table its order is the
// detail order, when it is the header table its first row is the header.
// Staging columns are text: a column whose values are all numbers sorts by
// value, any other as text without regard to case; empty values come first,
// and rows that tie keep the order they were staged in.
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "db/database.h"
#include "printing/barcode.h"

struct TemplateElement {
    enum class Kind { Text, Field, Line, Box, Barcode };
    Kind kind = Kind::Text;
    QRectF rect;  // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;    // Text: the fixed text; Field, Barcode: the column
    QString format;  // Field: number pattern
    QString prefix;  // Field: printed before a value that is not empty
    double fontSize = 0;  // 0: the template's
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft;
    double penWidth = 0.2;
    BarcodeKind symbology = BarcodeKind::Code128;
    bool humanText = false;  // Barcode: the text under the bars
};

struct TemplateBand {
    double height = 0;
    QList<TemplateElement> elements;
};

struct ReportTemplate {
    QString name;
    QSizeF pageSize{210, 297};  // portrait, millimetres
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    QString headerTable;
    QString detailTable;
    QList<QPair<QString, bool>> detailOrder;  // column, descending
    TemplateBand header, detail, footer;
    int gridColumns = 0;  // 0: no grid
    int gridRows = 0;
    QSizeF cell;
    double gapX = 0, gapY = 0;

    // The page as printed (landscape turns it).
    QSizeF page() const { return landscape ? pageSize.transposed() : pageSize; }
};

// The family every page falls back to; its package is installed with the program.
inline const QString kFallbackFont = QStringLiteral("DejaVu Sans");

// Reads a template's text; a statement it cannot read is an AppError naming
// the template and the line.
ReportTemplate ParseTemplate(const QString& text, const QString& name);

// The templates folder of the application folder.
QString TemplatesFolder();
// The file of a template name: looked up only in the templates folder, by
// name without regard to letter case, then among the templates the program
// ships. A name holding a path separator or ".." is refused; a name found
// nowhere is an AppError naming the file.
QString TemplatePath(const QString& name);
// TemplatePath, read and parsed; an unreadable file is an AppError naming it.
ReportTemplate LoadTemplate(const QString& name);
// A template file found by TemplatePath, read and parsed.
ReportTemplate LoadTemplateFile(const QString& path);

// "Select * from <TABLE> [Order by <COL> [asc|desc], ...]" on a staging table.
struct StagingQuery {
    QString table;
    QList<QPair<QString, bool>> order;  // column, descending
};
// Anything else, or a table or column the staging file does not have, is an
// AppError.
StagingQuery ParseStagingQuery(const QString& sql);

// A staging row: column names in upper case.
using StagingRow = QHash<QString, QString>;
// The rows of a staging table in the order given (see above).
QList<StagingRow> ReadStagingRows(const Db& staging, const QString& table,
                                  const QList<QPair<QString, bool>>& order);

// The texts "$" fields print, by name with its "$" ("$TITLE", "$H1" ...);
// names without regard to letter case.
using ReportParameters = QHash<QString, QString>;

struct FilledReport {
    ReportTemplate tpl;
    StagingRow header;
    QList<StagingRow> details;
    ReportParameters parameters;
};
FilledReport FillReport(const ReportTemplate& tpl, const Db& staging, const QString& query,
                        const ReportParameters& parameters = {});

// A field's printed text from a row (or from the parameters for a "$"
// column): the value, or the number in the element's format; an empty value
// prints nothing.
QString ElementText(const TemplateElement& e, const StagingRow& row,
                    const ReportParameters& parameters = {});

// One element placed on a page (millimetres from the page's corner).
struct PlacedElement {
    TemplateElement element;
    QRectF rect;
    QString text;  // Text and Field: printed; Barcode: the encoded text
};
struct LaidOutPage {
    QList<PlacedElement> items;
};
// The bands on pages: the header on each page, the detail rows (or the grid
// cells) while they fit, the footer after the last one. A detail row that
// prints nothing (such as a staging table's closing row) never opens a page
// of its own. Always one page at least.
QList<LaidOutPage> LayoutReport(const FilledReport& report);
// The texts of a page in the order they are placed, one a line.
QString PageText(const LaidOutPage& page);

// A template filled from the staging rows of the query and laid out.
struct PreparedReport {
    FilledReport filled;
    QList<LaidOutPage> pages;
};
PreparedReport PrepareReport(const ReportTemplate& tpl, const Db& staging, const QString& query,
                             const ReportParameters& parameters = {});
