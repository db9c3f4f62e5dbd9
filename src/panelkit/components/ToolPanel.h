#pragma once
#include <cstdint>

#include <panelkit/components/ImButton.h>
#include <panelkit/components/SPanel.h>
#include <panelkit/core/Export.h>

namespace panelkit {

class TBitmap;
class TImageList;

/// A sliding panel with a caption bar (an image button across its top edge).
/// Clicking the bar rolls the panel up to the bar and down again; with
/// AutoHide the pointer leaving and entering the panel does the same.
class PANELKIT_API TToolPanel : public TSPanel {
public:
    /// Creates a tool panel with its caption bar, owned (and freed) by owner.
    explicit TToolPanel(TComponent* owner);
    ~TToolPanel() override;
    PANELKIT_CLASS(TToolPanel);

    ///@{
    /// Rolls the panel down from its caption bar, or up to it (a slide, as SlideIn and SlideOut).
    void Expand();
    void Collapse();
    ///@}
    /// The caption button's OnClick.
    void CaptionClick(TObject* Sender);

    ///@{
    /// The glyphs of the caption bar's button while the panel is expanded
    /// (up) and collapsed (down); nil selects the built-in list of that
    /// direction.
    TImageList* ImagesUp() const { return FImagesUp; }
    void SetImagesUp(TImageList* list);
    TImageList* ImagesDown() const { return FImagesDown; }
    void SetImagesDown(TImageList* list);
    ///@}
    ///@{
    /// The caption bar's height; a collapsed panel keeps it.
    int32_t CapHeight() const { return FCapHeight; }
    void SetCapHeight(int32_t v);
    ///@}
    ///@{
    /// A view of the caption button's ColorHi.
    TColor Color_Hi() const;
    void SetColor_Hi(TColor c);
    ///@}
    ///@{
    /// The colour of the caption bar's border.
    TColor Color_Border() const { return FColor_Border; }
    void SetColor_Border(TColor c);
    ///@}
    ///@{
    /// Whether the pointer leaving the panel rolls it up, and entering rolls it down.
    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool v) { FAutoHide = v; }
    ///@}

    /// The image button the caption bar is.
    TImButton* CaptionButton() const { return FCaptionButton; }
    ///@{
    /// The built-in glyph lists; null until needed and after release.
    TImageList* DefaultUpList() const { return FDefaultUpList; }
    TImageList* DefaultDownList() const { return FDefaultDownList; }
    ///@}
    ///@{
    /// The height a roll-up stops at, and whether the panel is rolled up or rolling up (the base's StopHeight
    /// and IsHiding).
    uint16_t StopHeightValue() const { return StopHeight; }
    bool Hiding() const { return IsHiding; }
    ///@}

    /// Expanded when shown in full, collapsed when rolled up to its caption
    /// bar, neither while sliding; the caption bar, an expandable toggle
    /// button, carries the same states.
    TAccStates ExpandStates() const;
    TAccStates AccessibleStates() const override;
    /// The caption bar stands for the panel's focus.
    TControl* AccessibleFocus() override;
    /// The panel is a tab stop for its caption bar, which the keyboard
    /// reaches only this way: a click on the bar rolls the panel without
    /// moving the focus, as before.
    bool FocusOnClick() const override { return false; }

    /// Raised after the panel painted, for a program that draws on it.
    TNotifyEvent OnPaint;

    void WMSize(TMessage& msg) override;
    void CMMouseEnter(TMessage& msg) override;
    void CMMouseLeave(TMessage& msg) override;

protected:
    /// Space and Return roll the panel up or down, as a click on the bar does.
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void ChangeScale(int m, int d) override;
    void Paint() override;
    void Notification(TComponent* c, TOperation op) override;

private:
    void PlaceCaptionBar();
    struct Builtin {
        TImageList*& List;
        TBitmap*& Bitmap;
        const char* Resource;
    };
    Builtin Up() { return Builtin{FDefaultUpList, FDefaultUpBitmap, "UP"}; }
    Builtin Down() { return Builtin{FDefaultDownList, FDefaultDownBitmap, "DOWN"}; }
    void SetGlyphList(TImageList*& field, TImageList* list, Builtin builtin);
    void ReleaseBuiltin(Builtin builtin);
    void ShowGlyphs(TImageList* list);
    bool IsBuiltin(const TImageList* list) const {
        return list && (list == FDefaultUpList || list == FDefaultDownList);
    }

    TImageList* FDefaultUpList = nullptr;
    TImageList* FDefaultDownList = nullptr;
    TBitmap* FDefaultUpBitmap = nullptr;
    TBitmap* FDefaultDownBitmap = nullptr;
    TImButton* FCaptionButton = nullptr;
    int32_t FCapHeight = 0;
    bool FAutoHide = false;
    TColor FColor_Border = 0;
    TImageList* FImagesUp = nullptr;
    TImageList* FImagesDown = nullptr;
};

}  // namespace panelkit
