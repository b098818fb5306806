/*
 * Finds out whether an X server would let a client in by speaking the first exchange of the X
 * protocol over a plain socket, without opening an Xlib display. CheckX11Server parses the display
 * name, connects over a local socket or TCP, looks up the credentials for the peer it reached, and
 * lets AskForSetup send the request and read the verdict. One deadline, fixed at the start, is
 * handed down to connecting, sending and receiving, so a later step gets only the time the earlier
 * ones left. An accepted connection stays open inside the returned ServerCheck, which owns it from
 * then on; after a failed exchange the socket is closed at once.
 */
#include "platform/drivers/display/x11_server_probe.h"

#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace vpm::display::x11 {

namespace {

using Clock = std::chrono::steady_clock;

// What is left of the time given, in whole milliseconds for poll().
int MsLeft(Clock::time_point deadline) {
    // The cast rounds towards zero, so with 0.9 ms to go this already returns 0 and the time
    // counts as up.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

std::string SystemError(int error) { return std::strerror(error); }

// Waits for the socket to be ready; false when the time ran out first.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, MsLeft(deadline));
        // Ready covers errors and hang-ups too: the next call on the socket will not block, but it
        // may still fail.
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return true;  // the next call reports the error
    }
}

// -1 with *error set (ETIMEDOUT when the time ran out) when it cannot.
int ConnectWithin(int family, const sockaddr* address, socklen_t length, Clock::time_point deadline, int* error) {
    // Non-blocking, so that connect() returns at once and the waiting happens in WaitFor, under
    // the deadline.
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    for (;;) {
        if (::connect(fd, address, length) == 0) return fd;
        const int e = errno;
        // Interrupted, the connection goes on being made as if in progress.
        if (e == EINPROGRESS || e == EINTR) {
            if (!WaitFor(fd, POLLOUT, deadline)) {
                *error = ETIMEDOUT;
                break;
            }
            // A socket becomes writable when the attempt fails as well as when it succeeds; only
            // SO_ERROR tells the two apart.
            int soError = 0;
            socklen_t size = sizeof soError;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &size) != 0) soError = errno;
            if (soError == 0) return fd;
            *error = soError;
            break;
        }
        // A local server whose queue of connections is full: it is not
        // taking them, which may pass.
        if (e == EAGAIN && MsLeft(deadline) > 0) {
            // No attempt is under way after EAGAIN, so there is nothing to poll for: sleep briefly
            // and call connect() again. With 4 ms left it sleeps 4, not 10.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, MsLeft(deadline))));
            continue;
        }
        *error = e == EAGAIN ? ETIMEDOUT : e;
        break;
    }
    ::close(fd);
    return -1;
}

// False stands for a timeout as well as a broken connection; AskForSetup tells them apart by
// looking at the time left.
bool SendAll(int fd, const std::vector<uint8_t>& bytes, Clock::time_point deadline) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns writing to a closed connection into an EPIPE error; otherwise SIGPIPE
        // could end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Closed and TimedOut are kept apart because AskForSetup reports them as different answers,
// Dropped and Silent.
enum class Read { Done, Closed, TimedOut };

// Gathers exactly `count` bytes however the stream splits them: 8 wanted may come as 3 and then 5.
// A count of 0 is Done at once, without touching the socket.
Read ReceiveAll(int fd, uint8_t* to, size_t count, Clock::time_point deadline) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::recv(fd, to + got, count - got, MSG_DONTWAIT);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n == 0) {
            return Read::Closed;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN) {
            if (!WaitFor(fd, POLLIN, deadline)) return Read::TimedOut;
        } else {
            return Read::Closed;  // reset by the server: as good as closed
        }
    }
    return Read::Done;
}

void PutCard16(std::vector<uint8_t>* out, uint16_t v) {
    uint8_t b[2];
    std::memcpy(b, &v, 2);  // in our own byte order, which the request names
    out->insert(out->end(), b, b + 2);
}

