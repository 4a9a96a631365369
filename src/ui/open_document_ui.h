#pragma once
// Opens a file or a web address with the desktop's program for it.
#include <QString>
#include <functional>

class QWidget;

// The result of the request is not examined by callers; false when the
// desktop refused it.
bool OpenDocument(QWidget* owner, const QString& target);

// Test seam: receives the target instead of the desktop (empty to clear).
void SetOpenDocumentHook(std::function<bool(const QString& target)> hook);

// What the user is told once an export has written path: where it was saved,
// and, when it was not opened, that no program here opens it. The file is
// there either way, so this is information, never an error.
QString ExportSavedText(const QString& path, bool opened);

enum class OpenExport { Yes, No };

// Every export ends here after a successful write: opens the file (unless
// told not to) and tells the user its full path.
void ShowExportedFile(QWidget* owner, const QString& path, OpenExport open = OpenExport::Yes);
