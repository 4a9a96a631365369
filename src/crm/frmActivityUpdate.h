#pragma once
// "Activity Update": the outcome of one activity (what happened, its status,
// when, any amount received) and, optionally, the next activity with the
// same party, saved together.
#include <QWidget>
#include <functional>

class NumberBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

class frmActivityUpdate : public QWidget {
    Q_OBJECT
public:
    explicit frmActivityUpdate(QWidget* parent = nullptr);

    // Opens the activity: its party, type, texts and schedule; an id without
    // a row leaves the boxes empty.
    void LoadActivity(qint64 id);
    qint64 activityId() const { return id_; }

    void LoadSpecList();
    void LoadHandlerList();

    QLabel* txtID = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtEmail = nullptr;
    QRadioButton* OpCustomer = nullptr;
    QRadioButton* OpProspect = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OpTelephonic = nullptr;
    QRadioButton* Option1 = nullptr;
    QComboBox* txtActivitySecification = nullptr;
    QLineEdit* txtActivityindetails = nullptr;
    QComboBox* txtAssignTo = nullptr;
    QLabel* txtCallDate1 = nullptr;
    QLabel* txtcalltime1 = nullptr;
    QLabel* txtCallReminder1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Opcompleted = nullptr;
    QRadioButton* Opreschedule = nullptr;
    QRadioButton* OpClosed = nullptr;
    QLineEdit* txtActivityUpdate = nullptr;
    QDateEdit* txtUpdateDate = nullptr;
    QTimeEdit* txtUpdateTime = nullptr;
    NumberBox* txtReceived = nullptr;
    QCheckBox* CHKNEWSCHEDULE = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QRadioButton* OpTelephonicNew = nullptr;
    QRadioButton* Option2 = nullptr;
    QComboBox* txtActivitySecificationNew = nullptr;
    QLineEdit* txtActivityindetailsNew = nullptr;
    QComboBox* txtAssignToNew = nullptr;
    QDateEdit* txtCallDate = nullptr;
    QTimeEdit* txtCallTime = nullptr;
    QTimeEdit* txtReminderTime = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* Command2 = nullptr;

public slots:
    void cmdSave_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint64 id_ = 0;
};
