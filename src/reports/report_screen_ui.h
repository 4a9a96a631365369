#pragma once
// The base of every report screen: the period boxes, Show, the report grid,
// the popup, the frame F1 of the drill-down lists and the progress row with
// Cancel, the loader run on the screen's reader. A screen builds the controls
// its window has (buildControls), lays them out, and runs its loader from
// loadReport(); rules stay in the loaders and writers of the core.
#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "reports/report_reader.h"
#include "ui/form_manager_ui.h"

class DateBox;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class ReportGridView;

// Disables the older button menu, or the screen a drill-down list was
// opened from, while it lives, and enables again exactly what it disabled.
// Several guards on one window keep it disabled until the last ends; a
// window that was disabled before the first guard is left so. A screen never
// holds a guard on a window it is shown in (the main window): that would
// disable the screen with it.
class OpenerGuard {
public:
    // The button menu frmMain (while it is open).
    static OpenerGuard buttonMenu();
    explicit OpenerGuard(QWidget* opener);
    OpenerGuard(OpenerGuard&& other) noexcept;
    OpenerGuard& operator=(OpenerGuard&&) = delete;
    OpenerGuard(const OpenerGuard&) = delete;
    ~OpenerGuard();
    QWidget* opener() const { return opener_; }

private:
    QPointer<QWidget> opener_;
};

struct ReportScreenControls {
    bool period = true;          // txtFrom, txtUpto (and their labels)
    QString fromCaption = QStringLiteral("From");
    QString uptoCaption = QStringLiteral("Upto");
    std::optional<QDate> from, upto;  // defaults: today
    bool enterToShow = false;    // Enter: From -> Upto -> Show
    bool popup = false;          // "&Print", "&Export", "E&xit"
    bool frameF1 = false;        // the period and Show in F1, hidden at load, F2 shows it
    bool escCloses = false;      // Esc in the grid closes the screen
    QString progressName = QStringLiteral("PB1");
};

class ReportScreen : public QWidget, public ModeForm {
    Q_OBJECT
public:
    explicit ReportScreen(const QString& formName, const QString& caption, QWidget* parent = nullptr);
    ~ReportScreen() override;

    // Controls as the screens name them (those it built).
    QLabel* lblFrom = nullptr;
    QLabel* lblUpto = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QPushButton* cmdShow = nullptr;
    QFrame* F1 = nullptr;
    ReportGridView* MSGrid = nullptr;
    QWidget* progressRow = nullptr;
    QProgressBar* PB1 = nullptr;  // named as the screen says (PB1, pb1, ...)
    QPushButton* cmdCancel = nullptr;
    QMenu* Popup = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuExit = nullptr;

    const ReportGrid& grid() const;
    bool running() const;
    ReportReader* reader() const { return reader_; }

    // gReportKind and gFormMode as the screen took them at load or from its
    // opener since; the globals are never read later.
    const QString& reportKind() const { return reportKind_; }
    const QString& formMode() const { return formMode_; }
    bool hasUnsavedEntry() const override { return false; }
    void applyMode() override;

    // The text writers other screens' reports call on a screen: the report
    // stream's own. SpaceWrite takes a negative count as 0 and sets it so.
    QString CenterStr(const QString& text, int size) const;
    QString SpaceWrite(int& count) const;

public slots:
    // Checks the boxes and runs the screen's loader; F1 hides once its grid
    // is shown.
    void Show();
    void Cancel();

signals:
    // The loader's grid is shown.
    void reportShown();

protected:
    void buildControls(const ReportScreenControls& parts);
    // Print and export controls: disabled while a loader runs.
    void addOutputControls(const QList<QWidget*>& controls);
    // The plain arrangement: the controls in one row above the progress row
    // and the grid; the cursor goes through the row's focusable controls,
    // then the grid.
    void layoutRowAboveGrid(const QList<QWidget*>& row, const QSize& size);
    // The criteria of the period boxes (texts as typed and their dates) and
    // the mode the screen took.
    ReportCriteria periodCriteria() const;
    // Starts the loader on the reader; progressMax > 0 fixes the bar's
    // maximum while rows are written.
    bool runLoader(ReportLoader loader, ReportCriteria criteria, int progressMax = 0);

    // The screen's Show after the boxes passed.
    virtual void loadReport() {}
    // The popup's entries.
    virtual void printReport() {}
    virtual void exportReport() {}

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::optional<OpenerGuard> openerGuard;

private:
    void setRunning(bool on);
    void showProgress(const ReportProgress& p);

    ReportReader* reader_ = nullptr;
    ReportScreenControls controls_;
    QString reportKind_, formMode_;
    QList<QPointer<QWidget>> outputs_;
    int progressMax_ = 0;
    bool running_ = false;
    bool rowsReleased_ = false;  // the shown rows gave way to the run's
};
