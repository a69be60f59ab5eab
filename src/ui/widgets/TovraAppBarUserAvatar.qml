import QtQuick
import Pdv

// The operator's avatar among the app bar's actions; a tap shows the name.
TovraAppBarActionWidget {
    id: root

    property string userName

    action: TovraAppBarAction {
        label: root.userName
        child: Component {
            Rectangle {
                width: 32
                height: 32
                radius: 16
                color: "#70171A1C"

                // The picture cut to an oval.
                Canvas {
                    id: picture
                    readonly property string source: "image://imagens/avatar-pequeno.png"
                    anchors.fill: parent
                    anchors.margins: 1
                    onPaint: {
                        const ctx = picture.getContext("2d")
                        ctx.reset()
                        ctx.beginPath()
                        ctx.ellipse(0, 0, picture.width, picture.height)
                        ctx.clip()
                        if (picture.isImageLoaded(picture.source))
                            ctx.drawImage(picture.source, 0, 0, picture.width, picture.height)
                    }
                    onImageLoaded: picture.requestPaint()
                    Component.onCompleted: picture.loadImage(picture.source)
                }
            }
        }
    }
}
