// Multi-line text drawing with alignment, word break, '&' accelerators and
// end ellipses. Text is UTF-8; lines break only between user-perceived
// characters. Lines are found one at a time straight from the caller's bytes,
// so drawing allocates nothing once the font has shaped the pieces before.
// No step walks the text again for each line or character, so a caption of
// a megabyte costs about a thousand times one of a kilobyte, not a million.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/internal/FontEngine.h>
#include <panelkit/graphics/internal/Utf8.h>

namespace panelkit {

namespace {

int SaturateInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

// Walks the displayed text of the bytes [b, e): with prefixes on, a lone '&'
// is dropped and marks the character after it as the accelerator, "&&" shows
// one '&'. Calls run(begin, end) for each piece shown as it is and accel(i)
// for the first byte of each accelerator, in text order.
template <class Run, class Accel>
void ForEachRun(const char* t, size_t b, size_t e, bool prefix, Run&& run, Accel&& accel) {
    if (!prefix) {
        if (b < e) run(b, e);
        return;
    }
    size_t start = b;
    for (size_t i = b; i < e; ++i) {
        if (t[i] != '&') continue;
        if (start < i) run(start, i);
        if (i + 1 < e && t[i + 1] == '&') {
            start = i + 1;  // the second '&' is shown
            ++i;
        } else {
            if (i + 1 < e) accel(i + 1);
            start = i + 1;
        }
    }
    if (start < e) run(start, e);
}

struct Line {
    size_t Begin = 0;
    size_t End = 0;
    int64_t Width = 0;
};

char32_t CodePointAt(std::string_view s, size_t i) { return DecodeUtf8(s, i); }

// Splits the text into lines: at hard breaks (\n, \r\n, a lone \r) unless
// single-line, and with word break also after spaces and around ideographs,
// so that a line fits the width unless its first word alone does not.
class LineBreaker {
public:
    LineBreaker(const FontFace& face, const char* text, size_t length, unsigned format, int64_t maxWidth)
        : FFace(face), FText(text), FLength(length), FFormat(format), FMaxWidth(maxWidth) {}

    bool Next(Line& line) {
        if (FDone) return false;
        if (FFormat & DT_SINGLELINE) {
            line = Line{0, FLength, Width(0, FLength)};
            FDone = true;
            return true;
        }
        // The paragraph's end is found once, not again for each of its lines.
        if (!FHardKnown) {
            FHard = FPos;
            while (FHard < FLength && !IsBreak(FText[FHard])) ++FHard;
            FHardKnown = true;
        }
        const size_t hard = FHard;

        size_t end = hard;
        size_t next = hard;
        if (FFormat & DT_WORDBREAK) {
            end = FPos;  // end of the last word taken
            size_t i = FPos;
            bool any = false;
            int64_t width = 0;
            while (i < hard) {
                size_t word = i;
                while (word < hard && FText[word] == ' ') ++word;
                if (word == hard) break;  // only spaces left: they end the line unseen
                const size_t wordEnd = WordEnd(word, hard);
                const int64_t piece = Width(i, wordEnd);
                if (any && width + piece > FMaxWidth) {
                    next = word;  // the spaces at a soft break are dropped
                    break;
                }
                width += piece;
                end = wordEnd;
                i = wordEnd;
                any = true;
            }
            if (next != hard) {
                line = Line{FPos, end, Width(FPos, end)};
                FPos = next;
                return true;
            }
        }

        line = Line{FPos, end, Width(FPos, end)};
        // A break ends its line; one at the very end starts no empty line.
        if (hard < FLength)
            FPos = hard + ((FText[hard] == '\r' && hard + 1 < FLength && FText[hard + 1] == '\n') ? 2 : 1);
        FHardKnown = false;
        FDone = hard >= FLength || FPos >= FLength;
        return true;
    }

    // The end of the word starting at b: the next space, or the next place
    // between two characters where an ideograph allows a break.
    size_t WordEnd(size_t b, size_t limit) const {
        const std::string_view t(FText, limit);
        size_t at = b;
        char32_t prev = CodePointAt(t, at);
        at = NextGrapheme(t, at);
        while (at < limit && FText[at] != ' ') {
            const char32_t cur = CodePointAt(t, at);
            const bool accelerator = prev == '&' && !(FFormat & DT_NOPREFIX);
            if ((IsIdeographic(prev) || IsIdeographic(cur)) && !ForbidsBreakAfter(prev) && !ForbidsBreakBefore(cur) &&
                !accelerator)
                break;
            prev = cur;
            at = NextGrapheme(t, at);
        }
        return at;
    }