// Copied rather than cast because p need not be aligned. No swapping is needed: the server answers
// in the byte order the request named.
uint16_t Card16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Pads the whole buffer, not just the last field. That comes to the same because the fixed part of
// the request is 12 bytes: an 18-byte name makes 30, padded to 32.
void PadTo4(std::vector<uint8_t>* out) {
    while (out->size() % 4 != 0) out->push_back(0);
}

// The server's words on one line, without the padding and the line break
// it ends them with.
std::string OneLine(const uint8_t* p, size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    while (!s.empty() && (s.back() == '\0' || s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\0') c = ' ';
    return s;
}

// Address families as the authority file numbers them, which are not the socket library's AF_
// values.
constexpr uint16_t kFamilyInternet = 0;
constexpr uint16_t kFamilyInternet6 = 6;
constexpr uint16_t kFamilyLocal = 256;
constexpr char kCookie[] = "MIT-MAGIC-COOKIE-1";
constexpr char kXdm[] = "XDM-AUTHORIZATION-1";

// Empty strings with `usable` still true mean that no entry was found, and the request then goes
// out without authorisation.
struct Authorisation {
    std::string name, data;
    bool usable = true;  // false: Xlib would send one we cannot make
};

// The entry of the user's authority file Xlib would pick for this peer and
// display, in its order of preference.
Authorisation FindAuthorisation(int fd, int display) {
    // Stays local unless the peer turns out to be a remote address: a TCP connection to the
    // loopback address is looked up under this machine's host name, just as a Unix socket is.
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    uint16_t family = kFamilyLocal;
    std::string address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) {
        if (peer.ss_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
            if (in->sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
                family = kFamilyInternet;
                address.assign(reinterpret_cast<const char*>(&in->sin_addr), 4);
            }
        } else if (peer.ss_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
            // An IPv4 peer reached through an IPv6 socket: its address is the last 4 of the 16
            // bytes and is looked up as plain IPv4.
            if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
                const uint8_t* v4 = in6->sin6_addr.s6_addr + 12;
                if (!(v4[0] == 127 && v4[1] == 0 && v4[2] == 0 && v4[3] == 1)) {
                    family = kFamilyInternet;
                    address.assign(reinterpret_cast<const char*>(v4), 4);
                }
            } else if (!IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) {
                family = kFamilyInternet6;
                address.assign(reinterpret_cast<const char*>(&in6->sin6_addr), 16);
            }
        }
    }
    if (family == kFamilyLocal) {
        // One byte is held back from gethostname(), so the name ends in a zero even if it was cut
        // short.
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0) return {};
        address = host;
    }
    const std::string number = std::to_string(display);
    // Earlier types win. XDM is listed although we cannot make its data, so that we notice when it
    // would be picked instead of quietly sending the cookie.
    char* types[] = {const_cast<char*>(kXdm), const_cast<char*>(kCookie)};
    int typeLengths[] = {static_cast<int>(sizeof kXdm - 1), static_cast<int>(sizeof kCookie - 1)};
    Xauth* entry = XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()), address.data(),
                                        static_cast<unsigned short>(number.size()), number.data(), 2, types,
                                        typeLengths);
    Authorisation a;
    if (!entry) return a;
    // The entry's fields are counted bytes without a terminator, and the data may contain zeros,
    // so they are copied by length, before the entry is freed.
    const std::string name(entry->name, entry->name_length);
    if (name == kCookie)
        a = Authorisation{name, std::string(entry->data, entry->data_length), true};
    else
        a.usable = false;  // its data depends on the moment and the address: Xlib's own work
    XauDisposeAuth(entry);
    return a;
}

