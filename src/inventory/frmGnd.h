/*
 * Declares the store master window, whose grid and boxes are both filled from the database, and
 * the function that registers the transfer windows.
 */
#pragma once
// "Store / Branch master": the stores and branches that stock is sent to and
// received from.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmGnd : public QWidget {
    Q_OBJECT
public:
    explicit frmGnd(QWidget* parent = nullptr);

    void FillStoreGrid();
    void ShowStoreCount();
    void ClearStore();
    // Runs on every change of txtCode; an unknown code leaves the other boxes alone.
    void LoadStore();

    QLineEdit *txtCode = nullptr, *txtName = nullptr, *txtAdd1 = nullptr, *txtAdd2 = nullptr,
              *txtAdd3 = nullptr, *txtPhone = nullptr, *txtMobile = nullptr, *txtCity = nullptr,
              *txtpin = nullptr, *Text1 = nullptr;
    QTableWidget* MSGrid = nullptr;
    QLabel* lblCounts = nullptr;
    QPushButton *cmdNew = nullptr, *cmdyes = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr,
                *cmdno = nullptr;

public slots:
    void cmdyes_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Called once, by the constructor, before any control is used.
    void layoutControls();
    // Empty when no store row is current.
    QString selectedCode() const;
};

void RegisterTransferForms();
