/*
 * Builds image lists of plain colour blocks and names the colours that tests compare pixels with.
 */
#pragma once
#include <cstdint>
#include <vector>

#include <panelkit/graphics/Color.h>
#include <panelkit/graphics/ImageList.h>

using namespace panelkit;

// Image i of a test list is a solid block of kImageColors[i].
inline constexpr TColor kImageColors[4] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(200, 200, 0)};

// count must not exceed 4, since the colour table is indexed unchecked; 0 gives an empty list.
inline TImageList* MakeList(TComponent* owner, int w, int h, int count) {
    auto* list = new TImageList(owner, w, h);
    for (int i = 0; i < count; ++i) {
        Surface s;
        s.Resize(w, h, ColorToPixel(kImageColors[i]));
        // One mask byte per pixel, all 1, makes the whole block opaque.
        list->AddImage(s, std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h), 1));
    }
    return list;
}

inline const TColor kBackground = ColorToRGB(clBtnFace);  // the form's colour
inline const TColor kHighlight = ColorToRGB(clBtnHighlight);
inline const TColor kShadow = ColorToRGB(clBtnShadow);
