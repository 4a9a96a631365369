#include "ui/open_document_ui.h"

#include <QDesktopServices>
#include <QUrl>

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
