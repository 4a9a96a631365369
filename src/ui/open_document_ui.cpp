#include "ui/open_document_ui.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "common/prompts.h"

namespace {
std::function<bool(const QString&)>& hook() {
    static std::function<bool(const QString&)> h;
    return h;
}
}  // namespace

void SetOpenDocumentHook(std::function<bool(const QString&)> h) { hook() = std::move(h); }

bool OpenDocument(QWidget*, const QString& target) {
    if (hook()) return hook()(target);
    const QUrl url =
        target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

QString ExportSavedText(const QString& path, bool opened) {
    QString text = QStringLiteral("The file was saved as\n%1")
                       .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    if (!opened)
        text += QStringLiteral("\n\nNo program on this computer opens it; "
                               "open it from that folder on one that does.");
    return text;
}

void ShowExportedFile(QWidget* owner, const QString& path, OpenExport open) {
    bool opened = false;
    if (open == OpenExport::Yes) opened = OpenDocument(owner, path);
    // A file saved but not opened is told the same way: the user only has to
    // know where it is.
    prompts().tell(kAppTitle, ExportSavedText(path, opened || open == OpenExport::No),
                   Icon::Information);
}
