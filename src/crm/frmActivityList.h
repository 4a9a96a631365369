#pragma once
// "Activity List": the pending activities of every party scheduled in a
// period; "&Update Activity" opens the update screen for the chosen one.
#include "crm/activity_list_ui.h"

class frmActivityList : public ActivityListScreen {
    Q_OBJECT
public:
    explicit frmActivityList(QWidget* parent = nullptr);

    void LoadActivityList();

    QPushButton* cmdPrint = nullptr;

public slots:
    // Opens the update screen on the selected row's activity.
    void Command1_Click();
};
