// Multi-line text drawing with alignment, word break, '&' accelerators and
// end ellipses. Text is UTF-8. Each paragraph is turned into the text it
// shows once ('&' marks taken out, the accelerators' places kept), lines
// break where Unicode's line breaking rules allow, and every line is shaped
// whole in its paragraph's direction, so that letters join across an
// accelerator and right-to-left lines read right to left even when they
// begin with a Latin word. The working buffers are kept from call to call,
// so drawing allocates nothing once the font has shaped the lines before.
// No step walks the text again for each line or character, so a caption of
// a megabyte costs about a thousand times one of a kilobyte, not a million.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/internal/FontEngine.h>
#include <panelkit/graphics/internal/TextBoundaries.h>

namespace panelkit {

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kEllipsis = "\u2026";

int SaturateInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

// Working buffers of one thread, kept so that a repaint allocates only for
// a paragraph longer than any before.
struct Scratch {
    std::string Shown;                  // a paragraph as it shows, when that differs from its bytes
    std::vector<size_t> Accelerators;   // where the accelerators' characters begin in it
    std::string Cut;                    // a line cut short, with its ellipsis
    // Cluster ends a cut may fall on, and the clusters' widths up to there.
    std::vector<std::pair<size_t, int64_t>> Bounds;
    // The same for a whole short paragraph, which line breaking measures by.
    std::vector<std::pair<size_t, int64_t>> Widths;
};

Scratch& TheScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// The text the bytes [b, e) show: with prefixes on, a lone '&' is dropped
// and marks the character after it as the accelerator, "&&" shows one '&'.
// A view of the bytes themselves when nothing is dropped.
std::string_view ShownText(const char* t, size_t b, size_t e, bool prefix, Scratch& sc) {
    sc.Accelerators.clear();
    const std::string_view src(t + b, e - b);
    size_t amp = prefix ? src.find('&') : npos;
    if (amp == npos) return src;
    sc.Shown.clear();
    size_t start = 0;
    for (; amp != npos; amp = src.find('&', start)) {
        sc.Shown.append(src, start, amp - start);
        if (amp + 1 < src.size() && src[amp + 1] == '&') {
            sc.Shown.push_back('&');
            start = amp + 2;
        } else {
            if (amp + 1 < src.size()) sc.Accelerators.push_back(sc.Shown.size());
            start = amp + 1;
        }
        if (start >= src.size()) break;
    }
    if (start < src.size()) sc.Shown.append(src, start);
    return sc.Shown;
}

struct Line {
    size_t Begin = 0;  // in the shown paragraph
    size_t End = 0;
};

// A word longer than this is measured by its characters, one cached piece
// each, and only as far as the room left, so that a line never costs the
// length of the word it is part of.
constexpr size_t kLongPiece = 256;
// A paragraph up to this long is measured whole first: when it fits, no
// break opportunity is looked for.
constexpr size_t kQuickFit = 4096;

// Splits a shown paragraph into lines. Without word break it is one line;
// with it, lines break at the opportunities of Unicode's line breaking
// rules (after spaces, hyphens and slashes, between ideographs, between
// Thai words), the spaces at a soft break are dropped, and a word wider
// than the line alone breaks between user-perceived characters.
class LineBreaker {
public:
    LineBreaker(const FontFace& face, std::string_view p, bool wrap, int64_t maxWidth, Scratch& sc)
        : FFace(face), FText(p), FWrap(wrap), FMaxWidth(maxWidth), FWidths(sc.Widths) {}

    bool Next(Line& line) {
        if (FDone) return false;
        const size_t n = FText.size();
        if (!FWrap) {
            line = Line{0, n};
            FDone = true;
            return true;
        }
        if (FPos == 0 && n <= kQuickFit && !FMeasured) {
            const size_t end = TrimEnd(0, n);
            const TextLayout& layout = FFace.Layout(FText.substr(0, end));
            if (layout.Width <= FMaxWidth) {
                line = Line{0, end};
                FDone = true;
                return true;
            }
            // Its pieces are measured from the paragraph shaped whole, rather
            // than each shaped again.
            FWidths.clear();
            FWidths.emplace_back(0, 0);
            int64_t sum = 0;
            for (const TextCluster& k : layout.Clusters) FWidths.emplace_back(k.End, sum += k.Right - k.Left);
            FMeasured = true;
        }
        // A word cut short may have ended the paragraph, or left only spaces.
        if (FPos > 0 && TrimEnd(FPos, n) == FPos) {
            FDone = true;
            return false;
        }
        if (!FBreaks) FBreaks.emplace(BoundaryWalker::LineBreaks, FText);

        size_t end = FPos;  // end of the last word taken
        size_t b = FPos;    // start of the next segment
        int64_t width = 0;
        bool any = false;
        while (b < n) {
            const size_t next = b < FSegmentEnd ? FSegmentEnd : FBreaks->Following(b);
            FSegmentEnd = next;
            const size_t wordEnd = TrimEnd(b, next);
            if (wordEnd == b) {  // only spaces: they join the word after them, or end the line unseen
                b = next;
                continue;
            }
            const int64_t room = FMaxWidth - width;
            const int64_t piece = Width(end, wordEnd, room);
            if (any && piece > room) {
                line = Line{FPos, end};
                FPos = b;
                return true;
            }
            if (!any && piece > room) {
                const size_t cut = CutWord(FPos, wordEnd);
                line = Line{FPos, cut};
                // Spaces after the word's last piece are dropped, as at any soft break.
                FPos = TrimEnd(cut, next) == cut ? next : cut;
                return true;
            }
            width += piece;
            end = wordEnd;
            b = next;
            any = true;
        }
        line = Line{FPos, end};
        FDone = true;
        return true;
    }

private:
    size_t TrimEnd(size_t b, size_t e) const {
        while (e > b && FText[e - 1] == ' ') --e;
        return e;
    }

