#pragma once

#include "shared/helpers/json.h"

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

/// `written` without the null keys that `golden`'s object in the same place lacks: a nullable column added
/// after the golden was written, which its reading gives as null. Everything the golden holds is still
/// compared, order included; that the added keys sit in their columns' places is the key-order test's.
inline Json withoutNullKeysTheGoldenLacks(Json written, const Json &golden) {
    if (written.is_object() && golden.is_object()) {
        for (auto it = written.begin(); it != written.end();) {
            if (it->is_null() && !golden.contains(it.key())) {
                it = written.erase(it);
            } else {
                if (golden.contains(it.key())) *it = withoutNullKeysTheGoldenLacks(std::move(*it), golden.at(it.key()));
                ++it;
            }
        }
    } else if (written.is_array() && golden.is_array()) {
        for (std::size_t i = 0; i < written.size() && i < golden.size(); ++i) {
            written[i] = withoutNullKeysTheGoldenLacks(std::move(written[i]), golden[i]);
        }
    }
    return written;
}

} // namespace pdv::test
