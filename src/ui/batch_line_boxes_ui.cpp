#include "ui/batch_line_boxes_ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "ui/named_controls_ui.h"

void BatchLineBoxes::makeLineBoxes(QWidget* line, QObject* filter) {
    txtBarcode = NamedEdit(line, "txtBarcode", filter);
    txtICode = NamedEdit(line, "txtICode", filter);
    txtIName = NamedEdit(line, "txtIName", filter);
    txtQty = new NumberBox(line, "txtQty", NumberKind(), filter);
    txtFree = new NumberBox(line, "txtFree", NumberKind(), filter);
    txtRate = new NumberBox(line, "txtRate", NumberKind(), filter);
    txtSRate = new NumberBox(line, "txtSRate", NumberKind(), filter);
    txtDisc = new NumberBox(line, "txtDisc", NumberKind(), filter);
    txtTotal = new NumberBox(line, "txtTotal", NumberKind(), filter);
    txtMargin = NamedLabel(line, QString(), "txtMargin");
    Margin = NamedLabel(line, QString(), "Margin");
    cmdAdd = NamedButton(line, QStringLiteral("&Add"), "cmdAdd");
    cmdModify = NamedButton(line, QStringLiteral("&Modify"), "cmdModify");
    cmdRemove = NamedButton(line, QStringLiteral("&Remove"), "cmdRemove");
    for (QPushButton* b : {cmdAdd, cmdModify, cmdRemove}) b->installEventFilter(filter);
}

void BatchLineBoxes::makeDetailBoxes(QWidget* form, QObject* filter) {
    Frame5 = new QGroupBox(QStringLiteral("Product Detail"), form);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    txtBatchStyle = NamedEdit(Frame5, "txtBatchStyle", filter);
    txtBHNo = NamedEdit(Frame5, "txtBHNo", filter);
    txtSize = NamedEdit(Frame5, "txtSize", filter);
    txtColour = NamedEdit(Frame5, "txtColour", filter);
    txtMRP = new NumberBox(Frame5, "txtMRP", NumberKind(), filter);
    txtNRate = new NumberBox(Frame5, "txtNRate", NumberKind(), filter);
    txtMfgDate = NamedEdit(Frame5, "txtMfgDate", filter);
    txtExPdate = NamedEdit(Frame5, "txtExPdate", filter);
    txtLotDisc = new NumberBox(Frame5, "txtLotDisc", NumberKind(), filter);
    txtTax = NamedCombo(Frame5, "txtTax", true, filter);
    txtFit = NamedEdit(Frame5, "txtFit", filter);
    txtBrand = NamedCombo(Frame5, "txtBrand", true, filter);
    txtSSizeCap1 = NamedLabel(Frame5, QStringLiteral("Size"), "txtSSizeCap1");
    txtColourcap1 = NamedLabel(Frame5, QStringLiteral("Colour"), "txtColourcap1");
    Frame5->hide();
}

void BatchLineBoxes::layDetailBoxes(const QStringList& captions, QWidget* styleCaption,
                                    bool colourAfterRates) {
    auto label = [this, &captions](int i) -> QWidget* {
        return new QLabel(captions.value(i), Frame5);
    };
    QList<std::pair<QWidget*, QWidget*>> cells{
        {styleCaption ? styleCaption : label(0), txtBatchStyle}, {label(1), txtBHNo},
        {txtSSizeCap1, txtSize},                                  {label(2), txtMRP},
        {label(3), txtNRate}};
    cells.insert(colourAfterRates ? cells.size() : 3,
                 std::pair<QWidget*, QWidget*>{txtColourcap1, txtColour});
    const QList<QWidget*> rest{txtMfgDate, txtExPdate, txtLotDisc, txtTax, txtFit, txtBrand};
    for (int i = 0; i < rest.size(); ++i)
        cells.append(std::pair<QWidget*, QWidget*>{label(i + 4), rest[i]});
    auto* d = new QGridLayout(Frame5);
    for (int i = 0; i < cells.size(); ++i) {
        d->addWidget(cells[i].first, 0, i);
        d->addWidget(cells[i].second, 1, i);
    }
}

QHash<QWidget*, QWidget*> BatchLineBoxes::lineChain() const {
    return {{txtMfgDate, txtExPdate}, {txtExPdate, txtLotDisc}, {txtLotDisc, txtTax},
            {txtTax, txtFit},         {txtFit, txtBrand},       {txtBrand, txtFree},
            {txtRate, txtSRate},      {txtSRate, txtDisc},      {txtDisc, cmdAdd}};
}

