#include "ui/document_frame_ui.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>

#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {
const QString kFrameNew = QStringLiteral("&New");
const QString kFrameSave = QStringLiteral("&Save");
}  // namespace

DocumentFrame::DocumentFrame(const char* name, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    computer_ = gComputerName;
}

bool DocumentFrame::entering() const { return new_ && new_->text() != kFrameNew; }

void DocumentFrame::showEntering(bool on) { new_->setText(on ? kFrameSave : kFrameNew); }

void DocumentFrame::documentButtons(QPushButton*& cmdnew, QPushButton*& cmdSavePrint,
                                   QPushButton*& cmdEdit, QPushButton*& cmdDelete,
                                   QPushButton*& cmdRefresh, QPushButton*& cmdLogOff) {
    cmdnew = new_ = NamedButton(this, kFrameNew, "cmdnew");
    cmdSavePrint = NamedButton(this, QStringLiteral("&Print"), "cmdSavePrint");
    cmdEdit = edit_ = NamedButton(this, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = delete_ = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdRefresh = NamedButton(this, QStringLiteral("&Refresh"), "cmdRefresh");
    cmdLogOff = NamedButton(this, QStringLiteral("E&xit"), "cmdLogOff");
    connect(cmdnew, &QPushButton::clicked, this, &DocumentFrame::cmdnew_Click);
    connect(cmdSavePrint, &QPushButton::clicked, this, &DocumentFrame::cmdSavePrint_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &DocumentFrame::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &DocumentFrame::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &DocumentFrame::cmdRefresh_Click);
    connect(cmdLogOff, &QPushButton::clicked, this, &QWidget::close);
}

QHBoxLayout* DocumentFrame::buttonRow(const QList<QPushButton*>& buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) {
        b->installEventFilter(this);
        row->addWidget(b);
    }
    return row;
}

QStatusBar* DocumentFrame::hintBar() {
    hintBar_ = new QStatusBar(this);
    hintBar_->setObjectName(QStringLiteral("St1"));
    hintBar_->setSizeGripEnabled(false);
    return hintBar_;
}

DocumentFrame::HeaderGrid DocumentFrame::headerGrid(QWidget* box) {
    return HeaderGrid{box, new QGridLayout(box)};
}

void DocumentFrame::HeaderGrid::put(int row, const QString& caption, QWidget* w, int span) {
    if (!caption.isEmpty()) grid->addWidget(new QLabel(caption, parent), row, column++);
    grid->addWidget(w, row, column, 1, span);
    column += span;
}

void DocumentFrame::captionsAbove(QGridLayout* grid,
                                  const QList<std::pair<QString, QWidget*>>& cells,
                                  QWidget* parent) {
    if (!parent) parent = grid->parentWidget();
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(cells[i].first, parent), 0, i);
        grid->addWidget(cells[i].second, 1, i);
    }
}

EntryWatch* DocumentFrame::watchTyping(const QString& question) {
    typed_ = new EntryWatch(this, question, windowTitle());
    typed_->watchAll(this);
    return typed_;
}

// --- What the screen has ------------------------------------------------------------

void DocumentFrame::partyBox(const PartyBox& p) {
    p.list->installEventFilter(this);
    // The boxes hold a party while the code box holds its code: typing in the
    // name empties the code, a pick or a name or code found fills it.
    const auto holds = [p] { return p.code && !p.code->text().trimmed().isEmpty(); };
    // A row picked: the screen takes it into the boxes; a list of names
    // leaves the code to the name's look-up.
    const auto pick = [p] {
        if (p.code) p.code->clear();
        p.take();
        if (p.code && p.code->text().trimmed().isEmpty() && !p.name->text().trimmed().isEmpty())
            p.lookUp();
    };
    connect(p.list, &QAbstractItemView::doubleClicked, this, pick);
    onKey(p.list, [p, pick](QKeyEvent* k) { return PickListKey(k, p.list, p.name, pick); });
    if (p.code)
        connect(p.name, &QLineEdit::textEdited, p.code, &QLineEdit::clear);
    if (p.code && p.byCode)
        onLeave(p.code, [this, p] {
            // Not while a message or another window takes the cursor.
            if (!leftInside_) return;
            // A code of no party leaves no name that would pass for its party.
            if (!p.code->text().trimmed().isEmpty() && !p.byCode()) p.name->clear();
        });
    const auto openList = [p] {
        if (p.open)
            p.open();
        else
            p.list->show();
    };
    onKey(p.name, [this, p, openList, holds, pick](QKeyEvent* k) {
        const int key = k->key();
        if (IsEnterKey(k)) {
            if (p.name->text().trimmed().isEmpty()) {
                openList();
                p.list->setFocus();
            } else {
                // A name being typed takes the list's row; a party held stays.
                if (!holds() && p.list->isVisible() && p.list->currentIndex().isValid()) pick();
                p.list->hide();
                if (QWidget* on = p.onward ? p.onward() : p.next) on->setFocus();
                // The screen looks the name up as the box is left; when the
                // cursor cannot move on, it is looked up here.
                if (p.name->hasFocus() && !holds()) p.lookUp();
            }
        } else if (key == Qt::Key_Down && p.list->isVisible()) {
            p.list->setFocus();
        } else if (key == Qt::Key_F4) {
            openList();
            p.list->setFocus();
        } else if (key == Qt::Key_Escape) {
            if (p.list->isVisible())
                p.list->hide();
            else if (p.escape)
                p.escape();
            else
                cancelOperation();
        } else if (key == Qt::Key_F10) {
            if (!p.master.isEmpty()) FormManager::instance().open(p.master);
        } else {
            return false;
        }
        return true;
    });
}

