// FreeType renders, HarfBuzz shapes, FriBidi orders right-to-left runs and
// fontconfig finds the files and fallback faces. Faces, glyphs and shaped
// runs are cached, so that painting text it has painted before neither
// shapes, loads nor allocates.

// Index of this file; each section begins with a line "// [SECTION] <name>":
//   Size limits and family substitution
//   Cell metrics and the pixel size for a height
//   Rendered glyphs and shaped runs
//   Glyph sets and the glyph cache
//   Bidi ordering, itemising and shaping
//   Blending glyphs and filling lines
//   Faces: measuring and drawing shaped text
//   Matching through fontconfig, and what a remembered match depends on
//   Opening font files
//   The engine: resolving and caching faces and fallbacks
//   The entry point

#include <panelkit/graphics/internal/FontEngine.h>

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include <hb-ft.h>
#include <hb.h>
#include <freetype/freetype.h>
#include <freetype/ftlcdfil.h>
#include <freetype/ftsynth.h>
#include <freetype/tttables.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <panelkit/core/CaseFold.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/internal/FontMatchCache.h>
#include <panelkit/graphics/internal/RegularFile.h>
#include <panelkit/graphics/internal/TextBoundaries.h>
#include <panelkit/graphics/internal/Utf8.h>

namespace panelkit {

namespace {

// [SECTION] Size limits and family substitution

// Default character height when a font asks for 0: an 8-point UI font at 96 ppi.
constexpr int kDefaultHeight = -11;
// A huge pixel size is clamped so that cached glyphs stay bounded.
constexpr int kMaxPixelSize = 1024;

// Desktop UI families that are rarely installed here, mapped to metric-compatible
// free ones before fontconfig is asked.
struct Substitute {
    const char* Name;
    const char* Family;
};
constexpr Substitute kSubstitutes[] = {
    {"MS Sans Serif", "Liberation Sans"},   {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},          {"Arial", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},        {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
};

std::string SubstituteFamily(const std::string& name) {
    if (name.empty()) return "sans-serif";
    for (const Substitute& s : kSubstitutes)
        if (SameText(name, s.Name)) return s.Family;
    return name;
}

// [SECTION] Cell metrics and the pixel size for a height

int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
int64_t RoundDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

int SaturateInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// The vertical design metrics a cell is built from: the OS/2 table's Windows
// ascent and descent, which font makers set to enclose every glyph and which
// define a UI font's cell; hhea when the table is missing or blank.
struct DesignMetrics {
    int64_t Upem;
    int64_t Ascender;
    int64_t Descender;
};

DesignMetrics ReadDesignMetrics(FT_Face face) {
    DesignMetrics m{face->units_per_EM > 0 ? face->units_per_EM : 2048, face->ascender, -face->descender};
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        m.Ascender = os2->usWinAscent;
        m.Descender = os2->usWinDescent;
    }
    return m;
}

// Ascent and descent at a pixel size are rounded outward so that the cell
// holds every glyph: Liberation Sans at 11 px gives 9.96 + 2.33, hence 10 + 3.
int CellAscent(const DesignMetrics& m, int ppem) { return static_cast<int>(CeilDiv(m.Ascender * ppem, m.Upem)); }
int CellDescent(const DesignMetrics& m, int ppem) { return static_cast<int>(CeilDiv(m.Descender * ppem, m.Upem)); }

// A negative height is the em size; a positive one the cell height, met by the
// largest em whose cell does not exceed it.
int PixelSizeFor(int height, const DesignMetrics& m) {
    if (height == 0) height = kDefaultHeight;
    if (height < 0) return static_cast<int>(std::min<int64_t>(-int64_t{height}, kMaxPixelSize));
    const auto cell = [&](int p) { return CellAscent(m, p) + CellDescent(m, p); };
    const int64_t span = std::max<int64_t>(1, m.Ascender + m.Descender);
    int p = static_cast<int>(std::clamp<int64_t>(int64_t{height} * m.Upem / span, 1, kMaxPixelSize));
    while (p < kMaxPixelSize && cell(p + 1) <= height) ++p;
    while (p > 1 && cell(p) > height) --p;
    return p;
}


// [SECTION] Rendered glyphs and shaped runs

// Shaped runs kept per face before the cache starts over; the demo needs a few dozen.
constexpr size_t kMaxCachedRuns = 4096;
// ... and the bytes of text they may hold: a shaped byte takes some 64 bytes
// of glyphs and clusters, and long captions must not pile up.
constexpr size_t kMaxCachedBytes = size_t{1} << 18;
// A run longer than this is kept on its own, the last one only, so that one
// long caption neither flushes the short pieces nor is shaped again on every paint.
constexpr size_t kLongRun = size_t{1} << 14;

int RoundPos(hb_position_t v) { return static_cast<int>((int64_t{v} + 32) >> 6); }

struct Glyph {
    int Left = 0;  // bitmap offset from the pen position
    int Top = 0;   // bitmap top above the baseline
    int Width = 0;
    int Rows = 0;
    // 3 for subpixel coverage, red first; 4 for a colour glyph, premultiplied
    // blue, green, red and alpha.
    int Channels = 1;
    std::vector<uint8_t> Coverage;  // Width * Rows * Channels
};

class GlyphSet;

struct PlacedGlyph {
    const GlyphSet* Set;  // null for the box that stands for a character no face has
    uint32_t Index;       // the glyph, or the boxed character
    int X;  // origin, pixels right of the text's start
    int Y;  // origin, pixels above the baseline
    // The rendered glyph once drawn: glyphs are never freed, so a repaint
    // skips the lookup.
    mutable const Glyph* Rendered = nullptr;
};

struct ShapedRun {
    TextLayout Layout;
    std::vector<PlacedGlyph> Glyphs;  // left to right
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The face to draw a character from when a face lacks it; null when none has it.
// With emoji, a colour face is preferred to any other that has the character.
const GlyphSet* FindFallback(const GlyphSet& primary, char32_t cp, bool emoji);

void ShapeText(const GlyphSet& primary, std::string_view text, TextDirection dir, ShapedRun& out);

// The box drawn for a character that no installed face has: a frame around
// its code point in tiny hex digits, two or three columns of two rows, sized
// from the line it stands in.
struct HexBox {
    int Scale;    // pixels per dot of a digit
    int Columns;  // digits per row
    int Width;    // the frame's outer width
    int Height;
    int Advance;  // the frame and a gap on either side

