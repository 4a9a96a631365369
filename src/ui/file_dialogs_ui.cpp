/*
 * Routes file and folder questions to the installed dialogs object, the desktop's by default. The
 * public calls first refuse to run inside an open transaction and then pass to the virtual
 * doAsk(), so replacement dialogs are held to the same rule. A scoped guard swaps the object and
 * restores it; a scripted one answers from a queue.
 */
#include "ui/file_dialogs_ui.h"

#include <QFileDialog>

#include "common/prompts.h"
#include "db/app_context.h"
#include "db/database.h"

namespace {

class DesktopFileDialogs : public FileDialogs {
protected:
    QString doAsk(Kind kind, QWidget* parent, const QString& caption, const QString& dir,
                  const QString& filter) override {
        switch (kind) {
            case Kind::Open:
                return QFileDialog::getOpenFileName(parent, caption, dir, filter);
            case Kind::Save:
                return QFileDialog::getSaveFileName(parent, caption, dir, filter);
            case Kind::Folder:
                return QFileDialog::getExistingDirectory(parent, caption, dir);
        }
        return QString();
    }
};

DesktopFileDialogs gDesktop;
FileDialogs* gDialogs = &gDesktop;

// A dialog waits for a person: on SQLite an open transaction would hold every
// other workstation's writes meanwhile.
void refuseInsideTransaction(const QString& caption) {
    // An open transaction on either connection is enough, and the throw comes before a dialog
    // appears.
    if (UnitOfWork::openOn(kMainConnName) || UnitOfWork::openOn(kCompanyConnName))
        throw MessageInTransaction(
            QStringLiteral(
                "A file dialog was to be shown while the action's transaction was open: ") +
            caption);
}

}  // namespace

QString FileDialogs::openFile(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) {
    refuseInsideTransaction(caption);
    return doAsk(Kind::Open, parent, caption, dir, filter);
}

QString FileDialogs::saveFile(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) {
    refuseInsideTransaction(caption);
    return doAsk(Kind::Save, parent, caption, dir, filter);
}

QString FileDialogs::folder(QWidget* parent, const QString& caption, const QString& dir) {
    refuseInsideTransaction(caption);
    return doAsk(Kind::Folder, parent, caption, dir, QString());
}

FileDialogs& fileDialogs() { return *gDialogs; }

// Only the pointer is kept, so dialogs must outlive the time they are installed.
void setFileDialogs(FileDialogs* dialogs) { gDialogs = dialogs ? dialogs : &gDesktop; }

// The previous dialogs are read before the new ones go in. Scopes must end in reverse order: B
// inside A gives A back, then A gives back what it found.
ScopedFileDialogs::ScopedFileDialogs(FileDialogs& dialogs) : previous_(&fileDialogs()) {
    setFileDialogs(&dialogs);
}

ScopedFileDialogs::~ScopedFileDialogs() { setFileDialogs(previous_); }

QString ScriptedFileDialogs::doAsk(Kind kind, QWidget*, const QString& caption, const QString& dir,
                                   const QString& filter) {
    // Recorded before the queue is looked at, so a question that finds it empty is kept too. With
    // one path queued, the first call returns it and the second cancels.
    asked.push_back({kind, caption, dir, filter});
    if (answers.empty()) return QString();
    QString a = answers.front();
    answers.pop_front();
    return a;
}