void DocumentFrame::itemBoxes(const ItemBoxes& b) {
    b.list->installEventFilter(this);
    connect(b.list, &QAbstractItemView::doubleClicked, this, [take = b.take] { take(); });
    onKey(b.list, [b](QKeyEvent* k) { return PickListKey(k, b.list, b.name, b.listPicked); });
    // Enter in a filled box looks the item up, in an empty one moves on.
    const auto lookUpOrOn = [this](QLineEdit* box, QWidget* on, std::function<void()> lookUp) {
        if (!box) return;
        onKey(box, [box, on, lookUp](QKeyEvent* k) {
            if (!IsEnterKey(k)) return false;
            if (box->text().trimmed().isEmpty())
                on->setFocus();
            else
                lookUp();
            return true;
        });
    };
    lookUpOrOn(b.barcode, b.code, b.byBarcode);
    lookUpOrOn(b.code, b.name, b.byCode);
    if (b.lookUpOnLeave) {
        if (b.code) onLeave(b.code, b.byCode);
        if (b.barcode) onLeave(b.barcode, b.byBarcode);
    }
    if (b.byName)
        onLeave(b.name, [b] {
            if (!b.list->hasFocus()) b.byName();
        });
    onKey(b.name, [b](QKeyEvent* k) {
        const int key = k->key();
        if (IsEnterKey(k)) {
            if (b.name->text().trimmed().isEmpty()) {
                b.openList();
                b.list->setFocus();
            } else {
                if (b.list->isVisible()) b.take();
                b.list->hide();
                if (b.nameEntered) b.nameEntered();
                b.qty->setFocus();
            }
        } else if (key == Qt::Key_Down || key == Qt::Key_F4) {
            if (!b.list->isVisible()) b.openList();
            b.list->setFocus();
        } else if (key == Qt::Key_Escape) {
            b.list->hide();
        } else if (key == Qt::Key_F10) {
            FormManager::instance().open(b.master);
        } else {
            return false;
        }
        return true;
    });
}

void DocumentFrame::quantityFlow(const QuantityFlow& f) {
    onKey(f.qty, [f](QKeyEvent* k) {
        if (IsEnterKey(k) && f.sizes && f.sizes->isChecked()) {
            f.detail->hide();  // the sizes carry their own details
            f.openSizes();
        } else if (IsEnterKey(k)) {
            f.detail->show();
            f.detailFirst->setFocus();
        } else if (k->key() == Qt::Key_F2 && f.detailF2) {
            f.detail->show();
            f.detailF2->setFocus();
        } else {
            return false;
        }
        return true;
    });
    onKey(f.free, [f](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        (f.rate->isEnabled() ? f.rate : f.disc)->setFocus();
        return true;
    });
    detail_ = f.detail;
    // The boxes go out of sight with the panel: back to the quantity.
    panels_ << std::pair<QWidget*, QWidget*>{f.detail, f.qty};
}

void DocumentFrame::pickBox(const BoxWithList& p) {
    p.list->installEventFilter(this);
    connect(p.list, &QAbstractItemView::doubleClicked, this, [take = p.take] { take(); });
    onKey(p.list, [p](QKeyEvent* k) { return PickListKey(k, p.list, p.box, p.take); });
    onKey(p.box, [p](QKeyEvent* k) {
        const int key = k->key();
        if (IsEnterKey(k) && p.box->text().trimmed().isEmpty()) {
            p.open();
        } else if (IsEnterKey(k)) {
            if (p.list->isVisible()) p.take();
            p.list->hide();
            p.next->setFocus();
        } else if (key == Qt::Key_F4) {
            p.open();
        } else if (key == Qt::Key_Escape) {
            p.list->hide();
            if (p.escapeTo) p.escapeTo->setFocus();
        } else if (key == Qt::Key_Down && p.list->isVisible()) {
            p.list->setFocus();
        } else if (key == Qt::Key_F10) {
            FormManager::instance().open(p.master);
        } else {
            return false;
        }
        return true;
    });
}

