// The resource compiler's script reader: what it accepts and how it lays
// it out, and the file:line messages for what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win.h"
#include "platform/window/resources.h"
#include "vrc_script_fixture.h"

namespace {

using restest::InMemoryScripts;

// Feeds small scripts held in memory to the resource compiler and checks what comes out. Accepted
// scripts are compiled to bytes and mostly read back with the runtime's own template parsers, so
// compiler and runtime have to agree on the layout. Refused scripts must yield an RcError with the
// right file, line and message. Dialog() wraps control statements in a fixed frame that includes
// "ids.h", so this header text has to be registered under that name before such a script is
// compiled. The fixture does that for the accepting tests, and the table-driven refusals do it for
// themselves.
const std::string kHeader = "#pragma once\n#define IDD_X 7\n#define IDC_A 71\n#define ALIAS IDC_A\n";

// The controls text is pasted between the frame's BEGIN and END, so it must bring its own
// newlines. With an empty string the whole script is 7 lines long.
std::string Dialog(const std::string& controls, const std::string& frameStyle = "WS_VISIBLE") {
    return "#include \"ids.h\"\nDLGTEMPLATE IDD_X\nBEGIN\n  DIALOG \"\", IDD_X, 1, 2, 3, 4, " + frameStyle +
           "\n  BEGIN\n" + controls + "  END\nEND\n";
}

// gtest builds a new fixture for each test, so files one test registers are never seen by another.
class VrcScript : public testing::Test {
protected:
    void SetUp() override { scripts_.Add("ids.h", kHeader); }

    // The single dialog of a script that must compile.
    vpm::DialogTemplateDef CompileDialog(const std::string& text) {
        std::vector<vrc::CompiledResource> out;
        // Only a placeholder: Compile assigns the caught error over it when it fails and leaves it
        // alone on success.
        vrc::RcError error("", 0, "");
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. A failed compile
        // therefore runs on to the size check below.
        EXPECT_TRUE(scripts_.Compile(text, &out, &error)) << error.Describe();
        vpm::DialogTemplateDef def;
        // Keeps out[0] from being touched when the compile failed and left the vector empty. The
        // default def that is returned has no items, so the callers' ASSERT on the item count
        // stops them as well.
        if (out.size() != 1) {
            ADD_FAILURE() << "expected one resource";
            return def;
        }
        EXPECT_EQ(out[0].type, RT_DIALOG);
        EXPECT_TRUE(vpm::ParseDialogTemplate(out[0].bytes.data(), out[0].bytes.size(), &def));
        return def;
    }

    InMemoryScripts scripts_;
};

// The expression is script text for the compiler under test; the expected value is worked out by
// the C++ compiler from the same named bits.
struct StyleCase {
    const char* expression;
    ULONG expected;
};

// ALIAS takes two expansions, ALIAS to IDC_A to 71. The last entry is the largest value 32 bits
// hold; one more, 0x100000000, is among the refused scripts.
const StyleCase kStyles[] = {
    {"WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER", WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER},
    {"WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MARGIN", WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MARGIN},
    {"WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_PUSHBUTTON", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON},
    {"0x80000000 | 1", 0x80000001},
    {"(WS_VISIBLE | (SS_TEXT)) | 0x4000UL", WS_VISIBLE | SS_TEXT | DT_WORDBREAK},
    {"ALIAS", 71},
    {"0", 0},
    {"4294967295", 0xFFFFFFFF},
};

TEST_F(VrcScript, StyleExpressionsCombineNamedBits) {
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.expression);
        vpm::DialogTemplateDef def = CompileDialog(
            Dialog("    CONTROL \"t\", IDC_A, 0, 0, 1, 1, WC_STATIC, " + std::string(c.expression) + "\n"));
        // Item 0 is the dialog frame and the controls follow in script order, so one control makes
        // two items.
        ASSERT_EQ(def.items.size(), 2u);
        EXPECT_EQ(def.items[1].style, c.expected);
    }
}

