/*
 * Makes the print folder in a background task and gives its path once that work has ended, so the
 * caller's thread doesn't wait on the disk.
 */
#include "core/print/infra/file_print_storage_policy.h"

#include "shared/async/background.h"

#include <QDir>

namespace pdv {

FilePrintStoragePolicy::FilePrintStoragePolicy(QString supportDirectory)
    : m_supportDirectory(std::move(supportDirectory)) {}

QCoro::Task<QString> FilePrintStoragePolicy::directory() const {
    const QString path = m_supportDirectory + QStringLiteral("/prints");
    const auto makeFolder = [path] { QDir().mkpath(path); };
    co_await runInBackground(makeFolder);
    co_return path;
}

} // namespace pdv
