#pragma once
// What the dump and fast-moving screens share: the days box, the filter box
// with its tick, "Print Detail Of Product", the outputs Screen, Printer and
// File, and "&Ok", which reads the report on the screen's reader (progress
// row, "&Cancel" stops it), writes DEV.txt whole and sends it on. The rules
// are in reports/dump_fast_reports.
#include <QWidget>
#include <memory>

#include "reports/dump_fast_reports.h"
#include "ui/form_manager_ui.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReportReader;

class DumpFastScreen : public QWidget, public ModeForm {
    Q_OBJECT
public:
    QLabel* lblDays = nullptr;
    QLineEdit* txtLDays = nullptr;
    QCheckBox* chkCompany = nullptr;
    QCheckBox* chkPrintDetail = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Screen = nullptr;
    QRadioButton* Printer = nullptr;
    QRadioButton* File = nullptr;
    QProgressBar* PB1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool hasUnsavedEntry() const override { return false; }
    void applyMode() override {}
    bool running() const { return running_; }
    // The filter box (txtCompany, txtProduct).
    QLineEdit* filterBox() const { return box_; }

public slots:
    void cmdOk_Click();
    // Stops a running read; otherwise closes the screen.
    void cmdCancel_Click();

signals:
    // A run ended: written and sent, failed or cancelled.
    void runEnded();

protected:
    DumpFastScreen(const char* name, const QString& caption, DumpFastKind kind, QWidget* parent);
    ~DumpFastScreen() override;

    // Builds the shared controls; the box is the screen's filter box.
    void buildShared(const QString& daysCaption, const QString& tickCaption, QLineEdit* box);
    // The settings of a run beyond the shared ones.
    virtual void fillSettings(DumpFastSettings& s) const = 0;
    // The tick enables the box, gives it the cursor and colours it.
    void setBoxEnabled(bool on);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setRunning(bool on);
    void deliver(const DumpFastData& d);

    DumpFastKind kind_;
    QLineEdit* box_ = nullptr;
    ReportReader* reader_ = nullptr;
    std::shared_ptr<DumpFastData> read_;
    bool running_ = false;
};
