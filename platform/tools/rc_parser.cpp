/*
 * Reads a resource script by recursive descent over the preprocessor's tokens and fills a Script.
 * ParseScript opens the file and Parser::Run takes one resource after another until the End token.
 * Each resource is built in a local variable and joins the Script only when it is complete and its
 * id has proved new for its type. Numbers are evaluated on the spot as 64-bit values, with macro
 * names looked up and expanded here, and are then checked against the range of their field. The
 * first fault throws an RcError, which abandons the whole parse.
 */
#include "rc_parser.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/base/resource_format.h"
#include "platform/win.h"
#include "rc_error.h"
#include "rc_symbols.h"

namespace vrc {
namespace {

// A macro's value may name other macros; this bounds a chain that loops.
// Macros whose values name other macros, one within the next: a long
// plain chain is fine, and only this bounds the parser's recursion.
constexpr int kMaxMacroDepth = 256;
// Bounds '(' and '-' nesting, so no input can exhaust the stack.
constexpr int kMaxNesting = 256;

class Parser {
public:
    Parser(Preprocessor& pp, Script& script) : pp_(pp), script_(script) {}

    void Run() {
        for (;;) {
            Token t = pp_.Next();
            if (t.kind == TokenKind::End) return;
            if (IsKeyword(t, "MENU")) {
                ParseMenu(t);
            } else if (IsKeyword(t, "DLGTEMPLATE")) {
                ParseDlgTemplate(t);
            } else if (IsKeyword(t, "DLGINCLUDE")) {
                ParseDlgInclude(t);
            } else {
                Fail(t, "expected MENU, DLGTEMPLATE or DLGINCLUDE, found " + DescribeToken(t));
            }
        }
    }

private:
    static bool IsKeyword(const Token& t, const char* word) {
        return t.kind == TokenKind::Identifier && t.text == word;
    }

    // Dereferences the token's file, so it needs a token that has one; endOfMacro_ does not.
    [[noreturn]] static void Fail(const Token& at, const std::string& message) {
        throw RcError(*at.file, at.line, message);
    }

    Token Expect(TokenKind kind, const char* what) {
        Token t = pp_.Next();
        if (t.kind != kind) Fail(t, std::string("expected ") + what + ", found " + DescribeToken(t));
        return t;
    }

    void ExpectComma() { Expect(TokenKind::Comma, "','"); }

    // Optional fields hang on this: without a comma nothing is consumed and the caller keeps its
    // default.
    bool TakeComma() {
        if (pp_.Peek().kind != TokenKind::Comma) return false;
        pp_.Next();
        return true;
    }

    void ExpectBegin() {
        Token t = pp_.Next();
        if (!IsKeyword(t, "BEGIN") && t.kind != TokenKind::LBrace)
            Fail(t, "expected BEGIN, found " + DescribeToken(t));
    }

    // The end of the input does not count as an end here. An unclosed list therefore goes on to
    // its loop's next read, which fails on the End token instead of looping.
    bool AtEnd() {
        const Token& t = pp_.Peek();
        return IsKeyword(t, "END") || t.kind == TokenKind::RBrace;
    }

    std::string ParseString() {
        Token t = Expect(TokenKind::String, "a string");
        std::string text = std::move(t.text);
        while (pp_.Peek().kind == TokenKind::String) text += pp_.Next().text;
        return text;
    }

    // ---- expressions: term { '|' term }, term: number | name | -term | (expr)

    struct TokenCursor {
        const std::vector<Token>* tokens;  // null: read from the preprocessor
        size_t pos = 0;
    };

    // Past a macro's last token this yields endOfMacro_, whose kind End is neither a pipe nor the
    // start of a term. An expression thus stops at the edge of the body and never reads on into
    // the script.
    const Token& PeekIn(TokenCursor& c) {
        if (!c.tokens) return pp_.Peek();
        if (c.pos < c.tokens->size()) return (*c.tokens)[c.pos];
        return endOfMacro_;
    }

    Token NextIn(TokenCursor& c) {
        if (!c.tokens) return pp_.Next();
        if (c.pos < c.tokens->size()) return (*c.tokens)[c.pos++];
        return endOfMacro_;
    }

