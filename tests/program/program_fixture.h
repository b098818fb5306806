// Starts the real program on the null display for each test and offers what
// the tests share: starting a run the way a dialog does, waiting for the
// drawing thread, reading the picture and the client window.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "platform/pm.h"
#include "platform/testapi.h"
#include "tests/support/pel_count.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs fn on the program's main thread and waits for it.
    static void OnMainThread(const std::function<void()>& fn);

    // A run started as a dialog's OK starts it (STARTRUN), on the main
    // thread, without a dialog.
    static void StartRunDirectly(PFNTHREAD pfnThread, std::initializer_list<double> params);

    // Calls fn on the drawing thread right after its nth point.
    static void AtPoint(ULONG n, std::function<void()> fn);

    // Waits (bounded) until pred holds; false if it never did.
    static bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);

    static bool RunMenuEnabled();
    static bool TypesMenuEnabled();

    static TESTPELS Picture();
    static TESTPELS ClientPels();
    // What the client must show for the current picture and client size:
    // the picture stretched by dropping or repeating rows and columns.
    static TESTPELS StretchedPicture(LONG cx, LONG cy);
};

constexpr ULONG kWhite = 0xFFFFFF;
constexpr ULONG kRed = 0xFF0000;
constexpr ULONG kDarkBlue = 0x000080;
