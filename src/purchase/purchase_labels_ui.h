#pragma once
// The label frame fm5 of the purchase screen: tick the lines of the bill's
// list, choose the number of labels and the output, print. What each label
// format does is PrintPurchaseLabels (purchase/purchase_labels.h).
#include <QGroupBox>
#include <functional>

#include "purchase/purchase_labels.h"

class NumberBox;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The real routines with the label report drawn by the report renderer.
class PurchaseLabelRoutines : public LabelWriterRoutines {
public:
    void printLabelReport(const QString& reportFile, bool preview) override;
};

class PurchaseLabelFrame : public QGroupBox {
    Q_OBJECT
public:
    // list: the bill's line list; its rows are the lines of the request.
    explicit PurchaseLabelFrame(QTreeWidget* list, QWidget* parent = nullptr);

    // What the screen gives a print: settings, bill number, supplier and the
    // lines in list order (ticks, selection, count and output are the frame's).
    void setRequestSource(std::function<LabelPrintRequest()> source);
    // The request as "&Print" would send it.
    LabelPrintRequest request() const;

    QPushButton* cmdBarcode = nullptr;
    NumberBox* txtNoOfLabel = nullptr;
    QCheckBox* chkall = nullptr;
    QCheckBox* Check5 = nullptr;
    QRadioButton* OpScreen = nullptr;
    QRadioButton* OpPrinter = nullptr;
    QPushButton* cmdPrint = nullptr;

public slots:
    void cmdBarcode_Click();
    void chkall_Click();
    void Check5_Click();
    void cmdPrint_Click();

private:
    void showTickBoxes();

    QTreeWidget* list_;
    std::function<LabelPrintRequest()> source_;
    PurchaseLabelRoutines routines_;
};
