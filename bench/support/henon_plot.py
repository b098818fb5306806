"""1000 points of the Hénon map (a = 1.4, b = 0.3, from (0, 0)) plotted in
a matplotlib window: what the start-up bench sets beside the program.

The plot is an ordinary pyplot script, with two additions the watcher
needs: a window title of its own, and an axes face in a colour of its own
(Tk's canvas is white until the figure is drawn, so white would not tell a
painted figure from an empty one). It stays up until it is killed.
"""
import sys

import matplotlib
import matplotlib.pyplot as plt

TITLE = "Vortane bench Henon"
FACE = "#e0e8f0"  # must match kMatplotlibFace in startup_bench.cpp


def henon(count, a=1.4, b=0.3):
    xs, ys = [], []
    x = y = 0.0
    for _ in range(count):
        xs.append(x)
        ys.append(y)
        x, y = 1.0 - a * x * x + y, b * x
    return xs, ys


def main():
    backend = matplotlib.get_backend().lower()
    if backend in ("agg", "pdf", "ps", "svg", "cairo", "template"):
        sys.exit(f"henon_plot: matplotlib has no window here (backend {backend}); install python3-tk")
    xs, ys = henon(1000)
    fig, ax = plt.subplots()
    fig.canvas.manager.set_window_title(TITLE)
    ax.set_facecolor(FACE)
    ax.plot(xs, ys, ",", color="black")
    plt.show()


if __name__ == "__main__":
    main()
