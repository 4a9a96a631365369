#pragma once
// The conversation history of a party: every activity of one mobile, pending
// ones in red, in a panel over a list screen. Shown and filled by the list's
// "&Conversation history" button, which toggles it; hidden by its "Close".
#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class ReportGridView;

class ConversationHistoryPanel : public QFrame {
    Q_OBJECT
public:
    explicit ConversationHistoryPanel(QWidget* parent);

    // Hides the panel when it is shown; otherwise fills it with the mobile's
    // activities and shows it.
    void LoadConversationHistory(const QString& mobile);
    // Fills it with the mobile's activities (a failed read tells "Error :").
    void fill(const QString& mobile);
    // Places the panel 50 twips below the filter row, centred, over the grid.
    void placeOver(const QWidget* filterRow, const QWidget* grid);

    QFrame* Picture1 = nullptr;
    QLabel* Label4 = nullptr;
    ReportGridView* MSGRID1 = nullptr;
    QPushButton* Command3 = nullptr;  // Export
    QPushButton* Command4 = nullptr;  // Close
    // The width in twips of the first three columns (id, date, time) where a
    // list wants them narrower; 0 keeps the grid's own.
    int leadColumnsWidth = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
