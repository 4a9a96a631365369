#include "masters/item_barcode_panel_ui.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/product_barcodes.h"

ItemBarcodePanel::ItemBarcodePanel(ItemBoxes boxes, QObject* keys, QWidget* parent)
    : QGroupBox(QStringLiteral("Add Multi Bar Code"), parent), boxes_(boxes) {
    setObjectName(QStringLiteral("Frame2"));
    txtLotno = new QLineEdit(this);
    txtLotno->setObjectName(QStringLiteral("txtLotno"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setMaximumHeight(110);
    for (QWidget* w : {static_cast<QWidget*>(txtLotno), static_cast<QWidget*>(List1)}) {
        w->installEventFilter(keys);
        w->installEventFilter(this);
    }
    Command1 = NamedButton(this, QStringLiteral("Add"), "Command1");
    Command2 = NamedButton(this, QStringLiteral("Delete"), "Command2");
    Command3 = NamedButton(this, QStringLiteral("Close"), "Command3");
    auto* column = new QVBoxLayout(this);
    column->addWidget(txtLotno);
    column->addWidget(List1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
    column->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &ItemBarcodePanel::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ItemBarcodePanel::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &ItemBarcodePanel::Command3_Click);
    hide();
}

void ItemBarcodePanel::load() {
    List1->clear();
    try {
        const QStringList codes = ItemBarcodes(gCompanyConn, boxes_.code->text());
        if (!codes.isEmpty()) boxes_.barcode->setText(codes.first());
        List1->addItems(codes);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void ItemBarcodePanel::toggle() {
    if (!isHidden()) {
        hide();
        return;
    }
    load();
    show();
}

void ItemBarcodePanel::toggleWithCursor() {
    toggle();
    if (isHidden())
        boxes_.barcode->setFocus();
    else if (txtLotno->isEnabled())
        txtLotno->setFocus();
    else
        List1->setFocus();
}

void ItemBarcodePanel::Command1_Click() {
    try {
        if (const auto refusal =
                AddItemBarcode(gCompanyConn, boxes_.code->text(), txtLotno->text())) {
            prompts().tell(kAppTitle, refusal->message);
            if (BarcodeField(refusal->field) == BarcodeField::Name)
                boxes_.name->setFocus();
            else
                txtLotno->setFocus();
            return;
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    txtLotno->clear();
    load();
}

void ItemBarcodePanel::Command2_Click() {
    QListWidgetItem* item = List1->currentItem();
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure you want to Delete this Code ?")) !=
        Answer::Yes)
        return;
    try {
        DeleteItemBarcode(gCompanyConn, boxes_.code->text(), item ? item->text() : QString());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    delete item;  // the list no longer offers a barcode that is gone
    prompts().tell(kAppTitle, QStringLiteral("Barcode deleted."));
}

void ItemBarcodePanel::Command3_Click() {
    hide();
    boxes_.barcode->setFocus();
}

bool ItemBarcodePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Command3_Click();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
