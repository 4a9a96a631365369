#pragma once
// The credit note and debit note screens: one amount moved between a party
// and the "Credit By" account, the notes list, and the "Bill by Bill " frame
// that sets a saved note against the party's open bills. The rules are in
// account_notes.h and note_allocation.h; this screen maps keys and clicks
// onto them.
#include <QString>

#include "accounts/account_notes.h"
#include "accounts/bill_by_bill_frame_ui.h"
#include "accounts/guarded_write.h"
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
    // After a save (or one found done): staged, listed, the screen reset or,
    // while the frame holds it, kept for update.
    void noteSaved(const acc::NoteEntry& e, const acc::SavedNote& saved);
    void tellNoteRefusal(const acc::VoucherRefusal& r);
    void ReadNotes();
    void editNote();
    // The listed note into the boxes for update, held with its listed stamp.
    void showNote(const acc::NoteListItem& n);
    // A write into note number under hold (RunGuardedWrite): a refusal
    // settled, a save found done shown.
    acc::Written guardedWrite(acc::DocumentHold& hold, bool deleting, const QString& number,
                              const std::function<void()>& write);
    void settleChangedElsewhere(bool deleting, const QString& number);
    // The stored note of that number shown again (gone: told, a new note).
    void showStoredNote(const QString& number);
    // The boxes kept as a new note: the next number, nothing held.
    void keepAsNewNote();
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
    DocumentStamps listStamps_;       // the notes' stamps as Lv1 was read
    // The note in the boxes: its stamp since Edit or its save (empty for a
    // new note), and the save whose reply was lost.
    acc::DocumentHold hold_;
    PendingSave pending_;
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
