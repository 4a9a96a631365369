/*
 * Queries stock lines by a category or company name and a date range, shows them as tickable rows
 * and deletes the ticked ones. The rows carry the state from one step to the next: Show stores
 * each line's id and kind in its row, the two tick buttons change only check states, and Delete
 * reads ids and kinds back from the ticked rows. Delete therefore acts on what is listed, whatever
 * the filter boxes say by then. Every delete attempt that passes the rights checks ends by running
 * the query again.
 */
#include "admin/frmDeleterecordwithcategory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/category_delete.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "shell/user_rights.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"

namespace {
QPushButton* categoryButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
// Gives up to six significant digits and no trailing zeros, so a quantity of 12.50 shows as 12.5,
// while the rate columns have two decimals.
QString number(double v) { return QString::number(v); }
// A listed line's kind (Rec_Type, upper case), beside its id.
constexpr int kLineKindRole = Qt::UserRole + 1;
}  // namespace

frmDeleterecordwithcategory::frmDeleterecordwithcategory(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmDeleterecordwithcategory"));
    setWindowTitle(QStringLiteral("Category wise stock delete "));
    // Closing destroys the window, so it must be created with new, and a pointer kept to it is
    // invalid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    OpCategory = new QRadioButton(QStringLiteral("Category"), this);
    OpCategory->setObjectName(QStringLiteral("OpCategory"));
    OpCategory->setChecked(true);
    OpCompany = new QRadioButton(QStringLiteral("Company"), this);
    OpCompany->setObjectName(QStringLiteral("OpCompany"));
    txtCategory = new QComboBox(this);
    txtCategory->setObjectName(QStringLiteral("txtCategory"));
    // The name can be typed as well as picked; NoInsert keeps typed text from being added to the
    // list.
    txtCategory->setEditable(true);
    txtCategory->setInsertPolicy(QComboBox::NoInsert);
    txtCategory->setMinimumContentsLength(24);
    txtFrom = new DateBox(this, "txtFrom", QStringLiteral("From"));
    txtUpto = new DateBox(this, "txtUpto", QStringLiteral("Upto"));
    chkdeleteall = new QCheckBox(QStringLiteral("Delete  all transation"), this);
    chkdeleteall->setObjectName(QStringLiteral("chkdeleteall"));
    chkdeleteall->setChecked(true);
    chkdeletesale = new QCheckBox(QStringLiteral("Delete Sale records"), this);
    chkdeletesale->setObjectName(QStringLiteral("chkdeletesale"));
    chkDeletePurchase = new QCheckBox(QStringLiteral("Delete Purchase records"), this);
    chkDeletePurchase->setObjectName(QStringLiteral("chkDeletePurchase"));
    cmdShow = categoryButton(this, "cmdShow", "Show");
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setAllColumnsShowFocus(true);
    // These 17 headings stand in the same order as the texts cmdShow_Click gives each row; a
    // column added or moved here must be changed there too.
    LV1->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("BILLNO"), QStringLiteral("DATE"),
                          QStringLiteral("ACNO"), QStringLiteral("ACNAME"), QStringLiteral("ICODE"),
                          QStringLiteral("INAME"), QStringLiteral("BHNO"), QStringLiteral("QTY"),
                          QStringLiteral("FREE"), QStringLiteral("RATE"), QStringLiteral("DISC%"),
                          QStringLiteral("TOTAL"), QStringLiteral("TAX"), QStringLiteral("LOTNO"),
                          QStringLiteral("MOBILE"), QStringLiteral("CUST NAME")});
    // Integer division drops the fraction: 1100 / 15 gives 73 pixels and 3500 / 15 gives 233.
    LV1->setColumnWidth(0, 1100 / 15);
    LV1->setColumnWidth(1, 1200 / 15);
    LV1->setColumnWidth(6, 3500 / 15);
    Command1 = categoryButton(this, "Command1", "Select All");
    Command2 = categoryButton(this, "Command2", "Invert All");
    cmdDelete = categoryButton(this, "cmdDelete", "Delete");
    cmdClose = categoryButton(this, "cmdClose", "Close");
    Label4 = new QLabel(QStringLiteral("Note : Please take backup before delete records"), this);
    Label4->setObjectName(QStringLiteral("Label4"));

    auto* top = new QGridLayout;
    top->addWidget(OpCategory, 0, 0);
    top->addWidget(OpCompany, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Select"), this), 0, 2);
    top->addWidget(txtCategory, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("From"), this), 1, 0);
    top->addWidget(txtFrom, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Upto"), this), 1, 2);
    top->addWidget(txtUpto, 1, 3);
    top->addWidget(chkdeleteall, 2, 0, 1, 2);
    top->addWidget(chkdeletesale, 2, 2);
    top->addWidget(chkDeletePurchase, 2, 3);
    top->addWidget(cmdShow, 2, 4);
    top->setColumnStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, cmdDelete, cmdClose})
        buttons->addWidget(w);
    buttons->addWidget(Label4, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(LV1, 1);
    main->addLayout(buttons);
    resize(1100, 600);
    SetFormStyle(this);

    // Both ends start at today, so a first Show with the dates untouched covers a single day.
    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
    // Matches the Category button ticked above; if the default choice changes, this call must
    // change with it.
    LoadCategoryNames();

    // clicked fires on the user's click and not on setChecked, so code that switches the buttons
    // has to load the matching names itself.
    connect(OpCategory, &QRadioButton::clicked, this,
            &frmDeleterecordwithcategory::LoadCategoryNames);
    connect(OpCompany, &QRadioButton::clicked, this,
            &frmDeleterecordwithcategory::LoadCompanyNames);
    connect(cmdShow, &QPushButton::clicked, this, &frmDeleterecordwithcategory::cmdShow_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDeleterecordwithcategory::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDeleterecordwithcategory::Command2_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDeleterecordwithcategory::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmDeleterecordwithcategory::keyPressEvent(QKeyEvent* event) {
    // The Enter handling gets each key first; only keys it doesn't take go on to the normal
    // handling.
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void frmDeleterecordwithcategory::LoadCategoryNames() {
    // Emptied before the query, so a failed load leaves no names of the other kind to pick from.
    txtCategory->clear();
    try {
        txtCategory->addItems(CategoryNames(gCompanyConn, CategoryBy::Category));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmDeleterecordwithcategory::LoadCompanyNames() {
    txtCategory->clear();
    try {
        txtCategory->addItems(CategoryNames(gCompanyConn, CategoryBy::Company));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmDeleterecordwithcategory::cmdShow_Click() {
    // Cleared before the checks, so a refused date or a failed query leaves an empty list and no
    // earlier rows that could still be ticked and deleted.
    LV1->clear();
    // Both boxes must pass before their dates are dereferenced below. The second isn't checked
    // when the first fails.
    if (!txtFrom->checkFilled() || !txtUpto->checkFilled()) return;
    const CategoryLineKinds kinds = CategoryKindsOf(
        chkdeleteall->isChecked(), chkdeletesale->isChecked(), chkDeletePurchase->isChecked());
    try {
        const QList<CategoryLine> lines = LoadCategoryLines(
            gCompanyConn, OpCompany->isChecked() ? CategoryBy::Company : CategoryBy::Category,
            txtCategory->currentText(), *txtFrom->date(), *txtUpto->date(), kinds);
        // The rows are built without a parent and added in one call, which hands their ownership
        // to the tree.
        QList<QTreeWidgetItem*> items;
        for (const CategoryLine& l : lines) {
            auto* it = new QTreeWidgetItem(QStringList{
                QString::number(l.id), l.billno, l.vdate.toString(QStringLiteral("yyyy-MMM-dd")),
                l.acno, l.acname, l.icode, l.iname, l.bhno, number(l.qnty), number(l.free),
                FormatNumber(l.rate, QStringLiteral("#0.00")),
                FormatNumber(l.disc, QStringLiteral("#0.00")),
                FormatNumber(l.total, QStringLiteral("#0.00")), l.tax, l.lotno, l.mobile,
                l.custname});
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            // Setting a state is what makes the tick box appear. Rows start unticked, so nothing
            // is chosen for deletion until the user ticks it.
            it->setCheckState(0, Qt::Unchecked);
            it->setData(0, Qt::UserRole, l.id);
            // Trimmed and upper-cased here because cmdDelete_Click compares with exactly "S" and
            // "P"; a stored "s " counts as "S".
            it->setData(0, kLineKindRole, l.recType.trimmed().toUpper());
            items << it;
        }
        LV1->addTopLevelItems(items);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmDeleterecordwithcategory::Command1_Click() {
    for (int i = 0; i < LV1->topLevelItemCount(); ++i)
        LV1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// Flips each row by itself: with 1 of 3 rows ticked, the other 2 are ticked afterwards.
void frmDeleterecordwithcategory::Command2_Click() {
    for (int i = 0; i < LV1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = LV1->topLevelItem(i);
        it->setCheckState(0, it->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void frmDeleterecordwithcategory::cmdDelete_Click() {
    // Sale and purchase lines go only with their bills' rights too.
    QSet<QString> kinds;
    // A set, so many ticked sale lines lead to a single rights check. Unticked rows don't count.
    for (int i = 0; i < LV1->topLevelItemCount(); ++i)
        if (LV1->topLevelItem(i)->checkState(0) == Qt::Checked)
            kinds.insert(LV1->topLevelItem(i)->data(0, kLineKindRole).toString());
    // The rights are checked before any question is asked. A mixed choice needs both, and a
    // refusal returns with the list and its ticks untouched.
    if (kinds.contains(QStringLiteral("S")) && !CheckMayOpenForm(kSaleBillScreen)) return;
    if (kinds.contains(QStringLiteral("P")) && !CheckMayOpenForm(kPurchaseBillScreen)) return;
    // Both questions need a Yes; a No to the first skips the second.
    if (prompts().ask(kAppTitle, QStringLiteral("Are you Delete Records ?"), Icon::Critical) ==
            Answer::Yes &&
        prompts().ask(kAppTitle, QStringLiteral("Are you sure ?"), Icon::Critical) == Answer::Yes) {
        // Ids come from the data stored in the rows, in list order: 3 ticked rows out of 10 give 3
        // ids.
        QList<qint64> ids;
        for (int i = 0; i < LV1->topLevelItemCount(); ++i)
            if (LV1->topLevelItem(i)->checkState(0) == Qt::Checked)
                ids << LV1->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
        try {
            DeleteCategoryLines(gCompanyConn, ids);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    // Runs after a deletion, a No or an error alike. It reads the boxes as they are now, and all
    // ticks are lost.
    cmdShow_Click();
}
