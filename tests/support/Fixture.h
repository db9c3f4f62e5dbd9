#pragma once
#include <gtest/gtest.h>

#include <memory>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/controls/Form.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/Screen.h>

using namespace panelkit;

// A headless application with one shown form whose client area lies at
// screen (100, 50). Tests script input in client coordinates of the form.
class HeadlessTest : public ::testing::Test {
protected:
    static constexpr int kFormLeft = 100 - TForm::kFrameWidth;
    static constexpr int kFormTop = 50 - TForm::kCaptionHeight;

    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        Backend = backend.get();
        App = std::make_unique<TApplication>(std::move(backend));
        Form = new TForm(App.get());
        Form->SetBounds(kFormLeft, kFormTop, 400 + 2 * TForm::kFrameWidth,
                        300 + TForm::kCaptionHeight + TForm::kFrameWidth);
    }

    void TearDown() override {
        App.reset();
        Backend = nullptr;
        Form = nullptr;
    }

    void ShowForm() {
        Form->ShowForm();
        App->ProcessMessages();
    }

    // Pointer at a client point of the form; handled at once.
    void MoveTo(int x, int y, TShiftState shift = 0) {
        Backend->MoveMouse(100 + x, 50 + y, shift);
        App->ProcessMessages();
    }
    void Press(TMouseButton b = mbLeft) {
        Backend->PressMouse(b);
        App->ProcessMessages();
    }
    void Release(TMouseButton b = mbLeft) {
        Backend->ReleaseMouse(b);
        App->ProcessMessages();
    }
    void Click(int x, int y) {
        MoveTo(x, y);
        Press();
        Release();
    }
    void Key(uint16_t key, TShiftState shift = 0) {
        Backend->PressKey(key, shift);
        App->ProcessMessages();
    }
    void Advance(uint64_t ms) { AdvanceHeadless(*App, *Backend, ms); }

    // Pixel of the form's client area as 0x00BBGGRR, after painting.
    TColor Pixel(int x, int y) {
        App->ProcessMessages();
        return Backend->PixelAt(Form->Window(), x, y);
    }

    HeadlessBackend* Backend = nullptr;
    std::unique_ptr<TApplication> App;
    TForm* Form = nullptr;
};
