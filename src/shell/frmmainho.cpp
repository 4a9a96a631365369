#include "shell/frmmainho.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <optional>

#include "ui/form_style_ui.h"
#include "ui/open_document_ui.h"
#include "common/prompts.h"
#include "printing/frmRpt.h"
#include "db/app_context.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"
#include "shell/frmMain.h"
#include "shell/main_window_load.h"
#include "shell/status_panels_ui.h"
#include "shell/user_rights.h"

namespace {

QString itemKey(const QString& array, int index) {
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

// The buttons' pictures are our own: the initials of the tooltip on a tile
// coloured by the kind of work.
QIcon tileIcon(const QString& tooltip, const QColor& colour) {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(140));
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
    QString initials;
    for (const QString& word : tooltip.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (initials.size() < 2) initials += word.at(0).toUpper();
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, initials);
    return QIcon(pm);
}

QColor tileColour(int i) {
    if (i <= 1) return QColor(90, 90, 140);                                  // login, backup
    if (i <= 5) return QColor(40, 120, 160);                                 // masters
    if (i == 6 || i == 9 || i == 11 || i == 16) return QColor(30, 140, 80);  // sale side
    if (i == 8 || i == 10) return QColor(170, 110, 30);                      // purchase side
    return QColor(140, 60, 120);                                             // reports
}

}  // namespace

// --- Commands ----------------------------------------------------------------------

namespace {
// The gate's decision, its message told; nullopt after a failure (told).
std::optional<BillingGate> passBillingGate(const QString& billingForm) {
    BillingGate gate;
    try {
        gate = DecideBillingScreen(gCompanyConn, gDayEndFlag, gUserName, billingForm);
    } catch (const AppError& e) {
        TellError(e.text());
        return std::nullopt;
    }
    if (!gate.message.isEmpty()) prompts().tell(kAppTitle, gate.message);
    return gate;
}
}  // namespace

void OpenBillingScreen(const QString& billingForm) {
    if (const auto gate = passBillingGate(billingForm)) FormManager::instance().open(gate->form);
}

bool OpenSaleBill(const QString& series, const QString& number) {
    const QString billingForm = BillingScreenFor(gOrgName);
    const auto gate = passBillingGate(billingForm);
    if (!gate) return false;
    if (gate->form != billingForm) {
        FormManager::instance().open(gate->form);
        return false;
    }
    DocumentRequest request;
    request.form = billingForm;
    request.series = series.trimmed();
    request.number = number.trimmed();
    return FormManager::instance().openDocument(request);
}

namespace {
// The login form replaces the main window with every form inside it; the
// main window's unload shows the exit backup, which the login unloads again.
void changeLogin(const FormOpening& login) {
    FormManager& forms = FormManager::instance();
    forms.close(QStringLiteral("frmmainho"));
    forms.open(login);
    forms.close(QStringLiteral("frmAutoBackup"));
}
}  // namespace

void RunMenuCommand(const MenuCommand& command, const CommandSource& source) {
    if (!CheckMayRun(source)) return;
    switch (command.kind) {
        case CommandKind::OpenForm:
            FormManager::instance().open(command.opening);
            break;
        case CommandKind::SaleInvoice:
            OpenBillingScreen(BillingScreenFor(gOrgName));
            break;
        case CommandKind::TouchBilling:
            OpenBillingScreen(command.opening.form);
            break;
        case CommandKind::ChangeLogin:
            changeLogin(command.opening);
            break;
        case CommandKind::DownloadUpdate:
            if (prompts().ask(kAppTitle, DownloadUpdateQuestion()) == Answer::Yes)
                OpenDocument(FormManager::instance().find(QStringLiteral("frmmainho")),
                             UpdateDownloadUrl());
            break;
        case CommandKind::NoCommand:
        case CommandKind::Separator:
        case CommandKind::Submenu:
        case CommandKind::SwitchFrame:
        case CommandKind::CloseButtonMenu:
            break;
    }
}

void RegisterShellForms() {
    FormManager& forms = FormManager::instance();
    // Every opener is checked against the user's rights, not only the menus,
    // and a refused user is told.
    forms.setOpenCheck(CheckMayOpenForm);
    SetSaleBillOpener(OpenSaleBill);
    forms.registerForm(
        QStringLiteral("frmmainho"), [] { return new frmmainho; }, FormPlacement::Independent);
    forms.registerForm(
        QStringLiteral("frmMain"), [] { return new frmMain; }, FormPlacement::Mdi);
    RegisterTextViewer();
}

// --- The window ----------------------------------------------------------------------

frmmainho::frmmainho(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmmainho"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIArea"));
    setCentralWidget(mdi_);
    buildMenus();
    buildPictureButtons();
    buildStatusBar();
    // The working forms need the whole screen (the cash day's buttons sit
    // below its thirteen rows on a 768-line screen).
    resize(1024, 700);
    setWindowState(windowState() | Qt::WindowMaximized);

    FormManager::instance().setMdiArea(mdi_);
    FormManager::instance().setOwner(this);
    load();
}

frmmainho::~frmmainho() = default;

