#pragma once
// "Product Query": pick an item by name, code or barcode and see its stock
// card; print it as a text report or export it.
#include <QWidget>

#include "masters/item_stock_card.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeView;
class ItemListModel;

class frmProductQuery : public QWidget {
    Q_OBJECT
public:
    explicit frmProductQuery(QWidget* parent = nullptr);

    // The item's stock card into the grid and the two labels, for the batch
    // and filter in their boxes.
    void LoadItemWiseStock(const QString& code);
    // The card shown in the grid as a text report in DEV.txt.
    void LoadLedger();
    // Refilters the pick list with the name box.
    void FillItemPickList();
    // The picked item's batches into the batch box.
    void FillItemBatches();

    ItemListModel* itemModel() const { return itemModel_; }
    bool pickListShown() const;

    QLineEdit* txtIName = nullptr;
    QTreeView* ListofItem = nullptr;
    QLineEdit* txtICODE = nullptr;
    QComboBox* txtBatch = nullptr;
    QLineEdit* txtfilter = nullptr;
    QLabel* OpQty = nullptr;
    QLabel* txtClosing = nullptr;
    QTableWidget* MSGrid = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;

public slots:
    void cmdShow_Click();
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();
    void showPickList();
    void hidePickList();
    void placePickList();
    // The pick list's current item into the name and code boxes.
    void takeSelection();
    void fillGrid();

    ItemListModel* itemModel_ = nullptr;
    StockCard card_;
    bool cardShown_ = false;
};