QHash<QWidget*, QString> BatchLineBoxes::lineHints() const {
    return {{cmdAdd, QStringLiteral("Press Enter for Add Record")},
            {cmdModify, QStringLiteral("Selected Record And Press Entre for Modify  ")},
            {cmdRemove,
             QStringLiteral(
                 "Press Edit Button and Select Invoice Then Press Delete Button For Delete  ")},
            {txtICode, QStringLiteral("Enter Item Code or BarCode")},
            {txtIName, QStringLiteral("Entre Item Name , Press F10 for New Item Entry, Press F4 "
                                      "for Select Item From List")},
            {txtQty, QStringLiteral("Entre Qnty ")},
            {txtFree, QStringLiteral("Entre Free ")},
            {txtRate, QStringLiteral("Entre Rate ")},
            {txtDisc, QStringLiteral("Entre Discount(%) ")},
            {txtTotal, QStringLiteral("Total Amount ")}};
}

DocumentFrame::ItemBoxes BatchLineBoxes::lineItemBoxes(QAbstractItemView* list) const {
    DocumentFrame::ItemBoxes b;
    b.barcode = txtBarcode;
    b.code = txtICode;
    b.name = txtIName;
    b.list = list;
    b.qty = txtQty;
    b.lookUpOnLeave = true;
    return b;
}

DocumentFrame::QuantityFlow BatchLineBoxes::lineQuantityFlow(QCheckBox* sizes,
                                                         std::function<void()> openSizes) const {
    return {txtQty, txtFree, txtRate, txtDisc, Frame5, txtBatchStyle, txtSize, sizes,
            std::move(openSizes)};
}

void BatchLineBoxes::clearBoxes() {
    for (QLineEdit* e :
         {txtICode, txtIName, static_cast<QLineEdit*>(txtDisc), static_cast<QLineEdit*>(txtQty),
          static_cast<QLineEdit*>(txtRate), static_cast<QLineEdit*>(txtTotal),
          static_cast<QLineEdit*>(txtFree), txtBHNo, txtSize, static_cast<QLineEdit*>(txtSRate),
          txtColour, static_cast<QLineEdit*>(txtMRP), static_cast<QLineEdit*>(txtNRate),
          static_cast<QLineEdit*>(txtLotDisc), txtBarcode, txtFit, txtBatchStyle, txtMfgDate,
          txtExPdate})
        e->clear();
    // Nothing of one line's goods is carried into the next: its dates went
    // into other items' batches.
    for (QComboBox* c : {txtTax, txtBrand}) {
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
    txtMargin->clear();
    Margin->clear();
}

void BatchLineBoxes::takeBatchRow(const QTreeWidgetItem* i, QLineEdit* bhno, QLineEdit* rate) {
    txtMRP->setText(i->text(1));
    txtNRate->setText(i->text(3));
    txtSRate->setText(i->text(4));
    txtSize->setText(i->text(5));
    txtColour->setText(i->text(6));
    txtExPdate->setText(i->text(7));
    txtMfgDate->setText(i->text(8));
    (bhno ? bhno : txtBHNo)->setText(i->text(0));
    (rate ? rate : static_cast<QLineEdit*>(txtRate))->setText(i->text(2));
}

void BatchLineBoxes::wireDetailLeaves(
    const std::function<void(QWidget*, std::function<void()>)>& onLeave,
    const std::function<void(bool)>& batch, const std::function<void()>& rates) {
    onLeave(txtBHNo, [batch] { batch(false); });
    onLeave(txtBatchStyle, [batch] { batch(true); });
    onLeave(txtRate, rates);
    onLeave(txtDisc, [this, rates] {
        if (txtQty->number() + txtFree->number() >= 1) rates();
    });
    onLeave(txtExPdate, [this] {
        if (txtMRP->number() <= 0) txtMRP->setText(txtSRate->text());
    });
}

QStringList BatchLineBoxes::batchHeadings() {
    return {QStringLiteral("BHNO"),   QStringLiteral("MRP"),   QStringLiteral("PRATE"),
            QStringLiteral("NRATE"),  QStringLiteral("SRATE"), QStringLiteral("SSZIE"),
            QStringLiteral("COLOUR"), QStringLiteral("EXP"),   QStringLiteral("MFG"),
            QStringLiteral("LOTNO"),  QStringLiteral("Style"), QStringLiteral("Brand/Company"),
            QStringLiteral("Fit Type")};
}

QStringList BatchLineBoxes::lineHeadings(const QString& column6, const QString& sizeCaption,
                                         const QString& colourCaption) {
    return {QStringLiteral("CODE"),  QStringLiteral("NAME"),    QStringLiteral("QTY"),
            QStringLiteral("RATE"),  QStringLiteral("TOTAL"),   QStringLiteral("DISC%"),
            column6,                 QStringLiteral("TAX"),     QStringLiteral("FREE"),
            QStringLiteral("SRNO"),  QStringLiteral("BHNO"),    QStringLiteral("LOTNO"),
            sizeCaption,             colourCaption,             QStringLiteral("MRP"),
            QStringLiteral("EXP"),   QStringLiteral("MFG"),     QStringLiteral("DISC RS"),
            QStringLiteral("Style"), QStringLiteral("Brand/Company"), QStringLiteral("Fit Type")};
}
