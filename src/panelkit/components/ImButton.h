#pragma once
#include <cstdint>

#include <panelkit/components/Images.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A windowless button: a glyph from an image list placed by Layout at one
/// edge, and a caption in the rest drawn with an effect that follows the look.
/// Its own Visible flag blanks it to a block of Color without hiding it.
class PANELKIT_API TImButton : public TImages {
public:
    /// Creates an image button, owned (and freed) by owner.
    explicit TImButton(TComponent* owner);
    ~TImButton() override;
    PANELKIT_CLASS(TImButton);

    /// Repaints once more after the base writer.
    void SetImages(TImageList* list) override;
    /// A push button named by its caption, with or without a click handler.
    TAccRole AccessibleRole() const override { return TAccRole::PushButton; }
    ///@{
    /// A blanked button shows no caption, so its mnemonic is off too.
    char32_t Mnemonic() const override { return FVisible ? CaptionMnemonic(Caption()) : 0; }
    void MnemonicAction() override;
    ///@}

    ///@{
    /// Where the caption sits in its part of the button.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    ///@}
    ///@{
    /// Whether the caption wraps at word boundaries.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    ///@}
    ///@{
    /// Which side of the caption the glyph sits on.
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout v);
    ///@}
    ///@{
    /// The caption's colour while the pointer is over the button.
    TColor ColorHi() const { return FColorHi; }
    void SetColorHi(TColor v);
    ///@}
    ///@{
    /// The disabled colours repaint only while they are on show.
    TColor ColorDis() const { return FColorDis; }
    void SetColorDis(TColor v);
    TColor ColorDisSh() const { return FColorDisSh; }
    void SetColorDisSh(TColor v);
    ///@}
    /// Copies the font's attributes, then repaints.
    void SetFont(const TFont* f);
    ///@{
    /// Takes effect at the next repaint; requests none itself.
    uint16_t Offset() const { return FOffset; }
    void SetOffset(uint16_t v) { FOffset = v; }
    ///@}
    ///@{
    /// The button's own flag, not the platform's visibility of the control.
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    ///@}

    /// GlyphPos and TextRect from size, Layout, BorderWidth, Offset, the list
    /// and the font. Without a parent it leaves them as they are.
    void CalcLayout();
    /// The caption within r, with the effect of the current look.
    void DrawCaption(TRect r);

    /// A new caption shows at the next repaint; the button does not ask for one.
    void CMTextChanged(TMessage& msg) override;

    /// Raised after the button painted.
    TNotifyEvent OnPaint;

    /// Written by CalcLayout, in client coordinates.
    TRect TextRect;
    TPoint GlyphPos;  ///< the glyph's top-left corner

protected:
    void Paint() override;
    /// One pass of the caption: the whole caption in `color` within r.
    virtual void DrawCaptionPass(const TRect& r, TColor color, unsigned flags);

private:
    TColor FColorHi = 0;
    TButtonLayout FLayout = blGlyphLeft;
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
    uint16_t FOffset = 0;
    TColor FColorDis = 0;
    TColor FColorDisSh = 0;
    bool FVisible = false;
};

}  // namespace panelkit