    HexBox(int lineHeight, char32_t cp) {
        Scale = std::max(1, lineHeight / 15);
        Columns = cp > 0xFFFF ? 3 : 2;
        const int s = Scale;
        const int inner = 11 * s;  // two rows of five dots and a dot between
        const int pad = inner + 2 + 2 * s <= lineHeight ? s : 0;
        Height = inner + 2 + 2 * pad;
        Width = Columns * 3 * s + (Columns - 1) * s + 2 * s + 2;
        Advance = Width + 2 * s;
    }
};

// [SECTION] Glyph sets and the glyph cache

// One font file at one pixel size with its synthetic emboldening or slant and
// its rendering, shared by the faces that differ only in underline and
// strike-out.
class GlyphSet {
public:
    GlyphSet(FT_Face face, int ppem, bool embolden, bool oblique, TextRendering rendering, TFontStyles style,
             std::string family, std::string file)
        : FFace(face), FEmbolden(embolden), FOblique(oblique), FRendering(rendering), FStyle(style),
          FFamily(std::move(family)), FFile(std::move(file)) {
        // A colour bitmap font comes in a few sizes only: the nearest strike
        // is drawn, scaled to the size asked for.
        Colour = FT_HAS_COLOR(FFace) && !FT_IS_SCALABLE(FFace) && FFace->num_fixed_sizes > 0;
        if (Colour) {
            int best = 0;
            const auto strikePpem = [&](int i) { return static_cast<int>((FFace->available_sizes[i].y_ppem + 32) >> 6); };
            for (int i = 1; i < FFace->num_fixed_sizes; ++i)
                if (std::abs(strikePpem(i) - ppem) < std::abs(strikePpem(best) - ppem)) best = i;
            FT_Select_Size(FFace, best);
            FStrikePpem = std::max(1, strikePpem(best));
        } else {
            FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(ppem));
        }
        const DesignMetrics m = ReadDesignMetrics(FFace);
        PixelSize = ppem;
        Ascent = CellAscent(m, ppem);
        Descent = CellDescent(m, ppem);

        // Underline: post table position (its centre) and thickness.
        ULThickness = std::max<int>(1, static_cast<int>(RoundDiv(int64_t{FFace->underline_thickness} * ppem, m.Upem)));
        const int64_t ulCentre = RoundDiv(-int64_t{FFace->underline_position} * ppem * 2, m.Upem);  // in half pixels
        ULOffset = static_cast<int>((ulCentre - ULThickness + 1) / 2);
        ULOffset = std::clamp(ULOffset, 0, std::max(0, Descent - ULThickness));

        // Strike-out: OS/2 position of the stroke's top above the baseline, else
        // a quarter em.
        int64_t strikePos = m.Upem / 4, strikeSize = FFace->underline_thickness;
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
            os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
            strikePos = os2->yStrikeoutPosition;
            strikeSize = os2->yStrikeoutSize;
        }
        SOThickness = std::max<int>(1, static_cast<int>(RoundDiv(strikeSize * ppem, m.Upem)));
        SOOffset = std::max<int>(SOThickness, static_cast<int>(RoundDiv(strikePos * ppem, m.Upem)));

        // Synthetic bold widens each glyph by the stroke FreeType adds.
        if (FEmbolden && !Colour) EmboldenExtra = RoundPos(FT_MulFix(FFace->units_per_EM, FFace->size->metrics.y_scale) / 24);

        switch (FRendering.Pixels) {
            case TextRendering::Mono:
                FLoadFlags = FT_LOAD_TARGET_MONO;
                FRenderMode = FT_RENDER_MODE_MONO;
                break;
            case TextRendering::Grey:
                FLoadFlags = FRendering.Hint == TextRendering::HintNone     ? FT_LOAD_NO_HINTING
                             : FRendering.Hint == TextRendering::HintSlight ? FT_LOAD_TARGET_LIGHT
                                                                             : FT_LOAD_TARGET_NORMAL;
                FRenderMode = FT_RENDER_MODE_NORMAL;
                break;
            case TextRendering::SubpixelRgb:
            case TextRendering::SubpixelBgr:
                FLoadFlags = FRendering.Hint == TextRendering::HintNone     ? (FT_LOAD_NO_HINTING | FT_LOAD_TARGET_LCD)
                             : FRendering.Hint == TextRendering::HintSlight ? FT_LOAD_TARGET_LIGHT
                                                                             : FT_LOAD_TARGET_LCD;
                FRenderMode = FT_RENDER_MODE_LCD;
                break;
        }
        if (Colour) {
            // Advances come from the font's metrics at the size asked for,
            // not from the strike's bitmaps.
            FLoadFlags = FT_LOAD_COLOR;
            hb_face_t* hbFace = hb_ft_face_create_referenced(FFace);
            FHbFont = hb_font_create(hbFace);
            hb_face_destroy(hbFace);
            hb_font_set_scale(FHbFont, ppem * 64, ppem * 64);
            return;
        }
        // Shaping measures with the same hinting the glyphs are drawn with.
        FHbFont = hb_ft_font_create_referenced(FFace);
        hb_ft_font_set_load_flags(FHbFont, FLoadFlags);
    }
    ~GlyphSet() {
        hb_font_destroy(FHbFont);
        FT_Done_Face(FFace);
    }
    GlyphSet(const GlyphSet&) = delete;
    GlyphSet& operator=(const GlyphSet&) = delete;

    // Loads and renders a glyph the first time it is asked for.
    const Glyph& Get(uint32_t index) const {
        if (auto it = FGlyphs.find(index); it != FGlyphs.end()) return it->second;
        Glyph& g = FGlyphs[index];
        Load(index, g);
        return g;
    }

    bool Has(char32_t cp) const { return FT_Get_Char_Index(FFace, cp) != 0; }

    const GlyphSet* FallbackFor(char32_t cp, bool emoji = false) const {
        // Emoji requests are remembered apart, above the code points' range.
        const uint32_t key = static_cast<uint32_t>(cp) | (emoji ? 0x80000000u : 0u);
        if (auto it = FFallbacks.find(key); it != FFallbacks.end()) return it->second;
        const GlyphSet* f = FindFallback(*this, cp, emoji);
        FFallbacks.emplace(key, f);
        return f;
    }

