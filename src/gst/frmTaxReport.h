#pragma once
// The GST report button menu of the older button menu: each button opens a
// GST report window with its mode through the form manager.
#include <QWidget>

class QFrame;
class QPushButton;

class frmTaxReport : public QWidget {
    Q_OBJECT
public:
    explicit frmTaxReport(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QFrame* s1 = nullptr;  // the panel around the buttons
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdMonthlyVATReport = nullptr;
    QPushButton* cmdMonthlyVATReportPurchase = nullptr;
    QPushButton* cmdVATReturn = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdExit = nullptr;

    QSize sizeHint() const override { return minimumSize().expandedTo(QSize(600, 420)); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
