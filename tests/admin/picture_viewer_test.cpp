/*
 * Checks how the picture viewer fits a picture into its window and that a click closes it. The
 * expected rectangles come from scaling by the smaller side ratio and centring the rest.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "admin/frmImgViewer.h"
#include "form_keys.h"
#include "layout_check.h"
#include "test_env.h"

using namespace form_keys;

TEST(PictureViewer, FillsTheWindowKeepingProportionsAndAClickCloses) {
    TestInstallation inst;
    QPointer<frmImgViewer> f = new frmImgViewer;
    QPixmap picture(400, 200);
    picture.fill(Qt::red);
    // Called by name through the meta-object, so setPicture must stay invokable with a QPixmap.
    QMetaObject::invokeMethod(f, "setPicture", Q_ARG(QPixmap, picture));
    f->resize(600, 600);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(waitUntil([&] { return f->Image1->size() == QSize(600, 600); }));
    // 400 x 200 scales by 600 / 400 = 1.5 to 600 x 300, and (600 - 300) / 2 = 150 is left above.
    EXPECT_EQ(f->Image1->pictureRect(), QRect(0, 150, 600, 300));
    f->resize(300, 600);
    ASSERT_TRUE(waitUntil([&] { return f->Image1->size() == QSize(300, 600); }));
    EXPECT_EQ(f->Image1->pictureRect(), QRect(0, 225, 300, 150));
    // A second picture replaces the first; the window stays.
    QPixmap tall(100, 400);
    tall.fill(Qt::blue);
    QMetaObject::invokeMethod(f, "setPicture", Q_ARG(QPixmap, tall));
    EXPECT_TRUE(f->isVisible());
    // 100 x 400 scales by 1.5 to 150 x 600, leaving 75 on each side.
    EXPECT_EQ(f->Image1->pictureRect(), QRect(75, 0, 150, 600));
    // The point lies beside the picture, so the empty margin closes the window too.
    QTest::mouseClick(f->Image1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(waitUntil([&] { return f.isNull(); }));
}

TEST(PictureViewer, EmptyPictureShowsAnEmptyWindowThatAClickCloses) {
    TestInstallation inst;
    QPointer<frmImgViewer> f = new frmImgViewer;
    f->setPicture(QPixmap());
    EXPECT_EQ(LayoutProblems(f), QStringList());
    SHOW_OR_SKIP(*f);
    EXPECT_TRUE(f->Image1->pictureRect().isEmpty());
    QTest::mouseDClick(f->Image1, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(waitUntil([&] { return f.isNull(); }));
}
