#pragma once
// "Send your Queries": sends a support query, lists the shop's queries with
// their status and takes feedback on a handled one.
#include <QWidget>

#include "admin/support_queries.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class EntryWatch;

class frmsysSendyourQuries : public QWidget {
    Q_OBJECT
public:
    explicit frmsysSendyourQuries(QWidget* parent = nullptr);

    QLabel* txtCompanydetails = nullptr;
    QComboBox* txtQueries = nullptr;
    QLineEdit* txtProbleminDetail = nullptr;
    QLineEdit* txtAlternateno = nullptr;
    QPushButton* cmdSubmit = nullptr;
    QTableWidget* MSGrid = nullptr;
    QPushButton* Command1 = nullptr;  // "Feedback"
    QGroupBox* Frame1 = nullptr;
    QLabel* txtComplaint = nullptr;
    QComboBox* txtRatting = nullptr;
    QLineEdit* txtFeedback = nullptr;
    QPushButton* cmdUpdate = nullptr;

    static const QStringList& Subjects();

public slots:
    // Reloads the list ("S"); a failure is shown.
    void LoadList();
    void cmdSubmit_Click();
    void Command1_Click();
    void cmdUpdate_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void clearGrid();
    admin::SupportAnswer call(const QString& stype, const QString& complaintNo,
                              const QString& problem, const QString& remark);
    admin::SupportCompany company_;
    EntryWatch* typed_ = nullptr;
};
