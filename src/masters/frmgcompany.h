#pragma once
// "Company Entry ": the manufacturers and brands items name, with the
// supplier account their goods are bought through.
#include <QString>
#include <QWidget>

class EntryWatch;
class NumberBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmgcompany : public QWidget {
    Q_OBJECT
public:
    explicit frmgcompany(QWidget* parent = nullptr);

    // Saves the boxes into Company; a refusal is told and its box gets the
    // cursor. True once saved.
    bool NEW_WRITE();
    void AACNO_CALL();
    void AACNAME_CALL();
    void RefreshManufacturerList();
    void ClearManufacturerBoxes();
    const QString& entryMode() const { return mode_; }
    // The row loaded by Modify; 0 for a new manufacturer.
    qint64 loadedId() const { return loadedId_; }

    QLineEdit* aName = nullptr;
    QLineEdit* acode = nullptr;
    QLineEdit* add1 = nullptr;
    QLineEdit* add2 = nullptr;
    QLineEdit* astate = nullptr;
    QLineEdit* aPhone = nullptr;
    QLineEdit* aFAX = nullptr;
    QLineEdit* aEmail = nullptr;
    NumberBox* amargin = nullptr;
    QLineEdit* Asname = nullptr;
    QComboBox* aacname = nullptr;
    QComboBox* aacno = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QTreeWidget* LV1 = nullptr;

public slots:
    void cmdModify_Click();
    void cmdRemove_Click();
    void cmdYes_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void load();
    void aName_LostFocus();
    void aacname_LostFocus();
    // Enter and Esc in a box; true when the key was taken.
    bool boxKey(QWidget* box, QKeyEvent* key);
    // The margin box takes "10%" as 10.
    void dropPercentSign();
    // "NEW": the code open; "EDIT": the loaded manufacturer keeps its code.
    void setMode(const QString& mode);

    QString mode_;
    QString loadedName_;
    qint64 loadedId_ = 0;
    EntryWatch* watch_ = nullptr;
    // The code the name box proposed; a save still carrying it takes the code afresh.
    QString proposedCode_;
};
