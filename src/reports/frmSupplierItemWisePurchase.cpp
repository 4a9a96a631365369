/*
 * Lists purchases in one of three modes, taken from the form mode in applyMode. Changing the mode
 * relabels the screen, empties the boxes and refills two pick lists, an upper one for aacname and
 * a lower one for ainame. eventFilter and the double clicks lead to choose, which writes the
 * picked name into its box and keeps its code in CustomerListCode or ItemListCode. cmdOk_Click
 * checks the dates, snapshots boxes and codes through criteria, picks the loader for the mode and
 * starts it with runLoader.
 */
#include "reports/frmSupplierItemWisePurchase.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

frmSupplierItemWisePurchase::frmSupplierItemWisePurchase(QWidget* parent)
    : ReportScreen(QStringLiteral("frmSupplierItemWisePurchase"),
                   QStringLiteral("Supplier Item Wise Purchase"), parent) {
    ReportScreenControls parts;
    parts.period = false;  // the screen's own boxes "from" and "Upto"
    buildControls(parts);
    // layoutControls takes over the frame's Show button and grid, so it can run only after
    // buildControls. The connections below need the controls it creates.
    layoutControls();
    SetFormStyle(this);
    FitHeadings(ListofCustomer);
    FitHeadings(ListofItem);
    connect(cmdOk, &QPushButton::clicked, this, &frmSupplierItemWisePurchase::cmdOk_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSupplierItemWisePurchase::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(ainame, &QLineEdit::textEdited, this, &frmSupplierItemWisePurchase::ainameEdited);
    connect(ListofCustomer, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (choose(ListofCustomer)) ainame->setFocus();
    });
    connect(ListofItem, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (choose(ListofItem)) ainame->setFocus();
    });
    // Comes last because setting up a mode writes to the labels, boxes and lists built above.
    applyMode();
}

void frmSupplierItemWisePurchase::layoutControls() {
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = NamedLabel(Frame1, QStringLiteral("From"), "Label1");
    from = new DateBox(Frame1, "from", QStringLiteral("From"), false, this);
    Label2 = NamedLabel(Frame1, QStringLiteral("UpTo"), "Label2");
    Upto = new DateBox(Frame1, "Upto", QStringLiteral("UpTo"), false, this);
    Label1->setBuddy(from);
    Label2->setBuddy(Upto);
    from->setDate(Today());
    Upto->setDate(Today());
    Label3 = NamedLabel(Frame1, QStringLiteral("Party Name:"), "Label3");
    aacname = NamedEdit(Frame1, "aacname", this);
    Label3->setBuddy(aacname);
    Label4 = NamedLabel(Frame1, QStringLiteral("Item Name:"), "Label4");
    ainame = NamedEdit(Frame1, "ainame", this);
    Label4->setBuddy(ainame);
    Check1 = NamedCheck(Frame1, QStringLiteral("Gategory wise Total"), "Check1");

    Frame2 = new QFrame(Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // cmdOk and cmdShow are one and the same button, moved into Frame2 and renamed, so what is
    // done to one pointer holds for the other.
    cmdOk = cmdShow;
    cmdOk->setParent(Frame2);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Show checks the dates as this screen says, not as the frame does.
    disconnect(cmdOk, &QPushButton::clicked, this, &ReportScreen::Show);
    Command1 = NamedButton(Frame2, QStringLiteral("Export"), "Command1");
    cmdPrint = NamedButton(Frame2, QStringLiteral("Print"), "cmdPrint");
    Command2 = NamedButton(Frame2, QStringLiteral("Close"), "Command2");
    addOutputControls({Command1});
    auto* buttons = new QHBoxLayout(Frame2);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOk, Command1, cmdPrint, Command2})
        buttons->addWidget(w);

    // The lists lie over the form under their boxes, hidden until called up.
    ListofCustomer = NamedList(this, "ListofCustomer", {});
    ListofItem = NamedList(this, "ListofItem", {});
    // The filter is what brings keys pressed inside a list to eventFilter, and from there to
    // choose.
    for (QTreeWidget* list : {ListofCustomer, ListofItem}) {
        list->hide();
        list->installEventFilter(this);
    }

    auto* g = new QGridLayout(Frame1);
    g->setContentsMargins(4, 4, 4, 4);
    g->addWidget(Label1, 0, 0);
    g->addWidget(from, 0, 1);
    g->addWidget(Label2, 0, 2);
    g->addWidget(Upto, 0, 3);
    g->addWidget(Check1, 0, 4);
    g->addWidget(Label3, 1, 0);
    g->addWidget(aacname, 1, 1, 1, 4);
    g->addWidget(Label4, 2, 0);
    g->addWidget(ainame, 2, 1, 1, 4);
    // Column 5 is empty and takes the spare width, which pushes the button frame in column 6 to
    // the right edge.
    g->setColumnStretch(5, 1);
    g->addWidget(Frame2, 2, 6, Qt::AlignRight | Qt::AlignBottom);
    aacname->setMinimumWidth(360);
    ainame->setMinimumWidth(360);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    QWidget* previous = nullptr;
    // Links each control to the one before it, from to Upto, Upto to aacname and so on; the first
    // has no predecessor and is just remembered.
    for (QWidget* w : std::initializer_list<QWidget*>{from, Upto, aacname, ainame, Check1, cmdOk,
                                                      Command1, cmdPrint, Command2, MSGrid}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(1100, 620);
}

