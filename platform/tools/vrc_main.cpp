// vrc: compiles a resource script into a C++ source holding the program's
// resources in their binary form.
//
//   vrc [-I dir]... [-d depfile] -o output.cpp script.rc
//
// Exit status: 0 done, 1 the script has an error (reported as
// file:line: error: ...), 2 the command line is wrong or a file cannot be
// written (or exists and is not a regular file). On failure no output file
// is left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "rc_binary.h"
#include "rc_emit.h"
#include "rc_error.h"
#include "rc_parser.h"

namespace {

int Usage(const std::string& problem) {
    std::cerr << "vrc: " << problem << "\nusage: vrc [-I dir]... [-d depfile] -o output.cpp script.rc\n";
    return 2;
}

// Writes through a temporary file so a reader never sees half a file. The
// temporary file has a name of its own (never one that an existing link
// could point elsewhere) and replaces the output by a rename.
bool WriteFileAtomically(const std::string& path, const std::string& contents) {
    std::string temp = path + ".tmp.XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The file is as readable as one the compiler would make.
    const mode_t mask = umask(0);
    umask(mask);
    const bool written = done == contents.size() && fchmod(fd, 0666 & ~mask) == 0;
    if (close(fd) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// An output that exists must be a regular file: a rename over a device
// node (as root) or a symbolic link would replace it by our file.
bool UsableOutput(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// Make's rule syntax: blanks in a path are escaped.
std::string DepfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    vrc::ParseOptions options;
    std::string output, depfile, script;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string* into) {
            if (i + 1 >= argc) return false;
            *into = argv[++i];
            return true;
        };
        if (arg == "-o") {
            if (!value(&output)) return Usage("-o needs a file name");
        } else if (arg == "-d") {
            if (!value(&depfile)) return Usage("-d needs a file name");
        } else if (arg == "-I") {
            std::string dir;
            if (!value(&dir)) return Usage("-I needs a directory");
            options.includeDirs.push_back(dir);
        } else if (arg.size() > 2 && arg.compare(0, 2, "-I") == 0) {
            options.includeDirs.push_back(arg.substr(2));
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option '" + arg + "'");
        } else if (script.empty()) {
            script = arg;
        } else {
            return Usage("more than one script given");
        }
    }
    if (script.empty()) return Usage("no script given");
    if (output.empty()) return Usage("no output file given (-o)");
    for (const std::string* path : {&output, &depfile}) {
        if (!path->empty() && !UsableOutput(*path)) {
            std::cerr << "vrc: '" << *path << "' exists and is not a regular file\n";
            return 2;
        }
    }

    std::string source;
    std::vector<std::string> filesRead;
    try {
        vrc::Script parsed = vrc::ParseScript(script, options, &filesRead);
        source = vrc::EmitCppSource(vrc::CompileScript(parsed), script);
    } catch (const vrc::RcError& e) {
        std::cerr << e.Describe() << "\n";
        std::remove(output.c_str());
        return 1;
    }
    if (!WriteFileAtomically(output, source)) {
        std::cerr << "vrc: cannot write '" << output << "'\n";
        return 2;
    }
    if (!depfile.empty()) {
        std::string rule = DepfileEscape(output) + ":";
        for (const std::string& f : filesRead) {
            rule += ' ';
            rule += DepfileEscape(f);
        }
        if (!WriteFileAtomically(depfile, rule + "\n")) {
            std::cerr << "vrc: cannot write '" << depfile << "'\n";
            std::remove(output.c_str());
            return 2;
        }
    }
    return 0;
}
