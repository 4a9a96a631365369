#pragma once
// The button menu: the working forms behind buttons in frames, the only
// opener of the touch billing, multi-bill printing, ledger, VAT report menu
// and compaction forms. Opened from the main window's Utility menu.
#include <QHash>
#include <QWidget>

class QAbstractButton;
class QPushButton;
class StatusPanels;

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    QPushButton* button(const QString& name) const;
    QWidget* frame(const QString& name) const;
    QString panelText(int panel) const;
    // Disables the buttons the logged-in user's rights refuse (as the main
    // window's items); the main window applies them again at each activation.
    void applyRights();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void click(const QString& name);

    QHash<QString, QPushButton*> buttons_;
    QHash<QString, QWidget*> frames_;
    StatusPanels* StatusBar = nullptr;
};
