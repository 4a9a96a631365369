#pragma once
#include <QList>
#include <QWidget>

#include "ui/document_opener.h"

// The window of a form that is not built yet. It records the documents other
// forms ask it to open, so that their hand-over can be seen before it lands.
class PlaceholderForm : public QWidget, public DocumentScreen {
public:
    explicit PlaceholderForm(const QString& formName, QWidget* parent = nullptr);
    void openDocument(const DocumentRequest& request) override { received_ << request; }
    const QList<DocumentRequest>& received() const { return received_; }

private:
    QList<DocumentRequest> received_;
};

// A window for a form that is not built yet, titled with the form's name.
QWidget* OpenPlaceholderForm(const QString& formName, QWidget* parent = nullptr);
// The same window, not shown yet (the form manager places it).
QWidget* MakePlaceholderForm(const QString& formName, QWidget* parent = nullptr);
