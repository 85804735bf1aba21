#pragma once
// Screens: named builders, switched at the end of a frame; kept-alive elements survive.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Element.h"

namespace engine {

/// A background screen load; the switch waits until allowActivation is set.
struct AsyncLoad {
    bool allowActivation = false;  ///< Set true to let the screen show (on the next frame end).
    std::string name;              ///< Screen being loaded.
    bool isDone() const { return done_; }          ///< True once the screen is current.
    float progress() const { return progress_; }   ///< 0 just asked, 0.9 ready and held, 1 done.
    bool cancelled() const { return cancelled_; }  ///< True if another load replaced it.

  private:
    friend class Screens;
    bool done_ = false, cancelled_ = false;
    float progress_ = 0;
};

/// The loaded screen and the kept-alive elements, both full-canvas roots.
class Screens {
  public:
    Screens();
    ~Screens();
    /// Registers a screen; builder fills its root (components wake after it returns).
    void registerScreen(std::string name, std::function<void(Element& root)> builder);
    bool has(std::string_view name) const;  ///< True if a screen of that name is registered.
    /// Switches to the screen at the end of the current frame (unknown name: error line).
    void loadNow(std::string name);
    /// Prepares a screen; it shows at the end of the first frame on which allowActivation is set.
    std::shared_ptr<AsyncLoad> loadInBackground(std::string name);
    const std::string& currentName() const { return currentName_; }  ///< Loaded screen ("" none).
    long loadCount() const { return loads_; }     ///< Screens loaded so far (each switch counts).
    Element& currentRoot() { return *current_; }  ///< Root of the loaded screen.
    Element& persistentRoot() { return *persistent_; }  ///< Root of the kept-alive elements.
    /// Moves e under the persistent root so that it survives screen changes.
    void keepAlive(Element& e);
    /// Element by name: the loaded screen first, then the kept-alive ones (hidden ones too).
    Element* find(std::string_view name) const;
    /// First component of type T in the loaded screen, then the kept-alive elements.
    template <class T>
    T* findComponent(bool includeHidden = true) const {
        if (T* t = current_->getComponentInChildren<T>(includeHidden))
            return t;
        return persistent_->getComponentInChildren<T>(includeHidden);
    }
    /// Every T in both roots.
    template <class T>
    std::vector<T*> findComponents(bool includeHidden = true) const {
        auto out = current_->getComponentsInChildren<T>(includeHidden);
        auto more = persistent_->getComponentsInChildren<T>(includeHidden);
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }
    /// Shows every screen mirrored left to right (the left-handed view): backends draw and take
    /// pointers mirrored; the layout itself does not change.
    void setMirrored(bool on) { mirrored_ = on; }
    bool mirrored() const { return mirrored_; }  ///< True while the view is mirrored.
    /// Both roots in drawing order (the screen, then the kept-alive elements on top).
    std::vector<Element*> roots() const { return {current_.get(), persistent_.get()}; }
    bool switchPending() const;  ///< True if a switch will happen at a frame end.
    /// Applies a due switch: old screen destroyed, new one built (called by the engine).
    void applyPending();
    /// Destroys everything (called by the engine's destructor while it is still current).
    void shutdown();

  private:
    void switchTo(const std::string& name);
    std::map<std::string, std::function<void(Element&)>, std::less<>> builders_;
    std::unique_ptr<Element> current_, persistent_;
    std::string currentName_;
    std::string pendingNow_;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    long loads_ = 0;
    bool mirrored_ = false;
};

}  // namespace engine
