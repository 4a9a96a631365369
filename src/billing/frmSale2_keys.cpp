// The standard billing screen's key map and focus steps.
#include "billing/frmSale2.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

#include "common/clock.h"
#include "common/dates.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/item_list_model.h"
#include "masters/salesmen.h"

// Sorts the watched widgets' events. A press on Label27 toggles the credit notes and is swallowed,
// and a key press is swallowed only when onKey claims it. Focus changes are acted on but still
// passed on, so the widget does its own focus work too. An empty result means the event is not
// settled here.
std::optional<bool> frmSale2::screenEvent(QObject* watched, QEvent* event) {
    if (watched == Label27 && event->type() == QEvent::MouseButtonPress) {
        toggleCreditNotes();
        return true;
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (onKey(watched, k->key(), k->modifiers())) return true;
            break;
        }
        case QEvent::FocusIn:
            onFocusIn(watched);
            break;
        case QEvent::FocusOut:
            onFocusOut(watched, event);
            break;
        default:
            break;
    }
    return std::nullopt;
}

// Returns true when the key has been used up, false to let the widget have it. onBillKey is asked
// first, then the entry line's chain, then the branches below by widget. Once a branch matches the
// widget, no later branch is tried, so a key it does not claim falls through to the final false.
bool frmSale2::onKey(QObject* w, int key, Qt::KeyboardModifiers) {
    if (onBillKey(w, key)) return true;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool esc = key == Qt::Key_Escape;
    // The entry boxes after the name: Enter moves on (the discount to the
    // line's remark, the remark to Add), Esc drops the line.
    const auto drop = [this] {
        // The line is cleared before the focus moves, because moving it can run onFocusOut for the
        // box being left, and that step pulls the boxes into the model.
        ClearItemLine();
        txtICode->setFocus();
    };
    auto* box = qobject_cast<QWidget*>(w);
    if (SaleLineChain{txtQty, txtFree, txtRate, txtDisc, txtIRemark, drop}.key(box, key))
        return true;
    // Catches the remark box's Enter and Esc when the chain has not claimed them. Esc shares the
    // chain's own drop step.
    if (w == txtIRemark && (enter || esc)) {
        if (esc) drop(); else cmdAdd->setFocus();
        return true;
    }
    if (w == txtBillno) {
        // Enter goes to the date, or straight to the customer name when the date is disabled,
        // since a disabled widget cannot take the focus.
        if (enter) {
            (aVdate->isEnabled() ? static_cast<QWidget*>(aVdate) : txtAcName)->setFocus();
            return true;
        }
        if (key == Qt::Key_F8) {
            // Must be enabled first: setFocus does nothing useful on a disabled box.
            txtSR->setEnabled(true);
            txtSR->setFocus();
            return true;
        }
        if (esc) {
            cmdRefresh->setFocus();
            return true;
        }
    } else if (w == txtSR && enter) {
        txtBillno->setFocus();
        return true;
    } else if (w == aVdate && (enter || esc)) {
        (enter ? static_cast<QWidget*>(txtAcName) : cmdRefresh)->setFocus();
        return true;
    } else if (w == txtAcNo && (enter || esc)) {
        (enter ? static_cast<QWidget*>(txtAcName) : cmdnew)->setFocus();
        return true;
    } else if (w == txtICode) {
        if (enter) {
            txtIName->setFocus();
            return true;
        }
        if (esc) {
            cmdnew->setFocus();
            return true;
        }
    } else if (w == txtIName) {
        const auto show = [this] { showItemList(); };
        if (SaleItemNameKeys{txtIName, ListofItem, txtICode, Extra_pt, txtExtra, txtQty, show, show,
                             [this] { hideItemList(); },
                             [this] {
                                 // With the list hidden there is no visible row to choose, so this
                                 // step does nothing.
                                 if (ListofItem->isVisible()) chooseItem();
                             }}
                .key(key))
            return true;
    } else if (w == ListofItem) {
        if (enter) {
            chooseItem();
            return true;
        }
        if (esc) {
            hideItemList();
            // Hiding the list takes the focus off it, so the name box is given it back explicitly.
            txtIName->setFocus();
            return true;
        }
    } else if (w == txtExtra && enter) {
        txtQty->setFocus();
        return true;
    } else if (w == txtQty && key == Qt::Key_F6) {
        // txtQty is also in the chain above, so F6 gets here only when the chain leaves it alone.
        showBatchFrame();
        return true;
    } else if (w == lVBatch) {
        if (enter) {
            chooseBatch();
            return true;
        }
        if (esc) {
            hideBatchFrame();
            return true;
        }
    } else if (w == txtBatchFilter) {
        if (key == Qt::Key_Down) {
            lVBatch->setFocus();
            return true;
        }
        if (esc) {
            hideBatchFrame();
            return true;
        }
    } else if (w == txtSearch || w == MSGRID) {
        if (esc) {
            // Clicks the button instead of hiding the frame, so that its handler also unticks
            // Check1 and puts the cursor in txtICode.
            Command8->click();
            return true;
        }
        if (enter) {
            // Enter works in two steps: in the search box it fills the grid and moves there, and
            // in the grid it adds the current row. LoadSaledetails preselects the first sold line,
            // so a second Enter can take it.
            if (w == txtSearch) {
                LoadSaledetails();
                MSGRID->setFocus();
            } else {
                Command3_Click();
            }
            return true;
        }
    } else if ((w == LV1 || w == LV2) && enter) {
        // The comparison above has settled that w is one of the two trees, so the static cast
        // holds. The letter tells loadLineBack which of them the line came from: S for LV1, L for
        // LV2.
        loadLineBack(static_cast<QTreeWidget*>(w),
                     w == LV1 ? QStringLiteral("S") : QStringLiteral("L"));
        return true;
    } else if (auto* b = qobject_cast<QPushButton*>(w); b && enter) {
        // Comes last so that named widgets go first. Returning true keeps the button from also
        // handling the same Enter, which could click it twice.
        b->click();
        return true;
    }
    return false;
}

