// Runs the terminal's Windows-only platform code on its own, so that it can be seen working under Wine
// (scripts/test-windows.sh) with nothing but Qt Core and Gui beneath it:
//
//   pdv_windows_probe list                 the spooler's printers, one a line
//   pdv_windows_probe check NAME           exit 3 when the printer can't be opened (PrinterOff)
//   pdv_windows_probe print NAME FILE      FILE's bytes as one RAW job
//   pdv_windows_probe paths                the folders the terminal keeps its data and preferences in
//   pdv_windows_probe window               a window of the screen's size in the bundled fonts, until closed
#include "infrastructure/platform/spooler/platform_spooler.h"
#include "shared/errors/errors.h"
#include "shared/helpers/app_paths.h"
#include "ui/theme/app_fonts.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void say(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

/// Each bundled text family, regular and bold, in a line of the counter's words: accents, a price, a sign.
class FontsWindow final : public QRasterWindow {
public:
    explicit FontsWindow(QStringList families) : m_families(std::move(families)) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), QColor(0xf4, 0xf5, 0xf7));
        int y = 60;
        for (const QString &family : std::as_const(m_families)) {
            if (family.contains(QLatin1String("Material")) || family.contains(QLatin1String(" Medium")) ||
                family.contains(QLatin1String(" SemiBold")))
                continue;
            for (const int weight : {400, 700}) {
                QFont font(family);
                font.setPixelSize(26);
                font.setWeight(QFont::Weight(weight));
                painter.setFont(font);
                painter.setPen(QColor(0x1f, 0x29, 0x37));
                painter.drawText(40, y, QStringLiteral("%1 %2 — Balcão: 2× Pão de queijo, Guaraná · R$ 1.234,56 · Ação")
                                            .arg(family).arg(weight));
                y += 44;
            }
        }
    }

private:
    QStringList m_families;
};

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
    const bool window = argc == 2 && qstrcmp(argv[1], "window") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (window) {
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The terminal's own names, so the folders printed are the terminal's.
    QCoreApplication::setOrganizationName(QStringLiteral("Tovra"));
    QCoreApplication::setApplicationName(QStringLiteral("PDV"));
    if (window) {
        const QStringList families = pdv::loadBundledFonts();
        say(QStringLiteral("fontes=") + families.join(QLatin1Char(',')));
        FontsWindow fonts(families);
        fonts.setTitle(QStringLiteral("PDV"));
        fonts.setGeometry(QGuiApplication::primaryScreen()->geometry());
        fonts.show();
        say(QStringLiteral("tela=%1x%2").arg(fonts.width()).arg(fonts.height()));
        return QCoreApplication::exec();
    }
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTimer::singleShot(0, app.get(), [args] { runAndQuit(args); });
    return QCoreApplication::exec();
}
