#pragma once
#include <cstdint>

#include <panelkit/controls/GraphicControl.h>
#include <panelkit/core/Export.h>
#include <panelkit/graphics/ImageList.h>

namespace panelkit {

/// The looks of a picture control. imDisabled names the disabled look but is
/// never stored: the disabled look follows Enabled alone.
enum TImagesState : uint8_t { imNormal, imHighLight, imDisabled, imClick };

/// The width of a picture control's frame, in pixels.
using TBorderWidth = int32_t;

/// A windowless picture control showing one image of an image list: image 0
/// at rest, image 1 in a raised frame on hover, image 3 in a sunken frame
/// while pressed, image 2 while disabled (each falling back to image 0).
class PANELKIT_API TImages : public TGraphicControl {
public:
    /// Creates a picture control, owned (and freed) by owner.
    explicit TImages(TComponent* owner);
    ~TImages() override;
    PANELKIT_CLASS(TImages);

    /// The image list shown from; the control hears when it is freed and lets go.
    TImageList* Images() const { return FImages; }
    /// Stores the reference and repaints; never resizes (see AdjustSize).
    virtual void SetImages(TImageList* list);
    ///@{
    /// Whether the parent shows through around the image (no background fill).
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    ///@}
    /// The look shown now.
    TImagesState State() const { return FState; }
    ///@{
    /// The frame's width for the hover and pressed looks.
    TBorderWidth BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(TBorderWidth v);
    ///@}

    /// Image and frame of the current look, the image's resting top-left
    /// corner at origin. Layout arithmetic throws EIntOverflow.
    void DrawImage(TPoint origin);
    /// The origin that centres one image of the list; needs a list.
    TPoint CenterImage() const;

    void CMMouseEnter(TMessage& msg) override;
    void CMMouseLeave(TMessage& msg) override;
    void WMLButtonDown(TMessage& msg) override;
    void WMLButtonUp(TMessage& msg) override;

    ///@{
    /// Raised when the pointer leaves and enters the control, with its point.
    TMouseMoveEvent OnMouseLeave;
    TMouseMoveEvent OnMouseEnter;
    ///@}

    ///@{
    /// An image to assistive technology, or a push button with a "click"
    /// action when it has a click handler.
    TAccRole AccessibleRole() const override;
    int AccessibleActionCount() const override;
    TAccAction AccessibleAction(int i) const override;
    bool DoAccessibleAction(int i) override;
    ///@}

    /// The state when the left button went down; put back when it comes up.
    TImagesState StateBeforeClick = imNormal;

protected:
    void Paint() override;
    void AdjustSize() override;
    void Notification(TComponent* c, TOperation op) override;
    /// True while a designer builds the control (csDesigning).
    bool InDesignMode() const { return (ComponentState() & csDesigning) != 0; }

private:
    void PointerCrossed(TImagesState state, const TMouseMoveEvent& event);

    bool FTransparent = false;
    TBorderWidth FBorderWidth = 0;
    TImagesState FState = imNormal;
    TImageList* FImages = nullptr;
    // Cleared by the destructor, so that a handler whose callback destroyed
    // the control can tell before touching it again.
};

}  // namespace panelkit
