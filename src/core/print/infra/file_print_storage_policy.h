#pragma once

#include <QString>
#include <qcorotask.h>

namespace pdv {

/// Where the spooler's print files are kept: the folder "prints" of the application-support directory.
class FilePrintStoragePolicy {
public:
    explicit FilePrintStoragePolicy(QString supportDirectory);

    /// The folder's path, created with its parents when missing.
    [[nodiscard]] QCoro::Task<QString> directory() const;

private:
    QString m_supportDirectory;
};

} // namespace pdv
