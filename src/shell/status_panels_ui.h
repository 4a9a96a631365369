#pragma once
// The six-panel status bar of the main window and the button menu: company,
// user, Num Lock, Caps Lock, date and time.
#include <QList>
#include <QStatusBar>

class QLabel;

class StatusPanels : public QStatusBar {
public:
    explicit StatusPanels(QWidget* parent);
    ~StatusPanels() override;

    // Panels 1 to 6.
    QLabel* panel(int i) const;
    QString panelText(int i) const;
    // Panel 1 = gCompanyName, panel 2 = gUserName.
    void showCompanyAndUser();
    // The billing forms' running total kept with the date panel (not shown).
    QString datePanelText() const { return datePanelText_; }
    void setDatePanelText(const QString& text) { datePanelText_ = text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    QList<QLabel*> panels_;
    QString datePanelText_;
};
