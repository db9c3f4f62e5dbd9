#pragma once
#include <new>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <panelkit/components/Registration.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Published.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/runtime/Timer.h>
#include <panelkit/streaming/ClassRegistry.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>

using namespace panelkit;

// A root class as an application declares one: published fields that the
// reader fills and published methods that events bind to.
class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner) : TForm(owner) {}
    const char* ClassName() const override { return "TTestForm"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TPanel* Panel1 = nullptr;
    TPanel* Inner = nullptr;
    TImageList* Images1 = nullptr;
    TTimer* Timer1 = nullptr;

    std::vector<std::string> Calls;
    void FormShow(TObject* sender) { Calls.push_back("FormShow:" + NameOf(sender)); }
    void PanelClick(TObject* sender) { Calls.push_back("PanelClick:" + NameOf(sender)); }
    void MouseMoved(TObject* sender, TShiftState, int x, int y) {
        Calls.push_back("MouseMoved:" + NameOf(sender) + ":" + std::to_string(x) + "," + std::to_string(y));
    }
    void TimerTick(TObject* sender) { Calls.push_back("TimerTick:" + NameOf(sender)); }

    void Loaded() override {
        TForm::Loaded();
        LoadedLog().push_back(Name());
    }

    // Names of components in the order their Loaded ran.
    static std::vector<std::string>& LoadedLog() {
        static std::vector<std::string> log;
        return log;
    }

private:
    static std::string NameOf(TObject* o) {
        auto* c = dynamic_cast<TComponent*>(o);
        return c ? c->Name() : "?";
    }
};

inline const TClassInfo& TTestForm::StaticClassInfo() {
    static const TClassInfo info(TPublished<TTestForm>("TTestForm", &TForm::StaticClassInfo())
                                     .Field("Panel1", &TTestForm::Panel1)
                                     .Field("Inner", &TTestForm::Inner)
                                     .Field("Images1", &TTestForm::Images1)
                                     .Field("Timer1", &TTestForm::Timer1)
                                     .Method("FormShow", &TTestForm::FormShow)
                                     .Method("PanelClick", &TTestForm::PanelClick)
                                     .Method("MouseMoved", &TTestForm::MouseMoved)
                                     .Method("TimerTick", &TTestForm::TimerTick));
    return info;
}

// A non-visual component that records what it sees while it is read: its
// own and other components' loading state when its Value is written, and
// when its Loaded runs. Writing Value 13 fails, as a writer may.
class TLoadProbe : public TComponent {
public:
    explicit TLoadProbe(TComponent* owner) : TComponent(owner) { ++Live(); }
    ~TLoadProbe() override { --Live(); }
    const char* ClassName() const override { return "TLoadProbe"; }
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info(TPublished<TLoadProbe>("TLoadProbe", &TComponent::StaticClassInfo())
                                         .Int("Value", &TLoadProbe::Value, &TLoadProbe::SetValue)
                                         .Int("Reads", &TLoadProbe::Reads, nullptr)
                                         .Ref("List", &TLoadProbe::List, &TLoadProbe::SetList));
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    int Value() const { return FValue; }
    void SetValue(int v) {
        if (v == 13) throw Exception("unlucky value");
        // A value whose storage cannot be had, as when memory runs out.
        if (v == 666) throw std::bad_alloc();
        FValue = v;
        // Loading state of every component of the owner, at this moment.
        for (int i = 0; i < Owner()->ComponentCount(); ++i) {
            const TComponent* c = Owner()->Components(i);
            SeenLoading.push_back(c->Name() + ":" + ((c->ComponentState() & csLoading) ? "loading" : "-"));
        }
        SeenLoading.push_back("root:" + std::string((Owner()->ComponentState() & csLoading) ? "loading" : "-"));
    }
    int Reads() const { return 0; }
    TImageList* List() const { return FList; }
    void SetList(TImageList* l) { FList = l; }

    void Loaded() override {
        TComponent::Loaded();
        if (FValue == 14) throw Exception("fourteen cannot be completed");
        LoadedWhileLoading = (ComponentState() & csLoading) != 0;
        TTestForm::LoadedLog().push_back(Name());
    }

    static int& Live() {
        static int n = 0;
        return n;
    }

    std::vector<std::string> SeenLoading;
    bool LoadedWhileLoading = true;

private:
    int FValue = 0;
    TImageList* FList = nullptr;
};

inline void RegisterStreamingTestClasses() {
    RegisterComponentClasses();
    static const bool done = RegisterClass<TLoadProbe>("TLoadProbe");
    (void)done;
}

// Compares every published value of two objects of one class through the
// class's table, nested objects included; references and events by name.
inline void ExpectSameValues(const TObject& a, const TObject& b, const TClassInfo& info, const std::string& where) {
    for (const TPropInfo* p : info.Properties()) {
        const std::string at = where + "." + p->Name;
        if (p->Kind == TPropKind::Object) {
            ExpectSameValues(*p->GetObject(const_cast<TObject&>(a)), *p->GetObject(const_cast<TObject&>(b)),
                             p->RefClass(), at);
            continue;
        }
        const TPropValue va = p->Get(a), vb = p->Get(b);
        if (p->Kind == TPropKind::Component) {
            auto* ca = std::get<TComponent*>(va);
            auto* cb = std::get<TComponent*>(vb);
            EXPECT_EQ(ca ? ca->Name() : "", cb ? cb->Name() : "") << at;
        } else {
            EXPECT_TRUE(va == vb) << at;
        }
    }
}
