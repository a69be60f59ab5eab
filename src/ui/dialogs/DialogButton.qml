import QtQuick
import Pdv

// A dialog's button, 40 high and round: filled with the theme's secondary, or white with a grey label.
FFButtonWidget {
    id: root

    property bool filled: true
    property color fill: root.filled ? Theme.secondary : "white"
    property real buttonWidth: NaN
    property real buttonHeight: 40
    property color labelColor: root.filled ? "white" : Theme.secondaryText

    options: FFButtonOptions {
        height: root.buttonHeight
        width: root.buttonWidth
        borderRadius: 40
        horizontalPadding: 20
        elevation: 0
        color: root.fill
        textStyle: TextStyleHelper.override(Theme.titleSmall, {fontFamily: "Nunito", useGoogleFonts: true,
                                                               fontSize: 16,
                                                               color: root.labelColor})
    }
}
