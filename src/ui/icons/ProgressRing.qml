import QtQuick
import QtQuick.Shapes

// An indeterminate circular progress ring with a chosen stroke.
Item {
    id: root

    property color color: "#171A1C"
    property real strokeWidth: 2.5
    property bool running: root.visible

    implicitWidth: 24
    implicitHeight: 24

    Shape {
        id: ring
        anchors.fill: parent

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: Math.max(0, (Math.min(root.width, root.height) - root.strokeWidth) / 2)
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.running
        }
    }
}
