#pragma once
// "Import Data List": rows of another database (or a sheet) with a tick each;
// Import runs the importer the import screen handed over on the ticked rows.
#include <QWidget>
#include <functional>

#include "exchange/list_row_import.h"
#include "exchange/source_lists.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class frmImportDataList : public QWidget {
    Q_OBJECT
public:
    explicit frmImportDataList(QWidget* parent = nullptr);

    // Empties the list and sets the titles, widths and alignments of its
    // first columns (later ones keep theirs), then adds the rows unticked.
    void showList(const SourceList& list);
    // The rows as the list stands (after any sort), with their ticks.
    QList<ImportListRow> listRows() const;
    // The importer Import runs; it advances PB1 itself.
    std::function<void(frmImportDataList&)> importer;

    QTreeWidget* Lv1 = nullptr;
    QLabel* Label33 = nullptr;
    QComboBox* txtBarcode = nullptr;
    QGroupBox* Frame = nullptr;
    QProgressBar* PB1 = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdInvertAll = nullptr;

public slots:
    void cmdImport_Click();
    void cmdSelectAll_Click();
    void cmdInvertAll_Click();
    void Lv1_ColumnClick(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
