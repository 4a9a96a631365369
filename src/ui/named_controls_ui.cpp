#include "ui/named_controls_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

QPushButton* NamedButton(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QCheckBox* NamedCheck(QWidget* parent, const QString& caption, const char* name) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QRadioButton* NamedRadio(QWidget* parent, const QString& caption, const char* name) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QLatin1String(name));
    return o;
}

QDateEdit* NamedDatePicker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

QTimeEdit* NamedTimePicker(QWidget* parent, const char* name) {
    auto* t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

QLabel* NamedLabel(QWidget* parent, const QString& text, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* NamedEdit(QWidget* parent, const char* name, QObject* filter) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (filter) e->installEventFilter(filter);
    return e;
}

QComboBox* NamedCombo(QWidget* parent, const char* name, bool editable, QObject* filter) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    if (filter) c->installEventFilter(filter);
    return c;
}

QLineEdit* ShownOnlyBox(QWidget* parent, const char* name) {
    QLineEdit* e = NamedEdit(parent, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QLineEdit* TotalBox(QWidget* parent, const char* name) {
    QLineEdit* e = ShownOnlyBox(parent, name);
    e->setAlignment(Qt::AlignRight);
    return e;
}

void SetChoices(QComboBox* box, const QStringList& items) {
    box->clear();
    box->addItems(items);
    box->setCurrentText(QString());
}
