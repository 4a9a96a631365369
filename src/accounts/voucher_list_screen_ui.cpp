/*
 * Lists vouchers in a sortable grid, reads them through a cancellable reader and acts on the
 * current row. A derived screen creates Frame1, Label1 and its filter controls, then calls
 * build(), which makes the model, the list and the buttons. Filter() turns the controls into a
 * filter, reads the voucher stamps and starts the reader; the rows collect in sink_ and move into
 * the model when the reader has finished. running_ holds the other actions back meanwhile.
 * Delete() works with the stamps of the last Filter() and then calls Filter() again, which renews
 * rows and stamps together.
 */
#include "accounts/voucher_list_screen_ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <numeric>

#include "accounts/guarded_write.h"
#include "accounts/voucher_screen_parts_ui.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "reports/report_reader.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kVoucherListCaption = QStringLiteral("Account List");

// The combos keep the array's order and applyPreset() selects by index, so reordering
// kVoucherListKinds changes which kind a preset picks.
QStringList voucherListKindNames() {
    QStringList kinds;
    for (const char* k : acc::kVoucherListKinds) kinds << QString::fromLatin1(k);
    return kinds;
}

void tellVoucherListRefusal(const acc::VoucherRefusal& r) {
    prompts().tell(r.title, r.text, Icon::Critical);
}

}  // namespace

// --- the model ---------------------------------------------------------------------

VoucherListModel::VoucherListModel(QObject* parent)
    : QAbstractTableModel(parent), headings_(acc::VoucherListHeadings()) {}

// Three rows give order_ {0, 1, 2}, the order read. The model reset drops the view's current row
// and selection, so the caller has to set a current row again.
void VoucherListModel::setRows(QList<acc::VoucherListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    order_.resize(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    endResetModel();
}

int VoucherListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells have no children; without the 0 a tree view would see
    // the whole table again under each row.
    return parent.isValid() ? 0 : int(order_.size());
}

int VoucherListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : acc::kVoucherListColumns;
}

QVariant VoucherListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= order_.size()) return {};
    if (role == Qt::DisplayRole) return acc::VoucherListCellText(row(index.row()), index.column());
    if (role == Qt::TextAlignmentRole &&
        (index.column() == acc::kVlDr || index.column() == acc::kVlCr))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant VoucherListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headings_.size()) return {};
    if (role == Qt::DisplayRole) return headings_.at(section);
    if (role == Qt::TextAlignmentRole && (section == acc::kVlDr || section == acc::kVlCr))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Leaves rows_ where they are and permutes only order_, which maps a view row to its place in
// rows_. A column of -1 puts the order read back.
void VoucherListModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after layoutAboutToBeChanged, because the selection model saves its rows as persistent
    // indexes in answer to that signal.
    const QModelIndexList before = persistentIndexList();
    QList<int> sourceOf;
    sourceOf.reserve(before.size());
    // The rows_ positions are noted before order_ changes; afterwards the old view rows could not
    // be traced back.
    for (const QModelIndex& i : before) sourceOf << order_.at(i.row());
    if (column < 0) {
        std::iota(order_.begin(), order_.end(), 0);
    } else {
        acc::SortVoucherListRows(rows_, order_, column, order == Qt::DescendingOrder);
    }
    // The selected row moves with its row.
    QList<int> viewOf(order_.size());
    // Inverts order_. If {0, 1, 2} was sorted to {2, 0, 1}, viewOf is {1, 2, 0}, so a selection on
    // the row stored at 0 moves from view row 0 to view row 1.
    for (int v = 0; v < order_.size(); ++v) viewOf[order_[v]] = v;
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        after << index(viewOf.at(sourceOf.at(i)), before.at(i).column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- the screens' base ----------------------------------------------------------------

VoucherListScreen::VoucherListScreen(const char* name, QWidget* parent)
    : QWidget(parent, Qt::Window), reader_(new ReportReader(this)) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(kVoucherListCaption);
    // Closing deletes the screen, so nothing may use it once a close has been processed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The grid passed in is ignored: the loader puts its rows in sink_. Moving them out is fine
    // because Filter() makes a new list for the next read.
    connect(reader_, &ReportReader::finished, this, [this](const ReportGrid&) {
        model_->setRows(std::move(*sink_));
        if (model_->rowCount() > 0) LV1->setCurrentIndex(model_->index(0, 0));
        setRunning(false);
    });
    // The running state ends before the message is shown, so the buttons are back while it is up.
    // The list stays empty, as Filter() left it.
    connect(reader_, &ReportReader::failed, this, [this](const QString& reason) {
        setRunning(false);
        TellError(reason);
    });
    connect(reader_, &ReportReader::cancelled, this, [this] { setRunning(false); });
}

