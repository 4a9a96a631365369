#pragma once
// Every file question of the program (a file to open, a name to save as, a
// folder) goes through fileDialogs(), so that tests can answer it. Like a
// message box, it is never shown while an action's transaction is open.
#include <QString>
#include <deque>
#include <vector>

class QWidget;

class FileDialogs {
public:
    enum class Kind { Open, Save, Folder };
    virtual ~FileDialogs() = default;
    // Each gives the chosen path, or "" when the user cancels.
    QString openFile(QWidget* parent, const QString& caption, const QString& dir = QString(),
                     const QString& filter = QString());
    QString saveFile(QWidget* parent, const QString& caption, const QString& dir = QString(),
                     const QString& filter = QString());
    QString folder(QWidget* parent, const QString& caption, const QString& dir = QString());

protected:
    virtual QString doAsk(Kind kind, QWidget* parent, const QString& caption, const QString& dir,
                          const QString& filter) = 0;
};

// The installed dialogs; the desktop's own when none is installed.
FileDialogs& fileDialogs();
// nullptr gives the desktop's dialogs back.
void setFileDialogs(FileDialogs* dialogs);

// Installs dialogs for a scope and puts the previous ones back.
class ScopedFileDialogs {
public:
    explicit ScopedFileDialogs(FileDialogs& dialogs);
    ~ScopedFileDialogs();
    ScopedFileDialogs(const ScopedFileDialogs&) = delete;
    ScopedFileDialogs& operator=(const ScopedFileDialogs&) = delete;

private:
    FileDialogs* previous_;
};

// Answers from a preset queue of paths ("" cancels; cancel when none is
// left) and records every question.
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Asked {
        Kind kind;
        QString caption, dir, filter;
    };
    std::deque<QString> answers;
    std::vector<Asked> asked;

protected:
    QString doAsk(Kind kind, QWidget* parent, const QString& caption, const QString& dir,
                  const QString& filter) override;
};
