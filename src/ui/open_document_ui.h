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
