/*
 * Gives the sale screens their shared widget work. Boxes are tied to model fields through two
 * lists of closures that pull() and push() run later, while the key handlers move the focus and
 * report whether they took the key, so the caller can let other keys through. The remaining
 * helpers drop a filled pick list under its box and prepare the context of a save. Widgets and
 * fields are held as plain pointers and have to outlive the closures.
 */
#include "billing/sale_screen_parts_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "billing/sale_bill.h"
#include "common/clock.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "ui/form_manager_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/pick_list_ui.h"

void ShowFigureKept(NumberBox* box, double v) {
    if (box->value() != v) box->setText(FigureText(v));
}

bool SaleItemNameKeys::key(int key) const {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (name->text().trimmed().isEmpty()) {
            openList();
        } else {
            // named runs before the focus moves, so whatever it shows or hides is settled when
            // extraPanel's visibility is tested on the next line.
            if (named) named();
            (extraPanel->isVisible() ? extra : qty)->setFocus();
        }
    } else if (key == Qt::Key_Escape) {
        closeList();
        code->setFocus();
    } else if (key == Qt::Key_Down && list->isVisible()) {
        list->setFocus();
    } else if (key == Qt::Key_F4) {
        showList();
    } else if (key == Qt::Key_F10) {
        FormManager::instance().open(QStringLiteral("frmProduct"));
    } else {
        return false;
    }
    return true;
}

std::function<void()> FocusStep(QWidget* box) {
    return [box] { box->setFocus(); };
}

BoxFields& BoxFields::text(QLineEdit* box, QString* field, Way way) {
    // Both adds a closure to each list, In only to in_, Out only to out_. The closures keep
    // pointers, so they work on the values at the time of the pull or push, not of the tying.
    if (way != Out) in_ << [box, field] { *field = box->text(); };
    if (way != In) out_ << [box, field] { box->setText(*field); };
    return *this;
}

BoxFields& BoxFields::texts(Texts boxes, Way way) {
    for (const auto& [box, field] : boxes) text(box, field, way);
    return *this;
}

BoxFields& BoxFields::figures(Figures boxes, Way way) {
    for (const auto& [box, field] : boxes) figure(box, field, way);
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
    if (way != In) out_ << [box, field] { ShowFigureKept(box, *field); };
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

BoxFields& BoxFields::label(QLabel* label, QString* field, Way way) {
    if (way != Out) in_ << [label, field] { *field = label->text(); };
    if (way != In) out_ << [label, field] { label->setText(*field); };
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

void DropListUnder(QTreeWidget* list, QWidget* box, QWidget* screen,
                   const std::function<QList<QStringList>()>& rows) {
    list->clear();
    // rows() builds its whole result before the first item is made, so a failed read leaves the
    // list empty and it is hidden below.
    try {
        for (const QStringList& row : rows()) new QTreeWidgetItem(list, row);
    } catch (const AppError&) {
    }
    if (list->topLevelItemCount() == 0) {
        list->hide();
        return;
    }
    list->setCurrentItem(list->topLevelItem(0));
    // The box's corner is mapped into the screen's coordinates. On a screen 800 wide the list is
    // 780 wide and starts at x = 10 at most, which keeps 10 pixels free at the right.
    const QPoint at = box->mapTo(screen, QPoint(0, box->height() + 3));
    const int w = qMin(900, screen->width() - 20);
    list->setGeometry(qMin(at.x(), screen->width() - w - 10), at.y(), w, 300);
    CloseWhenLeft(list, box);
    list->show();
    list->raise();
}

void FillSaveContext(SaveContext& ctx, Parameters& params) {
    ctx.mainDb = gMainConn;
    params = LoadParameters(gMainConn, gInstDir);
    // ctx points at the caller's params, not at a copy, so params has to live as long as ctx is
    // used.
    ctx.params = &params;
    ctx.userName = gUserName;
    ctx.now = Now();
}
