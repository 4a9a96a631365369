#pragma once
// The resident memory one benchmark case takes at its peak, read from
// /proc/self/status (Linux): the free heap is handed back and the peak
// (VmHWM) reset through /proc/self/clear_refs when the meter starts, and the
// peak is then told above the resident size at the start.
class PeakMemory {
public:
    PeakMemory();
    // MB above the start; negative when the kernel gives no such figures.
    double peakMb() const;

private:
    long startKb_ = -1;
};
