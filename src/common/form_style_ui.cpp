#include "common/form_style_ui.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>

#include "db/app_context.h"

namespace {
const char* const kPictureProperty = "formStylePicture";

int rowHeight(int twips) { return (twips + kTwipsPerPixel - 1) / kTwipsPerPixel; }
}  // namespace

QString FormStyleSheet() {
    // Frames and picture boxes are plain QFrames (exact class), not the many
    // widgets derived from QFrame.
    static const QString sheet = QStringLiteral(
        ".QFrame, QGroupBox, QTabWidget > QStackedWidget > QWidget { background-color: rgb(173, "
        "216, 230); }\n"
        "QLabel { background: transparent; font-family: \"Trebuchet MS\"; font-size: 10pt; }\n"
        "QTableView { background-color: rgb(228, 247, 215); selection-background-color: rgb(255, "
        "128, 255);"
        " font-family: \"Trebuchet MS\"; font-size: 9pt; }\n"
        "QTableView QHeaderView::section { background-color: rgb(210, 221, 221); border: 1px solid "
        "rgb(163, 209, "
        "209); padding: 2px; }\n"
        "QTableView QTableCornerButton::section { background-color: rgb(163, 209, 209); }\n"
        "QListView, QTreeView { font-family: \"Trebuchet MS\"; font-size: 9pt; }\n"
        "QComboBox { font-family: \"Trebuchet MS\"; font-size: 8pt; }\n"
        "QLineEdit, QPlainTextEdit { font-family: \"Trebuchet MS\"; font-size: 9pt; }\n"
        "QRadioButton, QCheckBox { background-color: rgb(255, 224, 192); font-family: \"Trebuchet "
        "MS\";"
        " font-size: 8pt; }\n"
        "QPushButton { font-family: \"Trebuchet MS\"; font-size: 9pt; }\n");
    return sheet;
}

void SetFormStyle(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("form"));
    const QString picture = QDir(gAppFolder).filePath(QStringLiteral("Child.bmp"));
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
    form->setAttribute(Qt::WA_StyledBackground);
    form->setStyleSheet(own + FormStyleSheet());

    // Minimum row heights: 350 twips in the flexible grid, 300 in the
    // data-bound one.
    for (QTableView* grid : form->findChildren<QTableView*>()) {
        const int h = rowHeight(qobject_cast<QTableWidget*>(grid) ? 350 : 300);
        QHeaderView* rows = grid->verticalHeader();
        rows->setMinimumSectionSize(h);
        if (rows->defaultSectionSize() < h) rows->setDefaultSectionSize(h);
    }
}
