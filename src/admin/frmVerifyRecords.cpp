/*
 * Loads lines by one of three checks, lists them and applies the chosen verification to them. The
 * tick boxes choose the list in cmdShow_Click, which fills the tree and keeps the same rows in
 * rows_. cmdDelete_Click hands rows_ to ApplyVerification, so Show has to run first for there to
 * be rows to work on. Export takes the texts of the tree instead and doesn't use rows_.
 */
#include "admin/frmVerifyRecords.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "shell/user_rights.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"

namespace {
// Enough for the wider net rate list, columns 0 to 11; the date list fills only the first nine.
constexpr int kListColumns = 12;
// Twips to pixels as the lists of the program set their widths.
int px(int twips) { return twips / 15; }

// A missing value becomes an empty cell, so it can be told from a stored 0.
QString cellText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Takes a real date or a text that begins with one: "2024-03-05 00:00:00" shows as 05/03/2024. A
// text that can't be read as a date is shown unchanged.
QString dateText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    QDate d = v.toDate();
    if (!d.isValid()) d = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}
}  // namespace

frmVerifyRecords::frmVerifyRecords(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmVerifyRecords"));
    setWindowTitle(QStringLiteral("Verify Records"));
    setAttribute(Qt::WA_DeleteOnClose);
    chkDate = new QCheckBox(QStringLiteral("Varify Date"), this);
    chkDate->setObjectName(QStringLiteral("chkDate"));
    chkVerifyNetRate = new QCheckBox(QStringLiteral("Verify Net Rate"), this);
    chkVerifyNetRate->setObjectName(QStringLiteral("chkVerifyNetRate"));
    chkSale = new QCheckBox(QStringLiteral("Sale"), this);
    chkSale->setObjectName(QStringLiteral("chkSale"));
    cmdShow = new QPushButton(QStringLiteral("&Show"), this);
    cmdShow->setObjectName(QStringLiteral("cmdShow"));
    cmdDelete = new QPushButton(QStringLiteral("&Verify"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdExport = new QPushButton(QStringLiteral("&Export"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setColumnCount(kListColumns);
    // Blank texts replace the column numbers Qt would show until the first Show sets the headings.
    LV1->setHeaderLabels(QStringList(kListColumns, QString()));
    LV1->setAllColumnsShowFocus(true);

    auto* boxes = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{chkDate, chkVerifyNetRate, chkSale, cmdShow,
                                                      cmdDelete, cmdExport})
        boxes->addWidget(w);
    boxes->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addLayout(boxes);
    main->addWidget(PB1);
    main->addWidget(LV1, 1);
    resize(1000, 600);
    SetFormStyle(this);

    connect(cmdShow, &QPushButton::clicked, this, &frmVerifyRecords::cmdShow_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmVerifyRecords::cmdDelete_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmVerifyRecords::cmdExport_Click);
}

void frmVerifyRecords::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void frmVerifyRecords::cmdShow_Click() {
    VerifyList kind;
    // The net rate tick goes before the date tick when both are set, and Sale only chooses between
    // the two net rate lists. With neither of the first two ticked, the current list and rows_
    // stay as they are.
    if (chkVerifyNetRate->isChecked())
        kind = chkSale->isChecked() ? VerifyList::ZeroNetSale : VerifyList::ZeroNetPurchase;
    else if (chkDate->isChecked())
        kind = VerifyList::Date;
    else
        return;
    try {
        // The extra 1 keeps the range valid with no sale lines (1 to 1); 250 lines give 1 to 251.
        // The bar waits at 1 during the load and jumps to its end when the list is filled.
        PB1->setRange(1, CountSaleLines(gCompanyConn) + 1);
        PB1->setValue(1);
        // Loaded before anything is cleared, so a failed query leaves the old list and rows_ still
        // matching each other.
        const QList<VerifyRow> rows = LoadVerifyList(gCompanyConn, kind);
        LV1->clear();
        rows_.clear();
        const bool dates = kind == VerifyList::Date;
        struct Heading {
            int col;
            const char* text;
            int twips;  // 0: left as it was
        };
        // The net rate list has BATCH in column 5, which moves Qty, Rate, Total and Srno one place
        // right. The row texts below must keep the same order as these headings.
        const QList<Heading> headings =
            dates ? QList<Heading>{{0, "Billno", 0},   {1, "Bill Date", 0}, {2, "Customer", 3500},
                                   {3, "ICode", 1300}, {4, "IName", 3300},  {5, "Qty", 1000},
                                   {6, "Rate", 1200},  {7, "Total", 1300},  {8, "Srno", 800}}
                  : QList<Heading>{{0, "Billno", 0},   {1, "Bill Date", 0}, {2, "Customer", 3500},
                                   {3, "ICode", 1300}, {4, "IName", 3300},  {5, "BATCH", 1300},
                                   {6, "Qty", 1000},   {7, "Rate", 1200},   {8, "Total", 1300},
                                   {9, "Srno", 800},   {10, "NetSRate", 0}, {11, "NetPRate", 0}};
        QTreeWidgetItem* head = LV1->headerItem();
        for (const Heading& h : headings) {
            head->setText(h.col, QString::fromUtf8(h.text));
            // px drops the fraction, so 1300 becomes 86 pixels.
            if (h.twips > 0) LV1->setColumnWidth(h.col, px(h.twips));
        }
        QList<QTreeWidgetItem*> items;
        for (const VerifyRow& r : rows) {
            QStringList t;
            if (dates)
                t = {r.billno,         dateText(r.vdate), r.acname,
                     r.icode,          r.iname,           cellText(r.qnty),
                     cellText(r.rate), cellText(r.total), cellText(r.srno)};
            else
                t = {r.billno,
                     dateText(r.vdate),
                     r.acname,
                     r.icode,
                     r.iname,
                     r.bhno,
                     cellText(r.qnty),
                     r.rate.isNull() ? QString()
                                     : FormatNumber(r.rate.toDouble(), QStringLiteral("0.00")),
                     cellText(r.total),
                     cellText(r.srno),
                     cellText(r.netSRate),
                     cellText(r.netPRate)};
            items << new QTreeWidgetItem(t);
        }
        LV1->addTopLevelItems(items);
        // Kept for cmdDelete_Click, which works on these full rows and not on the formatted texts
        // of the tree.
        rows_ = rows;
        PB1->setValue(PB1->maximum());
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error :") + e.text(), Icon::Critical);
    }
}

void frmVerifyRecords::cmdDelete_Click() {
    // It rewrites sale lines: the sale bill's right too.
    if (!CheckMayOpenForm(kSaleBillScreen)) return;
    // The ticks are read at this click, while the rows are those of the last Show.
    VerifyTicks ticks;
    ticks.date = chkDate->isChecked();
    ticks.netRate = chkVerifyNetRate->isChecked();
    ticks.sale = chkSale->isChecked();
    // Asked before the action starts.
    if (ticks.zeroesRates() &&
        prompts().ask(QString(), kVerifyZeroQuestion, Icon::Critical) != Answer::Yes) {
        prompts().tell(kAppTitle, QStringLiteral("Process done"));
        return;
    }
    try {
        ApplyVerification(gCompanyConn, rows_, ticks);
    } catch (const AppError& e) {
        TellError(e.text());
        // Returns here so that the closing message isn't shown after an error.
        return;
    }
    prompts().tell(kAppTitle, QStringLiteral("Process done"));
}

// Exports the texts as displayed, columns 0 to 8: the whole date list, or Billno to Total of the
// net rate list.
void frmVerifyRecords::cmdExport_Click() {
    SheetRows sheet;
    QStringList head;
    for (int c = 0; c < 9; ++c) head << LV1->headerItem()->text(c);
    // An empty row separates headings and data, so 5 listed lines make 7 sheet rows.
    sheet << head << QStringList();
    for (int i = 0; i < LV1->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < 9; ++c) row << LV1->topLevelItem(i)->text(c);
        sheet << row;
    }
    try {
        SheetToExcel(this, QStringLiteral("VerifyRecords"), sheet);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error") + e.text(), Icon::Critical);
    }
}
