#pragma once
// The text viewer of DEV.txt: shows the file as written, lets the user search,
// set fonts and colours, print (dialog, raw to the printer, print command),
// save as rich text and mail the file.
#include <QMainWindow>
#include <functional>

class QComboBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

class frmRpt : public QMainWindow {
    Q_OBJECT
public:
    explicit frmRpt(QWidget* parent = nullptr);

    // Loads the file into RTB, replacing what it showed (the callers' way of
    // showing a document). Throws AppError when the file cannot be read.
    void loadFile(const QString& path);
    QString text() const;
    QTextEdit* rtb() const { return RTB; }

    // Search from the caret; selects the found text and makes it 12 points bold.
    // False when the text does not occur from the caret onward.
    bool findText(const QString& what);
    void Select_Click();
    void refreshFont();
    void toggleBold();
    void toggleItalic();
    // The lists C1, C2, C3 by entry (-1: nothing chosen).
    void chooseFont(int entry);
    void chooseSize(int entry);
    void chooseColour(int entry);

    // DEV.txt as written (not the edited view) raw to the printer of "LPT1".
    void PrnButt();
    // DEV.txt to the configured print command.
    void printWithUsb();
    // Prints the selection, or all when nothing is selected, on the printer
    // and with the copies the user chooses. False when he declines.
    bool printView();
    // Prints the whole text on the default printer.
    void PrnRTB();
    // Writes the view as rich text; sets the caption to the name.
    void saveAs(const QString& fileName);
    // Asks for the name ("Save As") and saves under it; false when none is chosen.
    bool askSaveAs();
    // Mails DEV.txt as last written, subject "Report".
    void mailTo(const QString& recipient);

    QComboBox* C1 = nullptr;
    QComboBox* C2 = nullptr;
    QComboBox* C3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFind();
    void onPrint();
    void onSave();
    void onPageSetup();
    void onMail();
    void mergeIntoSelection(const std::function<void(QTextCharFormat&)>& change);

    QTextEdit* RTB = nullptr;
    QString source_;  // the file shown: the name of what is printed
};

// Test seam for "&Mail": sends recipient, subject and attachment; the
// default (and nullptr) is the installation's mail, SendEmail.
using ViewerMailer = std::function<bool(const QString& recipient, const QString& subject,
                                        const QString& attachment)>;
void SetViewerMailer(ViewerMailer mailer);

// Shows the file in the one viewer window (loading the window when needed)
// and brings it forward.
frmRpt* ShowTextViewer(const QString& path);
// Registers frmRpt with the form manager and connects the report stream's
// delivery to the viewer.
void RegisterTextViewer();
