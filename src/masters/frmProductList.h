#pragma once
// "Product List": every item in a grid with a prefix filter, export, and the
// rebuild of the barcode table from the listed items' main barcodes.
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class ItemListModel;

class frmProductList : public QWidget {
    Q_OBJECT
public:
    explicit frmProductList(QWidget* parent = nullptr);

    // Refilters the grid with the filter box.
    void LoadProductGrid();
    ItemListModel* model() const { return model_; }

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdExit = nullptr;
    QProgressBar* PB1 = nullptr;
    QTableView* MsGrid = nullptr;

public slots:
    void Command2_Click();
    void cmdExport_Click();

private:
    void layoutControls();
    ItemListModel* model_ = nullptr;
};
