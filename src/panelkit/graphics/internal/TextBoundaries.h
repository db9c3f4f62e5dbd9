#pragma once
#include <cstddef>
#include <string_view>

namespace panelkit {

// Boundaries of UTF-8 text by the Unicode rules (UAX #29): user-perceived
// characters (grapheme clusters) and words, in byte offsets. An offset past
// the end counts as the end; each call is independent of the last, so the
// text may change between calls. Editing moves and deletes by these; later
// line breaking shares them.

// The next boundary after pos (the end at the end), and the one before it
// (0 at the start).
size_t NextGraphemeBoundary(std::string_view s, size_t pos);
size_t PreviousGraphemeBoundary(std::string_view s, size_t pos);

// A word stop is the start of a segment that is not all white space: words,
// and runs of punctuation, which the cursor stops at as well.
// The first stop after pos, or the end.
size_t NextWordStart(std::string_view s, size_t pos);
// The last stop before pos, or 0.
size_t PreviousWordStart(std::string_view s, size_t pos);
// The end of the first segment after pos that is not all white space, or
// the end of the text.
size_t NextWordEnd(std::string_view s, size_t pos);

// The word segment holding the character at pos (at the end: the one
// before it), as [begin, end). White space between words is a segment too.
void WordAt(std::string_view s, size_t pos, size_t& begin, size_t& end);

// True for a character shown as an emoji unless asked otherwise (Unicode's
// Emoji_Presentation), which font fallback draws from a colour face.
bool IsEmojiPresentation(char32_t cp);

// Walks one text forward, boundary after boundary: the places a line may
// break (UAX #14, with dictionaries for Thai, Lao, Khmer and Burmese) or
// user-perceived characters. It is opened once over a whole paragraph and
// moves only forward, so a walk costs the paragraph's length once. The text
// is read where it lies, never copied. A thread walks one text of each kind
// at a time; the rules are loaded the first time a kind is walked.
class BoundaryWalker {
public:
    enum Kind { LineBreaks, Graphemes };
    BoundaryWalker(Kind kind, std::string_view s);
    ~BoundaryWalker();
    BoundaryWalker(const BoundaryWalker&) = delete;
    BoundaryWalker& operator=(const BoundaryWalker&) = delete;

    // The first boundary after pos; the end of the text at its end.
    size_t Following(size_t pos);

private:
    Kind FKind;
    std::string_view FText;
    void* FIter = nullptr;  // the thread's iterator while it walks this text
    size_t FLast = 0;       // the boundary last returned
};

}  // namespace panelkit