int ConnectLocal(int display, Clock::time_point deadline, int* error, std::string* where) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    *where = path;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Like Xlib on Linux: the abstract name first, then the file.
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    // An abstract name starts with a zero byte and ends where the length says, so trailing zeros
    // would become part of it. For display 0 the length is the offset of sun_path plus 1 plus 17.
    const auto abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    int fd = ConnectWithin(AF_UNIX, reinterpret_cast<sockaddr*>(&address), abstractLength, deadline, error);
    // The file is tried only if nobody listens on the abstract name; a server that is there but
    // silent is reported as it is.
    if (fd >= 0 || (*error != ENOENT && *error != ECONNREFUSED)) return fd;
    // The path now moves one byte to the front. Without clearing, its old last character would
    // remain behind it, and X0 would read X00.
    std::memset(address.sun_path, 0, sizeof address.sun_path);
    std::memcpy(address.sun_path, path.data(), path.size());
    return ConnectWithin(AF_UNIX, reinterpret_cast<sockaddr*>(&address), sizeof address, deadline, error);
}

int ConnectTcp(const std::string& host, int display, Clock::time_point deadline, int* error, std::string* where) {
    const std::string name = host.empty() ? "localhost" : host;
    const std::string port = std::to_string(6000 + display);
    *where = name + " port " + port;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int looked = ::getaddrinfo(name.c_str(), port.c_str(), &hints, &found);
    // An error of 0 tells CheckX11Server that `where` already holds the whole message.
    if (looked != 0) {
        *error = 0;
        *where = name + ": " + ::gai_strerror(looked);
        return -1;
    }
    int fd = -1;
    *error = ECONNREFUSED;
    // Stops at the first address that connects; if none does, *error is that of the last one
    // tried.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next)
        fd = ConnectWithin(a->ai_family, a->ai_addr, a->ai_addrlen, deadline, error);
    ::freeaddrinfo(found);
    return fd;
}

}  // namespace

ServerCheck::~ServerCheck() { closeConnection(); }

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
ServerCheck::ServerCheck(ServerCheck&& other) noexcept
    : answer_(other.answer_),
      reason_(std::move(other.reason_)),
      authoritative_(other.authoritative_),
      fd_(std::exchange(other.fd_, -1)) {}

