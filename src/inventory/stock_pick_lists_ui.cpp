/*
 * Drives a list that floats under a text box and passes the chosen row to onTake. The constructor
 * builds either an item tree over a filtered model or a batch tree filled by the caller, and one
 * event filter serves both the box and the list. Keys and double clicks end in take(), which hands
 * over the current row and hides the list. The owner sets onTake, next and itemMaster after
 * construction.
 */
#include "inventory/stock_pick_lists_ui.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>

#include "ui/entry_boxes_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "common/prompts.h"
#include "ui/tree_list_ui.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/stock_conversion.h"
#include "inventory/stock_pick.h"
#include "masters/item_list_model.h"
#include "ui/form_manager_ui.h"

namespace {}  // namespace

PickBox::PickBox(QWidget* form, QLineEdit* box, Kind kind, const char* listName, int gapTwips,
                 bool rightAligned)
    : QObject(form), form_(form), box_(box), kind_(kind), gap_(gapTwips), right_(rightAligned) {
    if (kind == Kind::Item) {
        items_ = new ItemListModel(gCompanyConn, StockItemPickSpec(), this);
        auto* v = new QTreeView(form);
        v->setModel(items_);
        v->setRootIsDecorated(false);
        v->setUniformRowHeights(true);
        // Enabling sorting sorts at once by the indicated column. Section -1 means none, so the
        // list keeps its order by name until a header is clicked.
        v->header()->setSortIndicator(-1, Qt::AscendingOrder);
        v->setSortingEnabled(true);
        const int widths[] = {900, 5000, 900, 1100, 800, 2200, 2200};
        for (int c = 0; c < 7; ++c) v->setColumnWidth(c, widths[c] / kTwipsPerPixel);
        list_ = v;
        // Focus returns to the box only when take() succeeded.
        QObject::connect(v, &QTreeView::doubleClicked, this, [this] {
            if (take()) box_->setFocus();
        });
    } else {
        auto* w = new QTreeWidget(form);
        w->setRootIsDecorated(false);
        w->setHeaderLabels(ItemBatchHeadings());
        w->header()->setSortIndicator(-1, Qt::AscendingOrder);
        w->setSortingEnabled(true);
        const int widths[] = {1200, 1000, 1000, 1000, 1500, 1000, 1000};
        for (int c = 0; c < 7; ++c) w->setColumnWidth(c, widths[c] / kTwipsPerPixel);
        list_ = w;
        QObject::connect(w, &QTreeWidget::itemDoubleClicked, this, [this] {
            if (take()) box_->setFocus();
        });
    }
    list_->setObjectName(QString::fromLatin1(listName));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->hide();
    // Both widgets report to the same eventFilter, which tells them apart by the watched object.
    list_->installEventFilter(this);
    box_->installEventFilter(this);
    // A list left open over the boxes would take what is typed or clicked next.
    CloseWhenLeft(list_, box_);
}

QTreeView* PickBox::itemList() const { return qobject_cast<QTreeView*>(list_); }
QTreeWidget* PickBox::batchList() const { return qobject_cast<QTreeWidget*>(list_); }

// Visibility is asked relative to the form, so the answer holds even while the form itself is not
// on screen.
bool PickBox::shown() const { return list_->isVisibleTo(form_); }

// Fits the list to its columns and the form. With columns totalling 900 on a form 800 wide, w is
// 924, cut to 792, and x is held at 4. With 146 pixels free below the box the height is 146; it
// never goes under 80 or over 220.
void PickBox::place() {
    const QPoint under = box_->mapTo(form_, QPoint(0, box_->height() + gap_ / kTwipsPerPixel));
    int w = 24;
    auto* header = kind_ == Kind::Item ? itemList()->header() : batchList()->header();
    for (int c = 0; c < header->count(); ++c) w += header->sectionSize(c);
    w = qMin(w, form_->width() - 8);
    int x = right_ ? under.x() + box_->width() - w : under.x();
    x = qBound(4, x, qMax(4, form_->width() - w - 4));
    const int h = qMax(80, qMin(220, form_->height() - under.y() - 4));
    list_->setGeometry(x, under.y(), w, h);
}

void PickBox::show() {
    place();
    list_->show();
    list_->raise();
    // A row already chosen is kept; otherwise the first becomes current, so that Enter has
    // something to take.
    if (!list_->currentIndex().isValid() && list_->model()->rowCount() > 0)
        list_->setCurrentIndex(list_->model()->index(0, 0));
}

void PickBox::hide() { list_->hide(); }

void PickBox::refilter() {
    // Only an item list has a model to filter; for a batch list this does nothing.
    if (!items_) return;
    try {
        items_->setFilter(box_->text().trimmed());
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error : ") + e.text(), Icon::Critical);
        return;
    }
    // The first match becomes current, so Enter in the box takes it without a visit to the list.
    if (items_->rowCount() > 0) list_->setCurrentIndex(items_->index(0, 0));
}

void PickBox::fillBatches(const QList<QStringList>& rows) {
    if (QTreeWidget* w = batchList()) FillTreeRows(w, rows);
}

int PickBox::rowCount() const { return list_->model()->rowCount(); }

// True means the list was open and is now closed, not that a row was handed over: an open item
// list without matches closes and still gives true. An empty batch list gives false and stays
// open.
bool PickBox::take() {
    if (!shown() || (kind_ == Kind::Batch && rowCount() == 0)) return false;
    const QModelIndex current = list_->currentIndex();
    if (current.isValid() && onTake) {
        const int row = current.row();
        if (items_)
            onTake(items_->codeAt(row), items_->textAt(row, 1));
        else
            onTake(batchList()->currentItem()->text(0), QString());
    }
    hide();
    return true;
}

// Returning true swallows the key; false lets the widget handle it as usual.
bool PickBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A key in the list that takes a row sends focus back to the box, not on to next.
    if (watched == list_)
        return PickListKey(static_cast<QKeyEvent*>(event), list_, box_, [this] {
            take();
            box_->setFocus();
        });
    if (IsEnterKey(key)) {
        if (box_->text().trimmed().isEmpty()) {
            show();
            return true;
        }
        // With the list hidden take() does nothing, so typed text stands as it is and focus still
        // moves on.
        take();
        if (next) next->setFocus();
        return true;
    }
    switch (key) {
        case Qt::Key_F4:
            show();
            return true;
        case Qt::Key_Escape:
            hide();
            return true;
        case Qt::Key_Down:
            if (shown()) list_->setFocus();
            // Down is swallowed only when there is an open list to enter.
            return shown();
        case Qt::Key_F10:
            if (!itemMaster) return false;
            FormManager::instance().open(QStringLiteral("frmProduct"));
            return true;
        default:
            return false;
    }
}
