// Runs the terminal's Windows-only platform code on its own, so that it can be seen working under Wine
// (scripts/test-windows.sh) with nothing but Qt Core and Gui beneath it:
//
//   pdv_windows_probe list                 the spooler's printers, one a line
//   pdv_windows_probe check NAME           exit 3 when the printer can't be opened (PrinterOff)
//   pdv_windows_probe print NAME FILE      FILE's bytes as one RAW job
//   pdv_windows_probe paths                the folders the terminal keeps its data and preferences in
//   pdv_windows_probe diskfull DIR         fills a database in DIR until SQLite fails: exit 0 when it is disk-full
//   pdv_windows_probe window               a window of the screen's size in the bundled fonts, until closed
#include "infrastructure/platform/spooler/platform_spooler.h"
#include "shared/errors/errors.h"
#include "shared/helpers/app_paths.h"
#include "shared/sql/connection.h"
#include "shared/sql/sql_error.h"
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
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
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

/// The terminal's database on a full Windows disk: the failure must be told as the disk being full, the
/// one the operator can mend, and not as a generic write error.
int fillDatabase(const QString &folder) {
    try {
        const auto db = pdv::sql::Connection::open(folder + QStringLiteral("/app.db"));
        db->execute(QStringLiteral("CREATE TABLE venda (id INTEGER PRIMARY KEY, dados BLOB)"));
        const QByteArray chunk(64 * 1024, 'x');
        for (int i = 0; i < 10'000; ++i) db->execute(QStringLiteral("INSERT INTO venda (dados) VALUES (?)"), {chunk});
    } catch (const pdv::sql::SqlError &error) {
        say(QStringLiteral("cheio=%1 código=%2 %3").arg(error.isDiskFull() ? QStringLiteral("sim") : QStringLiteral("não"))
                .arg(error.code()).arg(error.message()));
        return error.isDiskFull() ? 0 : 5;
    }
    say(QStringLiteral("o disco não encheu"));
    return 6;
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
        if (verb == QLatin1String("diskfull") && args.size() == 2) co_return fillDatabase(args[1]);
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
    say(QStringLiteral("uso: pdv_windows_probe list | check NOME | print NOME ARQUIVO | paths | diskfull PASTA | window"));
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
