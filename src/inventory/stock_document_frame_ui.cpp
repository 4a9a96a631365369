/*
 * Builds the barcode, item, batch and stock boxes of a stock document line and ties focus, typing
 * and Enter to their pick lists. A typed or picked item name settles the hidden code when the name
 * box is left, and that code then decides which batches are listed. A barcode fills item, batch
 * and stock in one go. The focus hooks switch enterAsTab_, which keyPressEvent reads to decide who
 * handles a key. lineBoxes has to run before the look-ups, since it creates the boxes and pick
 * lists they use.
 */
#include "inventory/stock_document_frame_ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/stock_adjustment.h"
#include "inventory/stock_conversion.h"
#include "inventory/stock_pick.h"
#include "inventory/stock_pick_lists_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"

StockDocumentFrame::StockDocumentFrame(const char* name, const QString& caption, QWidget* parent)
    : DocumentFrame(name, caption, parent) {}

void StockDocumentFrame::lineBoxes(QWidget* box, QWidget* stockBox, QWidget* afterBatch,
                                   bool inStockOnly) {
    // Kept for later, because the batch list is refilled long after this call, whenever the batch
    // box gets the cursor or the item name is left.
    inStockOnly_ = inStockOnly;
    txtBarcode = NamedEdit(box, "txtBarcode", this);
    aIName = NamedEdit(box, "aIName", this);
    aICode = NamedEdit(box, "aICode", this);
    aICode->hide();
    BCap = NamedLabel(box, QStringLiteral("Batch"), "BCap");
    aBHNo = NamedEdit(box, "aBHNo", this);
    txtCQty = ShownOnlyBox(stockBox, "txtCQty");

    // The pick lists see the keys before the frame does.
    itemPick_ = itemPick(aIName, aICode, "ListofItem", aBHNo);
    ListofItem = itemPick_->itemList();
    ListofItem->installEventFilter(this);
    batchPick_ = batchPick(aBHNo, "lVBatch", afterBatch);
    lVBatch = batchPick_->batchList();
    listOnTyping(aIName, itemPick_);

    // Off while the cursor is in these boxes, so Enter reaches the pick list; leaving the item
    // name for another box turns it on again below.
    enterAsTabIn({aIName, aBHNo, ListofItem}, false);
    onEnter(aBHNo, [this] { fillBatchList(); });
    onLeave(aIName, [this] {
        // Going from the name into its own list is still choosing an item, so the half-typed name
        // is not looked up yet.
        if (QApplication::focusWidget() == ListofItem) return;
        enterAsTab_ = true;
        leaveItemName();
    });
    onLeave(aBHNo, [this] {
        if (QApplication::focusWidget() != lVBatch) batchLeft();
    });
    onKey(txtBarcode, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        aIName->setFocus();
        return true;
    });
    onLeave(txtBarcode, [this] { leaveBarcode(); });
}

PickBox* StockDocumentFrame::itemPick(QLineEdit* name, QLineEdit* code, const char* listName,
                                      QWidget* next) {
    auto* pick = new PickBox(this, name, PickBox::Kind::Item, listName, 50);
    pick->next = next;
    pick->itemMaster = true;
    // setText does not emit textEdited, so filling the name from the list does not start the
    // search in listOnTyping again.
    pick->onTake = [name, code](const QString& c, const QString& n) {
        code->setText(c);
        name->setText(n);
    };
    return pick;
}

PickBox* StockDocumentFrame::batchPick(QLineEdit* box, const char* listName, QWidget* next,
                                       bool rightAligned) {
    auto* pick = new PickBox(this, box, PickBox::Kind::Batch, listName, 60, rightAligned);
    pick->next = next;
    pick->onTake = [box](const QString& bhno, const QString&) { box->setText(bhno); };
    return pick;
}

void StockDocumentFrame::listOnTyping(QLineEdit* name, PickBox* pick) {
    connect(name, &QLineEdit::textEdited, this, [name, pick](const QString& text) {
        if (text.isEmpty()) return;
        try {
            // A text that already names an item exactly needs no list.
            if (StockItemByName(gCompanyConn, text).found) return;
        } catch (const AppError& e) {
            prompts().tell(kAppTitle, QStringLiteral("Error : ") + e.text(), Icon::Critical);
            return;
        }
        showPick(pick, name);
    });
}

void StockDocumentFrame::showPick(PickBox* pick, QLineEdit* name) {
    // Filtering comes before showing, so the list does not open on the rows of the previous text.
    pick->refilter();
    if (!name->text().trimmed().isEmpty()) pick->show();
}

void StockDocumentFrame::fillBatchList() {
    try {
        batchPick_->fillBatches(ItemBatchRows(gCompanyConn, aICode->text(), inStockOnly_));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void StockDocumentFrame::leaveItemName() {
    try {
        const StockItem it = StockItemByName(gCompanyConn, aIName->text());
        if (it.found) {
            // Both boxes take the stored code and name before itemNamed runs, so an override can
            // read them.
            aICode->setText(it.icode);
            aIName->setText(it.iname);
            itemNamed(it);
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
    fillBatchList();
}

void StockDocumentFrame::leaveBarcode() {
    try {
        const AdjBarcodeHit h = AdjBatchOfBarcode(gCompanyConn, txtBarcode->text());
        // An unknown barcode leaves the boxes and cqty_ as they were.
        if (!h.found) return;
        aIName->setText(h.iname);
        aICode->setText(h.icode);
        aBHNo->setText(h.bhno);
        cqty_ = h.curQty;
        txtCQty->setText(PlainNumber(h.curQty));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void StockDocumentFrame::onEnter(QWidget* box, std::function<void()> f) {
    // Hooks add up per box and run in the order they were added: aBHNo first turns Enter as Tab
    // off, then fills its batch list.
    enters_[box] << std::move(f);
}

void StockDocumentFrame::enterAsTabIn(const QList<QWidget*>& boxes, bool on) {
    for (QWidget* b : boxes) onEnter(b, [this, on] { enterAsTab_ = on; });
}

std::optional<bool> StockDocumentFrame::screenEvent(QObject* watched, QEvent* event) {
    // A message box or another window taking the cursor leaves no box.
    if (event->type() == QEvent::FocusOut && !MovesOnInside(event)) return false;
    // The value is a copy of the list, so a hook may register another one without disturbing this
    // loop. A watched object that is no widget gives a null key and runs nothing.
    if (event->type() == QEvent::FocusIn)
        for (const auto& f : enters_.value(qobject_cast<QWidget*>(watched))) f();
    return std::nullopt;
}

void StockDocumentFrame::keyPressEvent(QKeyEvent* event) {
    const bool onButton = qobject_cast<QPushButton*>(focusWidget()) != nullptr;
    // Escape and keys on a focused button reach the document frame even while Enter as Tab is off;
    // other keys then skip its handling and go straight to QWidget.
    if (event->key() == Qt::Key_Escape || enterAsTab_ || onButton)
        DocumentFrame::keyPressEvent(event);
    else
        QWidget::keyPressEvent(event);
}
