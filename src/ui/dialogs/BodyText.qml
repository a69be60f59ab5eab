import QtQuick
import Pdv

// Nunito body text of a dialog, wrapping.
StyledText {
    id: root

    property real size: 16
    property int weight: 400

    wrapMode: Text.WordWrap
    textStyle: TextStyleHelper.override(Theme.bodyMedium, {fontFamily: "Nunito", useGoogleFonts: true,
                                                           fontSize: root.size, fontWeight: root.weight})
}
