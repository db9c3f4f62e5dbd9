// Hostile descriptions and lifetimes: every way of destroying a form, inputs
// that once allocated gigabytes or escaped the reader's error, geometry that
// overflowed, and parent cycles. Meant to be run under ASan and UBSan too.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <panelkit/controls/Panel.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/streaming/Reader.h>

#include "streaming/StreamingSupport.h"
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// ------------------------------------------------------------ OnDestroy

// A form whose OnDestroy handler reads a member of the derived class, as a
// handler bound by a description to the form's own method does.
class TDestroyProbeForm : public TForm {
public:
    TDestroyProbeForm(TComponent* owner, std::vector<std::string>& log) : TForm(owner), FLog(log) {
        OnDestroy = TNotifyEvent([this](TObject*) { FLog.push_back("OnDestroy saw " + FState); });
    }

private:
    std::vector<std::string>& FLog;
    // Long enough to live on the heap, so reading it after ~TDestroyProbeForm
    // is a use after free.
    std::string FState = "the whole form, with every member still in place";
};

struct DestroyOrder {
    const char* What;
    // Destroys the probe; `owner` is its owner (the application or a form).
    std::function<void(std::unique_ptr<TApplication>& app, TComponent* owner, TForm* probe)> Destroy;
    bool OwnedByForm;
    bool Raised;
};

const DestroyOrder kDestroyOrders[] = {
    {"Free", [](auto&, TComponent*, TForm* f) { f->Free(); }, false, true},
    {"owner freed", [](auto&, TComponent* owner, TForm*) { owner->Free(); }, true, true},
    {"application teardown", [](auto& app, TComponent*, TForm*) { app.reset(); }, false, true},
    {"owner form in application teardown", [](auto& app, TComponent*, TForm*) { app.reset(); }, true, true},
    // A plain delete reaches ~TForm with the derived form gone: no event.
    {"plain delete", [](auto&, TComponent*, TForm* f) { delete f; }, false, false},
    {"owner deleted plainly", [](auto&, TComponent* owner, TForm*) { delete owner; }, true, false},
};

class FormDestroyOrders : public HeadlessTest, public ::testing::WithParamInterface<DestroyOrder> {};

TEST_P(FormDestroyOrders, OnDestroyRunsOnlyWhileTheWholeFormIsAlive) {
    const DestroyOrder& c = GetParam();
    std::vector<std::string> log;
    TComponent* owner = App.get();
    if (c.OwnedByForm) owner = new TForm(App.get());
    auto* probe = new TDestroyProbeForm(owner, log);
    probe->ShowForm();
    App->ProcessMessages();
    c.Destroy(App, owner, probe);
    Form = nullptr;
    const std::vector<std::string> expected =
        c.Raised ? std::vector<std::string>{"OnDestroy saw the whole form, with every member still in place"}
                 : std::vector<std::string>{};
    EXPECT_EQ(log, expected) << c.What;
}

