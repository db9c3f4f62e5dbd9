/*
 * Controls given the same vector write into it in turn, so a test can check the order of events
 * across a whole tree. An entry is the control's tag plus the event, such as "a.size 40x30" or
 * "a.paint". Each override also calls its base handler, except the graphic control's paint, which
 * fills with one colour.
 */
#pragma once
// Controls that log the messages and paints they receive, for tests of the
// control tree and of the loop.
#include <string>
#include <vector>

#include <panelkit/controls/GraphicControl.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/core/Exceptions.h>

namespace panelkit::test_support {

// A windowed control that logs the messages and paints it receives.
class LogPanel : public TPanel {
public:
    LogPanel(TComponent* owner, std::vector<std::string>* log, std::string tag)
        : TPanel(owner), Log(log), Tag(std::move(tag)) {
        SetBevelOuter(bvNone);
    }
    void WMSize(TMessage& m) override {
        TPanel::WMSize(m);
        Log->push_back(Tag + ".size " + std::to_string(Width()) + "x" + std::to_string(Height()));
    }
    void CMMouseEnter(TMessage& m) override {
        // A nonzero LParam adds the suffix, as in "a.enter(child)"; logging first puts this entry
        // ahead of any the base handler causes.
        Log->push_back(Tag + ".enter" + (m.LParam ? "(child)" : ""));
        TPanel::CMMouseEnter(m);
    }
    void CMMouseLeave(TMessage& m) override {
        Log->push_back(Tag + ".leave" + (m.LParam ? "(child)" : ""));
        TPanel::CMMouseLeave(m);
    }
    // Not owned: the vector must outlive the control.
    std::vector<std::string>* Log;
    std::string Tag;

protected:
    void Paint() override {
        // If the base paint throws, no entry is written.
        TPanel::Paint();
        Log->push_back(Tag + ".paint");
    }
};

class LogGraphic : public TGraphicControl {
public:
    LogGraphic(TComponent* owner, std::vector<std::string>* log, std::string tag, TColor fill)
        : TGraphicControl(owner), Log(log), Tag(std::move(tag)), Fill(fill) {}
    void CMMouseEnter(TMessage& m) override {
        Log->push_back(Tag + ".enter");
        TGraphicControl::CMMouseEnter(m);
    }
    void CMMouseLeave(TMessage& m) override {
        Log->push_back(Tag + ".leave");
        TGraphicControl::CMMouseLeave(m);
    }
    std::vector<std::string>* Log;
    std::string Tag;
    TColor Fill;
    bool Throw = false;

protected:
    void Paint() override {
        // Logged before drawing, so a paint that throws still leaves its entry.
        Log->push_back(Tag + ".paint");
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(Rect(-100, -100, 1000, 1000));  // clipped to the control
        if (Throw) throw Exception("paint failed");
    }
};

}  // namespace panelkit::test_support
