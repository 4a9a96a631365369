#include "common/grid_export.h"

#include <xlsxwriter.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

#include "common/clock.h"
#include "db/app_error.h"
#include "db/app_context.h"

ExportFile::ExportFile(const QString& target) : target_(target) {
    const QFileInfo info(target);
    temp_ = info.dir().filePath(
        QStringLiteral(".%1.%2.part")
            .arg(info.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

ExportFile::~ExportFile() {
    if (committed_) return;
    QFile::remove(temp_);
    QFile::remove(target_);
}

void ExportFile::commit() {
    // rename(2) replaces the target in one step.
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) !=
        0)
        throw AppError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(target_)));
    committed_ = true;
}

void WriteXlsxWorkbook(const QString& path, const SheetRows& rows) {
    ExportFile file(path);
    lxw_workbook* wb = workbook_new(QFile::encodeName(file.tempPath()).constData());
    if (!wb) throw AppError(QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(path)));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_error err = ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (int r = 0; r < rows.size() && err == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < rows[r].size() && err == LXW_NO_ERROR; ++c) {
            const QString& text = rows[r][c];
            if (text.isEmpty()) continue;
            err = worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                         text.toUtf8().constData(), nullptr);
        }
    }
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR)
        throw AppError(
            QStringLiteral("Cannot write %1: %2")
                .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(err))));
    file.commit();
}

QString NewExportPath(const QString& folder, const QString& stem, const QString& extension) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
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
