#include <panelkit/graphics/internal/TextBoundaries.h>

#include <dlfcn.h>

#include <cstdint>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <panelkit/graphics/internal/Utf8.h>

namespace panelkit {

namespace {

// ICU is opened the first time text asks for its boundaries, not linked:
// loading it and its 30 MB of data at start-up cost every program time and
// memory before its first frame, and most first frames never break a line.
// The names are the versioned ones ICU's headers rename the calls to.
#define PANELKIT_ICU_STR2(x) #x
#define PANELKIT_ICU_STR(x) PANELKIT_ICU_STR2(x)
#define PANELKIT_ICU_CALLS(X)                                                                              \
    X(ubrk_open) X(ubrk_close) X(ubrk_setUText) X(ubrk_current) X(ubrk_next) X(ubrk_previous)            \
        X(ubrk_following) X(ubrk_preceding) X(utext_openUTF8) X(utext_close) X(u_isUWhiteSpace)           \
            X(u_hasBinaryProperty)

struct IcuCalls {
#define PANELKIT_ICU_FIELD(name) decltype(&::name) name = nullptr;
    PANELKIT_ICU_CALLS(PANELKIT_ICU_FIELD)
#undef PANELKIT_ICU_FIELD
};

// ICU's calls, or null when its library cannot be opened, in which case
// the simpler rules of Utf8.h stand in, as they do for text ICU refuses.
// The library stays loaded: the threads' iterators are closed at their exit.
const IcuCalls* Icu() {
    static const IcuCalls* const calls = [] () -> const IcuCalls* {
        void* lib = dlopen("libicuuc.so." PANELKIT_ICU_STR(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static IcuCalls found;
        bool all = true;
#define PANELKIT_ICU_LOOKUP(name)                                                          \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, PANELKIT_ICU_STR(name))); \
    all = all && found.name;
        PANELKIT_ICU_CALLS(PANELKIT_ICU_LOOKUP)
#undef PANELKIT_ICU_LOOKUP
        return all ? &found : nullptr;
    }();
    return calls;
}

// A break iterator of the given type, or null without ICU.
UBreakIterator* OpenIterator(UBreakIteratorType type) {
    const IcuCalls* icu = Icu();
    if (!icu) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* bi = icu->ubrk_open(type, "", nullptr, 0, &status);
    if (U_FAILURE(status)) {
        if (bi) icu->ubrk_close(bi);
        return nullptr;
    }
    return bi;
}

// One iterator of each kind for the thread, opened on first use: opening
// one loads its rules, which costs far more than a walk over a line of text.
struct Iterators {
    UBreakIterator* Characters = nullptr;
    UBreakIterator* Words = nullptr;
    ~Iterators() {
        if (Characters) Icu()->ubrk_close(Characters);
        if (Words) Icu()->ubrk_close(Words);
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
        if (!bi) bi = OpenIterator(type);
        if (!bi) return;
        UErrorCode status = U_ZERO_ERROR;
        Icu()->utext_openUTF8(&FText, s.data(), static_cast<int64_t>(s.size()), &status);
        if (U_FAILURE(status)) return;
        Icu()->ubrk_setUText(bi, &FText, &status);
        if (U_SUCCESS(status)) FIter = bi;
    }
    // Without ICU no text was opened.
    ~Walker() {
        if (const IcuCalls* icu = Icu()) icu->utext_close(&FText);
    }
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
        if (!Icu()->u_isUWhiteSpace(static_cast<UChar32>(DecodeUtf8(s.substr(0, end), i)))) return false;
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
        if (Iter) Icu()->ubrk_close(Iter);
        if (const IcuCalls* icu = Icu()) icu->utext_close(&Text);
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
    if (!st.Iter) st.Iter = OpenIterator(kind == LineBreaks ? UBRK_LINE : UBRK_CHARACTER);
    if (!st.Iter) return;
    UErrorCode status = U_ZERO_ERROR;
    Icu()->utext_openUTF8(&st.Text, s.data(), static_cast<int64_t>(s.size()), &status);
    if (U_FAILURE(status)) return;
    Icu()->ubrk_setUText(st.Iter, &st.Text, &status);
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
    if (pos == FLast && Icu()->ubrk_current(bi) == At(pos))
        b = Icu()->ubrk_next(bi);
    else
        b = Icu()->ubrk_following(bi, At(pos));
    FLast = b == UBRK_DONE ? FText.size() : static_cast<size_t>(b);
    return FLast;
}

bool IsEmojiPresentation(char32_t cp) {
    const IcuCalls* icu = Icu();
    return icu && icu->u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_EMOJI_PRESENTATION);
}

size_t NextGraphemeBoundary(std::string_view s, size_t pos) {
    if (pos >= s.size()) return s.size();
    Walker w(UBRK_CHARACTER, s);
    if (!w) return NextGrapheme(s, pos);
    const int32_t b = Icu()->ubrk_following(w.Get(), At(pos));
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
    const int32_t b = Icu()->ubrk_preceding(w.Get(), At(pos));
    return b == UBRK_DONE ? 0 : static_cast<size_t>(b);
}

size_t NextWordStart(std::string_view s, size_t pos) {
    if (pos >= s.size()) return s.size();
    Walker w(UBRK_WORD, s);
    if (!w) return NextGraphemeBoundary(s, pos);
    for (int32_t b = Icu()->ubrk_following(w.Get(), At(pos)); b != UBRK_DONE;) {
        const int32_t next = Icu()->ubrk_next(w.Get());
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
    int32_t segEnd = Icu()->ubrk_following(w.Get(), At(PreviousGraphemeBoundary(s, pos)));
    if (segEnd == UBRK_DONE) segEnd = At(s.size());
    for (int32_t b = Icu()->ubrk_preceding(w.Get(), segEnd); b != UBRK_DONE; b = Icu()->ubrk_previous(w.Get())) {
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
    int32_t next = Icu()->ubrk_following(w.Get(), At(pos));
    int32_t b = next == UBRK_DONE ? 0 : Icu()->ubrk_preceding(w.Get(), next);
    if (b == UBRK_DONE) b = 0;
    for (next = Icu()->ubrk_following(w.Get(), b); next != UBRK_DONE; next = Icu()->ubrk_next(w.Get())) {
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
    const int32_t e = Icu()->ubrk_following(w.Get(), At(pos));
    end = e == UBRK_DONE ? s.size() : static_cast<size_t>(e);
    const int32_t b = Icu()->ubrk_preceding(w.Get(), At(end));
    begin = b == UBRK_DONE ? 0 : static_cast<size_t>(b);
}

}  // namespace panelkit
