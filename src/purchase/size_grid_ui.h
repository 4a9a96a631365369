#pragma once
// The size grid frame ("Size Details") and the barcode update frame, shared
// by the screens that take goods in by size. The host screen owns the line
// entry: it reads the set from here and adds it (size_grid.h).
#include <QGroupBox>
#include <QList>
#include <functional>
#include <optional>

#include "purchase/size_grid.h"

class NumberBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class SizeGridPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit SizeGridPanel(QWidget* parent);

    // The purchase order's grid: one row per size of every category, the
    // six columns without steps, markup or GST; "Add New Size" in place of
    // the category lists. Called once, before the grid is built.
    void setOrderLayout();
    // The shop's own word for colour (CAP_COLOUR).
    void setColourCaption(const QString& caption);
    bool orderLayout() const { return orderLayout_; }

    // Category lists anew, first entry of each chosen, grid built.
    void fillCategoryLists();
    // The grid of the chosen size category, empty of values.
    void buildGrid();
    // Shows the frame with the cursor in the style box.
    void open();
    QList<SizeGridRow> rows() const;
    SizeGridTotals recompute();
    // The quantity the total box shows: none until a cell is confirmed.
    std::optional<double> totalQty() const { return totalQty_; }
    // The frame's common values (the host adds item and line quantity).
    SizeSetEntry entry() const;
    void setTaxCodes(const QStringList& codes);

    std::function<void()> addRequested;  // "&Add"

    QComboBox* txtSizeCategory = nullptr;
    QComboBox* txtPricesCategory = nullptr;
    QLabel* Label69 = nullptr;
    QLabel* Label50 = nullptr;
    QLineEdit* txttempbhno = nullptr;
    QLineEdit* txttempColour = nullptr;
    NumberBox* txttempqty = nullptr;
    NumberBox* txttempmrp = nullptr;
    NumberBox* txttempPrate = nullptr;
    NumberBox* txtTempSRate = nullptr;
    QLineEdit* txttempmfgcode = nullptr;
    QLineEdit* txttempexpcode = nullptr;
    QLineEdit* txtTempBrand = nullptr;
    QLineEdit* txttempFit = nullptr;
    NumberBox* txtDisc1 = nullptr;
    QComboBox* txtGST = nullptr;
    NumberBox* txtMRPup = nullptr;
    NumberBox* txtSRateup = nullptr;
    NumberBox* txtPRateup = nullptr;
    QCheckBox* chkMarkup = nullptr;
    NumberBox* txtRUp = nullptr;
    QCheckBox* ChkbyRow = nullptr;
    QTableWidget* MSGrid = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* txtTotalQty = nullptr;
    QLineEdit* txttotalAmount = nullptr;
    QLineEdit* txtAvgRate = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QCheckBox* Check2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* colourCaption_ = nullptr;
    std::optional<double> totalQty_;
    void showTotalQty(double qty);
    void showRows(const QList<SizeGridRow>& rows);
    void copyCommon(int column, const QString& text);
    void priceCategoryChosen();
    void stepsLeft();
    void openEditor();
    void editorEnter();
    void openSizeMaster(const QString& mode);

    QList<QWidget*> order_;
    QList<QWidget*> purchaseOnly_;  // steps, markup, categories, GST
    bool orderLayout_ = false;
};

// "Update new barcode  ": a new main barcode, MRP and sale rate for an item.
class BarcodeUpdatePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit BarcodeUpdatePanel(QWidget* parent);
    void fill(const QString& icode, const QString& iname, double mrp, double srate,
              const QString& barcode);
    void clearBoxes();

    // After a successful update: the barcode, MRP and sale rate stored.
    std::function<void(const QString&, double, double)> updated;

    QLineEdit* txtUpdateicode = nullptr;
    QLineEdit* txtUpdateiName = nullptr;
    NumberBox* txtUpdateMRP = nullptr;
    NumberBox* txtUpdateSaleRate = nullptr;
    QLineEdit* txtUpdatebarcode = nullptr;
    QPushButton* Command3 = nullptr;

public slots:
    void Command3_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
