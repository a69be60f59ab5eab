import QtQuick
import Pdv

// A frame around a scrolling list that asks for the next page near its end, or while the list is too
// short to scroll. It never changes `hasMore` or `isLoading`: the screen does, at once, when it loads.
Item {
    id: root

    property bool hasMore: false
    property bool isLoading: false
    property real loadMoreThreshold: 200
    // function()
    property var loadMoreAction: null
    // Builds the list: a Flickable (ListView, GridView...), which the frame watches.
    property Component builder: null
    readonly property Flickable flickable: loader.item as Flickable

    function maxScrollExtent() {
        const f = root.flickable
        return Math.max(0, f.contentHeight + f.topMargin + f.bottomMargin - f.height)
    }

    function scrollOffset() {
        const f = root.flickable
        return f.contentY - f.originY + f.topMargin
    }

    function checkScroll() {
        if (root.flickable === null)
            return
        if (TovraControls.shouldLoadMoreOnScroll(root.hasMore, root.isLoading, root.maxScrollExtent(),
                                                 root.scrollOffset(), root.loadMoreThreshold))
            TovraControls.run(root.loadMoreAction, "SCROLL")
    }

    // A list that does not fill its viewport cannot be scrolled to its end: it asks straight away.
    function checkViewport() {
        if (root.flickable === null)
            return
        if (TovraControls.shouldLoadMoreForViewport(root.hasMore, root.isLoading, root.maxScrollExtent()))
            TovraControls.run(root.loadMoreAction, "SCROLL")
    }

    // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
    onIsLoadingChanged: if (!root.isLoading) Qt.callLater(root.checkViewport) // qmllint disable type

    Loader {
        id: loader
        anchors.top: parent.top
        width: root.width
        height: root.height - (root.isLoading ? footer.height : 0)
        sourceComponent: root.builder
        // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
        onLoaded: Qt.callLater(root.checkViewport) // qmllint disable type
    }

    Connections {
        target: root.flickable
        function onContentYChanged() {
            root.checkScroll()
        }
    }

    Item {
        id: footer
        objectName: "loadingFooter"
        visible: root.isLoading
        anchors.bottom: parent.bottom
        width: root.width
        height: 36

        ProgressRing {
            anchors.centerIn: parent
            width: 20
            height: 20
            strokeWidth: 1
            color: Theme.secondary
        }
    }
}
