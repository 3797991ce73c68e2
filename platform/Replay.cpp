/*
 * Reads, checks and writes the timed event lines that drive a run. loadReplay vets and reads a
 * file, then hands its text to parseReplay, which builds events in non-decreasing time order;
 * formatReplayEvent turns an event back into a line. frameAtOrAfter maps event times to frames.
 * Shot names are checked twice: their spelling while parsing, and their place on disk by
 * shotTargetProblem, which the runner calls just before saving.
 */
#include "Replay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A finite decimal number that fills the whole word.
bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    const char c = word[0];
    // strtod would skip leading blanks and take words such as "inf", so the first character is
    // checked here.
    if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) return false;
    // These letters would let strtod accept exponents, hex, "nan" or "inf": "1e3" and "0x10" are
    // refused.
    for (char ch : word)
        if (ch == 'e' || ch == 'E' || ch == 'x' || ch == 'X' || ch == 'n' || ch == 'N' || ch == 'i' ||
            ch == 'I')
            return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    // The end test refuses trailing text: for "1.5s" strtod stops at the s. The errno test refuses
    // values out of range. On failure out may already be changed, so callers must not use it.
    return errno == 0 && end == word.c_str() + word.size() && std::isfinite(out);
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool fail(ReplayError& error, int line, const std::string& reason) {
    error.line = line;
    // Reasons quote the replay's own bytes, which must not reach a terminal as control codes.
    error.reason = printableText(reason);
    return false;
}

// Why a shot name is not a plain file name or a path below the current folder, or null.
const char* shotNameProblem(const std::string& name) {
    // The name must not be empty, or front and back are undefined; parseReplay passes a word from
    // splitWords, which has at least one character.
    if (name.front() == '/') return "shot file name must be relative to the current folder";
    if (name.back() == '/') return "shot file name names a folder";
    // Walks the parts between slashes: "a/../b" gives "a", ".." and "b" and is refused, while
    // "..a" is an ordinary name. After the last part, at becomes size + 1, which ends the loop.
    for (size_t at = 0; at <= name.size();) {
        const size_t end = std::min(name.find('/', at), name.size());
        if (name.compare(at, end - at, "..") == 0 && end - at == 2)
            return "shot file name climbs out of the current folder with ..";
        at = end + 1;
    }
    return nullptr;
}

} // namespace

long long frameAtOrAfter(double seconds) {
    if (seconds <= 0) return 0;
    // The small slack keeps a product that rounds just above a whole number from landing one frame
    // late. 0.5 s gives frame 30, and 0.51 s (30.6 frames) gives 31.
    return static_cast<long long>(std::ceil(seconds * 60.0 - 1e-6));
}

