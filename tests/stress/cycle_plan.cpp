/*
 * Draws the random steps of one stress cycle and words them for the log. MakeCyclePlan chains
 * episodes, one slot going to a probe and the others to dialogs; the helpers append to the same
 * vector and return false once they have added a step that ends the cycle. The choices all come
 * from the one StressRng passed down, so adding, dropping or moving a draw changes what later
 * steps an existing seed gives.
 */
#include "cycle_plan.h"

#include <cstdio>

// Also the position of OK in the Tab order, with Cancel one further: for Duffing the fields are 0
// to 3, OK is 4 and Cancel 5. Burst targets and the runner's focus count on this.
int FieldCount(DrawSystem system) {
    switch (system) {
    case DrawSystem::Duffing: return 4;
    case DrawSystem::Henon: return 2;
    case DrawSystem::Kam: return 1;
    }
    return 1;
}

const char* SystemName(DrawSystem system) {
    switch (system) {
    case DrawSystem::Duffing: return "Duffing";
    case DrawSystem::Henon: return "Henon";
    case DrawSystem::Kam: return "KAM";
    }
    return "?";
}

// A burst is not among these, though its Alt+F4 can reach the main window once Space has closed
// the dialog; the runner finds out whether that ended the program.
bool EndsCycle(StepKind kind) {
    return kind == StepKind::CloseAltF4 || kind == StepKind::CloseWmClose || kind == StepKind::Sigterm;
}

