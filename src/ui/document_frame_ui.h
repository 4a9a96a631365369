#pragma once
// The frame of a document screen (bill, order, return, opening stock, stock
// adjustment): header boxes with the party look-up, the line entry boxes with
// the item and batch pick lists, the line grid, the New/Print/Edit/Delete/
// Refresh/Exit buttons and the hint bar. The key flow those parts share is
// written here once; the screen keeps its controls (under their own names)
// and calls its own rules.
//
// How a screen sits on it:
//  - derive from DocumentFrame (it is the QWidget and the DocumentScreen) and
//    pass the form's object name and caption;
//  - make the controls with the frame as their event filter
//    (NamedEdit(parent, "txtX", this), new NumberBox(..., this)); buttons from
//    documentButtons(), the hint bar from hintBar();
//  - declare what it has: partyBox(), itemBoxes(), quantityFlow(),
//    batchList(), lineGrid(), seriesKey(), with the screen's own routines as
//    callbacks; fill next_ (Enter moves on) and hints_ (status bar);
//  - give its own look-ups and keys with onLeave(), onKey(), onClick();
//    screenEvent() sees every event first, for a panel with its own flow;
//  - override cancelOperation() (Escape on the form) and linesHeld() (Exit
//    refused while unsaved lines are held); a screen that asks before
//    dropping typed boxes sets watchTyping().
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>

#include "ui/document_opener.h"
#include "common/prompts.h"

class EntryWatch;
class NumberBox;
struct NumberKind;
class QAbstractItemModel;
class QAbstractItemView;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

class DocumentFrame : public QWidget, public DocumentScreen {
    Q_OBJECT
public:
    // True while a document is being entered: New reads "&Save".
    bool entering() const;

public slots:
    // What the buttons of documentButtons() do; a screen gives its own.
    virtual void cmdnew_Click() {}
    virtual void cmdSavePrint_Click() {}
    virtual void cmdEdit_Click() {}
    virtual void cmdDelete_Click() {}
    virtual void cmdRefresh_Click() {}

public:
    // --- What a screen has (declared with the calls below) ---------------------------
    // The party (customer, supplier, account): its name box with the name
    // list, and its code box. The two boxes name one party or none: a row
    // picked from the list (Enter, a double click, or Enter in the box on a
    // name being typed) and a code found fill both; typing in the name lets
    // the code go until a row is picked or the name is found; Enter on a box
    // that holds a party keeps it, whatever row the list shows.
    struct PartyBox {
        QLineEdit* name = nullptr;
        QAbstractItemView* list = nullptr;
        QWidget* next = nullptr;        // Enter in a filled box goes here
        std::function<void()> take;     // the list's current row into the boxes, list hidden
        // The party of the name into the code box, when found: after a pick
        // from a list of names, and on Enter when the cursor cannot move on
        // (the screen looks the name up as its box is left).
        std::function<void()> lookUp;
        std::function<void()> open = {};  // fills and shows the list (none: shows it)
        QString master = QStringLiteral("frmAccount");  // F10 (empty: nothing)
        QLineEdit* code = nullptr;                      // the code box
        // The party of the code into the name box; false when there is none.
        // Given, it runs as the code box is left.
        std::function<bool()> byCode = {};
        // Escape in the box while the list is hidden (none: cancelOperation()).
        std::function<void()> escape = {};
        // Where Enter in a filled box goes, when that depends (none: next).
        std::function<QWidget*()> onward = {};
    };

    // The item by barcode, code or name, with the item pick list. A screen
    // without the barcode and code boxes leaves them null.
    struct ItemBoxes {
        QLineEdit* barcode = nullptr;  // none: the code box takes barcodes too
        QLineEdit* code = nullptr;
        QLineEdit* name = nullptr;
        QAbstractItemView* list = nullptr;  // a double click takes a row, as Enter does
        QWidget* qty = nullptr;
        std::function<void()> byBarcode;    // Enter in a filled barcode box (or leaving it)
        std::function<void()> byCode;       // Enter in a filled code box (or leaving it)
        bool lookUpOnLeave = false;         // leaving the barcode or code box looks up too
        std::function<void()> byName;       // leaving the name box but for its list (may be empty)
        std::function<void()> openList;     // filled for the name box and shown
        std::function<void()> take;         // the list's row into the name box, list hidden
        std::function<void()> nameEntered;  // Enter in a filled name box (may be empty)
        std::function<void()> listPicked;   // Enter in the list
        QString master = QStringLiteral("frmProduct");  // F10
    };

