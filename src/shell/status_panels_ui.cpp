#include "shell/status_panels_ui.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "common/clock.h"
#include "ui/form_style_ui.h"
#include "db/app_context.h"

namespace {
// Num Lock and Caps Lock as the X server reports them with each key event.
constexpr quint32 kX11LockMask = 1u << 1;
constexpr quint32 kX11NumLockMask = 1u << 4;
}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    const int widths[6] = {3175, 2540, 2540, 2540, 2540, 2822};
    for (int i = 0; i < 6; ++i) {
        auto* p = new QLabel(this);
        p->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        p->setMinimumWidth(widths[i] / kTwipsPerPixel);
        p->setAlignment(i < 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (i == 0)
            addWidget(p, 1);  // takes what the others leave
        else
            addPermanentWidget(p);
        panels_.append(p);
    }
    panels_[2]->setText(QStringLiteral("NUM"));
    panels_[3]->setText(QStringLiteral("CAPS"));
    panels_[2]->setEnabled(false);
    panels_[3]->setEnabled(false);
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] { tick(); });
    clock->start(1000);
    tick();
    showCompanyAndUser();
    qApp->installEventFilter(this);
}

StatusPanels::~StatusPanels() {
    if (qApp) qApp->removeEventFilter(this);
}

QLabel* StatusPanels::panel(int i) const {
    return i >= 1 && i <= panels_.size() ? panels_[i - 1] : nullptr;
}

QString StatusPanels::panelText(int i) const {
    QLabel* p = panel(i);
    return p ? p->text() : QString();
}

void StatusPanels::showCompanyAndUser() {
    panels_[0]->setText(gCompanyName);
    panels_[1]->setText(gUserName);
}

void StatusPanels::tick() {
    const QDateTime now = Now();
    panels_[4]->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
    panels_[5]->setText(now.toString(QStringLiteral("hh:mm AP")));
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        const quint32 state = static_cast<QKeyEvent*>(event)->nativeModifiers();
        panels_[2]->setEnabled(state & kX11NumLockMask);
        panels_[3]->setEnabled(state & kX11LockMask);
    }
    return QStatusBar::eventFilter(watched, event);
}
