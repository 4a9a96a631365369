#pragma once
// The credit note and debit note screens: one amount moved between a party
// and the "Credit By" account, the notes list, and the "Bill by Bill " frame
// that sets a saved note against the party's open bills. The rules are in
// account_notes.h and note_allocation.h; this screen maps keys and clicks
// onto them.
#include <QString>

#include "accounts/account_notes.h"
#include "accounts/bill_by_bill_frame_ui.h"
#include "ui/document_frame_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class NoteScreen : public DocumentFrame {
    Q_OBJECT
public:
    // No other screen hands a note over.
    void openDocument(const DocumentRequest&) override {}

    // The next note number into txtDebitNo.
    void Billno();
    // The party look-up list for what txtCustomer holds.
    void AC_NAME();
    // Every account name into "Credit By".
    void ACCRNAME();

    QLabel* lblNoteNo = nullptr;
    QLineEdit* txtDebitNo = nullptr;
    DateBox* txtVdate = nullptr;
    QLineEdit* txtCustomer = nullptr;
    QLineEdit* txtAcNo = nullptr;
    QTreeWidget* ListofCustomer = nullptr;
    NumberBox* txtAmount = nullptr;
    QLineEdit* txtNarration = nullptr;
    QLineEdit* txtRemark = nullptr;
    QComboBox* txtCreditACName = nullptr;
    QLineEdit* txtCRAcno = nullptr;
    QTreeWidget* Lv1 = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdBillAdj = nullptr;
    BillByBillFrame* F3 = nullptr;

    // "S" customer, "P" supplier: the last party looked up of either type.
    QString PartyKind;
    // "T" while the frame holds the saved note: a save then keeps it on the screen.
    QString BillFrameFlag = QStringLiteral("F");
    // The note saved last, which the staging carries.
    QString LastNoteNo;

protected:
    NoteScreen(const char* name, const QString& caption, const QString& numberCaption,
               const QString& noCaption, const acc::NoteKind& kind, QWidget* parent);

    void cancelOperation() override { close(); }
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;

private:
    void build(const QString& numberCaption, const QString& noCaption);
    void wireKeys();
    void open();
    void customerTyped(const QString& text);
    void showCustomerList();
    void takeCustomerPick();
    void lookUpParty();
    void creditByLeft();
    bool saveNote();
    void tellNoteRefusal(const acc::VoucherRefusal& r);
    void ReadNotes();
    void editNote();
    void deleteNote();
    void printNote();
    void billAdj();
    void closeFrame();
    void refreshFrame();
    void resetScreen();
    void lockAccounts(bool locked);
    BillFrameRules frameRules();
    acc::NoteEntry entry() const;
    bool updating() const;
    const acc::NoteListItem* selectedNote() const;

    const acc::NoteKind& kind_;
    QString proposedNo_;              // the number Billno put into txtDebitNo
    QList<acc::NoteListItem> notes_;  // as Lv1 lists them
};

class frmCreditnote : public NoteScreen {
    Q_OBJECT
public:
    explicit frmCreditnote(QWidget* parent = nullptr);
};

class frmDrCrNotes : public NoteScreen {
    Q_OBJECT
public:
    explicit frmDrCrNotes(QWidget* parent = nullptr);
};