TEST_F(VrcScript, ControlFieldsReachTheTemplate) {
    // The coordinates include both ends of the signed 16-bit range, 32767 and -32768, so a field
    // read back as unsigned would show. The second text is two adjacent strings, which the reader
    // joins as C does.
    vpm::DialogTemplateDef def = CompileDialog(Dialog(
        "    CONTROL \"one\", ALIAS, -5, 32767, -32768, 9, WC_ENTRYFIELD, WS_TABSTOP\n"
        "    CONTROL \"two\" \" joined\", DID_CANCEL, 1, 2, 3, 4, WC_BUTTON, BS_PUSHBUTTON\n"));
    ASSERT_EQ(def.items.size(), 3u);
    EXPECT_EQ(def.items[0].classNumber, 1);
    EXPECT_EQ(def.items[0].id, 7);
    // The frame's child count must equal the number of CONTROL statements.
    EXPECT_EQ(def.items[0].children, 2);
    const vpm::DialogItemDef& a = def.items[1];
    EXPECT_EQ(a.classNumber, 6);
    EXPECT_EQ(a.id, 71);
    EXPECT_EQ(a.text, "one");
    EXPECT_EQ(a.x, -5);
    EXPECT_EQ(a.y, 32767);
    EXPECT_EQ(a.cx, -32768);
    EXPECT_EQ(a.cy, 9);
    EXPECT_EQ(a.style, WS_TABSTOP);
    EXPECT_EQ(def.items[2].classNumber, 3);
    EXPECT_EQ(def.items[2].id, DID_CANCEL);
    EXPECT_EQ(def.items[2].text, "two joined");
}

TEST_F(VrcScript, StringEscapesGiveTheirBytes) {
    // After C++ has taken its own escapes, the script reads \x7Fa\x9f\\\"\t. A hex escape in a
    // script takes exactly two digits, so the "a" after \x7F is a letter of its own.
    vpm::DialogTemplateDef def = CompileDialog(
        Dialog("    CONTROL \"\\x7Fa\\x9f\\\\\\\"\\t\", IDC_A, 0, 0, 1, 1, WC_STATIC, 0\n"));
    ASSERT_EQ(def.items.size(), 2u);
    // C++ hex escapes run on as long as hex digits follow, so the literal is split to keep "a" out
    // of \x7F. The expected bytes are 7F 61 9F 5C 22 09.
    EXPECT_EQ(def.items[1].text, std::string("\x7F" "a" "\x9F" "\\\"\t"));
}

TEST_F(VrcScript, NamedClassesAndFrameFlagsRoundTrip) {
    // Uses braces in place of BEGIN and END, and plain numbers for ids, so it needs no header.
    std::string text =
        "DLGTEMPLATE 9 {\n DIALOG \"Title\", 9, 0, 0, 10, 10, FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU {\n"
        "  CONTROL \"x\", 1, 0, 0, 1, 1, \"MyClass\", WS_VISIBLE\n"
        "  CONTROL \"y\", 2, 0, 0, 1, 1, WC_STATIC, SS_TEXT\n }\n}\n";
    vpm::DialogTemplateDef def = CompileDialog(text);
    ASSERT_EQ(def.items.size(), 3u);
    EXPECT_EQ(def.items[0].text, "Title");
    const ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
    // The frame flags travel as the frame's control data: four bytes, lowest first. Both flags
    // used here lie in the lowest byte, so the other three are zero.
    EXPECT_EQ(def.items[0].ctlData, (std::vector<uint8_t>{static_cast<uint8_t>(flags), 0, 0, 0}));
    EXPECT_EQ(def.items[1].className, "MyClass");
    // A class given by name leaves the class number at 0; a WC_ constant gives a number, as the
    // next item shows.
    EXPECT_EQ(def.items[1].classNumber, 0);
    EXPECT_EQ(def.items[1].text, "x");
    EXPECT_TRUE(def.items[1].ctlData.empty());
    EXPECT_EQ(def.items[2].classNumber, 5);
    EXPECT_EQ(def.items[2].text, "y");
}

