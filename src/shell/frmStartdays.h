#pragma once
// The cash day screen: the count of notes and coins at the start and at the
// end of a cashier's day, its update, and the super user's closing.
#include <QList>
#include <QWidget>

#include "shell/cash_day.h"

class NumberBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class EntryWatch;

class frmStartdays : public QWidget {
    Q_OBJECT
public:
    explicit frmStartdays(QWidget* parent = nullptr);

    QComboBox* txtUserId = nullptr;
    QLineEdit* txtSR = nullptr;
    QGroupBox* Frame1 = nullptr;  // "Days start"
    QGroupBox* Frame2 = nullptr;  // "Days ends"
    QLineEdit* txtStartDatetime = nullptr;
    QLineEdit* txtenddatetime = nullptr;
    // Count and value boxes in the order of kCashDenominations.
    QList<NumberBox*> txtStart;
    QList<QLineEdit*> txtStartValue;
    QList<NumberBox*> txtEnd;
    QList<QLineEdit*> txtEndValue;
    NumberBox* txtStartOther = nullptr;
    NumberBox* txtEndOthers = nullptr;
    QLineEdit* txtStart_Total_value = nullptr;
    QLineEdit* txtEnd_Total_Value = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdvarifyDayend = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The counts as the boxes hold them (a box not holding a number counts 0
    // until it is refused on leaving it or at Update).
    CashCount startCount() const;
    CashCount endCount() const;

public slots:
    void LoadUserDay();
    void RecomputeTotals();
    void cmdUpdate_Click();
    void cmdvarifyDayend_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void clearScreen();
    QGroupBox* buildFrame(const QString& title, bool start);
    QString selectedUser() const;

    EntryWatch* typed_ = nullptr;
};

void RegisterCashDayForms();
