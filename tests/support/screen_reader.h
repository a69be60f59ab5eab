#pragma once

// What a terminal's window says, read as a screen reader reads it: a private D-Bus session whose only
// service is the accessibility bus, and a walk over the tree the terminal's Qt publishes there (each text,
// label and button by its name). It reads the running program whatever its build type, logs or none.
// Link Qt6::DBus.

#include "support/wait_until.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pdv::test {

class ScreenReader {
public:
    /// The program that answers for the accessibility bus, where the distribution puts it.
    static QString busLauncher() {
        for (const QString &path : {QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                                    QStringLiteral("/usr/lib/at-spi2-core/at-spi-bus-launcher")}) {
            if (QFile::exists(path)) return path;
        }
        return {};
    }
    /// Why no reader can start here (no dbus-daemon, no accessibility bus), or empty when one can.
    [[nodiscard]] static QString unavailableReason() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return QStringLiteral("dbus-daemon ausente");
        if (busLauncher().isEmpty()) return QStringLiteral("at-spi-bus-launcher ausente (at-spi2-core)");
        return {};
    }

    /// A session bus of its own, listening in a throw-away folder and starting nothing but the accessibility
    /// bus: the developer's keyring and every other service of the machine stay out of reach.
    ScreenReader() {
        const QString dir = m_dir.path();
        QDir(dir).mkpath(QStringLiteral("servicos"));
        QFile service(dir + QStringLiteral("/servicos/org.a11y.Bus.service"));
        if (!service.open(QIODevice::WriteOnly)) return;
        service.write(QStringLiteral("[D-BUS Service]\nName=org.a11y.Bus\nExec=%1\n").arg(busLauncher()).toUtf8());
        service.close();
        QFile config(dir + QStringLiteral("/sessao.conf"));
        if (!config.open(QIODevice::WriteOnly)) return;
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                    "<servicedir>%1/servicos</servicedir>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                         .arg(dir)
                         .toUtf8());
        config.close();
        // The accessibility bus puts its socket under the runtime folder: this one, not the user's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
        env.insert(QStringLiteral("HOME"), dir);
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProgram(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")));
        m_daemon.setArguments({QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        m_daemon.start();
        waitUntil([this] { return m_daemon.canReadLine() || m_daemon.state() == QProcess::NotRunning; }, 30'000);
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    /// A reader on a session bus that is already there (the private keyring session's, where the terminal
    /// keeps its credential store): the accessibility bus is the one that session starts, on the first ask.
    struct OnSessionBus {
        QString address;
    };
    explicit ScreenReader(OnSessionBus bus) : m_address(std::move(bus.address)) {}
    ~ScreenReader() {
        if (m_a11yConnected) QDBusConnection::disconnectFromBus(m_name + QStringLiteral("-a11y"));
        if (m_sessionConnected) QDBusConnection::disconnectFromBus(m_name);
        // The accessibility bus's launcher ends with the session it served.
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    [[nodiscard]] bool started() const { return !m_address.isEmpty(); }
    /// For the terminal's DBUS_SESSION_BUS_ADDRESS.
    [[nodiscard]] QString sessionAddress() const { return m_address; }

    /// The names of what the process's windows show now (texts, labels, buttons), in the order of its tree;
    /// what is hidden is left out. Empty while the process has not joined the accessibility bus.
    [[nodiscard]] QStringList textsOf(qint64 pid) {
        QStringList out;
        visit(pid, [&out](const QDBusConnection &, const QString &, const QString &, const QString &name) {
            out << name;
            return false;
        });
        return out;
    }

    /// Where the first thing the process's windows show under exactly that name stands, in its window's
    /// coordinates; nothing while none shows.
    [[nodiscard]] std::optional<QRect> placeOf(qint64 pid, const QString &text) {
        std::optional<QRect> place;
        visit(pid, [&](const QDBusConnection &bus, const QString &service, const QString &path, const QString &name) {
            if (name != text) return false;
            // 1: the window's own coordinates.
            const QDBusMessage extents =
                call(bus, service, path, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {uint(1)});
            if (extents.type() != QDBusMessage::ReplyMessage || extents.arguments().isEmpty()) return false;
            int x = 0, y = 0, width = 0, height = 0;
            const QDBusArgument box = extents.arguments().first().value<QDBusArgument>();
            box.beginStructure();
            box >> x >> y >> width >> height;
            box.endStructure();
            if (width <= 0 || height <= 0) return false;
            place = QRect(x, y, width, height);
            return true;
        });
        return place;
    }

    /// Whether the accessibility bus answers: asked on a session bus, that session starts it.
    [[nodiscard]] bool accessibilityBusAnswers() { return connectA11y(); }

private:
    bool connectA11y() {
        if (m_a11yConnected) return true;
        if (!started()) return false;
        if (!m_sessionConnected) {
            m_sessionConnected = QDBusConnection::connectToBus(m_address, m_name).isConnected();
            if (!m_sessionConnected) return false;
        }
        const QDBusMessage reply = QDBusConnection(m_name).call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, 10'000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
        m_a11yConnected =
            QDBusConnection::connectToBus(reply.arguments().first().toString(), m_name + QStringLiteral("-a11y")).isConnected();
        return m_a11yConnected;
    }

    /// Walks the trees the process publishes until visitor (bus, service, path, name) returns true; each
    /// visible thing with a name, in the order of its tree.
    using Visitor = std::function<bool(const QDBusConnection &, const QString &, const QString &, const QString &)>;
    void visit(qint64 pid, const Visitor &visitor) {
        if (!connectA11y()) return;
        const QDBusConnection bus = QDBusConnection(m_name + QStringLiteral("-a11y"));
        const QDBusMessage who = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("ListNames"));
        const QDBusMessage names = bus.call(who, QDBus::Block, 5000);
        if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty()) return;
        for (const QString &name : names.arguments().first().toStringList()) {
            if (!name.startsWith(u':')) continue;
            const QDBusMessage pidReply = bus.call(
                QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                               QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"))
                    << name,
                QDBus::Block, 5000);
            if (pidReply.type() != QDBusMessage::ReplyMessage || pidReply.arguments().first().toLongLong() != pid) continue;
            if (walk(bus, name, QStringLiteral("/org/a11y/atspi/accessible/root"), visitor, 0)) return;
        }
    }

    static QDBusMessage call(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
                             const QString &method, const QVariantList &arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, 5000);
    }

    static bool walk(const QDBusConnection &bus, const QString &service, const QString &path, const Visitor &visitor, int depth) {
        // A screen's tree is a few dozen levels deep; a cycle would be a bridge's fault, not the screen's.
        if (depth > 200) return false;
        const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
        const QDBusMessage state = call(bus, service, path, accessible, QStringLiteral("GetState"));
        if (state.type() == QDBusMessage::ReplyMessage && !state.arguments().isEmpty()) {
            QList<uint> bits;
            const QDBusArgument argument = state.arguments().first().value<QDBusArgument>();
            argument >> bits;
            // Bit 30: visible. The root application has no such state; everything under it does.
            if (depth > 0 && (bits.isEmpty() || !(bits.first() & (1U << 30)))) return false;
        }
        const QDBusMessage name = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                       {accessible, QStringLiteral("Name")});
        if (name.type() == QDBusMessage::ReplyMessage && !name.arguments().isEmpty()) {
            const QString text = name.arguments().first().value<QDBusVariant>().variant().toString();
            if (!text.isEmpty() && visitor(bus, service, path, text)) return true;
        }
        const QDBusMessage children = call(bus, service, path, accessible, QStringLiteral("GetChildren"));
        if (children.type() != QDBusMessage::ReplyMessage || children.arguments().isEmpty()) return false;
        std::vector<std::pair<QString, QString>> refs;
        const QDBusArgument list = children.arguments().first().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString childService;
            QDBusObjectPath childPath;
            list.beginStructure();
            list >> childService >> childPath;
            list.endStructure();
            refs.emplace_back(childService, childPath.path());
        }
        list.endArray();
        for (const auto &[childService, childPath] : refs) {
            if (walk(bus, childService, childPath, visitor, depth + 1)) return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_name = QStringLiteral("leitor-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool m_sessionConnected = false;
    bool m_a11yConnected = false;
};

} // namespace pdv::test
