#include "StreamingSupport.h"
#include <panelkit/graphics/Resources.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class StreamingLoad : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterStreamingTestClasses();
        // The log is a function-local static shared by the whole process, so names left by an
        // earlier test would break the exact comparisons below.
        TTestForm::LoadedLog().clear();
    }
};

// Probe names Images1 before that object appears, which makes List a forward reference. It also
// follows both panels, so its Value setter has other loading components to see.
const char* kProbeForm = R"(object Form1 : TTestForm {
  Caption = "loaded"
  object Panel1 : TPanel {
    object Inner : TPanel {
    }
  }
  object Probe : TLoadProbe {
    Value = 7
    List = Images1
  }
  object Images1 : TImageList {
  }
}
)";

TEST_F(StreamingLoad, EveryComponentIsLoadingWhileTheDescriptionIsRead) {
    auto* root = new TTestForm(App.get());
    ReadComponent(kProbeForm, root);
    auto* probe = static_cast<TLoadProbe*>(root->FindComponent("Probe"));
    ASSERT_NE(probe, nullptr);
    // The components created so far, the probe itself and the root, all
    // loading when the probe's value was written.
    EXPECT_EQ(probe->SeenLoading, (std::vector<std::string>{"Panel1:loading", "Inner:loading", "Probe:loading",
                                                            "root:loading"}));
    // Cleared on all before any Loaded runs; the root's first, then in
    // description order.
    EXPECT_FALSE(probe->LoadedWhileLoading);
    // Only TTestForm and TLoadProbe append to this log, so the panels and the image list do not
    // show up in it.
    EXPECT_EQ(TTestForm::LoadedLog(), (std::vector<std::string>{"Form1", "Probe"}));
    for (int i = 0; i < root->ComponentCount(); ++i) EXPECT_FALSE(root->Components(i)->ComponentState() & csLoading);
    EXPECT_FALSE(root->ComponentState() & csLoading);
}

TEST_F(StreamingLoad, ReferencesToComponentsFurtherDownAreResolvedAtTheEnd) {
    auto* root = new TTestForm(App.get());
    ReadComponent(kProbeForm, root);
    auto* probe = static_cast<TLoadProbe*>(root->FindComponent("Probe"));
    EXPECT_EQ(probe->List(), root->Images1);
    // Without this check two null pointers would satisfy the comparison above.
    EXPECT_NE(root->Images1, nullptr);
}

TEST_F(StreamingLoad, ComponentsAreOwnedByTheRootAndParentedByNesting) {
    auto* root = new TTestForm(App.get());
    ReadComponent(kProbeForm, root);
    // Nesting decides the parent only: Inner sits inside Panel1 yet belongs to the root, so the
    // root's FindComponent reaches it by name.
    for (const char* name : {"Panel1", "Inner", "Probe", "Images1"})
        EXPECT_EQ(root->FindComponent(name)->Owner(), root) << name;
    EXPECT_EQ(root->Panel1->Parent(), root);
    EXPECT_EQ(root->Inner->Parent(), root->Panel1);
    EXPECT_EQ(root->Caption(), "loaded");
}

// The parent is set before the stored values: a control takes its parent's
// font and colour at once, and a stored Font then overrides the parent's.
TEST_F(StreamingLoad, ParentIsSetBeforeTheStoredValues) {
    auto* root = new TTestForm(App.get());
    ReadComponent(R"(object Form1 : TTestForm {
  Font {
    Charset = DEFAULT_CHARSET
    Color = clRed
    Height = -15
    Name = "Parent Font"
    Style = []
  }
  object Panel1 : TPanel {
    ParentColor = True
  }
  object Inner : TPanel {
    Font {
      Height = -30
    }
    ParentFont = False
  }
})",
                  root);
    EXPECT_EQ(root->Panel1->Font()->Name(), "Parent Font");
    EXPECT_TRUE(root->Panel1->ParentFont());
    EXPECT_EQ(root->Panel1->Color(), root->Color());
    // Inner stores no font name, so "Parent Font" can only have come from the form, while its
    // stored -30 replaces the inherited -15.
    EXPECT_EQ(root->Inner->Font()->Name(), "Parent Font");
    EXPECT_EQ(root->Inner->Font()->Height(), -30);
    EXPECT_FALSE(root->Inner->ParentFont());
}

// Size is in points at 96 pixels per inch and is read, never written: the
// text written back carries the Height it became. The last of the two
// given wins, as for any property given twice.
TEST_F(StreamingLoad, FontSizeIsReadAsTheHeightItMeans) {
    struct Case {
        const char* Font;
        int Height;
    };
    const Case cases[] = {
        {"Size = 12", -16}, {"Size = 8", -11}, {"Size = 9", -12}, {"Size = -20", 27},
        {"Height = -30\n      Size = 10", -13}, {"Size = 10\n      Height = -30", -30},
    };
    for (const Case& c : cases) {
        auto* root = new TForm(App.get());
        ReadComponent(std::string("object F : TForm {\n  object P : TPanel {\n    ParentFont = False\n    Font {\n      ") +
                          c.Font + "\n    }\n  }\n}",
                      root);
        auto* p = static_cast<TPanel*>(root->FindComponent("P"));
        ASSERT_NE(p, nullptr) << c.Font;
        EXPECT_EQ(p->Font()->Height(), c.Height) << c.Font;
        const std::string written = WriteComponent(root);
        EXPECT_EQ(written.find("Size"), std::string::npos) << written;
        EXPECT_NE(written.find("Height = " + std::to_string(c.Height)), std::string::npos) << written;
        delete root;
    }
    EXPECT_THROW(ReadComponent("object F : TForm {\n  Font {\n    Size = 40000\n  }\n}", new TForm(App.get())),
                 EReadError);
}

