#pragma once
// Toggle: an on/off control, optionally in a ToggleGroup where one is on at a time.

#include <functional>
#include <vector>

#include "platform/Component.h"

namespace engine {

class ToggleGroup;

/// An on/off switch; clicking flips it. Its graphic element is shown while on.
class Toggle : public Component {
  public:
    bool interactable = true;    ///< False = ignores clicks.
    Element* graphic = nullptr;  ///< Shown while on, hidden while off (optional).

    bool isOn() const { return isOn_; }  ///< Current state.
    /// Sets the state; notify = run the value listeners on a change.
    void setIsOn(bool on, bool notify = true);
    ToggleGroup* group() const { return group_; }   ///< Group it belongs to, or null.
    void setGroup(ToggleGroup* g);                  ///< Joins/leaves a group.
    void addListener(std::function<void(bool)> f);  ///< Called with the new state on a change.
    void removeAllListeners();                      ///< Removes every value listener.

    unsigned pointerEvents() const override { return kPointerClick; }
    bool takesPointer() const override { return true; }
    void onPointerClick(PointerEvent& e) override;
    void onEnable() override;
    void onDestroy() override;

  private:
    friend class ToggleGroup;
    void setRaw(bool on, bool notify);
    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
    std::vector<std::function<void(bool)>> listeners_;
};

/// Keeps at most one of its toggles on; turning one on turns the others off (each hears it).
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;  ///< True = the on toggle may be clicked off, leaving none on.

    const std::vector<Toggle*>& toggles() const { return toggles_; }  ///< Members, join order.
    Toggle* activeToggle() const;               ///< The toggle that is on, or null.
    bool anyTogglesOn() const;                  ///< True if one is on.
    void setAllTogglesOff(bool notify = true);  ///< Turns every toggle off.
    void onDestroy() override;

  private:
    friend class Toggle;
    void add(Toggle* t);
    void remove(Toggle* t);
    void notifyOn(Toggle* t, bool notify);
    std::vector<Toggle*> toggles_;
};

}  // namespace engine
