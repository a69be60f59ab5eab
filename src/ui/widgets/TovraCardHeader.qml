import QtQuick
import Pdv

// A plain dialog card: the 4 px accent band above a white card with its own top and bottom corner radii.
Item {
    id: root

    property color accentColor: "#3F097D"
    property real accentOffset: 4
    property real topRadius: 16
    property real bottomRadius: 0
    default property alias content: body.data

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    // Corners with different radii above and below: a rounded rectangle with the smaller corners squared.
    component Card: Rectangle {
        id: shape
        property real topCorners: 0
        property real bottomCorners: 0
        radius: Math.max(shape.topCorners, shape.bottomCorners)

        Rectangle {
            visible: shape.topCorners < shape.bottomCorners
            width: parent.width
            height: parent.radius
            color: parent.color
            radius: shape.topCorners
        }
        Rectangle {
            visible: shape.bottomCorners < shape.topCorners
            y: parent.height - height
            width: parent.width
            height: parent.radius
            color: parent.color
            radius: shape.bottomCorners
        }
    }

    Card {
        y: -root.accentOffset
        width: root.width
        height: root.height + root.accentOffset
        color: root.accentColor
        topCorners: root.topRadius
        bottomCorners: root.bottomRadius
    }

    Card {
        id: card
        anchors.fill: parent
        color: "white"
        topCorners: root.topRadius
        bottomCorners: root.bottomRadius

        Item {
            id: body
            anchors.fill: parent
        }
    }
}
