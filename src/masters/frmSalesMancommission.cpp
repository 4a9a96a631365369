/*
 * Shows the commission a salesman earned between two dates, one grid row per bill line with a
 * totals row at the end. The constructor offers the salesman codes and sets both dates to today.
 * Show runs LoadSalesman, which empties the grid, checks the entries, has SalesmanCommission
 * compute the report and writes it out; the form itself calculates no commission. Export works on
 * whatever the grid then holds.
 */
#include "masters/frmSalesMancommission.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/salesmen.h"
#include "ui/enter_as_tab_ui.h"

namespace {
// Governs the captions, the widths and the column loops of LoadSalesman together. A new column
// needs an entry in both lists: captions is indexed up to this count and would be read past its
// end if it were shorter.
constexpr int kColumns = 12;
}  // namespace

frmSalesMancommission::frmSalesMancommission(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmSalesMancommission"));
    setWindowTitle(QStringLiteral("Salesman commission"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Runs first, as the connections and the dates below need the controls.
    layoutControls();
    SetFormStyle(this);
    connect(cmdShow, &QPushButton::clicked, this, &frmSalesMancommission::LoadSalesman);
    connect(cmdExport, &QPushButton::clicked, this, [this] { ExportGridToExcel(MSGrid); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    const QDate today = Today();
    txtFrom->setDate(today);
    txtUpto->setDate(today);
    try {
        QStringList codes;
        for (const SalesmanEntry& s : LoadSalesmen(gCompanyConn)) codes << s.code;
        // LoadSalesmen may give another order; without regard to case, a code such as b1 stands
        // between A1 and C1 instead of after all capitals.
        codes.sort(Qt::CaseInsensitive);  // in code order, as codes compare
        txtSMan->addItems(codes);
    } catch (const AppError& e) {
        // The form still opens when the codes cannot be read; the box is editable, so a code can
        // be typed.
        TellError(e.text());
    }
    // The first code is preselected; -1 means no selection when there are no codes.
    txtSMan->setCurrentIndex(txtSMan->count() > 0 ? 0 : -1);
}

void frmSalesMancommission::layoutControls() {
    F1 = new QGroupBox(this);
    F1->setObjectName(QStringLiteral("F1"));
    txtSMan = new QComboBox(F1);
    txtSMan->setObjectName(QStringLiteral("txtSMan"));
    txtSMan->setEditable(true);
    txtFrom = new DateBox(F1, "txtFrom", QStringLiteral("From"), false, this);
    txtUpto = new DateBox(F1, "txtUpto", QStringLiteral("Upto"), false, this);
    cmdShow = NamedButton(F1, "&Show", "cmdShow");
    cmdExport = NamedButton(F1, "&Export", "cmdExport");
    cmdPrint = NamedButton(F1, "&Print", "cmdPrint");  // no action, as in the shop's version
    cmdClose = NamedButton(F1, "&Close", "cmdClose");
    PB1 = new QProgressBar(F1);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setValue(0);

    auto* top = new QHBoxLayout(F1);
    top->addWidget(new QLabel(QStringLiteral("Salesman:"), F1));
    top->addWidget(txtSMan, 1);
    top->addWidget(new QLabel(QStringLiteral("From :"), F1));
    top->addWidget(txtFrom);
    top->addWidget(new QLabel(QStringLiteral("Upto :"), F1));
    top->addWidget(txtUpto);
    for (QPushButton* b : {cmdShow, cmdExport, cmdPrint, cmdClose}) top->addWidget(b);
    top->addWidget(PB1);

    MSGrid = new QTableWidget(this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    // The grid is for reading only; typing in a cell would change nothing stored.
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->verticalHeader()->hide();

    auto* v = new QVBoxLayout(this);
    v->addWidget(F1);
    v->addWidget(MSGrid, 1);
    resize(1000, 600);

    const QList<QWidget*> order{txtSMan,   txtFrom,  txtUpto,  cmdShow,
                                cmdExport, cmdPrint, cmdClose, MSGrid};
    // Joins neighbouring pairs, so the focus runs through the list from the salesman to the grid.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

// Builds the whole report, despite its name. The grid is emptied and given its headings before
// anything is checked, so after a bad date or a failed query it shows headings without rows, never
// the figures of an earlier request.
void frmSalesMancommission::LoadSalesman() {
    static const QStringList captions = {QString(),
                                         QStringLiteral("BillNo"),
                                         QStringLiteral("Date"),
                                         QStringLiteral("Product Name"),
                                         QStringLiteral("Qty"),
                                         QStringLiteral("Rate"),
                                         QStringLiteral("Net Amount"),
                                         QStringLiteral("Commission%"),
                                         QStringLiteral("Commission Value(%)"),
                                         QStringLiteral("Commission Value(Rs.)"),
                                         QStringLiteral("Total Commission (Rs)"),
                                         QStringLiteral("Salesman")};
    static const int widths[kColumns] = {1,    1300, 1300, 4200, 1100, 1200,
                                         1250, 1450, 1550, 1550, 1650, 1650};
    // clear() removes the headings as well as the cells, which is why the labels are set again on
    // each run, after the column count they depend on.
    MSGrid->clear();
    MSGrid->setColumnCount(kColumns);
    MSGrid->setRowCount(0);
    MSGrid->setHorizontalHeaderLabels(captions);
    // The headings are read whole: a column is never narrower than its caption.
    const QFontMetrics heading = MSGrid->horizontalHeader()->fontMetrics();
    // The larger of the two widths wins: a caption 90 pixels wide gets at least 106, the 16 extra
    // leaving room around the text.
    for (int c = 0; c < kColumns; ++c)
        MSGrid->setColumnWidth(
            c, std::max(widths[c] / kTwipsPerPixel, heading.horizontalAdvance(captions[c]) + 16));
    // Column 0 has no caption and no data; the report's columns count from 1.
    MSGrid->setColumnHidden(0, true);
    PB1->setMinimum(0);
    PB1->setValue(0);

    if (!CheckEntryBoxes(this)) return;
    for (DateBox* d : {txtFrom, txtUpto}) {
        // date() is empty when the text is no date. Both boxes must pass, because the values are
        // dereferenced below without another test; the first bad one is named and gets the focus.
        if (d->date()) continue;
        prompts().tell(kAppTitle,
                       QStringLiteral("Invalid date in %1: type it as dd/mm/yyyy")
                           .arg(d == txtFrom ? QStringLiteral("From") : QStringLiteral("Upto")),
                       Icon::Warning);
        d->setFocus();
        return;
    }
    CommissionReport report;
    try {
        report = SalesmanCommission(gCompanyConn, txtSMan->currentText().trimmed(),
                                    *txtFrom->date(), *txtUpto->date());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // The extra step keeps the maximum above 0 for an empty report; Qt shows a bar with the range
    // 0 to 0 as busy.
    PB1->setMaximum(int(report.lines.size()) + 1);
    // One row more than there are lines, for the totals: three lines fill rows 0 to 2 and the
    // totals stand in row 3. An empty report has the totals row alone, as row 0.
    MSGrid->setRowCount(int(report.lines.size()) + 1);
    // Columns 4 to 10 hold figures and are aligned right. setItem gives the cell to the grid,
    // which deletes any cell it replaces.
    auto put = [this](int row, int col, const QString& text) {
        auto* cell = new QTableWidgetItem(text);
        if (col >= 4 && col <= 10) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        MSGrid->setItem(row, col, cell);
    };
    // The C locale gives English month names on every machine, as in 05-Mar-2024.
    const QLocale c = QLocale::c();
    int row = 0;
    for (const CommissionLine& l : report.lines) {
        put(row, 1, l.billNo);
        put(row, 2, c.toString(l.date, QStringLiteral("dd-MMM-yyyy")));
        put(row, 3, l.itemName);
        put(row, 4, PlainNumber(l.qty));
        // Rate and net amount may be missing; the cell then stays blank, so a missing figure is
        // not mistaken for 0.00.
        put(row, 5, l.rate ? FormatNumber(*l.rate, QStringLiteral("#0.00")) : QString());
        put(row, 6, l.netAmount ? FormatNumber(*l.netAmount, QStringLiteral("#0.00")) : QString());
        put(row, 7, PlainNumber(l.commissionPercent));
        put(row, 8, PlainNumber(l.commissionByPercent));
        put(row, 9, PlainNumber(l.commissionFixed));
        put(row, 10, PlainNumber(l.commissionTotal));
        put(row, 11, l.salesmanName);
        PB1->setValue(PB1->value() + 1);
        ++row;
    }
    const CommissionTotals& t = report.totals;
    const QString f = QStringLiteral("#0.00");
    // row now points just past the last line. Every column gets a cell first, since the loop below
    // calls item() on all of them and would meet a null pointer in those without a total, such as
    // Rate.
    for (int col = 0; col < kColumns; ++col) put(row, col, QString());
    put(row, 3, QStringLiteral("Total"));
    put(row, 4, FormatNumber(t.qty, f));
    put(row, 6, FormatNumber(t.netAmount, f));
    put(row, 7, FormatNumber(t.commissionPercent, f));
    put(row, 8, FormatNumber(t.commissionByPercent, f));
    put(row, 9, FormatNumber(t.commissionFixed, f));
    put(row, 10, FormatNumber(t.commissionTotal, f));
    // Makes the totals stand out: bold on a coloured ground, the blank cells included, so the band
    // runs unbroken.
    for (int col = 0; col < kColumns; ++col) {
        QTableWidgetItem* cell = MSGrid->item(row, col);
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
        cell->setBackground(QColor(255, 50, 250));
    }
}

bool frmSalesMancommission::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Selecting waits until the focus event, and a mouse press that caused it, have been
        // handled, as these could drop the selection. With the box as context the timer is dropped
        // if the box is destroyed first.
        if (auto* d = qobject_cast<DateBox*>(watched))
            QTimer::singleShot(0, d, [d] { d->selectAll(); });
    } else if (event->type() == QEvent::KeyPress && watched == txtUpto) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the last date goes straight to Show, so a second Enter can run the report.
        // Returning true stops the key here, before the form's Enter handling could move the focus
        // again.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdShow->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSalesMancommission::keyPressEvent(QKeyEvent* event) {
    // A report: nothing typed is lost by leaving it.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Keys that HandleEnterAsTab does not take go on to the default handling.
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
