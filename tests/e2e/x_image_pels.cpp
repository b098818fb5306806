/*
 * Turns an XImage into a tightly packed vector of width * height pels, copying rows directly when
 * the layout allows and asking Xlib otherwise.
 */
#include "x_image_pels.h"

#include <X11/Xutil.h>

#include <cstddef>

std::vector<uint32_t> RgbPelsOf(XImage* image, int width, int height) {
    std::vector<uint32_t> pels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // A 24-bit TrueColor server gives the pels as they are; anything else
    // goes through Xlib pel by pel.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xFF0000 && image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF;
    for (int y = 0; y < height; y++) {
        uint32_t* out = pels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (direct) {
            // Rows are found by bytes_per_line because an image may pad them; the mask clears the
            // unused top byte, so that 0xFF112233 compares equal to 0x112233.
            const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
            for (int x = 0; x < width; x++) out[x] = row[x] & 0xFFFFFF;
        } else {
            for (int x = 0; x < width; x++) out[x] = XGetPixel(image, x, y) & 0xFFFFFF;
        }
    }
    return pels;
}
