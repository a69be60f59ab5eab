import QtQuick
import Pdv

// A sliding switch over its model: a pill of the state's colour with a glyph at each end and a white knob
// that slides over the start (first state) or the end (second state). A tap asks the model, which asks its
// owner; hover, splash and highlight stay off.
Item {
    id: root

    required property TwoStateSwitchModel model

    implicitWidth: 64
    implicitHeight: 32

    Rectangle {
        id: pill
        objectName: "switchPill"
        anchors.fill: parent
        radius: height / 2
        color: root.model.pillColor

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.startGlyph !== ""
            font.family: MdiFont.family
            font.pixelSize: 18
            color: "#14181B"
            text: root.model.startGlyph !== "" ? MdiFont.glyph(root.model.startGlyph) : ""
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.endGlyph !== ""
            font.family: MdiFont.family
            font.pixelSize: 18
            color: "#14181B"
            text: root.model.endGlyph !== "" ? MdiFont.glyph(root.model.endGlyph) : ""
        }
        Rectangle {
            id: knob
            objectName: "switchKnob"
            readonly property real travel: pill.width - knob.width - 8
            width: pill.height - 8
            height: width
            radius: width / 2
            y: 4
            x: 4 + (root.model.knobAtEnd ? knob.travel : 0)
            color: "white"
            Behavior on x {
                NumberAnimation {
                    objectName: "containerOnActionTriggerAnimation"
                    duration: root.model.slideMs
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.model.tappable
        onClicked: root.model.tap()
    }
    KeyStop {
        enabled: root.model.tappable
        cornerRadius: pill.radius
        onActivated: root.model.tap()
    }
}
