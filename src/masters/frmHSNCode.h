#pragma once
// "HSN Code": the HSN codes items carry, with the optional two-slab GST rule.
#include <QString>
#include <QWidget>

class EntryWatch;
class NumberBox;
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
    // The row loaded by Edit; 0 in mode "NEW".
    qint64 loadedId() const { return loadedId_; }

    QLineEdit* txtCode = nullptr;
    QLineEdit* TxtName = nullptr;
    QLineEdit* txtUnit = nullptr;
    QCheckBox* chkmultitax = nullptr;
    NumberBox* txtOnValue = nullptr;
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
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void load();
    // Mode "NEW": every box open; "EDIT": the code of the loaded row stays.
    void setMode(const QString& mode);

    QString mode_;
    qint64 loadedId_ = 0;
    EntryWatch* watch_ = nullptr;
};
