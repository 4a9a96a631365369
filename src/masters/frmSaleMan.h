#pragma once
// "Sales Man Entry": the salesmen with their commission and the ID card.
#include <QString>
#include <QWidget>

class EntryWatch;
class NumberBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmSaleMan : public QWidget {
    Q_OBJECT
public:
    explicit frmSaleMan(QWidget* parent = nullptr);

    void ClearBoxes();
    void FillList();
    // Proposes the code of the name in the box; it is also the new card barcode.
    void CODEGEN();
    // Writes the card of the salesman with that card barcode to DEV.txt.
    void ZebraSMan(const QString& barCode, const QString& heading, const QString& quote);
    const QString& pendingBarCode() const { return pendingBarCode_; }
    // The row loaded by Edit or Delete; 0 when none.
    qint64 loadedId() const { return loadedId_; }

    QLineEdit* txtName = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtAdd1 = nullptr;
    QLineEdit* txtAdd2 = nullptr;
    QLineEdit* txtPhone = nullptr;
    QLineEdit* txtMobile = nullptr;
    NumberBox* txtTarget = nullptr;
    NumberBox* txtcommission = nullptr;
    QPushButton* cmdnew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdCard = nullptr;
    QPushButton* cmdExit = nullptr;
    QTreeWidget* LV1 = nullptr;

public slots:
    void cmdnew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdCard_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void txtName_LostFocus();
    void txtCode_LostFocus(QWidget* goingTo);
    void loadSelected();
    QString selectedCode() const;
    void setEditing(bool editing);

    QString pendingBarCode_;
    qint64 loadedId_ = 0;
    // The code last pointed out as existing: told once per change of the box.
    QString codeChecked_;
    EntryWatch* watch_ = nullptr;
};
