// The driver owns the CLIPBOARD selection and hands its text to whoever
// asks, as UTF8_STRING (and as STRING or TEXT, which the program may ask
// for instead), so a Ctrl+V in the program pastes text of the driver's
// choosing. Served on a thread and a connection of its own: the program
// asks while the driver's main thread is busy sending keys. A large text
// may go in pieces of a given size (INCR), as desktop programs hand over
// texts from about a megabyte; a requestor that leaves before the last
// piece is let go.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class ClipboardOwner {
public:
    ClipboardOwner();  // ok() false when the display cannot be opened
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;
    bool ok() const { return ok_; }
    // Takes the selection with this text; returns once the server has
    // made the driver its owner, or false after a second. With a piece
    // size, a longer text goes in pieces of that many bytes.
    bool offer(const std::string& utf8, size_t pieceBytes = 0);
    unsigned long requestsServed() const { return served_.load(); }

private:
    void serve();

    bool ok_ = false;
    int wakeFd_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable owned_;
    std::string text_;
    size_t pieceBytes_ = 0;
    unsigned long offerSerial_ = 0, ownedSerial_ = 0;
    std::atomic<bool> quit_{false};
    std::atomic<unsigned long> served_{0};
    std::thread thread_;
    struct _XDisplay* display_ = nullptr;
};
