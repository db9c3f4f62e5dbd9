#pragma once
// The flat form that the scale benchmark and its instruction-count driver
// read: N push buttons with captions on a grid of kColumns columns that the
// form covers, so that every button is on screen once shown.
#include <string>

#include <panelkit/controls/Form.h>

namespace scaleform {

constexpr int kColumns = 250;
constexpr int kCellWidth = 20;
constexpr int kCellHeight = 10;
constexpr int kMaxButtons = 100000;

// The description of the form holding n buttons; built once per n.
inline const std::string& Description(int n) {
    using panelkit::TForm;
    static std::string cache;
    static int cached = -1;
    if (cached == n) return cache;
    const int rows = (n + kColumns - 1) / kColumns;
    std::string s;
    s.reserve(static_cast<size_t>(n) * 110);
    s += "object Form1 : TForm {\n  Width = " + std::to_string(kColumns * kCellWidth + 2 * TForm::kFrameWidth) +
         "\n  Height = " + std::to_string(rows * kCellHeight + TForm::kCaptionHeight + TForm::kFrameWidth) + "\n";
    for (int i = 0; i < n; ++i) {
        const std::string name = std::to_string(i);
        s += "  object Button" + name + " : TButton {\n    Left = " + std::to_string(i % kColumns * kCellWidth) +
             "\n    Top = " + std::to_string(i / kColumns * kCellHeight) + "\n    Width = " +
             std::to_string(kCellWidth) + "\n    Height = " + std::to_string(kCellHeight) + "\n    Caption = \"B" +
             name + "\"\n  }\n";
    }
    s += "}\n";
    cache = std::move(s);
    cached = n;
    return cache;
}

}  // namespace scaleform
