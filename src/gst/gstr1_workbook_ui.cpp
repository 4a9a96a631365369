#include "gst/gstr1_workbook_ui.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProgressDialog>
#include <memory>

#include "common/grid_export.h"
#include "common/prompts.h"
#include "db/owner_only.h"
#include "gst/gst_codes.h"
#include "gst/gstr1_workbook.h"
#include "reports/report_reader.h"
#include "ui/file_dialogs_ui.h"
#include "ui/open_document_ui.h"

namespace {

// Reads the workbook off the screen's thread; past a second a progress box
// offers Cancel. Throws AppError when the reading fails or is cancelled.
gst::Gstr1Workbook readGstr1Workbook(QWidget* parent, const Db& db, const QDate& from,
                                     const QDate& upto) {
    auto book = std::make_shared<gst::Gstr1Workbook>();
    ReportCriteria criteria;
    criteria.from = from;
    criteria.upto = upto;
    ReportReader reader;
    QProgressDialog progress(QStringLiteral("Reading the GSTR-1 return ..."),
                             QStringLiteral("Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("gstr1Progress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    QEventLoop loop;
    QString failure;
    bool done = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &reader, &ReportReader::cancel);
    QObject::connect(&reader, &ReportReader::progress, &progress, [&progress](ReportProgress p) {
        if (p.phase != ReportProgress::Phase::Writing || p.total <= 0) return;
        progress.setMaximum(p.total);
        progress.setValue(p.done);
    });
    QObject::connect(&reader, &ReportReader::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&reader, &ReportReader::failed, &loop, [&](const QString& reason) {
        failure = reason;
        loop.quit();
    });
    QObject::connect(&reader, &ReportReader::cancelled, &loop, [&] {
        failure = ReportCancelled().text();
        loop.quit();
    });
    // Read here: the company context belongs to the screen's thread.
    const QString homeState = gst::CompanyGstState();
    const bool started = reader.start(
        [book, from, upto, homeState](const ReportCriteria&, ReportRead& read) {
            *book = gst::BuildGstr1Workbook(read, from, upto, homeState);
            return ReportGrid();
        },
        criteria, db);
    if (!started) throw AppError(QStringLiteral("The return is being read already"));
    loop.exec();
    progress.close();
    if (!done) throw AppError(failure);
    return *book;
}

}  // namespace

void SaveGstr1Workbook(QWidget* parent, const Db& db, const QDate& from, const QDate& upto) {
    const QDir folder(ExportFolder());
    MakeOwnerOnlyPath(folder.path());
    const QString path = fileDialogs().saveFile(parent, QStringLiteral("GSTR-I in Excel Format"),
                                                folder.filePath(gst::Gstr1FileName(from, upto)),
                                                QStringLiteral("Excel workbook (*.xlsx)"));
    if (path.isEmpty()) return;
    try {
        gst::WriteGstr1Workbook(path, readGstr1Workbook(parent, db, from, upto));
    } catch (const AppError& e) {
        // The user chose to replace a file of that name: an older one is not
        // left to be taken for this return.
        QFile::remove(path);
        TellError(e.text());
        return;
    }
    ShowExportedFile(parent, path);
}
