import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pdv

// A square icon button that runs an asynchronous action; taps are ignored while it runs.
Item {
    id: root

    // Material Design Icons name.
    property string iconName
    property real iconSize: 24
    property color iconColor: Theme.primaryText
    // function(): QmlTask (made with qmlAction).
    property var action: null
    property real borderRadius: 0
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real buttonSize: 40
    property color fillColor: "transparent"
    readonly property bool busy: root._busy

    property bool _busy: false

    signal actionFinished()

    function run() {
        if (root._busy || root.action === null || root.action === undefined)
            return
        root._busy = true
        let task = null
        try {
            // An action is whatever callable the screen hands in: a model's method or a function.
            task = root.action() // qmllint disable type
        } catch (e) {
            console.warn("(BOTAO): falha na ação:", e)
        }
        if (task && typeof task.then === "function") {
            task.then(function () {
                root._busy = false
                root.actionFinished()
            })
        } else {
            root._busy = false
            root.actionFinished()
        }
    }

    implicitWidth: root.buttonSize
    implicitHeight: root.buttonSize

    KeyStop {
        objectName: "iconButtonKeys"
        enabled: root.enabled && root.action !== null && root.action !== undefined
        cornerRadius: root.borderRadius
        onActivated: root.run()
    }

    AbstractButton {
        id: button
        anchors.fill: parent
        hoverEnabled: false
        focusPolicy: Qt.NoFocus
        onClicked: root.run()

        background: Rectangle {
            radius: root.borderRadius
            color: root.fillColor
            border.color: root.borderColor
            border.width: root.borderWidth

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: button.Material.rippleColor
                visible: button.pressed
            }
        }
        contentItem: Text {
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: MdiFont.family
            font.pixelSize: root.iconSize
            color: root.iconColor
            text: root.iconName !== "" ? MdiFont.glyph(root.iconName) : ""
        }
    }
}