    // The clusters' widths from the paragraph's start to pos.
    int64_t MeasuredTo(size_t pos) const {
        const auto after = std::upper_bound(FWidths.begin(), FWidths.end(), pos,
                                            [](size_t p, const std::pair<size_t, int64_t>& w) { return p < w.first; });
        return (after - 1)->second;
    }

    // Width of [b, e), exact for a short piece; a long one is summed by
    // characters and only until it passes room.
    int64_t Width(size_t b, size_t e, int64_t room) {
        if (FMeasured) return MeasuredTo(e) - MeasuredTo(b);
        if (e - b <= kLongPiece) return FFace.TextWidth(FText.substr(b, e - b));
        if (!FGraphemes) FGraphemes.emplace(BoundaryWalker::Graphemes, FText);
        int64_t sum = 0;
        for (size_t at = b; at < e && sum <= room;) {
            const size_t g = std::min(FGraphemes->Following(at), e);
            sum += FFace.TextWidth(FText.substr(at, g - at));
            at = g;
        }
        return sum;
    }

    // Where a word too wide for a line of its own breaks: after the most
    // whole characters from b that fit, and never before the first.
    size_t CutWord(size_t b, size_t e) {
        if (!FGraphemes) FGraphemes.emplace(BoundaryWalker::Graphemes, FText);
        size_t cut = std::min(FGraphemes->Following(b), e);
        int64_t sum = FFace.TextWidth(FText.substr(b, cut - b));
        while (cut < e) {
            const size_t g = std::min(FGraphemes->Following(cut), e);
            sum += FFace.TextWidth(FText.substr(cut, g - cut));
            if (sum > FMaxWidth) break;
            cut = g;
        }
        // Shaped together the characters may come out a little wider.
        const size_t first = std::min(NextFrom(b), e);
        for (int step = 0; step < 8 && cut > first && FFace.TextWidth(FText.substr(b, cut - b)) > FMaxWidth; ++step)
            cut = PreviousFrom(b, cut);
        return cut;
    }

    size_t NextFrom(size_t at) { return FGraphemes->Following(at); }
    // The boundary before cut, walking on from b; only a few steps back are
    // ever taken, each over a line that fits.
    size_t PreviousFrom(size_t b, size_t cut) {
        size_t prev = b;
        for (size_t at = b; (at = FGraphemes->Following(at)) < cut;) prev = at;
        return std::max(prev, std::min(NextFrom(b), cut));
    }

    const FontFace& FFace;
    std::string_view FText;
    bool FWrap;
    int64_t FMaxWidth;
    size_t FPos = 0;
    size_t FSegmentEnd = 0;  // the break opportunity ending the segment last looked at
    bool FDone = false;
    bool FMeasured = false;  // FWidths holds the paragraph's clusters
    std::vector<std::pair<size_t, int64_t>>& FWidths;
    std::optional<BoundaryWalker> FBreaks;
    std::optional<BoundaryWalker> FGraphemes;
};

// Splits text into paragraphs at hard breaks (\n, \r\n, a lone \r) unless
// single-line; a break at the very end starts no empty paragraph.
class Paragraphs {
public:
    Paragraphs(const char* text, size_t length, bool single) : FText(text), FLength(length), FSingle(single) {}

