/*
 * A missing display fails the test without stopping it there.
 */
#include "x11_screen.h"

#include <gtest/gtest.h>

X11Screen::X11Screen() { EXPECT_TRUE(ok()) << "cannot open the X display"; }

void SaveShot(const Shot& shot, const std::string& name) { SavePng(shot, std::string(E2E_SHOT_DIR) + "/" + name + ".png"); }