// Stops at the first bad line; events then still holds the lines read before it, so it is usable
// only when this returns true. Text without events is valid and gives an empty list.
bool parseReplay(const std::string& text, std::vector<ReplayEvent>& events, ReplayError& error) {
    events.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    double last = 0;
    while (std::getline(in, raw)) {
        ++number;
        // getline leaves the carriage return of a CRLF line end, which would otherwise count as
        // part of a blank or quoted line.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Some editors start UTF-8 text with a byte order mark.
        if (number == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
        // A # starts a comment wherever it stands, even inside a word, so a shot name cannot
        // contain one.
        const size_t hash = raw.find('#');
        const std::vector<std::string> w = splitWords(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (w.empty()) continue;

        ReplayEvent e;
        e.line = number;
        if (!parseNumber(w[0], e.time))
            return fail(error, number, "expected a time in seconds, got \"" + w[0] + "\"");
        if (e.time < 0) return fail(error, number, "negative time");
        if (e.time > kMaxReplaySeconds)
            return fail(error, number,
                        "time beyond " + std::to_string(static_cast<int>(kMaxReplaySeconds)) +
                            " s (one simulated day)");
        // Equal times are allowed, so several events can share a frame. The runner depends on this
        // order: it walks the list once and takes the run's length from the last event.
        if (e.time < last) return fail(error, number, "time goes backwards");
        if (w.size() < 2) return fail(error, number, "missing event after the time");
        const std::string& kind = w[1];
        // Counts the words after the time and the kind: "1.5 key back" has three words, so n is 1.
        auto expectArgs = [&](size_t n) { return w.size() == n + 2; };

        if (kind == "touch") {
            if (w.size() < 3) return fail(error, number, "touch needs began, moved or ended");
            const std::string& phase = w[2];
            if (phase == "began")
                e.kind = ReplayEvent::Kind::TouchBegan;
            else if (phase == "moved")
                e.kind = ReplayEvent::Kind::TouchMoved;
            else if (phase == "ended")
                e.kind = ReplayEvent::Kind::TouchEnded;
            else
                return fail(error, number, "unknown touch phase \"" + phase + "\"");
            // "2.0 touch began 100 200" has five words, and "id 3" at its end makes seven. Six
            // would be an id without its number.
            if (w.size() != 5 && w.size() != 7)
                return fail(error, number, "touch needs x and y, then optionally id N");
            double x = 0, y = 0;
            if (!parseNumber(w[3], x) || !parseNumber(w[4], y))
                return fail(error, number, "touch coordinates are not numbers");
            // Checked as doubles, before the narrowing to float.
            if (std::fabs(x) > kMaxReplayCoordinate || std::fabs(y) > kMaxReplayCoordinate)
                return fail(error, number, "touch coordinates beyond a million points");
            e.x = static_cast<float>(x);
            e.y = static_cast<float>(y);
            if (w.size() == 7) {
                // Read as a double so that "1.5" or a huge number is refused by the tests below
                // instead of being cut down by the cast to int, which is only reached for whole
                // values in range.
                double id = -1;
                if (w[5] != "id" || !parseNumber(w[6], id) || id < 0 || id > kMaxTouchId ||
                    id != std::floor(id))
                    return fail(error, number,
                                "touch id must be \"id N\" with N a whole number from 0 to " +
                                    std::to_string(kMaxTouchId));
                e.id = static_cast<int>(id);
            }
        } else if (kind == "key") {
            if (!expectArgs(1) || w[2] != "back") return fail(error, number, "key needs \"back\"");
            e.kind = ReplayEvent::Kind::KeyBack;
        } else if (kind == "background" || kind == "foreground" || kind == "quit") {
            if (!expectArgs(0)) return fail(error, number, kind + " takes no arguments");
            e.kind = kind == "background"   ? ReplayEvent::Kind::Background
                     : kind == "foreground" ? ReplayEvent::Kind::Foreground
                                            : ReplayEvent::Kind::Quit;
        } else if (kind == "shot") {
            if (!expectArgs(1)) return fail(error, number, "shot needs one file name (no spaces)");
            e.kind = ReplayEvent::Kind::Shot;
            e.file = w[2];
            // Blanks have already split the words, but other control bytes can remain. The
            // unsigned type keeps UTF-8 bytes from 0x80 up from looking negative and being
            // refused.
            for (unsigned char c : e.file)
                if (c < 0x20 || c == 0x7F)
                    return fail(error, number, "shot file name holds a control character");
            if (const char* problem = shotNameProblem(e.file)) return fail(error, number, problem);
        } else {
            return fail(error, number, "unknown event \"" + kind + "\"");
        }
        last = e.time;
        events.push_back(std::move(e));
    }
    return true;
}

bool loadReplay(const std::string& path, std::vector<ReplayEvent>& events, ReplayError& error) {
    // Opened without blocking and checked before reading: a FIFO or a device is no replay.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(error, 0, "cannot open " + path);
    struct stat info {};
    // The open descriptor is examined, not the path, so the file that is checked is the one that
    // is read.
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const bool folder = known && S_ISDIR(info.st_mode);
        ::close(fd);
        return fail(error, 0, path + (folder ? " is a folder, not a replay file" : " is not a regular file"));
    }
    // Refuses an oversized file before reading any of it; the size is tested again after the loop.
    if (static_cast<uintmax_t>(info.st_size) > kMaxReplayBytes) {
        ::close(fd);
        return fail(error, 0, path + " is larger than " + std::to_string(kMaxReplayBytes >> 20) + " MB");
    }
    // Read in pieces up to one byte past the limit: the file may grow while it is read.
    std::string text;
    char piece[64 * 1024];
    bool bad = false;
    // The size is tested before each read, so the text can pass the limit by at most one piece,
    // which is enough to tell that the file is too large.
    while (text.size() <= kMaxReplayBytes) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        // A read interrupted by a signal is tried again; zero is the end of the file and a
        // negative count a real error.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            bad = got < 0;
            break;
        }
        text.append(piece, static_cast<size_t>(got));
    }
    ::close(fd);
    if (bad) return fail(error, 0, "cannot read " + path);
    if (text.size() > kMaxReplayBytes)
        return fail(error, 0, path + " is larger than " + std::to_string(kMaxReplayBytes >> 20) + " MB");
    return parseReplay(text, events, error);
}

// Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable; a line feed becomes the four
// characters \x0A. Backslashes are not doubled, so the result cannot be turned back reliably.
std::string printableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
            continue;
        }
        // Room for the backslash, the x, two hex digits and the closing null.
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02X", c);
        out += code;
    }
    return out;
}

// Returns an empty string when the shot may be written. It looks at the disk as it is now, so it
// belongs right before the save.
std::string shotTargetProblem(const std::string& name, const std::string& storePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow links, so a link at the target counts as not regular and is
    // refused, wherever it points. A name that does not exist yet passes.
    const fs::file_status status = fs::symlink_status(name, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status))
        return name + " exists and is not a regular file";
    // weakly_canonical resolves links in the part of a path that exists, so a linked subfolder
    // that leads elsewhere shows its real place; the file itself need not exist.
    const fs::path here = fs::weakly_canonical(fs::current_path(ec), ec);
    const fs::path target = fs::weakly_canonical(fs::absolute(name, ec), ec);
    if (ec) return "cannot resolve " + name;
    // Compares whole path parts, not characters: with /w/run as the current folder, /w/runs/a.png
    // differs at "run" and counts as outside.
    const auto [hereEnd, targetAt] = std::mismatch(here.begin(), here.end(), target.begin(), target.end());
    if (hereEnd != here.end()) return name + " lies outside the current folder";
    if (!storePath.empty()) {
        const fs::path store = fs::weakly_canonical(fs::absolute(storePath, ec), ec);
        // Equal paths match even before the store exists; equivalent also catches a hard link, the
        // same file under another name.
        if (!ec && (store == target || fs::equivalent(store, target, ec))) return name + " is the store file";
    }
    return {};
}

// Writes the line syntax parseReplay reads, without a line end. Times are rounded to milliseconds
// and coordinates to a tenth, so a line read back may differ slightly from the event.
std::string formatReplayEvent(const ReplayEvent& e) {
    char buf[512];
    switch (e.kind) {
    case ReplayEvent::Kind::TouchBegan:
    case ReplayEvent::Kind::TouchMoved:
    case ReplayEvent::Kind::TouchEnded: {
        const char* phase = e.kind == ReplayEvent::Kind::TouchBegan   ? "began"
                            : e.kind == ReplayEvent::Kind::TouchMoved ? "moved"
                                                                      : "ended";
        // Clamped as the parser takes them, so every recorded line reads back.
        const double x = std::clamp(static_cast<double>(e.x), -kMaxReplayCoordinate, kMaxReplayCoordinate);
        const double y = std::clamp(static_cast<double>(e.y), -kMaxReplayCoordinate, kMaxReplayCoordinate);
        // Clamping has already brought infinities to the limits, but NaN passes through it and is
        // written as 0.0.
        const int n = std::snprintf(buf, sizeof buf, "%.3f touch %s %.1f %.1f", e.time, phase,
                                    std::isfinite(x) ? x : 0.0, std::isfinite(y) ? y : 0.0);
        // Id 0 is left out of the line. n is the length snprintf needed, so adding at buf + n is
        // valid only if the text fitted.
        if (e.id != 0 && n > 0 && static_cast<size_t>(n) < sizeof buf)
            std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), " id %d",
                          std::clamp(e.id, 0, kMaxTouchId));
        break;
    }
    case ReplayEvent::Kind::KeyBack:
        std::snprintf(buf, sizeof buf, "%.3f key back", e.time);
        break;
    case ReplayEvent::Kind::Background:
        std::snprintf(buf, sizeof buf, "%.3f background", e.time);
        break;
    case ReplayEvent::Kind::Foreground:
        std::snprintf(buf, sizeof buf, "%.3f foreground", e.time);
        break;
    case ReplayEvent::Kind::Shot:
        // The name may be longer than the buffer: it goes on whole.
        std::snprintf(buf, sizeof buf, "%.3f shot ", e.time);
        return buf + e.file;
    case ReplayEvent::Kind::Quit:
        std::snprintf(buf, sizeof buf, "%.3f quit", e.time);
        break;
    }
    return buf;
}
