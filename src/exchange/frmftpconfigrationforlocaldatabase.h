/*
 * Gathers three jobs in one window: copying between two databases, editing the map of databases,
 * and refreshing masters. The copy keeps its state in running_ and cancelled_, while the refresh
 * has its own pair of connections. Those are opened by one slot and used by another, so
 * Command4_Click has to come before Command2_Click. The map is edited through a single text box
 * laid over the grid cells.
 */
#pragma once
// "ftp & local database configuration": copies the company's data between the
// server's company database and the local database of Sqllocal.txt.
#include <QWidget>

#include "db/database.h"

// Forward declarations are enough for members that are only pointers. Db is held by value further
// down, which is why its header is included in full.
class DateBox;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;
class QLabel;
class QProgressBar;
class QPushButton;

class frmftpconfigrationforlocaldatabase : public QWidget {
    Q_OBJECT
public:
    explicit frmftpconfigrationforlocaldatabase(QWidget* parent = nullptr);

    // The widget pointers start as null, so code that runs before the controls are created can
    // test them instead of reading garbage.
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
    QGroupBox* Frame3 = nullptr;  // the database map
    QTableWidget* MSGrid = nullptr;
    QLineEdit* Text1 = nullptr;  // in-place editor of the "Local Database" cells
    QCheckBox* chkMactive = nullptr;
    QPushButton* Command1 = nullptr;  // Update
    QPushButton* Command4 = nullptr;  // Select
    QGroupBox* Frame4 = nullptr;      // the master refresh
    QCheckBox* chkItem = nullptr;
    QCheckBox* chkCustomer = nullptr;
    QCheckBox* chkSupp = nullptr;
    QCheckBox* chkHead = nullptr;
    QProgressBar* PBitem = nullptr;
    QProgressBar* PBCUSTOMER = nullptr;
    QProgressBar* PBSUPP = nullptr;
    QProgressBar* PBHEAD = nullptr;
    QLabel* txtFtpItems = nullptr;
    QLabel* txtLocalItems = nullptr;
    QLabel* txtFtpCustomer = nullptr;
    QLabel* txtLocalCustomer = nullptr;
    QLabel* txtftpSupp = nullptr;
    QLabel* txtLocalSupp = nullptr;
    QLabel* txtFtpHead = nullptr;
    QLabel* txtLocalHead = nullptr;
    QLabel* l1 = nullptr;
    QLabel* l2 = nullptr;
    QLabel* l3 = nullptr;
    QLabel* l4 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* txtNote = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

    // Gives other code read access to running_ while leaving changes to the class itself.
    bool running() const { return running_; }

public slots:
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command1_Click();  // store the map
    void Command4_Click();  // open the refresh's databases and count
    void Command2_Click();  // refresh the ticked masters
    void load_ftpmap_grid();
    void move_textbox();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Qt calls this only for objects on which this window was installed as an event filter.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void loadSettings();
    void choose(bool exportToLocal);
    void runCopy();

    void layoutMapAndRefresh();
    void closeRefreshConnections();

    // Kept as members so that connections opened in one slot are still there when a later slot
    // runs.
    Db refreshServer_, refreshLocal_;
    bool running_ = false;
    bool cancelled_ = false;
};
