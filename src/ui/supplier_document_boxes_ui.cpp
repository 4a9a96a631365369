#include "ui/supplier_document_boxes_ui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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
