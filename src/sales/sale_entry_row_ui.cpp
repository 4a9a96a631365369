#include "sales/sale_entry_row_ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/entry_boxes_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"

namespace {
bool gRefusingFigure = false;
}  // namespace

bool LeavingActsOnNothing(const QObject* box) {
    const auto* n = qobject_cast<const NumberBox*>(box);
    return gRefusingFigure || (n && !n->value());
}

void TellRefusedFigure(const QString& text, const std::function<void()>& focusBox) {
    const bool was = gRefusingFigure;
    gRefusingFigure = true;
    prompts().tell(kAppTitle, text, Icon::Critical);
    focusBox();
    gRefusingFigure = was;
}

void ShowFigure(QLineEdit* box, double value) {
    box->setText(value == 0 ? QString() : PlainNumber(value));
}
