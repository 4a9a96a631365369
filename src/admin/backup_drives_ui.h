#pragma once
// The drive list of the backup forms: the mounted volumes' roots and any
// folder chosen through "...".
class QComboBox;
class QPushButton;
class QWidget;

// Fills the list with the roots of the mounted volumes.
void FillBackupRoots(QComboBox* aDrive);
// Asks for a folder and makes it the list's choice; false when cancelled.
bool ChooseBackupRoot(QWidget* parent, QComboBox* aDrive);
