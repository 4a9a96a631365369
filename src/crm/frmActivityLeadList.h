#pragma once
// "Prospect List": the prospects of a lead source whose name, mobile,
// e-mail, area, city or PIN begins with the filter, with the conversation
// history of the chosen one.
#include <QWidget>

class ConversationHistoryPanel;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class ReportGridView;

class frmActivityLeadList : public QWidget {
    Q_OBJECT
public:
    explicit frmActivityLeadList(QWidget* parent = nullptr);

    void LoadLeadSources();
    void LoadProspectList();

    QFrame* Frame1 = nullptr;
    QComboBox* txtLeadby = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;  // "&Conversation history"
    QPushButton* Command2 = nullptr;  // "&New Activity"
    QPushButton* cmdClose = nullptr;
    ReportGridView* MSGRID = nullptr;
    ConversationHistoryPanel* Frame3 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