// A control read into a form whose window exists gets its window at once.
TEST_F(StreamingLoad, ControlsReadIntoAShownFormGetTheirWindows) {
    ShowForm();
    ReadComponent("object F : TForm { object P : TPanel { Width = 50 } }", Form);
    auto* p = static_cast<TPanel*>(Form->FindComponent("P"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->HandleAllocated());
    EXPECT_EQ(p->Width(), 50);
}

// A writer that fails while the components are built: everything created so
// far is destroyed, the root's fields are cleared, and the error names the
// line.
TEST_F(StreamingLoad, AFailingWriterLeavesNothingHalfBuilt) {
    auto* root = new TTestForm(App.get());
    // Taken before the read, so probes that are alive for other reasons do not disturb the
    // comparison at the end.
    const int live = TLoadProbe::Live();
    try {
        ReadComponent(R"(object Form1 : TTestForm {
  object Panel1 : TPanel {
    object Inner : TPanel {
    }
  }
  object First : TLoadProbe {
    Value = 1
  }
  object Images1 : TImageList {
  }
  object Second : TLoadProbe {
    Value = 13
  }
})",
                      root);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        // TLoadProbe::SetValue throws on 13, which stands on the twelfth line of the string when
        // the Form1 line counts as the first. The reader puts the line and the property in front
        // of the setter's own message.
        EXPECT_EQ(std::string(e.what()), "line 12: cannot set Value: unlucky value");
    }
    EXPECT_EQ(root->ComponentCount(), 0);
    EXPECT_EQ(root->ControlCount(), 0);
    EXPECT_EQ(root->Panel1, nullptr);
    EXPECT_EQ(root->Inner, nullptr);
    EXPECT_EQ(root->Images1, nullptr);
    EXPECT_EQ(TLoadProbe::Live(), live);
    EXPECT_FALSE(root->ComponentState() & csLoading);
    // First took its value without error, yet its Loaded must not have run either: the failure
    // comes before that phase.
    EXPECT_TRUE(TTestForm::LoadedLog().empty());
}

TEST_F(StreamingLoad, HandlerNamesAreBoundToTheRootsMethods) {
    auto* root = new TTestForm(App.get());
    // Names ignore case; the event keeps the method's own spelling.
    ReadComponent(R"(object Form1 : TTestForm {
  OnShow = formshow
  object Panel1 : TPanel {
    OnClick = PanelClick
    OnMouseMove = MouseMoved
  }
  object Timer1 : TTimer {
    Enabled = False
    OnTimer = TimerTick
  }
})",
                  root);
    EXPECT_EQ(root->OnShow.Name, "FormShow");
    root->OnShow(root);
    root->Panel1->OnClick(root->Panel1);
    root->Panel1->OnMouseMove(root->Panel1, 0, 1, 2);
    // OnTimer is a getter that returns the event, hence the second pair of parentheses. The timer
    // is stored disabled, so this call accounts for its one entry in Calls.
    root->Timer1->OnTimer()(root->Timer1);
    EXPECT_EQ(root->Calls, (std::vector<std::string>{"FormShow:Form1", "PanelClick:Panel1", "MouseMoved:Panel1:1,2",
                                                     "TimerTick:Timer1"}));
}

TEST_F(StreamingLoad, AStoredTimerTicksThroughItsHandler) {
    auto* root = new TTestForm(App.get());
    ReadComponent("object Form1 : TTestForm { object Timer1 : TTimer { Interval = 40 OnTimer = TimerTick } }", root);
    // With an interval of 40, an advance of 100 covers the ticks due at 40 and 80 but not the one
    // at 120.
    Advance(100);
    EXPECT_EQ(root->Calls, (std::vector<std::string>{"TimerTick:Timer1", "TimerTick:Timer1"}));
}

TEST_F(StreamingLoad, DescriptionsAreReadFromResources) {
    static const char text[] = "object Form1 : TTestForm { Caption = \"from a resource\" }";
    // The array is static, so its bytes stay valid after the test returns; the size leaves out the
    // terminating zero, which is not part of the description.
    RegisterResource("STREAMINGTEST", reinterpret_cast<const unsigned char*>(text), sizeof text - 1);
    auto* root = new TTestForm(App.get());
    ReadComponentRes("STREAMINGTEST", root);
    EXPECT_EQ(root->Caption(), "from a resource");
    EXPECT_THROW(ReadComponentRes("NO SUCH DESCRIPTION", root), EResNotFound);
}

}  // namespace
