/*
 * Reads one token at a time from a text held elsewhere. Next skips blanks and comments, then
 * chooses by the first character which helper consumes the token. Position, line number and the
 * at-line-start flag are shared by them all, so a helper must leave pos_ just past what it took.
 * Malformed input throws an RcError with the current line, and at the end of the text Next keeps
 * returning End.
 */
#include "rc_lexer.h"

#include <cstdio>

#include "rc_error.h"

namespace vrc {
namespace {

// Plain ASCII ranges, so the result does not change with the locale.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ByteName(unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

}  // namespace

std::string DescribeToken(const Token& token) {
    switch (token.kind) {
        case TokenKind::End: return "the end of the file";
        case TokenKind::Identifier: return "'" + token.text + "'";
        case TokenKind::Number: return "the number " + std::to_string(token.number);
        case TokenKind::String: return "a string";
        case TokenKind::Comma: return "','";
        case TokenKind::Pipe: return "'|'";
        case TokenKind::Minus: return "'-'";
        case TokenKind::LParen: return "'('";
        case TokenKind::RParen: return "')'";
        case TokenKind::LBrace: return "'{'";
        case TokenKind::RBrace: return "'}'";
        case TokenKind::Directive: return "'#" + token.text + "'";
    }
    return "a token";
}

Lexer::Lexer(std::string_view text, std::shared_ptr<const std::string> file, int firstLine,
             bool directivesAllowed)
    : text_(text), line_(firstLine), directivesAllowed_(directivesAllowed), file_(std::move(file)) {}

void Lexer::Fail(const std::string& message) const { throw RcError(*file_, line_, message); }

// No token spans lines, so line_ is right whether this runs before or after the characters are
// consumed.
Token Lexer::Make(TokenKind kind) const {
    Token t;
    t.kind = kind;
    t.file = file_;
    t.line = line_;
    return t;
}

// Newlines inside a block comment are counted but do not set atLineStart_. A '#' after a comment
// that opens the line can therefore still start a directive, while one after a token and a comment
// that spans lines cannot.
void Lexer::SkipBlanksAndComments() {
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
            atLineStart_ = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
            int startLine = line_;
            // The search starts after both opening characters, so their '*' cannot also serve as
            // the start of the closing mark.
            size_t end = text_.find("*/", pos_ + 2);
            if (end == std::string_view::npos) throw RcError(*file_, startLine, "unterminated comment");
            for (size_t i = pos_; i < end; ++i)
                if (text_[i] == '\n') ++line_;
            pos_ = end + 2;
        } else {
            return;
        }
    }
}

Token Lexer::Next() {
    SkipBlanksAndComments();
    if (pos_ >= text_.size()) return Make(TokenKind::End);
    // Kept before the flag is cleared, since the token about to be read ends the line start for
    // whatever follows it.
    bool lineStart = atLineStart_;
    atLineStart_ = false;
    char c = text_[pos_];
    if (c == '#') {
        if (!lineStart || !directivesAllowed_) Fail("'#' must start a line");
        return LexDirective();
    }
    if (IsIdentStart(c)) {
        Token t = Make(TokenKind::Identifier);
        size_t start = pos_;
        while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
        t.text = std::string(text_.substr(start, pos_ - start));
        return t;
    }
    if (IsDigit(c)) return LexNumber();
    if (c == '"') return LexString();
    TokenKind kind;
    switch (c) {
        case ',': kind = TokenKind::Comma; break;
        case '|': kind = TokenKind::Pipe; break;
        case '-': kind = TokenKind::Minus; break;
        case '(': kind = TokenKind::LParen; break;
        case ')': kind = TokenKind::RParen; break;
        case '{': kind = TokenKind::LBrace; break;
        case '}': kind = TokenKind::RBrace; break;
        default: {
            unsigned char b = static_cast<unsigned char>(c);
            if (b >= 0x21 && b <= 0x7E) Fail(std::string("unexpected character '") + c + "'");
            Fail("unexpected byte " + ByteName(b));
        }
    }
    ++pos_;
    return Make(kind);
}

