// Placeholder until the reader thread lands: runs nothing.
#include "reports/report_reader.h"

struct ReportReader::Impl {};
ReportReader::ReportReader(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}
ReportReader::~ReportReader() = default;
bool ReportReader::start(ReportLoader, ReportCriteria) { return false; }
void ReportReader::cancel() {}
bool ReportReader::running() const { return false; }
void ReportReader::wait() {}
