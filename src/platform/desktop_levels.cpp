#include "platform/desktop_levels.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/level_choice.h"
#include "app/level_order.h"
#include "app/menu_levels.h"
#include "game/menu_best_times.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"

namespace stickpuff::platform {

void OfferLevels(TMessageLoop& loop, app::TForm1& form, const std::string& playing, bool switching,
                 const replay::TPersonalBests* bests) {
  // Read again at every opening: a map saved into the folder meanwhile shows,
  // and so does a best kept meanwhile.
  auto now_playing = std::make_shared<std::string>(playing);
  loop.LevelMenuEntries = [now_playing, bests](size_t& selected) {
    std::vector<app::TLevelMenuEntry> entries = app::MenuLevels(
        app::InPlayOrder(app::ShippedLevelNames(ShippedLevelFolders())), PlayerLevelFolder());
    if (bests != nullptr) {
      game::FillBestTimes(entries, *bests, [](const std::string& load) {
        return app::LoadLevel(load, ShippedLevelFolders(), SystemFileGate());
      });
    }
    selected = app::EntryPlaying(entries, *now_playing);
    return entries;
  };
  loop.OnLevelChosen = [now_playing, &form, switching](const app::TLevelMenuEntry& entry) {
    if (!switching) {
      if (entry.Load != *now_playing) form.ShowNotice(kLevelKeptNotice);
      return;
    }
    // A map that cannot be played is an error the loop shows; the level
    // played goes on.
    form.Level = app::LoadLevel(entry.Load, ShippedLevelFolders(), SystemFileGate());
    *now_playing = entry.Load;
    form.Restart();
  };
  // The finish panel's "next level": the next in play order.
  loop.OnLevelAction = [now_playing, &form, switching](settings::TGameAction action) {
    if (action != settings::TGameAction::NextLevel) return;
    if (!switching) {
      form.ShowNotice(kLevelKeptNotice);
      return;
    }
    const std::optional<std::string> next =
        app::NextLevel(form.Level.Name, app::ShippedLevelNames(ShippedLevelFolders()));
    if (!next) {
      form.ShowNotice("That was the last level");
      return;
    }
    form.Level = app::LoadLevel(*next, ShippedLevelFolders(), SystemFileGate());
    *now_playing = *next;
    form.Restart();
  };
}

}  // namespace stickpuff::platform
