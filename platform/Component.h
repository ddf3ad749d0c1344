#pragma once
// Base of every platform object: ownership and the free integer Tag.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct LayoutProperty;
struct LayoutValue;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// Event handlers take the object that raised the event and return nothing.
using TNotifyEvent = std::function<void(TObject* sender)>;

// Finds the form's handler that a layout setting such as OnTimer = tmrConnectionTimer names.
using HandlerResolver = std::function<TNotifyEvent(const LayoutValue& name)>;

// An owner destroys what it owns, the most recently created first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    int32_t Tag() const { return tag_; }
    void SetTag(int32_t tag) { tag_ = tag; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Component(int index) const { return components_.at(static_cast<size_t>(index)); }

    // Takes one setting of a stored layout; unknown settings fail the layout.
    virtual void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers);
    // Runs once every setting of the component's layout section has been read.
    virtual void Loaded() {}

protected:
    // Destroys every owned component now, newest first. Derived destructors call this when
    // their owned components must go while the derived part still exists.
    void DestroyComponents();

private:
    void Insert(TComponent* child) { components_.push_back(child); }
    void Remove(TComponent* child);

    TComponent* owner_;
    std::string name_;
    int32_t tag_ = 0;
    std::vector<TComponent*> components_;
};

} // namespace platform