ServerCheck& ServerCheck::operator=(ServerCheck&& other) noexcept {
    // Without this check, assigning an object to itself would close the connection it is meant to
    // keep.
    if (this != &other) {
        closeConnection();
        answer_ = other.answer_;
        reason_ = std::move(other.reason_);
        authoritative_ = other.authoritative_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void ServerCheck::holdConnection(int fd) {
    closeConnection();
    fd_ = fd;
}

void ServerCheck::closeConnection() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Splits [protocol/]host:display[.screen]: "tcp/box:10.0" gives TCP, host "box" and display 10.
// *out is written only on success.
bool ParseX11Display(const std::string& value, X11Address* out) {
    std::string name = value;
    std::string protocol;
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        protocol = name.substr(0, slash);
        name = name.substr(slash + 1);
    }
    // The last colon, since an IPv6 host has colons of its own: "[::1]:0" splits into "[::1]" and
    // "0".
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = name.substr(0, colon);
    const std::string rest = name.substr(colon + 1);
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // At most five digits, which also keeps std::stoi below within range.
    if (digits == 0 || digits > 5) return false;
    if (digits < rest.size() && rest[digits] != '.') return false;  // the screen after the dot does not matter
    // "host::0" is DECnet; an IPv6 host comes in brackets.
    if (!host.empty() && host.back() == ':' && host.front() != '[') return false;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    X11Address a;
    a.display = std::stoi(rest.substr(0, digits));
    if (protocol.empty()) {
        a.tcp = !(host.empty() || host == "unix");
    } else if (protocol == "unix") {
        a.tcp = false;
    } else if (protocol == "tcp" || protocol == "inet" || protocol == "inet6") {
        a.tcp = true;
    } else {
        return false;
    }
    // The host may still be empty here, as in "tcp/:0"; ConnectTcp then takes localhost.
    if (a.tcp) a.host = host;
    *out = a;
    return true;
}

// Leaves fd open whatever the answer; closing or keeping it is up to the caller.
ServerCheck AskForSetup(int fd, const std::string& authName, const std::string& authData,
                        std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    std::vector<uint8_t> request;
    request.push_back(std::endian::native == std::endian::little ? 0x6C : 0x42);  // 'l' or 'B'
    request.push_back(0);
    PutCard16(&request, 11);  // protocol 11.0
    PutCard16(&request, 0);
    PutCard16(&request, static_cast<uint16_t>(authName.size()));
    PutCard16(&request, static_cast<uint16_t>(authData.size()));
    PutCard16(&request, 0);
    request.insert(request.end(), authName.begin(), authName.end());
    PadTo4(&request);
    request.insert(request.end(), authData.begin(), authData.end());
    PadTo4(&request);
    if (!SendAll(fd, request, deadline)) {
        if (MsLeft(deadline) == 0) return ServerCheck(ServerAnswer::Silent, "");
        return ServerCheck(ServerAnswer::Dropped, "");
    }

    // The fixed start of every answer: the verdict in byte 0, the length of a failure's reason in
    // byte 1, and at byte 6 the size of what follows, in units of 4 bytes.
    uint8_t head[8];
    switch (ReceiveAll(fd, head, sizeof head, deadline)) {
    case Read::TimedOut:
        return ServerCheck(ServerAnswer::Silent, "");
    case Read::Closed:
        return ServerCheck(ServerAnswer::Dropped, "");
    case Read::Done:
        break;
    }
    if (head[0] == 1) return ServerCheck(ServerAnswer::Accepted, "");
    if (head[0] != 0 && head[0] != 2) return ServerCheck(ServerAnswer::Refused, "its answer is not the X protocol's");
    // The reason follows in the additional data; more than any reason
    // needs is not read.
    std::vector<uint8_t> more(std::min<size_t>(size_t{4} * Card16(head + 6), 4096));
    // A size field of 5 means 20 bytes to read. If they do not all come, the answer is still
    // Refused, since the head has settled that; only the reason is lost.
    if (ReceiveAll(fd, more.data(), more.size(), deadline) != Read::Done)
        return ServerCheck(ServerAnswer::Refused, "");
    // Failed gives its reason's length; Authenticate fills the data with it.
    const size_t length = head[0] == 0 ? std::min<size_t>(head[1], more.size()) : more.size();
    return ServerCheck(ServerAnswer::Refused, OneLine(more.data(), length));
}

ServerCheck CheckX11Server(const char* display, std::chrono::milliseconds patience) {
    X11Address address;
    if (!display || !ParseX11Display(display, &address)) return ServerCheck(ServerAnswer::Unknown, "");
    const auto deadline = Clock::now() + patience;
    int error = 0;
    std::string where;
    const int fd = address.tcp ? ConnectTcp(address.host, address.display, deadline, &error, &where)
                               : ConnectLocal(address.display, deadline, &error, &where);
    if (fd < 0) {
        if (error == ETIMEDOUT)
            return ServerCheck(ServerAnswer::Silent, "");
        if (error == ENOENT || error == ECONNREFUSED)
            return ServerCheck(ServerAnswer::Unreachable, "no X server is listening on " + where);
        if (error == 0)
            return ServerCheck(ServerAnswer::Unreachable, where);  // the host's name did not resolve
        // Our own side ran out of file descriptors, which says nothing about the server, so its
        // address is left out.
        if (error == EMFILE || error == ENFILE) return ServerCheck(ServerAnswer::Unreachable, SystemError(error));
        return ServerCheck(ServerAnswer::Unreachable, where + ": " + SystemError(error));
    }
    const Authorisation auth = FindAuthorisation(fd, address.display);
    ServerCheck check = AskForSetup(fd, auth.name, auth.data,
                                    std::chrono::milliseconds(std::max(MsLeft(deadline), 1)));
    // When Xlib would have sent an authorisation we cannot make, the request went without one, and
    // a refusal does not show what Xlib would get.
    check.setAuthoritative(auth.usable);
    if (check.answer() == ServerAnswer::Accepted)
        check.holdConnection(fd);
    else
        ::close(fd);
    return check;
}

}  // namespace vpm::display::x11
