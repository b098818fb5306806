#include "rc_source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vrc {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string SystemReason(int error) { return std::strerror(error); }

std::string TooLarge() {
    std::string text = "it is larger than ";
    text += std::to_string(kMaxSourceFileBytes >> 20);
    text += " MiB, far more than any resource script or header holds";
    return text;
}

}  // namespace

ReadStatus ReadFileFromDisk(const std::string& path, std::string* contents, std::string* problem) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer forever; the
    // flag does nothing for the regular files that are read.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        *problem = SystemReason(errno);
        return ReadStatus::Unusable;
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) {
        *problem = SystemReason(errno);
        return ReadStatus::Unusable;
    }
    if (S_ISDIR(st.st_mode)) {
        *problem = "it is a directory, not a file";
        return ReadStatus::Unusable;
    }
    if (!S_ISREG(st.st_mode)) {
        *problem = "it is not a regular file (a device, pipe or socket)";
        return ReadStatus::Unusable;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxSourceFileBytes) {
        *problem = TooLarge();
        return ReadStatus::Unusable;
    }

    // The size is only a hint (the file may change under us): read until the
    // end, but never more than the limit and one byte.
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            if (text.size() > kMaxSourceFileBytes) {
                *problem = TooLarge();
                return ReadStatus::Unusable;
            }
            text.resize(std::min(std::max<size_t>(text.size() * 2, 4096), kMaxSourceFileBytes + 1));
        }
        ssize_t n = read(fd.get(), text.data() + have, text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            *problem = SystemReason(errno);
            return ReadStatus::Unusable;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    text.resize(have);
    *contents = std::move(text);
    return ReadStatus::Read;
}

}  // namespace vrc
