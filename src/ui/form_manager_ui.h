#pragma once
// The one place working forms are opened: one instance per form name, made by
// the factory registered for the name, or a placeholder window titled with
// the name for a form that is not built yet.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "common/form_opening.h"
#include "ui/document_opener.h"

class QMdiArea;

// A form whose mode an opener sets (gFormMode, gReportKind, presets). When the
// form is already open, the manager gives it the new mode only while it holds
// no unsaved entry; otherwise the form is just brought to the front. A form
// copies the mode when it takes it and never reads the globals later.
class ModeForm {
public:
    virtual ~ModeForm() = default;
    // True while the user has typed something that is not saved.
    virtual bool hasUnsavedEntry() const = 0;
    // Takes gFormMode and gReportKind as its load does.
    virtual void applyMode() = 0;
    // Takes one preset itself; false lets the manager apply it by control name.
    virtual bool applyPreset(const FormPreset&) { return false; }
};

// Where a form's window goes.
enum class FormPlacement {
    Mdi,          // inside the main window
    Owned,        // a window of its own above the main window, closed with it
    Independent,  // a window with no owner (the main window itself, login, exit backup)
};

class FormManager : public DocumentOpener {
public:
    using Factory = std::function<QWidget*()>;

    static FormManager& instance();

    // Later forms plug in here; a second registration replaces the first.
    void registerForm(const QString& name, Factory factory,
                      FormPlacement placement = FormPlacement::Mdi);
    void unregisterForm(const QString& name);
    bool isRegistered(const QString& name) const;
    // Names of the registered forms, sorted.
    QStringList registeredForms() const;

    // Opens the form: sets the mode globals the opening names, then loads the
    // form when it is not open, applies the presets and shows it; an open form
    // is brought to the front (taking the new mode as ModeForm says).
    QWidget* open(const FormOpening& opening);
    QWidget* open(const QString& name);

    // The open instance, or nullptr.
    QWidget* find(const QString& name) const;
    bool isOpen(const QString& name) const { return find(name) != nullptr; }
    // Closes (unloads) the form when it is open.
    void close(const QString& name);
    // Names of the open forms.
    QStringList openForms() const;

    // Brings up the document's screen (opened when it is not) and hands it the
    // document; a screen not built yet records what it was given. False when
    // the screen could not be opened or keeps an unsaved document.
    bool openDocument(const DocumentRequest& request) override;

    // The main window's document area; Mdi forms open there while it exists.
    void setMdiArea(QMdiArea* area);
    QMdiArea* mdiArea() const;
    // The owner of Owned forms (the main window).
    void setOwner(QWidget* owner);
    QWidget* owner() const { return owner_; }

    // Asked before every opening; the shell installs the user rights here.
    // With none installed every form may open.
    using OpenCheck = std::function<bool(const FormOpening& opening)>;
    void setOpenCheck(OpenCheck check) { openCheck_ = std::move(check); }

    // Test seam: told of every opening, after the form is shown.
    using Observer = std::function<void(const FormOpening& opening, QWidget* form, bool created)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    FormManager() = default;
    struct Entry {
        Factory factory;
        FormPlacement placement = FormPlacement::Mdi;
    };
    FormPlacement placementOf(const QString& name) const;
    QWidget* create(const QString& name);
    void place(QWidget* form, FormPlacement placement);
    void bringToFront(QWidget* form);
    static void applyPresets(QWidget* form, const QList<FormPreset>& presets);

    QHash<QString, Entry> registry_;
    QHash<QString, QPointer<QWidget>> open_;
    QPointer<QMdiArea> mdiArea_;
    QPointer<QWidget> owner_;
    Observer observer_;
    OpenCheck openCheck_;
};

// Grows a report window (its inner window in the document area, or the
// window itself) so that every column of its grids and every line of its
// unwrapped text views shows, with room for a screenful of rows, capped to
// the room it is in: the document area, or the screen's available area.
// Never shrinks it; a maximised or minimised window is left as it is. Called
// by every report window when it is shown and when its grid is filled.
void FitReportWindow(QWidget* form);