// Empties the list as well as setting its headings, so rows must be filled in afterwards. Positive
// widths are in twips and are divided down to pixels; a width of 0 or less becomes 90 pixels.
void frmSupplierItemWisePurchase::setColumns(QTreeWidget* list, const PickListColumns& columns) {
    list->clear();
    list->setColumnCount(int(columns.headings.size()));
    list->setHeaderLabels(columns.headings);
    for (int c = 0; c < columns.widths.size(); ++c)
        list->setColumnWidth(c, columns.widths[c] > 0 ? columns.widths[c] / kTwipsPerPixel : 90);
    FitHeadings(list);
}

// Does the set-up when the mode really changes. Being called again with the same mode returns
// early, because setUpMode would wipe the typed names and the chosen codes.
void frmSupplierItemWisePurchase::applyMode() {
    ReportScreen::applyMode();
    const PurchaseAnalysisMode m = PurchaseAnalysisModeOf(formMode());
    // Another screen's mode leaves this one as it is.
    if (m == PurchaseAnalysisMode::None || m == mode_) return;
    // Stored before setUpMode runs, since the labels, columns and list queries there all read
    // mode_.
    mode_ = m;
    setUpMode();
}

// Expects mode_ to be one of the three real modes: whatever is neither ItemWise nor Company gets
// the category wording.
void frmSupplierItemWisePurchase::setUpMode() {
    const bool item = mode_ == PurchaseAnalysisMode::ItemWise;
    const bool company = mode_ == PurchaseAnalysisMode::Company;
    setWindowTitle(item ? QStringLiteral("Supp Bill Wise Purchase")
                        : QStringLiteral("Category Suppliers Wise Purchase"));
    Label3->setText(item      ? QStringLiteral("Party Name:")
                    : company ? QStringLiteral("Company :")
                              : QStringLiteral("Category :"));
    Label4->setText(item ? QStringLiteral("Item Name:") : QStringLiteral("Customer :"));
    // The total box has a meaning in the two grouped modes alone; cmdOk_Click ignores its state
    // for ItemWise.
    Check1->setVisible(!item);
    Check1->setText(company ? QStringLiteral("Company wise Total")
                            : QStringLiteral("Gategory wise Total"));
    // The codes of one mode mean nothing in another.
    for (QLineEdit* box : {aacname, ainame}) box->clear();
    CustomerListCode.clear();
    ItemListCode.clear();
    customerListName_.clear();
    itemListName_.clear();
    ListofCustomer->hide();
    ListofItem->hide();
    setColumns(ListofCustomer, UpperListColumns(mode_));
    setColumns(ListofItem, LowerListColumns(mode_));
    // Both boxes were cleared above, so the lists are first filled for an empty text.
    AC_NAME();
    INAME_LIST();
}

