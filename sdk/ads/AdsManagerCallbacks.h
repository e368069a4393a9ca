/*
 * Declares one set of static events for each ad format, reached through the nested structs of a
 * class that holds nothing else. Network managers raise them and listeners connect to them, so
 * neither side needs a reference to the other. The shared load, show, paid and close events come
 * from the template, and each struct adds the outcome events whose signatures differ.
 */
#pragma once
#include <string>

#include "engine/core/event.h"
#include "sdk/ads/AdTypes.h"

// The ad events per format, raised on the main thread by the network managers. The
// facade and the ad analytics subscribe to them.
template <int Format>
struct AdFormatEvents {
  // Statics belong to one template instantiation, so the number only keeps the formats apart: two
  // structs deriving from the same number would share these events.
  static inline engine::Event<const AdData&> OnLoadEvent;
  static inline engine::Event<const AdData&, float> OnLoadedEvent;
  static inline engine::Event<const AdData&, float, const std::string&> OnLoadedFailedEvent;
  static inline engine::Event<const AdData&> OnDisplayEvent;
  static inline engine::Event<const AdData&> OnDisplayedEvent;
  static inline engine::Event<const AdData&> OnClickedEvent;
  static inline engine::Event<const AdData&, const AdPaid&> OnPaidEvent;
  static inline engine::Event<const AdData&> OnClosedEvent;
};

class AdsManagerCallbacks {
 public:
  struct Banner : AdFormatEvents<1> {
    static inline engine::Event<const AdData&, AdShowStatus> OnDisplayCompletedEvent;
  };
  struct OpenAd : AdFormatEvents<0> {
    static inline engine::Event<const AdData&, const std::string&> OnDisplayFailedEvent;
    static inline engine::Event<const AdData&, AdShowStatus> OnDisplayCompletedEvent;
  };
  struct Interstitial : AdFormatEvents<2> {
    static inline engine::Event<const AdData&, const std::string&> OnDisplayFailedEvent;
    static inline engine::Event<const AdData&, AdShowStatus> OnDisplayCompletedEvent;
  };
  struct Rewarded : AdFormatEvents<3> {
    static inline engine::Event<const AdData&, const std::string&> OnDisplayFailedEvent;
    // Handlers here take a third argument, a bool the other formats do not send.
    static inline engine::Event<const AdData&, AdShowStatus, bool> OnDisplayCompletedEvent;
  };
  struct Native : AdFormatEvents<5> {
    static inline engine::Event<const AdData&, const std::string&> OnDisplayFailedEvent;
    static inline engine::Event<const AdData&, AdShowStatus> OnDisplayCompletedEvent;
  };
};
