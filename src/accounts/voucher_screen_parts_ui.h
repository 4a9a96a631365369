#pragma once
// What the cash, bank and journal screens share: a voucher entered line by
// line into this workstation's working rows (voucher_work.h), its
// allocations in the "Bill by Bill " frame, written into the ledger by Save
// alone, the voucher reopened from a list. A screen builds its own
// controls under its own names, names the shared ones in parts_ and keeps
// its own rules; the flow the three have in common is written here once.
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "accounts/bill_by_bill_frame_ui.h"
#include "accounts/cash_voucher.h"
#include "accounts/guarded_write.h"
#include "accounts/voucher_rows.h"
#include "ui/document_frame_ui.h"

namespace acc {
struct ListedVoucher;
}  // namespace acc

class DateBox;
class NumberBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Opens the voucher list on the vouchers of the kind ("&List of Voucher").
void OpenVoucherListOf(const acc::VoucherKind& k);
// Writes the slip of a voucher and shows it in the viewer.
void ShowVoucherSlip(const acc::ListedVoucher& v);
// The amounts (Dr and Cr, columns 2 and 3) of a voucher's lines to the right.
void AlignLineAmounts(QTreeWidget* lines);

class VoucherScreenFrame : public DocumentFrame {
    Q_OBJECT
public:
    // A voucher list hands over a voucher number: it is loaded (a changed
    // voucher shown is asked for first).
    void openDocument(const DocumentRequest& request) override;

    // The next voucher number of the kind, which loads the (empty) voucher.
    virtual void srno();
    // The lines of the voucher in the number box into the lines list.
    virtual void ReadLedTbl() = 0;

protected:
    VoucherScreenFrame(const char* name, const QString& caption, const acc::VoucherKind& kind,
                       QWidget* parent);

    // The controls every voucher screen has, whatever it names them.
    struct Parts {
        QLineEdit* srNo = nullptr;
        QLineEdit* vno = nullptr;
        DateBox* date = nullptr;
        QLineEdit* accountName = nullptr;
        QLineEdit* accountCode = nullptr;
        QLabel* balance = nullptr;
        QTreeWidget* accountList = nullptr;
        NumberBox* amount = nullptr;  // the box the line's amount is typed into
        BillByBillFrame* frame = nullptr;
        QPushButton* add = nullptr;
        QTreeWidget* lines = nullptr;
    };

    // The voucher number, line number and date boxes, on parent.
    void numberBoxes(QWidget* parent, QLineEdit*& srNo, QLineEdit*& vno, DateBox*& date);
    // The lines list: column widths in twips, amounts to the right, keys seen.
    void setUpLines(const QList<int>& widths);
    // The account look-up floating under the account box, hidden.
    void setUpAccountList(const QList<int>& widths, bool keysSeen);
    // Enter in the amount opens the bill frame on "Ref by.".
    void amountOpensFrame();
    // Enter in the date goes to first, or to the amount while first is
    // locked (a stored line held for change).
    void dateEnterGoesTo(QWidget* first);

    // The account look-up filled for the account box's text.
    virtual void fillAccountList() = 0;
    void showAccountList();
    // The look-up's row into the account boxes, the look-up hidden, the
    // cursor back in the name.
    void takeAccountPick();
    // The account boxes on the frame's party boxes: Enter on an empty name
    // or F4 opens the look-up, Enter on a name being typed takes its row,
    // Enter on a box that holds an account keeps it and moves on, Down goes
    // into an open look-up, Escape hides it (or else runs escape); a code
    // typed shows its account's name (none: no name). byName puts the
    // account of the name into the code box.
    void accountBoxes(std::function<void()> byName, std::function<void()> escape);
    // Where Enter in a filled account box goes.
    virtual QWidget* afterAccount() const;

    // Refuses a date outside the financial year on leaving the date box.
    void checkDate();
    // The focus entering a watched box, before the frame's own handling.
    virtual void focusEntered(QObject* watched);
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool updating() const;
    // The line's allocations: the workstation's waiting ones.
    acc::AllocationLine line();
    // The line as the shared boxes hold it; the screen adds its book and narration.
    acc::VoucherLineEntry lineEntry() const;
    // Add or Update of a cash or bank line by the kind's rules, then lineDone.
    using AddLineRule = std::variant<acc::AddedLine, acc::VoucherRefusal> (*)(
        const Db&, const acc::VoucherKind&, const acc::VoucherLineEntry&, const QString&);
    using UpdateLineRule = std::optional<acc::VoucherRefusal> (*)(const Db&,
                                                                  const acc::VoucherKind&,
                                                                  const acc::VoucherLineEntry&,
                                                                  const QString&);
    void writeLine(const acc::VoucherLineEntry& e, AddLineRule add, UpdateLineRule update);
    // After Add or Update ran (ok: no error told): a refusal is told and
    // its box takes the cursor, else the boxes start a new line.
    void lineDone(bool ok, const std::optional<acc::VoucherRefusal>& refused);
    // The line boxes emptied and open again for a new line, the frame hidden.
    void clearLine(const QList<QLineEdit*>& boxes, const QList<QWidget*>& unlocked);
    // A stored line held for change: its accounts only shown.
    void holdLine(const QList<QWidget*>& locked);
    virtual void finishLine() = 0;
    // "Are you sure to delete this entry ?" answered Yes.
    static bool lineDeleteConfirmed();
    // After a delete or save: a line held for change may be gone and its
    // number is no longer shown, so the boxes start a new line; a new line
    // being typed keeps its boxes.
    void backToNewLine();
    virtual void refreshLines() = 0;
    // Save: the voucher saved (saveVoucher), then the next number, the boxes
    // kept or started anew.
    void startNextVoucher();
    // Print: the voucher saved when changed, then the slip of the voucher
    // shown, when it has lines; it stays on the screen.
    void printSlip(bool hasLines);
    void listVouchers();
    // "Do you want to Exit ? ": Yes closes, whatever is unsaved dropped.
    void askExit();
    // Leaving: with the voucher changed or a line typed, "Do you want to
    // Exit ? " first; the working voucher dropped (the stored one as stored).
    void closeEvent(QCloseEvent* event) override;

    // --- The voucher's save ------------------------------------------------------------
    using Written = acc::Written;
    // Whether the voucher shown differs from the stored one (a new one: has lines).
    bool voucherChanged();
    // The voucher shown written into the ledger (acc::SaveWorkingVoucher)
    // under its hold, when it changed; a stored one left without lines is
    // deleted. Refused as changed elsewhere, it asks whether to load the
    // stored voucher or keep the lines as a new one (a delete only tells and
    // shows the stored one). True when nothing is left to save.
    bool saveVoucher();
    // Runs a write into the voucher shown under its hold (RunGuardedWrite).
    Written guardedWrite(const std::function<void()>& write, bool deleting = false);
    // The voucher of that number opened for change: its stamp first, then
    // this workstation's copy of it; what the screen held is dropped. The
    // rows copied.
    int loadVoucher(const QString& number);
    // The workstation's working voucher shown dropped.
    void dropWorking();

    const acc::VoucherKind& kind_;
    Parts parts_;
    // The voucher's stamp since it was loaded (empty for a new voucher) and
    // the save whose reply was lost.
    acc::DocumentHold hold_;
    PendingSave pending_;

private:
    void settleChangedElsewhere(bool deleting);
    void showStored(const QString& number);
    void keepAsNew();

    bool exitAsked_ = false;  // Exit answered Yes: the close asks nothing more
};
