#pragma once
// The item form's panel of extra barcodes: each one added or deleted is
// stored at once under the item's code, apart from the item's Save.
#include <QGroupBox>

class QLineEdit;
class QListWidget;
class QPushButton;

class ItemBarcodePanel : public QGroupBox {
public:
    // The item form's boxes the panel works with.
    struct ItemBoxes {
        QLineEdit* name = nullptr;     // the cursor goes there when the item is not saved yet
        QLineEdit* code = nullptr;     // whose barcodes
        QLineEdit* barcode = nullptr;  // the item's main barcode
    };
    // keys: the form's own key filter, which sees the panel's keys after the
    // panel (Escape closes the panel first).
    ItemBarcodePanel(ItemBoxes boxes, QObject* keys, QWidget* parent);

    QLineEdit* txtLotno = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;  // Add
    QPushButton* Command2 = nullptr;  // Delete
    QPushButton* Command3 = nullptr;  // Close

    // Reads the item's barcodes into the list; the first stands in the main
    // barcode box.
    void load();
    // Opens the panel with the item's barcodes, or closes it.
    void toggle();
    // The same by key: the cursor goes into the open panel, or back to the
    // main barcode box.
    void toggleWithCursor();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ItemBoxes boxes_;
};
