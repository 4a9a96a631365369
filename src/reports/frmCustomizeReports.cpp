/*
 * Runs SELECT queries typed by the user, with placeholders for a filter and dates, and shows,
 * exports or prints the result; a designer tests and saves them. Show, test, export and the trial
 * before a save share one GuardedRun, and purpose_ tells its callbacks where the answer goes, so
 * one run at a time is allowed. Each query has its placeholders bound, then its text checked, then
 * is started. Saving happens in the callbacks, from the copy in pendingSave_. Printing does not
 * query again but stages shown_, the result of the last Show.
 */
#include "reports/frmCustomizeReports.h"

#include <QCloseEvent>
#include <QComboBox>
#include <algorithm>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/report_template.h"
#include "reports/guarded_run_ui.h"
#include "reports/user_reports.h"
#include "schema/staging_file.h"
#include "shell/user_rights.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"

namespace {
const QString kSelectOnly = QStringLiteral("Restrict user-defined query to SELECT type only ");
// The guard's trial of a query before it is saved: a slow report is still saved.
constexpr int kSaveTrialSeconds = 15;

// The refusal of the text check: the SELECT test's own message for a first
// word other than SELECT, else what was refused.
void tellCheckRefusal(const TypedCheck& check) {
    // An empty text has no first word at all, so it gets the same message as a wrong one.
    if (check.refusal == TypedCheck::Refusal::NotSelect ||
        check.refusal == TypedCheck::Refusal::Empty)
        prompts().tell(kAppTitle, kSelectOnly, Icon::Critical);
    else
        prompts().tell(kAppTitle, check.reason, Icon::Critical);
}

QPushButton* reportButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QTableView* reportResultGrid(QWidget* parent, const char* name, GuardedResultModel* model) {
    auto* g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

QComboBox* reportNameBox(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // A typed name stays in the edit line; without this policy, pressing Enter would add it to the
    // list as if it were a saved report.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(24);
    return c;
}
}  // namespace

frmCustomizeReports::frmCustomizeReports(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCustomizeReports"));
    setWindowTitle(QStringLiteral("Customize Rrports"));
    // Closing destroys the window, so whatever can still call back into it must be let go in
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    // Both models must exist before layoutControls, which hands them to the two result grids. The
    // form is their parent, as a view does not own its model.
    shownModel_ = new GuardedResultModel(this);
    testModel_ = new GuardedResultModel(this);
    layoutControls();
    SetFormStyle(this);

    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
    // The rights set the buttons at opening and are read again at each click, since they may
    // change while the window is open.
    Command1->setEnabled(exportAllowed());
    cmdPrint->setEnabled(printAllowed());
    LoadReportNames();

    run_ = new GuardedRun(this);
    // The callbacks read purpose_ when the run ends, not when it starts, so it must keep its value
    // for the whole run.
    run_->onDone = [this](const GuardedResult& r) {
        switch (purpose_) {
            case Purpose::Show:
                // Kept beside the model because printing stages it. Test and export leave it
                // alone, so a print still shows what the last Show brought.
                shown_ = r;
                shownModel_->setResult(r);
                txtTotalRecords->setText(QStringLiteral("Records :") + r.countText());
                prompts().tell(kAppTitle, QStringLiteral("Query Excuteed !"), Icon::Critical);
                break;
            case Purpose::Test:
                testModel_->setResult(r);
                break;
            case Purpose::Save:
                // Reaching this point means the guard let the query run; the row it brought back
                // is not used.
                savePending();
                break;
            case Purpose::Export:
                // Headings and rows of the same run.
                try {
                    TypedSheetToExcel(this, QStringLiteral("UserReport"), GuardedResultSheet(r));
                    prompts().tell(kAppTitle, QStringLiteral("Export Process Done"));
                } catch (const AppError& e) {
                    TellError(e.text());
                }
                break;
        }
    };
    run_->onFailed = [this](const QString& reason) {
        // For show, test and export a failure is just told. A failed trial needs the distinction
        // below between too slow and refused.
        if (purpose_ != Purpose::Save) {
            TellError(reason);
            return;
        }
        // A query stopped by the time limit was not refused: it is saved.
        if (reason == GuardedTimeLimitText(pendingSave_.timeLimit)) {
            // The comparison above works because pendingSave_.timeLimit is the very limit the run
            // was started with; with another number the texts would differ and a slow query would
            // count as refused.
            savePending();
            return;
        }
        // Nothing has been written at this point, and the designer keeps its text, so the query
        // can be corrected and tried again.
        prompts().tell(kAppTitle, QStringLiteral("The report was not saved: ") + reason,
                       Icon::Critical);
    };

    connect(Command3, &QPushButton::clicked, this, &frmCustomizeReports::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frmCustomizeReports::Command1_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCustomizeReports::cmdPrint_Click);
    connect(Command4, &QPushButton::clicked, this, &frmCustomizeReports::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(Command5, &QPushButton::clicked, this, &frmCustomizeReports::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmCustomizeReports::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &frmCustomizeReports::Command7_Click);
    // activated comes from a choice by the user and not from changes made in code, so refilling
    // the lists in LoadReportNames does not load a report over the query being edited.
    connect(txtReportName, &QComboBox::activated, this,
            [this] { LoadReport(txtReportName->currentText()); });
    connect(txtReportNamenew, &QComboBox::activated, this,
            [this] { LoadReport(txtReportNamenew->currentText()); });
}

frmCustomizeReports::~frmCustomizeReports() = default;

void frmCustomizeReports::closeEvent(QCloseEvent* event) {
    // The run is let go before the base class handles the close, because its callbacks use members
    // of this window.
    LetGoOnClose(run_);
    QWidget::closeEvent(event);
}

void frmCustomizeReports::layoutControls() {
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtReportName = reportNameBox(Frame2, "txtReportName");
    txtFilter = new QLineEdit(Frame2);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFrom = new DateBox(Frame2, "txtFrom", QStringLiteral("From"));
    txtUpto = new DateBox(Frame2, "txtUpto", QStringLiteral("UpTo"));
    txtTotalRecords = new QLineEdit(Frame2);
    txtTotalRecords->setObjectName(QStringLiteral("txtTotalRecords"));
    txtTotalRecords->setReadOnly(true);
    txtTotalRecords->setFocusPolicy(Qt::NoFocus);
    Frame1 = new QGroupBox(Frame2);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Command3 = reportButton(Frame1, "Command3", "Show");
    Command1 = reportButton(Frame1, "Command1", "Export");
    cmdPrint = reportButton(Frame1, "cmdPrint", "Print");
    Command4 = reportButton(Frame1, "Command4", "Create new");
    Command2 = reportButton(Frame1, "Command2", "Close");
    auto* buttons = new QHBoxLayout(Frame1);
    for (QPushButton* b : {Command3, Command1, cmdPrint, Command4, Command2}) buttons->addWidget(b);

    auto* criteria = new QGridLayout(Frame2);
    criteria->addWidget(new QLabel(QStringLiteral("Report Name"), Frame2), 0, 0);
    criteria->addWidget(txtReportName, 0, 1, 1, 3);
    criteria->addWidget(new QLabel(QStringLiteral("Filter"), Frame2), 1, 0);
    criteria->addWidget(txtFilter, 1, 1, 1, 3);
    criteria->addWidget(new QLabel(QStringLiteral("From"), Frame2), 2, 0);
    criteria->addWidget(txtFrom, 2, 1);
    criteria->addWidget(new QLabel(QStringLiteral("UpTo"), Frame2), 2, 2);
    criteria->addWidget(txtUpto, 2, 3);
    criteria->addWidget(txtTotalRecords, 2, 4);
    criteria->addWidget(Frame1, 0, 5, 3, 1, Qt::AlignRight);
    criteria->setColumnStretch(4, 1);

    DG = reportResultGrid(this, "DG", shownModel_);

    Frame3 = new QGroupBox(QStringLiteral("Report designer"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    txtReportNamenew = reportNameBox(Frame3, "txtReportNamenew");
    txtQuery = new QPlainTextEdit(Frame3);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    // Tab moves on to the next control instead of putting a tab character into the query.
    txtQuery->setTabChangesFocus(true);
    txtSampleQuery = new QPlainTextEdit(Frame3);
    txtSampleQuery->setObjectName(QStringLiteral("txtSampleQuery"));
    txtSampleQuery->setReadOnly(true);
    txtSampleQuery->setTabChangesFocus(true);
    txtRPTName = new QLineEdit(Frame3);
    txtRPTName->setObjectName(QStringLiteral("txtRPTName"));
    FILTER = new QLabel(
        QStringLiteral("$FILTER$, $FILTER%$ , $%FILTER%$, '$FROMDATE$', '$UPTODATE$',$DATERANGE$"),
        Frame3);
    FILTER->setObjectName(QStringLiteral("FILTER"));
    dg1 = reportResultGrid(Frame3, "dg1", testModel_);
    Frame4 = new QGroupBox(Frame3);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Command7 = reportButton(Frame4, "Command7", "Create / Update");
    Command6 = reportButton(Frame4, "Command6", "Test query");
    Command5 = reportButton(Frame4, "Command5", "Close");
    auto* designerButtons = new QVBoxLayout(Frame4);
    for (QPushButton* b : {Command7, Command6, Command5}) designerButtons->addWidget(b);

    auto* designer = new QGridLayout(Frame3);
    designer->addWidget(new QLabel(QStringLiteral("Report Name:"), Frame3), 0, 0);
    designer->addWidget(txtReportNamenew, 0, 1);
    designer->addWidget(new QLabel(QStringLiteral("Report Print Name:"), Frame3), 0, 2);
    designer->addWidget(txtRPTName, 0, 3);
    designer->addWidget(new QLabel(QStringLiteral("(RPT File)"), Frame3), 0, 4);
    designer->addWidget(new QLabel(QStringLiteral("Query"), Frame3), 1, 0, Qt::AlignTop);
    designer->addWidget(txtQuery, 1, 1, 1, 4);
    designer->addWidget(Frame4, 1, 5, 2, 1, Qt::AlignTop);
    designer->addWidget(new QLabel(QStringLiteral("Sample Query"), Frame3), 2, 0, Qt::AlignTop);
    designer->addWidget(txtSampleQuery, 2, 1, 1, 4);
    designer->addWidget(FILTER, 3, 1, 1, 4);
    designer->addWidget(dg1, 4, 0, 1, 6);
    designer->setRowStretch(1, 2);
    designer->setRowStretch(2, 1);
    designer->setRowStretch(4, 3);
    designer->setColumnStretch(1, 1);
    designer->setColumnStretch(3, 1);

    // The designer takes exactly the place of the result while it is open.
    auto* place = new QWidget(this);
    // The stacked layout shows one page at a time in the same place: the result grid or the
    // designer.
    resultPlace_ = new QStackedLayout(place);
    resultPlace_->addWidget(DG);
    resultPlace_->addWidget(Frame3);
    resultPlace_->setCurrentWidget(DG);
    Frame3->hide();

    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame2);
    main->addWidget(place, 1);
    resize(1100, 650);

    // The box takes the focus for its line edit: both are watched.
    for (QComboBox* c : {txtReportName, txtReportNamenew}) {
        c->installEventFilter(this);
        // lineEdit() is null for a box that is not editable; reportNameBox makes both boxes
        // editable, which this call relies on.
        c->lineEdit()->installEventFilter(this);
    }
}

bool frmCustomizeReports::exportAllowed() const {
    const auto rights = LoadAdditionalRights(gMainConn, gUserName, gInstDir);
    // A user without a rights record may export; it takes a record with disableExport set to
    // forbid it.
    return !(rights && rights->disableExport);
}

bool frmCustomizeReports::printAllowed() const {
    const auto rights = LoadAdditionalRights(gMainConn, gUserName, gInstDir);
    // Same rule as for export: no record means printing is allowed.
    return !(rights && rights->disablePrint);
}

void frmCustomizeReports::LoadReportNames() {
    QStringList names;
    try {
        // The leading colons call the free function that reads the names; without them the method
        // would be calling itself.
        names = ::LoadReportNames(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    for (QComboBox* c : {txtReportName, txtReportNamenew}) {
        // clear() also empties the edit line, so the typed text is put aside and set again after
        // the refill. If the names could not be read, the lists end up empty but the typed text
        // survives.
        const QString typed = c->currentText();
        c->clear();
        c->addItems(names);
        c->setEditText(typed);
    }
}

void frmCustomizeReports::LoadReport(const QString& name) {
    try {
        const SavedReport r = FindSavedReport(gCompanyConn, name);
        // An unknown name leaves the boxes as they are, so a new name can be typed for a query
        // already written without losing it.
        if (!r.found) return;
        txtQuery->setPlainText(r.query);
        txtRPTName->setText(r.rptFile);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

bool frmCustomizeReports::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // A focus move inside the box (to its line edit) is no leaving.
        const auto* fe = static_cast<QFocusEvent*>(event);
        // Opening the drop-down list takes the focus with this reason; loading now would fetch the
        // old name before a new one is picked.
        if (fe->reason() == Qt::PopupFocusReason) return QWidget::eventFilter(watched, event);
        if (watched == txtReportName || watched == txtReportName->lineEdit())
            LoadReport(txtReportName->currentText());
        else if (watched == txtReportNamenew || watched == txtReportNamenew->lineEdit())
            LoadReport(txtReportNamenew->currentText());
    }
    // The event is passed on in every case: the filter watches the focus and does not swallow it.
    return QWidget::eventFilter(watched, event);
}

void frmCustomizeReports::keyPressEvent(QKeyEvent* event) {
    // A key that was handled as a Tab must not reach the base class a second time.
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

// False means that no run was started: one is under way, the right is missing, a date is wrong or
// the query was refused. The checks stand before purpose_ is changed, so a refused call cannot
// redirect the answer of a live run.
bool frmCustomizeReports::startRun(Purpose purpose) {
    if (run_->running()) return false;
    if (!CheckMayRun(kUserReportsRight)) return false;
    if (!txtFrom->check() || !txtUpto->check()) return false;
    // A date box that passes its check but holds no date counts as today.
    const ReportPlaceholderValues v{txtFilter->text(), txtFrom->date().value_or(Today()),
                                    txtUpto->date().value_or(Today())};
    const QString query = txtQuery->toPlainText();
    // The sample is filled in before the checks, so the expanded text can be read even when the
    // query is then refused. It is for reading: what runs is the bound statement with its
    // parameters.
    txtSampleQuery->setPlainText(ExpandReportSample(query, v));
    const BoundReportQuery bound = BindReportPlaceholders(query, v, gCompanyConn.engine());
    if (!bound.refusal.isEmpty()) {
        prompts().tell(kAppTitle, bound.refusal, Icon::Critical);
        return false;
    }
    // The bound text is checked and not the typed one, since the check must see the SQL that will
    // run.
    const TypedCheck check = CheckTypedQuery(bound.sql, gCompanyConn.engine());
    if (!check.ok()) {
        tellCheckRefusal(check);
        return false;
    }
    // Set before the start, so the callbacks find the right purpose however soon the answer comes.
    purpose_ = purpose;
    return run_->start(check.statement, bound.params);
}

void frmCustomizeReports::Command3_Click() { startRun(Purpose::Show); }

void frmCustomizeReports::Command6_Click() {
    // The saved report of the designer's name replaces what the boxes hold.
    LoadReport(txtReportNamenew->currentText());
    startRun(Purpose::Test);
}

// Saves in two steps: the query is checked and tried here, and savePending writes it once the
// trial has ended. The trial uses an empty filter and today for both dates, not the values in the
// criteria boxes.
void frmCustomizeReports::Command7_Click() {
    if (run_->running()) return;
    if (!CheckMayRun(kUserReportsRight)) return;
    // Placeholders are no SQL yet: the text is checked as it will run.
    const BoundReportQuery bound = BindReportPlaceholders(
        txtQuery->toPlainText(), ReportPlaceholderValues{QString(), Today(), Today()},
        gCompanyConn.engine());
    if (!bound.refusal.isEmpty()) {
        prompts().tell(kAppTitle, bound.refusal, Icon::Critical);
        return;
    }
    const TypedCheck check = CheckTypedQuery(bound.sql, gCompanyConn.engine());
    if (!check.ok()) {
        tellCheckRefusal(check);
        return;
    }
    // The name is tested before the trial, so a missing name does not cost a run of the query.
    if (txtReportNamenew->currentText().trimmed().isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Report Name !!"), Icon::Critical);
        return;
    }
    // The guard runs it once first (its first row only): a query it refuses
    // (a write, a login that may not run it) is not kept to fail later.
    const int limit = GuardedTimeLimitSeconds() > 0
                          ? std::min(GuardedTimeLimitSeconds(), kSaveTrialSeconds)
                          : kSaveTrialSeconds;
    // The boxes can be edited while the trial runs, so name, query and file name are copied now
    // and the text saved is the text tried. The limit is the smaller of the general limit and 15
    // seconds: 10 gives 10, 60 gives 15, and 0 also gives 15.
    pendingSave_ = PendingSave{txtReportNamenew->currentText(), txtQuery->toPlainText(),
                               txtRPTName->text(), limit};
    purpose_ = Purpose::Save;
    // The trial runs the bound statement, while pendingSave_ holds the typed text with its
    // placeholders, so the saved report can take new values at each run.
    run_->start(check.statement, bound.params, 1, limit);
}

// Called after a trial that ended well and after one stopped by the time limit. It reads
// pendingSave_ and not the boxes, which may have changed since.
void frmCustomizeReports::savePending() {
    try {
        const ReportSave s =
            SaveUserReport(gCompanyConn, pendingSave_.name, pendingSave_.query, pendingSave_.rptFile);
        prompts().tell(kAppTitle, s == ReportSave::Saved ? QStringLiteral("Record Saved !!")
                                                         : QStringLiteral("Record Updated !!"));
    } catch (const AppError& e) {
        // A refused name is told in the same words and with the same icon as in Command7_Click;
        // other errors go through TellError.
        if (e.text() == QLatin1String("Invalid Report Name !!"))
            prompts().tell(kAppTitle, e.text(), Icon::Critical);
        else
            TellError(e.text());
    }
}

void frmCustomizeReports::Command4_Click() {
    resultPlace_->setCurrentWidget(Frame3);
    Frame3->show();
    // The query is emptied but the name stays. If it is the name of a saved report, leaving the
    // name box loads that query again.
    txtQuery->clear();
    txtReportNamenew->setFocus();
}

void frmCustomizeReports::Command5_Click() {
    resultPlace_->setCurrentWidget(DG);
    Frame3->hide();
    // Read again so that a report saved in the designer can be picked in the upper box at once.
    LoadReportNames();
}

void frmCustomizeReports::Command1_Click() {
    // The right may have been withdrawn since the window opened; the button is then switched off
    // without a message.
    if (!exportAllowed()) {
        Command1->setEnabled(false);
        return;
    }
    // The export runs the query anew with the present filter and dates, so it may differ from the
    // rows on the screen.
    startRun(Purpose::Export);
}

void frmCustomizeReports::WriteCompanyInfo() {
    const Db staging = StagingConnection();
    // Checked before staging, as the rows have nowhere to go without the file; cmdPrint_Click
    // catches the error and stops the print.
    if (!staging.valid()) throw AppError(QStringLiteral("The staging file cannot be opened"));
    StageUserReport(gMainConn, staging, gInstDir, shown_);
}

void frmCustomizeReports::cmdPrint_Click() {
    if (!printAllowed()) {
        cmdPrint->setEnabled(false);
        return;
    }
    // The file name comes from the designer's box, which LoadReport also fills when a report is
    // picked in the upper box.
    const QString name = txtRPTName->text().trimmed();
    if (name.isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("Please check your RPT file!!"), Icon::Critical);
        return;
    }
    try {
        // Called just for the error it throws when the template cannot be found; the path itself
        // is not needed here. Testing it first leaves the staging file untouched when there is
        // nothing to print with.
        TemplatePath(name);
    } catch (const AppError&) {
        prompts().tell(kAppTitle,
                       QStringLiteral("Please check your RPT file in your folder :  \\VAV\\") +
                           gInstDir + QStringLiteral("\\") + name,
                       Icon::Critical);
        return;
    }
    try {
        // The staging file must be written before the run, because the report takes its data from
        // there; a failure here ends the print.
        WriteCompanyInfo();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // A fresh runner, so that no setting of an earlier print is carried into this one.
    printRun = ReportRunner();
    printRun.reportFile = name;
    printRun.dataFile = StagingConnection();
    printRun.windowTitle = QStringLiteral("Sale Invoice");
    printRun.destination = ReportDestination::Preview;
    printRun.run();
}
