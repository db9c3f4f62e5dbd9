#include <algorithm>
#include <memory>
#include <vector>

#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/FormHost.h>
#include <panelkit/controls/Panel.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

TPanel* MakePanel(TWinControl* parent, int left, int top) {
    auto* p = new TPanel(parent);
    p->SetParent(parent);
    p->SetBounds(left, top, 100, 60);
    return p;
}

// Without an application a form lives on the null host: it never gets a
// window, and everything a user could do to it is harmless.
TEST(FormHost, AFormWithoutAnApplicationHasNoWindow) {
    ASSERT_EQ(&CurrentFormHost(), &NullFormHost());
    TForm form(nullptr);
    EXPECT_EQ(&form.Host(), &NullFormHost());
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->Items()->Add("A");
    auto* panel = MakePanel(&form, 10, 40);
    EXPECT_EQ(&panel->Host(), &NullFormHost());
    form.ShowForm();
    EXPECT_EQ(form.Window(), kNoWindow);
    EXPECT_EQ(form.BackendOfWindow(), nullptr);
    EXPECT_EQ(form.WindowSurface(), nullptr);
    combo->SetDroppedDown(true);
    EXPECT_EQ(combo->DropDownWindow(), nullptr);
    combo->SetDroppedDown(false);
    panel->Repaint();
    combo->SetFocus();
    EXPECT_TRUE(combo->Focused());
    // With no clock to pause on, all that is typed is one search.
    combo->Items()->Add("Banana");
    combo->Items()->Add("Berry");
    combo->TypeAhead("b");
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->TypeAhead("e");
    EXPECT_EQ(combo->ItemIndex(), 2);
    form.Close();
    EXPECT_FALSE(form.Visible());
}

// A host of one's own: it keeps the forms it was told of and hands out
// the backend it was given.
class TOwnHost final : public IFormHost {
public:
    explicit TOwnHost(IBackend* backend) : FBackend(backend) { SetCurrentFormHost(this); }
    ~TOwnHost() { SetCurrentFormHost(nullptr); }
    void FormCreated(TForm* f) override { Forms.push_back(f); }
    void FormDestroying(TForm* f) override { std::erase(Forms, f); }
    void FormClosed(TForm*) override {}
    IBackend* WindowBackend() override { return FBackend; }
    void CursorChanged() override {}
    void CaptureChanged(TForm*) override {}
    void HandleException(const std::exception&) override {}

    std::vector<TForm*> Forms;

private:
    IBackend* FBackend;
};

// A host that is not the application needs nothing but its backend for its
// forms to have working windows.
TEST(FormHost, AHostOfItsOwnHoldsItsFormsWindowsInItsBackend) {
    HeadlessBackend backend;
    TOwnHost host(&backend);
    WindowId w = kNoWindow;
    {
        TForm form(nullptr);
        EXPECT_EQ(host.Forms, std::vector<TForm*>{&form});
        form.SetCaption("Own");
        form.SetColor(clNavy);
        form.SetClientWidth(120);
        form.SetClientHeight(80);
        form.ShowForm();
        w = form.Window();
        const HeadlessBackend::Window* window = backend.FindWindow(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(form.BackendOfWindow(), &backend);
        EXPECT_TRUE(window->Visible);
        EXPECT_EQ(window->Params.Title, "Own");
        EXPECT_EQ(form.WindowSurface(), &window->Pixels);
        form.SetClientWidth(150);
        EXPECT_EQ(window->Pixels.Width, 150);
        form.UpdateWindow();
        EXPECT_FALSE(window->Presented.empty());
        EXPECT_EQ(backend.PixelAt(w, 140, 70), ColorToRGB(clNavy));
        form.SetCaption("Renamed");
        EXPECT_EQ(window->Params.Title, "Renamed");
    }
    EXPECT_EQ(backend.FindWindow(w), nullptr);
    EXPECT_TRUE(host.Forms.empty());
}

class FormState : public HeadlessTest {};

// Capture, the control under the pointer and the focus belong to each
// form's window: a press in one form leaves the other's untouched.
TEST_F(FormState, EachWindowKeepsItsOwn) {
    auto* second = new TForm(App.get());
    second->SetBounds(600, 100, 300, 200);
    auto* mine = MakePanel(Form, 10, 10);
    auto* theirs = MakePanel(second, 10, 10);
    auto* box = new TComboBox(second);
    box->SetParent(second);
    box->SetBounds(10, 100, 100, 21);
    ShowForm();
    second->ShowForm();
    box->SetFocus();
    MoveTo(20, 20);
    Press();
    EXPECT_EQ(Form->CaptureControl(), mine);
    EXPECT_EQ(second->CaptureControl(), nullptr);
    EXPECT_EQ(Form->MouseControl(), mine);
    EXPECT_EQ(second->MouseControl(), nullptr);
    EXPECT_TRUE(box->Focused());
    Release();
    EXPECT_EQ(Form->CaptureControl(), nullptr);
    // Over the second form the first forgets its control.
    const TPoint o = second->ScreenOrigin();
    Backend->MoveMouse(o.x + 20, o.y + 20);
    App->ProcessMessages();
    EXPECT_EQ(Form->MouseControl(), nullptr);
    EXPECT_EQ(second->MouseControl(), theirs);
    EXPECT_EQ(App->MouseControl(), theirs);
}

// A control that leaves the form takes with it every reference the form
// kept to it or to anything inside it.
TEST_F(FormState, RemovingAControlClearsWhatPointsIntoIt) {
    auto* outer = MakePanel(Form, 10, 10);
    outer->SetBounds(10, 10, 200, 150);
    auto* box = new TComboBox(Form);
    box->SetParent(outer);
    box->SetBounds(10, 10, 100, 21);
    auto* inner = MakePanel(outer, 10, 50);
    ShowForm();
    box->SetFocus();
    MoveTo(30, 70);
    Press();
    ASSERT_EQ(Form->CaptureControl(), inner);
    ASSERT_EQ(Form->MouseControl(), inner);
    outer->SetParent(nullptr);
    EXPECT_EQ(Form->CaptureControl(), nullptr);
    EXPECT_EQ(Form->MouseControl(), nullptr);
    EXPECT_EQ(Form->ActiveControl(), nullptr);
    delete outer;
    Release();
    MoveTo(40, 40);
    EXPECT_EQ(Form->MouseControl(), Form);
}

// A form that outlives the application is left without a window, not with
// a host that is gone.
TEST(FormHost, AFormOutlivingItsApplicationFallsBackToTheNullHost) {
    auto backend = std::make_unique<HeadlessBackend>();
    auto app = std::make_unique<TApplication>(std::move(backend));
    auto* form = new TForm(nullptr);
    auto* panel = MakePanel(form, 10, 10);
    form->ShowForm();
    app->ProcessMessages();
    ASSERT_NE(form->Window(), kNoWindow);
    app.reset();
    EXPECT_EQ(&form->Host(), &NullFormHost());
    EXPECT_EQ(form->Window(), kNoWindow);
    panel->Invalidate();
    form->Close();
    delete form;
    EXPECT_EQ(&CurrentFormHost(), &NullFormHost());
}

}  // namespace