    // Joins terms from left to right, so 1 | 2 | 4 gives 7. The site is the token blamed for
    // faults inside a macro body, and depth is the number of macros entered so far.
    int64_t Expression(TokenCursor& c, const Token& site, int depth) {
        int64_t value = Term(c, site, depth);
        while (PeekIn(c).kind == TokenKind::Pipe) {
            NextIn(c);
            value |= Term(c, site, depth);
        }
        return value;
    }

    int64_t Term(TokenCursor& c, const Token& site, int depth) {
        Token t = NextIn(c);
        // A fault in a macro's value is reported where the script uses the macro, not where it is
        // defined.
        const Token& where = c.tokens ? site : t;
        if (t.kind == TokenKind::Minus || t.kind == TokenKind::LParen) {
            // The count runs on through macro bodies, because they are evaluated on the same call
            // stack. A throw leaves it raised, which does no harm as the parser is not used again.
            if (nesting_ >= kMaxNesting) Fail(where, "expression nested too deeply");
            ++nesting_;
            int64_t v = Nested(t, c, site, depth);
            --nesting_;
            return v;
        }
        switch (t.kind) {
            case TokenKind::Number: return static_cast<int64_t>(t.number);
            case TokenKind::Identifier: return Name(t, where, depth);
            default: Fail(where, "expected a number or a name, found " + DescribeToken(t));
        }
    }

    int64_t Nested(const Token& t, TokenCursor& c, const Token& site, int depth) {
        // Minus takes a single term: -1 | 4 is (-1) | 4, which is -1, while -(1 | 4) is -5.
        if (t.kind == TokenKind::Minus) return -Term(c, site, depth);
        int64_t v = Expression(c, site, depth);
        Token close = NextIn(c);
        if (close.kind != TokenKind::RParen) Fail(c.tokens ? site : close, "expected ')', found " + DescribeToken(close));
        return v;
    }

    // A macro's value is evaluated as an expression of its own, not pasted in as text. With X
    // defined as 1 | 2, -X is -3, where pasting would give (-1) | 2, which is -1. A macro also
    // hides a platform constant of the same name.
    int64_t Name(const Token& name, const Token& site, int depth) {
        if (const Macro* macro = pp_.FindMacro(name.text)) {
            if (macro->body.empty()) Fail(site, "'" + name.text + "' is defined without a value");
            // The macros being expanded, outermost first: meeting one of
            // them again is a loop, however long the way round.
            if (std::find(expanding_.begin(), expanding_.end(), name.text) != expanding_.end())
                Fail(site, "'" + name.text + "' is defined in terms of itself");
            // A name written in the script has depth 0, so a chain of 256 macros passes and the
            // 257th fails.
            if (depth >= kMaxMacroDepth)
                Fail(site, "macros nested too deeply (more than " + std::to_string(kMaxMacroDepth) + " levels) at '" +
                               name.text + "'");
            // This cursor reads only the macro's own tokens, so the preprocessor does not advance
            // while the macro pointer is in use.
            TokenCursor inner{&macro->body, 0};
            expanding_.push_back(name.text);
            int64_t v = Expression(inner, site, depth + 1);
            expanding_.pop_back();
            // Expression stops at the first token it cannot use. A body of 1 2 leaves pos at 1
            // with a size of 2 and is refused.
            if (inner.pos != macro->body.size())
                Fail(site, "the value of '" + name.text + "' is not a plain expression");
            return v;
        }
        if (auto v = FindPlatformSymbol(name.text)) return *v;
        Fail(site, "unknown name '" + name.text + "'");
    }

    // The first token is copied out before the expression consumes it, so that a later range error
    // can point at where the value starts.
    int64_t Value(Token* where = nullptr) {
        if (where) *where = pp_.Peek();
        TokenCursor c{nullptr, 0};
        Token site = pp_.Peek();
        return Expression(c, site, 0);
    }

    // Compares the full 64-bit value before U16, S16 or U32 narrows it, so those casts lose
    // nothing. A style of -1 is refused; all bits set has to be written 0xFFFFFFFF.
    int64_t Ranged(const char* what, int64_t lo, int64_t hi) {
        Token at;
        int64_t v = Value(&at);
        if (v < lo || v > hi)
            Fail(at, std::string(what) + " " + std::to_string(v) + " is out of range (" + std::to_string(lo) +
                         " to " + std::to_string(hi) + ")");
        return v;
    }

