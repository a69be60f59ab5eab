import QtQuick
import Pdv

// Tilts its content in perspective from `begin` to `end` (radians about the horizontal and the vertical
// axis) when restarted; the wrong-PIN shake uses it with its defaults.
Item {
    id: root

    default property alias content: holder.data
    property point begin: Qt.point(0.262, 0.175)
    property point end: Qt.point(-0.175, -0.175)
    property int delay: 0
    property int duration: 500
    property int easingType: Easing.OutBounce
    // 0 at begin, 1 at end; the content rests untilted until the first run.
    property real progress: 1
    property bool _hasRun: false

    function restart() {
        root._hasRun = true
        run.restart()
    }

    // Back to rest, untilted, whatever point the run had reached.
    function stop() {
        run.stop()
        root._hasRun = false
    }

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        transform: Matrix4x4 {
            matrix: root._hasRun
                    ? AppAnimations.tiltMatrix(root.begin.x + (root.end.x - root.begin.x) * root.progress,
                                               root.begin.y + (root.end.y - root.begin.y) * root.progress,
                                               holder.width, holder.height)
                    : Qt.matrix4x4()
        }
    }

    SequentialAnimation {
        id: run
        PauseAnimation { duration: root.delay }
        NumberAnimation {
            target: root
            property: "progress"
            from: 0
            to: 1
            duration: root.duration
            easing.type: root.easingType
        }
    }
}
