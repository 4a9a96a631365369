#pragma once
// "Stock Searching": items or batches found as the user types, with their
// stock and its value; Filter brings the stored stock up to date first,
// Re-Update only does that; the list copies into a sheet.
#include <QWidget>

#include "reports/stock_search.h"

class ItemListModel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

class frmStkSearch : public QWidget {
    Q_OBJECT
public:
    explicit frmStkSearch(QWidget* parent = nullptr);

    QLineEdit* txtSearch = nullptr;
    QRadioButton* OpItem = nullptr;
    QRadioButton* OpBatch = nullptr;
    QRadioButton* OpbyCode = nullptr;
    QRadioButton* OpByName = nullptr;
    QRadioButton* OpPurRate = nullptr;
    QRadioButton* OpAvgRate = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdCancel = nullptr;  // stops a running recompute
    QProgressBar* PB1 = nullptr;
    QTableView* Lv1 = nullptr;  // without a model until the first search

    ItemListModel* model() const { return model_; }
    bool reUpdating() const { return reUpdating_; }

public slots:
    // Lists the chosen view for the search text.
    void LoadSearch();
    void cmdFilter_Click();
    void cmdUpdate_Click();
    void ExportSearchToExcel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void LoadItemSearch();
    void LoadBatchSearch();
    // The recompute with progress and Cancel; false when cancelled or failed.
    bool RefreshBatchStock();
    ItemListSpec chosenSpec() const;

    ItemListModel* model_ = nullptr;
    bool reUpdating_ = false;
    bool cancel_ = false;
};
