/*
 * Collects the limits for the fast-moving report and helps the user to name a product. The limits
 * are handed over as typed through fillSettings, next to the settings that DumpFastScreen gathers.
 * Each edit of the product box reaches productChanged, which looks the name up in the database and
 * opens the pick list when there is no such item; a pick writes the name back into the box.
 */
#include "reports/frmFastMoving.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/stock_pick_lists_ui.h"
#include "masters/item_list_model.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmFastMoving::frmFastMoving(QWidget* parent)
    : DumpFastScreen("frmFastMoving", QStringLiteral("Fast Moving Item"), DumpFastKind::Fast,
                     parent) {
    // Created first because both buildShared and the pick list take this box as an argument.
    txtProduct = NamedEdit(this, "txtProduct");
    buildShared(QStringLiteral("Sold  Since Last Days"), QStringLiteral("Select Product"),
                txtProduct);
    lblQty = NamedLabel(this, QStringLiteral("Sale Qty >="), "lblQty");
    txtQty = NamedEdit(this, "txtQty");
    lblQty->setBuddy(txtQty);
    lblAmount = NamedLabel(this, QStringLiteral("Sale Amount  >="), "lblAmount");
    txtAmount = NamedEdit(this, "txtAmount");
    lblAmount->setBuddy(txtAmount);
    ChkOr = NamedCheck(this, QStringLiteral("Or"), "ChkOr");
    ListofItem = new PickBox(this, txtProduct, PickBox::Kind::Item, "ListofItem", 30);
    // cmdOk is set up by buildShared, so this assignment must stay after that call.
    ListofItem->next = cmdOk;
    // Writing the name fires productChanged once more; its lookup then finds the item and returns
    // without reopening the list.
    ListofItem->onTake = [this](const QString&, const QString& name) { txtProduct->setText(name); };

    auto* boxes = new QGridLayout;
    boxes->addWidget(lblDays, 0, 0);
    boxes->addWidget(txtLDays, 0, 1, Qt::AlignLeft);
    boxes->addWidget(lblQty, 1, 0);
    boxes->addWidget(txtQty, 1, 1, Qt::AlignLeft);
    boxes->addWidget(ChkOr, 2, 0, 1, 2);
    boxes->addWidget(lblAmount, 3, 0);
    boxes->addWidget(txtAmount, 3, 1, Qt::AlignLeft);
    boxes->addWidget(chkCompany, 4, 0);
    boxes->addWidget(txtProduct, 4, 1);
    boxes->addWidget(chkPrintDetail, 5, 0, 1, 2);
    boxes->setColumnStretch(1, 1);
    // The sizes are in twips and are divided down to pixels, as is the form size below.
    for (QLineEdit* e : {txtLDays, txtQty, txtAmount}) e->setFixedWidth(1200 / kTwipsPerPixel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PB1, 1);
    buttons->addStretch(0);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes);
    v->addWidget(Frame1);
    v->addStretch(1);
    v->addLayout(buttons);
    setTabOrder(txtLDays, txtQty);
    setTabOrder(txtQty, ChkOr);
    setTabOrder(ChkOr, txtAmount);
    setTabOrder(txtAmount, chkCompany);
    setTabOrder(chkCompany, txtProduct);
    setTabOrder(txtProduct, chkPrintDetail);
    setTabOrder(chkPrintDetail, Screen);
    setTabOrder(Screen, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    resize(6000 / kTwipsPerPixel, 5600 / kTwipsPerPixel);

    connect(txtProduct, &QLineEdit::textChanged, this, &frmFastMoving::productChanged);
    txtLDays->setFocus();
}

void frmFastMoving::fillSettings(DumpFastSettings& s) const {
    // The check box decides whether the amount limit counts; both texts are passed on unparsed in
    // either case.
    s.amountLimit = ChkOr->isChecked();
    s.qtyText = txtQty->text();
    s.amountText = txtAmount->text();
}

// This runs a query per change of text: typing "Tab" looks up "T", "Ta" and "Tab" in turn, and the
// list opens at each step that is not the full name of an item.
void frmFastMoving::productChanged(const QString& text) {
    try {
        // An emptied box lists every item again when Enter shows the list.
        if (text.isEmpty()) {
            ListofItem->refilter();
            return;
        }
        // One row is enough to prove that the name exists, hence the LIMIT 1; the id itself is not
        // used.
        const bool exact =
            gCompanyConn
                .rows(QStringLiteral("SELECT id FROM Product WHERE IName = ? LIMIT 1"), {text})
                .size() > 0;
        if (exact) return;
    } catch (const AppError& e) {
        // When the lookup fails it is unknown whether the item exists, so the list is not opened.
        TellError(e.text());
        return;
    }
    // No item of that name: the list at the items that begin with it.
    ListofItem->refilter();
    ListofItem->show();
    // With no matching item the current index is made invalid, so that no row counts as chosen.
    if (ListofItem->rowCount() == 0) ListofItem->list()->setCurrentIndex(QModelIndex());
}
