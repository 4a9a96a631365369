// Goods taken back on a bill: the return mode and the finder of sold lines.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "billing/frmSale2.h"
#include "billing/sale_finder.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"

namespace {

// Column widths in twips, as the grid was drawn; 0 is left to fit.
constexpr int kFinderTwips[kSaleFinderColumns] = {1,    1200, 1200, 1200, 1000, 4000, 1200, 0,   0,
                                              1500, 1500, 1500, 800,  800,  1200, 1200, 1200, 1650};

}  // namespace

// Builds the finder once and leaves it hidden; the other finder methods use these widgets, so this
// must run before them. Parents own the widgets, so Qt deletes them with the form.
void frmSale2::buildFinder() {
    Check1 = NamedCheck(this, QStringLiteral("Select Invoice"), "Check1");
    Check1->hide();
    fmSalesReturn = new QFrame(this);
    fmSalesReturn->setObjectName(QStringLiteral("fmSalesReturn"));
    fmSalesReturn->setFrameShape(QFrame::StyledPanel);
    fmSalesReturn->setAutoFillBackground(true);
    auto* by = new QGroupBox(QStringLiteral("Find Details by"), fmSalesReturn);
    OpbyBill = new QRadioButton(QStringLiteral("by Billno"), by);
    OpbyBill->setObjectName(QStringLiteral("OpbyBill"));
    OpbyMobile = new QRadioButton(QStringLiteral("by Mobile"), by);
    OpbyMobile->setObjectName(QStringLiteral("OpbyMobile"));
    OpbyItems = new QRadioButton(QStringLiteral("by Item / Barcode"), by);
    OpbyItems->setObjectName(QStringLiteral("OpbyItems"));
    auto* byRow = new QHBoxLayout(by);
    // No button is ticked at the start, and LoadSaledetails then searches by bill number. Sharing
    // one parent makes the three exclusive.
    for (QRadioButton* o : {OpbyBill, OpbyMobile, OpbyItems}) byRow->addWidget(o);
    txtSearch = NamedEdit(fmSalesReturn, "txtSearch", this);
    Command2 = NamedButton(fmSalesReturn, QStringLiteral("Filter"), "Command2");
    Command3 = NamedButton(fmSalesReturn, QStringLiteral("Add"), "Command3");
    Command8 = NamedButton(fmSalesReturn, QStringLiteral("Close"), "Command8");
    // The filter brings the buttons' keys to onKey, which turns Enter into a click.
    for (QPushButton* b : {Command2, Command3, Command8}) b->installEventFilter(this);
    MSGRID = new QTableWidget(fmSalesReturn);
    MSGRID->setObjectName(QStringLiteral("MSGRID"));
    MSGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSGRID->setSelectionMode(QAbstractItemView::SingleSelection);
    MSGRID->verticalHeader()->hide();
    // The headings arrive as row 0 of the data, so the table's own header would be a second one.
    MSGRID->horizontalHeader()->hide();
    MSGRID->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(by);
    top->addWidget(new QLabel(QStringLiteral("Search:"), fmSalesReturn));
    top->addWidget(txtSearch, 1);
    top->addWidget(Command2);
    top->addWidget(Command3);
    top->addWidget(Command8);
    auto* box = new QVBoxLayout(fmSalesReturn);
    box->addLayout(top);
    box->addWidget(MSGRID, 1);
    fmSalesReturn->hide();

    // clicked answers the user only; setChecked() does not emit it. Code that unticks the box must
    // therefore close the finder itself, as the Command8 handler does next.
    connect(Check1, &QCheckBox::clicked, this, &frmSale2::Check1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSale2::LoadSaledetails);
    connect(Command3, &QPushButton::clicked, this, &frmSale2::Command3_Click);
    connect(Command8, &QPushButton::clicked, this, [this] {
        Check1->setChecked(false);
        Check1_Click();
    });
    // The slot drops the row and column the signal carries and reads the current row instead.
    connect(MSGRID, &QTableWidget::cellDoubleClicked, this, &frmSale2::Command3_Click);
}

void frmSale2::ChkReturn_Click() {
    // The mode goes on all the same; only the earlier discount needs the mobile.
    if (ChkReturn->isChecked() && txtMobile->text().trimmed().isEmpty())
        TellTitled(QStringLiteral("Please select customer so we can get last purchase history !!"));
}

