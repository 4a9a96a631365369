/*
 * Gives the working forms one look and makes boxes wide enough for the text they must hold.
 * SetFormStyle joins a background rule for the form itself to the sheet shared by every form, then
 * raises the row heights of the grids it finds, so it must run once the grids exist. ShowClock and
 * ReserveClockRoom work on a single box; the width comes from TextRoomWidth, which measures the
 * font in force and so gives the right answer only after the styling.
 */
#include "ui/form_style_ui.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>

#include "common/clock.h"
#include "db/app_context.h"

namespace {
const char* const kPictureProperty = "formStylePicture";

// Rounds up, so a row is never lower than asked: 350 twips give 364 / 15 = 24 pixels where plain
// division would give 23, and 300 give exactly 20.
int rowHeight(int twips) { return (twips + kTwipsPerPixel - 1) / kTwipsPerPixel; }

// The families as a style sheet's font-family value.
QString familiesCss(const QStringList& families) {
    QStringList quoted;
    // Quoted because family names may hold spaces; the order of the list is the order of
    // preference.
    for (const QString& f : families) quoted << u'"' + f + u'"';
    return quoted.join(QStringLiteral(", "));
}

}  // namespace

QString FormFontRule(int pointSize, const QStringList& families) {
    return QStringLiteral("font-family: %1; font-size: %2pt;")
        .arg(familiesCss(families))
        .arg(pointSize);
}

QFont FormFont(int pointSize, const QStringList& families) {
    QFont f;
    f.setFamilies(families);
    f.setPointSize(pointSize);
    return f;
}

// Built on the first call and shared from then on, so nothing that differs between forms may go in
// here. A marker is filled wherever it occurs: %1 is 10pt, %2 is 9pt and %3 is 8pt.
QString FormStyleSheet() {
    // Frames and picture boxes are plain QFrames (exact class), not the many
    // widgets derived from QFrame.
    static const QString sheet =
        QStringLiteral(
            ".QFrame, QGroupBox, QTabWidget > QStackedWidget > QWidget { background-color: rgb(173, "
            "216, 230); }\n"
            "QLabel { background: transparent; %1 }\n"
            "QTableView { background-color: rgb(228, 247, 215); selection-background-color: "
            "rgb(255, 128, 255); %2 }\n"
            "QTableView QHeaderView::section { background-color: rgb(210, 221, 221); border: 1px "
            "solid rgb(163, 209, 209); padding: 2px; }\n"
            "QTableView QTableCornerButton::section { background-color: rgb(163, 209, 209); }\n"
            "QListView, QTreeView { %2 }\n"
            "QComboBox { %3 }\n"
            "QLineEdit, QPlainTextEdit { %2 }\n"
            "QRadioButton, QCheckBox { background-color: rgb(255, 224, 192); %3 }\n"
            "QPushButton { %2 }\n")
            .arg(FormFontRule(10), FormFontRule(9), FormFontRule(8));
    return sheet;
}

void SetFormStyle(QWidget* form) {
    // The background rule below selects the form by its object name; an empty one would leave a
    // bare # as selector.
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("form"));
    const QString picture = QDir(gAppFolder).filePath(QStringLiteral("Child.bmp"));
    // An empty folder would make QDir look in the current directory, hence the first test. The
    // path is kept as a property, so a later call that finds no file still reads the earlier
    // picture back.
    if (!gAppFolder.isEmpty() && QFileInfo::exists(picture))
        form->setProperty(kPictureProperty, picture);
    QString own =
        QStringLiteral("#%1 { background-color: rgb(173, 216, 230);").arg(form->objectName());
    const QString kept = form->property(kPictureProperty).toString();
    if (!kept.isEmpty())
        own += QStringLiteral(
                   " background-image: url(\"%1\"); background-repeat: no-repeat;"
                   " background-position: top left;")
                   .arg(QDir::fromNativeSeparators(kept));
    own += QStringLiteral(" }\n");
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    form->setAttribute(Qt::WA_StyledBackground);
    // Replaces whatever sheet the form itself had before, so rules of its own have to be added
    // after this call.
    form->setStyleSheet(own + FormStyleSheet());

    // Minimum row heights: 350 twips in the flexible grid, 300 in the
    // data-bound one.
    for (QTableView* grid : form->findChildren<QTableView*>()) {
        // A QTableWidget is also a QTableView, so the search returns both kinds and the cast tells
        // them apart: 24 pixels for the first, 20 for the others.
        const int h = rowHeight(qobject_cast<QTableWidget*>(grid) ? 350 : 300);
        QHeaderView* rows = grid->verticalHeader();
        rows->setMinimumSectionSize(h);
        // Only raised: a grid that already has taller rows keeps them.
        if (rows->defaultSectionSize() < h) rows->setDefaultSectionSize(h);
    }
}

namespace {
// ReserveClockRoom measures a sample of this same shape, so a change here needs the same change
// there.
const QString kClockFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
}  // namespace

void ShowClock(QWidget* box) {
    const QString t = Now().toString(kClockFormat);
    if (auto* l = qobject_cast<QLabel*>(box)) l->setText(t);
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->setText(t);
}

void ReserveClockRoom(QWidget* box) { ReserveTextRoom(box, QStringLiteral("00/00/0000 00:00:00")); }

int TextRoomWidth(const QWidget* box, const QString& shown) {
    // A font set by a style sheet reaches the widget when it is polished; before that, a box not
    // yet shown would be measured in the wrong font.
    box->ensurePolished();
    const QFontMetrics fm = box->fontMetrics();
    // Digits differ in width in most fonts: the widest one in every place.
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest)) widest = QLatin1Char(d);
    QString sample = shown;
    // Separators keep their own width: if 8 is the widest digit, 12:05 is measured as 88:88.
    for (QChar& c : sample)
        if (c.isDigit()) c = widest;
    const int text = fm.horizontalAdvance(sample);
    const QMargins cm = box->contentsMargins();
    int width = text + cm.left() + cm.right();
    if (auto* l = qobject_cast<const QLabel*>(box)) {
        width += 2 * l->margin() + 2 * l->frameWidth();
    } else if (auto* e = qobject_cast<const QLineEdit*>(box)) {
        const QMargins tm = e->textMargins();
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        // The box's own inner margin (2 pixels a side) and a pixel for the cursor.
        const QSize inner(text + tm.left() + tm.right() + 4 + 1, fm.height());
        // Assigned, not added, since inner already includes the text; the style puts its frame
        // around it.
        width = e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, inner, e).width() + cm.left() + cm.right();
    }
    return width;
}

void ReserveTextRoom(QWidget* box, const QString& shown) {
    // The minimum only grows: a box with a minimum of 120 that needs 90 stays at 120.
    box->setMinimumWidth(std::max(box->minimumWidth(), TextRoomWidth(box, shown)));
}
