// Multi-line text drawing with alignment, word break, '&' accelerators and
// end ellipses. Text is UTF-8; lines break only between user-perceived
// characters. Lines are found one at a time straight from the caller's bytes,
// so drawing allocates nothing once the font has shaped the pieces before.
#include <algorithm>
#include <climits>
#include <cstring>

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
        size_t hard = FPos;
        while (hard < FLength && !IsBreak(FText[hard])) ++hard;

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

// The end of the longest run of whole characters from the line's start that
// fits room. Characters are measured one at a time (each a cached piece) and
// the cut is then checked against the shaped prefix, which kerning may make
// a little wider.
size_t EllipsisCut(const FontFace& face, const char* text, const Line& line, unsigned format, int64_t room) {
    const std::string_view t(text, line.End);
    size_t cut = line.Begin;
    int64_t sum = 0;
    for (size_t at = line.Begin; at < line.End;) {
        const size_t next = NextGrapheme(t, at);
        sum += MeasureWidth(face, text, at, next, format);
        if (sum > room) break;
        cut = next;
        at = next;
    }
    while (cut > line.Begin && MeasureWidth(face, text, line.Begin, cut, format) > room) {
        size_t prev = line.Begin;
        for (size_t at = line.Begin; at < cut; at = NextGrapheme(t, at)) prev = at;
        cut = prev;
    }
    return cut;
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
        if ((format & DT_END_ELLIPSIS) && line.Width > rectWidth) {
            ellipsis = face.TextWidth(kEllipsis);
            lineEnd = EllipsisCut(face, text, line, format, rectWidth - ellipsis);
        }
        const int64_t shown = ellipsis < 0 ? line.Width : MeasureWidth(face, text, line.Begin, lineEnd, format) + ellipsis;
        if (ellipsis >= 0 && !(format & (DT_CENTER | DT_RIGHT))) x = rect->Left;
        else if (ellipsis >= 0 && (format & DT_CENTER)) x = (int64_t{rect->Left} + rect->Right - shown) >> 1;
        else if (ellipsis >= 0) x = int64_t{rect->Right} - shown;
        const int64_t lx = x + origin.x;
        if (opaque) FillBox(*target, clip, lx, sy, lx + shown, sy + lineHeight, background);
        // The line lies near the clip, so its coordinates fit an int.
        int64_t pen = lx;
        ForEachRun(
            text, line.Begin, lineEnd, prefix,
            [&](size_t b, size_t e) {
                const std::string_view run(text + b, e - b);
                face.DrawText(*target, clip, static_cast<int>(pen), static_cast<int>(sy), run, color);
                pen += face.TextWidth(run);
            },
            [&](size_t i) {
                // The whole character is underlined, marks and all.
                const size_t end = NextGrapheme(std::string_view(text, lineEnd), i);
                const int w = face.TextWidth(std::string_view(text + i, end - i));
                face.DrawUnderline(*target, clip, static_cast<int>(pen), static_cast<int>(pen + w),
                                   static_cast<int>(sy), color);
            });
        if (ellipsis >= 0) face.DrawText(*target, clip, static_cast<int>(pen), static_cast<int>(sy), kEllipsis, color);
    }
    return SaturateInt(height);
}

}  // namespace panelkit
