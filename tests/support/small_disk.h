#pragma once

// A small filesystem of its own (tmpfs) mounted over a throw-away folder, for the tests of a disk that
// fills up. Every test process lives in a mount namespace of its own (enterPrivateMountNamespace, called by
// the test main), so the disk needs no root: the namespace belongs to a user namespace of the process's own
// where it may mount a tmpfs, and nothing it mounts is seen outside it or outlives it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>

namespace pdv::test {

namespace detail {
inline QString &privateMountsFailure() {
    static QString failure;
    return failure;
}
inline bool writeProcFile(const char *path, const QByteArray &text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}
} // namespace detail

/// Moves this process into mount namespace of its own, inside a user namespace of its own when it is not
/// root. Only a process of one thread may change its user namespace: call it first thing in main. The
/// process keeps its user and group ids; of the powers the new user namespace gives it keeps only the one to
/// mount, so a test of a folder it may not write still meets the refusal it would outside.
inline void enterPrivateMountNamespace() {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    const bool root = uid == 0;
    if (unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        detail::privateMountsFailure() = QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (!root && !(detail::writeProcFile("/proc/self/setgroups", "deny") &&
                   detail::writeProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") &&
                   detail::writeProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))) {
        detail::privateMountsFailure() = QStringLiteral("o mapa de ids do namespace de usuário não foi gravado");
        return;
    }
    // Mounts made here stay here: none reaches the machine's namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        detail::privateMountsFailure() = QStringLiteral("mount --make-rprivate /: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (!root) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        data[CAP_SYS_ADMIN / 32].effective = data[CAP_SYS_ADMIN / 32].permitted = 1U << (CAP_SYS_ADMIN % 32);
        if (syscall(SYS_capset, &header, data) != 0) {
            detail::privateMountsFailure() = QStringLiteral("capset: ") + QString::fromLocal8Bit(std::strerror(errno));
        }
    }
}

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
        const QByteArray options = "size=" + size.toLatin1();
        if (mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) != 0) {
            m_reason = QStringLiteral("não foi possível montar um tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
            if (!detail::privateMountsFailure().isEmpty()) {
                m_reason += QStringLiteral(" (o processo não tem namespace de montagem próprio: ") +
                            detail::privateMountsFailure() + u')';
            }
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted) umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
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
