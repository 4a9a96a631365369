#pragma once
// "Change & Marge Batch": renames a batch of an item, or merges it into the
// item's batch of the new number. The batch screen is disabled while it is
// open.
#include <QPointer>
#include <QWidget>

class EntryWatch;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmMargeBatch : public QWidget {
    Q_OBJECT
public:
    explicit frmMargeBatch(QWidget* parent = nullptr);
    ~frmMargeBatch() override;

    void FillGrid();
    // The grid row's item and batch into the boxes, the cursor to the new number.
    void pickRow(int row);

    QLineEdit *txtICode = nullptr, *txtOldBatch = nullptr, *txtNewBatch = nullptr,
              *txtFilter = nullptr;
    QPushButton* cmdChange = nullptr;
    QTableWidget* MsGrid = nullptr;

public slots:
    void cmdChange_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    QPointer<QWidget> batchScreen_;
    EntryWatch* watch_ = nullptr;
};
