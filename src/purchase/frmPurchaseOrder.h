#pragma once
// "Purchase Order": the reorder list. Items below their stock level with the
// quantity to order, corrected in the grid, saved under an "O" number and
// printed. The rules are reorder_list.h.
#include <QWidget>

#include "purchase/reorder_list.h"

class DateBox;
class NumberBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmPurchaseOrder : public QWidget {
    Q_OBJECT
public:
    explicit frmPurchaseOrder(QWidget* parent = nullptr);

    QLineEdit* txtOrderNo = nullptr;
    DateBox* txtVdate = nullptr;
    QRadioButton* OpMin = nullptr;
    QRadioButton* OpMax = nullptr;
    QRadioButton* OpLastSale = nullptr;
    NumberBox* txtLDay = nullptr;
    QRadioButton* OpCompany = nullptr;
    QRadioButton* OpCategory = nullptr;
    QComboBox* txtCompany = nullptr;
    QComboBox* txtCategory = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdPrint = nullptr;
    QTableWidget* MSGrid = nullptr;
    QLineEdit* Text1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QComboBox* txtAcname = nullptr;
    QLineEdit* txtAcno = nullptr;
    DateBox* txtDDate = nullptr;
    QPushButton* cmdSaveandPrint = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The grid's item rows (the empty last row left out).
    QList<ReorderRow> itemRows() const;
    bool loadedList() const { return loaded_; }

public slots:
    void NextReorderNo();
    void LoadReorderList();
    void cmdShow_Click();
    void cmdSaveandPrint_Click();
    void move_textbox();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void gridHeadings();
    void showRows(const QList<ReorderRow>& rows);
    QList<ReorderRow> allRows() const;
    void editorEnter();
    void supplierLeft();
    // What follows a save: the list printed and shown, the next number.
    void afterSave(const ReorderSave& s, const QString& savedNo);
    // The list on the screen was changed elsewhere: the stored one loaded,
    // or the rows kept as a new list.
    void changedElsewhere(const DocumentChangedElsewhere& e);

    bool loaded_ = false;
    std::optional<int> stamp_;  // the loaded list's change stamp
    PendingSave pending_;       // a save whose reply was lost
};

void RegisterReorderListForm();