    const ShapedRun& Shape(std::string_view text, TextDirection dir) const {
        if (text.size() > kLongRun) {
            if (!FLongRun || FLongDir != dir || FLongText != text) {
                FLongRun = std::make_unique<ShapedRun>();
                ShapeText(*this, text, dir, *FLongRun);
                FLongText = text;
                FLongDir = dir;
            }
            return *FLongRun;
        }
        auto& runs = FRuns[static_cast<size_t>(dir)];
        if (auto it = runs.find(text); it != runs.end()) return *it->second;
        if (FRunCount >= kMaxCachedRuns || FRunBytes + text.size() > kMaxCachedBytes) {
            for (auto& r : FRuns) r.clear();
            FRunBytes = 0;
            FRunCount = 0;
        }
        auto run = std::make_unique<ShapedRun>();
        ShapeText(*this, text, dir, *run);
        FRunBytes += text.size();
        ++FRunCount;
        return *runs.emplace(std::string(text), std::move(run)).first->second;
    }

    hb_font_t* HbFont() const { return FHbFont; }
    const std::string& Family() const { return FFamily; }
    const std::string& File() const { return FFile; }
    TextRendering Rendering() const { return FRendering; }
    TFontStyles Style() const { return FStyle; }

    int PixelSize = 0;
    int Ascent = 0;
    int Descent = 0;
    int ULOffset = 0;  // rows below the baseline to the underline's top
    int ULThickness = 1;
    int SOOffset = 0;  // rows above the baseline to the strike-out's top
    int SOThickness = 1;
    int EmboldenExtra = 0;
    bool Colour = false;  // a colour bitmap font (emoji)

private:
    void Load(uint32_t index, Glyph& g) const {
        if (Colour) {
            LoadColour(index, g);
            return;
        }
        if (FT_Load_Glyph(FFace, index, FLoadFlags) != 0) return;
        FT_GlyphSlot slot = FFace->glyph;
        if (FOblique) FT_GlyphSlot_Oblique(slot);
        if (FEmbolden) FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FRenderMode) != 0) return;
        const FT_Bitmap& bm = slot->bitmap;
        const bool lcd = bm.pixel_mode == FT_PIXEL_MODE_LCD;
        if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY && !lcd) return;
        g.Channels = lcd ? 3 : 1;
        g.Left = slot->bitmap_left;
        g.Top = slot->bitmap_top;
        g.Width = static_cast<int>(bm.width) / g.Channels;
        g.Rows = static_cast<int>(bm.rows);
        const size_t rowBytes = static_cast<size_t>(g.Width) * static_cast<size_t>(g.Channels);
        g.Coverage.assign(rowBytes * static_cast<size_t>(g.Rows), 0);
        const bool bgr = FRendering.Pixels == TextRendering::SubpixelBgr;
        for (int y = 0; y < g.Rows; ++y) {
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            uint8_t* out = g.Coverage.data() + static_cast<size_t>(y) * rowBytes;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                for (int x = 0; x < g.Width; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
            } else if (lcd && bgr) {
                for (size_t x = 0; x < rowBytes; x += 3) {
                    out[x] = row[x + 2];
                    out[x + 1] = row[x + 1];
                    out[x + 2] = row[x];
                }
            } else {
                std::copy(row, row + rowBytes, out);
            }
        }
    }

    // A colour glyph from the strike, scaled to the pixel size by averaging
    // the strike's pixels under each pixel (or repeating them when enlarged).
    void LoadColour(uint32_t index, Glyph& g) const {
        if (FT_Load_Glyph(FFace, index, FT_LOAD_COLOR) != 0) return;
        FT_GlyphSlot slot = FFace->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return;
        const int64_t sw = bm.width, sh = bm.rows, num = PixelSize, den = FStrikePpem;
        g.Channels = 4;
        g.Width = static_cast<int>(std::max<int64_t>(1, RoundDiv(sw * num, den)));
        g.Rows = static_cast<int>(std::max<int64_t>(1, RoundDiv(sh * num, den)));
        g.Left = static_cast<int>(RoundDiv(int64_t{slot->bitmap_left} * num, den));
        g.Top = static_cast<int>(RoundDiv(int64_t{slot->bitmap_top} * num, den));
        g.Coverage.assign(static_cast<size_t>(g.Width) * static_cast<size_t>(g.Rows) * 4, 0);
        for (int y = 0; y < g.Rows; ++y) {
            const int64_t y0 = y * sh / g.Rows, y1 = std::max(y0 + 1, (y + 1) * sh / g.Rows);
            for (int x = 0; x < g.Width; ++x) {
                const int64_t x0 = x * sw / g.Width, x1 = std::max(x0 + 1, (x + 1) * sw / g.Width);
                uint32_t sum[4] = {0, 0, 0, 0};
                for (int64_t sy = y0; sy < y1; ++sy) {
                    const unsigned char* row = bm.buffer + sy * bm.pitch;
                    for (int64_t sx = x0; sx < x1; ++sx)
                        for (int k = 0; k < 4; ++k) sum[k] += row[sx * 4 + k];
                }
                const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
                uint8_t* out = g.Coverage.data() + (static_cast<size_t>(y) * static_cast<size_t>(g.Width) + static_cast<size_t>(x)) * 4;
                for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>((sum[k] + n / 2) / n);
            }
        }
    }

    FT_Face FFace;
    hb_font_t* FHbFont = nullptr;
    int FStrikePpem = 0;
    bool FEmbolden;
    bool FOblique;
    TextRendering FRendering;
    TFontStyles FStyle;
    FT_Int32 FLoadFlags = FT_LOAD_DEFAULT;
    FT_Render_Mode FRenderMode = FT_RENDER_MODE_NORMAL;
    std::string FFamily;
    std::string FFile;
    mutable std::unordered_map<uint32_t, Glyph> FGlyphs;
    mutable std::unordered_map<uint32_t, const GlyphSet*> FFallbacks;
    // One cache for each direction the text may be laid out in.
    mutable std::unordered_map<std::string, std::unique_ptr<ShapedRun>, StringHash, std::equal_to<>> FRuns[3];
    mutable size_t FRunBytes = 0;  // text bytes of the runs in FRuns
    mutable size_t FRunCount = 0;
    mutable std::string FLongText;
    mutable TextDirection FLongDir = TextDirection::Auto;
    mutable std::unique_ptr<ShapedRun> FLongRun;
};

// [SECTION] Bidi ordering, itemising and shaping

