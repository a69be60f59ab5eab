#pragma once

// A private X display for a test (Xvfb on a unix socket only, no TCP) and what a window manager, a keyboard
// and a mouse do to a terminal's window on it: the close button's request, key presses and clicks, and a
// picture of what the window shows. Link libxcb.

#include "support/wait_until.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace pdv::test {

class XDisplay {
public:
    /// Why no display can start here (no Xvfb), or empty when one can.
    [[nodiscard]] static QString unavailableReason() {
        return QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ? QStringLiteral("Xvfb ausente")
                                                                               : QString();
    }

    /// One screen of that size; no window manager runs on it.
    explicit XDisplay(QSize screen = QSize(1366, 768)) {
        m_server.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        // -displayfd: the server picks a free display and prints its number once it accepts clients.
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
        m_server.start();
        waitUntil([this] { return m_server.canReadLine() || m_server.state() == QProcess::NotRunning; }, 30'000);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty()) return;
        m_name = QStringLiteral(":") + QString::fromLatin1(number);
        m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
        }
    }
    ~XDisplay() {
        if (m_connection) xcb_disconnect(m_connection);
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) m_server.kill();
        m_server.waitForFinished(5000);
    }
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    [[nodiscard]] bool started() const { return m_connection != nullptr; }
    /// The display's name for DISPLAY (":N").
    [[nodiscard]] QString name() const { return m_name; }

    /// The mapped top-level window of the process, once it shows one.
    [[nodiscard]] std::optional<xcb_window_t> windowOf(qint64 pid, int timeoutMs) const {
        std::optional<xcb_window_t> found;
        waitUntil([&] { return (found = mappedWindowOf(pid)).has_value(); }, timeoutMs);
        return found;
    }

    /// Where the window stands on the screen, its size included; empty once it is gone.
    [[nodiscard]] QRect geometryOf(xcb_window_t window) const {
        QRect out;
        if (xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr)) {
            out.setSize(QSize(geometry->width, geometry->height));
            std::free(geometry);
        } else {
            return {};
        }
        if (xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, window, screen()->root, 0, 0), nullptr)) {
            out.moveTo(at->dst_x, at->dst_y);
            std::free(at);
        }
        return out;
    }
    /// What the screen shows now, as a picture (24-bit screens).
    [[nodiscard]] QImage grabScreen() const {
        const QSize size = screenSize();
        if (size.isEmpty()) return {};
        xcb_get_image_reply_t *reply = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen()->root, 0, 0, uint16_t(size.width()),
                          uint16_t(size.height()), ~0U),
            nullptr);
        if (!reply) return {};
        const QImage picture(xcb_get_image_data(reply), size.width(), size.height(), QImage::Format_RGB32);
        QImage copy = picture.copy();
        std::free(reply);
        return copy;
    }
    /// The size of the display's screen.
    [[nodiscard]] QSize screenSize() const {
        return m_connection ? QSize(screen()->width_in_pixels, screen()->height_in_pixels) : QSize();
    }

    /// What a window manager sends when the operator presses the window's close button.
    void requestClose(xcb_window_t window) const {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }

    /// Gives the window the keyboard focus, as a window manager does when the operator clicks it.
    void focus(xcb_window_t window) const {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    /// One press and release of the key with this X keycode (9: Esc on the server's default map).
    void pressKey(xcb_window_t window, xcb_keycode_t keycode) const {
        for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = type;
            event.detail = keycode;
            event.time = XCB_CURRENT_TIME;
            event.root = screen()->root;
            event.event = window;
            event.child = XCB_NONE;
            event.same_screen = 1;
            xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        }
        xcb_flush(m_connection);
    }

    /// Several keys in a row, as typed.
    void typeKeys(xcb_window_t window, std::initializer_list<xcb_keycode_t> keycodes) const {
        for (const xcb_keycode_t keycode : keycodes) pressKey(window, keycode);
    }

    /// A press and release of the left button at a point of the window, as a tap on a touch screen gives it:
    /// a finger's few tens of milliseconds apart.
    void click(xcb_window_t window, QPoint at) const {
        for (const uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            if (type == XCB_BUTTON_RELEASE) QThread::msleep(60);
            xcb_button_press_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = type;
            event.detail = 1;
            event.time = XCB_CURRENT_TIME;
            event.root = screen()->root;
            event.event = window;
            event.child = XCB_NONE;
            event.event_x = int16_t(at.x());
            event.event_y = int16_t(at.y());
            event.root_x = int16_t(at.x());
            event.root_y = int16_t(at.y());
            event.state = type == XCB_BUTTON_RELEASE ? uint16_t(XCB_BUTTON_MASK_1) : uint16_t(0);
            event.same_screen = 1;
            xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
            xcb_flush(m_connection);
        }
    }

    [[nodiscard]] QSize sizeOf(xcb_window_t window) const {
        QSize size;
        if (xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr)) {
            size = QSize(geometry->width, geometry->height);
            std::free(geometry);
        }
        return size;
    }

    /// What the window shows now (a null image when it can't be read).
    [[nodiscard]] QImage grab(xcb_window_t window) const {
        const QSize size = sizeOf(window);
        if (size.isEmpty()) return {};
        xcb_get_image_reply_t *reply = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(size.width()),
                          uint16_t(size.height()), ~0u),
            nullptr);
        if (!reply) return {};
        QImage image;
        // The default visual of Xvfb's 24-bit screen: 32 bits a pixel, blue first.
        if (reply->depth == 24 && xcb_get_image_data_length(reply) == size.width() * size.height() * 4) {
            image = QImage(xcb_get_image_data(reply), size.width(), size.height(), QImage::Format_RGB32).copy();
        }
        std::free(reply);
        return image;
    }

private:
    [[nodiscard]] xcb_screen_t *screen() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data; }

    [[nodiscard]] xcb_atom_t atom(const char *name) const {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    [[nodiscard]] std::optional<xcb_window_t> mappedWindowOf(qint64 pid) const {
        if (!m_connection) return std::nullopt;
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        std::vector<xcb_window_t> children;
        if (xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, screen()->root), nullptr)) {
            const xcb_window_t *list = xcb_query_tree_children(tree);
            children.assign(list, list + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        for (const xcb_window_t window : children) {
            bool mapped = false;
            if (xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, window), nullptr)) {
                mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(attributes);
            }
            if (!mapped) continue;
            xcb_get_property_reply_t *property = xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            const bool ours = property && xcb_get_property_value_length(property) == 4 &&
                              *static_cast<const uint32_t *>(xcb_get_property_value(property)) == uint32_t(pid);
            std::free(property);
            if (ours) return window;
        }
        return std::nullopt;
    }

    QProcess m_server;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
};

} // namespace pdv::test
