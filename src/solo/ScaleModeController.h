#pragma once
// The solo screen's key and scale choice: two lists in a slide-in bank, and the fretboard redraw.

#include <string>
#include <vector>

#include "foundation/Records.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Element.h"
#include "solo/ScaleCells.h"
#include "solo/SoloString.h"

namespace Controller {

/// One per "Solo" screen; keeps key and scale consistent and marks them on the strings.
class ScaleModeController : public engine::Component {
  public:
    /// Name of the element made when no controller exists.
    static constexpr const char* kElementName = "ScaleModeController";
    /// What the caption "ScaleCaption" says while no key and scale are chosen.
    static constexpr const char* kFreeCaption = "Free play: every note";
    /// Key-list labels, row 0 being free play.
    static const std::vector<std::string>& keyNames();

    /// The controller of the loaded screens, or a new one on element "ScaleModeController".
    static ScaleModeController* Instance();

    engine::Element* ToneListRect = nullptr;      ///< Parent of the key rows.
    engine::Element* ScaleListRect = nullptr;     ///< Parent of the scale rows.
    std::string toneCellPreb = "ToneCell";        ///< Template of a key row.
    std::string scaleCellPreb = "ScaleCell";      ///< Template of a scale row.
    int chossenToneIdx = 0;                       ///< Chosen key row; 0 = "Free".
    int choosenScaleIdx = 0;                      ///< Chosen scale entry; 0 = free play.
    std::vector<Scale> scaleData;                 ///< The scale bank.
    std::vector<SoloString> strings;              ///< The fretboard's six strings, row 0 lowest.
    engine::Element* ScaleBankArea = nullptr;     ///< The sliding bank panel.
    engine::Button* Bt_Scale = nullptr;           ///< The bank button.
    engine::Element* Bt_ScaleBankRect = nullptr;  ///< The bank button's element.
    engine::Element* fullMask = nullptr;          ///< Shown while the bank is open.
    std::vector<ToneCell*> toneCells;             ///< Key rows, in display order.
    std::vector<ScaleCell*> scaleCells;           ///< Scale rows, in display order.
    bool isBankOpen = false;                      ///< The bank is open.

    static constexpr float kKeyListHeight = 780;  ///< Height of the key list, units.
    static constexpr float kScaleRowHeight = 60;  ///< Height of one scale row, units.
    static constexpr float kBankWidth = 445;      ///< How far the bank slides in, units.

    void initScaleBank();     ///< Builds both lists and highlights the chosen rows.
    void initToneList();      ///< Builds the key list's thirteen rows.
    void initScaleList();     ///< Builds one scale row per bank entry.
    void hilightToneCell();   ///< Highlights the chosen key row only.
    void hilightScaleCell();  ///< Highlights the chosen scale row only.
    void chooseTone(int k);   ///< A key row's click: keeps the scale consistent, redraws.
    void chooseScale(int s);  ///< A scale row's click: keeps the key consistent, redraws.
    /// Redraws the fretboard (the chosen scale, or free play) and names it in "ScaleCaption".
    void changeFret();
    /// The chosen key as pitch class (-1 for none or "Free") and whether its scale is minor, for
    /// spelling note names.
    void spellingKey(int& keyPc, bool& minor) const;
    /// Names every note of the fretboard again in the chosen key's spelling.
    void respellNotes();
    /// Marks `scale` from the key named `tone` on all six strings.
    void ShowScaleFret(const Scale& scale, const std::string& tone);
    void switchScaleBank();  ///< The bank button's click: closes an open bank, else opens it.
    void openBank();         ///< Shows the lists, slides the bank in, shows the mask.
    void closeBank();        ///< Hides the lists, slides the bank out, hides the mask.

    void onDestroy() override;
    ~ScaleModeController() override;

  private:
    static inline ScaleModeController* _instance = nullptr;
    void setBankLabel(const char* label);
    void nameScale();  // the caption names the chosen key and scale, or free play
};

}  // namespace Controller
