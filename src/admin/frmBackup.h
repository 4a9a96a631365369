#pragma once
// "Data Backup . .": backs up the main and the open company's database into
// a folder named by the chosen drive, date and time.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmBackup : public QWidget {
    Q_OBJECT
public:
    explicit frmBackup(QWidget* parent = nullptr);

    QComboBox* aDrive = nullptr;
    QPushButton* cmdDrive = nullptr;  // "...": any folder as the root
    QLineEdit* aBackDrive = nullptr;
    QProgressBar* PBar = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void aDrive_Change();
    void cmdOk_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
};