bool IsMark(hb_unicode_funcs_t* uf, char32_t cp) {
    switch (hb_unicode_general_category(uf, cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
        default: return cp == 0x200C || cp == 0x200D;
    }
}

// FriBidi resolves a bracket pair by looking back from it for a letter or
// number, as far as the paragraph's start when there is none, so a long run
// of "()" without one costs the square of its length. Past a budget of such
// steps the brackets are resolved like other neutrals.
bool BracketPairsAreCheap(const std::vector<FriBidiCharType>& types, const std::vector<FriBidiBracketType>& brackets) {
    const size_t budget = 64 * types.size() + 4096;
    size_t steps = 0, lastStrong = 0;
    for (size_t i = 0; i < types.size(); ++i) {
        if (FRIBIDI_IS_STRONG(types[i]) || FRIBIDI_IS_NUMBER(types[i])) {
            lastStrong = i;
        } else if (FRIBIDI_IS_BRACKET_OPEN(brackets[i])) {
            steps += i - lastStrong;
            if (steps > budget) return false;
        }
    }
    return true;
}

// Splits the text into runs of one direction, one face and one script,
// orders the runs for display and shapes each with HarfBuzz.
// Characters that are not drawn at all when no face has them: controls,
// joiners, variation selectors, direction marks and the other default
// ignorables, which the shaper hides.
// Asked of every character shaped, so the common letters leave early.
bool IsInvisible(char32_t cp) {
    if (cp < 0x7F) return cp < 0x20;
    if (cp < 0xA0) return true;
    if (cp < 0x34F) return cp == 0xAD;
    if (cp < 0x115F) return cp == 0x34F || cp == 0x61C;
    if (cp < 0x200B) return cp <= 0x1160 || (cp >= 0x17B4 && cp <= 0x17B5) || (cp >= 0x180B && cp <= 0x180F);
    if (cp < 0x2070) return cp <= 0x200F || (cp >= 0x202A && cp <= 0x202E) || cp >= 0x2060;
    if (cp < 0xE0000)
        return cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || cp == 0xFFA0 ||
               (cp >= 0xFFF0 && cp <= 0xFFF8) || (cp >= 0x1BCA0 && cp <= 0x1BCA3) || (cp >= 0x1D173 && cp <= 0x1D17A);
    return cp <= 0xE0FFF;
}

}  // namespace

TextDirection FirstStrongDirection(std::string_view text, size_t& at) {
    int isolates = 0;
    for (size_t p = 0; p < text.size();) {
        const size_t start = p;
        const char32_t cp = DecodeUtf8(text, p);
        if (cp >= 0x2066 && cp <= 0x2068) {
            ++isolates;
        } else if (cp == 0x2069) {
            if (isolates > 0) --isolates;
        } else if (isolates == 0) {
            const FriBidiCharType t = fribidi_get_bidi_type(cp);
            if (t == FRIBIDI_TYPE_LTR || t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL) {
                at = start;
                return t == FRIBIDI_TYPE_LTR ? TextDirection::LeftToRight : TextDirection::RightToLeft;
            }
        }
    }
    at = std::string_view::npos;
    return TextDirection::Auto;
}

namespace {

void ShapeText(const GlyphSet& primary, std::string_view text, TextDirection dir, ShapedRun& out) {
    std::vector<char32_t> cps;
    std::vector<uint32_t> offsets;
    cps.reserve(text.size());
    offsets.reserve(text.size() + 1);
    for (size_t p = 0; p < text.size();) {
        offsets.push_back(static_cast<uint32_t>(p));
        cps.push_back(DecodeUtf8(text, p));
    }
    offsets.push_back(static_cast<uint32_t>(text.size()));
    const size_t n = cps.size();
    out.Layout.Ascent = primary.Ascent;
    out.Layout.Descent = primary.Descent;
    if (n == 0) return;
    const auto* chars = reinterpret_cast<const FriBidiChar*>(cps.data());
    static_assert(sizeof(FriBidiChar) == sizeof(char32_t) && sizeof(hb_codepoint_t) == sizeof(char32_t));

    // Embedding levels; the paragraph takes its direction from its first strong letter.
    std::vector<FriBidiLevel> levels(n, 0);
    {
        const auto len = static_cast<FriBidiStrIndex>(std::min<size_t>(n, INT_MAX));
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiBracketType> brackets(n);
        fribidi_get_bidi_types(chars, len, types.data());
        fribidi_get_bracket_types(chars, len, types.data(), brackets.data());
        if (!BracketPairsAreCheap(types, brackets)) std::fill(brackets.begin(), brackets.end(), FRIBIDI_NO_BRACKET);
        FriBidiParType base = dir == TextDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                              : dir == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                                  : FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0)
            std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
        out.Layout.RightToLeft = FRIBIDI_IS_RTL(base);
    }

