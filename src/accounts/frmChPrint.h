#pragma once
// "Cheque Print": the register of cheques to write out (add, list, delete,
// export) and the print of the selected cheque on its layout. The rules are
// in accounts/cheque_register.h.
#include <QStringList>
#include <QWidget>

#include "printing/report_render_ui.h"

class DateBox;
class EntryWatch;
class NumberBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

class frmChPrint : public QWidget {
    Q_OBJECT
public:
    explicit frmChPrint(QWidget* parent = nullptr);

    // The next free serial into txtSRNo.
    void Billno();
    // The register again, newest serial first.
    void ListCheques();

    QLineEdit* txtSRNo = nullptr;
    DateBox* txtVdate = nullptr;
    QLineEdit* txtAccount = nullptr;
    QCheckBox* ChkParty = nullptr;
    QListWidget* ListofParty = nullptr;
    QLineEdit* txtChNo = nullptr;
    DateBox* txtChdate = nullptr;
    NumberBox* txtAmount = nullptr;
    QCheckBox* ChkAccountpaye = nullptr;
    QComboBox* txtBank = nullptr;
    QCheckBox* CHKRPT = nullptr;
    QComboBox* List1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPrint1 = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdExit = nullptr;
    QTreeWidget* LV1 = nullptr;

    // The last print's report (its template and preview).
    const ReportRunner& lastPrint() const { return print_; }

public slots:
    void cmdPrint_Click();
    void cmdPrint1_Click();
    void cmdDelete_Click();
    void cmdExport_Click();
    void LV1_ColumnClick(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void accountChanged(const QString& text);
    bool accountKey(const QKeyEvent* key);
    bool partyListKey(const QKeyEvent* key);
    void showPartyList();
    void takeParty();
    QString selectedSerial() const;

    QStringList partyNames_;
    EntryWatch* watch_ = nullptr;
    ReportRunner print_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
