// Feeds the parser plain tokens: follows #include into headers and records
// #define'd names, so the script can use the program's identifier header.
// Supported directives: #include "file", #define NAME [value], #pragma (ignored).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rc_lexer.h"
#include "rc_source_file.h"

namespace vrc {

struct Macro {
    std::vector<Token> body;  // empty: defined without a value
    std::shared_ptr<const std::string> file;
    int line = 0;
};

class Preprocessor {
public:
    Preprocessor(FileReader reader, std::vector<std::string> includeDirs);

    // Starts with the main script. Throws RcError if it cannot be read.
    void Open(const std::string& path);

    // The next token of the script, with directives applied.
    Token Next();
    const Token& Peek();

    const Macro* FindMacro(const std::string& name) const;
    // Every file read so far, the main script first.
    const std::vector<std::string>& FilesRead() const { return filesRead_; }

private:
    struct Source {
        std::string text;
        std::shared_ptr<const std::string> path;
        std::unique_ptr<Lexer> lexer;
    };

    Token Fetch();
    void Directive(const Token& directive);
    void Include(const Token& directive);
    void Define(const Token& directive);
    void Push(const std::string& path, std::string text);

    FileReader reader_;
    std::vector<std::string> includeDirs_;
    std::vector<std::unique_ptr<Source>> stack_;
    std::map<std::string, Macro> macros_;
    std::vector<std::string> filesRead_;
    bool peeked_ = false;
    Token peek_;
    Token lastEnd_;
};

}  // namespace vrc
