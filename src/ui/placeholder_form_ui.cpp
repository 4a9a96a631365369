#include "ui/placeholder_form_ui.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderForm::PlaceholderForm(const QString& formName, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(formName);
    setWindowTitle(formName);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("%1 is not available yet.").arg(formName), this));
    resize(420, 160);
}

QWidget* MakePlaceholderForm(const QString& formName, QWidget* parent) {
    return new PlaceholderForm(formName, parent);
}

QWidget* OpenPlaceholderForm(const QString& formName, QWidget* parent) {
    QWidget* w = MakePlaceholderForm(formName, parent);
    w->show();
    return w;
}
