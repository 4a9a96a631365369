#pragma once
// "Batch": every batch with its rates, lot number and stock, and the
// maintenance of batches (rates, lot numbers, deletion, duplicates, net
// rates of the sale lines, labels, rename and merge).
#include <QWidget>
#include <optional>

#include "inventory/batch_maintenance.h"

class EntryWatch;
class NumberBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

class frmBatch : public QWidget {
    Q_OBJECT
public:
    explicit frmBatch(QWidget* parent = nullptr);

    // The grid by the filter and the order chosen.
    void FillGrid();

    QGroupBox* Frame1 = nullptr;
    QTableWidget* MsGrid = nullptr;
    QGroupBox* fraEdit = nullptr;
    NumberBox *amrp = nullptr, *aprate = nullptr, *anrate = nullptr, *asrate = nullptr;
    QLineEdit* aLotno = nullptr;
    NumberBox* aNoLabel = nullptr;
    QPushButton *cmdUpdate = nullptr, *cmdgeneratbarcode = nullptr, *cmdPrint = nullptr;
    QPushButton *cmdEdit = nullptr, *cmdDelete = nullptr, *cmdClose = nullptr, *cmdExport = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdFilter = nullptr;
    QComboBox* aOrderBY = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *cmdUpdateNEtRate = nullptr,
                *cmdChangeBatch = nullptr;
    QProgressBar* PB1 = nullptr;

    // Grid columns.
    enum Column {
        ColBhno = 1,
        ColICode,
        ColIName,
        ColMrp,
        ColSRate,
        ColPRate,
        ColCurQty,
        ColCategory,
        ColCompany,
        ColLotNo,
        ColColour,
        ColSize,
        ColOpn,
        ColNRate,
        ColId,
        ColBillNo,
        ColPAcNo,
        ColStyle,
        ColumnCount = 21
    };

public slots:
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void Command1_Click();
    void Command2_Click();
    void cmdgeneratbarcode_Click();
    void cmdUpdateNEtRate_Click();
    void cmdPrint_Click();
    void cmdExport_Click();
    void cmdChangeBatch_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    // The grid's selected batch row (the totals row and no row give none).
    std::optional<BatchScreenRow> selectedBatch() const;
    // What a rate box holds: the stored value while its text is as loaded.
    double rateOf(const NumberBox* box, double loaded) const;

    QList<BatchScreenRow> listed_;
    std::optional<BatchRates> edited_;  // the batch Edit loaded; Update writes it
    QStringList loadedTexts_;           // the rate boxes' texts as Edit filled them
    EntryWatch* watch_ = nullptr;
};

// Registers the batch screen and the rename and merge screen.
void RegisterBatchForms();
