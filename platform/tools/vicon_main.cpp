// vicon: turns the program's PNG icons into a C++ source, so the binary
// carries the artwork it installs and shows it without reading a file or
// decoding a PNG at start.
//
//   vicon -o OUT.cpp ICON.png...
//
// Each icon becomes its width, height and pels as 0xAARRGGBB words, in the
// order given.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Icon {
    unsigned width = 0, height = 0;
    std::vector<uint32_t> argb;
};

bool readPng(const char* path, Icon* icon) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    // Blue, green, red, alpha in memory: one 0xAARRGGBB word a pel on the
    // little-endian machines and in the words we write out.
    image.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    icon->width = image.width;
    icon->height = image.height;
    icon->argb.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < icon->argb.size(); i++) {
        const png_byte* p = &bytes[i * 4];
        icon->argb[i] = uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[1], "-o") != 0) {
        std::fprintf(stderr, "usage: vicon -o OUT.cpp ICON.png...\n");
        return 2;
    }
    std::vector<Icon> icons;
    for (int i = 3; i < argc; i++) {
        Icon icon;
        if (!readPng(argv[i], &icon)) {
            std::fprintf(stderr, "vicon: cannot read %s as a PNG image\n", argv[i]);
            return 1;
        }
        icons.push_back(std::move(icon));
    }
    std::ofstream out(argv[2]);
    out << "// Made by vicon from the program's PNG icons; do not edit.\n"
           "#include \"platform/drivers/display/program_icon.h\"\n\n"
           "namespace vpm::display {\n\nnamespace {\n";
    for (size_t n = 0; n < icons.size(); n++) {
        out << "const uint32_t kPels" << n << "[] = {";
        for (size_t i = 0; i < icons[n].argb.size(); i++) {
            if (i % 8 == 0) out << "\n   ";
            char word[16];
            std::snprintf(word, sizeof word, " 0x%08X,", icons[n].argb[i]);
            out << word;
        }
        out << "\n};\n";
    }
    out << "const ProgramIcon kIcons[] = {\n";
    for (size_t n = 0; n < icons.size(); n++)
        out << "    {" << icons[n].width << ", " << icons[n].height << ", kPels" << n << "},\n";
    out << "};\n\n}  // namespace\n\n"
           "std::span<const ProgramIcon> ProgramIcons() { return kIcons; }\n\n"
           "}  // namespace vpm::display\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "vicon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
