// Preloaded into the program by the Wayland end-to-end test: dlclose()
// does nothing, so libraries the display library unloads at its end (Mesa
// behind its window surface, libdecor and its plugin) stay mapped until the
// process exits. LeakSanitizer can then see what they still hold as
// reachable and name what they really lose, instead of reporting their
// whole state as lost in "<unknown module>".
extern "C" int dlclose(void*) { return 0; }
