/*
 * Owns the CLIPBOARD selection from a thread with its own X connection and answers requests for
 * its text. offer() stores the text, raises a serial and writes a byte to a pipe. The thread
 * wakes, changes a property on its window to learn the server's time, claims the selection with
 * that time and reports the serial back, which lets offer() return. The mutex guards the text, the
 * piece size and the serials, and while the thread runs the X calls are made there alone.
 */
#include "tests/support/clipboard_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

ClipboardOwner::ClipboardOwner() {
    display_ = XOpenDisplay(nullptr);
    if (!display_ || pipe(wakeFd_) != 0) return;
    ok_ = true;
    thread_ = std::thread(&ClipboardOwner::serve, this);
}

ClipboardOwner::~ClipboardOwner() {
    // The thread runs only if the display and the pipe both opened. It must be joined before the
    // descriptors and the display it uses are closed.
    if (thread_.joinable()) {
        quit_ = true;
        char c = 'q';
        ssize_t ignored = write(wakeFd_[1], &c, 1);
        (void)ignored;
        thread_.join();
    }
    for (int fd : wakeFd_)
        if (fd >= 0) close(fd);
    if (display_) XCloseDisplay(display_);
}

bool ClipboardOwner::offer(const std::string& utf8, size_t pieceBytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    text_ = utf8;
    pieceBytes_ = pieceBytes;
    // The serial tells this offer from earlier ones: a claim reported for offer 1 does not end the
    // wait for offer 2. The wait gives up the mutex meanwhile, which the thread needs in order to
    // report.
    unsigned long serial = ++offerSerial_;
    char c = 'o';
    if (write(wakeFd_[1], &c, 1) != 1) return false;
    return owned_.wait_for(lock, std::chrono::seconds(1), [&] { return ownedSerial_ >= serial; });
}

void ClipboardOwner::serve() {
    Display* d = display_;
    Window self = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom targets = XInternAtom(d, "TARGETS", False);
    Atom text = XInternAtom(d, "TEXT", False);
    // A timestamp for the ownership: the server time of a property change
    // on our own window, as the conventions ask instead of CurrentTime.
    Atom stamp = XInternAtom(d, "VORTANE_STRESS_TIME", False);
    XSelectInput(d, self, PropertyChangeMask);
    XFlush(d);
    Atom incr = XInternAtom(d, "INCR", False);
    // A text going in pieces: each goes when the requestor has deleted the
    // one before, and an empty one ends it.
    struct Transfer {
        Window requestor = 0;
        Atom property = 0;
        std::string text;
        size_t sent = 0, piece = 0;
    } transfer;

    while (!quit_) {
        pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
        // XPending is asked first because Xlib may already have read events into its queue, and
        // poll would not wake for those.
        if (XPending(d) == 0 && poll(fds, 2, 1000) < 0) continue;
        if (fds[1].revents & POLLIN) {
            char buf[16];
            ssize_t ignored = read(wakeFd_[0], buf, sizeof buf);
            (void)ignored;
            if (quit_) break;
            // Replacing the property with no data still brings a PropertyNotify, and its time is
            // used for the claim below.
            XChangeProperty(d, self, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
            XFlush(d);
        }
        while (XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == PropertyNotify && transfer.requestor != 0 && ev.xproperty.window == transfer.requestor &&
                ev.xproperty.atom == transfer.property && ev.xproperty.state == PropertyDelete) {
                // Ten bytes in pieces of 4 go as 4, 4, 2 and then 0; the empty piece tells the
                // requestor that the text is complete.
                const size_t n = std::min(transfer.piece, transfer.text.size() - transfer.sent);
                XChangeProperty(d, transfer.requestor, transfer.property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(transfer.text.data() + transfer.sent),
                                static_cast<int>(n));
                transfer.sent += n;
                if (n == 0) {
                    XSelectInput(d, transfer.requestor, NoEventMask);
                    transfer = Transfer{};
                }
                XFlush(d);
            } else if (ev.type == DestroyNotify && ev.xdestroywindow.window == transfer.requestor) {
                transfer = Transfer{};
            } else if (ev.type == PropertyNotify && ev.xproperty.atom == stamp) {
                XSetSelectionOwner(d, clipboard, self, ev.xproperty.time);
                // XSetSelectionOwner does not report a claim that the server ignored as too old,
                // so the owner is read back before the serial is marked.
                bool mine = XGetSelectionOwner(d, clipboard) == self;
                std::lock_guard<std::mutex> lock(mutex_);
                if (mine) ownedSerial_ = offerSerial_;
                owned_.notify_all();
            } else if (ev.type == SelectionRequest) {
                const XSelectionRequestEvent& req = ev.xselectionrequest;
                XSelectionEvent reply{};
                reply.type = SelectionNotify;
                reply.requestor = req.requestor;
                reply.selection = req.selection;
                reply.target = req.target;
                reply.time = req.time;
                // Old clients name no property: the target is the property then.
                Atom property = req.property != None ? req.property : req.target;
                // None tells the requestor that it is refused, and it stays in place for a target
                // not handled below.
                reply.property = None;
                std::string value;
                size_t piece = 0;
                {
                    // Copied under the lock, so that a request is answered from a single offer and
                    // offer() is not held up by the X calls.
                    std::lock_guard<std::mutex> lock(mutex_);
                    value = text_;
                    piece = pieceBytes_;
                }
                if (req.target == targets) {
                    // Xlib takes data of format 32 as an array of long, even where a long has 64
                    // bits.
                    std::vector<long> list = {static_cast<long>(targets), static_cast<long>(utf8),
                                              static_cast<long>(XA_STRING), static_cast<long>(text)};
                    XChangeProperty(d, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
                    reply.property = property;
                } else if (req.target == utf8 && piece > 0 && value.size() > piece) {
                    // Announced with the size; the pieces follow the deletions.
                    XSelectInput(d, req.requestor, PropertyChangeMask | StructureNotifyMask);
                    const long size = static_cast<long>(value.size());
                    // Written after the events of the requestor's window are selected, so the
                    // deletion that asks for the first piece is not missed.
                    XChangeProperty(d, req.requestor, property, incr, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&size), 1);
                    // The transfer keeps its own copy of the text, so a later offer does not
                    // change the pieces still to go.
                    transfer = Transfer{req.requestor, property, value, 0, piece};
                    reply.property = property;
                } else if (req.target == utf8 || req.target == XA_STRING || req.target == text) {
                    // STRING is Latin-1 by its definition; the driver hands the
                    // same bytes, which is what a careless owner does too.
                    Atom type = req.target == XA_STRING ? XA_STRING : utf8;
                    XChangeProperty(d, req.requestor, property, type, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
                    reply.property = property;
                }
                XSendEvent(d, req.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
                XFlush(d);
                // Counts each answer sent, refusals included.
                served_++;
            }
        }
    }
    XDestroyWindow(d, self);
    XFlush(d);
}
