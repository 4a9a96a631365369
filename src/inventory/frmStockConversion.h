#pragma once
// Stock conversion: loose stock packed into a packed item. The document (its
// boxes, grid lines, checks, save and list) is stock_conversion.h; this
// screen maps keys and cells onto it.
#include "inventory/stock_conversion.h"
#include "inventory/stock_document_frame_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeView;
class QTreeWidget;

class frmStockConversion : public StockDocumentFrame {
    Q_OBJECT
public:
    explicit frmStockConversion(QWidget* parent = nullptr);

    // Output (packed) boxes.
    QGroupBox* f1 = nullptr;
    QLineEdit* txtSRNo = nullptr;
    DateBox* txtVdate = nullptr;
    QLineEdit* txtFICode = nullptr;
    QLineEdit* txtFIName = nullptr;
    QLineEdit* txtFBhno = nullptr;
    QLineEdit* txtFBarcode = nullptr;
    NumberBox* txtFQty = nullptr;
    NumberBox* txtFMRP = nullptr;
    NumberBox* txtFSRATE = nullptr;
    NumberBox* txtFPRate = nullptr;
    QLineEdit* txtFExp = nullptr;
    QLineEdit* txtFMfg = nullptr;
    QLineEdit* txtFSSize = nullptr;
    QLineEdit* txtFColour = nullptr;
    QLineEdit* txtBatchStyle = nullptr;
    QComboBox* txtFBrand = nullptr;
    QLineEdit* txtFFit = nullptr;
    QLineEdit* txtRemark = nullptr;
    // Loose-stock strip (its item and batch boxes are the frame's).
    QGroupBox* PT1 = nullptr;
    NumberBox* txtMRP = nullptr;
    NumberBox* txtPRate = nullptr;
    NumberBox* txtQty = nullptr;
    QLineEdit* txtITotal = nullptr;
    QLineEdit* txtTqty = nullptr;
    QLineEdit* txtTotal = nullptr;
    QTreeView* ListofItemF = nullptr;
    QTreeWidget* LvBatchF = nullptr;
    QTableWidget* MSGrid = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdRemove = nullptr;
    // The list of packed products.
    QGroupBox* Frame1 = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QTableWidget* MSGRID1 = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;

    const ConvDocument& document() const { return doc_; }

public slots:
    void Billno();
    void GridHeader();
    void LoadConversionLines();
    void FillPackedBatchList();
    void LineTotals();
    void RecalcGridTotals();
    void cmdAdd_Click();
    void Command1_Click();
    void cmdDelete_Click() override;
    void cmdYes_Click();
    void cmdRemove_Click();
    void FillPackingList();
    void Command4_Click();
    void Command3_Click();

protected:
    void batchLeft() override;
    // Escape closes the list of packed products; the entry stays.
    void cancelOperation() override;
    // Leaving with a changed grid or a loose line typed and not added asks
    // before dropping them; No stays.
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void wireFlow();
    // The output boxes into the document.
    void readBoxes();
    ConvLine looseLine() const;
    void clearLoose();
    void drawGrid();
    void leavePackedBatch();
    void tell(const QString& text, bool companyTitle, QWidget* focus);
    // After a save: the next number, the packed item's boxes emptied.
    void afterSave();
    // The number shown without reloading its lines.
    void showNumber(const QString& billno);
    // The number box changed: a changed grid is asked about first.
    void numberTyped();
    // The grid holds a change (with typedLine: or the loose boxes a line not
    // added); asked about, true when it may go.
    bool mayLeave(bool typedLine);

    ConvDocument doc_;
    PendingSave pending_;
    // The stamps of the conversions the list shows, as listed.
    DocumentStamps listed_;
    PickBox* itemPickF_ = nullptr;
    PickBox* batchPickF_ = nullptr;
    // Working values of the loose batch, for grid columns 11 to 14.
    QString size_, colour_, mfg_, exp_;
};
