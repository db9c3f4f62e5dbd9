#pragma once
#include <panelkit/controls/GraphicControl.h>
#include <panelkit/controls/WinControl.h>
#include <panelkit/core/Export.h>
#include <panelkit/core/Published.h>

namespace panelkit {

/// Where a caption too wide for its label is cut short with "…": not at all,
/// in the middle of a path (before its last part), after the last whole
/// character, or after the last whole word that fits.
enum TEllipsisPosition : uint8_t { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
/// The names a description gives TEllipsisPosition.
inline constexpr TEnumIdent kEllipsisPositionIdents[] = {{"epNone", epNone},
                                                         {"epPathEllipsis", epPathEllipsis},
                                                         {"epEndEllipsis", epEndEllipsis},
                                                         {"epWordEllipsis", epWordEllipsis}};
/// TEllipsisPosition as the published-property tables know it.
inline constexpr TEnumType EllipsisPositionType{"TEllipsisPosition", kEllipsisPositionIdents};

/// Static text on its parent: the caption in the label's font, filled with
/// Color behind it unless Transparent. With AutoSize on it takes the size of
/// its text (keeping its width when WordWrap is on). Never takes the focus.
class PANELKIT_API TLabel : public TGraphicControl {
public:
    /// Creates a label, owned (and freed) by owner; AutoSize is on.
    explicit TLabel(TComponent* owner);
    PANELKIT_CLASS(TLabel);

    ///@{
    /// How the caption sits between the label's sides.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    ///@}
    ///@{
    /// Whether the parent shows through around the text (no background fill).
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    ///@}
    ///@{
    /// Whether the caption wraps at word boundaries to the label's width.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    ///@}
    ///@{
    /// A line wider than the label is cut so, the ellipsis on the side where
    /// its text ends.
    TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
    void SetEllipsisPosition(TEllipsisPosition v);
    ///@}
    ///@{
    /// The control this label names: assistive technology reads the label's
    /// text as that control's name.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* c);
    ///@}

    ///@{
    /// Only a label with a FocusControl answers its mnemonic, by focusing it.
    char32_t Mnemonic() const override { return FFocusControl ? CaptionMnemonic(Caption()) : 0; }
    void MnemonicAction() override;
    ///@}

    TAccRole AccessibleRole() const override { return TAccRole::Label; }
    ///@{
    /// Its caption to read, without the '&' that marks the mnemonic; never
    /// editable.
    bool AccessibleHasText() const override { return true; }
    std::string AccessibleText() const override;
    ///@}

    /// After a description is read: sizes the label to its caption if AutoSize.
    void Loaded() override;

    void CMTextChanged(TMessage& msg) override;
    void CMFontChanged(TMessage& msg) override;

protected:
    void Notification(TComponent* c, TOperation op) override;

protected:
    void Paint() override;
    void AdjustSize() override;
    void ChangeScale(int m, int d) override;

private:
    unsigned TextFlags() const;

    TAlignment FAlignment = taLeftJustify;
    bool FTransparent = false;
    bool FWordWrap = false;
    TEllipsisPosition FEllipsisPosition = epNone;
    TWinControl* FFocusControl = nullptr;
};

}  // namespace panelkit
