#pragma once

// Helpers of the schema tests: readable failure output for records and a capture of the log.

#include "backend/schema/structs/base_struct.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <ostream>

namespace pdv {

inline std::ostream &operator<<(std::ostream &os, const BaseStruct &record) {
    return os << record.toString().toStdString();
}

namespace test {

/// Collects what is logged while it lives.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] static QStringList &lines() {
        static QStringList captured;
        return captured;
    }
    [[nodiscard]] bool contains(const QString &text) const {
        for (const QString &line : lines()) {
            if (line.contains(text)) return true;
        }
        return false;
    }
    void clear() { lines().clear(); }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { lines().append(message); }
    QtMessageHandler m_previous = nullptr;
};

} // namespace test
} // namespace pdv
