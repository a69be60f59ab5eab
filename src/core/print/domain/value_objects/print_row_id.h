#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QUuid>

#include <array>

namespace pdv {

/// A new id for a print event and its rows: a random (version 4) UUID from Qt's global generator, which the
/// system seeds. An event writes one for each of its complements and notes, and QUuid::createUuid asks the
/// kernel for every one.
inline QString newPrintRowId() {
    std::array<quint32, 4> words{};
    QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
    const QUuid uuid(words[0], quint16(words[1] >> 16), quint16((words[1] & 0x0FFFu) | 0x4000u),
                     uchar(((words[2] >> 24) & 0x3Fu) | 0x80u), uchar(words[2] >> 16), uchar(words[2] >> 8),
                     uchar(words[2]), uchar(words[3] >> 24), uchar(words[3] >> 16), uchar(words[3] >> 8),
                     uchar(words[3]));
    return uuid.toString(QUuid::WithoutBraces);
}

} // namespace pdv
