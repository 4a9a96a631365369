/*
 * Runs the year-end closing of a chosen company on a worker thread and shows its progress. Typing
 * in the company box or picking a list row sets companyId_, leaving the box proposes the new
 * company's code, and Ok starts the worker. The worker leaves its outcome in shared objects that
 * closingEnded reads once the thread has finished. While it runs, Cancel and closing the window
 * merely raise a shared flag, and closingEnded closes the form afterwards. The main window is
 * disabled when the form is shown and enabled again when it goes.
 */
#include "admin/frmClosingData.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "shell/connection_settings.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/main_window_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kAskClosing = QStringLiteral("Do you want to closing Data ? Its take few time");
const QString kSelectCompany = QStringLiteral("Please Select Company !!");
const QString kProcessComplete = QStringLiteral("Process Complete  !!");

QLineEdit* lineBox(QWidget* parent, const char* name, bool readOnly) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(readOnly);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QLatin1String(caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(true);
    return box;
}

}  // namespace

frmClosingData::frmClosingData(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmClosingData"));
    setWindowTitle(QStringLiteral("Closing Data"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    FitHeadings(Lv1);
    FillOldCompanyList();
    txtAsonDate->setDate(Today());

    // textEdited fires for the operator's typing but not for setText. takeListRow can therefore
    // write the name into the box without oldCompanyChanged setting companyId_ back to 0.
    connect(txtOldCompany, &QLineEdit::textEdited, this, &frmClosingData::oldCompanyChanged);
    connect(Lv1, &QTreeWidget::itemDoubleClicked, this, [this] { takeListRow(); });
    connect(cmdOk, &QPushButton::clicked, this, &frmClosingData::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClosingData::cmdCancel_Click);
    txtOldCompany->installEventFilter(this);
    Lv1->installEventFilter(this);
    txtOldCompany->setFocus();
}

// Destroying the form during a closing asks the worker to stop and blocks until it has. cancel_ is
// set whenever worker_ is, because cmdOk_Click creates the flag before the thread.
frmClosingData::~frmClosingData() {
    if (worker_) {
        cancel_->store(true);
        worker_->wait();
    }
}

void frmClosingData::layoutControls() {
    txtOldCompany = lineBox(this, "txtOldCompany", false);
    txtOlddir = lineBox(this, "txtOlddir", true);
    txtNewCompany = lineBox(this, "txtNewCompany", true);
    txtNewDir = lineBox(this, "txtNewDir", true);
    txtAsonDate = new DateBox(this, "txtAsonDate", QStringLiteral("As On Date"));
    txtdatabase = lineBox(this, "txtdatabase", true);
    for (QLineEdit* box : {txtOldCompany, txtNewCompany}) box->setMinimumWidth(300);

    // The four choices are shown as the screen always had them; the closing
    // always carries everything.
    Check4 = checkBox(this, "Check4", "Transfer Null Transaction Items");
    TransferAccountBal = checkBox(this, "TransferAccountBal", "Transfer Account Balance");
    transferBillbybill = checkBox(this, "transferBillbybill", "Transfer Bill by Bill Outstanding");
    TransferClosingItems =
        checkBox(this, "TransferClosingItems", "Transfer Closing Balance (Items)");

    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    // The same maximum that closingEnded sets on success, so a finished closing shows a full bar.
    PB1->setRange(0, kClosingProgressMax);
    PB1->setValue(0);

    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout;
    int row = 0;
    // Captures row by reference and moves it on, so the order of the calls below is the order on
    // the screen.
    const auto add = [&](const char* caption, QWidget* box) {
        auto* label = new QLabel(QLatin1String(caption), this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    };
    add("Select Company", txtOldCompany);
    add("Old Installation directory", txtOlddir);
    add("New Company", txtNewCompany);
    add("New Installation directory", txtNewDir);
    add("As On Date", txtAsonDate);
    add("New Database name", txtdatabase);
    grid->setColumnStretch(1, 1);

    auto* checks = new QGridLayout;
    checks->addWidget(Check4, 0, 0);
    checks->addWidget(TransferAccountBal, 0, 1);
    checks->addWidget(transferBillbybill, 1, 0);
    checks->addWidget(TransferClosingItems, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(checks);
    layout->addWidget(PB1);
    layout->addLayout(buttons);

    // The pick list floats over the form under txtOldCompany.
    Lv1 = NamedList(this, "Lv1",
                    {QStringLiteral("Company"), QStringLiteral("InstDir"), QStringLiteral("From"),
                     QStringLiteral("Upto")});
    Lv1->hide();
    resize(620, 360);
}

// rows and ids grow together, so each company's id belongs to the row at the same position;
// CurrentRowId relies on that when a row is taken. If loading fails, the list is filled with no
// rows after the message.
void frmClosingData::FillOldCompanyList() {
    QList<QStringList> rows;
    QList<qint64> ids;
    try {
        for (const ClosingCompanyRow& c : LoadClosingCompanies(gMainConn)) {
            rows << QStringList{c.company, c.instDir, c.from, c.upto};
            ids << c.companyId;
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
    FillTreeRows(Lv1, rows, ids);
}

// The list is 20 narrower than the form but at most 560 wide: a form 620 wide gives min(600, 560)
// = 560, one 500 wide gives 480.
void frmClosingData::showList() {
    ShowListUnder(Lv1, txtOldCompany, std::min(width() - 20, 560), 180);
}

// Each edit first drops the earlier choice, so Ok cannot close a company whose name has since been
// typed over. The id comes back only through a single exact match here or through takeListRow.
void frmClosingData::oldCompanyChanged(const QString& text) {
    companyId_ = 0;
    txtOlddir->clear();
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return;
    // The first company whose name begins with the typed text is the one
    // Enter takes; a company of exactly that name is chosen at once.
    QTreeWidgetItem* first = nullptr;
    int exact = 0;
    QTreeWidgetItem* exactItem = nullptr;
    // Finds the first name with the typed beginning and counts the exact names in one pass,
    // ignoring case. With rows "Alpha", "Alpha Traders", "Alpha", typing "alpha" marks row 0 and
    // counts 2 exact names, so no company is chosen and the list opens for the operator to decide.
    // Typing "alpha t" marks row 1 and counts none.
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = Lv1->topLevelItem(i);
        const QString name = it->text(0).trimmed();
        if (!first && name.startsWith(typed, Qt::CaseInsensitive)) first = it;
        if (name.compare(typed, Qt::CaseInsensitive) == 0) {
            ++exact;
            exactItem = it;
        }
    }
    if (first) Lv1->setCurrentItem(first);
    bool known = false;
    // The name must also be known to the main database. A failed query leaves known false, which
    // leads to the list instead of an automatic choice.
    try {
        known = CompanyNameExists(gMainConn, typed);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    if (known && exact == 1) {
        // The row must be made current before CurrentRowId is called, because the id is read from
        // the current row.
        Lv1->setCurrentItem(exactItem);
        companyId_ = CurrentRowId(Lv1);
        txtOlddir->setText(exactItem->text(1));
        Lv1->hide();
        return;
    }
    // Not a company's name, or the name of more than one year's company.
    showList();
}

// Does nothing without a current row, which leaves the earlier choice standing. Otherwise id, name
// and directory are taken from the same row, so the three stay in step.
void frmClosingData::takeListRow() {
    QTreeWidgetItem* it = Lv1->currentItem();
    if (!it) return;
    companyId_ = CurrentRowId(Lv1);
    txtOldCompany->setText(it->text(0));
    txtOlddir->setText(it->text(1));
    Lv1->hide();
    txtOldCompany->setFocus();
}

// Runs when the focus leaves the company box for anything but the list. The new company gets the
// old one's name as it stands in the box.
void frmClosingData::oldCompanyLeft() {
    txtNewCompany->setText(txtOldCompany->text());
    CODEGEN();
}

// The year offered to ProposeNewYearCode is today's, not that of txtAsonDate. An empty name or a
// failure clears the box, so no code from an earlier name stays visible. This is a proposal: after
// a closing, closingEnded overwrites it with the directory in the result.
void frmClosingData::CODEGEN() {
    const QString name = txtOldCompany->text().trimmed();
    if (name.isEmpty()) {
        txtNewDir->clear();
        return;
    }
    try {
        txtNewDir->setText(
            ProposeNewYearCode(gMainConn, CurrentServerSettings(), name, Today().year()));
    } catch (const AppError& e) {
        txtNewDir->clear();
        TellError(e.text());
    }
}

bool frmClosingData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtOldCompany) {
        // The new widget already has the focus when FocusOut arrives, so going down into the list
        // is not taken for leaving the box.
        if (event->type() == QEvent::FocusOut && !Lv1->hasFocus()) oldCompanyLeft();
        if (event->type() == QEvent::KeyPress) {
            // The form's own keys are off in this box.
            const auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    if (txtOldCompany->text().trimmed().isEmpty()) {
                        showList();
                    } else {
                        if (Lv1->isVisible()) takeListRow();
                        // Moving the focus on triggers FocusOut and with it oldCompanyLeft, so the
                        // row has to be taken first for the proposal to use the full name.
                        txtAsonDate->setFocus();
                    }
                    return true;
                // Swallowed here, so that Escape puts the list away and does not go on to
                // keyPressEvent, which would move to Cancel.
                case Qt::Key_Escape:
                    Lv1->hide();
                    return true;
                case Qt::Key_Down:
                    if (Lv1->isVisible()) Lv1->setFocus();
                    return true;
                default:
                    break;
            }
        }
    } else if (watched == Lv1 && event->type() == QEvent::KeyPress) {
        // Keys that PickListKey does not handle fall through to the list's normal behaviour.
        if (PickListKey(static_cast<QKeyEvent*>(event), Lv1, txtOldCompany,
                        [this] { takeListRow(); }))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Escape moves to the Cancel button and does not close the form; a second key press is needed to
// leave.
void frmClosingData::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cmdCancel->setFocus();
        return;
    }
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void frmClosingData::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SetMainWindowEnabled(false);
    // An owned window would go with its owner: it stays usable itself.
    setEnabled(true);
}

// The form deletes itself on close, so the close is refused while the worker runs. closingEnded
// calls close() again with worker_ already null, and that second pass reaches the lower part and
// frees the main window.
void frmClosingData::closeEvent(QCloseEvent* event) {
    if (worker_) {
        // Undone first: the form goes when the closing has rolled back.
        closeWhenDone_ = true;
        cancel_->store(true);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // The company list keeps the main window disabled while it is open.
    if (!FormManager::instance().isOpen(QStringLiteral("frmCompanyList")))
        SetMainWindowEnabled(true);
}

// During a closing this is a request: the work ends when the closing next looks at the flag. The
// button stays disabled until closingEnded, and without a worker it simply closes the form.
void frmClosingData::cmdCancel_Click() {
    if (worker_) {
        closeWhenDone_ = true;
        cancel_->store(true);
        cmdCancel->setEnabled(false);
        return;
    }
    close();
}

void frmClosingData::cmdOk_Click() {
    if (worker_) return;
    if (companyId_ == 0) {
        prompts().tell(kAppTitle, kSelectCompany, Icon::Information);
        txtOldCompany->setFocus();
        return;
    }
    // An answer other than Yes closes the whole form and does not return to it.
    if (prompts().ask(kAppTitle, kAskClosing, Icon::Question) != Answer::Yes) {
        close();
        return;
    }
    cmdOk->setEnabled(false);
    PB1->setValue(0);
    // Each run gets new objects, so a retry after a failure does not see the old flag, text or
    // result.
    cancel_ = std::make_shared<std::atomic_bool>(false);
    result_ = std::make_shared<ClosingResult>();
    failure_ = std::make_shared<QString>();
    cancelled_ = std::make_shared<bool>(false);
    closeWhenDone_ = false;

    // Settings, company and date are copied on the screen's thread before the start, so the worker
    // reads no widget and no member of the form.
    const ServerSettings settings = CurrentServerSettings();
    const qint64 companyId = companyId_;
    const QDate today = Today();
    QPointer<QProgressBar> bar = PB1;
    ClosingHooks hooks;
    // Called on the worker's thread. Widgets may be touched only on the screen's thread, so the
    // value is queued to the bar's own thread and set there.
    hooks.progress = [bar](int value) {
        QMetaObject::invokeMethod(
            bar.data(),
            [bar, value] {
                if (bar) bar->setValue(value);
            },
            Qt::QueuedConnection);
    };
    // The thread's lambda captures these local copies of the shared pointers and not the form, and
    // each object lives as long as either side holds it.
    auto cancel = cancel_;
    hooks.cancelled = [cancel] { return cancel->load(); };
    auto result = result_;
    auto failure = failure_;
    auto cancelled = cancelled_;
    // An exception leaving the thread's function would end the program, so the outcome is recorded
    // instead: a result, the cancelled mark or a failure text. The cancel has its own handler
    // ahead of the others, so it is not reported as a failure.
    worker_ = QThread::create([=] {
        try {
            *result = CloseFinancialYear(settings, companyId, today, hooks);
        } catch (const ClosingCancelled&) {
            *cancelled = true;
        } catch (const AppError& e) {
            *failure = e.text();
        } catch (const std::exception& e) {
            *failure = QString::fromUtf8(e.what());
        }
    });
    // Connected before the start, so even a closing that ends at once is noticed. The form lives
    // on the screen's thread, so closingEnded runs there.
    connect(worker_, &QThread::finished, this, &frmClosingData::closingEnded);
    worker_->start();
}

void frmClosingData::closingEnded() {
    worker_->deleteLater();
    // Must be null before any close() below, or closeEvent would take the closing as still running
    // and refuse.
    worker_ = nullptr;
    cmdOk->setEnabled(true);
    cmdCancel->setEnabled(true);
    // A cancelled closing, or one that failed after the operator asked to leave, closes without a
    // message. If the request came too late and the closing completed, neither condition holds and
    // it is reported as a success. A failure nobody interrupted is told below and leaves the form
    // open for another try.
    if (*cancelled_ || (closeWhenDone_ && !failure_->isEmpty())) {
        PB1->setValue(0);
        close();
        return;
    }
    if (!failure_->isEmpty()) {
        PB1->setValue(0);
        TellError(*failure_);
        return;
    }
    PB1->setValue(kClosingProgressMax);
    txtNewDir->setText(result_->instDir);
    txtdatabase->setText(result_->dbName);
    // Enabled before the company list is opened, since the list wants the main window disabled for
    // itself. The close() at the end finds the list open and leaves that state alone.
    SetMainWindowEnabled(true);
    if (QWidget* main = OpenMainWindow()) main->show();
    // The new company is listed there, ready to be opened.
    FormManager::instance().open(QStringLiteral("frmCompanyList"));
    prompts().tell(kAppTitle, kProcessComplete, Icon::Information);
    close();
}
