/*
 * Turns a script and its headers into one stream of tokens by keeping a stack of open sources,
 * each with its own lexer, and reading from the topmost. Fetch acts on directives as it meets
 * them: an #include pushes a source, whose tokens then come before the rest of the including file,
 * and a #define adds to the macro table. Macro names are not expanded; they come out as ordinary
 * tokens for the caller to look up with FindMacro. Open must come before the first token is asked
 * for.
 */
#include "rc_preprocessor.h"

#include "rc_error.h"

namespace vrc {
namespace {

// Deep enough for any sane header tree, and it stops an include cycle.
constexpr size_t kMaxIncludeDepth = 16;

// The slash is kept so that a name can be appended as it is: "res/app.rc" gives "res/", while
// "app.rc" gives an empty string.
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// File and line are left out, so the same #define met again elsewhere counts as equal.
bool SameBody(const std::vector<Token>& a, const std::vector<Token>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].number != b[i].number) return false;
    return true;
}

}  // namespace

Preprocessor::Preprocessor(FileReader reader, std::vector<std::string> includeDirs)
    : reader_(std::move(reader)), includeDirs_(std::move(includeDirs)) {
    lastEnd_.file = std::make_shared<const std::string>();
}

void Preprocessor::Open(const std::string& path) {
    std::string text, problem;
    switch (reader_(path, &text, &problem)) {
    case ReadStatus::Read:
        return Push(path, std::move(text));
    case ReadStatus::Missing:
        throw RcError(path, 0, "cannot read the file: it does not exist");
    case ReadStatus::Unusable:
        break;
    }
    throw RcError(path, 0, "cannot read the file: " + problem);
}

void Preprocessor::Push(const std::string& path, std::string text) {
    auto source = std::make_unique<Source>();
    source->text = std::move(text);
    if (source->text.find('\0') != std::string::npos)
        throw RcError(path, 0, "the file holds a zero byte; it is not a text file");
    source->path = std::make_shared<const std::string>(path);
    source->lexer = std::make_unique<Lexer>(source->text, source->path);
    filesRead_.push_back(path);
    stack_.push_back(std::move(source));
}

// The reference is to peek_, which the following Next moves from. Peeking past a directive already
// applies it.
const Token& Preprocessor::Peek() {
    if (!peeked_) {
        peek_ = Fetch();
        peeked_ = true;
    }
    return peek_;
}

Token Preprocessor::Next() {
    if (peeked_) {
        peeked_ = false;
        return std::move(peek_);
    }
    return Fetch();
}

Token Preprocessor::Fetch() {
    while (!stack_.empty()) {
        Token t = stack_.back()->lexer->Next();
        if (t.kind == TokenKind::Directive) {
            Directive(t);
            continue;
        }
        if (t.kind != TokenKind::End) return t;
        // The end of an included file stays hidden: its source is popped and reading resumes after
        // the #include. Only with the stack empty is the last End returned, and again on later
        // calls.
        lastEnd_ = t;
        stack_.pop_back();
    }
    return lastEnd_;
}

void Preprocessor::Directive(const Token& directive) {
    if (directive.text == "include") return Include(directive);
    if (directive.text == "define") return Define(directive);
    if (directive.text == "pragma") return;
    throw RcError(*directive.file, directive.line, "unsupported directive '#" + directive.text + "'");
}

void Preprocessor::Include(const Token& directive) {
    Lexer lexer(directive.rest, directive.file, directive.line, false);
    Token name = lexer.Next();
    if (name.kind != TokenKind::String || name.text.empty())
        throw RcError(*directive.file, directive.line, "#include needs a file name in quotes");
    if (lexer.Next().kind != TokenKind::End)
        throw RcError(*directive.file, directive.line, "unexpected text after the #include file name");
    // The main script counts, so 16 sources may be open and a 17th is refused before it is read.
    if (stack_.size() >= kMaxIncludeDepth)
        throw RcError(*directive.file, directive.line, "#include nested too deeply (is a file including itself?)");

    std::vector<std::string> candidates;
    if (name.text.front() == '/') {
        candidates.push_back(name.text);
    } else {
        // The including file's folder comes before includeDirs: from "res/app.rc" with "inc"
        // listed, "ids.h" is tried as "res/ids.h", then "inc/ids.h".
        candidates.push_back(DirectoryOf(*directive.file) + name.text);
        for (const std::string& dir : includeDirs_)
            candidates.push_back(dir.empty() || dir.back() == '/' ? dir + name.text : dir + "/" + name.text);
    }
    // The first place that has the name decides: a folder or a device
    // there is an error, not a reason to look further.
    for (const std::string& candidate : candidates) {
        std::string text, problem;
        switch (reader_(candidate, &text, &problem)) {
        case ReadStatus::Read:
            return Push(candidate, std::move(text));
        case ReadStatus::Missing:
            continue;
        case ReadStatus::Unusable: {
            std::string message = "cannot include '" + name.text + "'";
            if (candidate != name.text) message += " (" + candidate + ")";
            throw RcError(*directive.file, directive.line, message + ": " + problem);
        }
        }
    }
    throw RcError(*directive.file, directive.line, "cannot find included file '" + name.text + "'");
}

void Preprocessor::Define(const Token& directive) {
    Lexer lexer(directive.rest, directive.file, directive.line, false);
    Token name = lexer.Next();
    if (name.kind != TokenKind::Identifier)
        throw RcError(*directive.file, directive.line, "#define needs a name");
    // A '(' right after the name would make a function-like macro.
    if (lexer.Offset() < directive.rest.size() && directive.rest[lexer.Offset()] == '(')
        throw RcError(*directive.file, directive.line, "macros with parameters are not supported");
    Macro macro;
    macro.file = directive.file;
    macro.line = directive.line;
    // Names in the body are not looked up here, so #define A B is accepted before B is defined.
    for (Token t = lexer.Next(); t.kind != TokenKind::End; t = lexer.Next()) macro.body.push_back(std::move(t));

    auto found = macros_.find(name.text);
    if (found != macros_.end()) {
        if (!SameBody(found->second.body, macro.body))
            throw RcError(*directive.file, directive.line,
                          "'" + name.text + "' redefined differently (first defined at " + *found->second.file +
                              ":" + std::to_string(found->second.line) + ")");
        return;
    }
    macros_.emplace(name.text, std::move(macro));
}

// The pointer stays good while the Preprocessor lives, since map nodes do not move and entries are
// neither replaced nor erased. A name defined without a value gives an empty body, not null.
const Macro* Preprocessor::FindMacro(const std::string& name) const {
    auto found = macros_.find(name);
    return found == macros_.end() ? nullptr : &found->second;
}

}  // namespace vrc
