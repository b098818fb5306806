// The Hénon run's points as the benches plot them: its orbit from its start
// point and parameters, in its world coordinates (the run's scale of 1000),
// drawn through its view matrix in its colour.
#pragma once

#include "platform/pm.h"

class HenonPoints {
public:
    POINTL next() {
        const double t = 0.3 * x_;
        x_ = y_ - 1.4 * x_ * x_ + 1.0;
        y_ = t;
        return POINTL{static_cast<LONG>(x_ * 1000), static_cast<LONG>(y_ * 1000)};
    }

private:
    double x_ = 1.5, y_ = 1.5;
};

// Gives hps the Hénon run's world window and scales for a picture of
// cx x cy pels, and the run's colour.
void UseHenonView(HPS hps, LONG cx, LONG cy);

// Plots the next count points of the orbit into hps.
void PlotHenonPoints(HPS hps, HenonPoints& orbit, int count);
