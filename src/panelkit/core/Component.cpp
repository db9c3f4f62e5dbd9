#include <panelkit/core/Component.h>

#include <algorithm>
#include <exception>
#include <cstddef>

#include <panelkit/core/CaseFold.h>
#include <panelkit/core/Published.h>

namespace panelkit {

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    FComponentState |= csDestroying;
    for (TComponentTracker* t = FTrackers; t; t = t->FNext) t->FTarget = nullptr;
    FTrackers = nullptr;
    // Tell everyone watching us, then stop watching others.
    std::vector<TComponent*> notifies;
    notifies.swap(FFreeNotifies);
    for (TComponent* c : notifies) {
        auto& back = c->FFreeNotifies;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        c->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponentTracker::~TComponentTracker() {
    if (!FTarget) return;
    // Trackers nest on the stack, so this one is almost always the head.
    for (TComponentTracker** link = &FTarget->FTrackers; *link; link = &(*link)->FNext)
        if (*link == this) {
            *link = FNext;
            break;
        }
}

void TComponent::Free() {
    // A failing handler does not keep the component alive: it goes all the
    // same, and the error follows.
    std::exception_ptr error;
    // A handler run from BeforeDestruction (OnDestroy) may free the
    // component itself; it is then gone already.
    const TComponentTracker alive(this);
    try {
        BeforeDestruction();
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive.Deleted()) delete this;
    if (error) std::rethrow_exception(error);
}

void TComponent::BeforeDestruction() {
    // A handler may free components of this list: walk it by index from the
    // back and re-check the bound, so nothing freed is reached.
    const TComponentTracker alive(this);
    for (size_t i = FComponents.size(); i-- > 0 && !alive.Deleted();)
        if (i < FComponents.size()) FComponents[i]->BeforeDestruction();
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // The child's destructor removes it from our list.
        delete c;
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name))
            return c;
    return nullptr;
}

void TComponent::SetDesigning(bool on) {
    if (on)
        FComponentState |= csDesigning;
    else
        FComponentState &= static_cast<TComponentState>(~csDesigning);
    for (TComponent* c : FComponents) c->SetDesigning(on);
}

void TComponent::SetLoading(bool on) {
    if (on)
        FComponentState |= csLoading;
    else
        FComponentState &= static_cast<TComponentState>(~csLoading);
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), other) == FFreeNotifies.end())
        FFreeNotifies.push_back(other);
    if (std::find(other->FFreeNotifies.begin(), other->FFreeNotifies.end(), this) ==
        other->FFreeNotifies.end())
        other->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), other),
                        FFreeNotifies.end());
    other->FFreeNotifies.erase(
        std::remove(other->FFreeNotifies.begin(), other->FFreeNotifies.end(), this),
        other->FFreeNotifies.end());
}

void TComponent::ChangeOwner(TComponent* newOwner) {
    if (newOwner == FOwner) return;
    if (FOwner) FOwner->RemoveComponent(this);
    if (newOwner) newOwner->InsertComponent(this);
}

void TComponent::Notification(TComponent* c, TOperation op) {
    if (op == opRemove) {
        // A component we own being destroyed is removed by RemoveComponent;
        // nothing else to do at this level.
    }
    (void)c;
}

void TComponent::InsertComponent(TComponent* c) {
    c->FComponentIndex = static_cast<int>(FComponents.size());
    FComponents.push_back(c);
    c->FOwner = this;
    Notification(c, opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
    // The index finds the entry at once; only those after it move down, so
    // freeing N components last first stays linear.
    const auto i = static_cast<size_t>(c->FComponentIndex);
    if (i < FComponents.size() && FComponents[i] == c) {
        FComponents.erase(FComponents.begin() + static_cast<std::ptrdiff_t>(i));
        for (size_t k = i; k < FComponents.size(); ++k) FComponents[k]->FComponentIndex = static_cast<int>(k);
    }
    c->FOwner = nullptr;
    Notification(c, opRemove);
}

const TClassInfo& TComponent::StaticClassInfo() {
    static const TClassInfo info(
        TPublished<TComponent>(nullptr).Int("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0));
    return info;
}

}  // namespace panelkit
