#pragma once
// The line entry boxes of a document whose lines carry batch details (style,
// batch, size, colour, MRP, net rate, dates, lot discount, tax, fit, brand).
// A screen derives from it beside DocumentFrame, so the boxes are its own
// members under their own names; what the boxes do alike is written here.
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "ui/entry_boxes_ui.h"
#include "common/text_format.h"
#include "ui/document_frame_ui.h"

class QGridLayout;
class QPushButton;
class QTreeWidgetItem;

struct BatchLineBoxes {
    QLineEdit* txtBarcode = nullptr;
    QLineEdit* txtICode = nullptr;
    QLineEdit* txtIName = nullptr;
    NumberBox* txtQty = nullptr;
    NumberBox* txtFree = nullptr;
    NumberBox* txtRate = nullptr;
    NumberBox* txtSRate = nullptr;
    NumberBox* txtDisc = nullptr;
    NumberBox* txtTotal = nullptr;
    QLabel* txtMargin = nullptr;
    QLabel* Margin = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdRemove = nullptr;

    // "Product Detail": the batch of the line.
    QGroupBox* Frame5 = nullptr;
    QLineEdit* txtBatchStyle = nullptr;
    QLineEdit* txtBHNo = nullptr;
    QLabel* txtSSizeCap1 = nullptr;
    QLineEdit* txtSize = nullptr;
    QLabel* txtColourcap1 = nullptr;
    QLineEdit* txtColour = nullptr;
    NumberBox* txtMRP = nullptr;
    NumberBox* txtNRate = nullptr;
    QLineEdit* txtMfgDate = nullptr;
    QLineEdit* txtExPdate = nullptr;
    NumberBox* txtLotDisc = nullptr;
    QComboBox* txtTax = nullptr;
    QLineEdit* txtFit = nullptr;
    QComboBox* txtBrand = nullptr;

    // The item, figure and button boxes of the line in `line`, in Enter order.
    void makeLineBoxes(QWidget* line, QObject* filter);
    // The hidden detail panel in `form` and its boxes.
    void makeDetailBoxes(QWidget* form, QObject* filter);
    // The detail boxes under their captions (style, batch, MRP, net rate,
    // mfg, exp, lot discount, tax, fit, brand; size and colour have their
    // own caption labels). styleCaption, when given, stands for the first.
    void layDetailBoxes(const QStringList& captions, QWidget* styleCaption,
                        bool colourAfterRates);
    // Where Enter moves on from the last detail boxes and the rates.
    QHash<QWidget*, QWidget*> lineChain() const;
    // The status-bar hints of the line boxes.
    QHash<QWidget*, QString> lineHints() const;
    // The item boxes and the quantity flow of these boxes, for the frame.
    DocumentFrame::ItemBoxes lineItemBoxes(QAbstractItemView* list) const;
    DocumentFrame::QuantityFlow lineQuantityFlow(QCheckBox* sizes,
                                                 std::function<void()> openSizes) const;
    // Every box of the line emptied (batch details, dates, tax and brand
    // too), the margin as well.
    void clearBoxes();
    // A row of the batch pick list into the boxes.
    // The batch number and rate go to the line's boxes unless others are
    // given (the purchase bill's return line).
    void takeBatchRow(const QTreeWidgetItem* row, QLineEdit* bhno = nullptr,
                      QLineEdit* rate = nullptr);
    // Leaving a box looks up what it names: the batch (with its brand from
    // the style box), the rates, the MRP from the sale rate when still none.
    void wireDetailLeaves(const std::function<void(QWidget*, std::function<void()>)>& onLeave,
                          const std::function<void(bool withBrand)>& batch,
                          const std::function<void()>& rates);

    static QStringList batchHeadings();
    // The line grid's headings; column 6 is the screen's own.
    static QStringList lineHeadings(const QString& column6, const QString& sizeCaption,
                                    const QString& colourCaption);

    template <class Batch>
    static QStringList batchCells(const Batch& b) {
        return {b.bhno,   Money(b.mrp), Money(b.prate), Money(b.nrate), Money(b.srate),
                b.size,   b.colour,     b.exp,          b.mfg,          b.lotNo,
                b.style,  b.company,    b.fit};
    }
    // The first 17 cells of a listed line (through MRP, expiry, mfg); the
    // screen gives its column 6 amount and how it shows free.
    template <class Line>
    static QStringList lineCells(const Line& l, double column6, const QString& free) {
        return {l.icode,  l.iname,      Money(l.qty), Money(l.rate),          Money(l.total),
                Money(l.disc), Money(column6), l.tax, free, QString::number(l.srno),
                l.bhno,   l.lotNo,      l.size,       l.colour,               Money(l.mrp),
                l.exp,    l.mfg};
    }
    // The stored batch's details into the boxes.
    template <class Batch>
    void showBatch(const std::optional<Batch>& b, bool withBrand) {
        if (!b) return;
        txtSize->setText(b->size);
        txtColour->setText(b->colour);
        txtMRP->setText(PlainNumber(b->mrp));
        txtMfgDate->setText(b->mfg);
        txtExPdate->setText(b->exp);
        if (withBrand) {
            txtBrand->setCurrentText(b->company);
            txtFit->setText(b->fit);
        }
    }
    // The boxes as the line's rules take them.
    template <class Entry>
    void readLine(Entry& e) const {
        e.icode = txtICode->text().trimmed();
        e.iname = txtIName->text().trimmed();
        e.barcode = txtBarcode->text().trimmed();
        e.qty = txtQty->number();
        e.free = txtFree->number();
        e.rate = txtRate->number();
        e.srate = txtSRate->number();
        e.disc = txtDisc->number();
        e.total = txtTotal->number();
        e.style = txtBatchStyle->text().trimmed();
        e.bhno = txtBHNo->text().trimmed();
        e.size = txtSize->text().trimmed();
        e.colour = txtColour->text().trimmed();
        e.mrp = txtMRP->number();
        e.nrate = txtNRate->number();
        e.mfg = txtMfgDate->text();
        e.exp = txtExPdate->text();
        e.lotDisc = txtLotDisc->number();
        e.tax = txtTax->currentText().trimmed();
        e.fit = txtFit->text().trimmed();
        e.brand = txtBrand->currentText().trimmed();
    }
    // A listed line back into the boxes for change (its dates are the screen's).
    template <class Line>
    void showLine(const Line& l) {
        txtICode->setText(l.icode);
        txtIName->setText(l.iname);
        txtQty->setText(PlainNumber(l.qty));
        txtFree->setText(PlainNumber(l.free));
        txtRate->setText(PlainNumber(l.rate));
        txtTotal->setText(PlainNumber(l.total));
        txtDisc->setText(PlainNumber(l.disc));
        txtTax->setCurrentText(l.tax);
        txtBHNo->setText(l.bhno);
        txtSize->setText(l.size);
        txtColour->setText(l.colour);
        txtMRP->setText(PlainNumber(l.mrp));
        txtLotDisc->setText(PlainNumber(l.lotDisc));
        txtBatchStyle->setText(l.style);
    }
};
