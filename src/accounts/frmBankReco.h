#pragma once
// "Bank Statment": an account's ledger rows for a period with the running
// balance, by voucher date or clearing date, and the clearing marks of its
// rows. The rules are in accounts/bank_reco.
#include <optional>

#include "reports/report_screen_ui.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

class frmBankReco : public ReportScreen {
    Q_OBJECT
public:
    explicit frmBankReco(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLabel* lblBank = nullptr;
    QLineEdit* txtBank = nullptr;
    QListWidget* ListofBank = nullptr;
    QLabel* lblAcNo = nullptr;
    QLineEdit* txtAcNo = nullptr;
    QLabel* lblRecoDate = nullptr;
    DateBox* txtRecoDate = nullptr;
    QCheckBox* CHKBal_ClrDate = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdUpdateDate = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdExit = nullptr;

public slots:
    // Both read txtAcNo, txtFrom and txtUpto and draw on the reader.
    void Party_ledger();
    void Party_ledgerClrDate();
    void cmdShow_Click();
    void cmdUpdate_Click();
    void cmdUpdateDate_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();
    void LoadBankList();
    void drawStatement(bool byClearingDate);
    void openBankList();
    void closeBankList();
    void takeBankFromList();
    void bankTextChanged(const QString& text);
    void placeBankList();
    bool bankBoxKey(QKeyEvent* e);
    bool bankListKey(QKeyEvent* e);
    void checkRecoDateInYear();
    void selectStatementRow(qint64 id);

    std::optional<qint64> reselectId_;
};
