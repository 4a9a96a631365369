#pragma once
// "Re-Indexing database": runs the re-index and then ends the program, so the
// next start opens the migrated databases afresh. Cancel closes the screen only.
#include <QWidget>
#include <functional>

class QFrame;
class QProgressBar;
class QPushButton;

class frmReIndexingSql : public QWidget {
    Q_OBJECT
public:
    explicit frmReIndexingSql(QWidget* parent = nullptr);

    QPushButton* cmdStart = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* PB1 = nullptr;
    QProgressBar* PB2 = nullptr;
    QFrame* Shape1 = nullptr;

    // Ends the program after the run; tests replace it.
    std::function<void()> endProgram;

public slots:
    void cmdStart_Click();
    void cmdCancel_Click();

private:
    void layoutControls();
};
