#pragma once
// "Activity List of Customer" and "Activitiy List of Prospect": activities of
// every status of the parties of one type (by their CUSTOMER row), with a
// text filter, export and the conversation history of the chosen mobile.
#include "crm/activity_list_ui.h"

class ConversationHistoryPanel;

class frmActivitylistofCustomer : public ActivityListScreen {
    Q_OBJECT
public:
    // type 0: customers, 1: prospects.
    explicit frmActivitylistofCustomer(int type, QWidget* parent = nullptr);

    void LoadPartyActivities();
    int partyType() const { return type_; }

    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdExport = nullptr;
    ConversationHistoryPanel* Frame3 = nullptr;

public slots:
    void cmdExport_Click();

protected:
    void relayout() override;

private:
    int type_;
};
