#pragma once
// "GST tax Type Entry": the GST tax types (Tax) items and document lines name.
#include <QString>
#include <QWidget>

class EntryWatch;
class NumberBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmTexMaster : public QWidget {
    Q_OBJECT
public:
    explicit frmTexMaster(QWidget* parent = nullptr);

    void RefreshTaxList();
    void ClearTaxBoxes();
    const QString& entryMode() const { return mode_; }
    const QString& accountCode() const { return acno_; }
    // The row shown for Edit or Delete; 0 when none.
    qint64 loadedId() const { return loadedId_; }

    QLineEdit* txttaxCode = nullptr;
    QLineEdit* txttaxName = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* txtOptionSale = nullptr;
    QRadioButton* txtOptionPurchase = nullptr;
    NumberBox* txtTaxRate = nullptr;
    NumberBox* txtSearch = nullptr;
    NumberBox* txtCst = nullptr;
    QComboBox* aAcname = nullptr;
    QCheckBox* OnMrp = nullptr;
    QCheckBox* OnDiscount = nullptr;
    QCheckBox* OnInclusive = nullptr;
    QCheckBox* ChkUpdateNewRate = nullptr;
    QProgressBar* PB1 = nullptr;
    QLabel* Label3 = nullptr;
    QTreeWidget* lv1 = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdExit = nullptr;

public slots:
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void load();
    // Idle: New, Edit and Delete on, the boxes closed; otherwise Save on and
    // the boxes open (the code only for a new type).
    void setEntryButtons(bool idle);
    bool showSelectedType();
    void OnInclusive_Click(bool ticked);
    void aAcname_LostFocus();

    QString mode_;
    QString type_ = QStringLiteral("Sale");
    QString acno_;
    qint64 loadedId_ = 0;
    EntryWatch* watch_ = nullptr;
};
