#pragma once
// "ftp & local database configuration": copies the company's data between the
// server's company database and the local database of Sqllocal.txt.
#include <QWidget>

class DateBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

class frmftpconfigrationforlocaldatabase : public QWidget {
    Q_OBJECT
public:
    explicit frmftpconfigrationforlocaldatabase(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLabel* txtftpServerName = nullptr;
    QLabel* txtftpUserID = nullptr;
    QLabel* txtftpDatabase = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* txtLocalServer = nullptr;
    QLabel* txtLocalUserID = nullptr;
    QLabel* txtLocalDatabase = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLabel* txtSources = nullptr;
    QLabel* txtDestination = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QProgressBar* PB1 = nullptr;  // rows of the table in hand
    QProgressBar* PB2 = nullptr;  // tables
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QGroupBox* Frame3 = nullptr;  // the database map, filled later
    QGroupBox* Frame4 = nullptr;  // the master refresh, filled later
    QLabel* txtNote = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

    bool running() const { return running_; }

public slots:
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void loadSettings();
    void choose(bool exportToLocal);
    void runCopy();

    bool running_ = false;
    bool cancelled_ = false;
};
