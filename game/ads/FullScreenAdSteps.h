// The steps the interstitial and rewarded wrappers share: ask for an ad, keep what comes back, and
// the handlers of a loaded ad. Only their lines and what follows a failure to open differ. Lines
// are logged where the SDK raises the event; the wrapper's fields change on the game thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/ads/AdThreadLink.h"

struct FullScreenAdLines {
  const char* loading;
  const char* loadFailed;
  const char* loaded;
  const char* paid;  // followed by "{amount} {currency}."
  const char* impression;
  const char* clicked;
  const char* opened;
  const char* closed;
  const char* failedToOpen;
};

// Drops the held ad, logs, and asks the SDK; an answer is kept through `keep(wrapper, ad)` on the
// game thread.
template <class Wrapper, class Keep>
void RequestFullScreenAd(Wrapper& wrapper, std::shared_ptr<engine::FullScreenAd>& held, const engine::AdLoad& load,
                         const FullScreenAdLines& lines, Keep keep) {
  if (held) {
    held->Destroy();
    held.reset();
  }
  wrapper.GetEngine().GetLog().Info(lines.loading);
  const AdThreadLink<Wrapper> link(wrapper);
  wrapper.GetEngine().Ads().Load(
      load, [link, &lines, keep](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
        if (error || !ad) {
          link.Error(lines.loadFailed + (error ? error->message : std::string()));
          return;
        }
        link.Info(lines.loaded + ad->ResponseInfo());
        link.OnGameThread([ad, keep](Wrapper& self) { keep(self, ad); });
      });
}

// The handlers of a loaded ad. `reload` runs on the game thread after a close; `afterFailure`
// after a failure to open.
template <class Wrapper, class Reload, class AfterFailure>
engine::AdEvents FullScreenAdEvents(const AdThreadLink<Wrapper>& link, const FullScreenAdLines& lines, Reload reload,
                                    AfterFailure afterFailure) {
  engine::AdEvents events;
  events.paid = [link, &lines](const engine::AdValue& value) { link.Info(lines.paid + PaidText(value) + "."); };
  events.impression = [link, &lines] { link.Info(lines.impression); };
  events.clicked = [link, &lines] { link.Info(lines.clicked); };
  events.opened = [link, &lines] { link.Info(lines.opened); };
  events.closed = [link, &lines, reload] {
    link.Info(lines.closed);
    link.OnGameThread(reload);
  };
  events.failedToOpen = [link, &lines, afterFailure](const engine::AdError& error) {
    link.Error(lines.failedToOpen + error.message);
    link.OnGameThread(afterFailure);
  };
  return events;
}
