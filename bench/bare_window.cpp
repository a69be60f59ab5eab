// The bare program the terminal's cold start is measured against (bench/cold_start.py): the same Qt, a QML
// engine and one empty 1280×800 window, traced as the terminal is.
#include "app/startup_trace.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QString>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    pdv::traceStartUp(engine, QString());
    engine.loadData(QByteArrayLiteral("import QtQuick\nWindow { width: 1280; height: 800; visible: true }\n"));
    return QGuiApplication::exec();
}
