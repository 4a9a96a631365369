#pragma once
// "Multi Company ": the head office's map of company databases, and the copy
// of the item master from the master database into the other mapped ones.
#include <QList>
#include <QWidget>

#include "exchange/company_map.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTreeWidget;

class frmmulticompanymargeforHO : public QWidget {
    Q_OBJECT
public:
    explicit frmmulticompanymargeforHO(QWidget* parent = nullptr);

    QLineEdit* txtServerName = nullptr;
    QLineEdit* txtUserID = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtDatabase = nullptr;
    QLineEdit* txtServerMode = nullptr;
    QLineEdit* txtCompany = nullptr;
    QLineEdit* txtFY = nullptr;
    QLineEdit* txtShortName = nullptr;
    QCheckBox* ChkAsMasterCompany = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* cmdSync = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label2 = nullptr;
    QTableWidget* MSGrid = nullptr;
    QTableWidget* MSGrid1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QTreeWidget* LV1 = nullptr;
    QCheckBox* CHKSYNCBATCH = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QProgressBar* PB1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;

    void FillCompanyGrid();
    void FillMappedGrid();
    void FillCopyTargets();

public slots:
    void Select();
    void EditInformation();
    void Save();
    void DeleteMapped();
    void ToggleCopyPanel();
    void Synchronize();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void emptyBoxes();
    QList<MapCompany> companies_;
    QList<MapRow> mapped_;
    QList<MapRow> targets_;
    QString instDir_;         // of the company last taken with Select
    qlonglong editId_ = 0;    // the row Edit Information loaded
    QString loadedPassword_;  // the box's text as loaded, to tell an untouched password
};
