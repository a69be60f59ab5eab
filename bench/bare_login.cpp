// The fair anchor for the terminal's login page (bench/cold_start.py): the same Qt Quick Controls style and
// the same bundled fonts, registered as the terminal registers them, drawing a login form of two fields and a
// button in a window that takes the screen's free area, as the terminal's does: the same pixels to draw and
// to hold. What it costs is the toolkit's own.
#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QResource>
#include <QString>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    for (const char *file : {"Nunito-400.ttf", "Nunito-500.ttf", "Nunito-600.ttf", "Nunito-700.ttf", "Exo-400.ttf",
                             "Exo-500.ttf", "Exo-600.ttf", "Exo-700.ttf", "Exo2-400.ttf", "Exo2-500.ttf", "Exo2-600.ttf",
                             "Exo2-700.ttf", "Inter-400.otf", "Inter-500.otf", "Inter-700.otf",
                             "MaterialDesignIcons.ttf"}) {
        const QResource font(QStringLiteral(":/fonts/") + QLatin1String(file));
        QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(font.data()), font.size()));
    }
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

ApplicationWindow {
    width: 1280
    height: 800
    font.family: "Nunito"
    Material.accent: "#1E6F8A"
    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#E6F4F7" }
            GradientStop { position: 1.0; color: "#C9E4EC" }
        }
    }
    ColumnLayout {
        anchors.centerIn: parent
        width: 400
        spacing: 16
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Bem vindo!"
            font.family: "Exo 2"
            font.pixelSize: 28
            font.weight: Font.DemiBold
        }
        TextField {
            Layout.fillWidth: true
            placeholderText: "Digite seu usuário"
            background: Rectangle { color: "white"; radius: 8 }
        }
        TextField {
            Layout.fillWidth: true
            placeholderText: "Digite sua senha"
            echoMode: TextInput.Password
            background: Rectangle { color: "white"; radius: 8 }
        }
        Button {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            text: "Acessar"
            highlighted: true
            // The style's own background is lifted through a shader that the software renderer does not
            // draw: a plain rectangle in its colour, as the terminal's buttons do.
            background: Rectangle { radius: 2; color: parent.Material.highlightedButtonColor }
        }
    }
}
)"));
    // As the terminal shows its window (src/ui/root_view.cpp): where no window manager answers the request to
    // maximise, the window takes the screen's free area itself.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) return 1;
    if (const QScreen *screen = window->screen()) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    return QGuiApplication::exec();
}
