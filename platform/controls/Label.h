#pragma once
#include <panelkit/controls/GraphicControl.h>

namespace panelkit {

// Static text on its parent: the caption in the label's font, filled with
// Color behind it unless Transparent. With AutoSize on it takes the size of
// its text (keeping its width when WordWrap is on). Never takes the focus.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);
    const char* ClassName() const override { return "TLabel"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);

    void Loaded() override;

    void CMTextChanged(TMessage& msg) override;
    void CMFontChanged(TMessage& msg) override;

protected:
    void Paint() override;
    void AdjustSize() override;

private:
    unsigned TextFlags() const;

    TAlignment FAlignment = taLeftJustify;
    bool FTransparent = false;
    bool FWordWrap = false;
};

}  // namespace panelkit
