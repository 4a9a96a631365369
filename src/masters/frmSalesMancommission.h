#pragma once
// "Salesman commission": the commission earned on each sale line of a period.
#include <QWidget>

class DateBox;
class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QTableWidget;

class frmSalesMancommission : public QWidget {
    Q_OBJECT
public:
    explicit frmSalesMancommission(QWidget* parent = nullptr);

    // Fills the grid from the salesman and date boxes ("&Show").
    void LoadSalesman();

    QGroupBox* F1 = nullptr;
    QComboBox* txtSMan = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* PB1 = nullptr;
    QTableWidget* MSGrid = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
};
