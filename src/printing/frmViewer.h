#pragma once
// The document finder: the list of saved documents of one kind from which a
// document screen reopens one. Its rules are in document_finder.h.
#include <QWidget>

#include "printing/document_finder.h"
#include "ui/document_opener.h"

class DateBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmViewer : public QWidget {
    Q_OBJECT
public:
    explicit frmViewer(QWidget* parent = nullptr);

    // Lists the documents of a kind for the form that asks (caller); series is
    // the caller's series where its documents have one. The chosen document
    // goes back through the form manager's document opener.
    void showFor(const QString& mode, const QString& series, const QString& caller);
    const QString& mode() const { return mode_; }
    const QString& caller() const { return caller_; }

    // Fills the list for the mode, the dates, the series and the search.
    void Loaddata();
    // Hands the selected document to its screen and closes (Enter or a double
    // click in the list); nothing on an empty list.
    void pick();
    // The list into a new workbook, which is then opened.
    void exportList();

    QLineEdit* txtSR = nullptr;
    DateBox* txtfromDate = nullptr;
    DateBox* txtUptoDate = nullptr;
    QGroupBox* FindFrame = nullptr;
    QLineEdit* txtSearch = nullptr;
    QRadioButton* OpName = nullptr;
    QRadioButton* OpBillNo = nullptr;
    QRadioButton* OpDate = nullptr;
    QRadioButton* OpBillAmt = nullptr;
    QRadioButton* OpMobile = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
    QTreeWidget* lv1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void setColumns(const QList<FinderColumn>& columns);
    FinderSearch searchOption() const;
    void sortOn(int column);

    QString mode_;
    QString caller_;
    DocumentOpener* opener_ = nullptr;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// Opens the finder (or brings it up) for a kind of document and fills it.
frmViewer* OpenDocumentFinder(const QString& mode, const QString& series, const QString& caller);
// Registers frmViewer with the form manager.
void RegisterDocumentFinder();
