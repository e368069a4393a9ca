#pragma once

namespace engine {

// Draws the simulated network's visible banners and MRECs as labelled grey boxes above
// the UI, where a phone would show them (their dp size at the device's density, scaled
// to the screen the UI is drawn on). Registers it once; returns the producer's id.
int RegisterAdViewProducer();

}  // namespace engine
