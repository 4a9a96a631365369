#include "printing/frmRpt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "db/app_error.h"
#include "common/code_page.h"
#include "common/email.h"
#include "ui/file_dialogs_ui.h"
#include "common/prompts.h"
#include "printing/printer_ui.h"
#include "printing/report_stream.h"
#include "printing/rtf_writer.h"
#include "db/app_context.h"
#include "db/owner_only.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"

namespace {

const QStringList kFontNames = {"Arial",       "Arial Black", "Arjun",  "Courier",
                                "Courier New", "DevLys 010",  "Impact", "Lucida Console",
                                "Tahoma",      "Verdana"};
const QStringList kSizes = {"8", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28"};
const QStringList kColours = {"Black",   "Blue", "Red",     "Green",  "Yellow",
                              "Magenta", "Cyan", "Desktop", "MenuBar"};

QColor colourOf(int entry) {
    switch (entry) {
        case 1:
            return QColor(0, 0, 255);
        case 2:
            return QColor(255, 0, 0);
        case 3:
            return QColor(0, 255, 0);
        case 4:
            return QColor(255, 255, 0);
        case 5:
            return QColor(255, 0, 255);
        case 6:
            return QColor(0, 255, 255);
        // The desktop has no colour of its own here; the palette's nearest.
        case 7:
            return QApplication::palette().color(QPalette::Dark);
        case 8:
            return QApplication::palette().color(QPalette::Window);
        default:
            return QColor(0, 0, 0);
    }
}

void showError(const QString& text) { TellError(text); }

// The installation's mail; SendEmail shows its own failure.
bool sendWithInstallationMail(const QString& recipient, const QString& subject,
                              const QString& attachment) {
    return SendEmail(recipient, subject, QString(), attachment).ok;
}

ViewerMailer& mailer() {
    static ViewerMailer m = sendWithInstallationMail;
    return m;
}

// Does every character of the selection have the property? A mixed
// selection does not.
bool wholeSelection(const QTextCursor& c, const std::function<bool(const QTextCharFormat&)>& has) {
    if (!c.hasSelection()) return has(c.charFormat());
    const int start = c.selectionStart(), end = c.selectionEnd();
    for (QTextBlock b = c.document()->findBlock(start); b.isValid() && b.position() < end;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end) continue;
            if (!has(f.charFormat())) return false;
        }
    }
    return true;
}

RtfRun runOf(const QString& text, const QTextCharFormat& f, const QFont& base) {
    RtfRun r;
    r.text = text;
    const QFont font = f.font().resolve(base);
    r.fontName = font.family();
    r.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : base.pointSizeF();
    r.bold = font.weight() >= QFont::Bold;
    r.italic = font.italic();
    if (f.foreground().style() != Qt::NoBrush) {
        const QColor c = f.foreground().color();
        r.red = c.red();
        r.green = c.green();
        r.blue = c.blue();
    }
    return r;
}

}  // namespace

void SetViewerMailer(ViewerMailer m) {
    mailer() = m ? std::move(m) : ViewerMailer(sendWithInstallationMail);
}

