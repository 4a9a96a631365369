/*
 * Shows and saves one user's menu rights as a grid of ticks, together with a discount limit and
 * four extra switches. Show builds the rows for the chosen menu group and then ticks what is
 * stored; clicks change the ticks by the rules in MSGrid_Click; Update reads them back and saves
 * everything in one call. Changing the user or the group empties the grid and disables Update, so
 * ticks cannot be saved for a choice they were not shown for. typed_ marks unsaved changes and is
 * reset after a successful Show or Update.
 */
#include "shell/frmUserRight.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {

const QColor kGroupColour(255, 255, 100);
// Set to true on the menu id cell of a heading row. isGroupRow reads it back, so headings are
// known by this mark and not by their text or colour.
constexpr int kGroupRole = Qt::UserRole + 1;

QTableWidgetItem* cell(const QString& text = QString()) {
    auto* item = new QTableWidgetItem(text);
    // Ticks change only through the grid's click rules.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

frmUserRight::frmUserRight(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmUserRight"));
    setWindowTitle(kUserRightCaption);
    layoutControls();
    SetFormStyle(this);

    // The blank first entry is the starting choice, so RightsGridLines gets an empty group name
    // until another one is picked.
    txtMenu->addItem(QString());
    txtMenu->addItems(MenuFilterGroups());
    txtMenu->setCurrentIndex(0);
    try {
        txtUser->addItems(UserCodesOfInstallation(gMainConn, gInstDir));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Filling an empty combo box selects its first entry; -1 takes that back, so a user must be
    // picked before Show goes ahead.
    txtUser->setCurrentIndex(-1);
    clearGrid();
    // What is listed belongs to the user and group it was shown for.
    connect(txtUser, &QComboBox::currentTextChanged, this, &frmUserRight::clearGrid);
    connect(txtMenu, &QComboBox::currentTextChanged, this, &frmUserRight::clearGrid);
    typed_ = new EntryWatch(this);
    typed_->watchAll(this);
    // These two only choose what is shown; if they stayed watched, picking a user would count as
    // an unsaved change.
    typed_->ignore(txtUser);
    typed_->ignore(txtMenu);
}

void frmUserRight::layoutControls() {
    Label1 = new QLabel(QStringLiteral("User Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtUser = new QComboBox(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setMinimumWidth(160);
    Label2 = new QLabel(QStringLiteral("Filter Menus"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtMenu = new QComboBox(this);
    txtMenu->setObjectName(QStringLiteral("txtMenu"));
    txtMenu->setMinimumWidth(200);
    cmdShow = new QPushButton(QStringLiteral("&Show"), this);
    cmdShow->setObjectName(QStringLiteral("cmdShow"));
    cmdUpdate = new QPushButton(QStringLiteral("&Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(txtUser);
    top->addWidget(Label2);
    top->addWidget(txtMenu);
    top->addWidget(cmdShow);
    top->addWidget(cmdUpdate);
    top->addWidget(cmdCancel);
    top->addStretch(1);

    MSGrid = new QTableWidget(0, ColumnCount, this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("MenuId"), QStringLiteral("Menu Name"), QStringLiteral("Hide"),
         QStringLiteral("Disable"), QStringLiteral("All"), QStringLiteral("New"),
         QStringLiteral("Edit"), QStringLiteral("View"), QStringLiteral("Delete"),
         QStringLiteral("Print"), QString(), QString(), QString()});
    QFont headingFont = MSGrid->horizontalHeader()->font();
    headingFont.setBold(true);
    headingFont.setPointSize(10);
    MSGrid->horizontalHeader()->setFont(headingFont);
    MSGrid->verticalHeader()->hide();
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths in twips for the columns up to ColPrint; the division drops any fraction of a pixel.
    // There are 11 entries, so a column added before ColPrint needs its own, or the loop reads
    // past the end.
    const int widths[] = {10, 1040, 3540, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200};
    for (int c = 0; c <= ColPrint; ++c) MSGrid->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    // Hidden but needed: MarkSavedRights reads the group and index from these cells to look up the
    // saved ticks.
    MSGrid->setColumnHidden(ColGroup, true);
    MSGrid->setColumnHidden(ColIndex, true);
    connect(MSGrid, &QTableWidget::cellClicked, this, &frmUserRight::MSGrid_Click);

    Label3 = new QLabel(QStringLiteral("Discount limit(%) :"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    TXTDISCLIMITRATE = new NumberBox(this, "TXTDISCLIMITRATE");
    TXTDISCLIMITRATE->setMaximumWidth(90);
    chkDisablePrint = new QCheckBox(QStringLiteral("Disable Print"), this);
    chkDisablePrint->setObjectName(QStringLiteral("chkDisablePrint"));
    chkdisableexport = new QCheckBox(QStringLiteral("Disable export"), this);
    chkdisableexport->setObjectName(QStringLiteral("chkdisableexport"));
    chkratechangeinsale = new QCheckBox(QStringLiteral("Rate change disable in sale"), this);
    chkratechangeinsale->setObjectName(QStringLiteral("chkratechangeinsale"));
    chkratechangeinpurchase =
        new QCheckBox(QStringLiteral("Rate change disable in purchase"), this);
    chkratechangeinpurchase->setObjectName(QStringLiteral("chkratechangeinpurchase"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label3);
    bottom->addWidget(TXTDISCLIMITRATE);
    bottom->addWidget(chkDisablePrint);
    bottom->addWidget(chkdisableexport);
    bottom->addWidget(chkratechangeinsale);
    bottom->addWidget(chkratechangeinpurchase);
    bottom->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(MSGrid, 1);
    outer->addLayout(bottom);
    resize(960, 600);

    connect(cmdShow, &QPushButton::clicked, this, &frmUserRight::cmdShow_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUserRight::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

bool frmUserRight::isGroupRow(int row) const {
    const QTableWidgetItem* item = MSGrid->item(row, ColMenuId);
    return item && item->data(kGroupRole).toBool();
}

// A missing cell counts as unticked, and setTicked skips one, so neither fails on a cell that has
// no item.
bool frmUserRight::isTicked(int row, int column) const {
    const QTableWidgetItem* item = MSGrid->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

void frmUserRight::setTicked(int row, int column, bool on) {
    if (QTableWidgetItem* item = MSGrid->item(row, column))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Dropping the rows deletes their cells as well. Update stays disabled until the next successful
// Show.
void frmUserRight::clearGrid() {
    MSGrid->setRowCount(0);
    cmdUpdate->setEnabled(false);
}

// Going to 0 rows first leaves no old tick behind. Every cell then gets an item, which the
// unchecked item(r, c) calls here and in MarkSavedRights rely on. Grid rows match RightsGridLines
// one for one, and cmdUpdate_Click depends on that.
void frmUserRight::LoadRightsGrid() {
    MSGrid->setRowCount(0);
    const QList<RightsGridLine> lines = RightsGridLines(txtMenu->currentText());
    MSGrid->setRowCount(lines.size());
    QFont bold = MSGrid->font();
    bold.setBold(true);
    for (int r = 0; r < lines.size(); ++r) {
        const RightsGridLine& line = lines[r];
        for (int c = 0; c < ColumnCount; ++c) MSGrid->setItem(r, c, cell());
        if (line.groupLine) {
            MSGrid->item(r, ColMenuId)->setText(line.heading);
            MSGrid->item(r, ColMenuId)->setData(kGroupRole, true);
            for (int c = ColMenuId; c <= ColPrint; ++c) {
                MSGrid->item(r, c)->setBackground(kGroupColour);
                MSGrid->item(r, c)->setFont(bold);
            }
        } else {
            MSGrid->item(r, ColMenuId)->setText(line.row.number);
            MSGrid->item(r, ColMenuName)->setText(line.row.caption);
            MSGrid->item(r, ColGroup)->setText(line.row.group);
            MSGrid->item(r, ColIndex)->setText(QString::number(line.row.index));
            MSGrid->item(r, ColKey)->setText(line.row.key);
        }
        // Headings get tick boxes too, as the place to click to switch a column for the whole
        // group; their own boxes stay unticked.
        for (int c = ColHide; c <= ColPrint; ++c) {
            MSGrid->item(r, c)->setCheckState(Qt::Unchecked);
            MSGrid->item(r, c)->setTextAlignment(Qt::AlignCenter);
        }
        MSGrid->item(r, ColMenuName)->setTextAlignment(Qt::AlignCenter);
    }
}

// Needs the fresh grid from LoadRightsGrid, since a row with nothing saved is skipped and keeps
// its blank ticks. No saved value is read for All, so that column starts unticked even when the
// ones after it are ticked. An AppError goes up to cmdShow_Click.
void frmUserRight::MarkSavedRights() {
    const QString user = txtUser->currentText();
    for (int r = 0; r < MSGrid->rowCount(); ++r) {
        if (isGroupRow(r)) continue;
        const std::optional<RightTicks> t =
            LoadSavedTicks(gMainConn, gInstDir, user, MSGrid->item(r, ColGroup)->text(),
                           MSGrid->item(r, ColIndex)->text().toInt());
        if (!t) continue;
        setTicked(r, ColHide, t->hide);
        setTicked(r, ColDisable, t->disable);
        setTicked(r, ColNew, t->newEntry);
        setTicked(r, ColEdit, t->edit);
        setTicked(r, ColView, t->view);
        setTicked(r, ColDelete, t->remove);
        setTicked(r, ColPrint, t->print);
    }
}

void frmUserRight::cmdShow_Click() {
    const QString user = txtUser->currentText().trimmed();
    if (user.isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid User !!"));
        return;
    }
    try {
        if (const std::optional<AdditionalRights> a =
                LoadAdditionalRights(gMainConn, user, gInstDir)) {
            chkdisableexport->setChecked(a->disableExport);
            chkDisablePrint->setChecked(a->disablePrint);
            chkratechangeinsale->setChecked(a->disableRateInSale);
            chkratechangeinpurchase->setChecked(a->disableRateInPurchase);
            TXTDISCLIMITRATE->setText(NullText(QVariant(a->discountLimit)));
        }
        LoadRightsGrid();
        MarkSavedRights();
    } catch (const AppError& e) {
        // The failure may come when only some rows are marked. Saving such a grid could replace
        // stored rights with blanks, so it is emptied and Update is disabled.
        clearGrid();
        TellError(e.text());
        return;
    }
    // The boxes were just filled by code, not by the user, so the changed mark is cleared before
    // editing starts.
    typed_->reset();
    cmdUpdate->setEnabled(true);
}

// Relies on the column order Hide, Disable, All, New, Edit, View, Delete, Print. On a menu row,
// Hide, Disable or All flips its own tick and copies the result to every tick column on its right,
// while New to Print switch alone. On a blank row, clicking Hide ticks all eight; clicking Disable
// next clears Disable to Print and leaves Hide ticked.
void frmUserRight::MSGrid_Click(int row, int column) {
    if (row < 0 || row >= MSGrid->rowCount()) return;
    if (column >= ColHide && column <= ColPrint) typed_->touch();
    if (isGroupRow(row)) {
        // Each tick below the heading switches by its own state.
        if (column < ColHide || column > ColPrint) return;
        // Runs to the next heading or the end of the grid, in the clicked column only. Ticks of
        // on, off, on become off, on, off, so a mixed group stays mixed, and All on a heading
        // changes just the All cells.
        for (int r = row + 1; r < MSGrid->rowCount() && !isGroupRow(r); ++r)
            setTicked(r, column, !isTicked(r, column));
        return;
    }
    if (column == ColHide || column == ColDisable || column == ColAll) {
        const bool on = !isTicked(row, column);
        for (int c = column; c <= ColPrint; ++c) setTicked(row, c, on);
    } else if (column >= ColNew && column <= ColPrint) {
        setTicked(row, column, !isTicked(row, column));
    }
}

void frmUserRight::cmdUpdate_Click() {
    const QString user = txtUser->currentText().trimmed();
    if (user.isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("INVALID USER !!"));
        return;
    }
    if (MSGrid->rowCount() == 0) return;
    // A discount limit that is not a number is refused, never saved as 0.
    if (!CheckEntryBoxes(this)) return;
    QList<ListedRight> listed;
    // Built again from the same group name and matched to the grid by row number. That holds
    // because a change of txtMenu empties the grid; the second bound of the loop keeps the index
    // inside the list.
    const QList<RightsGridLine> lines = RightsGridLines(txtMenu->currentText());
    for (int r = 0; r < MSGrid->rowCount() && r < lines.size(); ++r) {
        if (lines[r].groupLine) continue;
        // The ticks are filled in by position, so their order must follow the fields of
        // RightTicks; two swapped ones would still compile and save the wrong right. All is left
        // out, as it is only a shortcut for setting the columns after it.
        listed.append({lines[r].row,
                       {isTicked(r, ColHide), isTicked(r, ColDisable), isTicked(r, ColNew),
                        isTicked(r, ColEdit), isTicked(r, ColView), isTicked(r, ColDelete),
                        isTicked(r, ColPrint)}});
    }
    // Also filled by position, and four of the values are booleans the compiler cannot tell apart:
    // export, print, sale rate, purchase rate, then the limit.
    const AdditionalRights additional{chkdisableexport->isChecked(), chkDisablePrint->isChecked(),
                                      chkratechangeinsale->isChecked(),
                                      chkratechangeinpurchase->isChecked(),
                                      TXTDISCLIMITRATE->number()};
    try {
        SaveUserRights(gMainConn, gInstDir, user, txtMenu->currentText(), listed, additional);
    } catch (const AppError& e) {
        TellError(e.text());
        // Leaves before the reset, so the edits still count as unsaved and the grid stays as it is
        // for another try.
        return;
    }
    typed_->reset();
    prompts().tell(kUserRightCaption, kUserRightsSavedMessage);
}

void frmUserRight::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// Cancel and Escape both call close() and so pass through this check too; a close that typed_ does
// not accept ends here.
void frmUserRight::closeEvent(QCloseEvent* event) {
    if (!typed_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}

// Registers a way to build the form, not the form itself: no widget is created here, and each call
// of the lambda makes a new frmUserRight without a parent.
void RegisterUserRightForms() {
    FormManager::instance().registerForm(QStringLiteral("frmUserRight"),
                                         [] { return new frmUserRight; });
}