// Selects the text, sets the hint for the widget and, for the quantity and free boxes, runs a
// model step on arrival.
void frmSale2::onFocusIn(QObject* w) {
    if (auto* box = qobject_cast<QLineEdit*>(w)) box->selectAll();
    if (w == txtDOB || w == txtDOA) {
        // MV1 serves both date boxes, so the one that opened it is remembered here.
        dateBoxForCalendar_ = qobject_cast<QWidget*>(w);
        MV1->show();
    }
    if (w == txtBillno)
        setHint(QStringLiteral("Enter Bill No"));
    else if (w == aVdate)
        setHint(QStringLiteral("Entre Invoice Date"));
    else if (w == txtAcName)
        setHint(
            QStringLiteral("Entre Customer Name , Press F10 for New Customer, Press F4 for "
                           "Select Customer"));
    else if (w == cmdSavePrint)
        setHint(QStringLiteral("Press Enter for Save & Print  "));
    else if (w == cmdnew)
        setHint(QStringLiteral("Add New Sale Invoices "));
    else if (w == cmdExit)
        setHint(QStringLiteral("Press Enter for Exit Sale Invoice"));
    else if (w == cmdEdit)
        setHint(QStringLiteral("Press Entre and Select Invoice for Edit"));
    else if (w == cmdDelete)
        setHint(QStringLiteral("Press Entre For Delete Invoice "));
    else if (w == txtICode) {
        setHint(QStringLiteral("Enter Item Code or BarCode"));
        txtICode->setStyleSheet(QStringLiteral("background-color: rgb(255, 224, 192);"));
    } else if (w == txtIName) {
        setHint(
            QStringLiteral("Entre Item Name , Press F10 for New Item Entry, Press F4 for "
                           "Select Item From List"));
        // The panel stays up until txtExtra is left, where onFocusOut hides it.
        if (model_->settings.extra == 1) Extra_pt->show();
    } else if (w == txtQty) {
        // The model works on its own copy of the line: pull() brings in what the boxes hold, and
        // push() shows the result. push() runs even when applyScheme throws.
        pull();
        try {
            model_->applyScheme();
        } catch (const AppError&) {
        }
        push();
        // Selected again because push() may have rewritten the text, which drops the selection
        // made at the top.
        txtQty->selectAll();
        setHint(model_->qtyPrompt());
    } else if (w == txtFree) {
        setHint(QStringLiteral("Enter Free Qty"));
        pull();
        std::optional<BillMessage> refusal;
        LookupOutcome o;
        try {
            // Three endings: an error is told and the step stops, a batch list is opened, or a
            // refusal is told. If a list and a refusal came together, the list would win.
            o = model_->enterFree(&refusal);
        } catch (const AppError& e) {
            TellError(e.text());
            return;
        }
        // The zero timer opens the frame from the event loop, after this focus change is finished,
        // so focus is not moved again in the middle of it.
        if (o.showBatchList) {
            // The rows stay as the last look-up left them.
            QTimer::singleShot(0, this, [this] { showBatchFrame(); });
        } else if (refusal) {
            // The focus moves only after the message has been told. Arriving in txtQty runs that
            // box's focus-in step again, scheme included.
            prompts().tell(kAppTitle, refusal->text, Icon::Critical);
            txtQty->setFocus();
        }
    } else if (w == txtRate)
        setHint(QStringLiteral("Enter Rate"));
    else if (w == txtDisc)
        setHint(QStringLiteral("Enter Discount for This Item"));
    else if (w == txtTotal)
        setHint(QStringLiteral("Total Amount "));
    else if (w == cmdAdd)
        setHint(QStringLiteral("Press Entre for Add Record"));
    else if (w == cmdModify)
        setHint(QStringLiteral("Selected Record And Press Entre for Modify  "));
    else if (w == cmdRemove)
        setHint(
            QStringLiteral("Press Edit Button and Select Invoice Then Press Delete Button For "
                           "Delete  "));
}

