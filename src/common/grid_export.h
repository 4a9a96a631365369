#pragma once
// Exports of lists and grids to a new spreadsheet workbook (.xlsx), and the
// safe way every export file reaches its name.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A sheet as texts, row by row; the first row holds the headings.
using SheetRows = QList<QStringList>;

// A new export file written under a temporary name beside its final one.
// commit() puts it in place whole; without a commit (a failure) neither the
// partial file nor an older file of the final name is left, so nobody takes
// an old export for the new one. The file is its owner's alone (0600): the
// constructor makes it so (throwing AppError when it cannot).
class ExportFile {
public:
    explicit ExportFile(const QString& target);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    const QString& target() const { return target_; }
    const QString& tempPath() const { return temp_; }
    // Throws AppError when the file cannot be put in place.
    void commit();

private:
    QString target_;
    QString temp_;
    bool committed_ = false;
};

// A typed cell of a workbook: text, number (format "0.00" or general) or
// date (with its format).
struct SheetCell {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
    QDate date;
    QString format;  // number: "0.00" or "" (general); date: e.g. "dd/mm/yyyy"
    static SheetCell Text(const QString& t) { return {Kind::Text, t, 0, {}, {}}; }
    static SheetCell Number(double v, const QString& fmt = {}) { return {Kind::Number, {}, v, {}, fmt}; }
    static SheetCell Date(const QDate& d, const QString& fmt = QStringLiteral("dd/mm/yyyy")) {
        return {Kind::Date, {}, 0, d, fmt};
    }
};

// A plain number as a screen writes it (sign, digits without a leading zero,
// decimals) as a number cell that shows two or more decimals as written
// ("0.00", "0.000"); nothing for any other text ("0012" is a code).
std::optional<SheetCell> PlainNumberCell(const QString& text);

// A cell for a text as a screen shows it: a figure becomes a number
// (PlainNumberCell, or with thousands separators "#,##0.00"); a whole number
// of more than nine digits (a mobile, a barcode) and everything else stays
// text.
SheetCell ShownTextCell(const QString& text);

struct TypedSheet {
    QString name = QStringLiteral("Sheet1");
    QList<QList<SheetCell>> rows;  // row r, column c to cell r+1, c+1
    bool fitWidths = true;         // false: the spreadsheet's default widths
};

// The one workbook writer: named sheets in tab order, the active sheet,
// column widths from the longest text (unless a sheet keeps the default). Written through ExportFile: a failure
// (AppError) leaves no file at path.
void WriteTypedWorkbook(const QString& path, const QList<TypedSheet>& sheets, int activeSheet = 0);

// WriteTypedWorkbook's one-sheet case for rows of shown texts: rows into the
// first sheet of a new workbook at path, each cell as ShownTextCell makes it
// (row r, column c of the list to cell r+1, c+1). Throws AppError on any
// failure, leaving no file at path.
void WriteXlsxWorkbook(const QString& path, const SheetRows& rows);

// The screens' copy of a list or grid: the headings in the first row, an
// empty row, then the rows. Rows are QStringList (SheetRows) or typed cells.
template <typename Row>
QList<Row> HeadedRows(const Row& headings, const QList<Row>& rows) {
    QList<Row> out;
    out.reserve(rows.size() + 2);
    out << headings << Row();
    out << rows;
    return out;
}

// A name for a new export in folder that no file holds yet:
// <stem>_<yyyyMMdd_HHmmss>[_n].<extension>. The folder is made when missing.
QString NewExportPath(const QString& folder, const QString& stem, const QString& extension);
// The folder exports go to: "Export" under the application folder.
QString ExportFolder();
