#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <panelkit/core/ClassDecl.h>
#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// The ComponentState flags.
using TComponentState = uint8_t;
enum : TComponentState {
    csLoading = 1 << 0,  ///< Its values are being read from a description.
    csDesigning = 1 << 1,  ///< Built by a designer, not running.
    csDestroying = 1 << 2,  ///< On its way out: BeforeDestruction has run.
    csReading = 1 << 3,  ///< The description reader is building it.
};

/// What a Notification tells: a component was inserted into the owner's list, or removed (or freed).
enum TOperation : uint8_t { opInsert, opRemove };

class TClassInfo;
class TComponentTracker;

/// Base of everything that lives in a form: an owner that frees it, a name,
/// and free notification for references that may outlive their target.
class PANELKIT_API TComponent : public TObject {
public:
    /// Creates the component and puts it in owner's list (owner may be null); the owner frees it.
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    /// The component that frees this one, null for none.
    TComponent* Owner() const { return FOwner; }
    ///@{
    /// The name a description and FindComponent know the component by.
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    ///@}
    ///@{
    /// A number for the program's own use.
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t tag) { FTag = tag; }
    ///@}

    ///@{
    /// The components this one owns, in the order they were inserted.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int i) const { return FComponents[static_cast<size_t>(i)]; }
    ///@}
    /// The owned component with this name (ignoring case), null for none.
    TComponent* FindComponent(const std::string& name) const;
    /// This component's place in its owner's list (Components), -1 without an
    /// owner; kept current so that a walk over many components can tell them
    /// apart without a search.
    int ComponentIndex() const { return FOwner ? FComponentIndex : -1; }

    ///@{
    /// The csLoading, csDesigning, csDestroying and csReading flags;
    /// SetDesigning sets or clears csDesigning.
    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool on);
    ///@}
    /// Loading state is set by the description reader around applying values.
    void SetLoading(bool on);
    /// Called once every value of a description has been read into the component.
    virtual void Loaded() {}

    ///@{
    /// Ask `other` to tell this component (through Notification) when it dies.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);
    ///@}

    /// Runs BeforeDestruction while the component is whole, then destroys it.
    /// Prefer it to a plain delete for anything that raises an event when it
    /// goes (a form's OnDestroy): a plain delete reaches the base destructors
    /// only after the derived parts are gone, so it cannot raise such events.
    /// See \ref lifetime.
    void Free();
    /// The last moment at which the whole component, its owner's derived
    /// parts and its owned components are alive; runs at most once through
    /// Free, the owner's Free or the application's teardown. The base walks
    /// the owned components.
    virtual void BeforeDestruction();

    /// Moves this component to another owner's list (the reader uses it).
    void ChangeOwner(TComponent* newOwner);

    /// The class name as a stored description writes it. A descendant
    /// declares its name and table with PANELKIT_CLASS (ClassDecl.h), or its
    /// name alone with PANELKIT_CLASS_NAME.
    virtual const char* ClassName() const { return StaticClassName(); }
    /// The class's name, for descriptions and messages.
    static constexpr const char* StaticClassName() { return "TComponent"; }
    /// The class whose name and table this one uses (PANELKIT_CLASS sets it).
    using TNamedClass = TComponent;
    /// The published properties of the class (and, for a root class, its
    /// published methods and fields); each class with a table overrides it.
    static const TClassInfo& StaticClassInfo();
    /// The published properties of the object's own class.
    virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }

protected:
    /// Called on the owner for inserted/removed children, and on every
    /// component registered through FreeNotification when `c` is destroyed.
    virtual void Notification(TComponent* c, TOperation op);
    /// Destroys owned components; descendants that must free owned objects in
    /// a particular order may call it early in their destructors.
    void DestroyComponents();

private:
    friend class TComponentTracker;
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

    TComponent* FOwner = nullptr;
    std::string FName;
    intptr_t FTag = 0;
    TComponentState FComponentState = 0;
    int FComponentIndex = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    TComponentTracker* FTrackers = nullptr;
};

/// Watches a component across a call that may free it (an event handler, a
/// timer tick): after the call, Deleted() tells whether the component is gone.
/// Lives on the stack; nesting is fine, and it allocates nothing. See
/// \ref lifetime.
///
///     TComponentTracker alive(this);
///     OnSlide(this, ...);
///     if (alive.Deleted()) return;
class PANELKIT_API TComponentTracker {
public:
    /// Starts watching c (which may be null).
    explicit TComponentTracker(TComponent* c) : FTarget(c) {
        if (c) {
            FNext = c->FTrackers;
            c->FTrackers = this;
        }
    }
    ~TComponentTracker();
    TComponentTracker(const TComponentTracker&) = delete;
    TComponentTracker& operator=(const TComponentTracker&) = delete;

    /// True once the watched component is gone.
    bool Deleted() const { return FTarget == nullptr; }

private:
    friend class TComponent;
    TComponent* FTarget;
    TComponentTracker* FNext = nullptr;
};

}  // namespace panelkit
