#pragma once
// The edit log viewer: lists, filters, sorts and (for a super user) empties
// the ViewLog table of the main database.
#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmViewLog : public QWidget {
    Q_OBJECT
public:
    explicit frmViewLog(QWidget* parent = nullptr);

    // Refills the list from the table under the current filter and bounds.
    void ViewLog();

    QLineEdit* txtFilter = nullptr;
    QDateEdit* txtFrom = nullptr;
    QDateEdit* txtUpto = nullptr;
    QPushButton* cmdShow = nullptr;
    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdremove = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    void cmdShow_Click();
    void cmdremove_Click();
    void LV1_ColumnClick(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
