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

SaleEntryRow BuildSaleEntryRow(QWidget* form, QObject* filter) {
    SaleEntryRow r;
    r.Pt2 = new QFrame(form);
    r.Pt2->setObjectName(QStringLiteral("Pt2"));
    r.txtICode = NamedEdit(r.Pt2, "txtICode", filter);
    r.txtIName = NamedEdit(r.Pt2, "txtIName", filter);
    r.txtBHNo = NamedEdit(r.Pt2, "txtBHNo", filter);
    // A minus reaches the document's rules, which name the box that refuses it.
    r.txtQty = new NumberBox(r.Pt2, "txtQty", kSignedFigure, filter);
    r.txtFree = new NumberBox(r.Pt2, "txtFree", kSignedFigure, filter);
    r.txtRate = new NumberBox(r.Pt2, "txtRate", kSignedFigure, filter);
    r.txtDisc = new NumberBox(r.Pt2, "txtDisc", kSignedFigure, filter);
    r.txtTotal = TotalBox(r.Pt2, "txtTotal");
    r.txtIRemark = NamedEdit(r.Pt2, "txtIRemark", filter);
    r.cmdAdd = NamedButton(r.Pt2, QStringLiteral("&Add"), "cmdAdd");
    r.Extra_pt = new QFrame(r.Pt2);
    r.Extra_pt->setObjectName(QStringLiteral("Extra_pt"));
    r.txtExtra = NamedEdit(r.Extra_pt, "txtExtra", filter);
    r.aExtra = NamedLabel(r.Pt2, QString(), "aExtra");
    r.Extra_pt->hide();
    return r;
}

void LayoutSaleEntryRow(const SaleEntryRow& row) {
    auto* e = new QGridLayout(row.Pt2);
    e->setContentsMargins(0, 0, 0, 0);
    e->setHorizontalSpacing(3);
    e->setVerticalSpacing(1);
    const QList<QPair<QString, QWidget*>> cells = {
        {QStringLiteral("ICode/BarCode"), row.txtICode}, {QStringLiteral("Item Name"), row.txtIName},
        {QStringLiteral("Batch"), row.txtBHNo},          {QStringLiteral("Qty"), row.txtQty},
        {QStringLiteral("Free"), row.txtFree},           {QStringLiteral("Rate"), row.txtRate},
        {QStringLiteral("Disc%"), row.txtDisc},          {QStringLiteral("Total"), row.txtTotal},
        {QStringLiteral("Remark"), row.txtIRemark}};
    for (int i = 0; i < cells.size(); ++i) {
        e->addWidget(new QLabel(cells[i].first, row.Pt2), 0, i);
        e->addWidget(cells[i].second, 1, i);
    }
    e->setColumnStretch(1, 3);
    e->setColumnStretch(8, 1);
    e->addWidget(row.cmdAdd, 1, int(cells.size()));
    auto* x = new QHBoxLayout(row.Extra_pt);
    x->setContentsMargins(0, 0, 0, 0);
    x->addWidget(row.txtExtra);
    e->addWidget(row.Extra_pt, 0, int(cells.size()));
    e->addWidget(row.aExtra, 0, int(cells.size()) + 1);
}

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
