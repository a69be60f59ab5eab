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
