#pragma once
// The query window: typed SELECT statements run read-only on the company
// database, their rows in a grid.
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTableView;
class GuardedRun;
class GuardedResultModel;

class frmqueryAnalyzer : public QWidget {
    Q_OBJECT
public:
    explicit frmqueryAnalyzer(QWidget* parent = nullptr);
    ~frmqueryAnalyzer() override;

    QPlainTextEdit* txtQuery = nullptr;
    QPushButton* cmdExecute = nullptr;
    QTableView* dg1 = nullptr;
    QPushButton* Command2 = nullptr;  // Clear
    QPushButton* Command1 = nullptr;  // Update Query
    QPlainTextEdit* Text1 = nullptr;  // the maintenance script
    QPushButton* Command3 = nullptr;  // Close

    GuardedRun* run() const { return run_; }
    GuardedResultModel* result() const { return model_; }

public slots:
    void cmdExecute_Click();
    void Command1_Click();
    void Command2_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    GuardedRun* run_ = nullptr;
    GuardedResultModel* model_ = nullptr;
};
