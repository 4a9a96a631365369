/*
 * Moves figures between a sale screen's boxes and its entry line, and reports refused figures
 * without the focus changes setting off further refusals.
 */
#include "sales/sale_entry_row_ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/prompts.h"
#include "common/text_format.h"
#include "sales/sale_line_entry.h"
#include "ui/entry_boxes_ui.h"
#include "ui/named_controls_ui.h"

namespace {
bool gRefusingFigure = false;
}  // namespace

bool LeavingActsOnNothing(const QObject* box) {
    const auto* n = qobject_cast<const NumberBox*>(box);
    return gRefusingFigure || (n && !n->value());
}

void TellRefusedFigure(const QString& text, const std::function<void()>& focusBox) {
    // The flag goes up before the message, since the dialog and focusBox both move the focus and
    // so can run leave handlers that ask LeavingActsOnNothing. The old value is restored so that
    // an inner refusal does not end an outer one.
    const bool was = gRefusingFigure;
    gRefusingFigure = true;
    prompts().tell(kAppTitle, text, Icon::Critical);
    focusBox();
    gRefusingFigure = was;
}

void ShowFigure(QLineEdit* box, double value) {
    box->setText(value == 0 ? QString() : PlainNumber(value));
}

void ReadSaleLineBoxes(const SaleLineBoxes& b, SaleEntryLine& l) {
    l.icode = b.icode->text();
    l.iname = b.iname->text();
    l.bhno = b.bhno->text();
    l.qty = b.qty->number();
    l.free = b.free->number();
    l.rate = b.rate->number();
    l.disc = b.disc->number();
}

void ShowSaleLineBoxes(const SaleLineBoxes& b, const SaleEntryLine& l) {
    b.icode->setText(l.icode);
    b.iname->setText(l.iname);
    b.bhno->setText(l.bhno);
    ShowFigure(b.qty, l.qty);
    ShowFigure(b.free, l.free);
    ShowFigure(b.rate, l.rate);
    ShowFigure(b.disc, l.disc);
    ShowFigure(b.total, l.total);
}
