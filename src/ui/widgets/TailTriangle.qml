import QtQuick
import QtQuick.Shapes

// The small triangle of a caption, pointing left toward its button.
Shape {
    id: root

    property color color: "white"

    implicitWidth: 10
    implicitHeight: 20

    ShapePath {
        fillColor: root.color
        strokeColor: "transparent"
        startX: root.width
        startY: 0
        PathLine { x: 0; y: root.height / 2 }
        PathLine { x: root.width; y: root.height }
        PathLine { x: root.width; y: 0 }
    }
}
