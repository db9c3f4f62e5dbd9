#include <panelkit/graphics/internal/TextBoundaries.h>

#include <cstdint>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <panelkit/graphics/internal/Utf8.h>

namespace panelkit {

namespace {

// One iterator of each kind for the thread, opened on first use: opening
// one loads its rules, which costs far more than a walk over a line of text.
struct Iterators {
    UBreakIterator* Characters = nullptr;
    UBreakIterator* Words = nullptr;
    ~Iterators() {
        if (Characters) ubrk_close(Characters);
        if (Words) ubrk_close(Words);
    }
};

// ICU's offsets are 32-bit; longer text falls back to the simpler rules of
// Utf8.h for characters and has no word stops beyond them.
constexpr size_t kMaxIcuText = INT32_MAX;

// An iterator over s, or null when ICU cannot take it. The UText lives on
// the caller's stack and only points at s, so nothing is copied.
class Walker {
public:
    Walker(UBreakIteratorType type, std::string_view s) {
        if (s.size() > kMaxIcuText) return;
        thread_local Iterators its;
        UBreakIterator*& bi = type == UBRK_CHARACTER ? its.Characters : its.Words;
        UErrorCode status = U_ZERO_ERROR;
        if (!bi) {
            bi = ubrk_open(type, "", nullptr, 0, &status);
            if (U_FAILURE(status)) {
                bi = nullptr;
                return;
            }
        }
        utext_openUTF8(&FText, s.data(), static_cast<int64_t>(s.size()), &status);
        if (U_FAILURE(status)) return;
        ubrk_setUText(bi, &FText, &status);
        if (U_SUCCESS(status)) FIter = bi;
    }
    ~Walker() { utext_close(&FText); }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    UBreakIterator* operator->() const { return FIter; }
    explicit operator bool() const { return FIter != nullptr; }
    UBreakIterator* Get() const { return FIter; }

private:
    UText FText = UTEXT_INITIALIZER;
    UBreakIterator* FIter = nullptr;
};

bool AllWhiteSpace(std::string_view s, size_t begin, size_t end) {
    for (size_t i = begin; i < end;)
        if (!u_isUWhiteSpace(static_cast<UChar32>(DecodeUtf8(s.substr(0, end), i)))) return false;
    return true;
}

int32_t At(size_t pos) { return static_cast<int32_t>(pos); }

// The walkers' own iterators and texts, apart from those of the one-off
// calls above, which editing may make while a paragraph is walked.
struct WalkerState {
    UBreakIterator* Iter = nullptr;
    UText Text = UTEXT_INITIALIZER;
    bool Busy = false;
    ~WalkerState() {
        if (Iter) ubrk_close(Iter);
        utext_close(&Text);
    }
};

WalkerState& StateFor(BoundaryWalker::Kind kind) {
    thread_local WalkerState states[2];
    return states[kind == BoundaryWalker::LineBreaks ? 0 : 1];
}

}  // namespace

BoundaryWalker::BoundaryWalker(Kind kind, std::string_view s) : FKind(kind), FText(s) {
    if (s.empty() || s.size() > kMaxIcuText) return;
    WalkerState& st = StateFor(kind);
    if (st.Busy) return;
    UErrorCode status = U_ZERO_ERROR;
    if (!st.Iter) {
        st.Iter = ubrk_open(kind == LineBreaks ? UBRK_LINE : UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            st.Iter = nullptr;
            return;
        }
    }
    utext_openUTF8(&st.Text, s.data(), static_cast<int64_t>(s.size()), &status);
    if (U_FAILURE(status)) return;
    ubrk_setUText(st.Iter, &st.Text, &status);
    if (U_FAILURE(status)) return;
    st.Busy = true;
    FIter = st.Iter;
}

BoundaryWalker::~BoundaryWalker() {
    if (FIter) StateFor(FKind).Busy = false;
}

size_t BoundaryWalker::Following(size_t pos) {
    if (pos >= FText.size()) return FText.size();
    if (!FIter) {
        // Without ICU: characters by the simple rules, and lines after spaces.
        if (FKind == Graphemes) return NextGrapheme(FText, pos);
        size_t at = NextGrapheme(FText, pos);
        while (at < FText.size() && (FText[at] == ' ' || FText[at - 1] != ' ')) at = NextGrapheme(FText, at);
        return at;
    }
    auto* bi = static_cast<UBreakIterator*>(FIter);
    // Walking on from the boundary before is the iterator's cheap path;
    // a jump makes it look back for a safe place to start from.
    int32_t b;
    if (pos == FLast && ubrk_current(bi) == At(pos))
        b = ubrk_next(bi);
    else
        b = ubrk_following(bi, At(pos));
    FLast = b == UBRK_DONE ? FText.size() : static_cast<size_t>(b);
    return FLast;
}

bool IsEmojiPresentation(char32_t cp) {
    return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_EMOJI_PRESENTATION);
}

