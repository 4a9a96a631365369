#pragma once
// What an export tells once its file is written: where it was saved (each
// path opened by the desktop).
#include <QStringList>

#include "ui/open_document_ui.h"

inline QStringList SavedTold(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) out << ExportSavedText(p, true);
    return out;
}
