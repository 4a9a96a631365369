#pragma once
// "Backup": shown when the program is being closed. Mails the day's lists,
// backs up, may start the synchronisation program and ends the program;
// closing it by its frame (or by another form) recomputes every batch's stock.
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmAutoBackup : public QWidget {
    Q_OBJECT
public:
    // endProgram ends the application (its connections are closed on the way out).
    explicit frmAutoBackup(std::function<void()> endProgram, QWidget* parent = nullptr);

    QComboBox* aDrive = nullptr;
    QPushButton* cmdDrive = nullptr;  // "...": any folder as the root
    QLineEdit* aBackDrive = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* chkftp = nullptr;
    QLabel* txtFTPServer = nullptr;
    QLabel* txtdatabase = nullptr;
    QProgressBar* PB1 = nullptr;
    QProgressBar* PB2 = nullptr;
    QPushButton* cmdBackup = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The form's height in twips as the Part sets it: taller with the export choice.
    static constexpr int kTallTwips = 4815;
    static constexpr int kShortTwips = 2900;

public slots:
    void aDrive_Change();
    void cmdBackup_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void endProgram();
    std::function<void()> endProgram_;
    bool ending_ = false;
};
