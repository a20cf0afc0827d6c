#!/usr/bin/env python3
"""Asks an X window to close as a window manager's close button does: a
WM_DELETE_WINDOW client message. xdotool of this system can only destroy a
window, which is not how a user closes one.
    close_window.py WINDOW
    close_window.py --pid-file FILE DELAY MOVES
The second form is started before the program: once it is ready (FILE.ready
exists) it waits for the program's process id in FILE, then for its visible
window, looking every few milliseconds (a start of Python or a search by
xdotool may take a second on a loaded machine), then DELAY seconds more. It
moves the pointer MOVES times over the window (each move a motion event) and
asks the window to close, all on one connection, so that the moves come
before the close, and prints the window's id."""
import ctypes
import ctypes.util
import sys
import time


class ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


class WindowAttributes(ctypes.Structure):
    # Only map_state is read; the rest of the structure is padding enough.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("pad", ctypes.c_long * 16)]


def load_x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
    return x11


def window_pid(x11, display, window, pid_atom):
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, after = ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ubyte)()
    if x11.XGetWindowProperty(display, window, pid_atom, 0, 1, 0, 6, ctypes.byref(kind), ctypes.byref(fmt),
                              ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0:
        return None
    pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if data and count.value == 1 else None
    if data:
        x11.XFree(data)
    return pid


def find_window(x11, display, pid, bound=120.0):
    pid_atom = x11.XInternAtom(display, b"_NET_WM_PID", 0)
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
            windows = [children[i] for i in range(count.value)]
            if children:
                x11.XFree(children)
            for window in windows:
                attributes = WindowAttributes()
                if window_pid(x11, display, window, pid_atom) == pid and \
                        x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)) and \
                        attributes.map_state == 2:  # IsViewable
                    return window
        time.sleep(0.005)
    return None


def send_close(x11, display, window):
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)


def main():
    x11 = load_x11()
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    if sys.argv[1] == "--pid-file":
        pid_file, delay, moves = sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
        open(pid_file + ".ready", "w").close()
        pid = None
        deadline = time.monotonic() + 120.0
        while pid is None and time.monotonic() < deadline:
            try:
                with open(pid_file) as f:
                    pid = int(f.read().strip() or "x")
            except (OSError, ValueError):
                time.sleep(0.005)
        if pid is None:
            sys.exit("no process id came")
        window = find_window(x11, display, pid)
        if window is None:
            sys.exit("no window of process %d appeared" % pid)
        time.sleep(delay)
        for i in range(moves):
            x11.XWarpPointer(display, 0, window, 0, 0, 0, 0, 20 + i % 200, 20 + i % 150)
        print(window)
    else:
        window = int(sys.argv[1], 0)
    send_close(x11, display, window)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
