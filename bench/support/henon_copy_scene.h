// Where the benches of a run's copies start: the program's picture on a
// 1920 x 1080 screen, 20,000 points of the Hénon orbit plotted into it
// through the run's view, and copied once into one of the bench windows,
// so the next copy is one a run makes.
#pragma once

#include <memory>
#include <string>

#include "bench/support/bench_surfaces.h"
#include "bench/support/henon_points.h"
#include "bench/support/program_sizes.h"
#include "platform/pm.h"

class HenonCopyScene {
public:
    explicit HenonCopyScene(BenchWindow window);
    ~HenonCopyScene();
    HenonCopyScene(const HenonCopyScene&) = delete;
    HenonCopyScene& operator=(const HenonCopyScene&) = delete;

    // Empty when the scene is there; else why not, for SkipWithError.
    const std::string& whyNot() const { return whyNot_; }

    // Plots the orbit's next count points into the picture.
    void plot(int count) { PlotHenonPoints(surfaces_->hpsMemory, orbit_, count); }
    // The copy of the whole picture into the whole window.
    void copy();
    HPS window() const { return surfaces_->hpsWindow; }
    size_t windowBytes() const;
    // "1920x1059 -> 1280x699"
    std::string label() const;

private:
    std::string whyNot_;
    LONG cxPicture_ = 0, cyPicture_ = 0, cxWindow_ = 0, cyWindow_ = 0;
    HAB hab_ = NULLHANDLE;
    std::unique_ptr<BenchSurfaces> surfaces_;
    HenonPoints orbit_;
};
