/*
 * Builds the panel's grid of captions and entry boxes and lets a caption be edited in place. The
 * constructor creates every widget once and leaves the panel hidden. One floating line edit serves
 * all the extra labels: eventFilter catches the double click, editCaption lays the edit over that
 * label and remembers it, and a later Enter reaches saveCaption, which stores the text and updates
 * the label.
 */
#include "masters/item_details_panel_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/item_captions.h"

ItemDetailsPanel::ItemDetailsPanel(QObject* keys, QWidget* parent)
    : QGroupBox(QStringLiteral("Other details / nutrition facts"), parent) {
    setObjectName(QStringLiteral("Frame4"));
    auto* grid = new QGridLayout(this);
    auto combo = [this, keys](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->installEventFilter(keys);
        return c;
    };
    txtAgeCategory = combo("txtAgeCategory");
    txtProductfor = combo("txtProductfor");
    grid->addWidget(new QLabel(QStringLiteral("Age Category"), this), 0, 0);
    grid->addWidget(txtAgeCategory, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Product for"), this), 0, 2);
    grid->addWidget(txtProductfor, 0, 3);
    // saveCaption passes these object names to SaveLabelCaption, so their order decides which
    // caption belongs to which box.
    const char* labelNames[6] = {"Label25", "Label24", "Label20", "Label23", "Label22", "Label21"};
    for (int i = 0; i < 6; ++i) {
        extraLabels[i] = new QLabel(QStringLiteral("Extra%1").arg(i + 1), this);
        extraLabels[i]->setObjectName(QLatin1String(labelNames[i]));
        extraLabels[i]->installEventFilter(this);
        txtExtra[i] = NamedEdit(this, "", keys);
        txtExtra[i]->setObjectName(QStringLiteral("txtExtra%1").arg(i + 1));
        // Two pairs share a row: i = 3 gives row 2, with the label in column 2 and its edit in
        // column 3.
        grid->addWidget(extraLabels[i], 1 + i / 2, (i % 2) * 2);
        grid->addWidget(txtExtra[i], 1 + i / 2, (i % 2) * 2 + 1);
    }
    for (int i = 0; i < 5; ++i) {
        txtCRate[i] = new QLabel(QStringLiteral("Sale Rate"), this);
        txtCRate[i]->setObjectName(QStringLiteral("txtCRate%1").arg(i + 1));
        txtRate[i] = new NumberBox(this, "", NumberKind(), keys);
        txtRate[i]->setObjectName(QStringLiteral("txtRate%1").arg(i + 1));
        // Rates follow the three rows of extras: i = 4 lands in row 6, just above Close.
        grid->addWidget(txtCRate[i], 4 + i / 2, (i % 2) * 2);
        grid->addWidget(txtRate[i], 4 + i / 2, (i % 2) * 2 + 1);
    }
    Command6 = NamedButton(this, QStringLiteral("Close"), "Command6");
    grid->addWidget(Command6, 7, 3);
    connect(Command6, &QPushButton::clicked, this, &QWidget::hide);
    txtCap = new QLineEdit(this);
    txtCap->setObjectName(QStringLiteral("txtCap"));
    txtCap->installEventFilter(keys);
    // Qt runs the filter installed last first, so the panel takes Enter and Escape here before the
    // form's key filter sees them.
    txtCap->installEventFilter(this);
    txtCap->hide();
    hide();
}

void ItemDetailsPanel::editCaption(QLabel* label) {
    captionLabel_ = label;
    // The edit is outside the grid layout, so it is placed by hand; label and edit share this
    // parent, hence the same coordinates. A label 60 wide gets an edit of 120, one of 200 keeps
    // 200.
    txtCap->setGeometry(label->x(), label->y(), std::max(label->width(), 120), txtCap->height());
    txtCap->setText(label->text());
    txtCap->show();
    txtCap->raise();
    txtCap->setFocus();
    txtCap->selectAll();
}

void ItemDetailsPanel::saveCaption() {
    if (!captionLabel_) return;
    try {
        SaveLabelCaption(gMainConn, kProductCaptionPage, captionLabel_->objectName(),
                         txtCap->text());
        // Reached only when the save did not throw; after an AppError the label keeps its old
        // text, though the edit still closes.
        captionLabel_->setText(txtCap->text());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    txtCap->hide();
}

bool ItemDetailsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QLabel* l : extraLabels)
            if (watched == l) {
                editCaption(l);
                return true;
            }
    } else if (watched == txtCap && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEnterKey(key)) {
            saveCaption();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            txtCap->hide();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}
