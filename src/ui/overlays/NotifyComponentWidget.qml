import QtQuick
import QtQuick.Layouts
import Pdv

// The banner of the notification sheet, coloured by its kind.
Rectangle {
    id: root

    required property string title
    required property string message
    required property color background
    // Light kinds take dark text; the default navy takes white.
    readonly property bool dark: root.background.hslLightness < 0.5

    color: root.background
    radius: 16

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 6
        StyledText {
            objectName: "notifyTitle"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            textStyle: TextStyleHelper.override(Theme.titleMedium, {fontFamily: "Exo", useGoogleFonts: true,
                                                                    fontSize: 18, fontWeight: 600,
                                                                    color: root.dark ? "white" : Theme.primary})
            text: root.title
        }
        StyledText {
            objectName: "notifyMessage"
            Layout.fillWidth: true
            visible: root.message !== ""
            wrapMode: Text.WordWrap
            textStyle: TextStyleHelper.override(Theme.bodyMedium, {fontFamily: "Nunito", useGoogleFonts: true,
                                                                   fontSize: 14,
                                                                   color: root.dark ? "white" : Theme.primaryText})
            text: root.message
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
