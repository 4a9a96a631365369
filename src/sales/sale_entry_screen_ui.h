#pragma once
// The screen of a sale document whose lines SaleLineEntry keeps (order,
// return): the number boxes, the account and shop customer boxes with their
// lists, the entry row with the batch list, the line grid, and the keys and
// focus changes they share. Each screen builds these parts where its own
// boxes stand (creation order is the Tab order), and says through the
// virtuals below where it differs.
#include <QStringList>
#include <memory>

#include "sales/sale_document_guard.h"
#include "sales/sale_entry_row_ui.h"
#include "sales/sale_line_entry.h"
#include "ui/document_frame_ui.h"

class DateBox;
class QAbstractItemView;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class SaleEntryScreen : public DocumentFrame {
    Q_OBJECT
public:
    ~SaleEntryScreen() override;

    SaleLineEntry& entry() { return *entry_; }
    // The number of the document saved last ("" after a refused save).
    const QString& savedNo() const { return savedNo_; }

    void FillAccountList();
    void FillCustomerList();
    void FillBatchList();
    void ClearLineEntry();

    // Number row.
    QLineEdit* txtSR = nullptr;
    QLineEdit* txtBillno = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtCounter = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtLogTime = nullptr;

    // Account and shop customer.
    QLineEdit* txtAcNo = nullptr;
    QLineEdit* txtAcName = nullptr;
    QLabel* txtCustomerType = nullptr;
    QListWidget* ListofCustomer = nullptr;
    QFrame* Pt1 = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtCustomerName = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtAdd1 = nullptr;
    QLineEdit* txtAdd2 = nullptr;
    QLineEdit* txtAdd3 = nullptr;
    QLineEdit* txtArea = nullptr;
    QLineEdit* txtCity = nullptr;
    QTreeWidget* LVCustomer = nullptr;

    // Entry row.
    QFrame* Pt2 = nullptr;
    QLineEdit* txtICode = nullptr;
    QLineEdit* txtIName = nullptr;
    QLineEdit* txtBHNo = nullptr;
    NumberBox* txtQty = nullptr;
    NumberBox* txtFree = nullptr;
    NumberBox* txtRate = nullptr;
    NumberBox* txtDisc = nullptr;
    QLineEdit* txtTotal = nullptr;  // Qnty x Rate, shown only
    QLineEdit* txtIRemark = nullptr;
    QPushButton* cmdAdd = nullptr;
    QFrame* Extra_pt = nullptr;  // the extra field, shown when the shop keeps one
    QLineEdit* txtExtra = nullptr;
    QLabel* aExtra = nullptr;
    QLineEdit* txtNRate = nullptr;
    QTreeWidget* lVBatch = nullptr;

    // Lines and totals.
    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdRemove = nullptr;
    QLabel* txtTotalQty = nullptr;
    QLineEdit* txtSAmt = nullptr;
    QPushButton* Label16 = nullptr;
    NumberBox* txtDiscRate = nullptr;
    QLineEdit* txtIGSTAmt = nullptr;
    QLineEdit* txtSGSTAmt = nullptr;
    QLineEdit* txtCGSTAmt = nullptr;
    QLineEdit* txtINCDiscount = nullptr;
    QLineEdit* txtBamt = nullptr;
    NumberBox* txtRecAmt = nullptr;
    QRadioButton* OpCash = nullptr;
    QRadioButton* OpCredit = nullptr;

    // Commands.
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdLogOff = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();

protected:
    SaleEntryScreen(const char* name, const QString& caption, const SaleDocumentKind& kind,
                    QWidget* parent);

    // --- Parts, built where the screen's order of boxes puts them ----------------------
    // txtSR (shut until F2/F8), txtBillno, aVdate and txtCounter.
    void buildNumberBoxes(bool watchCounter);
    // The account list under txtAcName; typing in the name finds its row.
    void buildAccountList();
    // Mobile, customer, e-mail, address, land mark, area and city on panel.
    void buildCustomerBoxes(QWidget* panel);
    // The customer list under txtMobile; refillOnClear: an emptied mobile
    // fills it again for the next Enter.
    void buildCustomerList(const QStringList& headings, bool refillOnClear);
    // The entry row on Pt2 and the hidden txtNRate.
    void buildEntryRow();
    // Lays the row out: captions over the boxes, "&Add" and the extra field after them.
    void layoutEntryRow();
    void buildBatchList(const QStringList& extraHeadings);
    // The line grid with Modify, Remove and the total quantity; idColumn holds
    // the line's id.
    void buildLineGrid(const QStringList& headings, int idColumn, const QString& totalQtyText);
    // The line grid over Modify, Remove and the total quantity (after its
    // caption when given), and beside it the totals: Sub Total, then Label16
    // over the discount rate with discRow after it. addTotal() puts the rest.
    QHBoxLayout* layoutLinesAndTotals(QWidget* totalQtyCaption, int totalsWidth,
                                      const QList<QWidget*>& discRow);
    void addTotal(const QString& caption, QWidget* box);
    // Label16: a click puts the cursor in the discount rate.
    void buildDiscountLabel(const QString& caption);
    void buildPayTypes();
    // The keys and focus changes every such screen shares; Enter moves on
    // through lineBoxes to Add, Escape in them ends the line.
    void wireSaleKeys(const QList<QWidget*>& lineBoxes);

