#pragma once
// A small component base: an owner that frees what it owns, a name, free notification
// between components that refer to each other, and the loading and design states.

#include <string>
#include <vector>

namespace quelnet {

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csDesigning = 1u << 1,
    csDestroying = 1u << 2,
};

class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    virtual ~TComponent();

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    unsigned ComponentState() const { return FState; }
    bool IsLoading() const { return (FState & csLoading) != 0; }
    bool IsDesigning() const { return (FState & csDesigning) != 0; }
    bool IsDestroying() const { return (FState & csDestroying) != 0; }

    // Asks to be told (Notification with opRemove) when `other` goes away, and tells `other`
    // likewise when this one goes.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // Reading stored settings: between the two, csLoading is set; EndLoading runs Loaded.
    void BeginLoading() { FState |= csLoading; }
    void EndLoading();

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void Loaded() {}
    // Derived destructors call this first, so that everything they trigger sees the state.
    void Destroying() { FState |= csDestroying; }

private:
    TComponent* FOwner;
    std::string FName;
    unsigned FState = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
};

} // namespace quelnet