void DocumentFrame::batchList(QTreeWidget* list, std::function<void()> take, QWidget* back) {
    connect(list, &QTreeWidget::itemDoubleClicked, this, [take] { take(); });
    onKey(list, [list, take, back](QKeyEvent* k) {
        // Tab takes the batch as Enter does: the list never keeps it.
        if (IsEnterKey(k) || (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier)) {
            take();
        } else if (k->key() == Qt::Key_Escape) {
            list->hide();
            if (back) back->setFocus();
        } else {
            return false;
        }
        return true;
    });
}

void DocumentFrame::lineGrid(QTreeWidget* grid, std::function<void()> modify,
                             std::function<void()> remove) {
    connect(grid, &QTreeWidget::itemDoubleClicked, this, [modify] { modify(); });
    onKey(grid, [modify, remove](QKeyEvent* k) {
        if (IsEnterKey(k))
            modify();
        else if (k->key() == Qt::Key_Delete)
            remove();
        else
            return false;
        return true;
    });
}

QTreeView* DocumentFrame::itemPickList(QAbstractItemModel* model) {
    auto* list = new QTreeView(this);
    list->setObjectName(QStringLiteral("ListofItem"));
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnWidth(0, 1200 / kTwipsPerPixel);
    list->setColumnWidth(1, 4000 / kTwipsPerPixel);
    list->hide();
    return list;
}

void DocumentFrame::seriesKey(QLineEdit* series, const QList<QWidget*>& from) {
    for (QWidget* w : from)
        onKey(w, Qt::Key_F2, [series] {
            series->setEnabled(true);
            series->setFocus();
        });
}

void DocumentFrame::floatList(QWidget* list, QWidget* box, int width, int height) {
    list->installEventFilter(this);
    floats_[list] = {box, width, height};
}

void DocumentFrame::onLeave(QWidget* box, std::function<void()> f) { leaves_[box] = std::move(f); }

void DocumentFrame::onKey(QWidget* box, std::function<bool(QKeyEvent*)> f) {
    keys_[box] << std::move(f);
}

void DocumentFrame::onKey(QWidget* box, int key, std::function<void()> f) {
    onKey(box, [key, f = std::move(f)](QKeyEvent* k) {
        if (k->key() != key) return false;
        f();
        return true;
    });
}

void DocumentFrame::onClick(QWidget* w, std::function<void()> f) { clicks_[w] = std::move(f); }

std::optional<bool> DocumentFrame::screenEvent(QObject*, QEvent*) { return std::nullopt; }

