#include <gtest/gtest.h>

#include <panelkit/core/Checked.h>
#include <panelkit/core/Component.h>

using namespace panelkit;

namespace {

// Records its own destruction into a shared log.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::vector<std::string>* log, std::string name)
        : TComponent(owner), Log(log) {
        SetName(std::move(name));
    }
    ~Probe() override { Log->push_back(Name()); }
    std::vector<std::string>* Log;
};

// Holds a reference that must be cleared when its target dies.
class Holder : public TComponent {
public:
    using TComponent::TComponent;
    void Watch(TComponent* c) {
        Target = c;
        FreeNotification(c);
    }
    TComponent* Target = nullptr;
    int Notified = 0;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == opRemove && c == Target) {
            Target = nullptr;
            ++Notified;
        }
    }
};

}  // namespace

TEST(Component, OwnerFreesWhatItOwnsLastCreatedFirst) {
    std::vector<std::string> log;
    auto* owner = new Probe(nullptr, &log, "owner");
    new Probe(owner, &log, "a");
    new Probe(owner, &log, "b");
    EXPECT_EQ(owner->ComponentCount(), 2);
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"owner", "b", "a"}));
}

TEST(Component, ComponentFreedFirstLeavesOwnersList) {
    std::vector<std::string> log;
    Probe owner(nullptr, &log, "owner");
    auto* a = new Probe(&owner, &log, "a");
    auto* b = new Probe(&owner, &log, "b");
    delete a;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(owner.FindComponent("A"), nullptr);
    EXPECT_EQ(owner.FindComponent("B"), b);  // names compare without case
}

// Whatever leaves the list, from any place, the others' indices name their
// places afterwards; one moved to another owner takes the end of its list.
TEST(Component, ComponentIndexFollowsTheOwnersList) {
    struct Case {
        const char* leaving;  // freed, or moved to the other owner
        bool move;
    };
    for (const Case& k : {Case{"a", false}, Case{"b", false}, Case{"c", false}, Case{"a", true}, Case{"b", true}}) {
        std::vector<std::string> log;
        Probe owner(nullptr, &log, "owner");
        Probe other(nullptr, &log, "other");
        auto* extra = new Probe(&other, &log, "extra");
        for (const char* n : {"a", "b", "c"}) new Probe(&owner, &log, n);
        TComponent* leaving = owner.FindComponent(k.leaving);
        if (k.move)
            leaving->ChangeOwner(&other);
        else
            delete leaving;
        SCOPED_TRACE(std::string(k.move ? "moving " : "freeing ") + k.leaving);
        ASSERT_EQ(owner.ComponentCount(), 2);
        for (int i = 0; i < owner.ComponentCount(); ++i) EXPECT_EQ(owner.Components(i)->ComponentIndex(), i);
        EXPECT_EQ(extra->ComponentIndex(), 0);
        if (k.move) {
            EXPECT_EQ(leaving->ComponentIndex(), 1);
            EXPECT_EQ(other.Components(1), leaving);
        }
    }
    std::vector<std::string> log;
    Probe alone(nullptr, &log, "alone");
    EXPECT_EQ(alone.ComponentIndex(), -1);
}

TEST(Component, FreeNotificationClearsReferenceOnce) {
    Holder holder(nullptr);
    auto* target = new TComponent(nullptr);
    holder.Watch(target);
    holder.Watch(target);  // registering twice must not notify twice
    delete target;
    EXPECT_EQ(holder.Target, nullptr);
    EXPECT_EQ(holder.Notified, 1);
}

TEST(Component, WatcherDyingFirstIsForgotten) {
    auto* first = new Holder(nullptr);
    Holder second(nullptr);
    auto* target = new TComponent(nullptr);
    first->Watch(target);
    second.Watch(target);
    delete first;   // the target must not notify a dead watcher (ASan would catch it)
    delete target;
    EXPECT_EQ(second.Notified, 1);
    EXPECT_EQ(second.Target, nullptr);
}

TEST(ComponentTracker, TellsWhetherTheWatchedComponentWentAway) {
    std::vector<std::string> log;
    auto* owner = new Probe(nullptr, &log, "owner");
    auto* child = new Probe(owner, &log, "child");
    Probe survivor(nullptr, &log, "survivor");

    const TComponentTracker outer(child);
    {
        // Nested trackers on the same component, and one on another, as a
        // handler that itself runs a handler would hold them.
        const TComponentTracker inner(child);
        const TComponentTracker other(&survivor);
        delete owner;  // frees the child through its owner
        EXPECT_TRUE(inner.Deleted());
        EXPECT_FALSE(other.Deleted());
    }
    EXPECT_TRUE(outer.Deleted());
}

TEST(ComponentTracker, LeavesNoTraceWhenItsScopeEnds) {
    std::vector<std::string> log;
    auto* c = new Probe(nullptr, &log, "c");
    {
        const TComponentTracker a(c);
        const TComponentTracker b(c);
        EXPECT_FALSE(a.Deleted());
    }
    {
        // Out of stack order: the component must still forget the first.
        auto* first = new TComponentTracker(c);
        const TComponentTracker second(c);
        delete first;
        EXPECT_FALSE(second.Deleted());
    }
    delete c;  // must not touch the trackers that are gone (ASan checks)
    EXPECT_EQ(log, std::vector<std::string>{"c"});
}

TEST(Component, StateFlags) {
    TComponent owner(nullptr);
    auto* child = new TComponent(&owner);
    owner.SetDesigning(true);
    EXPECT_TRUE(child->ComponentState() & csDesigning);
    child->SetLoading(true);
    EXPECT_TRUE(child->ComponentState() & csLoading);
    child->SetLoading(false);
    EXPECT_FALSE(child->ComponentState() & csLoading);
}

TEST(Checked, OverflowRaisesIntegerOverflow) {
    struct Case {
        int32_t (*op)(int32_t, int32_t);
        int32_t a, b;
        bool overflows;
    };
    const Case cases[] = {
        {Checked::Add, INT32_MAX, 1, true},    {Checked::Add, INT32_MAX - 1, 1, false},
        {Checked::Sub, INT32_MIN, 1, true},    {Checked::Sub, -5, 7, false},
        {Checked::Mul, 2147483647, 2, true},   {Checked::Mul, 1073741823, 2, false},
        {Checked::Add, INT32_MIN, -1, true},
    };
    for (const Case& c : cases) {
        if (c.overflows) {
            try {
                c.op(c.a, c.b);
                ADD_FAILURE() << c.a << ", " << c.b;
            } catch (const EIntOverflow& e) {
                EXPECT_STREQ(e.what(), "Integer overflow");
            }
        } else {
            EXPECT_NO_THROW(c.op(c.a, c.b));
        }
    }
}
