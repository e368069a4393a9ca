#pragma once
#include <string>

#include "engine/ui/skeleton_graphic.h"

// The meta popups' skeletons in a canvas (skin previews, decorations) are the engine's.
using SkeletonGraphic = engine::ui::SkeletonGraphic;

// The preview takes the skeleton of that resource (none when ""), in its set-up pose,
// redrawn and re-initialised.
void TakeSkeleton(SkeletonGraphic& preview, const std::string& resource);