    // A face for each character: the chosen one when it has the glyph, else
    // a fallback, else none (a hex box); marks stay with their base where
    // its face has them.
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<const GlyphSet*> sets(n, &primary);
    std::vector<hb_script_t> scripts(n, HB_SCRIPT_COMMON);
    std::vector<uint8_t> skipped(n, 0);  // marks and invisible characters, which shaping skips over
    hb_script_t last = HB_SCRIPT_INVALID;
    for (size_t i = 0; i < n; ++i) {
        const char32_t cp = cps[i];
        // A character shown as an emoji by default, or asked to be by the
        // selector after it, is drawn in colour where a colour face has it.
        // Emoji shown so by default all lie in two ranges.
        const bool emoji = !primary.Colour && cp >= 0x231A && (cp <= 0x2B55 || cp >= 0x1F000) &&
                           ((i + 1 < n && cps[i + 1] == 0xFE0F) || IsEmojiPresentation(cp));
        const GlyphSet* colour = emoji ? primary.FallbackFor(cp, true) : nullptr;
        // Marks (and the joiners IsMark counts) begin at U+0300.
        const bool mark = cp >= 0x300 && IsMark(uf, cp), invisible = IsInvisible(cp);
        skipped[i] = mark || invisible;
        if (colour && colour->Colour)
            sets[i] = colour;
        else if (i > 0 && mark && sets[i - 1] && sets[i - 1]->Has(cp))
            sets[i] = sets[i - 1];
        else if (!invisible && !primary.Has(cp))
            sets[i] = primary.FallbackFor(cp);
        hb_script_t s = hb_unicode_script(uf, cp);
        if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN)
            s = last;
        else
            last = s;
        scripts[i] = s;
    }
    // Leading neutral characters take the first real script.
    const auto firstReal = std::find_if(scripts.begin(), scripts.end(), [](hb_script_t s) { return s != HB_SCRIPT_INVALID; });
    const hb_script_t lead = firstReal == scripts.end() ? HB_SCRIPT_COMMON : *firstReal;
    for (auto it = scripts.begin(); it != firstReal; ++it) *it = lead;

    struct Run {
        size_t Begin, End;
        FriBidiLevel Level;
    };
    // HarfBuzz's cost grows with the square of a stretch of marks or
    // invisible characters (joiners, selectors), which it skips while
    // matching, so a stretch longer than any writing needs is shaped in
    // pieces: 30 000 marks on one Arabic letter took 1.8 s.
    constexpr size_t kMaxMarkStretch = 64;
    std::vector<Run> runs;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        size_t stretch = skipped[i];
        while (j < n && levels[j] == levels[i] && sets[j] == sets[i] && scripts[j] == scripts[i]) {
            stretch = skipped[j] ? stretch + 1 : 0;
            if (stretch > kMaxMarkStretch) break;
            ++j;
        }
        runs.push_back(Run{i, j, levels[i]});
        i = j;
    }
    // Display order: from the highest level down to the lowest odd one,
    // reverse every stretch of runs at that level or above.
    // Going on down to level 1 is the same: below the lowest odd level every
    // stretch is reversed twice, which changes nothing.
    int maxLevel = 0;
    for (const Run& r : runs) maxLevel = std::max(maxLevel, int{r.Level});
    for (int level = maxLevel; level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].Level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].Level >= level) ++j;
            std::reverse(runs.begin() + static_cast<ptrdiff_t>(i), runs.begin() + static_cast<ptrdiff_t>(j));
            i = j;
        }
    }

    hb_buffer_t* buf = hb_buffer_create();
    int pen = 0;
    struct Piece {
        uint32_t Cluster;
        int Left, Right;
        bool Missing;
    };
    std::vector<Piece> pieces;
    std::vector<uint32_t> starts;
    const char* const noFamily = "";
    for (const Run& r : runs) {
        const bool rtl = r.Level & 1;
        if (!sets[r.Begin]) {
            // One box for each character, in display order.
            for (size_t k = 0; k < r.End - r.Begin; ++k) {
                const size_t i = rtl ? r.End - 1 - k : r.Begin + k;
                const HexBox box(primary.Ascent + primary.Descent, cps[i]);
                out.Glyphs.push_back(PlacedGlyph{nullptr, static_cast<uint32_t>(cps[i]), pen, 0, nullptr});
                out.Layout.Clusters.push_back(
                    TextCluster{offsets[i], offsets[i + 1], pen, pen + box.Advance, rtl, true, noFamily});
                pen += box.Advance;
            }
            continue;
        }
        const GlyphSet& set = *sets[r.Begin];
        out.Layout.Ascent = std::max(out.Layout.Ascent, set.Ascent);
        out.Layout.Descent = std::max(out.Layout.Descent, set.Descent);
        hb_buffer_clear_contents(buf);
        // The whole text goes in as context, so that letters join across runs.
        hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(cps.data()), static_cast<int>(n),
                            static_cast<unsigned>(r.Begin), static_cast<int>(r.End - r.Begin));
        hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, scripts[r.Begin]);
        hb_buffer_set_language(buf, hb_language_get_default());
        hb_shape(set.HbFont(), buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        pieces.clear();
        for (unsigned g = 0; g < count; ++g) {
            int adv = RoundPos(pos[g].x_advance);
            if (adv != 0) adv += set.EmboldenExtra;
            out.Glyphs.push_back(PlacedGlyph{&set, info[g].codepoint, pen + RoundPos(pos[g].x_offset),
                                             RoundPos(pos[g].y_offset), nullptr});
            if (pieces.empty() || pieces.back().Cluster != info[g].cluster)
                pieces.push_back(Piece{info[g].cluster, pen, pen, false});
            Piece& p = pieces.back();
            p.Left = std::min(p.Left, pen);
            p.Right = std::max(p.Right, pen + adv);
            p.Missing = p.Missing || info[g].codepoint == 0;
            pen += adv;
        }
        // A cluster runs up to the next cluster's first character in text order.
        starts.clear();
        for (const Piece& p : pieces) starts.push_back(p.Cluster);
        std::sort(starts.begin(), starts.end());
        for (const Piece& p : pieces) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), p.Cluster);
            const size_t end = next == starts.end() ? r.End : *next;
            out.Layout.Clusters.push_back(TextCluster{offsets[p.Cluster], offsets[end], p.Left, p.Right, rtl,
                                                      p.Missing, set.Family().c_str()});
        }
    }
    hb_buffer_destroy(buf);
    out.Layout.Width = pen;
    std::sort(out.Layout.Clusters.begin(), out.Layout.Clusters.end(),
              [](const TextCluster& a, const TextCluster& b) { return a.Begin < b.Begin; });
}

// [SECTION] Blending glyphs and filling lines

uint32_t Blend(uint32_t dst, uint32_t src, unsigned a) {
    if (a >= 255) return src | 0xFF000000u;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
        const unsigned v = (s * a + d * (255 - a) + 127) / 255;
        out |= v << shift;
    }
    return out;
}

