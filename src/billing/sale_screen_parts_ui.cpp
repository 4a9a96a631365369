#include "billing/sale_screen_parts_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "billing/sale_bill.h"
#include "ui/entry_boxes_ui.h"

void ShowFigure(NumberBox* box, double v) {
    if (box->value() != v) box->setText(FigureText(v));
}

std::function<void()> FocusStep(QWidget* box) {
    return [box] { box->setFocus(); };
}

BoxFields& BoxFields::text(QLineEdit* box, QString* field, Way way) {
    if (way != Out) in_ << [box, field] { *field = box->text(); };
    if (way != In) out_ << [box, field] { box->setText(*field); };
    return *this;
}

BoxFields& BoxFields::textKept(QLineEdit* box, QString* field) {
    in_ << [box, field] { *field = box->text(); };
    out_ << [box, field] {
        if (box->text() != *field) box->setText(*field);
    };
    return *this;
}

BoxFields& BoxFields::figure(NumberBox* box, double* field, Way way) {
    if (way != Out) in_ << [box, field] { *field = box->number(); };
    if (way != In) out_ << [box, field] { ShowFigure(box, *field); };
    return *this;
}

BoxFields& BoxFields::choice(QComboBox* box, QString* field, Way way) {
    if (way != Out) in_ << [box, field] { *field = box->currentText(); };
    if (way != In) out_ << [box, field] { box->setCurrentText(*field); };
    return *this;
}

BoxFields& BoxFields::figureText(QLineEdit* box, const double* field) {
    out_ << [box, field] { box->setText(FigureText(*field)); };
    return *this;
}

BoxFields& BoxFields::label(QLabel* label, const QString* field) {
    out_ << [label, field] { label->setText(*field); };
    return *this;
}

void BoxFields::pull() const {
    for (const auto& f : in_) f();
}

void BoxFields::push() const {
    for (const auto& f : out_) f();
}

bool SaleLineChain::key(QWidget* w, int key) const {
    if (w != qty && w != free && w != rate && w != disc) return false;
    if (key == Qt::Key_Escape) {
        drop();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (w == qty)
        free->setFocus();
    else if (w == free)
        (rate->isEnabled() ? rate : disc)->setFocus();
    else if (w == rate)
        disc->setFocus();
    else
        add->setFocus();
    return true;
}
