#pragma once
#include <optional>
// "Product Entry": the item master, with the item's opening stock, its extra
// barcodes, the other-details frame with captions the user names, and its
// picture.
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/entry_boxes_ui.h"
#include "masters/item_barcode_panel_ui.h"
#include "masters/item_details_panel_ui.h"
#include "masters/products.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeView;
class ItemListModel;
class CheckableItemList;
class EntryWatch;
class MasterPickBox;

class frmProduct : public QWidget {
    Q_OBJECT
public:
    explicit frmProduct(QWidget* parent = nullptr);

    // The key that opens and closes the extra-barcode panel from anywhere in
    // the form.
    static constexpr int kBarcodePanelKey = Qt::Key_F3;

    void LoadItemList();
    void LoadItemRecord(const LoadedProduct& item);
    void ClearItemForm();
    void ApplyItemCaptions();
    const QString& entryMode() const { return mode_; }
    // Reads the unit, tax, HSN, category and manufacturer lists again, keeping
    // what the boxes hold. Runs whenever the form gets the focus back from
    // another window, where those lists may have changed.
    void refreshLists();
    // Item codes of the list rows read so far that are ticked.
    QStringList tickedCodes() const;

    QLineEdit* txtName = nullptr;
    QLineEdit* txtCode = nullptr;
    QCheckBox* Autocode = nullptr;
    QComboBox* txtCategry = nullptr;
    QListWidget* ListofCat = nullptr;
    QComboBox* txtpacking = nullptr;
    QComboBox* txtCompany = nullptr;
    QListWidget* ListofCompany = nullptr;
    QComboBox* txtStax = nullptr;
    QComboBox* txtPTax = nullptr;
    NumberBox* txtMin = nullptr;
    NumberBox* txtMax = nullptr;
    NumberBox* txtSRate = nullptr;
    NumberBox* txtINSRate = nullptr;
    NumberBox* txtPrate = nullptr;
    NumberBox* txtCase = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtBarCode = nullptr;
    QComboBox* txtHSNCode = nullptr;
    QLineEdit* txtDescription = nullptr;
    NumberBox* txtCommission = nullptr;
    NumberBox* txtSComm = nullptr;
    QCheckBox* chkweighingscale = nullptr;
    QCheckBox* chkAddStock = nullptr;
    QLabel* Label19 = nullptr;
    NumberBox* txtOpQty = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* txtImagePAth = nullptr;
    QPushButton* cmdImage = nullptr;
    QCheckBox* Check1 = nullptr;
    QTreeView* lv1 = nullptr;
    ItemListModel* itemModel = nullptr;
    QLineEdit* txtSearch = nullptr;
    QRadioButton* byCode = nullptr;
    QRadioButton* byName = nullptr;
    QCheckBox* chkbox = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdSerch = nullptr;
    QPushButton* cmdExit = nullptr;

    // Extra barcodes: the panel, and its controls by the names the form gives them.
    ItemBarcodePanel* Frame2 = nullptr;
    QLineEdit* txtLotno = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

    // Other details / nutrition facts: the panel, and its controls by the
    // names the form gives them.
    ItemDetailsPanel* Frame4 = nullptr;
    QComboBox* txtAgeCategory = nullptr;
    QComboBox* txtProductfor = nullptr;
    std::array<QLabel*, 6> extraLabels{};
    std::array<QLineEdit*, 6> txtExtra{};
    std::array<QLabel*, 5> txtCRate{};
    std::array<NumberBox*, 5> txtRate{};
    QLineEdit* txtCap = nullptr;
    QPushButton* Command6 = nullptr;

    // The picture file dialog ("" when abandoned); tests answer it.
    std::function<QString(QWidget*)> choosePicture;

public slots:
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdSerch_Click();
    void cmdExit_Click();
    void chkAddStock_Click();
    void Check1_Click();
    void chkbox_Click();
    void cmdImage_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void load();
    void fillPickLists();
    void fillTaxBoxes();
    ProductEntry entryFromBoxes() const;
    void focusField(ProductField field);
    QWidget* boxOf(ProductField field) const;
    // Entry boxes take typing only between New/Edit and the end of the entry.
    void setEntering(bool entering);
    QList<QWidget*> entryControls() const;
    // Escape anywhere: asks before losing what was typed, else closes.
    void escapePressed();
    bool enterMoves(QObject* box);
    void txtName_LostFocus();
    void txtCode_LostFocus();
    void txtBarCode_LostFocus();
    void txtCategry_LostFocus();
    void showPicture(const QString& path);
    void openPictureViewer();
    QString selectedCode() const;

    QString mode_;
    QString proposedCode_;
    QString editedCode_;                  // the code of the item read by Edit
    std::optional<int> loadedStamp_;      // its change stamp then
    QString codeWarned_, barcodeWarned_;  // a box's text is warned about once
    CheckableItemList* checks_ = nullptr;
    EntryWatch* watch_ = nullptr;  // typed since New or Edit
    MasterPickBox* categoryPick_ = nullptr;
    MasterPickBox* companyPick_ = nullptr;
};
