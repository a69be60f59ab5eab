/*
 * Runs a Node socket.io server as a child process and talks to it over pipes. Commands go to its
 * stdin as one JSON object per line; its stdout lines come back through readLines as either the
 * port or a report. The constructor blocks until the port is known, and reports then pile up in
 * arrival order, so a test sends a command and waits with waitForReports before reading them.
 */
#pragma once

#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <functional>
#include <memory>

namespace pdv::test {

/// The reference socket.io server (tests/peers/socket_io_server.js) on 127.0.0.1, path "/ws".
class SocketIoPeer {
public:
    /// Why the peer can't run here, or empty when it can.
    [[nodiscard]] static QString unavailableReason() {
        if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()) {
            return QStringLiteral("node is not installed");
        }
        if (!QFileInfo::exists(QStringLiteral(PDV_PEERS_DIR "/node_modules/socket.io"))) {
            return QStringLiteral("tests/peers has no node_modules: run npm ci there (scripts/test.sh does)");
        }
        return {};
    }

    /// Starts the server and waits for its "ready" line; port() is 0 when it did not start.
    explicit SocketIoPeer(int pingIntervalMs = 25000, int pingTimeoutMs = 20000) {
        m_process.setProgram(QStandardPaths::findExecutable(QStringLiteral("node")));
        m_process.setArguments({QStringLiteral(PDV_PEERS_DIR "/socket_io_server.js"), QString::number(pingIntervalMs),
                                QString::number(pingTimeoutMs)});
        m_process.setWorkingDirectory(QStringLiteral(PDV_PEERS_DIR));
        // The server's stderr goes to the test's own, which keeps it out of the lines readLines
        // parses.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.start();
        // Watching the state as well ends the wait early when node exits or fails to start, with
        // the port still 0.
        waitUntil([this] { return m_port != 0 || m_process.state() == QProcess::NotRunning; }, 15000);
    }
    ~SocketIoPeer() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    SocketIoPeer(const SocketIoPeer &) = delete;
    SocketIoPeer &operator=(const SocketIoPeer &) = delete;

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void command(const QJsonObject &command) {
        // Compact JSON holds no raw line break, so the newline marks the end of the command.
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        m_process.waitForBytesWritten(1000);
    }

    /// The reports so far, one JSON object each.
    [[nodiscard]] const QList<QJsonObject> &reports() const { return m_reports; }
    /// The values of the reports under key, in order.
    [[nodiscard]] QList<QJsonValue> reported(const QString &key) const {
        QList<QJsonValue> out;
        for (const QJsonObject &r : m_reports) {
            if (r.contains(key)) out.push_back(r.value(key));
        }
        return out;
    }
    bool waitForReports(const QString &key, int count, int timeoutMs = 5000) {
        // Counts from the server's start, not from this call: after one report under key, waiting
        // for the next takes a count of 2.
        return waitUntil([&] { return reported(key).size() >= count; }, timeoutMs);
    }

private:
    void readLines() {
        // One signal may bring several lines or part of one; an unfinished line stays buffered for
        // the next signal.
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("ready ")) {
                m_port = line.mid(6).toInt();
            } else if (!line.isEmpty()) {
                // A line that is not a JSON object is kept as an empty one, which reported()
                // matches to no key.
                m_reports.push_back(QJsonDocument::fromJson(line).object());
            }
        }
    }

    QProcess m_process;
    int m_port = 0;
    QList<QJsonObject> m_reports;
};

} // namespace pdv::test
