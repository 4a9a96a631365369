#pragma once
// "Style / Size / Colour Wise Reports": the sale or purchase lines of a
// period with their batch's style, brand and supplier, or the stock of every
// batch of a brand; printed as text or through a template, copied into a
// sheet.
#include "reports/report_screen_ui.h"
#include "reports/style_size_reports.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class frmStyleSizeStockReports : public ReportScreen {
    Q_OBJECT
public:
    explicit frmStyleSizeStockReports(QWidget* parent = nullptr);

    QRadioButton* OpSale = nullptr;
    QRadioButton* OpPurchase = nullptr;
    QRadioButton* OpStock = nullptr;
    QLabel* lblFilter = nullptr;
    QLineEdit* txtFilter = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* txtCompany = nullptr;
    QCheckBox* chkRPT = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;

    // The list the grid holds (the option of its last Show).
    StyleSizeList shownList() const { return shown_; }

public slots:
    // The loaders of Show, one per option.
    void LoadDateWiseDateSale();
    void LoadDateWiseDatePur();
    void LoadStyleSizeStock();
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
    void optionChanged();
    StyleSizeList chosen() const;
    ReportCriteria criteria() const;
    void run(StyleSizeList list, ReportLoader loader);

    StyleSizeList shown_ = StyleSizeList::Purchase;
    StyleSizeList running_ = StyleSizeList::Purchase;  // the list being read
};
