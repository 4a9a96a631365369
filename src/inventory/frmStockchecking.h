#pragma once
// Stock taking: scan each batch's barcode once per piece on the shelf, one
// category at a time. The counting and the lists are stock_taking.h.
#include <QWidget>

#include "inventory/stock_taking.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmStockchecking : public QWidget {
    Q_OBJECT
public:
    explicit frmStockchecking(QWidget* parent = nullptr);

    QComboBox* txtCategory = nullptr;
    QLineEdit* txtBarCode = nullptr;
    QTreeWidget* LV1 = nullptr;
    QTreeWidget* LVBatch = nullptr;
    QLineEdit* txtICODE = nullptr;
    QLineEdit* txtBHNO = nullptr;
    QLineEdit* txtID = nullptr;
    QLineEdit* txtStockValue = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdCheckStock = nullptr;
    QCheckBox* chkUnstock = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* CMDexit = nullptr;
    QGroupBox* Frame2 = nullptr;

    // The path of the last export (empty when none was made).
    const QString& lastExport() const { return lastExport_; }

public slots:
    void Scan();
    void cmdAdd_Click();
    void Command1_Click();
    void cmdCheckStock_Click();
    void chkUnstock_Click();
    void cmdExport_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void showCounts(const QList<CountRow>& rows);
    void reloadCategory();
    void clearBoxes();
    void takePicked();
    const CountRow* selectedRow() const;

    QList<CountRow> rows_;
    QString lastExport_;
};

void RegisterStockTakingForm();
