#pragma once
#include <cstdint>

#include <panelkit/controls/Panel.h>
#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>

namespace panelkit {

class TTimer;

/// The side or corner a sliding panel shrinks toward.
enum TSides : uint8_t { sNone, sTop, sBottom, sLeft, sRight, sTopLeft, sTopRight, sBottomLeft, sBottomRight };

using TSlideEvent = TEvent<void(TObject* Sender, uint16_t Step, bool Hiding)>;

/// A panel that slides out of sight toward a side or corner under its own
/// timer and back again, can be dragged and edge-resized with the mouse, and
/// reports the pointer entering and leaving it.
class PANELKIT_API TSPanel : public TPanel {
public:
    /// GripMode flags.
    static constexpr uint8_t gmMove = 1;
    static constexpr uint8_t gmTop = 2;
    static constexpr uint8_t gmBottom = 4;
    static constexpr uint8_t gmLeft = 8;
    static constexpr uint8_t gmRight = 16;
    /// SlideMask edge bits.
    static constexpr uint8_t smTop = 1;
    static constexpr uint8_t smBottom = 2;
    static constexpr uint8_t smLeft = 4;
    static constexpr uint8_t smRight = 8;

    explicit TSPanel(TComponent* owner);
    ~TSPanel() override;
    PANELKIT_CLASS(TSPanel);

    void SlideOut();
    void SlideIn();
    /// SlideTimer's OnTimer: one step of the animation.
    void SlideStep(TObject* Sender);

    bool CanDrag() const { return FCanDrag; }
    void SetCanDrag(bool v) { FCanDrag = v; }
    bool CanResize() const { return FCanResize; }
    void SetCanResize(bool v) { FCanResize = v; }
    TSides SlideTo() const;
    void SetSlideTo(TSides v);
    uint16_t SlideSpeed() const;
    void SetSlideSpeed(uint16_t v);
    uint16_t SlideSteps() const { return FSlideSteps; }
    void SetSlideSteps(uint16_t v) { FSlideSteps = v; }
    ///@{
    /// Replaces the base control's cursor: the platform never sees this one,
    /// the panel applies it through Screen.Cursor itself.
    TCursor Cursor() const { return PanelCursor; }
    void SetCursor(TCursor c) { PanelCursor = c; }
    ///@}

    TTimer* SlideTimer() const { return FSlideTimer; }

    TMouseMoveEvent OnMouseLeave;
    TMouseMoveEvent OnMouseEnter;
    TSlideEvent OnSlide;

    void WMSize(TMessage& msg) override;
    void CMMouseEnter(TMessage& msg) override;
    void CMMouseLeave(TMessage& msg) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    uint8_t GripMode = 0;
    TCursor PanelCursor = crDefault;
    int32_t GripX = 0;
    int32_t GripY = 0;
    uint8_t SlideMask = 0;
    int32_t SavedLeft = 0;
    int32_t SavedTop = 0;
    int32_t SavedWidth = 0;
    int32_t SavedHeight = 0;
    uint16_t StopWidth = 0;
    uint16_t StopHeight = 0;
    bool IsHiding = false;

private:
    int32_t StepCounter() const;
    void SetStepCounter(int32_t n);
    int32_t Scaled(int32_t n, int32_t saved) const;

    bool FCanResize = false;
    bool FCanDrag = false;
    TTimer* FSlideTimer = nullptr;
    uint16_t FSlideSteps = 0;
};

}  // namespace panelkit
