/*
 * Paints one pixmap scaled to fit a window and closes that window on a left click or Escape. The
 * window passes its picture to the inner widget, which keeps it and repaints. The target rectangle
 * is worked out afresh at each paint, so a resize needs no code of its own.
 */
#include "admin/frmImgViewer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

ImgViewerPicture::ImgViewerPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ImgViewerPicture::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

// Scales up as well as down: a 400 x 200 picture in a 600 x 450 area becomes 600 x 300 at (0, 75).
// A null picture gives an empty rectangle, which paintEvent skips.
QRect ImgViewerPicture::pictureRect() const {
    if (picture_.isNull() || width() <= 0 || height() <= 0) return {};
    const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ImgViewerPicture::paintEvent(QPaintEvent*) {
    const QRect target = pictureRect();
    if (target.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, picture_);
}

void ImgViewerPicture::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the picture and released outside doesn't count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ImgViewerPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

frmImgViewer::frmImgViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmImgViewer"));
    setWindowTitle(QStringLiteral("Picture"));
    setAttribute(Qt::WA_DeleteOnClose);
    Image1 = new ImgViewerPicture(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Image1);
    // The click closes the window once the event has been handled.
    connect(Image1, &ImgViewerPicture::clicked, this, &QWidget::close, Qt::QueuedConnection);
    resize(600, 450);
}

void frmImgViewer::setPicture(const QPixmap& picture) { Image1->setPicture(picture); }

void frmImgViewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
