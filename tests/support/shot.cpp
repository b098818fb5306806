/*
 * Counts colours in captured rectangles, turns X images into plain RGB pels and writes shots as
 * PNG files. CountBlocks asks Shot::count about one block at a time, while SavePng reads the pel
 * vector row by row. Boxes to count in are given in the coordinates of the screen or window, and
 * the shot's x0 and y0 lead from there to its pels.
 */
#include "tests/support/shot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

int Shot::count(uint32_t rgb, int bx0, int by0, int bx1, int by1) const {
    int n = 0;
    for (int y = std::max(y0, by0); y < std::min(y0 + height, by1); y++)
        for (int x = std::max(x0, bx0); x < std::min(x0 + width, bx1); x++)
            if (at(x, y) == rgb) n++;
    return n;
}

// A block that would cross x1 or y1 is left out: from 0 to 10 with k = 4, blocks start at 0 and 4,
// and pels 8 and 9 go unseen. k must be positive, or the loops never advance.
Blocks CountBlocks(const Shot& shot, uint32_t rgb, int x0, int y0, int x1, int y1, int k) {
    Blocks blocks;
    for (int y = y0; y + k <= y1; y += k)
        for (int x = x0; x + k <= x1; x += k) {
            const int n = shot.count(rgb, x, y, x + k, y + k);
            blocks.whole += n == k * k;
            blocks.broken += n > 0 && n < k * k;
        }
    return blocks;
}

std::vector<uint32_t> RgbPelsOf(XImage* image, int width, int height) {
    std::vector<uint32_t> pels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // A 24-bit TrueColor server gives the pels as they are; anything else
    // goes through Xlib pel by pel.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xFF0000 && image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF;
    for (int y = 0; y < height; y++) {
        uint32_t* out = pels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (direct) {
            // Rows may be padded, so the step comes from the image, not from width.
            const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
            for (int x = 0; x < width; x++) out[x] = row[x] & 0xFFFFFF;
        } else {
            for (int x = 0; x < width; x++) out[x] = XGetPixel(image, x, y) & 0xFFFFFF;
        }
    }
    return pels;
}

bool SavePng(const Shot& shot, const std::string& path) {
    if (shot.width <= 0 || shot.height <= 0) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp with a nonzero value, so later
    // failures clean up here too. A partly written file stays at path.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(shot.width), static_cast<png_uint_32>(shot.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(shot.width) * 3);
    for (int y = 0; y < shot.height; y++) {
        for (int x = 0; x < shot.width; x++) {
            const uint32_t p = shot.pels[static_cast<size_t>(y) * shot.width + x];
            row[x * 3] = (p >> 16) & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can first show here.
    return std::fclose(f) == 0;
}
