import QtQuick
import Pdv

// A titled section of a dialog body: the content pushed 36 px down under a raised title strip.
Item {
    id: root

    property string title
    default property alias content: body.data

    implicitWidth: body.childrenRect.width
    implicitHeight: 36 + body.childrenRect.height

    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: 36
    }

    Rectangle {
        id: strip
        width: root.width
        height: titleText.implicitHeight + 16
        color: "#ECF1F7"

        ElevationShadow {
            color: strip.color
            elevation: 1
        }

        StyledText {
            id: titleText
            x: 16
            y: 8
            width: strip.width - 16
            textStyle: TovraTypography.subtitle
            text: root.title
            elide: Text.ElideRight
        }
    }
}
