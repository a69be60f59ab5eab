import QtQuick
import QtQuick.Layouts
import Pdv

// Icon and title, 6 apart. Icons: "information" and "alert" in the theme's tertiary, 28; the error
// dialog's "alert" in warning, 24, with its title centred in the error colour.
RowLayout {
    id: root

    property string title
    property string iconName: "information"
    property bool error: false

    spacing: root.error ? 8 : 6
    Layout.fillWidth: true

    Text {
        Layout.alignment: Qt.AlignTop
        font.family: MdiFont.family
        font.pixelSize: root.error ? 24 : 28
        color: root.error ? Theme.warning : Theme.tertiary
        text: MdiFont.glyph(root.iconName)
    }
    StyledText {
        objectName: "dialogTitle"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        wrapMode: Text.WordWrap
        horizontalAlignment: root.error ? Text.AlignHCenter : Text.AlignLeft
        textStyle: root.error
                   ? TextStyleHelper.override(Theme.titleLarge, {fontFamily: "Exo", useGoogleFonts: true,
                                                                 fontSize: 20, fontWeight: 600, color: Theme.error})
                   : TextStyleHelper.override(Theme.titleLarge, {fontFamily: "Exo", useGoogleFonts: true,
                                                                 fontSize: 18, color: Theme.primary})
        text: root.title
    }
}
