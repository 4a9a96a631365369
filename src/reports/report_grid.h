#pragma once
// A report as the screens show it: a grid of texts with their formats, the
// one thing every output of a report (text, template, sheet, chart) reads.
//
// Row 0 holds the headings; column 0 is hidden or carries a series. A loader
// writes rows from 1 and keeps rowCount() one above the last written row, so
// the grid always ends with one spare row, where a totals row goes.
#include <QDate>
#include <QList>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <optional>

enum class CellAlign { Default, Left, Centre, Right };

struct CellColour {
    int r = 255, g = 255, b = 255;
    bool operator==(const CellColour&) const = default;
};

// A cell as the outputs read it: its text, the number it stands for and its
// look, made up by ReportGrid::cell() from what the grid stores.
struct ReportCell {
    QString text;
    // The number a numeric cell stands for (its text is that number formatted).
    std::optional<double> value;
    bool bold = false;
    bool italic = false;
    double fontSize = 0;  // 0: the grid's
    std::optional<CellColour> back;
    std::optional<CellColour> fore;  // the text's colour; none: the grid's
    CellAlign align = CellAlign::Default;  // Default: the column's
};

// A cell's look where it differs from the grid's font and its column.
struct CellStyle {
    bool bold = false;
    bool italic = false;
    double fontSize = 0;
    std::optional<CellColour> back;
    std::optional<CellColour> fore;
    CellAlign align = CellAlign::Default;
    bool operator==(const CellStyle&) const = default;
};

struct ReportColumn {
    int width = 1200;  // twips; 1 or less: hidden
    CellAlign align = CellAlign::Default;
    bool hidden() const { return width <= 1; }
};

struct ReportGridData;

// A year's report holds hundreds of thousands of rows, so the grid keeps its
// cells compactly: a number as its value and pattern (its text is formatted
// when read), a text once however many cells show it, and a look only for
// the cells given one. Copies share the cells until one of them is written.
class ReportGrid {
public:
    ReportGrid();
    ReportGrid(int rows, int cols);
    ReportGrid(const ReportGrid&);
    ReportGrid(ReportGrid&&) noexcept;
    ReportGrid& operator=(const ReportGrid&);
    ReportGrid& operator=(ReportGrid&&) noexcept;
    ~ReportGrid();

    // Clears texts and formats, then sets the size (as a loader starts).
    void clear(int rows = 2, int cols = -1);
    // Resizes keeping what fits.
    void setSize(int rows, int cols);
    void setRows(int rows) { setSize(rows, colCount()); }
    void setCols(int cols) { setSize(rowCount(), cols); }
    int rowCount() const;
    int colCount() const;

    // Out-of-range reads give an empty cell; writes grow the grid.
    ReportCell cell(int row, int col) const;
    QString text(int row, int col) const;
    std::optional<double> value(int row, int col) const;
    CellStyle style(int row, int col) const;
    // The text, no number; the look stays.
    void setText(int row, int col, const QString& text);
    // The number formatted by pattern ("#0.00", "#0", …), its value kept.
    void setNumber(int row, int col, double value, const QString& pattern = QStringLiteral("#0.00"));
    // The number as PlainNumber writes it, its value kept.
    void setPlainNumber(int row, int col, double value) { setNumber(row, col, value, QString()); }
    // The number formatted "#0.00", its value the figure as shown (rounded
    // half away from zero to two decimals), as setNumber then setValue give.
    void setMoney(int row, int col, double value);
    // The number the cell stands for (none: a plain text); its text stays.
    void setValue(int row, int col, std::optional<double> value);
    // Text, number and look at once, as read by cell().
    void setCell(int row, int col, const ReportCell& cell);
    void setStyle(int row, int col, const CellStyle& style);
    void setBack(int row, int col, std::optional<CellColour> back);
    void setFore(int row, int col, std::optional<CellColour> fore);
    void setAlign(int row, int col, CellAlign align);

    // Row 0.
    void setHeadings(const QStringList& headings, int firstCol = 0);
    QString heading(int col) const { return text(0, col); }

    ReportColumn& column(int col);
    const ReportColumn& column(int col) const;
    void hideColumn(int col) { column(col).width = 1; }

    // The style of cells from..to of a row.
    void styleRow(int row, int fromCol, int toCol, bool bold, bool italic,
                  std::optional<CellColour> back, double fontSize = 0);

    // The next row a loader writes (the spare row): rowCount() - 1.
    int spareRow() const { return rowCount() - 1; }
    // Writes texts into the spare row from firstCol and adds a new spare row;
    // returns the written row.
    int appendRow(const QStringList& texts, int firstCol = 1);

    double fontSize = 9;
    bool fontBold = false;

private:
    QSharedDataPointer<ReportGridData> d_;
};

// The headings (row 0), columns and font of grid without its rows: an empty
// grid as a loader starts it.
ReportGrid GridHeadingsOf(const ReportGrid& grid);

// How the totals row sums a column.
enum class TotalRule {
    CellNumbers,   // the cells' numbers (NullVal of the text) summed, written plain
    Money,         // summed, written "#0.00"
    RoundedMoney,  // each cell rounded to two decimals first, written "#0.00"
    Count,         // the number of data rows whose cell is not empty
    WholeNumber,   // summed, written "#0"
};

struct TotalsSpec {
    bool afterEmptyRow = false;  // one empty row between the data and the totals
    int labelCol = 1;
    QString label = QStringLiteral("Total :");
    QList<std::pair<int, TotalRule>> sums;  // column, rule
    // Style over columns styleFrom..styleTo of the totals row.
    int styleFrom = 1, styleTo = 1;
    bool bold = true;
    bool italic = false;
    std::optional<CellColour> back;
    double fontSize = 0;
};

// Writes the totals row over the data rows 1..spareRow()-1, into the spare
// row (or after one empty row), and keeps it the last row. Returns its row.
int AddTotalsRow(ReportGrid& grid, const TotalsSpec& spec);

// What the screen gives its loader: the period as typed and parsed, the
// mode, the filter, a name (an item, an account) and free options.
struct ReportCriteria {
    QString fromText, uptoText;  // as typed, dd/MM/yyyy
    QDate from, upto;
    QString mode;    // gReportKind / gFormMode as the screen copied them
    QString filter;
    QString name;
    QStringList options;  // ticked options by the screen's own names
    bool has(const QString& option) const { return options.contains(option); }
};

// The criteria of one account's (or item's) report over a period: the name
// trimmed, the days and their texts dd/MM/yyyy.
ReportCriteria NamedPeriodCriteria(const QString& name, const QDate& from, const QDate& upto);

