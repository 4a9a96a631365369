#pragma once
// Stock adjustment: each line sets one batch to a counted quantity. The rules
// are stock_adjustment.h; this screen maps keys and clicks onto them.
#include "common/document_guard.h"
#include "inventory/stock_adjustment.h"
#include "inventory/stock_document_frame_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmAdjment : public StockDocumentFrame {
    Q_OBJECT
public:
    explicit frmAdjment(QWidget* parent = nullptr);

    QLineEdit* txtSrNo = nullptr;
    DateBox* txtVdate = nullptr;
    QComboBox* txtONRate = nullptr;
    QLineEdit* aMin = nullptr;
    QLineEdit* aMax = nullptr;
    NumberBox* txtActQty = nullptr;
    QLineEdit* txtAdjStk = nullptr;
    QLineEdit* txtValues = nullptr;
    NumberBox* aRate = nullptr;
    QLineEdit* txtRemark = nullptr;
    QTreeWidget* Lv1 = nullptr;
    QTreeWidget* LV2 = nullptr;
    QLineEdit* txtTotalValue = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;

    // The shown document's change stamp (nothing: a new document).
    const std::optional<int>& stamp() const { return session_.stamp; }
    const AdjSession& session() const { return session_; }

public slots:
    void Billno();
    int ASrNo_Call();
    void ClearEntry();
    void LoadAdjDocument();
    void LoadAdjList();
    void SaveAdjLine();
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDelete_Click() override;
    void cmdRemove_Click();
    void cmdYes_Click();
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void itemNamed(const StockItem& it) override;
    void batchLeft() override;
    // Leaving with a line typed or a changed document asks before dropping
    // them; No stays.
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void leaveActualQty();
    // The number shown without reloading its lines.
    void showNumber(const QString& billno);
    // Opens the number, lines and all.
    void openNumber(const QString& billno);
    // The number box changed: the document shown is left first.
    void numberTyped(const QString& billno);
    // The line boxes hold a line not entered yet.
    bool lineTyped() const;
    // Leaves the document shown: a change (and with typedLine, a line not
    // entered) is asked about first; No keeps it and gives false.
    bool leaveDocument(bool typedLine);
    // "&Yes": the document saved when it holds a change; false when it
    // stays on screen (refused, or not sent).
    bool saveDocument();
    // The save refused by the stamp.
    void settleRefused(const QString& billno);
    // A delete refused by the stamp: told, the stored document shown.
    void settleDeleteRefused(const QString& billno);
    // Modify and Remove would leave a new document's lines: not while it holds any.
    void updateButtons();

    bool saving_ = false;
    AdjSession session_;
    // The stamps of the documents LV2 lists, as listed.
    DocumentStamps listed_;
    PendingSave pending_;
    // The batch's rate the hidden box shows, as a number.
    double rate_ = 0;
};

// Registers the stock adjustment and stock conversion screens.
void RegisterStockAdjustmentForms();
