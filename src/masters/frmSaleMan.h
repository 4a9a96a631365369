#pragma once
// "Sales Man Entry": the salesmen with their commission and the ID card.
#include <QString>
#include <QWidget>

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

    QLineEdit* txtName = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtAdd1 = nullptr;
    QLineEdit* txtAdd2 = nullptr;
    QLineEdit* txtPhone = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtTarget = nullptr;
    QLineEdit* txtcommission = nullptr;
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

private:
    void layoutControls();
    void txtName_LostFocus();
    void txtCode_LostFocus();
    void loadSelected();
    QString selectedCode() const;
    void setEditing(bool editing);

    QString pendingBarCode_;
};
