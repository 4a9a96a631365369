#pragma once
// Opening a saved document on its own screen by series and number. A list
// that picks a document (the document finder) hands it over through this, in
// place of writing into the screen's boxes and relying on their change
// handlers. The form manager provides the opener.
#include <QString>

struct DocumentRequest {
    QString form;    // the screen that shows the document
    QString mode;    // the kind of document, as the list was opened for it
    QString series;  // empty for a screen that takes the number only
    QString number;
    QString caller;  // the form that opened the list

    bool operator==(const DocumentRequest&) const = default;
};

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // Brings up the screen (opening it when it is not open) and has it load
    // the document; false when the screen could not be opened.
    virtual bool openDocument(const DocumentRequest& request) = 0;
};

// The screen side: a form that loads a document by series and number (and
// then puts the cursor where its staff continue).
class DocumentScreen {
public:
    virtual ~DocumentScreen() = default;
    virtual void openDocument(const DocumentRequest& request) = 0;
    // Asked before a request replaces what the screen holds: true keeps an
    // unsaved document there, the screen telling why as its close does.
    virtual bool keepsUnsavedDocument() { return false; }
};
