// One main for every test executable: a Qt application object, Brazil's time zone, offscreen platform.
#include "shared/log/logger_install.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The sanitizer options the test properties mean to give: CTest receives only the first entry of
// their ENVIRONMENT list, so the executables carry them. Qt's network thread leaves objects of aborted
// connections behind at exit, which leak detection would report at random.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1"; }

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "America/Sao_Paulo");
    QGuiApplication app(argc, argv);
#ifdef PDV_MEDIA_MODULE_DIR
    QCoreApplication::addLibraryPath(QStringLiteral(PDV_MEDIA_MODULE_DIR));
#endif
    // Tests read what was logged through Qt's message handler; a release build's own logger writes nothing.
    pdv::installLogger(pdv::Logger(true, pdv::LogLevel::Warning, pdv::qtLogSink()));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Objects handed to deleteLater (network replies) go before the application and its threads do.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return result;
}
