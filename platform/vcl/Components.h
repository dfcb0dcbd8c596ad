// Components: objects owned by another component, which destroys them with itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vcl {

// Anything that can be the sender of an event: components and controls.
class TObject {
  public:
    virtual ~TObject() = default;
};
// The component library's event: a handler taking the object that fired it (may be nullptr).
using TNotifyEvent = std::function<void(TObject* sender)>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, int x, int y)>;

class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return owned_; }

  private:
    TComponent* owner_;
    std::vector<TComponent*> owned_;
};

} // namespace vcl
