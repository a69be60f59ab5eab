// One main for every test executable: a Qt application object, Brazil's time zone, offscreen platform, a
// mount namespace of its own (support/small_disk.h), and a run that fails on a skip or a disabled test the
// allow-list does not hold (tests/skip_allowlist.txt).
#include "shared/log/logger_install.h"
#include "support/small_disk.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

// The sanitizer options the test properties mean to give: CTest receives only the first entry of
// their ENVIRONMENT list, so the executables carry them. Qt's network thread leaves objects of aborted
// connections behind at exit, which leak detection would report at random.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1"; }

namespace pdv::test {
const char *skipAllowListPath();
} // namespace pdv::test

namespace {

constexpr const char *kDisabled = "disabled";

/// Whether the condition an entry of the allow-list names holds on this run; empty when it holds, else why
/// not. The names are the only conditions a skip may give.
QString conditionFails(const QString &condition) {
    // Lets a test be DISABLED_ (it runs only when asked for by name), never lets it skip when it runs.
    if (condition == QLatin1String(kDisabled)) return QStringLiteral("that lets it be disabled, not skip");
    if (condition == QLatin1String("windows")) {
#if defined(Q_OS_WIN)
        return {};
#else
        return QStringLiteral("this is not a Windows build");
#endif
    }
    if (condition == QLatin1String("outside-keyring-session")) {
        return qEnvironmentVariable("PDV_KEYRING_SESSION") == QLatin1String("1")
                   ? QStringLiteral("this run is inside the private keyring session")
                   : QString();
    }
    return QStringLiteral("the allow-list names an unknown condition \"%1\"").arg(condition);
}

// A skipped test is a test that did not test: it fails unless the allow-list names it (Suite.test, or
// Suite.* for the whole suite) with a condition that holds here. A DISABLED_ test is one that never runs
// (CTest reports it "Not Run (Disabled)" and stays green): the executable that holds one fails whatever it
// runs unless the allow-list names it as "disabled", with the reason it must not run by itself.
class SkipGuard : public ::testing::EmptyTestEventListener {
public:
    explicit SkipGuard(const QString &listPath) : m_listPath(listPath) {
        QFile list(listPath);
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
            m_listError = QStringLiteral("the allow-list %1 can't be read").arg(listPath);
            return;
        }
        int lineNumber = 0;
        while (!list.atEnd()) {
            ++lineNumber;
            const QString line = QString::fromUtf8(list.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            const QStringList fields = line.split(u'|');
            if (fields.size() != 3 || fields[0].trimmed().isEmpty() || fields[1].trimmed().isEmpty() ||
                fields[2].trimmed().isEmpty()) {
                m_listError = QStringLiteral("%1:%2 is not \"test | condition | reason\"").arg(listPath).arg(lineNumber);
                continue;
            }
            m_conditions[fields[0].trimmed()] = fields[1].trimmed();
        }
    }

    void OnTestProgramStart(const ::testing::UnitTest &unit) override {
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t) {
                const ::testing::TestInfo &test = *suite.GetTestInfo(t);
                if (!isDisabled(test)) continue;
                const QString name = fullName(test);
                if (!m_listError.isEmpty()) {
                    ADD_FAILURE() << "The test " << name.toStdString() << " is disabled and " << m_listError.toStdString();
                } else if (conditionOf(name) != QLatin1String(kDisabled)) {
                    ADD_FAILURE() << "The test " << name.toStdString() << " is disabled and the allow-list "
                                  << m_listPath.toStdString() << " does not name it as \"" << kDisabled
                                  << "\". A disabled test tests nothing: enable it, or list it with the reason it "
                                     "runs only when asked for.";
                }
            }
        }
    }

    void OnTestEnd(const ::testing::TestInfo &test) override {
        const ::testing::TestResult &result = *test.result();
        if (!result.Skipped()) return;
        const QString name = fullName(test);
        QString why;
        if (!m_listError.isEmpty()) {
            why = m_listError;
        } else if (const auto condition = conditionOf(name); !condition) {
            why = QStringLiteral("it is not on the allow-list %1").arg(m_listPath);
        } else if (const QString fails = conditionFails(*condition); !fails.isEmpty()) {
            why = QStringLiteral("the allow-list lets it skip only where \"%1\" holds, and %2").arg(*condition, fails);
        } else {
            return;
        }
        // Still the current test here: the failure is its own, and the printer (which hears the end after
        // this listener) reports it failed, not skipped.
        ADD_FAILURE() << "The test skipped (" << skipMessage(test) << ") and " << why.toStdString()
                      << ". A skipped test tested nothing: make it run here, or list it with its condition.";
    }

