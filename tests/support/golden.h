#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace pdv::test {

/// Compares text with a file under tests/data; on a mismatch writes <file>.fail beside it, so that
/// `diff` shows the change (copy the .fail over the file to accept it).
inline void expectMatchesGolden(const QString &actual, const QString &relativePath) {
    const QString path = QStringLiteral(PDV_TEST_DATA_DIR "/") + relativePath;
    QFile file(path);
    QString expected;
    if (file.open(QIODevice::ReadOnly)) expected = QString::fromUtf8(file.readAll());
    QFile fail(path + QStringLiteral(".fail"));
    if (expected == actual) {
        fail.remove();
        return;
    }
    if (fail.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail.write(actual.toUtf8());
    ADD_FAILURE() << "differs from " << path.toStdString() << "; see " << fail.fileName().toStdString();
}

} // namespace pdv::test
