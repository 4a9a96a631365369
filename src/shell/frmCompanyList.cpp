#include "shell/frmCompanyList.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/form_style_ui.h"
#include "common/prompts.h"
#include "shell/company_forms_ui.h"
#include "ui/form_manager_ui.h"
#include "shell/frmCompanyCreation.h"
#include "shell/company_load.h"

namespace {

const int kNormalWidths[] = {2, 4500, 1500, 1800, 1800, 1800};
const int kAllWidths[] = {2, 5000, 1500, 2000, 2000, 1800};
}  // namespace

frmCompanyList::frmCompanyList(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCompanyList"));
    setWindowTitle(QStringLiteral("Select Company"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);

    connect(cmdSelect, &QPushButton::clicked, this, &frmCompanyList::cmdSelect_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmCompanyList::cmdEdit_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmCompanyList::cmdNew_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCompanyList::cmdDelete_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmCompanyList::cmdExit_Click);
    connect(MSGrid, &QTableWidget::cellDoubleClicked, this, [this] { cmdSelect_Click(); });
    load();
}

void frmCompanyList::layoutControls() {
    MSGrid = new QTableWidget(this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->setColumnCount(7);
    MSGrid->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Company Name"),
         QStringLiteral("Installation Directory"), QStringLiteral("Financial year From"),
         QStringLiteral("Financial year Upto"), QStringLiteral("Database Name"), QString()});
    MSGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->verticalHeader()->hide();
    MSGrid->verticalHeader()->setMinimumSectionSize(400 / kTwipsPerPixel);
    MSGrid->verticalHeader()->setDefaultSectionSize(400 / kTwipsPerPixel);
    MSGrid->setToolTip(QStringLiteral(
        "Press F2- for Delete Company, Press F3- For hide Company, Press F6- For Show "
        "hide Company, Press F5- Show All Company"));
    MSGrid->installEventFilter(this);

    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdNew = new QPushButton(QStringLiteral("&New"), this);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setEnabled(false);
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdSelect, cmdEdit, cmdNew, cmdDelete, cmdExit}) buttons->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addWidget(MSGrid, 1);
    v->addLayout(buttons);
    resize(900, 420);
}

void frmCompanyList::load() {
    try {
        NormaliseCompanyListFlags(gMainConn);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    SetMainWindowEnabled(false);
    LoadCompanyGrid();
}

void frmCompanyList::fillGrid(bool all) {
    MSGrid->clearContents();
    rows_.clear();
    try {
        rows_ = LoadCompanyRows(gMainConn, all);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // With no company the grid keeps one empty row.
    MSGrid->setRowCount(std::max<qsizetype>(1, rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const CompanyListRow& c = rows_[r];
        const QStringList cells{c.id, c.company, c.instDir, c.fromDate, c.uptoDate, c.dbName};
        for (int col = 0; col < cells.size(); ++col)
            MSGrid->setItem(r, col, new QTableWidgetItem(cells[col]));
    }
    const int* widths = all ? kAllWidths : kNormalWidths;
    // A column is never narrower than its heading ("Financial year From").
    QHeaderView* head = MSGrid->horizontalHeader();
    head->ensurePolished();
    for (int col = 0; col < 6; ++col)
        MSGrid->setColumnWidth(col, std::max(widths[col] / kTwipsPerPixel,
                                             col == 0 ? 0 : head->sectionSizeHint(col)));
    // The identity column is there for the program, not for the eye.
    MSGrid->setColumnHidden(0, true);
    MSGrid->setCurrentCell(0, 1);
}

void frmCompanyList::LoadCompanyGrid() { fillGrid(false); }
void frmCompanyList::LoadAllCompaniesGrid() { fillGrid(true); }

std::optional<CompanyListRow> frmCompanyList::selectedRow() const {
    const int r = MSGrid->currentRow();
    if (r < 0 || r >= rows_.size()) return std::nullopt;
    return rows_[r];
}

void frmCompanyList::HideCompany() {
    const std::optional<CompanyListRow> row = selectedRow();
    if (prompts().ask(kAppTitle, kHideCompanyQuestion) == Answer::Yes && row) {
        try {
            ::HideCompany(gMainConn, row->instDir);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    LoadCompanyGrid();
}

void frmCompanyList::UnhideCompany() {
    const std::optional<CompanyListRow> row = selectedRow();
    if (prompts().ask(kAppTitle, kShowCompanyQuestion) == Answer::Yes && row) {
        try {
            ::UnhideCompany(gMainConn, row->instDir);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    LoadCompanyGrid();
}

void frmCompanyList::cmdSelect_Click() {
    const std::optional<CompanyListRow> row = selectedRow();
    if (!row) return;
    std::optional<NextWindow> next;
    try {
        next = SelectCompany(*row);
    } catch (const AppError& e) {
        companyLost_ = true;  // the selection let the previous company go
        TellError(e.text());
        return;
    }
    if (!next) return;
    chosen_ = true;
    OpenNextWindow(*next);
    if (*next == NextWindow::MainWindow) SetMainWindowEnabled(true);
    close();
}

void frmCompanyList::cmdEdit_Click() {
    const std::optional<CompanyListRow> row = selectedRow();
    if (!row) return;
    const QString id = row->id;
    auto* form = qobject_cast<frmCompanyCreation*>(
        FormManager::instance().open(QStringLiteral("frmCompanyCreation")));
    if (form) form->setCompanyId(id);
}

void frmCompanyList::cmdNew_Click() {
    FormManager::instance().open(QStringLiteral("frmCompanyCreation"));
}

void frmCompanyList::cmdDelete_Click() {
    const std::optional<CompanyListRow> row = selectedRow();
    if (!row) return;
    if (prompts().ask(kAppTitle, DeleteCompanyQuestion(row->company)) == Answer::Yes) {
        try {
            DeleteCompanyRow(gMainConn, row->id);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    load();
}

void frmCompanyList::cmdExit_Click() { close(); }

bool frmCompanyList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSGrid && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                cmdSelect_Click();
                return true;
            case Qt::Key_Escape:
                cmdExit->setFocus();
                return true;
            case Qt::Key_F2:
                cmdDelete->setEnabled(true);
                return true;
            case Qt::Key_F3:
                HideCompany();
                return true;
            case Qt::Key_F5:
                LoadAllCompaniesGrid();
                return true;
            case Qt::Key_F6:
                UnhideCompany();
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCompanyList::changeEvent(QEvent* event) {
    // Every activation shows the list afresh.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !chosen_) load();
    QWidget::changeEvent(event);
}

void frmCompanyList::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    SetButtonMenuEnabled(true);
    if (chosen_) return;
    // No company is loaded (none yet at start-up, or the chosen one could not
    // be opened and the previous one was let go): leaving the list ends the program.
    if (IsStartupWindow(this) || companyLost_)
        EndProgram();
    else
        SetMainWindowEnabled(true);
}
