// Multi-line text drawing with alignment, word break and '&' accelerators.
// Lines are found one at a time straight from the caller's bytes, so drawing
// allocates nothing once the font's glyphs are cached.
#include <algorithm>
#include <climits>
#include <cstring>

#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/FontEngine.h>

namespace panelkit {

namespace {

int SaturateInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

// Walks the displayed text of the bytes [b, e): with prefixes on, a lone '&'
// is dropped and marks the next byte as the accelerator, "&&" shows one '&'.
// Calls run(begin, end) for each piece shown as it is and accel(i) for each
// accelerator byte, in text order.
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

// Splits the text into lines: at hard breaks (\n, \r\n, a lone \r) unless
// single-line, and with word break also at spaces, so that a line fits the
// width unless its first word alone does not.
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
        int64_t width = 0;
        if (FFormat & DT_WORDBREAK) {
            end = FPos;  // end of the last word taken
            size_t i = FPos;
            bool any = false;
            while (i < hard) {
                size_t word = i;
                while (word < hard && FText[word] == ' ') ++word;
                if (word == hard) break;  // only spaces left: they end the line unseen
                size_t wordEnd = word;
                while (wordEnd < hard && FText[wordEnd] != ' ') ++wordEnd;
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
                line = Line{FPos, end, width};
                FPos = next;
                return true;
            }
        } else {
            width = Width(FPos, hard);
        }

        line = Line{FPos, end, width};
        // A break ends its line; one at the very end starts no empty line.
        if (hard < FLength)
            FPos = hard + ((FText[hard] == '\r' && hard + 1 < FLength && FText[hard + 1] == '\n') ? 2 : 1);
        FDone = hard >= FLength || FPos >= FLength;
        return true;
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
        if (opaque) FillBox(*target, clip, sx, sy, sx + line.Width, sy + lineHeight, background);
        // The line lies near the clip, so its coordinates fit an int.
        int64_t pen = sx;
        ForEachRun(
            text, line.Begin, line.End, prefix,
            [&](size_t b, size_t e) {
                const std::string_view run(text + b, e - b);
                face.DrawText(*target, clip, static_cast<int>(pen), static_cast<int>(sy), run, color);
                pen += face.TextWidth(run);
            },
            [&](size_t i) {
                const int w = face.TextWidth(std::string_view(text + i, 1));
                face.DrawUnderline(*target, clip, static_cast<int>(pen), static_cast<int>(pen + w),
                                   static_cast<int>(sy), color);
            });
    }
    return SaturateInt(height);
}

}  // namespace panelkit
