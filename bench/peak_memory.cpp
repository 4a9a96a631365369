#include "peak_memory.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <malloc.h>

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in kB; -1 when missing.
long statusKb(const char* name) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

PeakMemory::PeakMemory() {
    // What an earlier case freed must not count as this one's start.
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1) return;
    refs.close();
    startKb_ = statusKb("VmRSS");
}

double PeakMemory::peakMb() const {
    const long peak = statusKb("VmHWM");
    if (startKb_ < 0 || peak < 0) return -1;
    return double(peak - startKb_) / 1024.0;
}
