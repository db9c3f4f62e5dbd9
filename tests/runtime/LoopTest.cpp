#include <string>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include "support/Fixture.h"
#include "support/LogControls.h"

using namespace panelkit;
using namespace panelkit::test_support;

namespace {

// What the application's loop does between input and painting: pointer
// tracking for enter and leave, and catching what escapes a handler or a
// paint.
class Loop : public HeadlessTest {
protected:
    // Panels "a" at (0, 0) and "b" at (100, 0), 50 square, on the shown form.
    void ShowTwoPanels() {
        auto* a = new LogPanel(Form, &log, "a");
        a->SetParent(Form);
        a->SetBounds(0, 0, 50, 50);
        auto* b = new LogPanel(Form, &log, "b");
        b->SetParent(Form);
        b->SetBounds(100, 0, 50, 50);
        ShowForm();
    }

    std::vector<std::string> log;
};

}  // namespace

TEST_F(Loop, EnterAndLeaveGoToTheInnermostControl) {
    auto* outer = new LogPanel(Form, &log, "outer");
    outer->SetParent(Form);
    outer->SetBounds(10, 10, 200, 100);
    auto* g = new LogGraphic(Form, &log, "g", clRed);
    g->SetParent(outer);
    g->SetBounds(10, 10, 20, 20);
    ShowForm();
    log.clear();
    MoveTo(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"outer.enter"}));
    log.clear();
    MoveTo(25, 25);  // onto the windowless child: leave outer, enter child
    // The base control passes the child's notification on to its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"outer.leave", "g.enter", "outer.enter(child)"}));
    log.clear();
    MoveTo(300, 250);
    EXPECT_EQ(log, (std::vector<std::string>{"g.leave", "outer.leave(child)"}));
}

TEST_F(Loop, WhileCapturedOnlyTheCapturingControlIsTracked) {
    ShowTwoPanels();
    MoveTo(10, 10);
    Press();
    log.clear();
    MoveTo(120, 10);  // over b, but a holds the mouse
    EXPECT_EQ(log, (std::vector<std::string>{"a.leave"}));
    log.clear();
    MoveTo(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter"}));
    log.clear();
    MoveTo(120, 10);
    Release();
    EXPECT_EQ(log, (std::vector<std::string>{"a.leave", "b.enter"}));
}

// The pointer stays with the window until the last button is up, as a
// window system's implicit grab does; the window hears that it left only then.
TEST_F(Loop, ADragWithTwoButtonsEndsAtTheLastReleaseEvenOffTheWindow) {
    ShowTwoPanels();
    MoveTo(10, 10);
    Press(mbLeft);
    Press(mbRight);
    MoveTo(-60, -30);  // off the window
    Release(mbRight);
    Release(mbLeft);  // still reaches the window, and ends the capture
    EXPECT_EQ(Form->CaptureControl(), nullptr);
    EXPECT_EQ(App->MouseControl(), nullptr);
    log.clear();
    MoveTo(120, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"b.enter"}));
}

TEST_F(Loop, FailingPaintShowsOneMessageAndValidatesItsArea) {
    auto* g = new LogGraphic(Form, &log, "g", clRed);
    g->SetParent(Form);
    g->SetBounds(5, 5, 10, 10);
    g->Throw = true;
    ShowForm();
    ASSERT_EQ(Backend->Messages().size(), 1u);
    EXPECT_EQ(Backend->Messages()[0].Text, "paint failed.");
    App->ProcessMessages();
    EXPECT_EQ(Backend->Messages().size(), 1u);  // no storm
    g->Invalidate();
    App->ProcessMessages();
    EXPECT_EQ(Backend->Messages().size(), 2u);  // one per paint request
}

TEST_F(Loop, ExceptionInAHandlerReachesAMessageBoxAndTheLoopGoesOn) {
    auto* p = new TPanel(Form);
    p->SetParent(Form);
    p->SetBounds(0, 0, 50, 50);
    int clicks = 0;
    p->OnClick = TNotifyEvent([&](TObject*) {
        ++clicks;
        throw Exception("Handler failed");
    });
    ShowForm();
    Click(10, 10);
    Click(10, 10);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(Backend->Messages().size(), 2u);
    EXPECT_EQ(Backend->Messages()[0].Text, "Handler failed.");
}
