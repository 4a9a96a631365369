#pragma once
// "Compact And Repair Database": checks a database of the installation and
// compacts it in place under its own name.
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class FrmCompactAndRepairDatabase : public QWidget {
    Q_OBJECT
public:
    explicit FrmCompactAndRepairDatabase(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdSelect = nullptr;
    QLineEdit* txtDataBase = nullptr;
    QListWidget* lstDatabases = nullptr;  // PostgreSQL: the installation's databases
    QPushButton* Command2 = nullptr;      // "&Start"
    QPushButton* Command1 = nullptr;      // "&Close"
    QProgressBar* ProgressBar1 = nullptr;

public slots:
    void cmdSelect_Click();
    void Command2_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void chooseListed();
    bool sqlite_ = true;
};
