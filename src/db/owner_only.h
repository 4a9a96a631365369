#pragma once
// Files that hold the shop's data or a secret (databases, backups, copies,
// exports, staging files) are readable by their owner only: files 0600, the
// folders made for them 0700. Every writer of such a file goes through here.
#include <QString>

class QFileDevice;

// Makes the file, empty and owner-only, when it is missing (a writer that
// opens it afterwards keeps its mode); an existing file is made owner-only.
// Throws AppError naming the file.
void CreateOwnerOnlyFile(const QString& path);
// Makes an existing file (0600) or folder (0700) owner-only. Throws AppError.
void MakeOwnerOnly(const QString& path);
// The same for a file open for writing (a QSaveFile's file before its commit).
void MakeOwnerOnly(QFileDevice& file);
// Makes the folder and the missing folders above it, each made owner-only;
// folders already there keep their mode. False when one cannot be made.
bool MakeOwnerOnlyPath(const QString& folder);
