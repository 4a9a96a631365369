#pragma once
// The trial balance screen of both menu entries: "TRIALBAL" (one group, or
// with "Only Group Summary" one line per group) and "GROUPTRIAL" (every group
// with its accounts). "&Ok" reads the figures on the screen's reader, writes
// DEV.txt whole and sends it to the viewer, the printer or a file. The rules
// are in accounts/trial_balance.
#include <QWidget>
#include <memory>

#include "accounts/trial_balance.h"
#include "ui/form_manager_ui.h"

class DateBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportReader;

class frmgrouptrial : public QWidget, public ModeForm {
    Q_OBJECT
public:
    explicit frmgrouptrial(QWidget* parent = nullptr);
    ~frmgrouptrial() override;

    QLabel* lblGroup = nullptr;
    QComboBox* agroup = nullptr;
    QLabel* lblUpto = nullptr;
    DateBox* UPTO = nullptr;
    QGroupBox* Frame1_0 = nullptr;  // "Frame1(0)"
    QCheckBox* aSummary = nullptr;
    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame1_1 = nullptr;  // "Frame1(1)"
    QRadioButton* screen = nullptr;
    QRadioButton* printer = nullptr;
    QRadioButton* file = nullptr;
    QProgressBar* PB1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool hasUnsavedEntry() const override { return false; }
    void applyMode() override;
    const QString& formMode() const { return formMode_; }
    bool running() const { return running_; }

public slots:
    void cmdOk_Click();
    // Stops a running read; otherwise closes the screen.
    void cmdCancel_Click();

signals:
    // A run ended: written and sent, refused, failed or cancelled.
    void runEnded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Output { Screen, Printer, File };
    void setRunning(bool on);
    void deliver(const acc::TrialFigures& f, Output output);

    ReportReader* reader_ = nullptr;
    std::shared_ptr<acc::TrialFigures> read_;
    Output output_ = Output::Screen;
    QString formMode_;
    bool running_ = false;
};
