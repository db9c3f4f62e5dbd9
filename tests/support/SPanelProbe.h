#pragma once
// A sliding panel with its protected state open to the tests, and the slide
// floors set as a descendant sets them.
#include <cstdint>

#include <panelkit/components/SPanel.h>
#include <panelkit/runtime/Timer.h>

using namespace panelkit;

class SPanelProbe : public TSPanel {
public:
    explicit SPanelProbe(TComponent* owner) : TSPanel(owner) {}
    SPanelProbe(TComponent* owner, uint16_t stopHeight, uint16_t stopWidth) : TSPanel(owner) {
        StopHeight = stopHeight;
        StopWidth = stopWidth;
    }
    using TSPanel::GripMode;
    using TSPanel::GripX;
    using TSPanel::GripY;
    using TSPanel::IsHiding;
    using TSPanel::MouseDown;
    using TSPanel::MouseMove;
    using TSPanel::MouseUp;
    using TSPanel::SavedHeight;
    using TSPanel::SavedLeft;
    using TSPanel::SavedTop;
    using TSPanel::SavedWidth;
    using TSPanel::SlideMask;
    using TSPanel::StopHeight;
    using TSPanel::StopWidth;

    // The step counter the slide keeps in its timer's Tag.
    int32_t N() const { return static_cast<int32_t>(SlideTimer()->Tag()); }
    bool Running() const { return SlideTimer()->Enabled(); }
};
