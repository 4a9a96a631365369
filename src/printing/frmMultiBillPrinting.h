#pragma once
// "Multi Bill Printing": the saved bills of a date range, of every series;
// the checked ones are printed one after the other in the installation's
// sale-bill format (printing/sale_bill_print_ui.h).
#include <QWidget>

#include "printing/sale_bill_print.h"

class DateBox;
class NumberBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class frmMultiBillPrinting : public QWidget {
    Q_OBJECT
public:
    explicit frmMultiBillPrinting(QWidget* parent = nullptr);

    // "&Filter": the bills dated From to Upto; an unreadable date says
    // "Invalid Date !!" and leaves the list as it was.
    void LoadBillList();
    // "&Print": each checked row in list order; the first failure ends the run.
    void PrintCheckedBills();
    void selectAll();
    // Clears every row (it does not toggle).
    void invertAll();
    const SaleBillPrintSettings& settings() const { return settings_; }

    QGroupBox* Frame1 = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QCheckBox* ChkPrinter = nullptr;
    NumberBox* txtCopy = nullptr;
    QLabel* txtl = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdSellectAll = nullptr;
    QPushButton* cmdInvertAll = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    QTreeWidget* LV1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void sortOn(int column);

    SaleBillPrintSettings settings_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// Registers the form with the form manager ("Print Bills" of the button menu).
void RegisterMultiBillPrinting();