namespace {

const char* ViaName(Via via) { return via == Via::Keys ? "keys" : "mouse"; }

// Control characters as \xHH, so the log stays one readable line; UTF-8
// as it is.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up compare as large values and pass through; as
    // negative chars they would be escaped.
    for (unsigned char c : text) {
        // Quotes and backslashes are escaped too, a quote as \x22, so the closing quote and the
        // escapes stay unambiguous in the log.
        if (c >= 0x20 && c != 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

// Does not reject surrogates or values above 0x10FFFF; the caller's ranges hold none. For example
// 0x3B1 takes two bytes: 0xC0 | 0x0E gives CE, 0x80 | 0x31 gives B1.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A plain number that draws something: what a user would type.
std::string PlainNumber(StressRng& rng) {
    char text[16];
    // The fraction is not padded: 5 gives ".5" and 50 gives ".50". The largest value is 1.99.
    std::snprintf(text, sizeof text, "%d.%d", rng.between(0, 1), rng.between(0, 99));
    return text;
}

// A value no earlier field of the cycle can have had, nor a default: three
// decimals, the last one not 0 (plain numbers have two), drawn from a range
// where the system draws a cloud of many points rather than a short cycle.
std::string ProbeNumber(StressRng& rng, int lo, int hi) {
    int v = rng.between(lo, hi);
    // Moves a last digit of 0 by one without leaving the range: 1380 becomes 1381, but 1420 with
    // hi at 1420 becomes 1419.
    if (v % 10 == 0) v += v + 1 <= hi ? 1 : -1;
    char text[16];
    // The padding keeps the value right: 1051 gives "1.051", where an unpadded fraction would give
    // "1.51".
    std::snprintf(text, sizeof text, "%d.%03d", v / 1000, v % 1000);
    return text;
}

Step Make(StepKind kind, int delayMs = 0) {
    Step s;
    s.kind = kind;
    s.delayMs = delayMs;
    return s;
}

// Relies on the enumerators being 0 to 2 in order; a new system needs the bound raised. The runner
// uses the same number as the menu position.
DrawSystem RandomSystem(StressRng& rng) { return static_cast<DrawSystem>(rng.below(3)); }
Via RandomVia(StressRng& rng) { return rng.chance(50) ? Via::Keys : Via::Mouse; }

void AddOpenAndEdits(StressRng& rng, std::vector<Step>& plan, DrawSystem system, Via via, int maxEdits) {
    Step open = Make(StepKind::OpenDialog);
    open.system = system;
    open.via = via;
    plan.push_back(open);
    // Zero edits is a valid draw and leaves the dialog's values as they are. One field may also be
    // drawn twice; the later text then replaces the earlier.
    int edits = rng.between(0, maxEdits);
    for (int i = 0; i < edits; i++) {
        Step edit = Make(StepKind::EditField, rng.chance(70) ? 0 : rng.between(0, 100));
        edit.system = system;
        edit.field = static_cast<int>(rng.below(static_cast<unsigned>(FieldCount(system))));
        edit.text = RandomFieldText(rng, &edit.paste);
        plan.push_back(edit);
    }
}

// The ending: a close or SIGTERM, at once or after a moment.
Step RandomEnding(StressRng& rng, int maxDelayMs) {
    StepKind kind = rng.pick<StepKind>({{StepKind::CloseAltF4, 40}, {StepKind::CloseWmClose, 40}, {StepKind::Sigterm, 20}});
    return Make(kind, rng.chance(50) ? 0 : rng.between(0, maxDelayMs));
}

enum class AfterOk { Wait, Stop, StopAndRunAgain, Resize, Close, Sigterm };

// What follows an OK. False when the cycle has ended.
bool AddAfterOk(StressRng& rng, std::vector<Step>& plan, DrawSystem system) {
    // The weights are relative: they add up to 98 for Duffing and to 78 for the others, where
    // Resize has none.
    AfterOk after = rng.pick<AfterOk>({{AfterOk::Wait, 22},
                                       {AfterOk::Stop, 14},
                                       {AfterOk::StopAndRunAgain, 14},
                                       {AfterOk::Resize, system == DrawSystem::Duffing ? 20u : 0u},
                                       {AfterOk::Close, 24},
                                       {AfterOk::Sigterm, 4}});
    switch (after) {
    case AfterOk::Wait:
        plan.push_back(Make(StepKind::WaitRunEnd, rng.between(0, 50)));
        return true;
    case AfterOk::Stop:
    case AfterOk::StopAndRunAgain: {
        Step stop = Make(StepKind::Stop, rng.between(0, 300));
        stop.via = RandomVia(rng);
        plan.push_back(stop);
        // No wait for the run's end is needed here: the runner's openDialog and probe both wait
        // for an idle menu first.
        if (after == AfterOk::Stop) return true;
        DrawSystem again = RandomSystem(rng);
        AddOpenAndEdits(rng, plan, again, Via::Keys, 1);
        Step ok = Make(StepKind::Ok);
        ok.via = RandomVia(rng);
        plan.push_back(ok);
        // The ending comes at most 30 ms after the second OK, to catch the program as the new run
        // gets going.
        if (rng.chance(40)) {
            plan.push_back(RandomEnding(rng, 30));
            return false;
        }
        plan.push_back(Make(StepKind::WaitRunEnd));
        return true;
    }
    case AfterOk::Resize:
        plan.push_back(Make(StepKind::ResizeStorm, rng.between(0, 100)));
        if (rng.chance(30)) {
            plan.push_back(RandomEnding(rng, 0));
            return false;
        }
        plan.push_back(Make(StepKind::WaitRunEnd));
        return true;
    case AfterOk::Close:
        plan.push_back(Make(rng.chance(50) ? StepKind::CloseAltF4 : StepKind::CloseWmClose,
                            rng.chance(60) ? 0 : rng.between(1, 40)));
        return false;
    case AfterOk::Sigterm:
        plan.push_back(Make(StepKind::Sigterm, rng.between(0, 40)));
        return false;
    }
    return true;
}

enum class DialogEnd { Ok, Burst, Cancel, Escape, AltF4, WmClose, Sigterm };

// One dialog from opening to its close. False when the cycle has ended.
bool AddDialogEpisode(StressRng& rng, std::vector<Step>& plan) {
    DrawSystem system = RandomSystem(rng);
    // Allows at most as many edits as the dialog has fields.
    AddOpenAndEdits(rng, plan, system, RandomVia(rng), FieldCount(system));
    DialogEnd end = rng.pick<DialogEnd>({{DialogEnd::Ok, 42},
                                         {DialogEnd::Burst, 16},
                                         {DialogEnd::Cancel, 10},
                                         {DialogEnd::Escape, 10},
                                         {DialogEnd::AltF4, 10},
                                         {DialogEnd::WmClose, 9},
                                         {DialogEnd::Sigterm, 3}});
    Step step;
    switch (end) {
    case DialogEnd::Ok:
        step = Make(StepKind::Ok);
        step.via = RandomVia(rng);
        plan.push_back(step);
        return AddAfterOk(rng, plan, system);
    case DialogEnd::Burst:
        // Mostly onto OK, as in the close that follows an OK at once.
        step = Make(StepKind::Burst);
        step.system = system;
        // The field number is drawn even when OK or Cancel wins, as the list is built before the
        // pick. For Henon, 2 is OK, 3 is Cancel, and 0 or 1 a field.
        step.target = rng.pick<int>({{FieldCount(system), 50},
                                     {FieldCount(system) + 1, 20},
                                     {rng.between(0, FieldCount(system) - 1), 30}});
        plan.push_back(step);
        // True even for a burst onto a button: if its Alt+F4 does end the program, the runner
        // drops the remaining steps.
        return true;
    case DialogEnd::Cancel:
        step = Make(StepKind::Cancel);
        step.via = RandomVia(rng);
        plan.push_back(step);
        return true;
    case DialogEnd::Escape: plan.push_back(Make(StepKind::Escape)); return true;
    case DialogEnd::AltF4: plan.push_back(Make(StepKind::DialogAltF4)); return true;
    case DialogEnd::WmClose: plan.push_back(Make(StepKind::DialogWmClose)); return true;
    case DialogEnd::Sigterm: plan.push_back(Make(StepKind::Sigterm, rng.between(0, 200))); return false;
    }
    return true;
}

// One value is drawn and any others are fixed, which is enough for a new picture. The list needs
// FieldCount entries in field order, since the runner types entry i into field i and then moves on
// to OK.
Step RandomProbe(StressRng& rng) {
    Step probe = Make(StepKind::Probe);
    probe.system = RandomSystem(rng);
    switch (probe.system) {
    case DrawSystem::Duffing: probe.values = {ProbeNumber(rng, 500, 1500), "0.3", "0", "10"}; break;
    // With b = 0.3 the attractor is a short cycle in windows below 1.38
    // (period 7 at 1.3, for one).
    case DrawSystem::Henon: probe.values = {ProbeNumber(rng, 1380, 1420), "0.3"}; break;
    case DrawSystem::Kam: probe.values = {ProbeNumber(rng, 1050, 1950)}; break;
    }
    return probe;
}

}  // namespace

std::string RandomJunk(StressRng& rng, int length) {
    // The range holds the space, the quote and the backslash as well, so junk can start or end
    // with a space.
    std::string out;
    for (int i = 0; i < length; i++) out += static_cast<char>(rng.between(0x20, 0x7E));
    return out;
}

std::string RandomNonAscii(StressRng& rng) {
    // The program pastes a text only when all of it has a code page 850
    // byte: mostly such texts (Latin-1 letters and signs between digits and
    // exponent letters), so that odd numbers arrive; otherwise anything,
    // Greek, Cyrillic, box drawing, CJK, emoji outside the BMP and combining
    // marks, which the field must refuse whole.
    static const unsigned pasteable[][2] = {{0xA0, 0xFF}, {'0', '9'}, {'.', '.'}, {'e', 'e'}, {'-', '-'}};
    // Row 0 of both tables must lie wholly above ASCII, because the loop falls back on it to keep
    // its promise of a non-ASCII character.
    static const unsigned anything[][2] = {{0xA0, 0xFF},     {0x100, 0x17F},   {0x391, 0x3C9},     {0x410, 0x44F},
                                           {0x2500, 0x257F}, {0x4E00, 0x4FFF}, {0x1F600, 0x1F64F}, {0x300, 0x36F},
                                           {'0', '9'}};
    const bool fits = rng.chance(60);
    const unsigned(*ranges)[2] = fits ? pasteable : anything;
    // Must match the number of rows in the two tables; a row added without it is never drawn.
    const int kRanges = fits ? 5 : 9;
    std::string out;
    int count = rng.between(1, 14);
    bool nonAscii = false;
    for (int i = 0; i < count; i++) {
        int r = rng.between(0, kRanges - 1);
        // Forces the last character when the earlier ones were all ASCII. A text of one character
        // thus always comes from 0xA0 to 0xFF.
        if (i == count - 1 && !nonAscii) r = 0;
        // The + 1 makes the upper bound inclusive: 0xA0 to 0xFF gives below(96), and a single
        // character such as '.' gives below(1), which adds 0.
        unsigned cp = ranges[r][0] + rng.below(ranges[r][1] - ranges[r][0] + 1);
        nonAscii |= cp >= 0x80;
        AppendUtf8(out, cp);
    }
    return out;
}

std::string RandomFieldText(StressRng& rng, bool* paste) {
    enum class Kind { Empty, Huge, Overflow, NegOverflow, Nan, Hex, Junk, Clipboard, Subnormal, Plain };
    // The weights add up to 100, so each is a percentage. Only the non-ASCII kind sets paste,
    // which makes the runner use the clipboard instead of typing.
    Kind kind = rng.pick<Kind>({{Kind::Empty, 8},
                                {Kind::Huge, 8},
                                {Kind::Overflow, 8},
                                {Kind::NegOverflow, 8},
                                {Kind::Nan, 8},
                                {Kind::Hex, 8},
                                {Kind::Junk, 12},
                                {Kind::Clipboard, 12},
                                {Kind::Subnormal, 8},
                                {Kind::Plain, 20}});
    *paste = kind == Kind::Clipboard;
    switch (kind) {
    case Kind::Empty: return "";
    // Still finite, as a double reaches about 1.8e308; the two 1e999 texts lie beyond it.
    case Kind::Huge: return "1e308";
    case Kind::Overflow: return "1e999";
    case Kind::NegOverflow: return "-1e999";
    case Kind::Nan: return "nan";
    case Kind::Hex: return "0x10";
    case Kind::Junk: return RandomJunk(rng, 9);
    case Kind::Clipboard: return RandomNonAscii(rng);
    // Below the smallest normal double, about 2.2e-308, yet not small enough to round to zero.
    case Kind::Subnormal: return "1e-320";
    case Kind::Plain: return PlainNumber(rng);
    }
    return "";
}

std::vector<Step> MakeCyclePlan(StressRng& rng) {
    std::vector<Step> plan;
    int episodes = rng.between(2, 6);
    // The probe takes the place of a dialog episode: with two episodes there is one of each, in
    // either order.
    int probeAt = static_cast<int>(rng.below(static_cast<unsigned>(episodes)));
    bool probed = false;
    for (int e = 0; e < episodes; e++) {
        if (e == probeAt) {
            plan.push_back(RandomProbe(rng));
            probed = true;
            continue;
        }
        // An index rather than an iterator, since the episode's push_backs may reallocate the
        // vector. The late probe goes in here, ahead of the whole episode, because nothing can
        // follow the ending it closes with.
        size_t start = plan.size();
        if (!AddDialogEpisode(rng, plan)) {
            // Every cycle checks once that the program answers: before an
            // episode that ends it early, if the probe was still to come.
            if (!probed) plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(start), RandomProbe(rng));
            return plan;
        }
    }
    // Reached only when no episode ended the cycle, so a plan has one ending and it comes last.
    plan.push_back(RandomEnding(rng, 200));
    return plan;
}

std::string Describe(const Step& s) {
    std::string out;
    // A step without a delay gets no prefix.
    if (s.delayMs) out = "after " + std::to_string(s.delayMs) + " ms: ";
    switch (s.kind) {
    case StepKind::OpenDialog: return out + "open " + SystemName(s.system) + " by " + ViaName(s.via);
    case StepKind::EditField:
        return out + (s.paste ? "paste " : "type ") + Quoted(s.text) + " into field " + std::to_string(s.field);
    case StepKind::Ok: return out + "OK by " + ViaName(s.via);
    case StepKind::Cancel: return out + "Cancel by " + ViaName(s.via);
    case StepKind::Escape: return out + "Esc in the dialog";
    case StepKind::DialogAltF4: return out + "Alt+F4 in the dialog";
    case StepKind::DialogWmClose: return out + "WM_DELETE_WINDOW to the dialog";
    case StepKind::Burst: {
        int n = FieldCount(s.system);
        // Undoes the target numbering: with n = 4, target 4 reads "OK", 5 "Cancel" and 2 "field
        // 2".
        std::string onto = s.target == n ? "OK" : s.target == n + 1 ? "Cancel" : "field " + std::to_string(s.target);
        return out + "burst: Tab onto " + onto + ", Space, Alt+F4";
    }
    case StepKind::Stop: return out + "Run > Stop by " + ViaName(s.via);
    case StepKind::ResizeStorm: return out + "resize storm";
    case StepKind::WaitRunEnd: return out + "wait for the run to end";
    case StepKind::Probe: {
        out += std::string("probe run of ") + SystemName(s.system) + " with";
        for (const std::string& v : s.values) out += " " + v;
        return out;
    }
    case StepKind::CloseAltF4: return out + "Alt+F4 in the main window";
    case StepKind::CloseWmClose: return out + "WM_DELETE_WINDOW to the main window";
    case StepKind::Sigterm: return out + "SIGTERM";
    }
    return out + "?";
}