Token Lexer::LexNumber() {
    Token t = Make(TokenKind::Number);
    size_t start = pos_;
    uint64_t value = 0;
    auto accumulate = [&](uint64_t digit, uint64_t base) {
        value = value * base + digit;
        // Checked after each digit: value is at most 0xFFFFFFFF before the multiplication, so the
        // 64-bit product cannot wrap however long the number is.
        if (value > 0xFFFFFFFFull) Fail("number too large: the limit is 0xFFFFFFFF");
    };
    if (text_[pos_] == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
        pos_ += 2;
        size_t digits = 0;
        while (pos_ < text_.size() && HexValue(text_[pos_]) >= 0) {
            accumulate(static_cast<uint64_t>(HexValue(text_[pos_])), 16);
            ++pos_;
            ++digits;
        }
        if (digits == 0) Fail("hexadecimal number without digits");
    } else {
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            accumulate(static_cast<uint64_t>(text_[pos_] - '0'), 10);
            ++pos_;
        }
        // C would read a leading zero as octal; refuse rather than disagree
        // with the compiler that reads the same header.
        if (pos_ - start > 1 && text_[start] == '0') Fail("numbers with a leading zero (octal) are not supported");
    }
    // Up to three u or l letters in any order are accepted and dropped, so 10UL is 10.
    size_t suffix = 0;
    while (pos_ < text_.size() && (text_[pos_] == 'u' || text_[pos_] == 'U' || text_[pos_] == 'l' || text_[pos_] == 'L')) {
        ++pos_;
        if (++suffix > 3) Fail("malformed number suffix");
    }
    // Without this, 12ab would come out as the number 12 followed by the name ab.
    if (pos_ < text_.size() && IsIdentChar(text_[pos_])) Fail("malformed number");
    t.number = value;
    return t;
}

// Collects the bytes with escapes resolved. A string stays on one line; joining neighbouring
// strings is left to the parser.
Token Lexer::LexString() {
    Token t = Make(TokenKind::String);
    ++pos_;  // the opening quote
    for (;;) {
        if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
        unsigned char b = static_cast<unsigned char>(text_[pos_]);
        if (b == '"') {
            ++pos_;
            return t;
        }
        if (b == '\\') {
            if (pos_ + 1 >= text_.size()) Fail("unterminated string");
            char e = text_[pos_ + 1];
            // Moves past the backslash and its letter, so the 'x' case finds its digits at pos_.
            pos_ += 2;
            switch (e) {
                case '\\': t.text += '\\'; break;
                case '"': t.text += '"'; break;
                case 'n': t.text += '\n'; break;
                case 't': t.text += '\t'; break;
                case 'x': {
                    // Exactly two digits, so "\x7Fa" is 0x7F then 'a'.
                    int hi = pos_ < text_.size() ? HexValue(text_[pos_]) : -1;
                    // Each index is tested before reading, so a text that ends inside the escape
                    // gives -1 and the error below.
                    int lo = pos_ + 1 < text_.size() ? HexValue(text_[pos_ + 1]) : -1;
                    if (hi < 0 || lo < 0) Fail("\\x needs exactly two hexadecimal digits");
                    pos_ += 2;
                    // \x41 gives 4 * 16 + 1 = 65, the letter A.
                    int v = hi * 16 + lo;
                    // The binary formats end a text with a zero byte, so one inside would look
                    // like its end.
                    if (v == 0) Fail("a text cannot hold a zero byte");
                    t.text += static_cast<char>(v);
                    break;
                }
                default: Fail(std::string("unknown escape '\\") + e + "'");
            }
            continue;
        }
        // Only printable ASCII stands for itself: the source's own encoding
        // must not decide which code page 850 byte a text holds.
        if (b < 0x20 || b > 0x7E) Fail("byte " + ByteName(b) + " in a string; write it as \\x escape");
        t.text += static_cast<char>(b);
        ++pos_;
    }
}

// Takes the whole rest of the line as raw text, without lexing it. pos_ stops on the newline, not
// after it, so that the next SkipBlanksAndComments counts the line and sets atLineStart_ again.
Token Lexer::LexDirective() {
    Token t = Make(TokenKind::Directive);
    ++pos_;  // '#'
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    size_t start = pos_;
    while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    t.text = std::string(text_.substr(start, pos_ - start));
    if (t.text.empty()) Fail("'#' without a directive name");
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    t.rest = std::string(text_.substr(pos_, end - pos_));
    // The carriage return of a CRLF line goes first; otherwise it would hide a trailing backslash
    // from the next test.
    if (!t.rest.empty() && t.rest.back() == '\r') t.rest.pop_back();
    if (!t.rest.empty() && t.rest.back() == '\\') Fail("line continuation is not supported");
    pos_ = end;
    return t;
}

}  // namespace vrc
