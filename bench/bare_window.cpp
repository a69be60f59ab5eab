// The bare program the terminal's cold start is also set beside (bench/cold_start.py): the same Qt, a QML
// engine and one empty 1280×800 window.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\nWindow { width: 1280; height: 800; visible: true }\n"));
    return QGuiApplication::exec();
}
