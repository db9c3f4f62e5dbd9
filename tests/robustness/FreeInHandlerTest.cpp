// Every published event of every class, with a handler that frees the
// sender, its parent or its form the first time it runs. One scripted session
// of ordinary use raises every event; afterwards the victim must be gone and
// the application must still work. Meant to be run under ASan.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/components/Components.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/CheckBox.h>
#include <panelkit/controls/RadioButton.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Edit.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/core/Messages.h>
#include <panelkit/core/Published.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/runtime/Timer.h>

using namespace panelkit;

namespace {

enum class Victim { Sender, Parent, Form };
enum class How { Free, Delete, Release };

const char* VictimName(Victim v) {
    switch (v) {
        case Victim::Sender: return "Sender";
        case Victim::Parent: return "Parent";
        case Victim::Form: return "Form";
    }
    return "?";
}

const char* HowName(How h) {
    switch (h) {
        case How::Free: return "Free";
        case How::Delete: return "Delete";
        case How::Release: return "Release";
    }
    return "?";
}

// The scene every case runs in: a form whose client area lies at screen
// (100, 50), a panel on it, and the subject on the panel (or the subject is
// the form, a timer, or the tool panel's caption bar).
struct Scene {
    TForm* Form = nullptr;
    TWinControl* Holder = nullptr;   // the subject's parent
    TComponent* Subject = nullptr;   // whose event is assigned
    TControl* Target = nullptr;      // where the pointer goes for it
};

constexpr int kClientX = 100, kClientY = 50;

struct Subject {
    const char* Name;
    // The subject's class, whose published events make the cases.
    TClassInfoFn Info;
    // Builds the subject on `scene.Holder` (or elsewhere) and fills the rest
    // of the scene.
    std::function<void(Scene&)> Build;
};

TControl* Place(TControl* c, TWinControl* parent, int x, int y, int w, int h) {
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    c->SetAnchors(akLeft | akTop | akRight | akBottom);
    return c;
}

const std::vector<Subject>& Subjects() {
    static const std::vector<Subject> subjects = {
        {"TButton", &TButton::StaticClassInfo,
         [](Scene& s) { s.Subject = s.Target = Place(new TButton(s.Form), s.Holder, 20, 20, 120, 40); }},
        {"TCheckBox", &TCheckBox::StaticClassInfo,
         [](Scene& s) {
             auto* c = new TCheckBox(s.Form);
             c->SetCaption("&Mark");
             s.Subject = s.Target = Place(c, s.Holder, 20, 20, 120, 40);
         }},
        {"TRadioButton", &TRadioButton::StaticClassInfo,
         [](Scene& s) {
             auto* r = new TRadioButton(s.Form);
             r->SetCaption("&Mark");
             s.Subject = s.Target = Place(r, s.Holder, 20, 20, 120, 40);
         }},
        {"TLabel", &TLabel::StaticClassInfo,
         [](Scene& s) {
             auto* l = new TLabel(s.Form);
             l->SetAutoSize(false);
             l->SetCaption("Label");
             s.Subject = s.Target = Place(l, s.Holder, 20, 20, 120, 40);
         }},
        {"TPanel", &TPanel::StaticClassInfo,
         [](Scene& s) { s.Subject = s.Target = Place(new TPanel(s.Form), s.Holder, 20, 20, 120, 60); }},
        {"TComboBox", &TComboBox::StaticClassInfo,
         [](Scene& s) {
             auto* c = new TComboBox(s.Form);
             c->Items()->Add("One");
             c->Items()->Add("Two");
             c->Items()->Add("Three");
             c->SetItemIndex(0);
             s.Subject = s.Target = Place(c, s.Holder, 20, 20, 120, 21);
         }},
        {"TEdit", &TEdit::StaticClassInfo,
         [](Scene& s) {
             auto* e = new TEdit(s.Form);
             e->SetText("Some text");
             s.Subject = s.Target = Place(e, s.Holder, 20, 20, 120, 21);
         }},
        {"TSPanel", &TSPanel::StaticClassInfo,
         [](Scene& s) {
             auto* p = new TSPanel(s.Form);
             p->SetCanDrag(true);
             p->SetSlideTo(sTop);
             s.Subject = s.Target = Place(p, s.Holder, 20, 20, 120, 60);
         }},
        {"TImages", &TImages::StaticClassInfo,
         [](Scene& s) { s.Subject = s.Target = Place(new TImages(s.Form), s.Holder, 20, 20, 120, 40); }},
        {"TImButton", &TImButton::StaticClassInfo,
         [](Scene& s) {
             auto* b = new TImButton(s.Form);
             b->SetCaption("Image button");
             s.Subject = s.Target = Place(b, s.Holder, 20, 20, 120, 40);
         }},
        {"TToolPanel", &TToolPanel::StaticClassInfo,
         [](Scene& s) { s.Subject = s.Target = Place(new TToolPanel(s.Form), s.Holder, 20, 20, 150, 120); }},
        // The caption bar belongs to the tool panel, which is its parent here.
        {"TToolPanel.CaptionButton", &TImButton::StaticClassInfo,
         [](Scene& s) {
             auto* tp = new TToolPanel(s.Form);
             Place(tp, s.Holder, 20, 20, 150, 120);
             s.Holder = tp;
             s.Subject = s.Target = tp->CaptionButton();
         }},
        {"TForm", &TForm::StaticClassInfo, [](Scene& s) { s.Subject = s.Form; }},
        {"TTimer", &TTimer::StaticClassInfo,
         [](Scene& s) {
             auto* t = new TTimer(s.Form);
             t->SetInterval(50);
             s.Subject = t;
         }},
    };
    return subjects;
}

struct Case {
    std::string Class;
    std::string Event;
    Victim Who;
    How Way;
};

// Cases from the classes' own event tables, so a new event joins the table
// by being published. Built from the tables alone: nothing is made before
// the tests run (a death test's child process makes these cases too).
std::vector<Case> AllCases() {
    std::vector<Case> out;
    for (const Subject& subject : Subjects()) {
        const std::string name = subject.Name;
        const bool hasParent = name != "TForm" && name != "TTimer";
        for (const TPropInfo* p : subject.Info().Properties()) {
            if (p->Kind != TPropKind::Event) continue;
            for (Victim v : {Victim::Sender, Victim::Parent, Victim::Form}) {
                if (v == Victim::Parent && !hasParent) continue;
                if (v == Victim::Form && name == "TForm") continue;
                for (How h : {How::Free, How::Delete, How::Release}) {
                    // Release is the form's own deferred free.
                    if (h == How::Release && !(v == Victim::Form || name == "TForm")) continue;
                    out.push_back(Case{name, p->Name, v, h});
                }
            }
        }
    }
    return out;
}

// A handler of any published signature that runs `fire`.
std::any HandlerFor(std::type_index type, const std::function<void()>& fire) {
    if (type == typeid(TNotifyEvent)) return TNotifyEvent([fire](TObject*) { fire(); });
    if (type == typeid(TMouseEvent))
        return TMouseEvent([fire](TObject*, TMouseButton, TShiftState, int, int) { fire(); });
    if (type == typeid(TMouseMoveEvent)) return TMouseMoveEvent([fire](TObject*, TShiftState, int, int) { fire(); });
    if (type == typeid(TKeyEvent)) return TKeyEvent([fire](TObject*, uint16_t&, TShiftState) { fire(); });
    if (type == typeid(TSlideEvent)) return TSlideEvent([fire](TObject*, uint16_t, bool) { fire(); });
    ADD_FAILURE() << "no handler for an event of type " << type.name();
    return {};
}

class FreeInHandlerTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        Backend = backend.get();
        App = std::make_unique<TApplication>(std::move(backend));
        // A second window whose button must still work at the end.
        Witness = new TForm(App.get());
        Witness->SetBounds(600, 400, 200, 150);
        WitnessButton = new TButton(Witness);
        WitnessButton->SetParent(Witness);
        WitnessButton->SetBounds(10, 10, 80, 30);
        WitnessButton->OnClick = [this](TObject*) { ++WitnessClicks; };
        Witness->ShowForm();
    }
    void TearDown() override { App.reset(); }

    void Pump() { App->ProcessMessages(); }
    void At(int x, int y) {
        Backend->MoveMouse(kClientX + x, kClientY + y);
        Pump();
    }
    void ClickAt(int x, int y, TMouseButton b = mbLeft) {
        At(x, y);
        Backend->PressMouse(b);
        Pump();
        Backend->ReleaseMouse(b);
        Pump();
    }
    void Key(uint16_t key) {
        Backend->PressKey(key);
        Pump();
    }

    // Ordinary use of the scene: show, hover, click, type, tab, wheel, drop
    // down, slide, resize, close. Touches the subject only through a tracker.
    void Script(Scene& s) {
        const TComponentTracker form(s.Form);
        const TComponentTracker subject(s.Subject);
        TPoint c{60, 60};
        if (s.Target && s.Target != s.Form) {
            const TPoint o = s.Target->WindowOrigin();
            c = TPoint{o.x + 10, o.y + s.Target->Height() / 2};
        }
        if (auto* t = dynamic_cast<TTimer*>(s.Subject)) t->SetEnabled(true);
        s.Form->ShowForm();
        Pump();
        At(c.x, c.y);
        At(c.x + 2, c.y + 1);
        Backend->PressMouse();
        Pump();
        At(c.x + 4, c.y + 2);
        Backend->ReleaseMouse();
        Pump();
        ClickAt(c.x + 4, c.y + 2);  // a click, and a list dropped down by the first one closes
        for (uint16_t k : {uint16_t(VK_DOWN), uint16_t(VK_SPACE), uint16_t(VK_RETURN)}) Key(k);
        // Text, for whatever has text input on.
        Backend->TypeText("ab");
        Pump();
        // The mnemonic of a subject whose caption has one.
        Backend->PressKey('M', ssAlt);
        Pump();
        Key(VK_TAB);
        Key(VK_TAB);
        Backend->TurnWheel(-120);
        Pump();
        ClickAt(c.x, c.y, mbRight);
        ClickAt(c.x, c.y, mbMiddle);
        // A combo's list: drop it down and pick the last item with the mouse.
        if (!subject.Deleted()) {
            if (auto* combo = dynamic_cast<TComboBox*>(s.Subject)) {
                ClickAt(c.x, c.y);
                if (!subject.Deleted() && combo->DroppedDown()) ClickAt(c.x, c.y + combo->Height() + 2 * 16 + 8);
            }
        }
        At(380, 290);  // off the subject, on the bare form
        ClickAt(380, 290);
        if (!subject.Deleted()) {
            if (auto* tp = dynamic_cast<TToolPanel*>(s.Subject)) tp->Collapse();
            else if (auto* sp = dynamic_cast<TSPanel*>(s.Subject)) sp->SlideOut();
        }
        AdvanceHeadless(*App, *Backend, 2000);
        if (!form.Deleted()) {
            Backend->UserResize(s.Form->Window(), 360, 260);
            Pump();
        }
        if (!form.Deleted()) {
            Backend->RequestClose(s.Form->Window());
            Pump();
        }
        AdvanceHeadless(*App, *Backend, 100);
        if (!form.Deleted()) s.Form->Free();
        Pump();
    }

    HeadlessBackend* Backend = nullptr;
    std::unique_ptr<TApplication> App;
    TForm* Witness = nullptr;
    TButton* WitnessButton = nullptr;
    int WitnessClicks = 0;
};

