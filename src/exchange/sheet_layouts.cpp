/*
 * Holds the columns of the four import sheets as data and turns a worksheet into rows of cells
 * laid out by one of them. The lists are built once, on first use, and a column's position in its
 * list is also its position in the sheet. Viewing a sheet reads the workbook, checks its width,
 * then drops the title row and the rows without a key. Sample titles and the cell names used in
 * messages come from the same lists, so they follow any change made there.
 */
#include "exchange/sheet_layouts.h"

#include "common/xls_sheet.h"
#include "db/app_error.h"

namespace {

SheetColumn sameTitle(const char* t) { return {QString::fromUtf8(t), QString::fromUtf8(t)}; }
SheetColumn titled(const char* sample, const char* list) {
    return {QString::fromUtf8(sample), QString::fromUtf8(list)};
}

// Without the barcode there are 21 columns and ICODE is index 0. With it there are 22 and the rest
// move one to the right, so QTY is index 8 in one sheet and 9 in the other.
QList<SheetColumn> stockColumnsOfLayout(bool barcode) {
    QList<SheetColumn> c;
    if (barcode) c << sameTitle("BARCODE");
    c << sameTitle("ICODE (duplicate not allowed)")
      << titled("INAME(DESC) (Blank not allowed)", "INAME(DESC)") << sameTitle("COLOUR")
      << titled("CATEGORY(Blank not allowed) ", "CATEGORY") << sameTitle("HSN")
      << titled("BRAND(Blank not allowed)", "BRAND") << sameTitle("STYLE") << sameTitle("SIZE")
      << titled("QTY(only number allowed)", "QTY") << titled("SRATE(only number allowed)", "SRATE")
      << titled("MRP(only number allowed)", "MRP") << titled("PRATE(only number allowed)", "PRATE")
      << titled("NRATE(only number allowed)", "NRATE")
      << titled("GST(only number allowed, like 0,5,12,18,28)", "GST(%)");
    // STOCKTYPE, RACK and REMARK hold their places in both sheets; only the
    // barcode sheet's rows use them.
    c << sameTitle("STOCKTYPE") << sameTitle("RACK");
    c << sameTitle("GODOWN") << sameTitle("MFG") << sameTitle("EXP")
      << titled("VENDER CODE (Blank not allowed)", "VENDER CODE");
    c << sameTitle("REMARK");
    return c;
}

QList<SheetLayout> makeSheetLayouts() {
    // The party sample once titled columns 13 and 14 "CREDIT DAYS" and
    // "CREDIT LIMIT" although they are stored as opening balances.
    const QList<SheetColumn> parties{
        titled("M/S", "CTYPE"),
        sameTitle("CODE (duplicate not allowed)"),
        sameTitle("NAME"),
        sameTitle("CONTACT PERSON"),
        titled("STATE (STATECODE + STATE NAME  LIKE '27-Maharashtra'", "STATE"),
        sameTitle("ADDRESS1"),
        sameTitle("ADDRESS2"),
        sameTitle("ADDRESS3"),
        sameTitle("PHONE"),
        sameTitle("MOBILE"),
        sameTitle("EMAIL"),
        sameTitle("AREA"),
        sameTitle("Op.Dr"),
        sameTitle("Op.Cr"),
        sameTitle("DISCOUNT%"),
        sameTitle("GSTIN NO"),
        sameTitle("ADHAR NO"),
        sameTitle("Customer (C) / Supplier (P)"),
    };
    QList<SheetColumn> products{
        sameTitle("ICODE (duplicate not allowed)"),
        sameTitle("INAME"),
        sameTitle("CATEGORY"),
        sameTitle("COMPANY"),
        sameTitle("GST(only number allowed, like 0,5,12,18,28)"),
        sameTitle("MIN LEVEL"),
        sameTitle("MAX LEVEL"),
        sameTitle("UNIT"),
        sameTitle("MRP"),
        sameTitle("SALE RATE"),
        sameTitle("PUR RATE"),
        sameTitle("HSN CODE"),
        sameTitle("ITEM DESCRIPTION"),
        sameTitle("BARCODE"),
    };
    for (int i = 1; i <= 5; ++i) {
        const QString t = QStringLiteral("Ingreant-%1").arg(i);
        products << SheetColumn{t, t};
    }
    // The entries must stand in the order of SheetKind, because LayoutOf picks them by the enum's
    // number. The barcode sheet's key is index 1, its ICODE, so a row with a barcode but no code
    // is not listed.
    return {{SheetKind::Parties, 0, parties},
            {SheetKind::Products, 0, products},
            {SheetKind::BarcodeStock, 1, stockColumnsOfLayout(true)},
            {SheetKind::OpeningStock, 0, stockColumnsOfLayout(false)}};
}

}  // namespace

const SheetLayout& LayoutOf(SheetKind kind) {
    static const QList<SheetLayout> layouts = makeSheetLayouts();
    return layouts.at(static_cast<int>(kind));
}

SheetListing ListSheetRows(SheetKind kind, const SheetCells& sheet) {
    const SheetLayout& layout = LayoutOf(kind);
    const qsizetype n = layout.columns.size();
    const qsizetype width = sheet.columns;
    // The width is also the index of the first missing column: an item sheet of 18 columns lacks
    // index 18, "Ingreant-5". Extra columns are no error and are cut off below.
    if (width < n)
        throw AppError(
            QStringLiteral(
                "The sheet has %1 columns: column %2 \"%3\" and the ones after it are missing.")
                .arg(width)
                .arg(SheetColumnLetters(static_cast<int>(width)),
                     layout.columns.at(width).listTitle));
    SheetListing out;
    out.kind = kind;
    for (const SheetCells::Row& r : sheet.rows) {
        // value() gives an empty string when a row is too short to reach the key column, so such a
        // row is dropped instead of failing.
        if (r.index == 0 || r.cells.value(layout.keyColumn).trimmed().isEmpty()) continue;
        QStringList cells = r.cells.mid(0, n);
        while (cells.size() < n) cells << QString();
        // Row indexes count from 0, so index 4 is listed as sheet row 5.
        out.rows << SheetRow{r.index + 1, cells};
    }
    return out;
}

SheetListing ViewImportSheet(SheetKind kind, const QString& path) {
    return ListSheetRows(kind, ReadWorkbookSheet(path, QStringLiteral("Sheet1")));
}

QStringList SampleSheetTitles(SheetKind kind) {
    QStringList out;
    for (const SheetColumn& c : LayoutOf(kind).columns) out << c.sampleTitle;
    return out;
}

// An index outside the layout gives an empty title, since value() is used and not at().
QString SheetCellName(SheetKind kind, int sheetRow, int column) {
    return QStringLiteral("Row %1, column %2 (%3)")
        .arg(sheetRow)
        .arg(SheetColumnLetters(column), LayoutOf(kind).columns.value(column).listTitle);
}
