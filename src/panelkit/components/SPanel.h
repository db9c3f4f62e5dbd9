#pragma once
#include <cstdint>

#include <panelkit/controls/Panel.h>
#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>

namespace panelkit {

class TTimer;

/// The side or corner a sliding panel shrinks toward.
enum TSides : uint8_t { sNone, sTop, sBottom, sLeft, sRight, sTopLeft, sTopRight, sBottomLeft, sBottomRight };

/// OnSlide's handler: the step about to be taken (counting down while hiding) and whether the panel is
/// hiding.
using TSlideEvent = TEvent<void(TObject* Sender, uint16_t Step, bool Hiding)>;

/// A panel that slides out of sight toward a side or corner under its own
/// timer and back again, can be dragged and edge-resized with the mouse, and
/// reports the pointer entering and leaving it.
class PANELKIT_API TSPanel : public TPanel {
public:
    ///@{
    /// GripMode flags: gmMove drags the panel from its interior, the others
    /// resize it from that edge's band.
    static constexpr uint8_t gmMove = 1;
    static constexpr uint8_t gmTop = 2;
    static constexpr uint8_t gmBottom = 4;
    static constexpr uint8_t gmLeft = 8;
    static constexpr uint8_t gmRight = 16;
    ///@}
    ///@{
    /// SlideMask edge bits: the edges the current slide moves.
    static constexpr uint8_t smTop = 1;
    static constexpr uint8_t smBottom = 2;
    static constexpr uint8_t smLeft = 4;
    static constexpr uint8_t smRight = 8;
    ///@}

    /// Creates a panel, owned (and freed) by owner, with its slide timer.
    explicit TSPanel(TComponent* owner);
    ~TSPanel() override;
    PANELKIT_CLASS(TSPanel);

    ///@{
    /// Starts hiding the panel toward SlideTo, one step every SlideSpeed ms; SlideIn grows it back to the
    /// bounds it had. See the component guide for the details.
    void SlideOut();
    void SlideIn();
    ///@}
    /// SlideTimer's OnTimer: one step of the animation.
    void SlideStep(TObject* Sender);

    ///@{
    /// Whether the interior drags the panel (with the crSizeAll cursor).
    bool CanDrag() const { return FCanDrag; }
    void SetCanDrag(bool v) { FCanDrag = v; }
    ///@}
    ///@{
    /// Whether a 5-pixel band along each edge resizes the panel.
    bool CanResize() const { return FCanResize; }
    void SetCanResize(bool v) { FCanResize = v; }
    ///@}
    ///@{
    /// The side or corner the panel shrinks toward (sNone: it hides and shows at once).
    TSides SlideTo() const;
    void SetSlideTo(TSides v);
    ///@}
    ///@{
    /// Milliseconds between the steps of a slide (the timer's Interval; 0 stops it).
    uint16_t SlideSpeed() const;
    void SetSlideSpeed(uint16_t v);
    ///@}
    ///@{
    /// How many steps a full slide takes.
    uint16_t SlideSteps() const { return FSlideSteps; }
    void SetSlideSteps(uint16_t v) { FSlideSteps = v; }
    ///@}
    ///@{
    /// Replaces the base control's cursor: the platform never sees this one,
    /// the panel applies it through Screen.Cursor itself.
    TCursor Cursor() const { return PanelCursor; }
    void SetCursor(TCursor c) { PanelCursor = c; }
    ///@}

    /// The timer that drives the slide.
    TTimer* SlideTimer() const { return FSlideTimer; }

    ///@{
    /// Raised when the pointer leaves and enters the panel, with its point.
    TMouseMoveEvent OnMouseLeave;
    TMouseMoveEvent OnMouseEnter;
    ///@}
    /// Raised at the start of every step of a slide; the handler may start another slide or free the panel.
    TSlideEvent OnSlide;

    void WMSize(TMessage& msg) override;
    void CMMouseEnter(TMessage& msg) override;
    void CMMouseLeave(TMessage& msg) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    uint8_t GripMode = 0;  ///< what the press being dragged does (gm... flags)
    TCursor PanelCursor = crDefault;  ///< the Cursor property's storage
    ///@{
    /// Where the drag began, in screen coordinates.
    int32_t GripX = 0;
    int32_t GripY = 0;
    ///@}
    uint8_t SlideMask = 0;  ///< the edges the current slide moves (sm... bits)
    ///@{
    /// The bounds recorded when the slide-out began, which SlideIn returns to.
    int32_t SavedLeft = 0;
    int32_t SavedTop = 0;
    int32_t SavedWidth = 0;
    int32_t SavedHeight = 0;
    ///@}
    ///@{
    /// The size a slide-out stops at (0: nothing left); the tool panel keeps its caption bar this way.
    uint16_t StopWidth = 0;
    uint16_t StopHeight = 0;
    ///@}
    bool IsHiding = false;  ///< sliding out, or slid out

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
