/*
 * Shows the rows of a source database with a tick on each and runs whatever import its opener has
 * stored in importer. showList fills the tree, the operator sorts and ticks, and cmdImport_Click
 * calls importer with this form, which reads the rows back through listRows and moves PB1. The
 * screen itself knows nothing of the tables behind the rows. Both showList and importer have to be
 * set by the opener before an import can do its work.
 */
#include "exchange/frmImportDataList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/nulls.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_style_ui.h"
#include "ui/main_window_ui.h"
#include "ui/named_controls_ui.h"

namespace {
// Upper limit for the columns shown; showList ignores what a list has beyond it.
constexpr int kSourceListColumns = 14;
}  // namespace

frmImportDataList::frmImportDataList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmImportDataList"));
    setWindowTitle(QStringLiteral("Import Data List"));
    Lv1 = new QTreeWidget(this);
    Lv1->setObjectName(QStringLiteral("Lv1"));
    Lv1->setRootIsDecorated(false);
    Lv1->setColumnCount(kSourceListColumns);
    Lv1->setHeaderLabels(QStringList(kSourceListColumns, QString()));
    Lv1->header()->setSectionsClickable(true);
    Label33 = NamedLabel(this, QStringLiteral("Auto Barcode:"), "Label33");
    txtBarcode = NamedCombo(this, "txtBarcode", true);
    txtBarcode->addItems({QStringLiteral("ICODE+MRP"), QStringLiteral("SINGLE-BATCH"),
                          QStringLiteral("LOTNO")});
    // Starts without a choice, so the box stays blank unless the parameter row below supplies a
    // scheme.
    txtBarcode->setCurrentIndex(-1);
    Frame = new QGroupBox(this);
    Frame->setObjectName(QStringLiteral("Frame"));
    PB1 = new QProgressBar(Frame);
    PB1->setObjectName(QStringLiteral("PB1"));
    cmdImport = NamedButton(this, QStringLiteral("Import"), "cmdImport");
    cmdCancel = NamedButton(this, QStringLiteral("&Cancel"), "cmdCancel");
    cmdSelectAll = NamedButton(this, QStringLiteral("Select &All"), "cmdSelectAll");
    cmdInvertAll = NamedButton(this, QStringLiteral("&Invert All"), "cmdInvertAll");

    auto* progress = new QVBoxLayout(Frame);
    progress->addWidget(PB1);
    // The bar's frame appears only while cmdImport_Click is running.
    Frame->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label33);
    buttons->addWidget(txtBarcode);
    buttons->addStretch();
    for (QPushButton* b : {cmdSelectAll, cmdInvertAll, cmdImport, cmdCancel}) buttons->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Lv1, 1);
    v->addWidget(Frame);
    v->addLayout(buttons);

    connect(cmdImport, &QPushButton::clicked, this, &frmImportDataList::cmdImport_Click);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmImportDataList::cmdSelectAll_Click);
    connect(cmdInvertAll, &QPushButton::clicked, this, &frmImportDataList::cmdInvertAll_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(Lv1->header(), &QHeaderView::sectionClicked, this, &frmImportDataList::Lv1_ColumnClick);

    // The scheme from the installation's parameter row; left as it is without one.
    if (gMainConn.valid()) {
        const QList<QVariantList> row = gMainConn.rows(
            QStringLiteral("SELECT BARGEN FROM PMeter WHERE INSTDIR = ?"), {gInstDir});
        // setEditText also accepts a scheme that is not among the three listed, and NullText turns
        // a database null into text.
        if (!row.isEmpty()) txtBarcode->setEditText(NullText(row.at(0).at(0)));
    }
    SetFormStyle(this);
    resize(900, 560);
}

// Replaces the previous list. Forgetting the sort column makes the first header click sort
// ascending again, and with sorting off the rows keep the order in which the source gave them.
void frmImportDataList::showList(const SourceList& list) {
    Lv1->clear();
    sortColumn_ = -1;
    Lv1->setSortingEnabled(false);
    QTreeWidgetItem* header = Lv1->headerItem();
    // Bounded both by the list and by the tree: a list of 16 columns would show its first 14.
    for (int c = 0; c < list.columns.size() && c < kSourceListColumns; ++c) {
        const SourceListColumn& col = list.columns.at(c);
        header->setText(c, col.title);
        // A width of zero or less means none was given, and the column keeps the one it has.
        if (col.widthTwips > 0) Lv1->setColumnWidth(c, col.widthTwips / kTwipsPerPixel);
        header->setTextAlignment(c, col.right ? Qt::AlignRight | Qt::AlignVCenter
                                              : Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (const QStringList& r : list.rows) {
        auto* item = new QTreeWidgetItem(Lv1);
        for (int c = 0; c < r.size() && c < kSourceListColumns; ++c) {
            item->setText(c, r.at(c));
            // A row may hold more cells than the list has columns, so the index is checked before
            // the alignment is looked up.
            if (c < list.columns.size() && list.columns.at(c).right)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

// Reads the rows back in their present order on screen, after any sorting. Each row yields 14
// cells, with empty text where the source row was shorter, and the tick is read from column 0,
// where showList put it.
QList<ImportListRow> frmImportDataList::listRows() const {
    QList<ImportListRow> out;
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = Lv1->topLevelItem(i);
        ImportListRow r;
        for (int c = 0; c < kSourceListColumns; ++c) r.cells << item->text(c);
        r.ticked = item->checkState(0) == Qt::Checked;
        out << r;
    }
    return out;
}

void frmImportDataList::cmdSelectAll_Click() {
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i)
        Lv1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void frmImportDataList::cmdInvertAll_Click() {
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i)
        Lv1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// The same column clicked again turns the order round, another column starts ascending: clicks on
// 2, 2, 5 give ascending, descending, ascending. Cells compare as text.
void frmImportDataList::Lv1_ColumnClick(int column) {
    sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                          : Qt::AscendingOrder;
    sortColumn_ = column;
    Lv1->sortItems(column, sortOrder_);
    // Sorting can move the selected row out of sight, so the view follows it.
    if (QTreeWidgetItem* current = Lv1->currentItem()) Lv1->scrollToItem(current);
}

void frmImportDataList::cmdImport_Click() {
    const int count = Lv1->topLevelItemCount();
    // A maximum of 0 would turn the bar into a busy indicator, hence 100 for an empty list. An
    // importer may set its own maximum afterwards.
    PB1->setMaximum(count > 0 ? count : 100);
    PB1->setValue(0);
    Frame->show();
    try {
        if (importer) importer(*this);
    } catch (const AppError& e) {
        // Hidden before the message, so no half-filled bar stands behind it; the rows and ticks
        // remain for another attempt.
        Frame->hide();
        TellError(e.text());
        return;
    }
    Frame->hide();
    prompts().tell(kAppTitle, QStringLiteral("Your data imported successfully !!"),
                   Icon::Information);
}

void frmImportDataList::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

// Gives the main window back to the operator. Nothing here holds the close up, unlike in
// frmImportData.
void frmImportDataList::closeEvent(QCloseEvent* event) {
    SetMainWindowEnabled(true);
    event->accept();
}
