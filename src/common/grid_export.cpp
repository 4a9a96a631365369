#include "common/grid_export.h"

#include <xlsxwriter.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

#include "common/clock.h"
#include "common/xlsx_numbers.h"
#include "db/app_context.h"
#include "db/owner_only.h"
#include "db/app_error.h"

ExportFile::ExportFile(const QString& target) : target_(target) {
    const QFileInfo info(target);
    temp_ = info.dir().filePath(
        QStringLiteral(".%1.%2.part")
            .arg(info.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    // An export holds the shop's data: the writer fills a file that is the
    // owner's alone from the start.
    try {
        CreateOwnerOnlyFile(temp_);
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("Cannot write %1: %2")
                           .arg(QDir::toNativeSeparators(target), e.text()));
    }
}

ExportFile::~ExportFile() {
    if (committed_) return;
    QFile::remove(temp_);
    QFile::remove(target_);
}

void ExportFile::commit() {
    MakeOwnerOnly(temp_);
    // rename(2) replaces the target in one step.
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) !=
        0)
        throw AppError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(target_)));
    committed_ = true;
}

namespace {

// The text a cell shows, for the column's width.
QString typedCellShownText(const SheetCell& c) {
    switch (c.kind) {
        case SheetCell::Kind::Text:
            return c.text;
        case SheetCell::Kind::Number:
            return c.format == QLatin1String("0.00") ? QString::number(c.number, 'f', 2)
                                                     : QString::number(c.number, 'g', 15);
        case SheetCell::Kind::Date:
            return c.format;  // as long as the date it shows
        case SheetCell::Kind::Empty:
            break;
    }
    return {};
}

class TypedWorkbookFormats {
public:
    explicit TypedWorkbookFormats(lxw_workbook* wb) : wb_(wb) {}
    lxw_format* of(const QString& numFormat) {
        if (numFormat.isEmpty()) return nullptr;
        auto it = formats_.find(numFormat);
        if (it != formats_.end()) return it.value();
        lxw_format* f = workbook_add_format(wb_);
        if (f) format_set_num_format(f, numFormat.toUtf8().constData());
        formats_.insert(numFormat, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QHash<QString, lxw_format*> formats_;
};

lxw_error writeTypedSheet(lxw_worksheet* ws, const TypedSheet& sheet,
                          TypedWorkbookFormats& formats) {
    lxw_error err = LXW_NO_ERROR;
    QList<int> longest;
    for (int r = 0; r < sheet.rows.size() && err == LXW_NO_ERROR; ++r) {
        const QList<SheetCell>& row = sheet.rows[r];
        for (int c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
            const SheetCell& cell = row[c];
            const auto lr = static_cast<lxw_row_t>(r);
            const auto lc = static_cast<lxw_col_t>(c);
            switch (cell.kind) {
                case SheetCell::Kind::Empty:
                    continue;
                case SheetCell::Kind::Text:
                    if (cell.text.isEmpty()) continue;
                    err =
                        worksheet_write_string(ws, lr, lc, cell.text.toUtf8().constData(), nullptr);
                    break;
                case SheetCell::Kind::Number:
                    err = worksheet_write_number(ws, lr, lc, cell.number, formats.of(cell.format));
                    break;
                case SheetCell::Kind::Date: {
                    if (!cell.date.isValid()) continue;
                    lxw_datetime dt{cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0};
                    err = worksheet_write_datetime(ws, lr, lc, &dt, formats.of(cell.format));
                    break;
                }
            }
            while (longest.size() <= c) longest << 0;
            longest[c] = std::max(longest[c], int(typedCellShownText(cell).size()));
        }
    }
    // No autofit in the library: the longest text sets the width (in characters).
    for (int c = 0; sheet.fitWidths && c < longest.size() && err == LXW_NO_ERROR; ++c) {
        if (longest[c] == 0) continue;
        const double width = std::clamp(longest[c] + 1.0, LXW_DEF_COL_WIDTH, 100.0);
        err = worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width,
                                   nullptr);
    }
    return err;
}

}  // namespace

void WriteTypedWorkbook(const QString& path, const QList<TypedSheet>& sheets, int activeSheet) {
    const auto failed = [&path](const QString& reason) {
        return AppError(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    ExportFile file(path);
    lxw_workbook* wb = workbook_new(QFile::encodeName(file.tempPath()).constData());
    if (!wb) throw AppError(QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(path)));
    TypedWorkbookFormats formats(wb);
    lxw_error err = LXW_NO_ERROR;
    QString reason;
    QList<TypedSheet> written = sheets;
    if (written.isEmpty()) written << TypedSheet();
    for (int i = 0; i < written.size() && err == LXW_NO_ERROR; ++i) {
        const QByteArray name = written[i].name.toUtf8();
        err = workbook_validate_sheet_name(wb, name.constData());
        if (err != LXW_NO_ERROR) {
            reason = QStringLiteral("the sheet name \"%1\": %2")
                         .arg(written[i].name, QString::fromUtf8(lxw_strerror(err)));
            break;
        }
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        if (!ws) {
            err = LXW_ERROR_MEMORY_MALLOC_FAILED;
            break;
        }
        if (i == activeSheet) worksheet_activate(ws);
        err = writeTypedSheet(ws, written[i], formats);
    }
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR)
        throw failed(reason.isEmpty() ? QString::fromUtf8(lxw_strerror(err)) : reason);
    try {
        TidyWorkbookNumbers(file.tempPath());
    } catch (const AppError& e) {
        throw failed(e.text());
    }
    file.commit();
}

namespace {

// The number format that shows a figure with its decimals as the screen did:
// two or more decimals stay fixed ("0.00", "0.000"); a plain figure with
// fewer shows as general. whole: "0", or "#,##0" with thousands separators.
QString shownDecimalsFormat(const QString& whole, qsizetype decimals) {
    const bool plain = whole == QLatin1String("0");
    if (decimals == 0) return plain ? QString() : whole;
    if (decimals == 1 && plain) return {};
    return whole + QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
}

}  // namespace

std::optional<SheetCell> PlainNumberCell(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return SheetCell::Number(text.toDouble(),
                             shownDecimalsFormat(QStringLiteral("0"), m.captured(3).size()));
}

SheetCell ShownTextCell(const QString& text) {
    // A figure with thousands separators ("#,##0.00") keeps them.
    static const QRegularExpression grouped(
        QStringLiteral("^-?[1-9][0-9]{0,2}(,[0-9]{3})+(\\.([0-9]+))?$"));
    if (const QRegularExpressionMatch m = grouped.match(text); m.hasMatch()) {
        return SheetCell::Number(
            QString(text).remove(QLatin1Char(',')).toDouble(),
            shownDecimalsFormat(QStringLiteral("#,##0"), m.captured(3).size()));
    }
    // No shop figure without decimals reaches a billion; such digits are a code.
    constexpr int kLongestWholeFigure = 9;
    const bool whole = !text.contains(QLatin1Char('.'));
    const qsizetype digits = text.size() - (text.startsWith(QLatin1Char('-')) ? 1 : 0);
    if (!(whole && digits > kLongestWholeFigure))
        if (const std::optional<SheetCell> n = PlainNumberCell(text)) return *n;
    return SheetCell::Text(text);
}

void WriteXlsxWorkbook(const QString& path, const SheetRows& rows) {
    TypedSheet sheet;
    for (const QStringList& r : rows) {
        QList<SheetCell> cells;
        for (const QString& t : r) cells << ShownTextCell(t);
        sheet.rows << cells;
    }
    WriteTypedWorkbook(path, {sheet});
}

QString NewExportPath(const QString& folder, const QString& stem, const QString& extension) {
    QDir dir(folder);
    if (!MakeOwnerOnlyPath(dir.path()))
        throw AppError(
            QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
    const QString base = stem + QLatin1Char('_') +
                         Now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = base + QLatin1Char('.') + extension;
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') + extension;
    return dir.filePath(name);
}

QString ExportFolder() {
    const QString root = gAppFolder.isEmpty() ? QDir::tempPath() : gAppFolder;
    return QDir(root).filePath(QStringLiteral("Export"));
}
