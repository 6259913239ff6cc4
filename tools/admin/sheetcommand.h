#pragma once
// tavix-admin sheet: the grade sheet of a group for a discipline or a section's test, as PDF
// or XLSX.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavix::admin {

// The tool's application object: the sheet draws its PDF with Qt's fonts, which need a
// (screenless) GUI application; every other command a plain one.
std::unique_ptr<QCoreApplication> toolApplication(int& argc, char** argv);

} // namespace tavix::admin