TEST_F(VrcScript, MenusRoundTripThroughTheRuntimeParser) {
    // The first SUBMENU and the "plain" item leave out style and attribute to test the defaults,
    // and the inner submenu uses braces inside a BEGIN block to show that the two forms mix.
    std::string text =
        "MENU 5\nBEGIN\n"
        "  SUBMENU \"~A\", 1\n  BEGIN\n"
        "    MENUITEM \"x\", 11, MIS_TEXT, MIA_CHECKED | MIA_DISABLED\n"
        "    MENUITEM SEPARATOR\n"
        "    SUBMENU \"deeper\", 12, MIS_TEXT, MIA_DISABLED\n    {\n      MENUITEM \"leaf\", 121\n    }\n"
        "  END\n"
        "  MENUITEM \"plain\", 2\n"
        "END\n";
    std::vector<vrc::CompiledResource> out;
    vrc::RcError error("", 0, "");
    ASSERT_TRUE(scripts_.Compile(text, &out, &error)) << error.Describe();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, RT_MENU);
    EXPECT_EQ(out[0].id, 5);
    std::vector<vpm::MenuItemDef> bar;
    ASSERT_TRUE(vpm::ParseMenuTemplate(out[0].bytes.data(), out[0].bytes.size(), &bar));
    ASSERT_EQ(bar.size(), 2u);
    // No style was written, so MIS_TEXT is the default, and the SUBMENU statement adds MIS_SUBMENU
    // by itself. A script that puts that bit on a MENUITEM is refused.
    EXPECT_EQ(bar[0].style, MIS_TEXT | MIS_SUBMENU);
    ASSERT_EQ(bar[0].submenu.size(), 3u);
    EXPECT_EQ(bar[0].submenu[0].attribute, MIA_CHECKED | MIA_DISABLED);
    EXPECT_EQ(bar[0].submenu[1].style, MIS_SEPARATOR);
    EXPECT_EQ(bar[0].submenu[2].style, MIS_TEXT | MIS_SUBMENU);
    EXPECT_EQ(bar[0].submenu[2].attribute, MIA_DISABLED);
    ASSERT_EQ(bar[0].submenu[2].submenu.size(), 1u);
    EXPECT_EQ(bar[0].submenu[2].submenu[0].text, "leaf");
    EXPECT_EQ(bar[0].submenu[2].submenu[0].id, 121);
    EXPECT_EQ(bar[1].text, "plain");
    EXPECT_EQ(bar[1].style, MIS_TEXT);
    EXPECT_TRUE(bar[1].submenu.empty());
}

TEST_F(VrcScript, ResourcesKeepScriptOrderAndIncludesFollowSearchDirectories) {
    // The header exists only under inc, so the include can be resolved only through the search
    // directory.
    scripts_.Add("inc/deep.h", "#define DEEP 42\n");
    scripts_.Add("main.rc", "#include \"deep.h\"\nDLGINCLUDE DEEP \"deep.h\"\nMENU 1 BEGIN MENUITEM \"a\", 1 END\n");
    std::vector<std::string> read;
    // Calls the parser directly because the fixture's Compile passes neither include directories
    // nor a list for the files read.
    vrc::Script script = vrc::ParseScript("main.rc", scripts_.Options({"inc"}), &read);
    std::vector<vrc::CompiledResource> out = vrc::CompileScript(script);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, RT_DLGINCLUDE);
    EXPECT_EQ(out[0].id, 42);
    // DLGINCLUDE stores the name as written, with a closing zero byte, and not the path where the
    // header was found.
    EXPECT_EQ(out[0].bytes, (std::vector<uint8_t>{'d', 'e', 'e', 'p', '.', 'h', 0}));
    EXPECT_EQ(out[1].type, RT_MENU);
    // Files are listed in the order read, under the path that worked. DLGINCLUDE only names its
    // file, so deep.h is listed once.
    EXPECT_EQ(read, (std::vector<std::string>{"main.rc", "inc/deep.h"}));
}

// A chain of plain definitions, each in terms of the one before: only a
// macro met again inside its own expansion is a loop.
std::string MacroChain(int length, bool closeTheLoop) {
    // M0 is either the number that ends the chain or a reference to the topmost macro, which
    // closes the loop.
    std::string text = closeTheLoop ? "#define M0 M" + std::to_string(length - 1) + "\n" : "#define M0 7\n";
    // For length 3 without a loop this gives M0 as 7, M1 as (M0) and M2 as (M1), so MENU M2
    // expands to ((7)), which is id 7.
    for (int i = 1; i < length; ++i) text += "#define M" + std::to_string(i) + " (M" + std::to_string(i - 1) + ")\n";
    return text + "MENU M" + std::to_string(length - 1) + " BEGIN END\n";
}

