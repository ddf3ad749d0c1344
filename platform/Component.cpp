/*
 * Keeps the ownership tree: a component joins its owner's list when constructed and leaves it when
 * destroyed, so deleting an owner takes its whole subtree along.
 */
#include "platform/Component.h"

#include <algorithm>

#include "platform/Layout.h"

namespace platform {

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->Insert(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_)
        owner_->Remove(this);
}

void TComponent::ReadProperty(const LayoutProperty& p, const HandlerResolver&)
{
    if (p.name == "Tag")
        SetTag(static_cast<int32_t>(p.value.AsNumber()));
    else
        UnknownProperty(p);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* newest = components_.back();
        delete newest; // its destructor removes it from this list
    }
}

void TComponent::Remove(TComponent* child)
{
    // Searched from the back, where teardown finds its child at once; next(it).base() is the
    // forward iterator to the same element.
    auto it = std::find(components_.rbegin(), components_.rend(), child);
    if (it != components_.rend())
        components_.erase(std::next(it).base());
}

} // namespace platform