    uint16_t U16(const char* what) { return static_cast<uint16_t>(Ranged(what, 0, 0xFFFF)); }
    int16_t S16(const char* what) { return static_cast<int16_t>(Ranged(what, -32768, 32767)); }
    uint32_t U32(const char* what) { return static_cast<uint32_t>(Ranged(what, 0, 0xFFFFFFFF)); }

    // ---- resources --------------------------------------------------------

    void Register(const Token& at, uint16_t type, uint16_t id, size_t index) {
        // Ids have to be unique only within a type: a menu and a dialog may both be 1.
        if (!ids_.insert({type, id}).second)
            Fail(at, "a resource of this type with id " + std::to_string(id) + " is already defined");
        script_.order.push_back({type, index});
    }

    void ParseMenu(const Token& keyword) {
        Menu menu;
        // Kept for each menu because the size errors of the encoder are raised later, when the
        // tokens are gone.
        menu.file = *keyword.file;
        menu.line = keyword.line;
        Token at = pp_.Peek();
        menu.id = U16("resource id");
        ExpectBegin();
        menu.items = ParseMenuItems(1);
        // The list's size before the push_back is the index the menu is about to get, so Register
        // has to come first. The token at is the start of the id, where a duplicate is reported.
        Register(at, RT_MENU, menu.id, script_.menus.size());
        script_.menus.push_back(std::move(menu));
    }

    // Reads the items up to and including the closing END; the caller has already taken the BEGIN.
    // An empty list is accepted.
    std::vector<MenuItem> ParseMenuItems(int depth) {
        std::vector<MenuItem> items;
        while (!AtEnd()) {
            Token t = pp_.Next();
            bool submenu = IsKeyword(t, "SUBMENU");
            if (!submenu && !IsKeyword(t, "MENUITEM"))
                Fail(t, "expected MENUITEM, SUBMENU or END, found " + DescribeToken(t));
            MenuItem item;
            if (!submenu && IsKeyword(pp_.Peek(), "SEPARATOR")) {
                pp_.Next();
                // A separator has no further fields, so its text stays empty and its id and
                // attribute stay 0.
                item.style = MIS_SEPARATOR;
                items.push_back(std::move(item));
                continue;
            }
            item.text = ParseString();
            ExpectComma();
            item.id = U16("menu item id");
            // Only a default: a written style replaces it and does not add to it.
            item.style = MIS_TEXT;
            if (TakeComma()) {
                Token at = pp_.Peek();
                item.style = U16("menu item style");
                // The encoder writes a nested list after any item with this bit, so a plain item
                // must not carry it.
                if (!submenu && (item.style & MIS_SUBMENU))
                    Fail(at, "a MENUITEM cannot have MIS_SUBMENU; write SUBMENU with its items");
                if (TakeComma()) item.attribute = U16("menu item attribute");
            }
            if (submenu) {
                // The outermost list has depth 1, so lists nest at most kMenuMaxDepth deep. This
                // also bounds the recursion here and in the encoder.
                if (depth >= vpm::kMenuMaxDepth)
                    Fail(t, "submenus nested deeper than " + std::to_string(vpm::kMenuMaxDepth) + " levels");
                // Added after the written style was read, so a SUBMENU carries the bit whatever
                // the script gives.
                item.style |= MIS_SUBMENU;
                ExpectBegin();
                item.submenu = ParseMenuItems(depth + 1);
            }
            items.push_back(std::move(item));
        }
        pp_.Next();  // END
        return items;
    }

    // Takes the comma before the id and also the one after cy, so the caller goes straight on to
    // the style of a frame or the class of a control.
    DialogItem ParseItemGeometry(DialogItem item) {
        ExpectComma();
        item.id = U16("window id");
        ExpectComma();
        item.x = S16("x");
        ExpectComma();
        item.y = S16("y");
        ExpectComma();
        item.cx = S16("cx");
        ExpectComma();
        item.cy = S16("cy");
        ExpectComma();
        return item;
    }