TEST_F(VrcScript, LongChainsOfMacrosExpandAndOnlyALoopIsOne) {
    scripts_.Add("chain.rc", MacroChain(33, false));
    std::vector<vrc::CompiledResource> out = vrc::CompileScript(vrc::ParseScript("chain.rc", scripts_.Options(), nullptr));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, 7);
    // The loop of 40 stays well under the 256 levels, so it must be recognised as a loop and not
    // merely run into the depth limit. The chain of 300 has no loop and must hit the limit
    // instead.
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"itself", "#define A A\nMENU A BEGIN END\n", "'A' is defined in terms of itself"},
        {"a loop of 40", MacroChain(40, true), "is defined in terms of itself"},
        {"a chain deeper than the limit", MacroChain(300, false), "macros nested too deeply (more than 256 levels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adding under the same name replaces the text of the previous case.
        scripts_.Add("bad.rc", c.text);
        try {
            vrc::ParseScript("bad.rc", scripts_.Options(), nullptr);
            // Reached only if the parser did not throw. Macros are expanded while parsing, so
            // CompileScript is not needed to provoke the error.
            ADD_FAILURE() << "accepted";
        } catch (const vrc::RcError& e) {
            EXPECT_NE(e.Describe().find(c.message), std::string::npos) << e.Describe();
        }
    }
}

TEST_F(VrcScript, AnIncludeThatCannotBeReadStopsTheSearchAtItsLine) {
    // The folder beside the script shadows the header in the search
    // directory: the name is there, so it is an error, not a miss.
    scripts_.AddUnusable("deep.h", "it is a directory, not a file");
    scripts_.Add("inc/deep.h", "#define DEEP 42\n");
    scripts_.Add("main.rc", "\n#include \"deep.h\"\nMENU 1 BEGIN END\n");
    try {
        vrc::ParseScript("main.rc", scripts_.Options({"inc"}));
        ADD_FAILURE() << "the unusable header was skipped";
    } catch (const vrc::RcError& e) {
        EXPECT_EQ(e.Describe(), "main.rc:2: error: cannot include 'deep.h': it is a directory, not a file");
    }

    scripts_.AddUnusable("sub/main.rc", "it is not a regular file");
    try {
        vrc::ParseScript("sub/main.rc", scripts_.Options());
        ADD_FAILURE() << "the unusable script was read";
    } catch (const vrc::RcError& e) {
        // No line of any script is to blame when the script itself cannot be read, so the message
        // has the file name but no line number.
        EXPECT_EQ(e.Describe(), "sub/main.rc: error: cannot read the file: it is not a regular file");
    }
}

// ---- refused scripts -------------------------------------------------------

struct BadScript {
    // The name labels the case in the output and, once cleaned up, becomes part of the test's
    // name.
    const char* name;
    std::string text;
    const char* file;
    int line;
    const char* message;  // part of the message
};

std::string Controls(const std::string& body) { return Dialog(body); }  // lines 1-5 are fixed; controls from 6

