#pragma once
// A box that takes a master's name (the item's category or company) with the
// master's names in a list under it. A typed name the master does not hold
// opens the list at the first name it begins (a name no entry begins with
// closes it); F4 opens it, Down enters it,
// Enter or a double click takes its row, Escape closes it before anything
// else, F10 opens the master's own form.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QKeyEvent;
class QListWidget;
class QWidget;

class MasterPickBox : public QObject {
public:
    struct Setup {
        QComboBox* box = nullptr;
        QListWidget* list = nullptr;  // hidden until offered
        QWidget* next = nullptr;      // where Enter goes
        QString masterForm;           // opened by F10
        // The stored name equal to a text (without letter case); may throw AppError.
        std::function<std::optional<QString>(const QString&)> storedName;
        // Enter in the empty box moves on once the list has been offered;
        // otherwise an empty box keeps the cursor.
        bool mayStayEmpty = false;
        // The user took a row (the form writes it, but it counts as typed).
        std::function<void()> picked;
    };
    MasterPickBox(Setup setup, QObject* parent);

    void showList();
    // Keys in the box and in its list; true when the key was taken.
    bool boxKey(const QKeyEvent* key);
    bool listKey(const QKeyEvent* key);

private:
    void search();
    void takeRow();

    Setup s_;
};
