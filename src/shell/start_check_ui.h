#pragma once
// The start check: the program ends by itself as soon as its first window is
// on the screen, which is how a build proves that it starts.
#include <QString>

#include "ui/message_box_ui.h"

class QWidget;

// Thrown once the first window, a message box, has been shown.
struct FirstWindowShown {
    QString what;
};

// Message boxes that show the first box asked for, wait until it is on the
// screen, take it down and end the start there.
class StartCheckPrompts : public MessageBoxPrompts {
protected:
    Answer doAsk(const QString& title, const QString& text, Icon icon) override;
    void doTell(const QString& title, const QString& text, Icon icon) override;
    std::optional<QString> doInput(const QString& title, const QString& text, const QString& initial) override;

private:
    [[noreturn]] void reach(const QString& title, const QString& text);
};

// Processes events until the window is shown and exposed; false when it is
// not within a minute.
bool WaitUntilShown(QWidget* w);
// "<objectName> \"<title>\"" of a window, for the start check's report.
QString DescribeWindow(const QWidget* w);
// Deletes every top-level window still there, so that forms let go of their
// queries before the connections close.
void DeleteTopLevelWindows();
