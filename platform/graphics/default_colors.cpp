#include "platform/graphics/default_colors.h"

namespace vpm {

uint32_t DefaultColorRgb(long index) {
    static constexpr uint32_t kTable[16] = {
        0xFFFFFF,  // 0 background
        0x0000FF,  // 1 blue
        0xFF0000,  // 2 red
        0xFF00FF,  // 3 pink
        0x00FF00,  // 4 green
        0x00FFFF,  // 5 cyan
        0xFFFF00,  // 6 yellow
        0x000000,  // 7 neutral
        0x808080,  // 8 dark gray
        0x000080,  // 9 dark blue
        0x800000,  // 10 dark red
        0x800080,  // 11 dark pink
        0x008000,  // 12 dark green
        0x008080,  // 13 dark cyan
        0x808000,  // 14 brown
        0xCCCCCC,  // 15 pale gray
    };
    switch (index) {
        case -5: return 0x000000;  // false: all bits off
        case -4: return 0xFFFFFF;  // true: all bits on
        case -3: return kTable[7];  // default foreground is neutral
        case -2: return 0xFFFFFF;  // white
        case -1: return 0x000000;  // black
        default: break;
    }
    if (index >= 0 && index < 16) return kTable[index];
    return kTable[7];
}

}  // namespace vpm