    void ParseClass(DialogItem& item) {
        if (pp_.Peek().kind == TokenKind::String) {
            Token at = pp_.Peek();
            item.className = ParseString();
            if (item.className.empty()) Fail(at, "a class name cannot be empty");
            return;
        }
        Token at;
        int64_t v = Value(&at);
        // Taking the tag off leaves a class number from 1 to 0xFFFF. Zero is refused, since the
        // model uses it for a class given by name.
        if (v < kClassNumberTag + 1 || v > kClassNumberTag + 0xFFFF)
            Fail(at, "expected a window class (WC_... or a class name in quotes)");
        item.classNumber = static_cast<uint16_t>(v - kClassNumberTag);
    }

    void ParseDlgTemplate(const Token& keyword) {
        Dialog dialog;
        dialog.file = *keyword.file;
        dialog.line = keyword.line;
        Token at = pp_.Peek();
        dialog.id = U16("resource id");
        ExpectBegin();

        Token frameKeyword = pp_.Next();
        if (!IsKeyword(frameKeyword, "DIALOG")) Fail(frameKeyword, "expected DIALOG, found " + DescribeToken(frameKeyword));
        DialogItem frame;
        frame.text = ParseString();
        frame = ParseItemGeometry(std::move(frame));
        frame.classNumber = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(WC_FRAME) & 0xFFFF);
        frame.style = U32("style");
        // A frame always carries its creation flags as control data; none
        // written means none set.
        uint32_t flags = TakeComma() ? U32("frame-creation flags") : 0;
        frame.hasCtlData = true;
        // Lowest byte first, as in the rest of the template: 0x1234 becomes 34 12 00 00.
        for (int i = 0; i < 4; ++i) frame.ctlData.push_back(static_cast<uint8_t>(flags >> (8 * i)));
        dialog.frame = std::move(frame);

        ExpectBegin();
        while (!AtEnd()) {
            Token t = pp_.Next();
            if (IsKeyword(t, "DIALOG")) Fail(t, "a dialog inside a dialog is not supported");
            if (!IsKeyword(t, "CONTROL")) Fail(t, "expected CONTROL or END, found " + DescribeToken(t));
            DialogItem item;
            item.text = ParseString();
            item = ParseItemGeometry(std::move(item));
            ParseClass(item);
            ExpectComma();
            item.style = U32("style");
            dialog.controls.push_back(std::move(item));
        }
        pp_.Next();  // END of the dialog's items
        // This second END closes the DLGTEMPLATE. A template holds one DIALOG, so another one
        // after the first fails here.
        Token close = pp_.Next();
        if (!IsKeyword(close, "END") && close.kind != TokenKind::RBrace)
            Fail(close, "expected END after the dialog, found " + DescribeToken(close));

        Register(at, RT_DIALOG, dialog.id, script_.dialogs.size());
        script_.dialogs.push_back(std::move(dialog));
    }

    void ParseDlgInclude(const Token& keyword) {
        DlgInclude inc;
        inc.line = keyword.line;
        Token at = pp_.Peek();
        inc.id = U16("resource id");
        Token name = pp_.Peek();
        inc.fileName = ParseString();
        if (inc.fileName.empty()) Fail(name, "DLGINCLUDE needs a file name");
        Register(at, RT_DLGINCLUDE, inc.id, script_.includes.size());
        script_.includes.push_back(std::move(inc));
    }

    Preprocessor& pp_;
    Script& script_;
    // Pairs of type and id registered so far.
    std::set<std::pair<uint16_t, uint16_t>> ids_;
    // Stays default-constructed: kind End and no file.
    Token endOfMacro_;
    int nesting_ = 0;
    std::vector<std::string> expanding_;  // the macros being expanded, outermost first
};

}  // namespace

Script ParseScript(const std::string& path, const ParseOptions& options, std::vector<std::string>* filesRead) {
    Preprocessor pp(options.reader, options.includeDirs);
    Script script;
    script.file = path;
    // Has to come before Run, which takes its first token from the opened script.
    pp.Open(path);
    Parser parser(pp, script);
    parser.Run();
    // Reached only when the parse succeeds; after a throw the caller's list is unchanged.
    if (filesRead) *filesRead = pp.FilesRead();
    return script;
}

}  // namespace vrc