VoucherListScreen::~VoucherListScreen() {
    // The reader stops before the list goes.
    reader_->disconnect(this);
    // As a child object the reader would otherwise be deleted by QObject, after this class's
    // members are gone. The disconnect before it keeps the handlers, which use model_ and LV1,
    // from running during the teardown.
    delete reader_;
    reader_ = nullptr;
}

// Must run once, from the derived constructor, after Frame1, Label1 and the filter controls exist.
// Until then model_, LV1 and the buttons are null, so no action may be called earlier.
void VoucherListScreen::build(const QList<QWidget*>& filterControls) {
    auto* root = new QVBoxLayout(this);

    auto* filterRow = new QHBoxLayout(Frame1);
    filterRow->addWidget(Label1);
    for (QWidget* w : filterControls) filterRow->addWidget(w, 1);

    Frame2 = new QFrame(Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    cmdFilter = NamedButton(Frame2, QStringLiteral("&Filter"), "cmdFilter");
    cmdEdit = NamedButton(Frame2, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = NamedButton(Frame2, QStringLiteral("&Delete"), "cmdDelete");
    cmdPrint = NamedButton(Frame2, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(Frame2, QStringLiteral("Export"), "cmdExport");
    cmdExit = NamedButton(Frame2, QStringLiteral("E&xit"), "cmdExit");
    auto* buttons = new QHBoxLayout(Frame2);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {cmdFilter, cmdEdit, cmdDelete, cmdPrint, cmdExport, cmdExit})
        buttons->addWidget(b);
    filterRow->addStretch(1);
    filterRow->addWidget(Frame2);
    root->addWidget(Frame1);

    model_ = new VoucherListModel(this);
    LV1 = new QTreeView(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setItemsExpandable(false);
    LV1->setUniformRowHeights(true);  // a whole ledger scrolls without measuring rows
    LV1->setAllColumnsShowFocus(true);
    LV1->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV1->setSelectionMode(QAbstractItemView::SingleSelection);
    LV1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV1->setModel(model_);
    const QList<int> widths = acc::VoucherListWidths();
    // The widths are kept in twips and the view wants pixels.
    for (int c = 0; c < widths.size(); ++c) LV1->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    // The order read until a heading is clicked; the same heading again reverses.
    LV1->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the indicator's column, hence the -1 set just before: the
    // model's sort(-1) keeps the order read.
    LV1->setSortingEnabled(true);
    // Connected after sorting is enabled, so the view's own sort slot runs first and the scroll
    // goes to the current row's new place.
    connect(LV1->header(), &QHeaderView::sortIndicatorChanged, this, [this] {
        if (LV1->currentIndex().isValid()) LV1->scrollTo(LV1->currentIndex());
    });
    LV1->installEventFilter(this);
    connect(LV1, &QTreeView::doubleClicked, this, &VoucherListScreen::Edit);
    root->addWidget(LV1, 1);

    progressRow = new QWidget(this);
    progressRow->setObjectName(QStringLiteral("progressRow"));
    PB1 = new QProgressBar(progressRow);
    PB1->setObjectName(QStringLiteral("PB1"));
    // A range of 0 to 0 makes the bar show activity without a percentage, as no row total is known
    // while reading.
    PB1->setRange(0, 0);
    cmdCancel = NamedButton(progressRow, QStringLiteral("&Cancel"), "cmdCancel");
    auto* progress = new QHBoxLayout(progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(PB1, 1);
    progress->addWidget(cmdCancel);
    progressRow->hide();
    root->addWidget(progressRow);

    connect(cmdFilter, &QPushButton::clicked, this, &VoucherListScreen::Filter);
    connect(cmdEdit, &QPushButton::clicked, this, &VoucherListScreen::Edit);
    connect(cmdDelete, &QPushButton::clicked, this, &VoucherListScreen::Delete);
    connect(cmdPrint, &QPushButton::clicked, this, &VoucherListScreen::Print);
    connect(cmdExport, &QPushButton::clicked, this, &VoucherListScreen::Export);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancel, &QPushButton::clicked, this, &VoucherListScreen::Cancel);

    resize(15000 / kTwipsPerPixel, 8000 / kTwipsPerPixel);
    SetFormStyle(this);
    FitHeadings(LV1);
}

// The old rows go before the filter is checked, so a refusal or a failed read leaves an empty list
// instead of rows that don't match the controls.
void VoucherListScreen::Filter() {
    // Needed besides the disabled button, because Delete() and applyPreset() call this directly.
    if (running_) return;
    model_->setRows({});
    LV1->header()->setSortIndicator(-1, Qt::AscendingOrder);
    const acc::VoucherListFilter f = currentFilter();
    if (const auto r = acc::VoucherListRefusal(f)) {
        tellVoucherListRefusal(*r);
        // The refusal names the control by its object name, so renaming a filter control's object
        // would lose the focus jump.
        if (auto* box = findChild<QWidget*>(r->focus)) box->setFocus();
        return;
    }
    // The stamps before the rows: a voucher changed since is not deleted unasked.
    try {
        // If the stamps can't be read, the rows are not read either: no voucher is listed without
        // the stamps Delete() needs.
        stamps_ = acc::ReadVoucherStamps(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // A new list for each read keeps the rows of a cancelled or failed read out of the next one.
    sink_ = std::make_shared<QList<acc::VoucherListRow>>();
    // When the reader doesn't start, running_ stays false and the screen remains usable.
    if (!reader_->start(acc::VoucherListLoader(f, sink_), ReportCriteria())) return;
    setRunning(true);
}

// The common guard of Edit(), Delete() and Print(): empty while a read runs or when no row is
// current. The view row goes through order_, so a sorted list still gives the voucher the user
// sees.
std::optional<acc::ListedVoucher> VoucherListScreen::currentVoucher() const {
    const QModelIndex i = LV1->currentIndex();
    if (running_ || !i.isValid()) return std::nullopt;
    return acc::ListedVoucherOf(model_->row(i.row()));
}

// Shows the reason itself; true tells the caller to stop without a further message.
bool VoucherListScreen::refused(const acc::ListedVoucher& v) {
    if (const auto r = acc::ListedVoucherRefusal(v)) {
        tellVoucherListRefusal(*r);
        return true;
    }
    return false;
}

void VoucherListScreen::Edit() {
    const auto v = currentVoucher();
    if (!v || refused(*v)) return;
    const QString screen = acc::VoucherScreenOf(v->vtype);
    // A voucher type without a screen of its own is passed over silently.
    if (screen.isEmpty()) return;
    if (FormManager::instance().openDocument(
            DocumentRequest{screen, v->vtype, QString(), v->billNo, objectName()}) &&
        closesAfterOpening())
        close();
}

// The list is read again whatever the answer, so answering No also refreshes it and puts the
// current row back on the first one.
void VoucherListScreen::Delete() {
    const auto v = currentVoucher();
    if (!v || refused(*v)) return;
    if (prompts().ask(kAppTitle, QStringLiteral(" Are you Sure to Delete This \rEntry "),
                      Icon::Critical) == Answer::Yes) {
        // Uses the stamps read before the rows, so the delete is judged against the voucher as it
        // was listed, not as it is now.
        acc::DocumentHold hold = acc::ListedVoucherHold(*v, stamps_);
        // Carries the refusal out of the write step, so its message box opens after
        // RunGuardedWrite has returned and not in the middle of the write. Within this block the
        // name hides the method refused().
        std::optional<acc::VoucherRefusal> refused;
        acc::GuardedWriteSteps steps;
        // The list is read again below: the voucher as stored.
        steps.changedElsewhere = [&] {
            prompts().tell(kAppTitle, DeleteRefusedText(hold.kind, v->billNo), Icon::Information);
        };
        acc::RunGuardedWrite(
            gCompanyConn, pending_, hold, true,
            [&] {
                const auto r = acc::DeleteListedVoucher(gCompanyConn, *v, &hold);
                if (const auto* no = std::get_if<acc::VoucherRefusal>(&r)) refused = *no;
            },
            steps);
        if (refused) tellVoucherListRefusal(*refused);
    }
    Filter();
}

// Does not ask refused(), so a voucher that Edit() and Delete() turn away can still be printed.
void VoucherListScreen::Print() {
    const auto v = currentVoucher();
    if (!v) return;
    try {
        ShowVoucherSlip(*v);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void VoucherListScreen::Export() {
    // Tests running_ itself because an export needs no current row.
    if (running_) return;
    try {
        ExportListViewToExcel(LV1);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void VoucherListScreen::Cancel() {
    // Only asks the reader to stop; running_ falls when the reader reports back.
    if (running_) reader_->cancel();
}

void VoucherListScreen::setRunning(bool on) {
    // Read before the row is hidden, since hiding a focused button takes its focus away.
    const bool hadCancel = cmdCancel->hasFocus();
    running_ = on;
    progressRow->setVisible(on);
    // Exit stays enabled during a read, and closeEvent() stops the reader.
    for (QPushButton* b : {cmdFilter, cmdEdit, cmdDelete, cmdPrint, cmdExport}) b->setEnabled(!on);
    if (on)
        cmdCancel->setFocus();
    else if (hadCancel)
        LV1->setFocus();
}

// Escape cancels a running read; at other times it takes the usual path with the remaining keys.
void VoucherListScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && running_) {
        Cancel();
        event->accept();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

bool VoucherListScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LV1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on a row opens it, as a double click does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes the key even when Edit() does nothing, so Enter on the list
            // doesn't go on to the screen's Enter-as-Tab handling.
            Edit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VoucherListScreen::closeEvent(QCloseEvent* event) {
    // Nothing reads on for a closed list.
    if (running_) {
        // Cancelling first means the wait is for a read already told to stop.
        reader_->cancel();
        reader_->wait();
        setRunning(false);
    }
    QWidget::closeEvent(event);
}

// --- frmAccountList -------------------------------------------------------------------

frmAccountList::frmAccountList(QWidget* parent) : VoucherListScreen("frmAccountList", parent) {
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = NamedLabel(Frame1, QStringLiteral("Filter"), "Label1");
    txtFilter = NamedCombo(Frame1, "txtFilter", false);
    txtFilter->addItems(
        {QStringLiteral("Date"), QStringLiteral("Voucher Type"), QStringLiteral("Account")});
    aVdate = new DateBox(Frame1, "aVdate", QStringLiteral("Date"), false, this);
    // Today is only the starting value; nothing is read until Filter() is called.
    aVdate->setDate(Today());
    txtAccount = NamedCombo(Frame1, "txtAccount", false);
    Label1->setBuddy(txtFilter);
    build({txtFilter, aVdate, txtAccount});
    connect(txtFilter, &QComboBox::currentIndexChanged, this, &frmAccountList::filterChosen);
    txtFilter->setCurrentIndex(0);
    // setCurrentIndex emits nothing when the index is already 0, so the first layout needs this
    // direct call.
    filterChosen();
    txtFilter->setFocus();
}

void frmAccountList::filterChosen() {
    const int choice = txtFilter->currentIndex();
    aVdate->setVisible(choice == 0);
    txtAccount->setVisible(choice != 0);
    // Cleared before loading, so a failed account read leaves the box empty and not filled with
    // the kinds of the previous choice.
    txtAccount->clear();
    try {
        if (choice == 1) txtAccount->addItems(voucherListKindNames());
        if (choice == 2) txtAccount->addItems(acc::VoucherListAccountNames(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

acc::VoucherListFilter frmAccountList::currentFilter() const {
    acc::VoucherListFilter f;
    switch (txtFilter->currentIndex()) {
        case 0:
            f.by = acc::VoucherListBy::Date;
            // An empty date box becomes an invalid QDate, which Filter() hands to
            // VoucherListRefusal before any read.
            f.date = aVdate->date().value_or(QDate());
            break;
        case 1:
            f.by = acc::VoucherListBy::Kind;
            f.value = txtAccount->currentText();
            break;
        case 2:
            f.by = acc::VoucherListBy::Account;
            f.value = txtAccount->currentText();
            break;
        default:
            f.by = acc::VoucherListBy::Every;
    }
    return f;
}

// --- frmAccountlisthelp ---------------------------------------------------------------

frmAccountlisthelp::frmAccountlisthelp(QWidget* parent)
    : VoucherListScreen("frmAccountlisthelp", parent) {
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = NamedLabel(Frame1, QStringLiteral("Filter"), "Label1");
    // Holds voucher kinds here, not accounts, and txtFilter is a free text box, unlike the
    // controls of the same names in frmAccountList.
    txtAccount = NamedCombo(Frame1, "txtAccount", false);
    txtAccount->addItems(voucherListKindNames());
    txtFilter = NamedEdit(Frame1, "txtFilter");
    Label1->setBuddy(txtAccount);
    build({txtAccount, txtFilter});
    txtAccount->setFocus();
}

// Takes only an entry chosen for txtAccount and returns false for other presets. The value is an
// index into the kinds, and the list is read at once.
bool frmAccountlisthelp::applyPreset(const FormPreset& preset) {
    if (preset.kind != FormPreset::Kind::SelectEntry ||
        preset.control != QLatin1String("txtAccount"))
        return false;
    txtAccount->setCurrentIndex(preset.value);
    Filter();
    return true;
}

acc::VoucherListFilter frmAccountlisthelp::currentFilter() const {
    acc::VoucherListFilter f;
    f.by = acc::VoucherListBy::Kind;
    f.value = txtAccount->currentText();
    f.accountsOnly = true;
    f.text = txtFilter->text().trimmed();
    return f;
}
