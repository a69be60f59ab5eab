#pragma once

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QUuid>

#include <array>

namespace pdv {

/// A new id for a print event and its rows: a time-ordered UUID (version 7: the milliseconds since the
/// epoch, then 74 random bits from Qt's global generator, which the system's seeds). Ids made later sort
/// after, so each save's rows go at the end of the print tables' keys instead of into a different page of
/// them each: a commit writes a few pages, not one per row.
inline QString newPrintRowId() {
    const auto ms = quint64(QDateTime::currentMSecsSinceEpoch());
    std::array<quint32, 3> random{};
    QRandomGenerator::global()->fillRange(random.data(), qsizetype(random.size()));
    const QUuid uuid(quint32(ms >> 16), quint16(ms & 0xFFFFu), quint16(0x7000u | (random[0] & 0x0FFFu)),
                     uchar(0x80u | ((random[0] >> 16) & 0x3Fu)), uchar(random[0] >> 24), uchar(random[1]),
                     uchar(random[1] >> 8), uchar(random[1] >> 16), uchar(random[1] >> 24), uchar(random[2]),
                     uchar(random[2] >> 8));
    return uuid.toString(QUuid::WithoutBraces);
}

} // namespace pdv
