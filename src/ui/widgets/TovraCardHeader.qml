import QtQuick
import Pdv

// A plain dialog card: the 4 px accent band above a white card with its own top and bottom corner radii.
Item {
    id: root

    property color accentColor: "#3F097D"
    property real accentOffset: 4
    property real topRadius: 16
    property real bottomRadius: 0
    default property alias content: card.data

    implicitWidth: card.childrenRect.width
    implicitHeight: card.childrenRect.height

    // Corners with different radii above and below: a rounded rectangle with the smaller corners squared.
    component Card: Rectangle {
        id: shape
        property real top: 0
        property real bottom: 0
        radius: Math.max(shape.top, shape.bottom)

        Rectangle {
            visible: shape.top < shape.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
            radius: shape.top
        }
        Rectangle {
            visible: shape.bottom < shape.top
            y: parent.height - height
            width: parent.width
            height: parent.radius
            color: parent.color
            radius: shape.bottom
        }
    }

    Card {
        y: -root.accentOffset
        width: root.width
        height: root.height + root.accentOffset
        color: root.accentColor
        top: root.topRadius
        bottom: root.bottomRadius
    }

    Card {
        id: card
        anchors.fill: parent
        color: "white"
        top: root.topRadius
        bottom: root.bottomRadius
    }
}