    bool Next(size_t& b, size_t& e) {
        if (FDone) return false;
        b = FPos;
        if (FSingle) {
            e = FLength;
            FDone = true;
            return true;
        }
        e = b;
        while (e < FLength && !IsBreak(FText[e])) ++e;
        if (e < FLength)
            FPos = e + ((FText[e] == '\r' && e + 1 < FLength && FText[e + 1] == '\n') ? 2 : 1);
        FDone = e >= FLength || FPos >= FLength;
        return true;
    }

private:
    const char* FText;
    size_t FLength;
    bool FSingle;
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

// Exact checks of a cut, one cluster further back each, before the rest of
// the line is searched by halving.
constexpr int kStepsBack = 8;

// Where the ellipsis goes: after the most whole clusters that fit, after
// the most whole words, or in a path, before its last part, which is kept.
enum class CutAt : uint8_t { End, Word, Path };

// Cuts line so that it fits room with an ellipsis, on a boundary between
// the clusters of its layout, so that a conjunct or a ligature stays whole:
// into sc.Cut, the kept start, the ellipsis and (for a path) the kept last
// part, shaped in the paragraph's direction, which puts an ellipsis at the
// end on the paragraph's end side. Returns the number of bytes kept from the
// start and the width in width.
size_t EllipsisCut(const FontFace& face, std::string_view line, const TextLayout& layout, TextDirection dir,
                   int64_t room, CutAt at, Scratch& sc, int64_t& width) {
    auto& bounds = sc.Bounds;
    bounds.clear();
    bounds.emplace_back(0, 0);
    int64_t sum = 0;
    for (const TextCluster& k : layout.Clusters) {
        sum += k.Right - k.Left;
        if (sum > room) break;
        bounds.emplace_back(k.End, sum);
    }
    // The layout is not used past this point: measuring may shape other
    // text, which may drop it from the cache.
    const int64_t ellipsis = face.TextWidth(kEllipsis, dir);
    std::string_view tail;
    if (at == CutAt::Path) {
        const size_t sep = line.find_last_of("/\\");
        const int64_t tailWidth = sep != npos && sep > 0 ? face.TextWidth(line.substr(sep), dir) : room;
        if (ellipsis + tailWidth <= room) {
            tail = line.substr(sep);
            while (bounds.size() > 1 && (bounds.back().first > sep || bounds.back().second + ellipsis + tailWidth > room))
                bounds.pop_back();
        }
    }
    while (bounds.size() > 1 && bounds.back().second + ellipsis > room) bounds.pop_back();
    if (at == CutAt::Word && bounds.size() > 1) {
        // Only the ends of words, where a space follows; a first word too
        // long is cut between its clusters all the same.
        size_t words = 1;
        for (size_t k = 1; k < bounds.size(); ++k) {
            const size_t b = bounds[k].first;
            if (b < line.size() && line[b] == ' ' && line[b - 1] != ' ') bounds[words++] = bounds[k];
        }
        if (words > 1) bounds.resize(words);
    }
    const auto measure = [&](size_t k) {
        sc.Cut.assign(line.substr(0, bounds[k].first));
        sc.Cut.append(kEllipsis);
        sc.Cut.append(tail);
        return int64_t{face.TextWidth(sc.Cut, dir)};
    };
    size_t k = bounds.size() - 1;
    size_t good = 0;
    bool found = false;
    for (int step = 0; step < kStepsBack && k > 0; ++step, --k)
        if (measure(k) <= room) {
            good = k;
            found = true;
            break;
        }
    if (!found && k > 0) {
        // bounds[k + 1] is too wide; the line's start is the cut of last resort.
        size_t bad = k + 1;
        while (bad - good > 1) {
            const size_t mid = good + (bad - good) / 2;
            if (measure(mid) <= room)
                good = mid;
            else
                bad = mid;
        }
    }
    width = measure(good);
    return bounds[good].first;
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
    const int64_t rectWidth = int64_t{rect->Right} - rect->Left;
    const bool prefix = !(format & DT_NOPREFIX);
    const bool single = format & DT_SINGLELINE;
    const bool wrap = (format & DT_WORDBREAK) && !single;
    const bool calc = format & DT_CALCRECT;
    const bool rtlReading = format & DT_RTLREADING;
    Scratch& sc = TheScratch();

    Surface* target = dc->Target();
    const TPoint origin = dc->Origin();
    // The clip in surface coordinates: the canvas clip, and the rect unless DT_NOCLIP.
    TRect clip = dc->ClipRect();
    if (!(format & DT_NOCLIP)) IntersectRect(clip, clip, *rect);
    OffsetRect(clip, origin.x, origin.y);
    const bool draw = !calc && target && !clip.IsEmpty();

    const uint32_t color = ColorToPixel(dc->Font()->Color());
    const bool opaque = dc->Brush()->Style() != bsClear;
    const uint32_t background = ColorToPixel(dc->Brush()->Color());

    int64_t y = rect->Top;
    int64_t height = 0, widest = 0;
    Paragraphs paragraphs(text, len, single);
    size_t pb = 0, pe = 0;
    while (paragraphs.Next(pb, pe)) {
        const std::string_view shown = ShownText(text, pb, pe, prefix, sc);
        // The paragraph's direction, from its first strong letter unless the
        // caller gives it.
        size_t strong = npos;
        const TextDirection found = FirstStrongDirection(shown, strong);
        const TextDirection paraDir = rtlReading ? TextDirection::RightToLeft : found;
        const bool rtl = paraDir == TextDirection::RightToLeft;
        // Wrapped text starts on its paragraph's own side unless the caller
        // asks for a side; a given reading order leaves left as left.
        unsigned align = format & (DT_CENTER | DT_RIGHT);
        if (wrap && rtl && !rtlReading && align == DT_LEFT) align = DT_RIGHT;

        size_t accel = 0;  // the first accelerator not yet passed
        LineBreaker lines(face, shown, wrap, rectWidth, sc);
        Line line;
        while (lines.Next(line)) {
            std::string_view lineText = shown.substr(line.Begin, line.End - line.Begin);
            // A line whose own first strong letter reads the paragraph's way
            // is laid out by it, and shares its shaping with the same text
            // measured alone.
            size_t own = npos;
            const TextDirection lineDir = strong >= line.Begin && strong < line.End
                                              ? found
                                              : FirstStrongDirection(lineText, own);
            const bool byItself = lineDir == paraDir || (lineDir == TextDirection::Auto && !rtl);
            const TextDirection dir = byItself ? TextDirection::Auto : paraDir;
            const TextLayout& layout = face.Layout(lineText, dir);
            const int64_t ascent = std::max(layout.Ascent, face.Ascent());
            const int64_t lineHeight = ascent + std::max(layout.Descent, face.Descent());
            int64_t lineWidth = layout.Width;
            widest = std::max(widest, lineWidth);

            const int64_t top = y;
            y += lineHeight;
            height += lineHeight;
            if (!draw) continue;
            // Only a single line is placed vertically; more lines always start at the top.
            int64_t lineTop = top;
            if (single && (format & DT_BOTTOM))
                lineTop = int64_t{rect->Bottom} - lineHeight;
            else if (single && (format & DT_VCENTER))
                lineTop = (int64_t{rect->Top} + rect->Bottom - lineHeight) >> 1;
            const int64_t sy = lineTop + origin.y;
            if (sy >= clip.Bottom || sy + lineHeight <= clip.Top) continue;

            // A clipped line that ends in an ellipsis keeps the whole clusters
            // that fit in front of it.
            size_t kept = lineText.size();
            TextDirection drawDir = dir;
            if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && lineWidth > rectWidth) {
                drawDir = paraDir;
                const CutAt at = (format & DT_PATH_ELLIPSIS)   ? CutAt::Path
                                 : (format & DT_WORD_ELLIPSIS) ? CutAt::Word
                                                               : CutAt::End;
                kept = EllipsisCut(face, lineText, layout, drawDir, rectWidth, at, sc, lineWidth);
                lineText = sc.Cut;
            }
            int64_t x = rect->Left;
            if (align & DT_CENTER)
                x = (int64_t{rect->Left} + rect->Right - lineWidth) >> 1;
            else if (align & DT_RIGHT)
                x = int64_t{rect->Right} - lineWidth;
            const int64_t sx = x + origin.x;
            // Slanted letters may overhang their advance by a little; allow a line height.
            if (sx >= clip.Right + lineHeight || sx + lineWidth + lineHeight <= clip.Left) continue;
            if (opaque) FillBox(*target, clip, sx, sy, sx + lineWidth, sy + lineHeight, background);
            // The face draws from its own ascent down; a taller fallback face moves the baseline.
            const int faceTop = SaturateInt(sy + ascent - face.Ascent());
            face.DrawText(*target, clip, SaturateInt(sx), faceTop, lineText, color, drawDir);

            // Underline the cluster holding each accelerator's character.
            while (accel < sc.Accelerators.size() && sc.Accelerators[accel] < line.Begin) ++accel;
            if (format & DT_HIDEPREFIX) continue;
            const std::vector<TextCluster>* clusters = nullptr;
            size_t k = 0;
            for (; accel < sc.Accelerators.size() && sc.Accelerators[accel] < line.End; ++accel) {
                const size_t at = sc.Accelerators[accel] - line.Begin;
                if (at >= kept) continue;
                if (!clusters) clusters = &face.Layout(lineText, drawDir).Clusters;
                while (k < clusters->size() && (*clusters)[k].End <= at) ++k;
                if (k == clusters->size()) break;
                const TextCluster& c = (*clusters)[k];
                face.DrawUnderline(*target, clip, SaturateInt(sx + c.Left), SaturateInt(sx + c.Right), faceTop, color);
            }
        }
    }

    if (calc) {
        rect->Right = SaturateInt(int64_t{rect->Left} + widest);
        rect->Bottom = SaturateInt(int64_t{rect->Top} + height);
    }
    return SaturateInt(height);
}

}  // namespace panelkit
