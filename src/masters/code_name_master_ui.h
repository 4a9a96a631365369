#pragma once
// The entry both small "code + name" masters (categories, units) are built on:
// the name and code boxes, the list with its filter, the Add/Edit/Update/
// Delete buttons and the add/edit state between them. Each form builds and
// lays out the controls itself, names the records' routines and refills its
// own lists. Every entry box but the name stays closed until Add or Edit.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "masters/master_code.h"

class Db;
class EntryWatch;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CodeNameMasterForm : public QWidget {
public:
    using RecordLoader = std::optional<QStringList> (*)(const Db&, qint64);
    // Saves a new record under the code (which it may take afresh when the
    // code is the proposed one); returns the refusal, if any.
    using RecordAdder = std::function<std::optional<QString>(QString& code, bool proposed)>;
    using RecordRemover = std::optional<QString> (*)(const Db&, qint64);

    bool isAdding() const { return adding_; }
    // The row loaded by Edit or Delete; 0 when none.
    qint64 loadedId() const { return loadedId_; }

    QLineEdit* txtCategoryName = nullptr;
    QLineEdit* txtCategoryID = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTreeWidget* lv1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    // caption titles the form's own messages; kind numbers new codes; load
    // reads one record as {code, name, ...}.
    CodeNameMasterForm(QWidget* parent, const QString& caption, MasterCode kind, RecordLoader load);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // After the controls are built: the watch over the entry (name, code and
    // the form's other entry boxes), the name box's width, the closed boxes.
    void setUpEntry(const QList<QWidget*>& otherEntryBoxes);
    void clearEntry();
    // The first Add click: the boxes open, Add turns into Save. A name typed
    // before stays (its code proposed); the other boxes start empty.
    void beginAdd();
    // The Save click of an add: true once the record is saved, the lists
    // refilled and the entry back to Add.
    bool saveAdd(const RecordAdder& add, const std::function<void()>& refill);
    // The Edit click: the selected record into the boxes, only Update on.
    void editSelected();
    // After a saved update: the old name forgotten and the buttons back.
    void endUpdate();
    // Loads the selected record, asks, and deletes exactly that row; after
    // runs once it is gone, before the message says so.
    void deleteSelected(RecordRemover remove, const std::function<void()>& after);
    // The Refresh click: every button on, the boxes empty.
    void resetEntry();

    QString oldName_;
    qint64 loadedId_ = 0;

private:
    bool loadSelected();
    void proposeCode();
    // Opens the boxes for an add or an edit (the code only for an add).
    void openEntry(bool adding, bool editing);
    // Escape's or close's Yes: the entry given up, back to idle.
    void cancelEntry();

    const QString caption_;
    const MasterCode kind_;
    const RecordLoader load_;
    bool adding_ = false;
    bool editing_ = false;
    // The code the name box proposed; an add still carrying it takes the code afresh.
    QString proposedCode_;
    QList<QWidget*> otherEntry_;
    EntryWatch* watch_ = nullptr;
};
