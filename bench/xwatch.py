"""What a program's windows show, read from outside the program, as a person at the screen sees them.

A second client of the same X server (through libX11, libXdamage and libXtst with ctypes, which every
machine that runs the terminal under X has) is told by the server itself when a top-level window is mapped
(MapNotify) and each time pixels are drawn into it (Damage), and reads those pixels back (GetImage). Nothing
is asked of the program watched: the terminal and the bare programs are measured alike.
"""

import ctypes
import ctypes.util
import os
import select
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
_xtest = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

_Display = ctypes.c_void_p
_XID = ctypes.c_ulong

CREATE_NOTIFY, DESTROY_NOTIFY, MAP_NOTIFY, CLIENT_MESSAGE = 16, 17, 19, 33
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class _AnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", _Display), ("event", _XID), ("window", _XID)]


class _CreateEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", _Display), ("parent", _XID), ("window", _XID), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("override_redirect", ctypes.c_int)]


class _DamageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", _Display), ("drawable", _XID), ("damage", _XID), ("level", ctypes.c_int),
                ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong)]


class _ClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", _Display), ("window", _XID), ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("any", _AnyEvent), ("create", _CreateEvent), ("damage", _DamageEvent),
                ("client", _ClientMessageEvent), ("pad", ctypes.c_long * 24)]


class _ImageFuncs(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p), ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p), ("sub_image", ctypes.c_void_p),
                ("add_pixel", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("f", _ImageFuncs)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, _Display, ctypes.c_void_p)

