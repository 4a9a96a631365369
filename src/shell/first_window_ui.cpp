#include "shell/first_window_ui.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QVBoxLayout>

QWidget* OpenPlaceholderForm(const QString& formName, QWidget* parent) {
    auto* w = new QWidget(parent, Qt::Window);
    w->setObjectName(formName);
    w->setWindowTitle(formName);
    w->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(QStringLiteral("%1 is not available yet.").arg(formName), w));
    w->resize(420, 160);
    w->show();
    return w;
}

namespace {
QMainWindow* openMainWindow() {
    auto* m = new QMainWindow;
    m->setObjectName(QStringLiteral("frmmainho"));
    m->setWindowTitle(QStringLiteral("frmmainho"));
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->setCentralWidget(new QMdiArea(m));
    m->resize(1024, 700);
    m->show();
    return m;
}
}  // namespace

QWidget* ShowFirstWindow(FirstWindow w) {
    switch (w) {
        case FirstWindow::ComputerForm: return OpenPlaceholderForm(QStringLiteral("frmGetComputerSR"));
        case FirstWindow::CompanyCreation: return OpenPlaceholderForm(QStringLiteral("frmCompanyCreation"));
        case FirstWindow::CompanyList: return OpenPlaceholderForm(QStringLiteral("frmCompanyList"));
        case FirstWindow::Login: return OpenPlaceholderForm(QStringLiteral("frmLoging"));
        case FirstWindow::MainWindow: return openMainWindow();
        case FirstWindow::MainWindowAndCompanyList: {
            QMainWindow* m = openMainWindow();
            m->setEnabled(false);
            QWidget* list = OpenPlaceholderForm(QStringLiteral("frmCompanyList"), m);
            QObject::connect(list, &QObject::destroyed, m, [m] { m->setEnabled(true); });
            return list;
        }
    }
    return nullptr;
}
