#pragma once
// "HSN Code": the HSN codes items carry, with the optional two-slab GST rule.
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmHSNCode : public QWidget {
    Q_OBJECT
public:
    explicit frmHSNCode(QWidget* parent = nullptr);

    void RefreshHsnList();
    void ShowHsnCount();
    void ClearHsnBoxes();
    const QString& entryMode() const { return mode_; }

    QLineEdit* txtCode = nullptr;
    QLineEdit* TxtName = nullptr;
    QLineEdit* txtUnit = nullptr;
    QCheckBox* chkmultitax = nullptr;
    QLineEdit* txtOnValue = nullptr;
    QComboBox* txtStax1 = nullptr;
    QComboBox* txtSTax2 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QTreeWidget* LV1 = nullptr;
    QLabel* lblRecord = nullptr;
    QLabel* lblCounts = nullptr;
    QPushButton* cmdnew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdyes = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdno = nullptr;

public slots:
    void cmdnew_Click();
    void cmdEdit_Click();
    void cmdyes_Click();
    void cmdRemove_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void load();

    QString mode_;
};
