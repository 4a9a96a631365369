#include "gst/gstr1_workbook_ui.h"

#include <QDir>

#include "common/grid_export.h"
#include "common/prompts.h"
#include "gst/gstr1_workbook.h"
#include "ui/file_dialogs_ui.h"
#include "ui/open_document_ui.h"

void SaveGstr1Workbook(QWidget* parent, const Db& db, const QDate& from, const QDate& upto) {
    const QDir folder(ExportFolder());
    folder.mkpath(QStringLiteral("."));
    const QString path = fileDialogs().saveFile(
        parent, QStringLiteral("GSTR-I in Excel Format"),
        folder.filePath(gst::Gstr1FileName(from, upto)), QStringLiteral("Excel workbook (*.xlsx)"));
    if (path.isEmpty()) return;
    try {
        gst::WriteGstr1Workbook(path, gst::BuildGstr1Workbook(db, from, upto));
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!OpenDocument(parent, path))
        TellError(QStringLiteral("No program opens %1").arg(QDir::toNativeSeparators(path)));
}
