#pragma once
// "Pending Installment List": the instalment reminders falling due in a
// period, whatever their status, with the amount received, and the
// conversation history of the chosen mobile.
#include "crm/activity_list_ui.h"

class ConversationHistoryPanel;

class frmActivityDueInst : public ActivityListScreen {
    Q_OBJECT
public:
    explicit frmActivityDueInst(QWidget* parent = nullptr);

    void LoadDueInstalments();

    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdExport = nullptr;
    ConversationHistoryPanel* Frame3 = nullptr;

protected:
    void relayout() override;
};