frmRpt::frmRpt(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmRpt"));
    setWindowTitle(QStringLiteral("..\\\\Text . . . "));

    RTB = new QTextEdit(this);
    RTB->setObjectName(QStringLiteral("RTB"));
    RTB->setAcceptRichText(false);
    RTB->setLineWrapMode(QTextEdit::NoWrap);
    const QFont base = FormFont(14, kFixedFontFamilies);
    RTB->document()->setDefaultFont(base);
    RTB->setFont(base);
    RTB->installEventFilter(this);
    setCentralWidget(RTB);

    auto* bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    auto button = [bar](const char* name, const QString& caption,
                              const QIcon& icon = QIcon()) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        if (icon.isNull())
            b->setText(caption);
        else {
            b->setIcon(icon);
            b->setToolTip(caption);
        }
        bar->addWidget(b);
        return b;
    };
    QToolButton* cmdClose = button("cmdClose", QStringLiteral("&Close"));
    QToolButton* cmdFind = button("cmdFind", QStringLiteral("&Search"));
    QToolButton* cmdRefresh = button("cmdRefresh", QStringLiteral("&Refresh"));
    QToolButton* cmdMail = button("cmdMail", QStringLiteral("&Mail"));
    QToolButton* cmdItalic = button("cmdItalic", QStringLiteral("&I"));
    QToolButton* cmdBold = button("cmdBold", QStringLiteral("&B"));
    QToolButton* cmdPrint = button("cmdPrint", QStringLiteral("Print"),
                                   QIcon::fromTheme(QStringLiteral("document-print")));
    QToolButton* save = button("Save", QStringLiteral("Save"),
                               QIcon::fromTheme(QStringLiteral("document-save-as")));
    if (cmdPrint->icon().isNull()) cmdPrint->setText(QStringLiteral("Print"));
    if (save->icon().isNull()) save->setText(QStringLiteral("Save"));
    QFont boldFont = cmdBold->font();
    boldFont.setBold(true);
    cmdBold->setFont(boldFont);
    QFont italicFont = cmdItalic->font();
    italicFont.setItalic(true);
    cmdItalic->setFont(italicFont);

    auto list = [bar](QComboBox*& box, const char* name, const QStringList& items) {
        box = new QComboBox(bar);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        box->setCurrentIndex(-1);
        bar->addWidget(box);
    };
    list(C1, "C1", kFontNames);
    list(C2, "C2", kSizes);
    list(C3, "C3", kColours);

    connect(cmdClose, &QToolButton::clicked, this, &QWidget::close);
    connect(cmdFind, &QToolButton::clicked, this, &frmRpt::onFind);
    connect(cmdRefresh, &QToolButton::clicked, this, &frmRpt::refreshFont);
    connect(cmdMail, &QToolButton::clicked, this, &frmRpt::onMail);
    connect(cmdItalic, &QToolButton::clicked, this, &frmRpt::toggleItalic);
    connect(cmdBold, &QToolButton::clicked, this, &frmRpt::toggleBold);
    connect(cmdPrint, &QToolButton::clicked, this, &frmRpt::onPrint);
    connect(save, &QToolButton::clicked, this, &frmRpt::onSave);
    connect(C1, &QComboBox::activated, this, &frmRpt::chooseFont);
    connect(C2, &QComboBox::activated, this, &frmRpt::chooseSize);
    connect(C3, &QComboBox::activated, this, &frmRpt::chooseColour);

    // "&New", "&Open" and the "&Edit" menu have no action.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New"));
    file->addAction(QStringLiteral("&Open"));
    QAction* cmdSave = file->addAction(QStringLiteral("&Save"));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    file->addSeparator();
    QAction* pageSetup = file->addAction(QStringLiteral("Page Setup"));
    pageSetup->setObjectName(QStringLiteral("Page_Setup"));
    QAction* mnuFilePrn = file->addAction(QStringLiteral("&Print"));
    mnuFilePrn->setObjectName(QStringLiteral("mnuFilePrn"));
    QAction* usb = file->addAction(QStringLiteral("Print with USB"));
    usb->setObjectName(QStringLiteral("cmdPrintwithusb"));
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("C&ut"));
    edit->addAction(QStringLiteral("&Copy"));
    edit->addAction(QStringLiteral("&Paste"));
    edit->addSeparator();
    edit->addAction(QStringLiteral("Select &All"));

    connect(cmdSave, &QAction::triggered, this, &frmRpt::onSave);
    connect(pageSetup, &QAction::triggered, this, &frmRpt::onPageSetup);
    connect(mnuFilePrn, &QAction::triggered, this, &frmRpt::PrnButt);
    connect(usb, &QAction::triggered, this, &frmRpt::printWithUsb);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    resize(900, 640);
}

void frmRpt::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("File not found: ") + QDir::toNativeSeparators(path));
    QString text = FromCodePage(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    RTB->setPlainText(text);
    RTB->moveCursor(QTextCursor::Start);
    source_ = path;
    // Lines are not wrapped: the window widens to them as far as the room
    // allows, and scrolls beyond.
    FitReportWindow(this);
}

QString frmRpt::text() const { return RTB->toPlainText(); }

bool frmRpt::findText(const QString& what) {
    if (what.isEmpty()) return false;
    QTextCursor found = RTB->document()->find(what, RTB->textCursor().position());
    if (found.isNull()) return false;
    QTextCharFormat f;
    f.setFontPointSize(12);
    f.setFontWeight(QFont::Bold);
    found.mergeCharFormat(f);
    // The selection ends after the text, so the next search goes on from there.
    RTB->setTextCursor(found);
    return true;
}

void frmRpt::Select_Click() { RTB->selectAll(); }

void frmRpt::mergeIntoSelection(const std::function<void(QTextCharFormat&)>& change) {
    QTextCharFormat f;
    change(f);
    RTB->mergeCurrentCharFormat(f);
    RTB->setFocus();
}

void frmRpt::refreshFont() {
    RTB->selectAll();
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Lucida Console")});
    f.setFontPointSize(10);
    f.setFontWeight(QFont::Normal);
    RTB->mergeCurrentCharFormat(f);
}

