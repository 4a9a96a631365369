/*
 * Lists stock transfers between two dates, outward or inward by the TransferKind given at
 * construction, which also picks the object name and title. Nothing is read on opening: Show runs
 * FillDailyList, which takes the dates and the filter text, asks DailyTransferList for the rows
 * and adds one tree item for each. Export works from the list as it stands on screen, so it gives
 * what the last Show left there.
 */
#include "inventory/frmDailystockoutwordlist.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/dates.h"
#include "ui/entry_boxes_ui.h"
#include "ui/grid_export_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"

namespace {
// The order here is the column order. FillDailyList builds each row's texts by position in the
// same order, and the column widths set in the constructor go by index, so a column added or moved
// must be changed in all three places.
const QStringList kHeadings{
    QStringLiteral("Entry no"), QStringLiteral("Date"),   QStringLiteral("LOTNO"),
    QStringLiteral("CODE"),     QStringLiteral("Name"),   QStringLiteral("Batch"),
    QStringLiteral("Style"),    QStringLiteral("Colour"), QStringLiteral("Size"),
    QStringLiteral("Company"),  QStringLiteral("Fit"),    QStringLiteral("MRP"),
    QStringLiteral("Qty"),      QStringLiteral("Rate"),   QStringLiteral("Total"),
    QStringLiteral("Unit"),     QStringLiteral("Tax"),    QStringLiteral("Exp."),
    QStringLiteral("Mfg."),     QStringLiteral("Srno"),   QStringLiteral("ID"),
    QStringLiteral("BranchID")};

// A database null becomes an empty cell, and any other value its text.
QString cell(const QVariant& v) { return v.isNull() ? QString() : NullText(v); }
QString money(const QVariant& v) {
    return v.isNull() ? QString() : FormatNumber(v.toDouble(), QStringLiteral("#0.00"));
}
}  // namespace

// One class serves both directions. The kind is stored for the life of the window, so the outward
// and inward lists are separate windows, told apart by object name.
frmDailystockoutwordlist::frmDailystockoutwordlist(TransferKind kind, QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind) {
    const bool out = kind == TransferKind::Out;
    setObjectName(out ? QStringLiteral("frmDailystockoutwordlist")
                      : QStringLiteral("frmDailyStockinwordlist"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(out ? QStringLiteral("Daily Stock Outword List")
                       : QStringLiteral("Daily Stock Inword List"));
    txtFrom = new DateBox(this, "txtFrom", QStringLiteral("From"));
    txtUpto = new DateBox(this, "txtUpto", QStringLiteral("Upto"));
    // Both dates start as today, so Show pressed straight away lists the current day.
    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    lv1 = new QTreeWidget(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setRootIsDecorated(false);
    lv1->setHeaderLabels(kHeadings);
    // Columns 2, 3 and 4 are LOTNO, CODE and Name; the name gets the most room.
    lv1->setColumnWidth(2, 95);
    lv1->setColumnWidth(3, 80);
    lv1->setColumnWidth(4, 330);
    lv1->header()->setSectionsClickable(true);
    lv1->setSortingEnabled(true);
    // Column -1 means no sort column: headings can be clicked to sort, but none is marked as
    // chosen when the screen opens.
    lv1->sortByColumn(-1, Qt::AscendingOrder);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(caption), Frame1);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // The four captions use different access keys: Alt+S, Alt+O, Alt+C and Alt+P. Export takes the
    // O so that it does not share a letter with the others.
    cmdShow = button("&Show", "cmdShow");
    cmdExport = button("Exp&ort", "cmdExport");
    cmdClose = button("&Close", "cmdClose");
    cmdPrint = button("&Print", "cmdPrint");
    auto* fb = new QHBoxLayout(Frame1);
    for (QPushButton* b : {cmdShow, cmdExport, cmdClose, cmdPrint}) fb->addWidget(b);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("From"), this));
    top->addWidget(txtFrom);
    top->addWidget(new QLabel(QStringLiteral("Upto"), this));
    top->addWidget(txtUpto);
    top->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    top->addWidget(txtFilter, 1);
    top->addWidget(Frame1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(lv1, 1);
    resize(1100, 600);

    connect(cmdShow, &QPushButton::clicked, this, &frmDailystockoutwordlist::FillDailyList);
    // Only AppError is swallowed here; any other exception would still leave the handler.
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        try {
            ExportListViewToExcel(lv1);
        } catch (const AppError&) {
            // Export failures are not reported on this screen.
        }
    });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// The old rows are cleared before anything is checked, so after a bad date or a failed read the
// list is empty and cannot be mistaken for the answer to the new dates.
void frmDailystockoutwordlist::FillDailyList() {
    lv1->clear();
    const std::optional<QDate> from = txtFrom->date(), upto = txtUpto->date();
    // Both dates must be readable before the query runs, since they are dereferenced in the call
    // below; a box without a valid date gives no value.
    if (!from || !upto) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Date !!"), Icon::Critical);
        return;
    }
    QList<DailyTransferRow> rows;
    try {
        rows = DailyTransferList(gCompanyConn, kind_, *from, *upto, txtFilter->text());
    } catch (const std::exception& e) {
        TellError(QString::fromUtf8(e.what()));
        return;
    }
    // Sorting is off while rows are added. Left on, the tree would place each new item by the sort
    // column as it arrives, which is slow and moves rows during the fill.
    lv1->setSortingEnabled(false);
    for (const DailyTransferRow& r : rows) {
        // The texts follow kHeadings position by position, 22 of each. An invalid date gives an
        // empty text, and the columns passed through cell or money stay blank when the database
        // holds null.
        auto* item =
            new QTreeWidgetItem(QStringList{r.billno,
                                            r.vdate.isValid() ? DateDMY(r.vdate) : QString(),
                                            r.lotNo,
                                            r.icode,
                                            r.iname,
                                            r.bhno,
                                            r.style,
                                            r.colour,
                                            r.size,
                                            r.brand,
                                            r.fit,
                                            cell(r.mrp),
                                            PlainNumber(r.qty),
                                            money(r.rate),
                                            money(r.total),
                                            r.unit,
                                            r.tax,
                                            r.exp,
                                            r.mfg,
                                            cell(r.srno),
                                            QString::number(r.id),
                                            r.godown});
        // The tree takes ownership of the item here, and the clear() at the start of the next fill
        // deletes it.
        lv1->addTopLevelItem(item);
    }
    lv1->setSortingEnabled(true);
    lv1->sortByColumn(-1, Qt::AscendingOrder);
}

// Escape closes the window and returns at once, because the window may be on its way to deletion.
// Other keys go to the Enter as Tab handling, and those it does not take go to the base class.
void frmDailystockoutwordlist::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
