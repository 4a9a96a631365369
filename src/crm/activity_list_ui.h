#pragma once
// The frame the activity lists share: the period (and, on the party lists,
// the filter) with the buttons in Frame1 and the activity grid under it.
// Nothing refreshes by itself: the user runs Filter again.
#include <QDate>
#include <QWidget>
#include <functional>

class DateBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportGridView;

class ActivityListScreen : public QWidget {
    Q_OBJECT
public:
    ActivityListScreen(QWidget* parent, const QString& caption, const char* name);

    QFrame* Frame1 = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;  // "&New Activity"
    ReportGridView* MSGRID = nullptr;

    // The text of the selected grid row's cell (its RowSel), "" on none.
    QString selectedCell(int col) const;

protected:
    // Frame1's row of controls, for the screens' own boxes and buttons.
    QHBoxLayout* filterRow = nullptr;
    // The period, or nothing (told) when a date box cannot be read.
    bool period(QDate& from, QDate& upto);
    // Adds the buttons in their order and finishes the form.
    void finish(const QList<QPushButton*>& buttons);
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void relayout() {}
};
