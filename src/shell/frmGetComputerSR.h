#pragma once
// "Get Computer Series": workstations and their bill series.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class EntryWatch;

class frmGetComputerSR : public QWidget {
    Q_OBJECT
public:
    explicit frmGetComputerSR(QWidget* parent = nullptr);

    // Refills LV1 from ComputerSr.
    void LoadComputerList();

    QLabel* Label1 = nullptr;
    QLineEdit* txtComputerName = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtSr = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QTreeWidget* LV1 = nullptr;

public slots:
    void Command1_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void txtSr_Change();
    // On the start-up road: once this workstation has its series, the road
    // goes on to the company (true when it did).
    bool goOnWithStartup();

    EntryWatch* typed_ = nullptr;
    bool movedOn_ = false;
};
