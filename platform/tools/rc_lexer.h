// Splits one resource script or header into tokens. A line whose first
// non-blank character is '#' becomes a single Directive token carrying the
// directive's name and the rest of its line; the preprocessor deals with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vrc {

enum class TokenKind {
    End,
    Identifier,
    Number,
    String,  // the bytes after escapes were resolved
    Comma,
    Pipe,
    Minus,
    LParen,
    RParen,
    LBrace,
    RBrace,
    Directive,  // text: the directive's name; rest: the remainder of the line
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::string rest;
    uint64_t number = 0;
    std::shared_ptr<const std::string> file;
    int line = 0;
};

// Names a token kind for messages ("a string", "','", ...).
std::string DescribeToken(const Token& token);

class Lexer {
public:
    // The text must outlive the lexer. firstLine numbers the text's first
    // line (a directive's rest is lexed on its own line).
    Lexer(std::string_view text, std::shared_ptr<const std::string> file, int firstLine = 1,
          bool directivesAllowed = true);

    // Throws RcError for a malformed token.
    Token Next();
    // Where the next character would be read.
    size_t Offset() const { return pos_; }

private:
    void SkipBlanksAndComments();
    Token Make(TokenKind kind) const;
    Token LexNumber();
    Token LexString();
    Token LexDirective();
    [[noreturn]] void Fail(const std::string& message) const;

    std::string_view text_;
    size_t pos_ = 0;
    int line_;
    bool atLineStart_ = true;
    bool directivesAllowed_;
    std::shared_ptr<const std::string> file_;
};

}  // namespace vrc
