/*
 * Writes lines to the standard output; both button functions pass their fixed text to
 * writeStdoutLine, the one place that encodes and flushes.
 */
#include "app_kit/stdout_writer.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace pdv {

void writeStdoutLine(QStringView text) {
    QByteArray line = text.toUtf8();
    line.append('\n');
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
}

void printButtonPressed() {
    writeStdoutLine(kButtonPressedLine);
}

void printIconButtonPressed() {
    writeStdoutLine(kIconButtonPressedLine);
}

} // namespace pdv
