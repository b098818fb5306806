/*
 * Builds the one-line text of an error, with "vrc" standing in when no file is known.
 */
#include "rc_error.h"

namespace vrc {

std::string RcError::Describe() const {
    std::string where = file_.empty() ? std::string("vrc") : file_;
    if (line_ > 0) {
        where += ':';
        where += std::to_string(line_);
    }
    return where + ": error: " + what();
}

}  // namespace vrc