// Brings the frame into line with the tick: unticked hides it and returns to the item code, ticked
// places and shows it.
void frmSale2::Check1_Click() {
    if (!Check1->isChecked()) {
        fmSalesReturn->hide();
        txtICode->setFocus();
        return;
    }
    // Over the lower part of the form, below the entry line.
    const int y = Pt2->mapTo(this, QPoint(0, 0)).y();
    // Worked out at each opening. On a form 1000 by 700 with y at 300 the frame is 988 by 360;
    // with y at 500 only 160 would be left, so it gets the minimum of 200.
    fmSalesReturn->setGeometry(6, y, width() - 12, qMax(200, height() - y - 40));
    fmSalesReturn->show();
    // The frame overlaps other widgets of the form and must be on top of them.
    fmSalesReturn->raise();
    txtSearch->setFocus();
}

void frmSale2::LoadSaledetails() {
    const SaleFinderBy by = OpbyMobile->isChecked()  ? SaleFinderBy::Mobile
                            : OpbyItems->isChecked() ? SaleFinderBy::Item
                                                     : SaleFinderBy::Billno;
    QList<QStringList> grid;
    try {
        // The leading :: picks the free function; the member of the same name would otherwise hide
        // it. On an error the grid keeps its earlier rows, as it is cleared only afterwards.
        grid = ::LoadSaledetails(gCompanyConn, txtSearch->text(), by);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    MSGRID->clear();
    MSGRID->setColumnCount(kSaleFinderColumns);
    MSGRID->setRowCount(int(grid.size()));
    // There are 1440 twips to an inch, so at 96 dpi 1200 twips make 80 pixels, and the 1-twip
    // column rounds down to 0.
    const int dpi = qMax(1, logicalDpiX());
    for (int c = 0; c < kSaleFinderColumns; ++c)
        if (kFinderTwips[c] > 0) MSGRID->setColumnWidth(c, kFinderTwips[c] * dpi / 1440);
    // A row may be shorter than the column count; its missing cells get no item, which
    // Command3_Click allows for.
    for (int r = 0; r < grid.size(); ++r)
        for (int c = 0; c < kSaleFinderColumns && c < grid[r].size(); ++c) {
            auto* cell = new QTableWidgetItem(grid[r][c]);
            const bool left = c == FinderIName || c == FinderBatch || r == 0;
            cell->setTextAlignment(Qt::AlignVCenter | (left ? Qt::AlignLeft : Qt::AlignRight));
            MSGRID->setItem(r, c, cell);
        }
    // A column as drawn, or wider where a cell needs it; the 1-twip column
    // stays out of sight.
    const QFontMetrics fm = MSGRID->fontMetrics();
    for (int c = 0; c < kSaleFinderColumns; ++c) {
        // Without this skip the widening below would bring the hidden column into view.
        if (kFinderTwips[c] == 1) continue;
        int widest = 0;
        for (const QStringList& row : grid)
            if (c < row.size()) widest = qMax(widest, fm.horizontalAdvance(row[c]));
        // 16 pixels of room around the text: a widest cell of 100 needs 116, so an 80-pixel column
        // grows and a 150-pixel one stays.
        if (widest + 16 > MSGRID->columnWidth(c)) MSGRID->setColumnWidth(c, widest + 16);
    }
    // The headings and the last two rows make three, so a fourth means there is a sold line, and
    // row 1 is the first.
    if (grid.size() > 3) MSGRID->selectRow(1);
}

void frmSale2::Command3_Click() {
    // -1 when no row is current, which the test below turns away. With 5 rows, only rows 1 and 2
    // pass.
    const int r = MSGRID->currentRow();
    // Only the sold lines: not the headings, the empty row or the totals.
    if (r < 1 || r >= MSGRID->rowCount() - 2) return;
    QStringList row;
    for (int c = 0; c < kSaleFinderColumns; ++c) {
        const QTableWidgetItem* cell = MSGRID->item(r, c);
        // A missing cell becomes an empty text, so the later values keep their column positions.
        row << (cell ? cell->text() : QString());
    }
    // setChecked() does not run Check1_Click, so the frame is hidden here, without that method's
    // jump to txtICode.
    Check1->setChecked(false);
    fmSalesReturn->hide();
    // The model must hold what is in the boxes before it takes the sold line. The outcome then
    // goes through runLookup, as when the code or name box is left.
    pull();
    try {
        runLookup(model_->takeFinderRow(row));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