void frmSale2::onFocusOut(QObject* w, QEvent* e) {
    // Stands before the early returns so the tint goes even when the focus leaves for a message or
    // another window.
    if (w == txtICode) txtICode->setStyleSheet(QString());
    // Acting on leaving a box only when the cursor moves on inside the form,
    // not when a message or list takes the focus.
    if (!MovesOnInside(e)) return;
    // A number box refuses text that is no number before anything reads it.
    if (auto* box = qobject_cast<NumberBox*>(w); box && !box->check()) return;
    // One handler covers the steps below. When a model call throws, the rest of its branch is
    // skipped, so a following push() does not run.
    try {
        onBillFocusOut(w);
        if (w == txtICode) {
            pull();
            runLookup(model_->leaveCode());
        } else if (w == txtIName) {
            // Moving into the list means the name is still being chosen. The look-up waits, and
            // the list's own Enter or Esc carries on.
            if (ListofItem->hasFocus()) return;
            pull();
            runLookup(model_->leaveName());
        } else if (w == txtQty) {
            pull();
            model_->leaveQty();
            push();
        } else if (w == txtDisc) {
            pull();
            // Quantity times rate, without the discount: 3 at 50 gives 150 whatever txtDisc holds.
            // pull() comes first so both figures are the ones on screen.
            model_->line.total = model_->line.qty * model_->line.rate;
            push();
        } else if (w == txtExtra) {
            // Copied before the panel holding the entry is hidden.
            aExtra->setText(txtExtra->text());
            Extra_pt->hide();
        } else if (w == txtSR) {
            // Raised to capitals before pull(), so nextBillNo() works from the capital form.
            txtSR->setText(txtSR->text().toUpper());
            pull();
            model_->nextBillNo();
            push();
        } else if (w == txtDiscRate) {
            // The taxes are worked out before the lines are loaded again. The charge and advance
            // boxes below need only the first step.
            CalcBillTaxes();
            LoadSaleLines();
        } else if (w == txtAddCharge || w == txtAdvance) {
            CalcBillTaxes();
        } else if (w == txtBillno) {
            // toInt() gives 0 for an empty or non-numeric counter.
            CounterSet(txtCounter->text().toInt());
        }
    } catch (const AppError& err) {
        TellError(err.text());
    }
}

