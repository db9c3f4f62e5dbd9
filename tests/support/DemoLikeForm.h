#pragma once
// The demo's form rebuilt in code: a 315 x 224 client area, the tool panel at
// (10, 10) 166 x 100 with a bold caption, a right-aligned side panel with
// three labels and three combo boxes, and the "Hide"/"Show" buttons. Shared by
// the robustness tests, the benchmarks and the fuzz targets, so it must not
// depend on GoogleTest.
#include <initializer_list>
#include <vector>

#include <panelkit/components/ToolPanel.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/runtime/Application.h>

using namespace panelkit;

struct DemoLikeForm {
    // Client origin on the screen; the form's outer bounds follow from it.
    static constexpr int kClientLeft = 200;
    static constexpr int kClientTop = 100;
    static constexpr int kClientWidth = 315;
    static constexpr int kClientHeight = 224;

    TForm* Form = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Labels[3] = {};
    TComboBox* cbRes = nullptr;
    TComboBox* cbDr = nullptr;
    TComboBox* cbST = nullptr;
    TButton* Button1 = nullptr;  // "Show"
    TButton* Button2 = nullptr;  // "Hide"
    TToolPanel* ToolPanel1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TImageList* ImageList2 = nullptr;

    // Builds the form owned by the application (which frees it) and, unless
    // told otherwise, shows it and lets the first paint happen.
    DemoLikeForm(const DemoLikeForm&) = delete;
    DemoLikeForm& operator=(const DemoLikeForm&) = delete;
    explicit DemoLikeForm(TApplication& app, bool show = true) {
        Form = new TForm(&app);
        Form->SetCaption("Panel Test Form");
        Form->SetBounds(kClientLeft - TForm::kFrameWidth, kClientTop - TForm::kCaptionHeight,
                        kClientWidth + 2 * TForm::kFrameWidth,
                        kClientHeight + TForm::kCaptionHeight + TForm::kFrameWidth);
        Form->SetColor(clBtnFace);
        Form->Font()->SetName("MS Sans Serif");
        Form->Font()->SetHeight(-11);

        Panel1 = new TPanel(Form);
        Panel1->SetParent(Form);
        Panel1->SetBounds(185, 0, 130, 224);
        Panel1->SetAlign(alRight);
        Panel1->SetCaption("");

        const char* labelText[3] = {"Can Resize", "Can Drag", "SlideTo"};
        const int labelTop[3] = {8, 56, 112};
        for (int i = 0; i < 3; ++i) {
            Labels[i] = new TLabel(Form);
            Labels[i]->SetParent(Panel1);
            Labels[i]->SetLeft(16);
            Labels[i]->SetTop(labelTop[i]);
            Labels[i]->SetCaption(labelText[i]);
        }
        cbRes = Combo(24, {"FALSE", "TRUE"});
        cbDr = Combo(72, {"FALSE", "TRUE"});
        cbST = Combo(128, {"NONE", "TOP", "BOTTOM", "LEFT", "RIGHT", "TOP-LEFT", "TOP-RIGHT", "BOTTOM-LEFT",
                           "BOTTOM-RIGHT"});

        Button1 = MakeButton("Show", 187);
        Button2 = MakeButton("Hide", 156);
        Button1->OnClick = [this](TObject*) { ToolPanel1->Expand(); };
        Button2->OnClick = [this](TObject*) { ToolPanel1->Collapse(); };

        ToolPanel1 = new TToolPanel(Form);
        ToolPanel1->SetParent(Form);
        ToolPanel1->SetBounds(10, 10, 166, 100);
        ToolPanel1->SetCaption("ToolPanel1");
        ToolPanel1->SetParentFont(false);
        ToolPanel1->Font()->SetName("MS Sans Serif");
        ToolPanel1->Font()->SetHeight(-11);
        ToolPanel1->Font()->SetStyle(fsBold);
        ToolPanel1->SetCapHeight(20);

        // One opaque image each, as the demo's lists hold.
        ImageList1 = new TImageList(Form, 14, 14);
        ImageList2 = new TImageList(Form, 14, 14);
        Surface pic;
        pic.Resize(14, 14, 0xFF0000FFu);
        ImageList1->AddImage(pic, std::vector<uint8_t>(14 * 14, 1));
        pic.Resize(14, 14, 0xFF00FF00u);
        ImageList2->AddImage(pic, std::vector<uint8_t>(14 * 14, 1));

        if (show) {
            Form->ShowForm();
            app.ProcessMessages();
        }
    }

    // Screen point of a client point of the form.
    static int ScreenX(int x) { return kClientLeft + x; }
    static int ScreenY(int y) { return kClientTop + y; }

private:
    TComboBox* Combo(int top, std::initializer_list<const char*> items) {
        auto* cb = new TComboBox(Form);
        cb->SetParent(Panel1);
        cb->SetBounds(16, top, 105, 19);
        cb->SetStyle(csOwnerDrawFixed);
        cb->SetItemHeight(13);
        for (const char* s : items) cb->Items()->Add(s);
        return cb;
    }
    TButton* MakeButton(const char* caption, int top) {
        auto* b = new TButton(Form);
        b->SetParent(Form);
        b->SetBounds(215, top, 75, 25);
        b->SetCaption(caption);
        b->SetAnchors(akRight | akBottom);
        return b;
    }
};
