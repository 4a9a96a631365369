#pragma once
// Opening stock, batch by batch. The rules are stock_entry.h (save, net rate,
// list, delete, look-ups) and stock_entry_labels.h (labels).
#include "inventory/stock_entry.h"
#include "purchase/purchase_labels_ui.h"
#include "ui/document_frame_ui.h"

class NumberBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmStockEntry : public DocumentFrame {
    Q_OBJECT
public:
    explicit frmStockEntry(QWidget* parent = nullptr);

    QLineEdit* aBarCode = nullptr;
    QComboBox* txtIName = nullptr;
    QTreeWidget* ListofItem = nullptr;
    QComboBox* txtICode = nullptr;
    QComboBox* txtBrand = nullptr;
    QGroupBox* PTBatch = nullptr;
    QLineEdit* txtBHNo = nullptr;
    QLineEdit* txtBatchStyle = nullptr;
    QLineEdit* txtColour = nullptr;
    QLineEdit* txtSize = nullptr;
    QLabel* txtColourcap1 = nullptr;
    QLabel* txtSsizeCap = nullptr;
    NumberBox* txtOpQty = nullptr;
    NumberBox* txtMRP = nullptr;
    NumberBox* txtSRate = nullptr;
    NumberBox* txtPRate = nullptr;
    QComboBox* txtTax = nullptr;
    NumberBox* txtNRate = nullptr;
    QLineEdit* txtMfgDate = nullptr;
    QLineEdit* txtExPdate = nullptr;
    QLineEdit* txtPCode = nullptr;
    QPushButton* cmdAddSave = nullptr;
    QLabel* txtID = nullptr;
    QTreeWidget* LV1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdBarCode = nullptr;
    QCheckBox* chksavenprint = nullptr;
    QGroupBox* PtBarcode = nullptr;
    NumberBox* txtQty = nullptr;
    QRadioButton* OpScreen = nullptr;
    QRadioButton* OpPrinter = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdImportStock = nullptr;

    const QString& mode() const { return mode_; }
    // The batch taken back's change stamp (nothing: none taken back).
    const std::optional<int>& stamp() const { return stamp_; }
    // Opening stock is kept by item and batch, not as numbered documents.
    void openDocument(const DocumentRequest&) override {}

public slots:
    void cmdAddSave_Click();
    void cmdAdd_Click();
    void cmdEdit_Click() override;
    void cmdDelete_Click() override;
    void cmdBarCode_Click();
    void cmdPrint_Click();
    void cmdImportStock_Click();
    void FillItemList();

protected:
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;
    // Leaving an entry changed since it was taken back or started asks
    // before it is dropped; No stays.
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void wireKeys();
    void loadSettings();
    void refillBatches();
    void clearBatch();
    void fill(const StockEntryFill& f);
    void takeItem();
    void itemByName();
    void itemByBarcode();
    void batchByNumber();
    void netRate();
    void askCancel();
    const StockBatchRow* selectedBatch() const;
    OpeningStockBatch entry() const;
    // A batch taken back (Edit, its barcode): its boxes, mode "EDIT", its stamp.
    void takeBack(const StockEntryFill& f);
    // After a save: the list again, the batch boxes empty.
    void afterSave();
    // The entry's boxes as they read now.
    QStringList boxTexts() const;
    // The entry as taken back or started is the one to compare with from now.
    void entryStarted();
    // The boxes changed since: asks before they are dropped; true when they may go.
    bool mayDropEntry();
    // Edit and Delete would leave a new entry the user chose to keep.
    void keepNewEntry(bool kept);

    QString mode_ = kLineModeNew;
    // The batch taken back and its stamp as it was read.
    QString takenICode_, takenBhno_;
    std::optional<int> stamp_;
    DocumentStamps listed_;  // the stamps of the listed batches
    QStringList started_;    // the entry's boxes as taken back or started
    PendingSave pending_;
    QString bargen_, labelFormat_, labelReport_;
    QList<StockBatchRow> batches_;
    PurchaseLabelRoutines routines_;
};

void RegisterStockEntryForm();
