#pragma once
// "Picture": one picture as large as the window, its proportions kept; a
// click closes the window.
#include <QPixmap>
#include <QWidget>

// The picture area: draws the picture scaled into itself, centred.
class ImgViewerPicture : public QWidget {
    Q_OBJECT
public:
    explicit ImgViewerPicture(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    // Where the picture is drawn (empty for an empty picture).
    QRect pictureRect() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

class frmImgViewer : public QWidget {
    Q_OBJECT
public:
    explicit frmImgViewer(QWidget* parent = nullptr);

    ImgViewerPicture* Image1 = nullptr;

    // Replaces the picture shown (the window stays open).
    Q_INVOKABLE void setPicture(const QPixmap& picture);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