TEST_P(FreeInHandlerTest, VictimGoesAndTheProgramGoesOn) {
    const Case& k = GetParam();
    Scene s;
    s.Form = new TForm(App.get());
    s.Form->SetBounds(kClientX - TForm::kFrameWidth, kClientY - TForm::kCaptionHeight,
                      400 + 2 * TForm::kFrameWidth, 300 + TForm::kCaptionHeight + TForm::kFrameWidth);
    auto* holder = new TPanel(s.Form);
    holder->SetParent(s.Form);
    holder->SetBounds(10, 10, 300, 250);
    holder->SetAnchors(akLeft | akTop | akRight | akBottom);
    s.Holder = holder;
    // Somewhere for the focus to go.
    auto* other = new TButton(s.Form);
    other->SetParent(s.Form);
    other->SetBounds(320, 20, 70, 25);
    for (const Subject& sub : Subjects())
        if (k.Class == sub.Name) sub.Build(s);
    ASSERT_NE(s.Subject, nullptr);
    // Panels take the focus only when asked to, which their OnEnter needs.
    if (auto* p = dynamic_cast<TPanel*>(s.Subject)) p->SetTabStop(true);

    TComponent* victim = k.Who == Victim::Sender ? s.Subject
                         : k.Who == Victim::Parent ? static_cast<TComponent*>(s.Holder)
                                                   : s.Form;
    const TPropInfo* prop = s.Subject->ClassInfo().FindProperty(k.Event);
    ASSERT_NE(prop, nullptr);
    int raised = 0;
    bool freed = false;
    const TComponentTracker gone(victim);
    const How how = k.Way;
    const std::function<void()> fire = [&raised, &freed, victim, how] {
        ++raised;
        if (freed) return;
        freed = true;
        switch (how) {
            case How::Free: victim->Free(); break;
            case How::Delete: delete victim; break;
            case How::Release: static_cast<TForm*>(victim)->Release(); break;
        }
    };
    prop->Set(*s.Subject, TEventValue{true, {}, HandlerFor(prop->EventType, fire)});

    Script(s);

    EXPECT_GT(raised, 0) << "the script never raised " << k.Class << "." << k.Event;
    EXPECT_TRUE(gone.Deleted()) << VictimName(k.Who) << " survived its handler";
    EXPECT_TRUE(Backend->Messages().empty()) << Backend->Messages().front().Text;

    // The other window still answers a click. (Keys of the script may have
    // reached it once its form was gone.)
    const int clicksBefore = WitnessClicks;
    const TPoint o = Witness->ScreenOrigin();
    Backend->MoveMouse(o.x + 20, o.y + 20);
    Pump();
    Backend->PressMouse();
    Backend->ReleaseMouse();
    Pump();
    EXPECT_EQ(WitnessClicks, clicksBefore + 1);
    EXPECT_FALSE(Backend->ButtonHeld());
}

INSTANTIATE_TEST_SUITE_P(AllEvents, FreeInHandlerTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string n = i.param.Class + "_" + i.param.Event + "_" + VictimName(i.param.Who) +
                                             "_" + HowName(i.param.Way);
                             for (char& ch : n)
                                 if (ch == '.') ch = '_';
                             return n;
                         });

}  // namespace
