/*
 * Holds the process's one ad mediation client and gives printable names to ad formats and view
 * positions. Get() fills an empty slot with a simulated network, so callers need no set-up of
 * their own; Install() swaps the client for later calls.
 */
#include "engine/services/ad_mediation_client.h"

#include "engine/services/simulated_ad_network.h"

namespace engine {
namespace {
std::shared_ptr<AdMediationClient>& Slot() {
  static auto* slot = new std::shared_ptr<AdMediationClient>();  // outlives static destructors
  return *slot;
}
}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::AppOpen: return "AppOpen";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::Banner: return "Banner";
    case AdFormat::MRec: return "MRec";
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return "?";
}

const char* AdViewPositionName(AdViewPosition position) {
  switch (position) {
    case AdViewPosition::TopCenter: return "TopCenter";
    case AdViewPosition::TopLeft: return "TopLeft";
    case AdViewPosition::TopRight: return "TopRight";
    case AdViewPosition::Centered: return "Centered";
    case AdViewPosition::CenterLeft: return "CenterLeft";
    case AdViewPosition::CenterRight: return "CenterRight";
    case AdViewPosition::BottomLeft: return "BottomLeft";
    case AdViewPosition::BottomCenter: return "BottomCenter";
    case AdViewPosition::BottomRight: return "BottomRight";
  }
  return "?";
}

std::shared_ptr<AdMediationClient> AdMediationClient::Get() {
  auto& slot = Slot();
  if (!slot) slot = std::make_shared<SimulatedAdNetwork>();
  // The caller shares ownership, so a client it still holds stays alive when Install replaces it,
  // but it must call Get again to reach the new one.
  return slot;
}

void AdMediationClient::Install(std::shared_ptr<AdMediationClient> client) { Slot() = std::move(client); }

}  // namespace engine
