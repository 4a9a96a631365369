#include "purchase/purchase_labels_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "ui/entry_boxes_ui.h"
#include "ui/named_controls_ui.h"
#include "common/text_format.h"
#include "printing/labels/label_rows.h"
#include "printing/report_render_ui.h"

void PurchaseLabelRoutines::printLabelReport(const QString& reportFile, bool preview) {
    ReportRunner run;
    run.reportFile = reportFile;
    run.query = kLabelReportQuery;
    run.windowTitle = kLabelReportTitle;
    run.destination = preview ? ReportDestination::Preview : ReportDestination::Printer;
    run.run();
}

PurchaseLabelFrame::PurchaseLabelFrame(QTreeWidget* list, QWidget* parent)
    : QGroupBox(parent), list_(list) {
    setObjectName(QStringLiteral("fm5"));
    cmdBarcode = NamedButton(this, QStringLiteral("&BarCode"), "cmdBarcode");
    txtNoOfLabel = new NumberBox(this, "txtNoOfLabel");
    txtNoOfLabel->setMaximumWidth(60);
    chkall = NamedCheck(this, QStringLiteral("Print Mulitple"), "chkall");
    Check5 = NamedCheck(this, QStringLiteral("Invert All"), "Check5");
    OpScreen = new QRadioButton(QStringLiteral("Screen"), this);
    OpScreen->setObjectName(QStringLiteral("OpScreen"));
    OpPrinter = new QRadioButton(QStringLiteral("Printer"), this);
    OpPrinter->setObjectName(QStringLiteral("OpPrinter"));
    OpScreen->setChecked(true);
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(4, 2, 4, 2);
    h->addWidget(cmdBarcode);
    auto* caption = new QLabel(QStringLiteral("Labels"), this);
    caption->setBuddy(txtNoOfLabel);
    h->addWidget(caption);
    h->addWidget(txtNoOfLabel);
    h->addWidget(chkall);
    h->addWidget(Check5);
    h->addWidget(OpScreen);
    h->addWidget(OpPrinter);
    h->addWidget(cmdPrint);

    connect(cmdBarcode, &QPushButton::clicked, this, &PurchaseLabelFrame::cmdBarcode_Click);
    connect(chkall, &QCheckBox::clicked, this, &PurchaseLabelFrame::chkall_Click);
    connect(Check5, &QCheckBox::clicked, this, &PurchaseLabelFrame::Check5_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &PurchaseLabelFrame::cmdPrint_Click);
}

void PurchaseLabelFrame::setRequestSource(std::function<LabelPrintRequest()> source) {
    source_ = std::move(source);
}

void PurchaseLabelFrame::showTickBoxes() {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (!item->data(0, Qt::CheckStateRole).isValid()) item->setCheckState(0, Qt::Unchecked);
    }
}

void PurchaseLabelFrame::cmdBarcode_Click() {
    if (list_->topLevelItemCount() == 0) return;
    showTickBoxes();
    QTreeWidgetItem* item = list_->currentItem();
    if (!item) return;
    item->setCheckState(0, Qt::Checked);
    const LabelPrintRequest r = request();
    const int row = list_->indexOfTopLevelItem(item);
    if (row >= 0 && row < r.lines.size()) txtNoOfLabel->setText(PlainNumber(r.lines.at(row).qty));
}

void PurchaseLabelFrame::chkall_Click() {
    if (!chkall->isChecked()) return;
    showTickBoxes();
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        list_->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void PurchaseLabelFrame::Check5_Click() {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (item->data(0, Qt::CheckStateRole).isValid()) item->setCheckState(0, Qt::Unchecked);
    }
}

LabelPrintRequest PurchaseLabelFrame::request() const {
    LabelPrintRequest r = source_ ? source_() : LabelPrintRequest();
    // The list and the lines are the same rows; a list cut short counts its own.
    while (r.lines.size() > list_->topLevelItemCount()) r.lines.removeLast();
    for (int i = 0; i < r.lines.size(); ++i)
        r.lines[i].ticked = list_->topLevelItem(i)->checkState(0) == Qt::Checked;
    r.selected = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
    r.multiple = chkall->isChecked();
    r.labels = txtNoOfLabel->number();
    r.screen = OpScreen->isChecked();
    return r;
}

void PurchaseLabelFrame::cmdPrint_Click() {
    if (!txtNoOfLabel->check()) return;
    PrintPurchaseLabels(request(), routines_);
}