    // Displayed width of the bytes [b, e).
    int64_t Width(size_t b, size_t e) const {
        int64_t w = 0;
        ForEachRun(
            FText, b, e, !(FFormat & DT_NOPREFIX),
            [&](size_t rb, size_t re) { w += FFace.TextWidth(std::string_view(FText + rb, re - rb)); },
            [](size_t) {});
        return w;
    }

private:
    const FontFace& FFace;
    const char* FText;
    size_t FLength;
    unsigned FFormat;
    int64_t FMaxWidth;
    size_t FPos = 0;
    size_t FHard = 0;  // the hard break (or the end) that ends the current paragraph
    bool FHardKnown = false;
    bool FDone = false;
};

void FillBox(Surface& dst, const TRect& clip, int64_t l, int64_t t, int64_t r, int64_t b, uint32_t px) {
    l = std::max<int64_t>(l, clip.Left);
    t = std::max<int64_t>(t, clip.Top);
    r = std::min<int64_t>(r, clip.Right);
    b = std::min<int64_t>(b, clip.Bottom);
    for (int64_t y = t; y < b; ++y) {
        uint32_t* row = dst.Row(static_cast<int>(y));
        std::fill(row + l, row + std::max(l, r), px);
    }
}

constexpr std::string_view kEllipsis = "\u2026";

int64_t MeasureWidth(const FontFace& face, const char* text, size_t b, size_t e, unsigned format) {
    int64_t w = 0;
    ForEachRun(
        text, b, e, !(format & DT_NOPREFIX),
        [&](size_t rb, size_t re) { w += face.TextWidth(std::string_view(text + rb, re - rb)); }, [](size_t) {});
    return w;
}

// Exact checks of a cut, one character further back each, before the rest
// of the line is searched by halving.
constexpr int kStepsBack = 8;

// A piece of a line shown as it is, and the width of the pieces before it.
struct ShownRun {
    size_t Begin;
    size_t End;
    int64_t Before;
};

// Working lists of the cut: character boundaries and shown pieces. Kept from
// call to call, so that cutting allocates only for a line longer than any before.
struct CutScratch {
    std::vector<size_t> Bounds;
    std::vector<ShownRun> Runs;
};

CutScratch& Scratch() {
    thread_local CutScratch scratch;
    return scratch;
}

// The end of the longest run of whole characters from the line's start that
// fits room, and its width. Characters are measured one at a time (each a
// cached piece) and the cut is then checked against the shaped prefix, which
// kerning may make a little wider.
//
// A prefix shows the same pieces as the line up to its end, the last one cut
// short (a trailing '&' is dropped either way), so its width is the width of
// the pieces before plus that of one partial piece: no check walks the whole
// prefix. A cut still too wide several characters back is found by halving,
// since stepping back one character at a time would cost the square of the
// length when characters measured alone say little (a run of "&&").
size_t EllipsisCut(const FontFace& face, const char* text, const Line& line, unsigned format, int64_t room,
                   int64_t& width) {
    const std::string_view t(text, line.End);
    CutScratch& scratch = Scratch();
    std::vector<size_t>& bounds = scratch.Bounds;
    bounds.clear();
    bounds.push_back(line.Begin);
    int64_t sum = 0;
    for (size_t at = line.Begin; at < line.End;) {
        const size_t next = NextGrapheme(t, at);
        sum += MeasureWidth(face, text, at, next, format);
        if (sum > room) break;
        bounds.push_back(next);
        at = next;
    }

    std::vector<ShownRun>& runs = scratch.Runs;
    runs.clear();
    int64_t total = 0;
    ForEachRun(
        text, line.Begin, bounds.back(), !(format & DT_NOPREFIX),
        [&](size_t b, size_t e) {
            runs.push_back(ShownRun{b, e, total});
            total += face.TextWidth(std::string_view(text + b, e - b));
        },
        [](size_t) {});
    // Width of the prefix up to bounds[k].
    const auto prefixWidth = [&](size_t k) -> int64_t {
        const size_t cut = bounds[k];
        const auto after = std::partition_point(runs.begin(), runs.end(), [&](const ShownRun& r) { return r.Begin < cut; });
        if (after == runs.begin()) return 0;
        const ShownRun& last = *(after - 1);
        if (cut >= last.End) return after == runs.end() ? total : after->Before;
        return last.Before + face.TextWidth(std::string_view(text + last.Begin, cut - last.Begin));
    };

    size_t k = bounds.size() - 1;
    for (int step = 0; step < kStepsBack; ++step, --k) {
        if (k == 0) {
            width = 0;
            return line.Begin;
        }
        if ((width = prefixWidth(k)) <= room) return bounds[k];
    }
    // bounds[k + 1] is too wide; the line's start is the cut of last resort.
    size_t good = 0, bad = k + 1;
    width = 0;
    while (bad - good > 1) {
        const size_t mid = good + (bad - good) / 2;
        const int64_t w = prefixWidth(mid);
        if (w <= room) {
            good = mid;
            width = w;
        } else {
            bad = mid;
        }
    }
    return bounds[good];
}

}  // namespace

int DrawTextA(HDC dc, const char* text, int length, TRect* rect, unsigned format) {
    size_t len = 0;
    if (dc && text && rect && length != 0) len = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (len == 0) {
        if (rect && (format & DT_CALCRECT)) {
            rect->Right = rect->Left;
            rect->Bottom = rect->Top;
        }
        return 0;
    }

    const FontFace& face = dc->Font()->Face();
    const int64_t lineHeight = face.LineHeight();
    const int64_t rectWidth = int64_t{rect->Right} - rect->Left;
    const bool prefix = !(format & DT_NOPREFIX);

    if (format & DT_CALCRECT) {
        LineBreaker lines(face, text, len, format, rectWidth);
        Line line;
        int64_t widest = 0, count = 0;
        while (lines.Next(line)) {
            widest = std::max(widest, line.Width);
            ++count;
        }
        rect->Right = SaturateInt(int64_t{rect->Left} + widest);
        rect->Bottom = SaturateInt(int64_t{rect->Top} + count * lineHeight);
        return SaturateInt(count * lineHeight);
    }

    // Only a single line is placed vertically; more lines always start at the top.
    int64_t y = rect->Top;
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM)
            y = int64_t{rect->Bottom} - lineHeight;
        else if (format & DT_VCENTER)
            y = (int64_t{rect->Top} + rect->Bottom - lineHeight) >> 1;
    }

    Surface* target = dc->Target();
    const TPoint origin = dc->Origin();
    // The clip in surface coordinates: the canvas clip, and the rect unless DT_NOCLIP.
    TRect clip = dc->ClipRect();
    if (!(format & DT_NOCLIP)) IntersectRect(clip, clip, *rect);
    OffsetRect(clip, origin.x, origin.y);
    const bool draw = target && !clip.IsEmpty();

    const uint32_t color = ColorToPixel(dc->Font()->Color());
    const bool opaque = dc->Brush()->Style() != bsClear;
    const uint32_t background = ColorToPixel(dc->Brush()->Color());

    LineBreaker lines(face, text, len, format, rectWidth);
    Line line;
    int64_t height = 0;
    for (; lines.Next(line); y += lineHeight, height += lineHeight) {
        if (!draw) continue;
        int64_t x = rect->Left;
        if (format & DT_CENTER)
            x = (int64_t{rect->Left} + rect->Right - line.Width) >> 1;
        else if (format & DT_RIGHT)
            x = int64_t{rect->Right} - line.Width;
        const int64_t sx = x + origin.x, sy = y + origin.y;
        // Slanted letters may overhang their advance by a little; allow a line height.
        if (sx >= clip.Right + lineHeight || sx + line.Width + lineHeight <= clip.Left || sy >= clip.Bottom ||
            sy + lineHeight <= clip.Top)
            continue;
        // A clipped line that ends in an ellipsis keeps the whole characters
        // that fit in front of it.
        size_t lineEnd = line.End;
        int64_t ellipsis = -1;
        int64_t shown = line.Width;
        if ((format & DT_END_ELLIPSIS) && line.Width > rectWidth) {
            ellipsis = face.TextWidth(kEllipsis);
            lineEnd = EllipsisCut(face, text, line, format, rectWidth - ellipsis, shown);
            shown += ellipsis;
        }
        if (ellipsis >= 0 && !(format & (DT_CENTER | DT_RIGHT))) x = rect->Left;
        else if (ellipsis >= 0 && (format & DT_CENTER)) x = (int64_t{rect->Left} + rect->Right - shown) >> 1;
        else if (ellipsis >= 0) x = int64_t{rect->Right} - shown;
        const int64_t lx = x + origin.x;
        if (opaque) FillBox(*target, clip, lx, sy, lx + shown, sy + lineHeight, background);
        // The line lies near the clip, so its coordinates fit an int. Pieces
        // wholly left of the clip are only measured, and once the pen is past
        // its right edge (it only moves right) the rest of a long line is skipped.
        int64_t pen = lx;
        const int64_t stop = int64_t{clip.Right} + lineHeight;
        ForEachRun(
            text, line.Begin, lineEnd, prefix,
            [&](size_t b, size_t e) {
                if (pen >= stop) return;
                const std::string_view run(text + b, e - b);
                const int w = face.TextWidth(run);
                if (pen + w + lineHeight > clip.Left)
                    face.DrawText(*target, clip, static_cast<int>(pen), static_cast<int>(sy), run, color);
                pen += w;
            },
            [&](size_t i) {
                if (pen >= stop || (format & DT_HIDEPREFIX)) return;
                // The whole character is underlined, marks and all. It ends at
                // the next '&' at the latest, which is walked on its own: a
                // joiner would make one character of all that follows, and
                // every accelerator in it would measure the rest of the line.
                const void* amp = std::memchr(text + i, '&', lineEnd - i);
                const size_t limit = amp ? static_cast<size_t>(static_cast<const char*>(amp) - text) : lineEnd;
                const size_t end = NextGrapheme(std::string_view(text, limit), i);
                const int w = face.TextWidth(std::string_view(text + i, end - i));
                face.DrawUnderline(*target, clip, static_cast<int>(pen), static_cast<int>(pen + w),
                                   static_cast<int>(sy), color);
            });
        if (ellipsis >= 0 && pen < stop)
            face.DrawText(*target, clip, static_cast<int>(pen), static_cast<int>(sy), kEllipsis, color);
    }
    return SaturateInt(height);
}

}  // namespace panelkit
