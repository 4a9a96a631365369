#include "common/message_box_ui.h"

#include <QApplication>
#include <QMessageBox>

Answer MessageBoxPrompts::ask(const QString& title, const QString& text) {
    const auto b = QMessageBox::question(QApplication::activeWindow(), title, text,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return b == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void MessageBoxPrompts::tell(const QString& title, const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), title, text);
}