bool DocumentFrame::told(const std::function<void()>& rule) {
    try {
        rule();
        return true;
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
}

bool DocumentFrame::deleteTold(const std::function<void()>& rule) {
    try {
        rule();
        return true;
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error  ") + e.text(), Icon::Critical);
        return false;
    }
}

void DocumentFrame::backToIdle(bool locked) {
    setEditDeleteByRights(locked);
    new_->setEnabled(true);
    showEntering(false);
}

void DocumentFrame::setEditDeleteByRights(bool locked) {
    edit_->setEnabled(!locked);
    delete_->setEnabled(!locked);
}

void DocumentFrame::proformaHints(const ProformaHintBoxes& b) {
    const QList<std::pair<QWidget*, QString>> shown = {
        {b.date, QStringLiteral("Entre Invoice Date")},
        {b.party, QStringLiteral("Entre Customer Name , Press F10 for New Customer, Press F4 for "
                                 "Select Customer")},
        {b.code, QStringLiteral("Enter Item Code or BarCode")},
        {b.name, QStringLiteral("Entre Item Name , Press F10 for New Item Entry, Press F4 for "
                                "Select Item From List")},
        {b.free, QStringLiteral("Enter Free Qty")},
        {b.rate, QStringLiteral("Enter Rate")},
        {b.disc, QStringLiteral("Enter Discount for This Item")},
        {b.total, QStringLiteral("Total Amount ")},
        {b.discRate, QStringLiteral("Enter Discount (%) on Bill Amount ")},
        {b.add, QStringLiteral("Press Entre for Add Record")},
        {b.modify, QStringLiteral("Selected Record And Press Entre for Modify  ")},
        {b.remove, QStringLiteral("Press Edit Button and Select Invoice Then Press Delete "
                                  "Button For Delete  ")},
        {b.cmdnew, QStringLiteral("Add New Performa Invoices ")},
        {b.edit, QStringLiteral("Press Entre and Select Invoice for Edit")},
        {b.del, QStringLiteral("Press Entre For Delete Invoice ")},
        {b.print, QStringLiteral("Press Enter for Save & Print  ")},
        {b.exit, QStringLiteral("Press Entre for Exit Performa Invoice")}};
    for (const auto& [box, hint] : shown) hints_[box] = hint;
}

DocumentFrame::TotalsRow DocumentFrame::totalsRow(
    const NumberKind& discKind, const QList<std::pair<QString, const char*>>& taxes) {
    TotalsRow t;
    t.sAmt = TotalBox(this, "txtSAmt");
    t.discLabel = NamedLabel(this, QStringLiteral("Discount @"), "Label16");
    t.discLabel->installEventFilter(this);
    t.discRate = new NumberBox(this, "txtDiscRate", discKind, this);
    onClick(t.discLabel, [box = t.discRate] { box->setFocus(); });
    t.discAmt = TotalBox(this, "txtDiscAmt");
    QList<std::pair<QWidget*, QWidget*>> cells = {
        {new QLabel(QStringLiteral("Sub Total"), this), t.sAmt},
        {t.discLabel, t.discRate},
        {new QLabel(QStringLiteral("Discount"), this), t.discAmt}};
    for (const auto& [caption, name] : taxes) {
        t.taxes << TotalBox(this, name);
        cells.append({new QLabel(caption, this), t.taxes.last()});
    }
    t.bAmt = TotalBox(this, "txtBamt");
    t.recAmt = new NumberBox(this, "txtRecAmt", NumberKind(), this);
    cells.append({new QLabel(QStringLiteral("Bill Total"), this), t.bAmt});
    cells.append({new QLabel(QStringLiteral("Rec Amt"), this), t.recAmt});
    t.grid = new QGridLayout;
    for (int i = 0; i < cells.size(); ++i) {
        t.grid->addWidget(cells[i].first, 0, i);
        t.grid->addWidget(cells[i].second, 1, i);
    }
    return t;
}

void DocumentFrame::openPickList(QAbstractItemView* list, const std::function<void()>& fill) {
    try {
        fill();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (list->model()->rowCount() > 0) list->setCurrentIndex(list->model()->index(0, 0));
    list->show();
    list->raise();
}

void DocumentFrame::takeListRow(QAbstractItemView* list, QLineEdit* box, int column) {
    const QModelIndex current = list->currentIndex();
    if (current.isValid()) box->setText(current.siblingAtColumn(column).data().toString());
    list->hide();
    box->setFocus();
}

void DocumentFrame::fillRows(QTreeWidget* list, const QList<QStringList>& rows) {
    list->clear();
    for (const QStringList& cells : rows) {
        auto* item = new QTreeWidgetItem(list);
        for (int c = 0; c < cells.size(); ++c) item->setText(c, cells[c]);
    }
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
}

int DocumentFrame::currentRow(QTreeWidget* grid, qsizetype count) {
    QTreeWidgetItem* i = grid->currentItem();
    if (!i || count == 0) return -1;
    const int row = grid->indexOfTopLevelItem(i);
    return row < 0 || row >= count ? -1 : row;
}

// --- Events -------------------------------------------------------------------------

bool DocumentFrame::eventFilter(QObject* watched, QEvent* event) {
    if (const auto answer = screenEvent(watched, event)) return *answer;
    auto* w = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (w && hintBar_) hintBar_->showMessage(hints_.value(w));
        break;
    case QEvent::FocusOut:
        leftInside_ = MovesOnInside(event);
        if (w && leaves_.contains(w)) leaves_.value(w)();
        break;
    case QEvent::Show:
        if (w && floats_.contains(w)) {
            const FloatPlace& f = floats_[w];
            ShowListUnder(w, f.box, f.width, f.height);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (w && clicks_.contains(w)) {
            clicks_.value(w)();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (w && keyPress(w, static_cast<QKeyEvent*>(event))) return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool DocumentFrame::keyPress(QWidget* w, QKeyEvent* k) {
    const bool enter = IsEnterKey(k);
    if (qobject_cast<QPushButton*>(w) && enter) {
        static_cast<QPushButton*>(w)->animateClick();
        return true;
    }
    for (const auto& f : keys_.value(w))
        if (f(k)) return true;
    if (k->key() == Qt::Key_Escape)
        for (const auto& [panel, back] : panels_)
            if (panel->isAncestorOf(w)) {
                panel->hide();
                back->setFocus();
                return true;
            }
    if (enter && next_.contains(w)) {
        next_.value(w)->setFocus();
        return true;
    }
    return false;
}

void DocumentFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    if (!enterMovesOn_ || !HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void DocumentFrame::closeEvent(QCloseEvent* event) {
    if (linesHeld()) {
        prompts().tell(kAppTitle, heldLinesText_, Icon::Information);
        if (heldLinesFocus_) heldLinesFocus_->setFocus();
        event->ignore();
        return;
    }
    // A document typed but holding no line yet is asked for, not dropped.
    if (typed_ && !typed_->acceptClose(event)) return;
    event->accept();
}
