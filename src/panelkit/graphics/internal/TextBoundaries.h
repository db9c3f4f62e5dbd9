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

}  // namespace panelkit
