#include "meta/rewards/SkeletonGraphic.h"

void TakeSkeleton(SkeletonGraphic& preview, const std::string& resource) {
  preview.skeletonDataAsset = resource.empty() ? nullptr : engine::SkeletonData::Load(resource);
  preview.SetSlotsToSetupPose();
  preview.UpdateMesh();
  preview.Initialize(true);
}