    // --- Where the screens differ --------------------------------------------------------
    // The header's boxes into the entry; a screen with more boxes adds its own.
    virtual void pullHeader();
    virtual void showLines() = 0;
    virtual void showTotals() = 0;
    virtual void showItemList() = 0;
    virtual void takeItem() = 0;
    virtual void leaveMobile() = 0;
    virtual void leaveAcName() = 0;
    // The account of the number into the name box; false when there is none.
    virtual bool leaveAcNo() = 0;
    virtual void nextNumber() = 0;
    // Refuses a line change (the order's AllowModify lock); true when refused.
    virtual bool linesLocked() { return false; }
    // The cursor on from the item name, and the box it goes to from the
    // account name, once filled.
    virtual void itemNamed() = 0;
    virtual QWidget* afterAccountName() = 0;
    // Escape in the mobile box, its list hidden.
    virtual void mobileEscaped() {}
    // The screen's own boxes of the line, after the shared ones are filled.
    virtual void pushOwnLine() {}
    // A box the rules name that only some screens have.
    virtual QWidget* ownBox(EntryBox) { return nullptr; }
    // Reads the number shown (a stored document, or the lines of a new one);
    // true when it is stored.
    virtual bool readStored() = 0;
    // The screen emptied for a new document of the next number.
    virtual void refreshScreen() = 0;
    // The screen after a save: emptied, on the next number.
    virtual void clearAfterSave() = 0;
    // The workstation's own series, where lines kept as a new document go,
    // and a series' numbering.
    virtual QString ownSeries() = 0;
    virtual DocumentNumbering numbering(const QString& series) = 0;

    // --- The document's guards -----------------------------------------------------------
    // Refresh, Escape, Exit and the close on a document holding this
    // workstation's unsaved lines ask to discard them (their stock put
    // back); true when the screen may leave the document.
    bool leaveDraft();
    // New: lines this workstation left unsaved are asked about before the
    // number is taken; No discards them.
    void askLeftDraft();
    // A save or line change refused because the document was changed or
    // deleted elsewhere: asks, then shows the stored one or keeps the lines
    // on screen as a new document of the workstation's own series.
    void settleChangedElsewhere();
    // A delete refused so: told, and the stored document shown.
    void settleRefusedDelete();
    // What a save run with the pending token came to, told; true when the
    // screen's own save ran (its outcome is then the screen's to show).
    bool settleSave(const GuardedSave& g);
    // Runs the screen's delete with a token of its own (RunGuardedDelete);
    // what it came to is told where the screen has nothing of its own to
    // show: Done (the screen's delete ran; its outcome is the screen's),
    // SavedBefore (the document is gone: the screen clears as after a
    // delete), or any other kind (nothing more to do).
    GuardedSave::Kind runDelete(const std::function<void(const QString& token)>& remove);
    void cancelOperation() override;
    void closeEvent(QCloseEvent* event) override;

    // --- Shared steps ------------------------------------------------------------------
    void pullLine();
    void pushLine();
    void focusBox(EntryBox box);
    // The taxes, the tax included and the net of the totals into their boxes.
    void showTaxTotals(const BillTotals& t);
    void follow(const EntryStep& step);
    void showBatchList();
    void chooseBatch();
    void showAccountList();
    void takeAccount();
    void takeCustomer();
    // What a box does when the cursor leaves it, unless a refused figure or a
    // filling of the boxes moves the cursor.
    void leaving(QWidget* box, std::function<void()> f);

    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;

    std::unique_ptr<SaleLineEntry> entry_;
    QAbstractItemView* itemList_ = nullptr;
    QStringList accountNames_;
    QString savedNo_;     // the document saved last, for print and mail
    QString savedEmail_;  // the customer's address as the save began
    bool filling_ = false;

    // What the screens set apart.
    int accountListKey_ = Qt::Key_F4;
    int customerListWidth_ = 760;
    int batchListWidth_ = 760;
    bool tellBatchErrors_ = false;  // a failed batch choice is told, not ignored
    bool clearHidesBatches_ = false;  // a cleared line hides the batch list
    QList<QWidget*> selectOnEntry_;  // boxes that select their text as the cursor comes in
    // The names of the account list; unset: every account.
    std::function<QStringList()> accountNamesOf_;
    // The customer list from the mobile's rows (the screen's own reading).
    std::function<QList<QStringList>(const QString&)> customerRows_;
    QList<QLineEdit*> customerColumns_;  // a picked customer's cells into these

    QGridLayout* totals_ = nullptr;
    int totalsRow_ = 0;

private:
    int idColumn_ = 0;
    int totalsWidth_ = 0;
};

// Leaving a screen of sale lines: a draft of this workstation's (a changed
// working copy of a stored document) is offered for discard (Yes discards it
// and what it moved comes back); false when the lines are kept and the
// screen stays. A stored document's copy left without a change goes without
// a word.
bool MayLeaveSaleDraft(SaleLineEntry& entry);
