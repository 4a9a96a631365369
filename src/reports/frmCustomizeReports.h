#pragma once
// Reports that users keep as SELECT statements: run with a filter and a date
// range, shown in a grid, exported to a workbook, printed through a template.
#include <QWidget>

#include "printing/report_render_ui.h"
#include "reports/guarded_query.h"

class DateBox;
class GuardedResultModel;
class GuardedRun;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QTableView;

class frmCustomizeReports : public QWidget {
    Q_OBJECT
public:
    explicit frmCustomizeReports(QWidget* parent = nullptr);
    ~frmCustomizeReports() override;

    // Stages the company row and the rows of the last Show for Print.
    void WriteCompanyInfo();

    QGroupBox* Frame2 = nullptr;
    QComboBox* txtReportName = nullptr;
    QLineEdit* txtFilter = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QLineEdit* txtTotalRecords = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* Command3 = nullptr;  // Show
    QPushButton* Command1 = nullptr;  // Export
    QPushButton* cmdPrint = nullptr;
    QPushButton* Command4 = nullptr;  // Create new
    QPushButton* Command2 = nullptr;  // Close
    QTableView* DG = nullptr;

    QGroupBox* Frame3 = nullptr;  // the report designer
    QComboBox* txtReportNamenew = nullptr;
    QPlainTextEdit* txtQuery = nullptr;
    QPlainTextEdit* txtSampleQuery = nullptr;
    QLineEdit* txtRPTName = nullptr;
    QLabel* FILTER = nullptr;
    QTableView* dg1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* Command7 = nullptr;  // Create / Update
    QPushButton* Command6 = nullptr;  // Test query
    QPushButton* Command5 = nullptr;  // Close

    GuardedRun* run() const { return run_; }
    // The result of the last Show, which Print stages.
    const GuardedResult& shown() const { return shown_; }
    // The last print's run (its preview window).
    ReportRunner printRun;

public slots:
    void Command3_Click();
    void Command1_Click();
    void cmdPrint_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Purpose { Show, Test, Export, Save };
    // What Create / Update stores once the guard has run its query.
    struct PendingSave {
        QString name, query, rptFile;
        int timeLimit = 0;
    };
    void LoadReportNames();
    void LoadReport(const QString& name);
    // The SELECT test, the sample text and the run; false when refused.
    bool startRun(Purpose purpose);
    bool exportAllowed() const;
    bool printAllowed() const;
    void layoutControls();

    GuardedRun* run_ = nullptr;
    GuardedResultModel* shownModel_ = nullptr;
    GuardedResultModel* testModel_ = nullptr;
    GuardedResult shown_;
    Purpose purpose_ = Purpose::Show;
    PendingSave pendingSave_;
    void savePending();
    QStackedLayout* resultPlace_ = nullptr;
};
