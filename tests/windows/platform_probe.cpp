// Runs the terminal's Windows-only platform code on its own, so that it can be seen working under Wine
// (scripts/test-windows.sh) with nothing but Qt Core beneath it:
//
//   pdv_windows_probe list                 the spooler's printers, one a line
//   pdv_windows_probe check NAME           exit 3 when the printer can't be opened (PrinterOff)
//   pdv_windows_probe print NAME FILE      FILE's bytes as one RAW job
//   pdv_windows_probe paths                the folders the terminal keeps its data and preferences in
#include "infrastructure/platform/spooler/platform_spooler.h"
#include "shared/errors/errors.h"
#include "shared/helpers/app_paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QCoro::Task<int> run(QStringList args) {
    const auto spooler = pdv::makePlatformSpooler();
    const QString verb = args.value(0);
    try {
        if (verb == QLatin1String("list")) {
            const QStringList names = co_await spooler->listPrinterNames();
            for (const QString &name : names) say(name);
            co_return 0;
        }
        if (verb == QLatin1String("check") && args.size() == 2) {
            const QString name = args[1];
            co_await spooler->checkPrinter(name);
            say(QStringLiteral("ok"));
            co_return 0;
        }
        if (verb == QLatin1String("print") && args.size() == 3) {
            QFile file(args[2]);
            if (!file.open(QIODevice::ReadOnly)) {
                say(QStringLiteral("não abriu ") + args[2]);
                co_return 2;
            }
            const QString name = args[1];
            const QByteArray bytes = file.readAll();
            const QString job = QStringLiteral("Pedido teste");
            co_await spooler->submitRaw(name, bytes, job);
            say(QStringLiteral("ok"));
            co_return 0;
        }
        if (verb == QLatin1String("paths")) {
            say(QStringLiteral("dados=") + pdv::applicationSupportDirectory());
            say(QStringLiteral("preferencias=") +
                QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
            co_return 0;
        }
    } catch (const pdv::PrinterOff &off) {
        say(QStringLiteral("PrinterOff: ") + off.printerName());
        co_return 3;
    } catch (const std::exception &error) {
        say(QStringLiteral("erro: ") + QString::fromUtf8(error.what()));
        co_return 4;
    }
    say(QStringLiteral("uso: pdv_windows_probe list | check NOME | print NOME ARQUIVO | paths"));
    co_return 2;
}

QCoro::Task<> runAndQuit(QStringList args) {
    const int status = co_await run(std::move(args));
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The terminal's own names, so the folders printed are the terminal's.
    QCoreApplication::setOrganizationName(QStringLiteral("Tovra"));
    QCoreApplication::setApplicationName(QStringLiteral("PDV"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTimer::singleShot(0, &app, [args] { runAndQuit(args); });
    return QCoreApplication::exec();
}
