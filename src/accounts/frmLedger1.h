#pragma once
// "Ledger": the account and the period of the ledger screen. The account is
// typed or picked from the list of every account's name; "&Ok" draws its
// ledger on frmLedSchreen and stays open for the next account.
#include <QWidget>

class DateBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmLedger1 : public QWidget {
    Q_OBJECT
public:
    explicit frmLedger1(QWidget* parent = nullptr);

    QLabel* lblFrom = nullptr;
    DateBox* aFrom = nullptr;
    QLabel* lblUpto = nullptr;
    DateBox* aUpto = nullptr;
    QLabel* lblCustomer = nullptr;
    QLineEdit* aAcName = nullptr;
    QListWidget* ListofCustomer = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdOk_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();
    void nameEdited(const QString& text);
    void takeListName();
    bool nameBoxKey(QKeyEvent* e);
    bool listKey(QKeyEvent* e);
};
