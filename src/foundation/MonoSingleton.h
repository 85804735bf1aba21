#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Screens.h"
#include "platform/StaticState.h"

namespace Util {

/// Base of components that exist once per run and are reachable from anywhere.
/// T derives from MonoSingleton<T> and names itself with `static constexpr const char*
/// typeName`, which the log lines use.
template <class T>
class MonoSingleton : public engine::Component {
  public:
    /// The instance, or null.
    static inline T* m_Instance = nullptr;
    /// True once an instance had to be created on demand; set only by `instance()`.
    static inline bool isTemporaryInstance = false;
    /// `Init()` has run for this T.
    static inline bool _isInitialized = false;

    /// The instance of T: the known one, else one found in the loaded screens, else a new
    /// element "Temp Instance of <name>" on the current screen. Runs `Init()` once per T.
    static T* instance() {
        (void)staticsRegistered_;
        if (m_Instance != nullptr && m_Instance->element().isDestroyed()) {
            m_Instance = nullptr;
        }
        if (m_Instance == nullptr) {
            m_Instance = FindLoaded();
            if (m_Instance != nullptr) {
                m_Instance->_selfAsT = m_Instance;
            }
        }
        if (m_Instance == nullptr) {
            const std::string name = T::typeName;
            // Expected on first use of a screen's singleton: information, not a warning.
            engine::Log::info("No instance of " + name + ", a temporary one is created.");
            isTemporaryInstance = true;
            engine::Element& holder = engine::Engine::current().screens().currentRoot().createChild(
                "Temp Instance of " + name);
            m_Instance = &holder.addComponent<T>();
            if (m_Instance == nullptr) {
                engine::Log::error("Problem during the creation of " + name);
            } else {
                m_Instance->_selfAsT = m_Instance;
            }
        }
        if (!_isInitialized && m_Instance != nullptr) {
            _isInitialized = true;
            m_Instance->Init();
        }
        return m_Instance;
    }

    /// Forgets the instance if it was this one, even if it never woke.
    ~MonoSingleton() override {
        // T is already gone here, so compare addresses noted while it was alive.
        if (_selfAsT != nullptr && static_cast<const void*>(m_Instance) == _selfAsT) {
            m_Instance = nullptr;
        }
    }

    /// Called when the app quits: forgets the instance.
    static void OnApplicationQuit() { m_Instance = nullptr; }

    /// One-time set-up of the instance, run once per T. Does nothing unless T provides it.
    virtual void Init() {}

    /// Creation step, run when the component is added; T may replace it.
    void awake() override { CreateSingleton(); }

    /// Forgets the instance when its element goes away, so the next access finds or makes one.
    void onDestroy() override {
        if (m_Instance == static_cast<T*>(this)) {
            m_Instance = nullptr;
        }
    }

  protected:
    /// The base creation step: claim the instance, or remove itself as a duplicate; the first
    /// instance is kept alive across screen changes and initialised.
    void CreateSingleton() {
        (void)staticsRegistered_;
        T* self = static_cast<T*>(this);
        _selfAsT = self;
        if (m_Instance == nullptr) {
            m_Instance = self;
        } else if (m_Instance != self) {
            engine::Log::error(std::string("Another instance of ") + T::typeName +
                               " is already exist! Destroying self...");
            DestroySelf();
            return;
        }
        if (!_isInitialized) {
            engine::Engine::current().screens().keepAlive(element());
            _isInitialized = true;
            m_Instance->Init();
        }
    }

  private:
    // The engine cannot remove a single component, so a duplicate switches itself off and is
    // never handed out.
    void DestroySelf() {
        _isDuplicate = true;
        setEnabled(false);
    }

    // First live, non-duplicate T among the shown elements of the loaded screens.
    static T* FindLoaded() {
        for (T* t : engine::Engine::current().screens().template findComponents<T>(false)) {
            if (!t->_isDuplicate && !t->element().isDestroyed()) {
                return t;
            }
        }
        return nullptr;
    }

    // Forgets the instance and that `Init()` ran, as in a new process; registered with
    // engine::resetStatics() by the first use of T.
    static inline const bool staticsRegistered_ = engine::registerStaticReset([] {
        m_Instance = nullptr;
        _isInitialized = false;
        isTemporaryInstance = false;
    });

    bool _isDuplicate = false;
    const void* _selfAsT = nullptr;  // this object as a T*, noted while T is alive
};

}  // namespace Util
