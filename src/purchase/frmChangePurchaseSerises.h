#pragma once
// "Change Purchase ": moves one saved purchase bill to another series under
// a new number. The rules are in purchase_series_change.h.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

class frmChangePurchaseSerises : public QWidget {
    Q_OBJECT
public:
    explicit frmChangePurchaseSerises(QWidget* parent = nullptr);

    QLineEdit* txtSR1 = nullptr;
    QLineEdit* txtBillno1 = nullptr;
    QLineEdit* txtSr2 = nullptr;
    QLineEdit* txtBillno2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QTableWidget* MSGRID = nullptr;

public slots:
    void Command1_Click();
    void Command2_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void nextNumber(QLineEdit* series, QLineEdit* number);
};

void RegisterChangePurchaseSeriesForm();