INSTANTIATE_TEST_SUITE_P(Lifetime, FormDestroyOrders, ::testing::ValuesIn(kDestroyOrders),
                         [](const ::testing::TestParamInfo<DestroyOrder>& info) {
                             std::string n;
                             for (const char* p = info.param.What; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

class FormFree : public HeadlessTest {};

// The handler's failure is reported, and the form is gone all the same.
TEST_F(FormFree, DestroysTheFormEvenWhenOnDestroyThrows) {
    std::vector<std::string> log;
    auto* f = new TDestroyProbeForm(App.get(), log);
    f->OnDestroy = TNotifyEvent([](TObject*) { throw Exception("handler failed"); });
    const int before = App->ComponentCount();
    EXPECT_THROW(f->Free(), Exception);
    EXPECT_EQ(App->ComponentCount(), before - 1);
}

// ------------------------------------------------------------ hostile descriptions

std::string Wrap(const std::string& body) { return "object Form1 : TTestForm {\n" + body + "}\n"; }

struct HostileInput {
    const char* What;
    std::string Body;     // the root's body; line 2 is its first line
    const char* Message;  // expected within the read error
};

// Inputs that once went wrong while the description was applied: each must
// come back as the reader's error naming the line, with nothing it created
// left behind.
const HostileInput kHostileInputs[] = {
    // 39 bytes that scaled every size by the desktop's resolution.
    {"PixelsPerInch of one", "  PixelsPerInch = 1\n", "line 2: 1 is out of range for PixelsPerInch (24..1200)"},
    {"PixelsPerInch beyond any display", "  PixelsPerInch = 1201\n",
     "line 2: 1201 is out of range for PixelsPerInch (24..1200)"},
    // A raw std::bad_alloc used to leave ReadComponent.
    {"setter out of memory", "  object P : TLoadProbe {\n    Value = 666\n  }\n",
     "line 3: out of memory setting Value"},
    {"Loaded fails", "  object P : TLoadProbe {\n    Value = 14\n  }\n",
     "line 2: cannot complete TLoadProbe: fourteen cannot be completed"},
};

class HostileDescriptions : public HeadlessTest, public ::testing::WithParamInterface<HostileInput> {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterStreamingTestClasses();
    }
};

TEST_P(HostileDescriptions, GiveTheReadersErrorNamingTheLine) {
    const HostileInput& c = GetParam();
    auto* root = new TTestForm(App.get());
    const int live = TLoadProbe::Live();
    try {
        ReadComponent(Wrap(c.Body), root);
        ADD_FAILURE() << "no error for " << c.What;
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
            << c.What << "\n  message: " << e.what() << "\n  expected: " << c.Message;
    }
    EXPECT_EQ(root->ComponentCount(), 0);
    EXPECT_EQ(TLoadProbe::Live(), live);
}

INSTANTIATE_TEST_SUITE_P(Reader, HostileDescriptions, ::testing::ValuesIn(kHostileInputs),
                         [](const ::testing::TestParamInfo<HostileInput>& info) {
                             std::string n;
                             for (const char* p = info.param.What; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

class HostileSizes : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterStreamingTestClasses();
    }
};

// 65 bytes asked for a visible 30000 x 30000 window: the form keeps its
// bounds, its window is what the desktop allows, and it paints.
TEST_F(HostileSizes, AHugeVisibleFormGetsAWindowClippedToTheDesktop) {
    Backend->SetMaxClientSize(Point(640, 480));
    auto* root = new TTestForm(App.get());
    ReadComponent(Wrap("  Visible = True\n  Width = 30000\n  Height = 30000\n"), root);
    EXPECT_EQ(root->Width(), 30000);
    EXPECT_EQ(root->Height(), 30000);
    ASSERT_NE(root->Window(), kNoWindow);
    const Surface* s = root->WindowSurface();
    EXPECT_EQ(s->Width, 640);
    EXPECT_EQ(s->Height, 480);
    App->ProcessMessages();
    EXPECT_EQ(Backend->PixelAt(root->Window(), 639, 479), ColorToRGB(root->Color()));

    // Growing it further, or by the user's hand, stays within the desktop.
    root->SetBounds(0, 0, 900000, 900000);
    EXPECT_EQ(root->WindowSurface()->Width, 640);
    Backend->UserResize(root->Window(), 5000, 100);
    App->ProcessMessages();
    EXPECT_EQ(root->ClientWidth(), 640);
    EXPECT_EQ(root->ClientHeight(), 100);
}

// AllocBy is only a hint: the largest stored value reserves room for a
// bounded number of images, not for two thousand million.
TEST_F(HostileSizes, AllocByCannotReserveMoreThanABoundedStep) {
    auto* root = new TTestForm(App.get());
    ReadComponent(Wrap("  object L : TImageList {\n    AllocBy = 2147483647\n  }\n"), root);
    auto* list = static_cast<TImageList*>(root->FindComponent("L"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->AllocBy(), 2147483647);
    Surface pic;
    pic.Resize(list->Width(), list->Height(), 0xFF00FF00u);
    list->AddImage(pic, std::vector<uint8_t>(pic.Pixels.size(), 0));
    EXPECT_EQ(list->Count(), 1);
    EXPECT_LE(list->Capacity(), TImageList::kMaxAllocStep);
}

// 2 200 top-aligned panels of height 1 000 000 overflowed the room left;
// four of 1 000 000 000 (clamped to the largest size, kMaxControlExtent)
// add up past the positions a control takes, and stop at the largest.
class Alignment : public HeadlessTest {};

TEST_F(Alignment, PastTheIntegerRangeClampsInsteadOfOverflowing) {
    std::vector<TPanel*> panels;
    for (int i = 0; i < 4; ++i) {
        auto* p = new TPanel(Form);
        p->SetParent(Form);
        p->SetHeight(1000000000);
        p->SetAlign(alTop);
        panels.push_back(p);
    }
    ShowForm();
    EXPECT_EQ(panels[0]->Height(), kMaxControlExtent);
    EXPECT_EQ(panels[0]->Top(), 0);
    EXPECT_EQ(panels[1]->Top(), kMaxControlExtent);
    EXPECT_EQ(panels[2]->Top(), kMaxControlExtent);
    EXPECT_EQ(panels[3]->Top(), kMaxControlExtent);
    for (TPanel* p : panels) EXPECT_EQ(p->Width(), Form->ClientWidth());
}

// ------------------------------------------------------------ parent cycles

struct CycleCase {
    const char* What;
    int NewParent;        // index into the chain A > B > C that A is moved into
    const char* Message;  // expected within the error
};

class ParentCycles : public HeadlessTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ParentCycles, AreRefusedAndLeaveTheTreeAsItWas) {
    const CycleCase& c = GetParam();
    TPanel* chain[3];
    TWinControl* parent = Form;
    const char* names[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        chain[i] = new TPanel(Form);
        chain[i]->SetName(names[i]);
        chain[i]->SetParent(parent);
        parent = chain[i];
    }
    try {
        chain[0]->SetParent(chain[c.NewParent]);
        ADD_FAILURE() << "no error for " << c.What;
    } catch (const EInvalidOperation& e) {
        EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    EXPECT_EQ(chain[0]->Parent(), Form);
    EXPECT_EQ(chain[1]->Parent(), chain[0]);
    EXPECT_EQ(chain[2]->Parent(), chain[1]);
    EXPECT_EQ(chain[2]->ParentForm(), Form);
}

INSTANTIATE_TEST_SUITE_P(Tree, ParentCycles,
                         ::testing::Values(CycleCase{"itself", 0, "cannot have itself as its parent"},
                                           CycleCase{"its child", 1, "Cannot make 'B' the parent of 'A': it lies inside 'A'"},
                                           CycleCase{"its grandchild", 2,
                                                     "Cannot make 'C' the parent of 'A': it lies inside 'A'"}),
                         [](const ::testing::TestParamInfo<CycleCase>& info) {
                             std::string n;
                             for (const char* p = info.param.What; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

}  // namespace
