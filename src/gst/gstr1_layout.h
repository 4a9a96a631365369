#pragma once
// The sheets of the GSTR-1 workbook as the GST offline tool names them: tab
// order, the titles of row 4 and how each column writes its value.
#include <QList>
#include <QString>
#include <QVariant>

#include "common/grid_export.h"

namespace gst {

enum class Gstr1Sheet { B2b, Cdnr, Exemp, Hsn, B2cs, B2cl, Cdnur };

enum class Gstr1CellKind {
    Text,       // as text, "" for Null
    Amount,     // a number rounded once to 2 places, format "0.00"
    Plain,      // a number as stored (to six places), general format
    DateShort,  // a date cell "dd-mmm-yy"
    DateLong,   // a date cell "dd-mmm-yyyy"
};

struct Gstr1Column {
    QString title;
    Gstr1CellKind kind;
};

struct Gstr1SheetLayout {
    QString name;
    bool fitWidths;  // the others keep the spreadsheet's default widths
    QList<Gstr1Column> columns;
};

// The workbook's tabs in order.
const QList<Gstr1Sheet>& Gstr1TabOrder();
const Gstr1SheetLayout& Gstr1Layout(Gstr1Sheet sheet);

inline constexpr int kGstr1TitleRow = 4;  // rows 1-3 stay empty

// A value as the column writes it; a Null (invalid QVariant) leaves the cell
// empty: a column the row does not fill.
SheetCell Gstr1Cell(Gstr1CellKind kind, const QVariant& value);

// A sheet with rows 1-3 empty and its titles in row 4.
TypedSheet Gstr1TitledSheet(Gstr1Sheet sheet);

// One data row, written column by column in the layout's kinds.
class Gstr1Row {
public:
    explicit Gstr1Row(Gstr1Sheet sheet) : layout_(Gstr1Layout(sheet)) {}
    Gstr1Row& operator<<(const QVariant& value);
    // A cell the column's kind does not describe (freight tax amounts).
    Gstr1Row& add(const SheetCell& cell);
    const QList<SheetCell>& cells() const { return cells_; }

private:
    const Gstr1SheetLayout& layout_;
    QList<SheetCell> cells_;
};

}  // namespace gst