    // Quantity on to the line's detail panel (or the size panel), free on to
    // the rate, Escape in the panel back to the quantity.
    struct QuantityFlow {
        QLineEdit* qty = nullptr;
        QLineEdit* free = nullptr;
        QLineEdit* rate = nullptr;
        QLineEdit* disc = nullptr;
        QWidget* detail = nullptr;
        QWidget* detailFirst = nullptr;  // Enter in the quantity
        QWidget* detailF2 = nullptr;     // F2 in the quantity
        QCheckBox* sizes = nullptr;      // ticked: the size panel instead
        std::function<void()> openSizes;
    };

protected:
    DocumentFrame(const char* name, const QString& caption, QWidget* parent);

    // --- Buttons and hints ----------------------------------------------------------
    // New, Print, Edit, Delete, Refresh and Exit under their usual names and
    // captions, each calling its handler; Exit closes the screen (through the
    // close check).
    void documentButtons(QPushButton*& cmdnew, QPushButton*& cmdSavePrint, QPushButton*& cmdEdit,
                         QPushButton*& cmdDelete, QPushButton*& cmdRefresh,
                         QPushButton*& cmdLogOff);
    // The buttons in a row, Enter pressing each.
    QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons);
    // New names the next step: "&New" idle, "&Save" while entering.
    void showEntering(bool on);
    // The status bar St1 that shows hints_ of the box with the cursor.
    QStatusBar* hintBar();
    // The grid of header boxes: each box with its caption (none when empty)
    // to its left, row after row.
    struct HeaderGrid {
        QWidget* parent;
        QGridLayout* grid;
        int column = 0;
        void put(int row, const QString& caption, QWidget* w, int span = 1);
    };
    HeaderGrid headerGrid(QWidget* box);
    // Captions over their boxes, a column each, in the grid's first two rows
    // (the captions' parent: the grid's widget unless given).
    static void captionsAbove(QGridLayout* grid, const QList<std::pair<QString, QWidget*>>& cells,
                              QWidget* parent = nullptr);

    // --- What the screen has --------------------------------------------------------
    void partyBox(const PartyBox& p);
    void itemBoxes(const ItemBoxes& b);
    void quantityFlow(const QuantityFlow& f);

    // A box whose pick list opens under it while the cursor stays in the box:
    // Enter in the empty box or F4 opens the list, Down goes into it, Escape
    // hides it (and goes to escapeTo when given), Enter in the filled box takes
    // the open list's row and moves on; Enter or a double click in the list
    // takes its row.
    struct BoxWithList {
        QLineEdit* box = nullptr;
        QAbstractItemView* list = nullptr;
        QWidget* next = nullptr;
        QWidget* escapeTo = nullptr;
        std::function<void()> open;  // fills and shows the list
        std::function<void()> take;  // the list's row into the box, list hidden
        QString master;              // F10
    };
    void pickBox(const BoxWithList& p);

    // The batch pick list: Enter or Tab takes a batch, Escape hides the list (and
    // goes back to the box back, when given).
    void batchList(QTreeWidget* list, std::function<void()> take, QWidget* back = nullptr);
    // The document's lines: Enter or a double click takes one for change,
    // Delete removes it.
    void lineGrid(QTreeWidget* grid, std::function<void()> modify, std::function<void()> remove);
    // The item pick list "ListofItem" over model (code, name, ...): whole
    // rows, not edited, hidden until asked for.
    QTreeView* itemPickList(QAbstractItemModel* model);
    // F2 in these boxes opens the series box.
    void seriesKey(QLineEdit* series, const QList<QWidget*>& from);
    // A pick list floating over the screen: placed under its box each time it
    // is shown, at most width by height.
    void floatList(QWidget* list, QWidget* box, int width, int height);

    // --- The screen's own flow ------------------------------------------------------
    // Runs when the box loses the cursor.
    void onLeave(QWidget* box, std::function<void()> f);
    // A key in the box; true when taken. Several run in the order given.
    void onKey(QWidget* box, std::function<bool(QKeyEvent*)> f);
    // A key in the box, taken.
    void onKey(QWidget* box, int key, std::function<void()> f);
    // A click released on the control, taken.
    void onClick(QWidget* w, std::function<void()> f);
    // Every watched event before the frame's map; a value answers it.
    virtual std::optional<bool> screenEvent(QObject* watched, QEvent* event);
    // Escape on the form.
    virtual void cancelOperation() {}
    // Lines held under the document that Exit would leave unsaved.
    virtual bool linesHeld() { return false; }
    // What Exit tells while lines are held, and the control that then takes
    // the cursor (none: it stays).
    QString heldLinesText_ = QStringLiteral("Please Save your Data !!");
    QWidget* heldLinesFocus_ = nullptr;
    // Asks `question` before the screen drops typed boxes on close.
    EntryWatch* watchTyping(const QString& question);
    EntryWatch* typed_ = nullptr;

    // --- Rules run from the screen ----------------------------------------------------
    // Runs a rule; an error it raises is told. False then.
    bool told(const std::function<void()>& rule);
    // A refusal told; the cursor goes to the box it names (the detail panel
    // shown first when the box is in it).
    template <class Refusal>
    void tellRefusal(const Refusal& r) {
        prompts().tell(kAppTitle, r.text, r.icon);
        if (r.showDetail && detail_) detail_->show();
        if (!r.focus.isEmpty())
            if (auto* w = findChild<QWidget*>(r.focus)) w->setFocus();
    }
    // A save's outcome. Refused: told, and Print has nothing saved to print.
    // Saved: its number is the one Print prints, its warnings are told and so
    // is a number another computer took meanwhile (taken: "%1 ... %2").
    template <class Saved, class Refusal>
    bool keepSaved(std::variant<Saved, Refusal>& r, const QString& taken) {
        if (const auto* no = std::get_if<Refusal>(&r)) {
            lastSaved_.clear();
            tellRefusal(*no);
            return false;
        }
        Saved& saved = std::get<Saved>(r);
        lastSaved_ = saved.billNo;
        saved.warnings.show(kAppTitle, Icon::Critical);
        if (!saved.shownNo.isEmpty())
            prompts().tell(kAppTitle, taken.arg(saved.shownNo, saved.billNo), Icon::Information);
        return true;
    }
    // Runs a delete; an error it raises is told as one. False then.
    bool deleteTold(const std::function<void()>& rule);
    // The screen idle again: New ready, Edit and Delete by the rights.
    void backToIdle(bool locked);
    // Edit and Delete open to saved documents unless those are locked.
    void setEditDeleteByRights(bool locked);
    QString lastSaved_;  // the document saved last, for Print

    // The hints the proforma screens (purchase and sale) share, into hints_.
    struct ProformaHintBoxes {
        QWidget *date, *party, *code, *name, *free, *rate, *disc, *total, *discRate;
        QWidget *add, *modify, *remove, *cmdnew, *edit, *del, *print, *exit;
    };
    void proformaHints(const ProformaHintBoxes& b);
    // The totals in a row, each caption over its box: Sub Total (txtSAmt),
    // Label16 "Discount @" over txtDiscRate (a click on it goes there),
    // Discount (txtDiscAmt), the screen's taxes (caption, name), Bill Total
    // (txtBamt) and Rec Amt (txtRecAmt).
    struct TotalsRow {
        QLineEdit* sAmt = nullptr;
        QLabel* discLabel = nullptr;
        NumberBox* discRate = nullptr;
        QLineEdit* discAmt = nullptr;
        QList<QLineEdit*> taxes;
        QLineEdit* bAmt = nullptr;
        NumberBox* recAmt = nullptr;
        QGridLayout* grid = nullptr;
    };
    TotalsRow totalsRow(const NumberKind& discKind,
                        const QList<std::pair<QString, const char*>>& taxes);
    // Opens a floating pick list: fill() filters and places it (a failure is
    // told and nothing shown), its first row current.
    void openPickList(QAbstractItemView* list, const std::function<void()>& fill);
    // The list's current row's column into box, the list hidden, the cursor in box.
    void takeListRow(QAbstractItemView* list, QLineEdit* box, int column);
    // Rows of cells into a list, the first row current.
    static void fillRows(QTreeWidget* list, const QList<QStringList>& rows);
    // The grid's current row as an index into rows of count; -1 when none.
    static int currentRow(QTreeWidget* grid, qsizetype count);

    // Enter that no box took moves to the next box; off for a screen whose
    // own key map says where every Enter goes.
    bool enterMovesOn_ = true;
    QHash<QWidget*, QWidget*> next_;  // Enter moves on
    QHash<QWidget*, QString> hints_;  // shown while the box has the cursor
    QString computer_;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool keyPress(QWidget* w, QKeyEvent* k);

    QPushButton* new_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QWidget* detail_ = nullptr;
    QStatusBar* hintBar_ = nullptr;
    QHash<QWidget*, std::function<void()>> leaves_;
    bool leftInside_ = true;  // the last box left lost the cursor to the form
    QHash<QWidget*, QList<std::function<bool(QKeyEvent*)>>> keys_;
    QHash<QWidget*, std::function<void()>> clicks_;
    QList<std::pair<QWidget*, QWidget*>> panels_;  // Escape in panel: back to box
    struct FloatPlace {
        QWidget* box;
        int width, height;
    };
    QHash<QWidget*, FloatPlace> floats_;
};
