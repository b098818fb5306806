// The binary resource format: the table of resources the resource compiler
// links into a program, and the layouts of the menu and dialog templates in
// it, with their readers. The compiler writes it, the window layer reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

#define RT_MENU 3
#define RT_DIALOG 4
#define RT_DLGINCLUDE 11

namespace vpm {

struct ResourceEntry {
    USHORT type;
    USHORT id;
    const uint8_t* data;
    size_t size;
};

struct ResourceTable {
    const ResourceEntry* entries;
    size_t count;
};

// ---- menu templates -------------------------------------------------------
// A menu template (RT_MENU) is little-endian, 16-bit fields throughout:
//
//   USHORT cb         total size in bytes; equals the resource's size
//   USHORT codepage   850
//   item list         the action bar
//
//   item list:  USHORT cItems, then cItems items back to back
//   item:       USHORT afStyle      MIS_*
//               USHORT afAttribute  MIA_*
//               USHORT id
//               USHORT cchText      the text's length without its zero byte
//               cchText bytes of text (code page 850, no zero byte), then 0
//               when afStyle has MIS_SUBMENU: the submenu's item list
//
// The action bar is list level 1; lists nest at most kMenuMaxDepth levels.
inline constexpr int kMenuMaxDepth = 8;
inline constexpr USHORT kMenuCodepage = 850;

struct MenuItemDef {
    USHORT id = 0;
    USHORT style = 0;      // MIS_*
    USHORT attribute = 0;  // MIA_*
    std::string text;      // code page 850 bytes, "~" before the mnemonic
    std::vector<MenuItemDef> submenu;
};

// The items of the action bar, each with its pulldown. False for bytes that
// are not a well-formed menu template (cb other than size, code page other
// than 850, a count or length running past the end, a text without its
// zero byte, nesting too deep, bytes left over). *bar is written only on
// success.
bool ParseMenuTemplate(const uint8_t* data, size_t size, std::vector<MenuItemDef>* bar);

// ---- dialog templates -----------------------------------------------------
struct DialogItemDef {
    USHORT classNumber = 0;  // 1 frame, 3 button, 5 static, 6 entry field; 0 if named
    std::string className;   // when the class is given by name
    USHORT id = 0;
    std::string text;  // code page 850 bytes
    ULONG style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units, lower-left corner
    USHORT children = 0;
    // Empty when offCtlData is 0xFFFF. Otherwise the bytes from offCtlData up
    // to the next text, class name or control data of any item (or the
    // template's end). A frame's control data is its 32-bit frame-creation
    // flags (FCF_*), little-endian.
    std::vector<uint8_t> ctlData;
};

struct DialogTemplateDef {
    USHORT type = 0;
    USHORT codepage = 0;
    USHORT focusItem = 0xFFFF;      // index of the item to focus, 0xFFFF for none
    std::vector<DialogItemDef> items;  // items[0] is the dialog frame
};

// Reads the DLGTEMPLATE binary form. False for bytes that are not a
// well-formed template (offsets or lengths outside the bytes, and so on).
// The template is the first cbTemplate bytes (cbTemplate <= size); items are
// read from offadlgti in creation order, the first item plus every item's
// cChildren giving their number; every text and class name must end in a
// zero byte inside the template and hold none before it; iItemFocus must be
// 0xFFFF or an item's index. *out is written only on success.
bool ParseDialogTemplate(const uint8_t* data, size_t size, DialogTemplateDef* out);

}  // namespace vpm

// Provided by the program's compiled resources; weak so that a program or a
// test without resources still links.
extern "C" const vpm::ResourceTable* VpmProgramResources() __attribute__((weak));
