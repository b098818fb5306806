// What a resource script describes, before it is laid out as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vrc {

struct MenuItem {
    std::string text;  // code page 850 bytes
    uint16_t id = 0;
    uint16_t style = 0;      // MIS_*
    uint16_t attribute = 0;  // MIA_*
    std::vector<MenuItem> submenu;
};

struct Menu {
    uint16_t id = 0;
    std::vector<MenuItem> items;
    std::string file;  // where the resource was written, for messages
    int line = 0;
};

struct DialogItem {
    std::string text;
    uint16_t classNumber = 0;  // predefined class; 0 when className is set
    std::string className;
    uint16_t id = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    std::vector<uint8_t> ctlData;
    bool hasCtlData = false;
};

struct Dialog {
    uint16_t id = 0;
    DialogItem frame;
    std::vector<DialogItem> controls;
    std::string file;
    int line = 0;
};

struct DlgInclude {
    uint16_t id = 0;
    std::string fileName;
    int line = 0;
};

// One resource in script order, pointing into the Script's lists.
struct ResourceRef {
    uint16_t type = 0;
    size_t index = 0;
};

struct Script {
    std::string file;
    std::vector<Menu> menus;
    std::vector<Dialog> dialogs;
    std::vector<DlgInclude> includes;
    std::vector<ResourceRef> order;
};

}  // namespace vrc