size_t NextGraphemeBoundary(std::string_view s, size_t pos) {
    if (pos >= s.size()) return s.size();
    Walker w(UBRK_CHARACTER, s);
    if (!w) return NextGrapheme(s, pos);
    const int32_t b = ubrk_following(w.Get(), At(pos));
    return b == UBRK_DONE ? s.size() : static_cast<size_t>(b);
}

size_t PreviousGraphemeBoundary(std::string_view s, size_t pos) {
    if (pos > s.size()) pos = s.size();
    if (pos == 0) return 0;
    Walker w(UBRK_CHARACTER, s);
    if (!w) {
        // Forward from the start is the only way the simple rules go.
        size_t at = 0;
        for (size_t next = 0; (next = NextGrapheme(s, at)) < pos;) at = next;
        return at;
    }
    const int32_t b = ubrk_preceding(w.Get(), At(pos));
    return b == UBRK_DONE ? 0 : static_cast<size_t>(b);
}

size_t NextWordStart(std::string_view s, size_t pos) {
    if (pos >= s.size()) return s.size();
    Walker w(UBRK_WORD, s);
    if (!w) return NextGraphemeBoundary(s, pos);
    for (int32_t b = ubrk_following(w.Get(), At(pos)); b != UBRK_DONE;) {
        const int32_t next = ubrk_next(w.Get());
        if (next == UBRK_DONE) return s.size();
        if (!AllWhiteSpace(s, static_cast<size_t>(b), static_cast<size_t>(next))) return static_cast<size_t>(b);
        b = next;
    }
    return s.size();
}

size_t PreviousWordStart(std::string_view s, size_t pos) {
    if (pos > s.size()) pos = s.size();
    if (pos == 0) return 0;
    Walker w(UBRK_WORD, s);
    if (!w) return PreviousGraphemeBoundary(s, pos);
    // Segment by segment towards the start; each segment's end is the
    // boundary met just before.
    int32_t segEnd = ubrk_following(w.Get(), At(PreviousGraphemeBoundary(s, pos)));
    if (segEnd == UBRK_DONE) segEnd = At(s.size());
    for (int32_t b = ubrk_preceding(w.Get(), segEnd); b != UBRK_DONE; b = ubrk_previous(w.Get())) {
        if (!AllWhiteSpace(s, static_cast<size_t>(b), static_cast<size_t>(segEnd))) return static_cast<size_t>(b);
        segEnd = b;
        if (b == 0) break;
    }
    return 0;
}

size_t NextWordEnd(std::string_view s, size_t pos) {
    if (pos >= s.size()) return s.size();
    Walker w(UBRK_WORD, s);
    if (!w) return NextGraphemeBoundary(s, pos);
    int32_t next = ubrk_following(w.Get(), At(pos));
    int32_t b = next == UBRK_DONE ? 0 : ubrk_preceding(w.Get(), next);
    if (b == UBRK_DONE) b = 0;
    for (next = ubrk_following(w.Get(), b); next != UBRK_DONE; next = ubrk_next(w.Get())) {
        if (!AllWhiteSpace(s, static_cast<size_t>(b), static_cast<size_t>(next))) return static_cast<size_t>(next);
        b = next;
    }
    return s.size();
}

void WordAt(std::string_view s, size_t pos, size_t& begin, size_t& end) {
    if (pos > s.size()) pos = s.size();
    if (pos == s.size() && pos > 0) pos = PreviousGraphemeBoundary(s, pos);
    Walker w(UBRK_WORD, s);
    if (s.empty() || !w) {
        begin = pos;
        end = NextGraphemeBoundary(s, pos);
        return;
    }
    const int32_t e = ubrk_following(w.Get(), At(pos));
    end = e == UBRK_DONE ? s.size() : static_cast<size_t>(e);
    const int32_t b = ubrk_preceding(w.Get(), At(end));
    begin = b == UBRK_DONE ? 0 : static_cast<size_t>(b);
}

}  // namespace panelkit