_x11.XOpenDisplay.restype = _Display
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [_Display]
_x11.XDefaultRootWindow.restype = _XID
_x11.XDefaultRootWindow.argtypes = [_Display]
_x11.XSelectInput.argtypes = [_Display, _XID, ctypes.c_long]
_x11.XPending.argtypes = [_Display]
_x11.XNextEvent.argtypes = [_Display, ctypes.POINTER(_Event)]
_x11.XConnectionNumber.argtypes = [_Display]
_x11.XFlush.argtypes = [_Display]
_x11.XSync.argtypes = [_Display, ctypes.c_int]
_x11.XGetImage.restype = ctypes.POINTER(_Image)
_x11.XGetImage.argtypes = [_Display, _XID, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                           ctypes.c_int]
_x11.XGetGeometry.argtypes = [_Display, _XID, ctypes.POINTER(_XID), ctypes.POINTER(ctypes.c_int),
                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                              ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [_Display, ctypes.c_ulong]
_x11.XSetInputFocus.argtypes = [_Display, _XID, ctypes.c_int, ctypes.c_ulong]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [_Display, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [_Display, _XID, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
_damage.XDamageQueryExtension.argtypes = [_Display, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
_damage.XDamageCreate.restype = _XID
_damage.XDamageCreate.argtypes = [_Display, _XID, ctypes.c_int]
_damage.XDamageSubtract.argtypes = [_Display, _XID, _XID, _XID]
_xtest.XTestFakeKeyEvent.argtypes = [_Display, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtest.XTestFakeMotionEvent.argtypes = [_Display, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtest.XTestFakeButtonEvent.argtypes = [_Display, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


# A window gone between an event and a request for it (BadWindow, BadMatch, BadDrawable) is no failure of
# the watch: the request is simply answered with nothing.
@_ERROR_HANDLER
def _ignore_errors(_display, _error):
    return 0


_x11.XSetErrorHandler(_ignore_errors)


class Frame:
    """One damage report of the watched window: when it arrived (time.monotonic_ns) and, where read, whether
    the window then showed more than one colour."""

    def __init__(self, at_ns, content=None):
        self.at_ns = at_ns
        self.content = content


class Watch:
    """Watches the top-level windows created on `display` from now on. The first one mapped at least
    min_size on both sides is the program's window (`window`, mapped at `mapped_ns`); every drawing into it
    after that is a Frame in `frames`."""

    def __init__(self, display, min_size=200):
        self.dpy = _x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"não foi possível abrir o display {display}")
        base, error = ctypes.c_int(), ctypes.c_int()
        if not _damage.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(error)):
            raise RuntimeError("o servidor X não tem a extensão DAMAGE")
        self.damage_notify = base.value
        self.root = _x11.XDefaultRootWindow(self.dpy)
        self.min_size = min_size
        self.damages = {}
        self.window = None
        self.mapped_ns = None
        self.frames = []
        self.read_pixels = True
        # Pings sent to the window and not answered yet, by number, and the answers: (sent_ns, answered_ns).
        self.pings_out = {}
        self.pings = []
        self.ping_number = 0
        self.wm_protocols = _x11.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.net_wm_ping = _x11.XInternAtom(self.dpy, b"_NET_WM_PING", 0)
        # Structure notifications of the root carry the answers to pings (the toolkit sends them there).
        _x11.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK | STRUCTURE_NOTIFY_MASK)
        _x11.XSync(self.dpy, 0)
        self.fd = _x11.XConnectionNumber(self.dpy)

    def close(self):
        if self.dpy:
            _x11.XCloseDisplay(self.dpy)
            self.dpy = None

    def size(self, window):
        root, x, y = _XID(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not _x11.XGetGeometry(self.dpy, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                 ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
            return 0, 0
        return w.value, h.value

    def shows_content(self):
        """Whether the window shows more than one colour now: a page drawn, not a cleared background."""
        w, h = self.size(self.window)
        if not w or not h:
            return False
        image = _x11.XGetImage(self.dpy, self.window, 0, 0, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            return False
        try:
            img = image.contents
            pixel = img.bits_per_pixel // 8
            row = w * pixel
            data = ctypes.string_at(img.data, img.bytes_per_line * h)
            first = data[:pixel] * w
            for y in range(h):
                if data[y * img.bytes_per_line:y * img.bytes_per_line + row] != first:
                    return True
            return False
        finally:
            image.contents.f.destroy_image(image)

    def pump(self, timeout):
        """Handles the events that arrive within timeout seconds (at least those already queued)."""
        deadline = time.monotonic() + timeout
        event = _Event()
        while True:
            if not _x11.XPending(self.dpy):
                left = deadline - time.monotonic()
                if left <= 0:
                    return
                select.select([self.fd], [], [], left)
                if not _x11.XPending(self.dpy):
                    continue
            _x11.XNextEvent(self.dpy, ctypes.byref(event))
            now = time.monotonic_ns()
            kind = event.type
            if kind == CREATE_NOTIFY:
                window = event.create.window
                self.damages[window] = _damage.XDamageCreate(self.dpy, window, DAMAGE_REPORT_NON_EMPTY)
            elif kind == MAP_NOTIFY and self.window is None:
                window = event.any.window
                w, h = self.size(window)
                if w >= self.min_size and h >= self.min_size:
                    self.window, self.mapped_ns = window, now
            elif kind == CLIENT_MESSAGE and event.client.message_type == self.wm_protocols \
                    and event.client.l[0] == self.net_wm_ping and event.client.window == self.root:
                sent = self.pings_out.pop(event.client.l[1], None)
                if sent is not None:
                    self.pings.append((sent, now))
            elif kind == DESTROY_NOTIFY:
                self.damages.pop(event.any.window, None)
            elif kind == self.damage_notify:
                damage = event.damage.damage
                _damage.XDamageSubtract(self.dpy, damage, 0, 0)
                if self.window is not None and event.damage.drawable == self.window:
                    frame = Frame(now)
                    if self.read_pixels:
                        frame.content = self.shows_content()
                    self.frames.append(frame)
            if time.monotonic() >= deadline and not _x11.XPending(self.dpy):
                return

    def first_content_ns(self, any_frame=False):
        """When the window first showed more than one colour; with any_frame, when it was first drawn into
        at all (an empty window's only content is its background)."""
        for frame in self.frames:
            if frame.content or any_frame:
                return frame.at_ns
        return None

    # ---- the program's own event loop, asked from outside ----

    def ping(self):
        """Sends the window a window manager's ping (_NET_WM_PING), which the toolkit answers on the thread that
        handles the window's input: the time to its answer is how long a key or a click would wait there.
        The answer arrives through pump() into `pings`."""
        self.ping_number += 1
        event = _Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = self.window
        event.client.message_type = self.wm_protocols
        event.client.format = 32
        event.client.l[0] = self.net_wm_ping
        event.client.l[1] = self.ping_number
        event.client.l[2] = self.window
        self.pings_out[self.ping_number] = time.monotonic_ns()
        _x11.XSendEvent(self.dpy, self.window, 0, 0, ctypes.byref(event))
        _x11.XFlush(self.dpy)

    # ---- input, as a keyboard at the X server types it ----

    def focus(self):
        _x11.XSetInputFocus(self.dpy, self.window, 1, 0)
        _x11.XFlush(self.dpy)

    def key(self, keysym_name):
        code = _x11.XKeysymToKeycode(self.dpy, _x11.XStringToKeysym(keysym_name.encode()))
        if not code:
            raise RuntimeError(f"sem tecla para {keysym_name}")
        _xtest.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        _xtest.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        _x11.XFlush(self.dpy)

    def type_text(self, text):
        for ch in text:
            if ch.isalnum() and ch.isascii():
                name = ch
            else:
                name = {"@": "at", ".": "period", "-": "minus", "_": "underscore", " ": "space"}[ch]
            shifted = ch.isupper() or ch in "@_"
            if shifted:
                code = _x11.XKeysymToKeycode(self.dpy, _x11.XStringToKeysym(b"Shift_L"))
                _xtest.XTestFakeKeyEvent(self.dpy, code, 1, 0)
            self.key(name)
            if shifted:
                _xtest.XTestFakeKeyEvent(self.dpy, code, 0, 0)
                _x11.XFlush(self.dpy)

    def click(self, x, y):
        _xtest.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        _xtest.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        _xtest.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        _x11.XFlush(self.dpy)


def start_xvfb(size="1920x1080x24"):
    """An Xvfb of its own, on a free display number, with a plain black root; (process, ':N')."""
    import subprocess

    read, write = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp", "-br"],
                               pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb não iniciou")
        number += chunk
    os.close(read)
    return process, ":" + number.decode().strip()
