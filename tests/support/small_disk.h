#pragma once

// A small filesystem of its own (tmpfs) mounted over a throw-away folder, for the tests of a disk that
// fills up. Mounting needs the right to (root, a mount command); where it is missing the disk says why
// and the test skips with that reason.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace pdv::test {

class SmallDisk {
public:
    /// Over a throw-away folder of its own.
    explicit SmallDisk(const QString &size = QStringLiteral("3m")) : SmallDisk(QString(), size) {}
    /// Over the folder at (made when missing), or over a throw-away one when at is empty.
    SmallDisk(const QString &at, const QString &size) : m_path(at) {
        if (m_path.isEmpty()) {
            if (!m_dir.isValid()) {
                m_reason = QStringLiteral("sem pasta temporária");
                return;
            }
            m_path = m_dir.path();
        }
        QDir().mkpath(m_path);
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=") + size, QStringLiteral("tmpfs"), m_path});
        if (!mount.waitForFinished(10'000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            m_reason = QStringLiteral("não foi possível montar um tmpfs (é preciso ser root): ") +
                       QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (!m_mounted) return;
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_path});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] const QString &unavailableReason() const { return m_reason; }
    [[nodiscard]] const QString &path() const { return m_path; }

    /// Takes every byte left with a file of its own.
    void fill() {
        QFile filler(path() + QStringLiteral("/enchimento"));
        if (!filler.open(QIODevice::Append | QIODevice::Unbuffered)) return;
        const QByteArray block(16 * 1024, 'x');
        while (filler.write(block) == block.size()) {
        }
        // The last partial block may have gone in: a byte at a time takes what is left.
        while (filler.write("x", 1) == 1) {
        }
    }
    /// Gives the space back.
    void free() { QFile::remove(path() + QStringLiteral("/enchimento")); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace pdv::test
