// Precompiled for every test executable.
#pragma once
#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <ostream>

// Readable QString values in assertion messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
