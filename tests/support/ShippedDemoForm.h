#pragma once
// The demo's form as the program builds it, from its shipped description
// (app/Unit1.form), placed with its client area at a fixed screen point.
// Shared by the robustness tests, the benchmarks and the input fuzzer, so it
// must not depend on GoogleTest.
#include "Unit1.h"
#include <panelkit/runtime/Application.h>

struct ShippedDemoForm {
    // Client origin on the screen; the form's outer bounds follow from it.
    static constexpr int kClientLeft = 200;
    static constexpr int kClientTop = 100;

    TForm1* Form = nullptr;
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

    // Reads the form, owned by the application (which frees it), and unless
    // told otherwise shows it and lets the first paint happen.
    ShippedDemoForm(const ShippedDemoForm&) = delete;
    ShippedDemoForm& operator=(const ShippedDemoForm&) = delete;
    explicit ShippedDemoForm(TApplication& app, bool show = true) {
        Form = new TForm1(&app);
        Form->SetBounds(kClientLeft - TForm::kFrameWidth, kClientTop - TForm::kCaptionHeight, Form->Width(),
                        Form->Height());
        Panel1 = Form->Panel1;
        Labels[0] = Form->Label1;
        Labels[1] = Form->Label2;
        Labels[2] = Form->Label3;
        cbRes = Form->cbRes;
        cbDr = Form->cbDr;
        cbST = Form->cbST;
        Button1 = Form->Button1;
        Button2 = Form->Button2;
        ToolPanel1 = Form->ToolPanel1;
        ImageList1 = Form->ImageList1;
        ImageList2 = Form->ImageList2;
        if (show) {
            Form->ShowForm();
            app.ProcessMessages();
        }
    }

    // Screen point of a client point of the form.
    static int ScreenX(int x) { return kClientLeft + x; }
    static int ScreenY(int y) { return kClientTop + y; }
};
