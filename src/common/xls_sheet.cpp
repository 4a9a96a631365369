#include "common/xls_sheet.h"

#include <freexl.h>

#include <QFile>

#include "common/text_format.h"
#include "db/app_error.h"

namespace {

QString reason(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return QStringLiteral("the file cannot be found or opened");
        case FREEXL_INSUFFICIENT_MEMORY:
            return QStringLiteral("not enough memory");
        default:
            return QStringLiteral("the file is not a readable .xls workbook (%1)").arg(code);
    }
}

// Closes the handle on every way out.
struct Handle {
    const void* h = nullptr;
    ~Handle() {
        if (h) freexl_close(h);
    }
};

QString cellText(const FreeXL_CellValue& v) {
    switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return PlainNumber(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
        default:
            return QString();
    }
}

}  // namespace

QList<QStringList> ReadFirstSheet(const QString& path) {
    const QString file = path.trimmed();
    if (file.isEmpty() || !QFile::exists(file))
        throw AppError(QStringLiteral("The file %1 cannot be found.").arg(file));
    Handle x;
    const QByteArray name = QFile::encodeName(file);
    int rc = freexl_open(name.constData(), &x.h);
    if (rc != FREEXL_OK) throw AppError(reason(rc));
    unsigned int sheets = 0;
    rc = freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (rc != FREEXL_OK || sheets == 0)
        throw AppError(QStringLiteral("the workbook has no worksheet"));
    rc = freexl_select_active_worksheet(x.h, 0);
    if (rc != FREEXL_OK) throw AppError(reason(rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(x.h, &rows, &columns);
    if (rc != FREEXL_OK) throw AppError(reason(rc));
    QList<QStringList> out;
    out.reserve(static_cast<qsizetype>(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(x.h, r, c, &v);
            if (rc != FREEXL_OK) throw AppError(reason(rc));
            row << cellText(v);
        }
        out << row;
    }
    return out;
}
