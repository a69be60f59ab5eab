pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// The floating menu of actions that "Ações" opens: the entries stacked above the close button, rising in
// turn from the bottom. A tap answers through `dispatched` at once (the close button with undefined) while
// the entrance plays backwards.
Item {
    id: root

    property list<TovraFloatingMenuItem> items
    // The one run every entry's entrance is laid onto, 0 to 1.
    property real progress: 0

    signal dispatched(var intent)

    function dispatch(intent) {
        entrance.stop()
        leaving.from = root.progress
        leaving.start()
        root.dispatched(intent)
    }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 4

    NumberAnimation {
        id: entrance
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: TovraControls.floatingMenuRunMs
        running: true
    }
    NumberAnimation {
        id: leaving
        target: root
        property: "progress"
        to: 0
        duration: TovraControls.floatingMenuRunMs
    }

    // An entry fading and sliding into place along its own part of the run.
    component Entrance: Item {
        id: entry
        required property int index
        readonly property var schedule: TovraControls.floatingMenuEntrance(entry.index)
        readonly property real fade: Math.max(0, Math.min(1, (root.progress - entry.schedule.fadeBegin)
                                                                / (entry.schedule.fadeEnd - entry.schedule.fadeBegin)))
        readonly property real slide: Math.max(0, Math.min(1, (root.progress - entry.schedule.slideBegin)
                                                                 / (entry.schedule.slideEnd - entry.schedule.slideBegin)))
        opacity: entry.fade
        transform: Translate {
            // Eased out: fast at first, settling into place.
            y: entry.schedule.slideOffset * Math.pow(1 - entry.slide, 3)
        }
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4

        Repeater {
            model: root.items.length

            delegate: Entrance {
                id: entryView
                required property int modelData
                readonly property TovraFloatingMenuItem entry: root.items[entryView.modelData]
                readonly property bool hasCaption: !TovraControls.isBlank(entryView.entry.label)
                objectName: "menuEntry" + entryView.modelData
                index: root.items.length - entryView.modelData
                implicitWidth: entryRow.implicitWidth
                implicitHeight: entryRow.implicitHeight

                Row {
                    id: entryRow

                    Item {
                        id: itemButton
                        objectName: "menuButton"
                        width: 78
                        height: 68

                        Rectangle {
                            anchors.centerIn: parent
                            width: 60
                            height: 60
                            radius: 30
                            color: "#003366"

                            TovraIcon {
                                visible: entryView.entry.svg !== ""
                                anchors.centerIn: parent
                                svg: entryView.entry.svg
                                size: 32
                                color: "#ADDE0B"
                                strokeWidth: entryView.entry.strokeWidth
                            }
                            Text {
                                visible: entryView.entry.svg === "" && entryView.entry.icon !== ""
                                anchors.centerIn: parent
                                font.family: MdiFont.family
                                font.pixelSize: 32
                                color: "#ADDE0B"
                                text: entryView.entry.icon !== "" ? MdiFont.glyph(entryView.entry.icon) : ""
                            }
                            // Round the circle itself: a ring round the whole box ran under the caption's tail.
                            KeyStop {
                                cornerRadius: 30
                                onActivated: itemButton.choose()
                            }
                        }
                        TapHandler {
                            onTapped: itemButton.choose()
                        }
                        function choose() {
                            if (entryView.entry.hint !== "")
                                hintTip.open()
                            root.dispatch(entryView.entry.intent)
                        }
                        TovraTooltip {
                            id: hintTip
                            text: entryView.entry.hint
                            textStyle: TovraTypography.sansBoldBlack
                            textPadding: 8
                            color: "#ECF1F7"
                            radius: 8
                            timeout: 15000
                        }
                    }

                    Item {
                        objectName: "caption"
                        visible: entryView.hasCaption
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 6 + captionBox.width
                        implicitHeight: captionBox.height

                        Rectangle {
                            id: captionBox
                            x: 6
                            width: captionText.implicitWidth + 16
                            height: captionText.implicitHeight + 16
                            radius: 10
                            color: "white"

                            ElevationShadow {
                                color: captionBox.color
                                elevation: 2
                            }

                            StyledText {
                                id: captionText
                                anchors.centerIn: parent
                                textStyle: TextStyleHelper.override(TovraTypography.sansRegularBlack, {fontSize: 13})
                                text: entryView.entry.label
                            }
                        }
                        TailTriangle {
                            x: 0
                            anchors.verticalCenter: captionBox.verticalCenter
                            width: 10
                            height: 20
                            color: "white"
                        }
                    }
                }
            }
        }

        Entrance {
            index: 0
            width: 78
            height: 68

            Item {
                objectName: "menuClose"
                anchors.fill: parent

                Rectangle {
                    anchors.centerIn: parent
                    width: 58
                    height: 58
                    radius: 29
                    color: "#FDECEC"

                    Text {
                        anchors.centerIn: parent
                        font.family: MdiFont.family
                        font.pixelSize: 32
                        color: "#DC2626"
                        text: MdiFont.glyph("close")
                    }
                }
                TapHandler {
                    onTapped: root.dispatch(undefined)
                }
                KeyStop {
                    cornerRadius: 29
                    ringMargin: 5
                    onActivated: root.dispatch(undefined)
                }
            }
        }
    }
}
