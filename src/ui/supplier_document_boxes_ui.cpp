#include "ui/supplier_document_boxes_ui.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"

void SupplierDocumentBoxes::makeHeaderBoxes(QWidget* form, QObject* filter, const QString& title,
                                            int points, const QString& billDateCaption) {
    l2 = NamedLabel(form, title, "l2");
    QFont big = l2->font();
    big.setPointSize(points);
    l2->setFont(big);
    PT1 = new QGroupBox(form);
    PT1->setObjectName(QStringLiteral("PT1"));
    txtS = NamedEdit(PT1, "txtS", filter);
    txtS->setMaxLength(1);
    txtS->setEnabled(false);
    txtSRNo = NamedEdit(PT1, "txtSRNo", filter);
    aVdate = new DateBox(PT1, "aVdate", QStringLiteral("Date"), false, filter);
    txtAcName = NamedEdit(PT1, "txtAcName", filter);
    txtAcNo = NamedEdit(PT1, "txtAcNo", filter);
    txtBillno = NamedEdit(PT1, "txtBillno", filter);
    aVPdate = new DateBox(PT1, "aVPdate", billDateCaption, false, filter);
}

void SupplierDocumentBoxes::makePaymentOptions(QWidget* box, QObject* filter, const QString& cash,
                                               const QString& credit, int margin) {
    OptionCash = new QRadioButton(cash, box);
    OptionCash->setObjectName(QStringLiteral("OptionCash"));
    OptionCredit = new QRadioButton(credit, box);
    OptionCredit->setObjectName(QStringLiteral("OptionCredit"));
    OptionCash->installEventFilter(filter);
    OptionCredit->installEventFilter(filter);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(margin, 0, margin, 0);
    row->addWidget(OptionCash);
    row->addWidget(OptionCredit);
}

bool SupplierDocumentBoxes::billDateKey(const QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    (OptionCredit->isChecked() ? OptionCredit : OptionCash)->setFocus();
    return true;
}

QHash<QWidget*, QWidget*> SupplierDocumentBoxes::headerChain() const {
    return {{txtS, aVdate},          {txtSRNo, aVdate},           {aVdate, txtAcName},
            {txtBillno, aVPdate},    {OptionCash, txtDiscRate},   {OptionCredit, txtDiscRate},
            {txtOther, cmdnew}};
}

QHash<QWidget*, QString> SupplierDocumentBoxes::headerHints() const {
    return {
        {txtAcName,
         QStringLiteral("Entre Party Name , Press F10 for New Supp, Press F4 for Select Supp")},
        {txtAcNo, QStringLiteral("Enter Party Code ")},
        {txtBillno, QStringLiteral("Entre Bill No ")},
        {aVPdate, QStringLiteral("Entre Bill Date ")},
        {OptionCash, QStringLiteral("Payment Mode Cash/Credit ")},
        {OptionCredit, QStringLiteral("Payment Mode Cash/Credit ")},
        {txtDiscRate, QStringLiteral("Entre Discount(%) on Bill Amount")},
        {cmdnew, QStringLiteral("Add New Purchase Invoices ")},
        {cmdEdit, QStringLiteral("Press Entre and Select Invoice for Edit")},
        {cmdDelete, QStringLiteral("Press Entre For Delete Invoice ")},
        {cmdRefresh, QStringLiteral("Refresh Current Entry  ")},
        {cmdLogOff, QStringLiteral("Press Enter for Exit Purchase Invoice")}};
}

QString SupplierDocumentBoxes::series() const { return txtS->text().trimmed().toUpper(); }

QString SupplierDocumentBoxes::currentNote() const {
    return txtDRcrNoteNo->currentText().trimmed();
}