void frmmainho::load() {
    setWindowTitle(QStringLiteral("Varn ") + ProgramVersion());
    try {
        ReadSmsTemplates(gMainConn, gInstDir, SmsFields::TextsAndTemplateIds);
        ReadDayEndFlag(gMainConn, gInstDir);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    if (!gUserName.isEmpty()) ApplyRightsfromMainPage_menu();
}

void frmmainho::addArray(QMenu* menu, const QString& arrayName) {
    const MenuArray* a = FindMenuArray(arrayName);
    if (!a) return;
    for (const MenuItem& item : a->items) {
        QAction* action = nullptr;
        if (item.command.kind == CommandKind::Separator) {
            action = menu->addSeparator();
        } else if (item.command.kind == CommandKind::Submenu) {
            QMenu* sub = menu->addMenu(item.caption);
            sub->setObjectName(item.command.submenu);
            addArray(sub, item.command.submenu);
            action = sub->menuAction();
        } else {
            action = menu->addAction(item.caption);
            const MenuCommand command = item.command;
            const CommandSource source{CommandSource::Origin::Menu, item.array, item.index, {}};
            connect(action, &QAction::triggered, this,
                    [command, source] { RunMenuCommand(command, source); });
        }
        action->setObjectName(itemKey(item.array, item.index));
        items_.insert(itemKey(item.array, item.index), action);
    }
}

void frmmainho::buildMenus() {
    for (const TopMenu& top : TopMenus()) {
        QMenu* menu = menuBar()->addMenu(top.caption);
        menu->setObjectName(top.name);
        menu->menuAction()->setObjectName(top.name);
        topMenus_.insert(top.name, menu);
        for (const QString& arrayName : top.arrays) addArray(menu, arrayName);
    }
    ApplyRightsfromMainPage_menu();
}

void frmmainho::ApplyRightsfromMainPage_menu() {
    // Rights saved from another workstation apply at the next activation.
    ReloadUserRights();
    for (const TopMenu& top : TopMenus()) {
        const ItemAccess a = AccessFor({CommandSource::Origin::Menu, top.name, -1, {}});
        QAction* action = topMenus_.value(top.name)->menuAction();
        action->setVisible(a.visible);
        action->setEnabled(a.enabled);
    }
    for (const MenuArray& array : MenuArrays()) {
        for (const MenuItem& item : array.items) {
            QAction* action = items_.value(itemKey(item.array, item.index));
            if (!action) continue;
            const ItemAccess a =
                AccessFor({CommandSource::Origin::Menu, item.array, item.index, {}});
            action->setVisible(item.visible && a.visible);
            action->setEnabled(item.enabled && a.enabled);
        }
    }
    for (const PictureButton& pb : PictureButtons())
        if (QWidget* b = pictureButton(pb.index))
            b->setEnabled(
                AccessFor({CommandSource::Origin::PictureButton, QStringLiteral("Image1"), pb.index, {}}).enabled);
    // The button menu shows the same rights on its buttons.
    if (auto* buttons = qobject_cast<frmMain*>(FormManager::instance().find(QStringLiteral("frmMain"))))
        buttons->applyRights();
}

void frmmainho::buildPictureButtons() {
    Picture4 = new QWidget(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    auto* row = new QHBoxLayout(Picture4);
    // 375-twip buttons 50 twips apart, scaled for today's screens.
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(50 / kTwipsPerPixel + 1);
    for (const PictureButton& pb : PictureButtons()) {
        auto* b = new QToolButton(Picture4);
        b->setObjectName(itemKey(QStringLiteral("Image1"), pb.index));
        b->setToolTip(pb.tooltip);
        b->setIcon(tileIcon(pb.tooltip, tileColour(pb.index)));
        b->setIconSize(QSize(28, 28));
        b->setFixedSize(34, 34);
        b->setAutoRaise(false);
        const MenuCommand command = pb.command;
        const CommandSource source{
            CommandSource::Origin::PictureButton, QStringLiteral("Image1"), pb.index, {}};
        connect(b, &QToolButton::clicked, this,
                [command, source] { RunMenuCommand(command, source); });
        row->addWidget(b);
        Image1.append(b);
    }
    row->addStretch(1);
    auto* strip = addToolBar(QStringLiteral("Picture4"));
    strip->setObjectName(QStringLiteral("Picture4Bar"));
    strip->setMovable(false);
    strip->setFloatable(false);
    strip->toggleViewAction()->setVisible(false);
    strip->addWidget(Picture4);
}

void frmmainho::buildStatusBar() {
    StatusBar = new StatusPanels(this);
    setStatusBar(StatusBar);
}

void frmmainho::refreshStatusPanels() { StatusBar->showCompanyAndUser(); }

QString frmmainho::panelText(int panel) const { return StatusBar->panelText(panel); }

QString frmmainho::datePanelText() const { return StatusBar->datePanelText(); }

void frmmainho::setDatePanelText(const QString& text) { StatusBar->setDatePanelText(text); }

QAction* frmmainho::menuItem(const QString& array, int index) const {
    return items_.value(itemKey(array, index));
}

QMenu* frmmainho::topMenu(const QString& name) const { return topMenus_.value(name); }

QToolButton* frmmainho::pictureButton(int index) const {
    return index >= 0 && index < Image1.size() ? Image1[index] : nullptr;
}

void frmmainho::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    refreshStatusPanels();
}

void frmmainho::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !gUserName.isEmpty())
        ApplyRightsfromMainPage_menu();
}

void frmmainho::closeEvent(QCloseEvent* event) {
    // Every form inside goes first; the unload itself is never cancelled.
    FormManager& forms = FormManager::instance();
    if (forms.mdiArea() == mdi_) forms.setMdiArea(nullptr);
    if (forms.owner() == this) forms.setOwner(nullptr);
    for (QMdiSubWindow* sub : mdi_->subWindowList()) sub->close();
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w->isWindow() && w->isVisible()) w->close();
    }
    forms.open(QStringLiteral("frmAutoBackup"));
    event->accept();
}