const std::vector<BadScript>& BadScripts() {
    static const std::vector<BadScript> cases = {
        {"unknown name", Controls("    CONTROL \"a\", NOPE, 0, 0, 1, 1, WC_STATIC, 0\n"), "main.rc", 6,
         "unknown name 'NOPE'"},
        {"unknown statement", "\n\nSTRINGTABLE\n", "main.rc", 3, "expected MENU, DLGTEMPLATE or DLGINCLUDE"},
        {"unterminated string", "MENU 1\nBEGIN\n MENUITEM \"abc, 1\nEND\n", "main.rc", 3, "unterminated string"},
        {"unknown escape", "MENU 1 BEGIN MENUITEM \"a\\q\", 1 END\n", "main.rc", 1, "unknown escape"},
        {"short hex escape", "MENU 1 BEGIN MENUITEM \"\\x7\", 1 END\n", "main.rc", 1, "exactly two hexadecimal"},
        {"zero byte escape", "MENU 1 BEGIN MENUITEM \"a\\x00\", 1 END\n", "main.rc", 1, "zero byte"},
        {"raw non-ASCII byte", "MENU 1 BEGIN\nMENUITEM \"\xC3\xA9\", 1 END\n", "main.rc", 2, "byte 0xC3"},
        {"missing comma", Controls("    CONTROL \"a\" IDC_A, 0, 0, 1, 1, WC_STATIC, 0\n"), "main.rc", 6,
         "expected ','"},
        {"number as class", Controls("\n    CONTROL \"a\", IDC_A, 0, 0, 1, 1, 5, 0\n"), "main.rc", 7,
         "expected a window class"},
        {"coordinate out of range", Controls("    CONTROL \"a\", IDC_A, 40000, 0, 1, 1, WC_STATIC, 0\n"), "main.rc", 6,
         "x 40000 is out of range"},
        {"negative id", Controls("    CONTROL \"a\", -1, 0, 0, 1, 1, WC_STATIC, 0\n"), "main.rc", 6,
         "window id -1 is out of range"},
        {"id too large", "MENU 70000 BEGIN END\n", "main.rc", 1, "resource id 70000 is out of range"},
        {"negative style", Controls("    CONTROL \"a\", 1, 0, 0, 1, 1, WC_STATIC, -WS_VISIBLE\n"), "main.rc", 6,
         "style"},
        {"number too large", "MENU 0x100000000 BEGIN END\n", "main.rc", 1, "number too large"},
        {"octal number", "MENU 010 BEGIN END\n", "main.rc", 1, "leading zero"},
        {"duplicate dialog", Dialog("") + Dialog(""), "main.rc", 9, "already defined"},
        {"missing END", "MENU 1\nBEGIN\n  MENUITEM \"a\", 1\n", "main.rc", 4, "the end of the file"},
        {"missing include", "\n#include \"absent.h\"\n", "main.rc", 2, "cannot find included file 'absent.h'"},
        {"conditional directive", "#ifdef X\n", "main.rc", 1, "unsupported directive '#ifdef'"},
        {"directive mid-line", "MENU 1 #define X 1\n", "main.rc", 1, "'#' must start a line"},
        {"macro redefined", "#define A 1\n#define A 2\n", "main.rc", 2, "'A' redefined differently"},
        {"macro without value", "#define EMPTY\nMENU EMPTY BEGIN END\n", "main.rc", 2, "defined without a value"},
        {"macro loop", "#define A B\n#define B A\nMENU A BEGIN END\n", "main.rc", 3, "in terms of itself"},
        {"macro with parameters", "#define F(x) x\n", "main.rc", 1, "parameters"},
        {"macro with trailing junk", "#define A 1 2\nMENU A BEGIN END\n", "main.rc", 2, "not a plain expression"},
        {"dialog in a dialog", Controls("    DIALOG \"\", 1, 0, 0, 1, 1, 0\n"), "main.rc", 6, "inside a dialog"},
        {"submenu style on an item", "MENU 1 BEGIN\n MENUITEM \"a\", 1, MIS_SUBMENU\nEND\n", "main.rc", 2,
         "cannot have MIS_SUBMENU"},
        {"unterminated comment", "\n/* never closed\nMENU 1\n", "main.rc", 2, "unterminated comment"},
        {"line continuation", "#define A 1 \\\n", "main.rc", 1, "continuation"},
        {"unexpected character", "MENU 1 BEGIN MENUITEM \"a\", 1 + 2 END\n", "main.rc", 1, "unexpected character '+'"},
        {"empty class name", Controls("    CONTROL \"a\", 1, 0, 0, 1, 1, \"\", 0\n"), "main.rc", 6,
         "class name cannot be empty"},
        {"empty dlginclude", "DLGINCLUDE 1 \"\"\n", "main.rc", 1, "needs a file name"},
        {"expression nested too deeply", "MENU " + std::string(300, '(') + "1" + std::string(300, ')') + " BEGIN END\n",
         "main.rc", 1, "nested too deeply"},
        {"error inside a header", "#include \"broken.h\"\n", "broken.h", 2, "unsupported directive '#if'"},
        {"header including itself", "#include \"self.h\"\n", "self.h", 1, "nested too deeply"},
    };
    return cases;
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BadScript. It
// makes failures show the case's name instead of a dump of the struct's bytes.
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

class VrcRefuses : public testing::TestWithParam<BadScript> {};

TEST_P(VrcRefuses, WithFileLineAndReason) {
    const BadScript& c = GetParam();
    InMemoryScripts scripts;
    scripts.Add("ids.h", kHeader);
    scripts.Add("broken.h", "#define OK 1\n#if OK\n");
    scripts.Add("self.h", "#include \"self.h\"\n");
    std::vector<vrc::CompiledResource> out;
    vrc::RcError error("", 0, "");
    // The error is filled in only on failure, so going on after an accepted script would just
    // compare the placeholder.
    ASSERT_FALSE(scripts.Compile(c.text, &out, &error));
    EXPECT_EQ(error.file(), c.file);
    EXPECT_EQ(error.line(), c.line);
    EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.Describe();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with, for example, "main.rc:6: error: ".
    EXPECT_EQ(error.Describe().rfind(std::string(c.file) + ":" + std::to_string(c.line) + ": error: ", 0), 0u)
        << error.Describe();
}

INSTANTIATE_TEST_SUITE_P(Scripts, VrcRefuses, testing::ValuesIn(BadScripts()),
                         [](const testing::TestParamInfo<BadScript>& pi) {
                             // gtest allows only letters, digits and underscores in test names and
                             // requires them to be unique. "missing END" becomes "missing_END", so
                             // two case names must differ in more than their spaces and
                             // punctuation.
                             std::string name;
                             for (const char* p = pi.param.name; *p; ++p)
                                 name += (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ? *p : '_';
                             return name;
                         });

TEST(VrcLimits, RefusesTemplatesBeyondSixteenBitOffsetsAndNestingBeyondTheLimit) {
    InMemoryScripts scripts;
    std::vector<vrc::CompiledResource> out;
    vrc::RcError error("", 0, "");

    std::string big = "\n\nDLGTEMPLATE 1 BEGIN DIALOG \"\", 1, 0, 0, 1, 1, 0 BEGIN\n";
    const std::string text(200, 'x');
    // 400 texts of 200 characters are 80,000 bytes, more than a 16-bit offset can reach (65,535).
    for (int i = 0; i < 400; ++i) big += "CONTROL \"" + text + "\", 1, 0, 0, 1, 1, WC_STATIC, 0\n";
    big += "END END\n";
    ASSERT_FALSE(scripts.Compile(big, &out, &error));
    EXPECT_EQ(error.line(), 3);
    EXPECT_NE(std::string(error.what()).find("16 bits"), std::string::npos) << error.Describe();

    // The menu bar counts as the first level, so only levels - 1 submenus are opened. nested(1)
    // puts the leaf on the bar itself, and nested(2) puts it in one submenu.
    auto nested = [](int levels) {
        std::string s = "MENU 1 BEGIN\n";
        for (int i = 1; i < levels; ++i) s += "SUBMENU \"s\", 1 BEGIN\n";
        s += "MENUITEM \"leaf\", 2\n";
        for (int i = 1; i < levels; ++i) s += "END\n";
        return s + "END\n";
    };
    // The deepest menu allowed must pass both the compiler and the runtime parser; one level more
    // must already be refused by the compiler, so that it never emits a menu the runtime would
    // reject for its depth.
    ASSERT_TRUE(scripts.Compile(nested(vpm::kMenuMaxDepth), &out, &error)) << error.Describe();
    std::vector<vpm::MenuItemDef> bar;
    EXPECT_TRUE(vpm::ParseMenuTemplate(out[0].bytes.data(), out[0].bytes.size(), &bar));
    ASSERT_FALSE(scripts.Compile(nested(vpm::kMenuMaxDepth + 1), &out, &error));
    EXPECT_NE(std::string(error.what()).find("nested deeper"), std::string::npos) << error.Describe();
}

}  // namespace
