// Screenshots saved as PNG for a person to look at after a failure.
#pragma once

#include <string>

#include "x_session.h"

// Writes the shot to path (its folder is created); false on failure.
bool SavePng(const Shot& shot, const std::string& path);