// Setting the columns first drops the old rows, so if the query fails the list is left empty under
// its headings rather than showing rows of an earlier text.
void frmSupplierItemWisePurchase::AC_NAME() {
    setColumns(ListofCustomer, UpperListColumns(mode_));
    try {
        FillTreeRows(ListofCustomer, UpperListRows(gCompanyConn, mode_, aacname->text()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Same steps as AC_NAME, for the lower list and the text in ainame.
void frmSupplierItemWisePurchase::INAME_LIST() {
    setColumns(ListofItem, LowerListColumns(mode_));
    try {
        FillTreeRows(ListofItem, LowerListRows(gCompanyConn, mode_, ainame->text()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// The list is as wide as its columns plus 24 pixels, but at most the form's width less 16. On a
// form 1100 wide, columns of 290 in total give 314, while columns of 1200 are cut from 1224 to
// 1084.
void frmSupplierItemWisePurchase::showList(QTreeWidget* list, QLineEdit* box) {
    int width = 24;
    for (int c = 0; c < list->columnCount(); ++c) width += list->columnWidth(c);
    ShowListUnder(list, box, std::min(width, this->width() - 16), 220);
}

bool frmSupplierItemWisePurchase::choose(QTreeWidget* list) {
    // A hidden list still has a current row, so without this test Enter in a box could overwrite
    // the typed text with an old choice.
    if (!list->isVisibleTo(this)) return false;
    const QTreeWidgetItem* row = list->currentItem();
    // With no current row the boxes and codes stay as they are, but the list still closes and the
    // result is true.
    if (row) {
        // Column 0 of a row holds the code and column 1 the name; both are kept for the list's own
        // side.
        const bool upper = list == ListofCustomer;
        (upper ? CustomerListCode : ItemListCode) = row->text(0);
        (upper ? customerListName_ : itemListName_) = row->text(1);
        QLineEdit* box = upper ? aacname : ainame;
        // Choosing writes the name; it is not typing, so the list stays as filled.
        box->setText(row->text(1));
    }
    list->hide();
    ainame->setFocus();
    return true;
}

// Narrows the item list while typing, in ItemWise mode alone. A text that is already an item's
// name leaves the list as it was.
void frmSupplierItemWisePurchase::ainameEdited() {
    if (mode_ != PurchaseAnalysisMode::ItemWise) return;
    const QString text = ainame->text();
    try {
        if (ItemNameExists(gCompanyConn, text)) return;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    INAME_LIST();
    // One letter refills the list without showing it; from the second character on it opens under
    // the box.
    if (text.size() > 1) showList(ListofItem, ainame);
}

// Sorts events by the control they came to: focus on a date box, keys in a pick list, keys in the
// two name boxes. Others go to the frame's filter. Returning true ends the key here, false lets
// the control handle it as usual.
bool frmSupplierItemWisePurchase::eventFilter(QObject* watched, QEvent* event) {
    auto* date = qobject_cast<DateBox*>(watched);
    if (date && (date == from || date == Upto) && event->type() == QEvent::FocusIn) {
        // After the click that brought the cursor has placed it.
        QTimer::singleShot(0, date, [date] { date->selectAll(); });
        // The box must still get its focus event, so it is not swallowed.
        return false;
    }
    if (event->type() != QEvent::KeyPress) return ReportScreen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ListofCustomer || watched == ListofItem) {
        auto* list = static_cast<QTreeWidget*>(watched);
        // The box belonging to the list goes to PickListKey, together with choose as the action
        // for picking a row.
        QLineEdit* box = list == ListofCustomer ? aacname : ainame;
        return PickListKey(key, list, box, [this, list] { choose(list); });
    }
    if (watched != aacname && watched != ainame) return ReportScreen::eventFilter(watched, event);
    const bool upper = watched == aacname;
    QLineEdit* box = upper ? aacname : ainame;
    QTreeWidget* list = upper ? ListofCustomer : ListofItem;
    if (IsEnterKey(key)) {
        // Enter in an empty box, or one with spaces alone, opens the list instead of moving on.
        if (box->text().trimmed().isEmpty()) {
            showList(list, box);
        } else {
            // choose puts the cursor in ainame, so the focus is set after it; otherwise Enter in
            // ainame would not reach cmdOk. With the list hidden choose does nothing and the typed
            // text stands.
            choose(list);
            (upper ? static_cast<QWidget*>(ainame) : cmdOk)->setFocus();
        }
        return true;
    }
    // Escape and Down act on a list that is open; with it closed they are left to the box.
    switch (key->key()) {
        case Qt::Key_Escape:
            if (list->isVisibleTo(this)) {
                list->hide();
                return true;
            }
            return false;
        case Qt::Key_Down:
            if (list->isVisibleTo(this)) {
                list->setFocus();
                return true;
            }
            return false;
        case Qt::Key_F4:
            // F4 opens the upper list alone; in ainame the key is passed on.
            if (!upper) return false;
            showList(list, box);
            return true;
        default:
            return false;
    }
}

// An unreadable date becomes an invalid QDate, so callers that need real dates must check first,
// as cmdOk_Click does. Typing does not clear a chosen code, so each side carries the present text
// along with the code and name of the last choice.
PurchaseAnalysisCriteria frmSupplierItemWisePurchase::criteria() const {
    PurchaseAnalysisCriteria c;
    c.from = from->date().value_or(QDate());
    c.upto = Upto->date().value_or(QDate());
    c.upper = {aacname->text(), CustomerListCode, customerListName_};
    c.lower = {ainame->text(), ItemListCode, itemListName_};
    return c;
}

void frmSupplierItemWisePurchase::cmdOk_Click() {
    if (running()) return;
    auto refuse = [](DateBox* box, const QString& text) {
        prompts().tell(kAppTitle, text, Icon::Critical);
        box->setFocus();
        box->selectAll();
    };
    // Both dates must be present before they are compared, as the comparison dereferences them.
    // Equal dates pass, giving a period of one day; the 6th to the 5th is refused and the cursor
    // goes back to from.
    for (DateBox* box : {from, Upto})
        if (!box->date()) return refuse(box, QStringLiteral("Invalid Date !!!"));
    if (*from->date() > *Upto->date())
        return refuse(from, QStringLiteral("From Date Can't be Greater Than Upto Date !!!"));

    // The loaders capture these values by copy, so they hold no reference to this function's
    // locals or to the boxes.
    const PurchaseAnalysisCriteria c = criteria();
    // Only its columns and headings: the rows go while the new grid is written.
    const ReportGrid previous = GridHeadingsOf(grid());
    const bool total = Check1->isChecked();
    ReportLoader loader;
    // ItemWise has one loader; the grouped modes share two, a summary when the total box is
    // checked and a detail list when not, told apart by PurchaseGroupBy.
    switch (mode_) {
        case PurchaseAnalysisMode::ItemWise:
            loader = [c, previous](const ReportCriteria&, ReportRead& r) {
                return LoadItemWisePurchase(c, r, previous);
            };
            break;
        case PurchaseAnalysisMode::Category:
        case PurchaseAnalysisMode::Company: {
            const PurchaseGroupBy by = mode_ == PurchaseAnalysisMode::Company
                                           ? PurchaseGroupBy::Company
                                           : PurchaseGroupBy::Category;
            if (total)
                loader = [by, c, previous](const ReportCriteria&, ReportRead& r) {
                    return LoadGroupPurchaseSummary(by, c, r, previous);
                };
            else
                loader = [by, c, previous](const ReportCriteria&, ReportRead& r) {
                    return LoadGroupPurchaseDetail(by, c, r, previous);
                };
            break;
        }
        // With no mode set there is no loader to run, so the click ends without a read.
        case PurchaseAnalysisMode::None:
            return;
    }
    // The loaders above ignore the criteria they are given and use their captured copy; this one
    // carries the period, as dates and as typed, and the mode to runLoader.
    ReportCriteria rc;
    rc.from = c.from;
    rc.upto = c.upto;
    rc.fromText = from->text();
    rc.uptoText = Upto->text();
    rc.mode = formMode();
    runLoader(loader, rc);
}

// Does nothing while a read is running, so a half-finished list is not copied out.
void frmSupplierItemWisePurchase::Command1_Click() {
    if (running()) return;
    try {
        GridToExcel(MSGrid);
    } catch (const AppError&) {
        // The export says nothing when it fails.
    }
}