// Each colour channel with its own coverage: red, green, blue.
uint32_t BlendSubpixel(uint32_t dst, uint32_t src, const uint8_t* cov) {
    uint32_t out = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        const unsigned a = cov[k];
        const unsigned d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// A premultiplied colour pixel (blue, green, red, alpha) over what is there.
uint32_t BlendColour(uint32_t dst, const uint8_t* bgra) {
    const unsigned a = bgra[3];
    uint32_t out = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
        const int shift = 8 * k;
        const unsigned d = (dst >> shift) & 0xFF;
        out |= std::min(255u, bgra[k] + (d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// Fills the rows [y, y + h) of the span [x0, x1), inside clip.
void FillSpan(Surface& dst, const TRect& clip, int64_t x0, int64_t x1, int64_t y, int64_t h, uint32_t argb) {
    const int64_t l = std::max<int64_t>(x0, clip.Left), r = std::min<int64_t>(x1, clip.Right);
    const int64_t t = std::max<int64_t>(y, clip.Top), b = std::min<int64_t>(y + h, clip.Bottom);
    for (int64_t row = t; row < b; ++row) {
        uint32_t* p = dst.Row(static_cast<int>(row));
        std::fill(p + l, p + std::max(l, r), argb | 0xFF000000u);
    }
}

TRect ClipToSurface(const Surface& dst, const TRect& clip) {
    TRect c;
    IntersectRect(c, clip, Rect(0, 0, dst.Width, dst.Height));
    return c;
}

// [SECTION] Faces: measuring and drawing shaped text

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(const GlyphSet& glyphs, TFontStyles style) : FGlyphs(glyphs), FStyle(style) {}

    int Ascent() const override { return FGlyphs.Ascent; }
    int Descent() const override { return FGlyphs.Descent; }

    using FontFace::DrawText;
    using FontFace::Layout;

    const TextLayout& Layout(std::string_view text, TextDirection dir) const override {
        return FGlyphs.Shape(text, dir).Layout;
    }

    void DrawText(Surface& dst, const TRect& clipIn, int x, int y, std::string_view text, uint32_t argb,
                  TextDirection dir) const override {
        const TRect clip = ClipToSurface(dst, clipIn);
        if (clip.IsEmpty()) return;
        const ShapedRun& run = FGlyphs.Shape(text, dir);
        const int64_t baseline = int64_t{y} + FGlyphs.Ascent;
        for (const PlacedGlyph& pg : run.Glyphs) {
            const int64_t pen = int64_t{x} + pg.X;
            if (pen >= clip.Right + FGlyphs.PixelSize) break;
            if (!pg.Set) {
                DrawHexBox(dst, clip, pen, int64_t{y}, pg.Index, argb);
                continue;
            }
            if (!pg.Rendered) pg.Rendered = &pg.Set->Get(pg.Index);
            const Glyph& g = *pg.Rendered;
            BlitGlyph(dst, clip, g, pen + g.Left, baseline - pg.Y - g.Top, argb);
        }
        if (FStyle & (fsUnderline | fsStrikeOut)) {
            const int64_t end = int64_t{x} + run.Layout.Width;
            if (FStyle & fsUnderline) DrawUnderline(dst, clip, x, SaturateInt(end), y, argb);
            if (FStyle & fsStrikeOut)
                FillSpan(dst, clip, x, end, baseline - FGlyphs.SOOffset, FGlyphs.SOThickness, argb);
        }
    }

    void DrawUnderline(Surface& dst, const TRect& clipIn, int x0, int x1, int y, uint32_t argb) const override {
        const TRect clip = ClipToSurface(dst, clipIn);
        if (clip.IsEmpty()) return;
        FillSpan(dst, clip, x0, x1, int64_t{y} + FGlyphs.Ascent + FGlyphs.ULOffset, FGlyphs.ULThickness, argb);
    }

    TextRendering Rendering() const override { return FGlyphs.Rendering(); }

    std::string Describe() const override {
        return FGlyphs.Family() + " (" + FGlyphs.File() + ") at " + std::to_string(FGlyphs.PixelSize) + " px";
    }

private:
    // The frame, then the code point's digits, upper row first, each dot a
    // square of the box's scale.
    void DrawHexBox(Surface& dst, const TRect& clip, int64_t pen, int64_t lineTop, char32_t cp, uint32_t argb) const {
        // Dots of each hex digit, three bits to a row, five rows.
        static constexpr uint16_t kDigits[16] = {
            075557, 026227, 071747, 071717, 055711, 074717, 074757, 071111,
            075757, 075717, 075755, 065656, 074447, 065556, 074747, 074744,
        };
        const int lineHeight = FGlyphs.Ascent + FGlyphs.Descent;
        const HexBox box(lineHeight, cp);
        const int s = box.Scale;
        const int64_t left = pen + s, top = lineTop + (lineHeight - box.Height) / 2;
        const int64_t right = left + box.Width, bottom = top + box.Height;
        FillSpan(dst, clip, left, right, top, 1, argb);
        FillSpan(dst, clip, left, right, bottom - 1, 1, argb);
        FillSpan(dst, clip, left, left + 1, top, box.Height, argb);
        FillSpan(dst, clip, right - 1, right, top, box.Height, argb);
        const int digits = 2 * box.Columns;
        const int64_t innerTop = top + (box.Height - 11 * s) / 2;
        for (int d = 0; d < digits; ++d) {
            const unsigned value = (static_cast<uint32_t>(cp) >> (4 * (digits - 1 - d))) & 0xF;
            const int64_t dx = left + 1 + s + (d % box.Columns) * 4 * s, dy = innerTop + (d / box.Columns) * 6 * s;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if ((kDigits[value] >> (3 * (4 - row) + (2 - col))) & 1)
                        FillSpan(dst, clip, dx + col * s, dx + (col + 1) * s, dy + row * s, s, argb);
        }
    }

    static void BlitGlyph(Surface& dst, const TRect& clip, const Glyph& g, int64_t left, int64_t top,
                          uint32_t argb) {
        const int64_t x0 = std::max<int64_t>(left, clip.Left), x1 = std::min<int64_t>(left + g.Width, clip.Right);
        const int64_t y0 = std::max<int64_t>(top, clip.Top), y1 = std::min<int64_t>(top + g.Rows, clip.Bottom);
        const size_t stride = static_cast<size_t>(g.Width) * static_cast<size_t>(g.Channels);
        for (int64_t y = y0; y < y1; ++y) {
            const uint8_t* cov = g.Coverage.data() + static_cast<size_t>(y - top) * stride;
            uint32_t* row = dst.Row(static_cast<int>(y));
            if (g.Channels == 4) {
                for (int64_t x = x0; x < x1; ++x)
                    if (const uint8_t* c = cov + static_cast<size_t>(x - left) * 4; c[3]) row[x] = BlendColour(row[x], c);
            } else if (g.Channels == 3) {
                for (int64_t x = x0; x < x1; ++x) {
                    const uint8_t* c = cov + static_cast<size_t>(x - left) * 3;
                    if (c[0] | c[1] | c[2]) row[x] = BlendSubpixel(row[x], argb, c);
                }
            } else {
                for (int64_t x = x0; x < x1; ++x)
                    if (const unsigned a = cov[x - left]) row[x] = Blend(row[x], argb, a);
            }
        }
    }

    const GlyphSet& FGlyphs;
    TFontStyles FStyle;
};

// [SECTION] Matching through fontconfig, and what a remembered match depends on

using Match = RememberedFont;

// The desktop's rendering for a matched face, as its font configuration
// rules leave it in the pattern.
TextRendering RenderingOf(FcPattern* found) {
    TextRendering r;
    FcBool antialias = FcTrue, hinting = FcTrue;
    int hintStyle = FC_HINT_SLIGHT, rgba = FC_RGBA_UNKNOWN;
    FcPatternGetBool(found, FC_ANTIALIAS, 0, &antialias);
    FcPatternGetBool(found, FC_HINTING, 0, &hinting);
    FcPatternGetInteger(found, FC_HINT_STYLE, 0, &hintStyle);
    FcPatternGetInteger(found, FC_RGBA, 0, &rgba);
    r.Pixels = !antialias             ? TextRendering::Mono
               : rgba == FC_RGBA_RGB ? TextRendering::SubpixelRgb
               : rgba == FC_RGBA_BGR ? TextRendering::SubpixelBgr
                                     : TextRendering::Grey;
    r.Hint = !hinting ? TextRendering::HintNone
                      : static_cast<TextRendering::Hinting>(std::clamp(hintStyle, int{FC_HINT_NONE}, int{FC_HINT_FULL}));
    return r;
}

TextRendering RenderingFor(TFontQuality quality, const TextRendering& desktop) {
    switch (quality) {
        case fqCrisp: return TextRendering{TextRendering::Mono, TextRendering::HintFull};
        case fqGrey: return TextRendering{TextRendering::Grey, TextRendering::HintSlight};
        case fqSubpixel: return TextRendering{TextRendering::SubpixelRgb, TextRendering::HintSlight};
        case fqDesktop: break;
    }
    return desktop;
}

void ReadMatch(FcPattern* found, const std::string& family, TFontStyles style, Match& out) {
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetString(found, FC_FILE, 0, &file);
    out.File = file ? reinterpret_cast<const char*>(file) : "";
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    out.Index = index;
    out.Family = FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch && fam
                     ? reinterpret_cast<const char*>(fam)
                     : family;
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    // The synthetic flags follow what the file lacks, not fontconfig's
    // rendering hints, so the result does not depend on local rules.
    out.Embolden = (style & fsBold) && weight < FC_WEIGHT_DEMIBOLD;
    out.Oblique = (style & fsItalic) && slant == FC_SLANT_ROMAN;
    out.Rendering = RenderingOf(found);
}

// Asks fontconfig for the best file; "sans-serif" trails the family list so
// that an unknown name still lands on the default UI face. With a character,
// only a face that has it will do.
bool MatchFont(FcConfig* config, const std::string& family, TFontStyles style, Match& out, char32_t need = 0) {
    FcPattern* pat = FcPatternCreate();
    if (!pat) return false;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pat, FC_WEIGHT, (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    if (need) {
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, need);
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
        FcCharSetDestroy(cs);
    }
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pat, &result);
    FcPatternDestroy(pat);
    if (!found) return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok && need) {
        FcCharSet* cs = nullptr;
        ok = FcPatternGetCharSet(found, FC_CHARSET, 0, &cs) == FcResultMatch && cs && FcCharSetHasChar(cs, need);
    }
    if (ok) ReadMatch(found, family, style, out);
    FcPatternDestroy(found);
    return ok;
}

// What a remembered answer depends on: the configuration files read and
// their directories, the font directories, and the user's configuration
// places, which may appear later.
std::vector<std::string> ConfigurationPaths(FcConfig* config) {
    std::set<std::string> paths;
    const auto add = [&](FcStrList* list, bool parents) {
        if (!list) return;
        while (const FcChar8* s = FcStrListNext(list)) {
            const std::string p = reinterpret_cast<const char*>(s);
            paths.insert(p);
            if (const size_t slash = p.rfind('/'); parents && slash != std::string::npos && slash > 0)
                paths.insert(p.substr(0, slash));
        }
        FcStrListDone(list);
    };
    add(FcConfigGetConfigFiles(config), true);
    add(FcConfigGetConfigDirs(config), false);
    add(FcConfigGetFontDirs(config), false);
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string user = xdg && *xdg == '/' ? xdg : home && *home == '/' ? std::string(home) + "/.config" : "";
    if (!user.empty())
        for (const char* tail : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"}) paths.insert(user + tail);
    if (home && *home == '/') paths.insert(std::string(home) + "/.fonts.conf");
    return {paths.begin(), paths.end()};
}

// [SECTION] Opening font files

// Far beyond any font a desktop installs (a CJK collection is some 30 MB);
// a planted giant is refused before it takes the address space.
constexpr std::uint64_t kMaxFontFileBytes = std::uint64_t{256} << 20;

// A font file mapped from the descriptor whose type was checked, so that
// FreeType never opens the path itself: a name swapped for a FIFO between
// the check and its open would block it for ever. FreeType closes the
// stream when it is done with the face, or when opening it fails.
struct MappedFont {
    FT_StreamRec Stream{};
    bool* Closed = nullptr;  // set while the face is being opened
};

void CloseMappedFont(FT_Stream stream) {
    auto* m = static_cast<MappedFont*>(stream->descriptor.pointer);
    ::munmap(stream->base, stream->size);
    if (m->Closed) *m->Closed = true;
    delete m;
}

bool OpenFontFile(FT_Library library, const std::string& path, int index, FT_Face& face) {
    face = nullptr;
    RegularFile file(path, kMaxFontFileBytes);
    if (!file.Ok() || file.Size() == 0) return false;
    void* base = ::mmap(nullptr, static_cast<std::size_t>(file.Size()), PROT_READ, MAP_PRIVATE, file.Fd(), 0);
    if (base == MAP_FAILED) return false;
    auto* m = new MappedFont;
    m->Stream.base = static_cast<unsigned char*>(base);
    m->Stream.size = static_cast<unsigned long>(file.Size());
    m->Stream.descriptor.pointer = m;
    m->Stream.close = CloseMappedFont;
    bool closed = false;
    m->Closed = &closed;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &m->Stream;
    if (FT_Open_Face(library, &args, index, &face) != 0) {
        if (!closed) CloseMappedFont(&m->Stream);
        face = nullptr;
        return false;
    }
    m->Closed = nullptr;
    return true;
}

// [SECTION] The engine: resolving and caching faces and fallbacks

class Engine {
public:
    static Engine& Instance() {
        static Engine engine;
        return engine;
    }

    const FontFace& Resolve(const std::string& name, int height, TFontStyles style, TFontQuality quality) {
        const auto key = std::make_tuple(name, height, style, quality);
        if (auto it = FResolved.find(key); it != FResolved.end()) return *it->second;

        const std::string family = SubstituteFamily(name);
        FT_Face face = nullptr;
        Match m;
        const TFontStyles weightAndSlant = style & (fsBold | fsItalic);
        if (!(FCache.Find(family, weightAndSlant, m) && Open(m, face))) {
            if (!(MatchFont(Config(), family, style, m) && Open(m, face)) &&
                !(MatchFont(Config(), "sans-serif", style, m) && Open(m, face)))
                throw Exception("No font found for \"" + name + "\"");
            FCache.Store(family, weightAndSlant, m, ConfigurationPaths(Config()));
        }

        const int ppem = PixelSizeFor(height, ReadDesignMetrics(face));
        const GlyphSet& set = Set(m, face, ppem, RenderingFor(quality, m.Rendering), style);

        const TFontStyles lines = style & (fsUnderline | fsStrikeOut);
        const auto faceKey = std::make_pair(&set, lines);
        auto faceIt = FFaces.find(faceKey);
        if (faceIt == FFaces.end()) faceIt = FFaces.emplace(faceKey, std::make_unique<FreeTypeFace>(set, lines)).first;
        FResolved.emplace(key, faceIt->second.get());
        return *faceIt->second;
    }

    const GlyphSet* Fallback(const GlyphSet& primary, char32_t cp, bool emoji) {
        if (emoji) {
            for (const GlyphSet* f : FFallbackSets)
                if (f->Colour && f->PixelSize == primary.PixelSize && f->Has(cp)) return f;
            Match m;
            FT_Face face = nullptr;
            if (MatchFont(Config(), "emoji", 0, m, cp) && Open(m, face, true)) {
                if (FT_HAS_COLOR(face) && FT_Get_Char_Index(face, cp)) {
                    const GlyphSet* f = &Set(m, face, primary.PixelSize, primary.Rendering(), primary.Style());
                    FFallbackSets.push_back(f);
                    return f;
                }
                FT_Done_Face(face);
            }
            return nullptr;
        }
        // Faces already in use come first, so a line of CJK text uses one
        // face; a colour face only where fontconfig finds no other.
        for (const GlyphSet* f : FFallbackSets)
            if (!f->Colour && f->PixelSize == primary.PixelSize && f->Rendering() == primary.Rendering() &&
                f->Style() == primary.Style() && f->Has(cp))
                return f;
        Match m;
        FT_Face face = nullptr;
        if (!MatchFont(Config(), primary.Family(), primary.Style(), m, cp) || !Open(m, face, true)) return nullptr;
        if (!FT_Get_Char_Index(face, cp)) {
            FT_Done_Face(face);
            return nullptr;
        }
        const GlyphSet* f = &Set(m, face, primary.PixelSize, primary.Rendering(), primary.Style());
        FFallbackSets.push_back(f);
        return f;
    }

    ~Engine() {
        FResolved.clear();
        FFaces.clear();
        FSets.clear();
        if (FLibrary) FT_Done_FreeType(FLibrary);
        if (FConfig) FcConfigDestroy(FConfig);
    }

private:
    Engine() {
        if (FT_Init_FreeType(&FLibrary) != 0) throw Exception("Cannot start the font renderer");
        // Needed for subpixel rendering where FreeType filters rather than
        // lays out the subpixels; where it is not built in, FreeType uses its own.
        FT_Library_SetLcdFilter(FLibrary, FT_LCD_FILTER_DEFAULT);
    }

    FcConfig* Config() {
        if (!FConfig) {
            FConfig = FcInitLoadConfigAndFonts();
            if (!FConfig) throw Exception("Cannot read the font configuration");
        }
        return FConfig;
    }

    // The glyph set for an opened face, taking ownership of it.
    const GlyphSet& Set(const Match& m, FT_Face face, int ppem, TextRendering rendering, TFontStyles style) {
        const auto setKey =
            std::make_tuple(m.File, m.Index, ppem, m.Embolden, m.Oblique, rendering.Pixels, rendering.Hint);
        auto it = FSets.find(setKey);
        if (it == FSets.end()) {
            it = FSets
                     .emplace(setKey, std::make_unique<GlyphSet>(face, ppem, m.Embolden, m.Oblique, rendering,
                                                                 style & (fsBold | fsItalic), m.Family, m.File))
                     .first;
        } else {
            FT_Done_Face(face);
        }
        return *it->second;
    }

    // Outline faces only; for a fallback, colour bitmap faces too (emoji),
    // which draw no text of the main face.
    bool Open(const Match& m, FT_Face& face, bool colour = false) {
        if (!OpenFontFile(FLibrary, m.File, m.Index, face)) return false;
        if (!FT_IS_SCALABLE(face) && !(colour && FT_HAS_COLOR(face) && FT_HAS_FIXED_SIZES(face))) {
            FT_Done_Face(face);
            face = nullptr;
            return false;
        }
        return true;
    }

    FT_Library FLibrary = nullptr;
    FcConfig* FConfig = nullptr;
    FontMatchCache FCache{FontMatchCache::DefaultPath()};
    std::map<std::tuple<std::string, int, int, bool, bool, TextRendering::Mode, TextRendering::Hinting>,
             std::unique_ptr<GlyphSet>>
        FSets;
    std::map<std::pair<const GlyphSet*, TFontStyles>, std::unique_ptr<FreeTypeFace>> FFaces;
    std::map<std::tuple<std::string, int, TFontStyles, TFontQuality>, const FontFace*> FResolved;
    std::vector<const GlyphSet*> FFallbackSets;
};

const GlyphSet* FindFallback(const GlyphSet& primary, char32_t cp, bool emoji) {
    return Engine::Instance().Fallback(primary, cp, emoji);
}

}  // namespace

// [SECTION] The entry point

const FontFace& ResolveFontFace(const std::string& name, int height, TFontStyles style, int pixelsPerInch,
                                TFontQuality quality) {
    // Height is already in device pixels; the resolution only matters to the
    // point size that TFont derives from it.
    (void)pixelsPerInch;
    return Engine::Instance().Resolve(name, height, style, quality);
}

}  // namespace panelkit
