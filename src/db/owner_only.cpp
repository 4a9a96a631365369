/*
 * Creates files and folders with owner-only rights and narrows the rights of existing ones, by
 * POSIX calls for a path and through Qt for an open file. Creation gives the mode to the system
 * call itself; a file already there goes on to MakeOwnerOnly. The file functions throw AppError,
 * while MakeOwnerOnlyPath reports failure by its result.
 */
#include "db/owner_only.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "db/app_error.h"

namespace {

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

AppError fileFault(const QString& what, const QString& path) {
    return AppError(QStringLiteral("Cannot %1 %2: %3")
                        .arg(what, QDir::toNativeSeparators(path), systemReason()));
}

}  // namespace

void CreateOwnerOnlyFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL: never another's file put in the way; the mode is the file's from the start.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST) throw fileFault(QStringLiteral("create"), path);
    MakeOwnerOnly(path);
}

void MakeOwnerOnly(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) throw fileFault(QStringLiteral("read"), path);
    const mode_t mode = S_ISDIR(st.st_mode) ? 0700 : 0600;
    // The mask takes in the setuid, setgid and sticky bits, so 0644 and 04600 are both changed,
    // while an exact 0600 needs no chmod.
    if ((st.st_mode & 07777) == mode) return;
    if (::chmod(name.constData(), mode) != 0)
        throw fileFault(QStringLiteral("restrict the permissions of"), path);
}

void MakeOwnerOnly(QFileDevice& file) {
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw AppError(QStringLiteral("Cannot restrict the permissions of %1: %2")
                           .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

bool MakeOwnerOnlyPath(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir()) return true;
    // The missing folders, outermost first.
    QStringList missing;
    // With only /a present, /a/b/c gives /a/b, then /a/b/c.
    for (QString p = path; !p.isEmpty() && !QFileInfo::exists(p);) {
        missing.prepend(p);
        const QString up = QFileInfo(p).path();
        // The root is its own parent, so the walk must end there.
        if (up == p) break;
        p = up;
    }
    for (const QString& p : missing) {
        // The mode is the folder's from the start: nothing may open it in between.
        if (::mkdir(QFile::encodeName(p).constData(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST passes above, as another process may have made the folder meanwhile; a plain file of
    // that name fails here.
    return QFileInfo(path).isDir();
}