private:
    [[nodiscard]] static QString fullName(const ::testing::TestInfo &test) {
        return QString::fromUtf8(test.test_suite_name()) + u'.' + QString::fromUtf8(test.name());
    }
    [[nodiscard]] static bool isDisabled(const ::testing::TestInfo &test) {
        // A parameterised suite is "Instance/DISABLED_Suite"; a test of one, "DISABLED_test/0".
        static const QRegularExpression disabled(QStringLiteral("(?:^|/)DISABLED_"));
        return disabled.match(QString::fromUtf8(test.test_suite_name())).hasMatch() ||
               QString::fromUtf8(test.name()).startsWith(QLatin1String("DISABLED_"));
    }
    [[nodiscard]] std::optional<QString> conditionOf(const QString &name) const {
        if (const auto exact = m_conditions.find(name); exact != m_conditions.end()) return exact->second;
        // A parameterised test is listed by its pattern's name, without the instance prefix and the index.
        static const QRegularExpression instance(QStringLiteral("^(?:[^/.]+/)?([^/.]+)\\.([^/]+)(?:/.*)?$"));
        if (const auto match = instance.match(name); match.hasMatch()) {
            const QString bare = match.captured(1) + u'.' + match.captured(2);
            if (const auto found = m_conditions.find(bare); found != m_conditions.end()) return found->second;
            if (const auto suite = m_conditions.find(match.captured(1) + QStringLiteral(".*")); suite != m_conditions.end()) {
                return suite->second;
            }
        }
        return std::nullopt;
    }
    [[nodiscard]] static std::string skipMessage(const ::testing::TestInfo &test) {
        std::string said;
        const auto collect = [&said](const ::testing::TestResult &result) {
            for (int i = 0; i < result.total_part_count(); ++i) {
                const ::testing::TestPartResult &part = result.GetTestPartResult(i);
                if (part.skipped() && part.message() && *part.message()) said += part.message();
            }
        };
        collect(*test.result());
        return said.empty() ? std::string("no reason given") : said;
    }

    QString m_listPath;
    QString m_listError;
    std::map<QString, QString> m_conditions;
};

} // namespace

int main(int argc, char **argv) {
    // While the process still has one thread.
    pdv::test::enterPrivateMountNamespace();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "America/Sao_Paulo");
    // The loopback back office, started by tests as a process of its own, reads the schema this build wrote.
    if (qEnvironmentVariableIsEmpty("PDV_BACKOFFICE_SCHEMA_DIR")) {
        qputenv("PDV_BACKOFFICE_SCHEMA_DIR", PDV_BACKOFFICE_SCHEMA_DIR);
    }
    QGuiApplication app(argc, argv);
#ifdef PDV_MEDIA_MODULE_DIR
    QCoreApplication::addLibraryPath(QStringLiteral(PDV_MEDIA_MODULE_DIR));
#endif
    // Tests read what was logged through Qt's message handler; a release build's own logger writes nothing.
    pdv::installLogger(pdv::Logger(true, pdv::LogLevel::Warning, pdv::qtLogSink()));
    ::testing::InitGoogleTest(&argc, argv);
    // Appended after the printer: the end of a test is heard in the reverse order, so this listener first.
    const QString allowList = qEnvironmentVariableIsSet("PDV_SKIP_ALLOWLIST") ? qEnvironmentVariable("PDV_SKIP_ALLOWLIST")
                                                                                : QString::fromUtf8(pdv::test::skipAllowListPath());
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipGuard(allowList));
    const int result = RUN_ALL_TESTS();
    // Objects handed to deleteLater (network replies) go before the application and its threads do.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return result;
}