void frmRpt::toggleBold() {
    const bool allBold = wholeSelection(
        RTB->textCursor(), [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
    mergeIntoSelection(
        [allBold](QTextCharFormat& f) { f.setFontWeight(allBold ? QFont::Normal : QFont::Bold); });
}

void frmRpt::toggleItalic() {
    const bool allItalic =
        wholeSelection(RTB->textCursor(), [](const QTextCharFormat& f) { return f.fontItalic(); });
    mergeIntoSelection([allItalic](QTextCharFormat& f) { f.setFontItalic(!allItalic); });
}

void frmRpt::chooseFont(int entry) {
    const QString name =
        entry >= 0 && entry < kFontNames.size() ? kFontNames[entry] : QStringLiteral("Courier");
    // The installed stand-in of its kind where the machine lacks the family.
    const QString standIn = name.startsWith(QLatin1String("Courier")) ||
                                    name == QLatin1String("Lucida Console")
                                ? kFixedFontFamilies.last()
                                : kFormFontFamilies.last();
    mergeIntoSelection([name, standIn](QTextCharFormat& f) { f.setFontFamilies({name, standIn}); });
}

void frmRpt::chooseSize(int entry) {
    const int size = entry >= 0 && entry < kSizes.size() ? kSizes[entry].toInt() : 10;
    mergeIntoSelection([size](QTextCharFormat& f) { f.setFontPointSize(size); });
}

void frmRpt::chooseColour(int entry) {
    QTextCharFormat f;
    f.setForeground(colourOf(entry));
    RTB->mergeCurrentCharFormat(f);
    if (entry >= 0) RTB->setFocus();
}

void frmRpt::PrnButt() {
    try {
        SendReportToPrinter();
    } catch (const AppError& e) {
        showError(e.text());
    }
}

void frmRpt::printWithUsb() {
    try {
        RunPrintCommand();
    } catch (const AppError& e) {
        showError(e.text());
    }
}

bool frmRpt::printView() {
    const QTextCursor c = RTB->textCursor();
    QTextDocument part;
    if (c.hasSelection()) {
        part.setDefaultFont(RTB->document()->defaultFont());
        QTextCursor(&part).insertFragment(c.selection());
    }
    PrintJob job = PagesJob(c.hasSelection() ? part : *RTB->document(), source_);
    job.askUser = true;
    return ThePrinter().print(job);
}

void frmRpt::PrnRTB() {
    Select_Click();
    try {
        ThePrinter().print(PagesJob(*RTB->document(), source_));
    } catch (const AppError& e) {
        showError(e.text());
    }
    RTB->moveCursor(QTextCursor::Start);
}

void frmRpt::saveAs(const QString& fileName) {
    setWindowTitle(fileName);
    const QFont base = RTB->document()->defaultFont();
    QList<RtfParagraph> paragraphs;
    for (QTextBlock b = RTB->document()->begin(); b.isValid(); b = b.next()) {
        RtfParagraph p;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            p.append(runOf(it.fragment().text(), it.fragment().charFormat(), base));
        paragraphs.append(p);
    }
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly)) throw AppError(out.errorString());
    MakeOwnerOnly(out);
    if (out.write(RtfDocument(paragraphs, base.family())) < 0 || !out.commit())
        throw AppError(out.errorString());
}

void frmRpt::mailTo(const QString& recipient) {
    mailer()(recipient, QStringLiteral("Report"), DevTxtPath());
}

void frmRpt::onFind() {
    bool ok = false;
    const QString what = QInputDialog::getText(this, kAppTitle, QStringLiteral("Find String :"),
                                               QLineEdit::Normal, QString(), &ok);
    if (ok && !what.isEmpty() && !findText(what)) QApplication::beep();
}

void frmRpt::onPrint() {
    try {
        printView();
    } catch (const AppError& e) {
        showError(e.text());
    }
}

bool frmRpt::askSaveAs() {
    const QString name = fileDialogs().saveFile(this, QStringLiteral("Save As"), QString(),
                                                QStringLiteral("All Files (*.*)"));
    if (name.isEmpty()) return false;
    saveAs(name);
    return true;
}

void frmRpt::onSave() {
    try {
        askSaveAs();
    } catch (const AppError& e) {
        showError(e.text());
    }
}

void frmRpt::onPageSetup() {
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Page Setup"));
    dialog.exec();
}

void frmRpt::onMail() {
    bool ok = false;
    const QString to = QInputDialog::getText(this, kAppTitle, QStringLiteral("Mail To :"),
                                             QLineEdit::Normal, QString(), &ok)
                           .trimmed();
    if (ok && !to.isEmpty()) mailTo(to);
}

bool frmRpt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RTB && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

frmRpt* ShowTextViewer(const QString& path) {
    auto* viewer = qobject_cast<frmRpt*>(FormManager::instance().open(QStringLiteral("frmRpt")));
    if (viewer) viewer->loadFile(path);
    return viewer;
}

void RegisterTextViewer() {
    FormManager::instance().registerForm(QStringLiteral("frmRpt"), [] { return new frmRpt; });
    SetViewerHook([](const QString& path) { ShowTextViewer(path); });
}
