// Runs the resource compiler's parser over scripts held in memory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "rc_binary.h"
#include "rc_error.h"
#include "rc_parser.h"

namespace restest {

class InMemoryScripts {
public:
    void Add(const std::string& path, const std::string& text) { files_[path] = text; }
    // A name that is there but cannot be read (a folder, a device), for why.
    void AddUnusable(const std::string& path, const std::string& why) { unusable_[path] = why; }

    vrc::ParseOptions Options(std::vector<std::string> includeDirs = {}) const {
        vrc::ParseOptions options;
        options.includeDirs = std::move(includeDirs);
        options.reader = [this](const std::string& path, std::string* contents, std::string* problem) {
            if (auto refused = unusable_.find(path); refused != unusable_.end()) {
                *problem = refused->second;
                return vrc::ReadStatus::Unusable;
            }
            auto found = files_.find(path);
            if (found == files_.end()) return vrc::ReadStatus::Missing;
            *contents = found->second;
            return vrc::ReadStatus::Read;
        };
        return options;
    }

    // Parses and lays out "main.rc"; fills *error (and returns false) on a fault.
    bool Compile(const std::string& text, std::vector<vrc::CompiledResource>* out, vrc::RcError* error,
                 vrc::Script* script = nullptr) {
        Add("main.rc", text);
        try {
            vrc::Script parsed = vrc::ParseScript("main.rc", Options());
            *out = vrc::CompileScript(parsed);
            if (script) *script = std::move(parsed);
            return true;
        } catch (const vrc::RcError& e) {
            *error = e;
            return false;
        }
    }

private:
    std::map<std::string, std::string> files_;
    std::map<std::string, std::string> unusable_;
};

}  // namespace restest
