// Bounds-checked little-endian reads over a resource's bytes, shared by the
// menu and dialog template parsers. A read outside the bytes fails instead
// of touching memory past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vpm {

class TemplateReader {
public:
    TemplateReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t size() const { return size_; }

    bool U16At(size_t at, uint16_t* v) const {
        if (at > size_ || size_ - at < 2) return false;
        *v = static_cast<uint16_t>(data_[at] | (data_[at + 1] << 8));
        return true;
    }

    bool U32At(size_t at, uint32_t* v) const {
        uint16_t lo, hi;
        if (!U16At(at, &lo) || !U16At(at + 2, &hi)) return false;
        *v = static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16);
        return true;
    }

    // count bytes at `at` followed by a zero byte, none of them zero.
    bool TextAt(size_t at, size_t count, std::string* out) const {
        if (at > size_ || size_ - at < count + 1) return false;
        if (data_[at + count] != 0) return false;
        for (size_t i = 0; i < count; ++i)
            if (data_[at + i] == 0) return false;
        out->assign(reinterpret_cast<const char*>(data_ + at), count);
        return true;
    }

    const uint8_t* BytesAt(size_t at, size_t count) const {
        if (at > size_ || size_ - at < count) return nullptr;
        return data_ + at;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace vpm
