/*
 * Builds a menu of buttons from two tables, ButtonMenuFrames and ButtonMenuButtons, and runs the
 * command behind a pressed one. The constructor makes frames and buttons and keeps them by name in
 * frames_ and buttons_; click finds the table entry by that name, checks the user's right and then
 * switches frames, closes the menu or passes the command to RunMenuCommand. applyRights uses the
 * same kind of command source to grey out buttons beforehand.
 */
#include "shell/frmMain.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "shell/frmmainho.h"
#include "shell/main_window_load.h"
#include "shell/menu_commands.h"
#include "shell/status_panels_ui.h"
#include "shell/user_rights.h"

namespace {
constexpr int kColumns = 2;  // buttons per row inside a frame
}

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vav-Retail ") + ProgramVersion());

    // Frame1 holds the four frames; Frame2 and Frame3 take its place.
    auto* frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frame1Grid = new QGridLayout(frame1);
    frames_.insert(QStringLiteral("Frame1"), frame1);
    QHash<QString, QGridLayout*> grids;
    int inner = 0;
    // A frame without a parent belongs to the window itself. The others go two abreast into
    // Frame1: the third has inner = 2 and lands in row 1, column 0.
    for (const ButtonFrame& f : ButtonMenuFrames()) {
        auto* box =
            new QGroupBox(f.caption, f.parent.isEmpty() ? static_cast<QWidget*>(this) : frame1);
        box->setObjectName(f.name);
        grids.insert(f.name, new QGridLayout(box));
        frames_.insert(f.name, box);
        if (!f.parent.isEmpty()) {
            frame1Grid->addWidget(box, inner / 2, inner % 2, Qt::AlignTop);
            ++inner;
        }
    }

    QPushButton* exitButton = nullptr;
    QHash<QString, int> counts;
    // The entry without a frame becomes the exit button. The table has to hold one, because
    // exitButton is used below without a check, and the other entries must name a frame that
    // ButtonMenuFrames lists.
    for (const MenuButton& b : ButtonMenuButtons()) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(b.name);
        buttons_.insert(b.name, button);
        const QString name = b.name;
        connect(button, &QPushButton::clicked, this, [this, name] { click(name); });
        if (b.frame.isEmpty()) {
            exitButton = button;
            continue;
        }
        // The touch billing button has a picture and no caption.
        if (b.caption.isEmpty()) {
            button->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
            button->setToolTip(QStringLiteral("Touch Billing"));
        }
        // Places are counted per frame: the fifth button has n = 4 and goes to row 2, column 0.
        // Hidden buttons are counted too, so their cells stay free and the others do not move up.
        const int n = counts[b.frame]++;
        grids.value(b.frame)->addWidget(button, n / kColumns, n % kColumns);
        button->setVisible(b.visible);
    }

    // Load: the six SMS texts (not the template ids), and the maintenance
    // flag that keeps "View Logs" hidden.
    try {
        ReadSmsTemplates(gMainConn, gInstDir, SmsFields::TextsOnly);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    gMaintFlag = 0;
    buttons_.value(QStringLiteral("cmdViewLog"))->setVisible(gMaintFlag == 1);

    exitButton->setFixedWidth(exitButton->fontMetrics().horizontalAdvance(QStringLiteral("XX")) +
                              16);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(exitButton);

    // The stretching outer rows and columns keep the middle cell centred. Frame1, Frame2 and
    // Frame3 share that cell, so no more than one of them should be visible at a time; Frame1 is
    // the one shown at the start.
    auto* centre = new QGridLayout;
    centre->setRowStretch(0, 1);
    centre->setRowStretch(2, 1);
    centre->setColumnStretch(0, 1);
    centre->setColumnStretch(2, 1);
    for (const QString& name :
         {QStringLiteral("Frame1"), QStringLiteral("Frame2"), QStringLiteral("Frame3")})
        centre->addWidget(frames_.value(name), 1, 1);
    frames_.value(QStringLiteral("Frame2"))->hide();
    frames_.value(QStringLiteral("Frame3"))->hide();

    StatusBar = new StatusPanels(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(centre, 1);
    layout->addWidget(StatusBar);
    applyRights();
}

void frmMain::applyRights() {
    for (const MenuButton& b : ButtonMenuButtons())
        if (QPushButton* button = buttons_.value(b.name))
            button->setEnabled(
                AccessFor({CommandSource::Origin::ButtonMenu, QStringLiteral("frmMain"), -1, b.name}).enabled);
}

QPushButton* frmMain::button(const QString& name) const { return buttons_.value(name); }

QWidget* frmMain::frame(const QString& name) const { return frames_.value(name); }

QString frmMain::panelText(int panel) const { return StatusBar->panelText(panel); }

// The panels are written again after a change of size. StatusBar is set in the constructor, before
// the window can receive this event.
void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    StatusBar->showCompanyAndUser();
}

void frmMain::click(const QString& name) {
    for (const MenuButton& b : ButtonMenuButtons()) {
        if (b.name != name) continue;
        const CommandSource source{CommandSource::Origin::ButtonMenu, QStringLiteral("frmMain"), -1,
                                   name};
        // The right is checked at the click as well, so a button left enabled since the last
        // applyRights still cannot run a refused command.
        if (!CheckMayRun(source)) return;
        switch (b.command.kind) {
            case CommandKind::SwitchFrame:
                // Both names must be keys of frames_. Hiding one frame and showing the other keeps
                // the shared middle cell to a single frame.
                frames_.value(b.command.hideFrame)->hide();
                frames_.value(b.command.showFrame)->show();
                break;
            case CommandKind::CloseButtonMenu:
                // Only the button menu closes; the program goes on.
                close();
                break;
            default:
                RunMenuCommand(b.command, source);
                break;
        }
        return;
    }
}
