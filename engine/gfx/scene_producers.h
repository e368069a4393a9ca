#pragma once

namespace engine::gfx {

// What the engine's own components look like in a frame's draw list.
//
// The scene: the main camera's view; every enabled SpriteRenderer as its sprite (a
// unit square under the object's scale; one without a sprite shows the object's
// name), lit around the points its material carries (vector properties with w > 0
// that fall on it); every LineRenderer as its polyline; every TextMesh as world text;
// every SkeletonAnimation as a placeholder named after its skeleton, with the playing
// animation's name under it.
int RegisterSceneProducer();
// The UI: every graphic of every enabled canvas, in the canvases' drawing order, in
// screen space above the scene: images as sprites or filled rectangles (fill amounts
// honoured; a run-time picture keeps its shape when the image preserves its aspect),
// labels as text in their rectangle, canvas-group alpha applied and RectMask2D
// clipping what lies below it.
int RegisterUiProducer();

// World-unit sizes of the placeholders that have no size of their own.
constexpr float kSkeletonWidth = 1.0f;
constexpr float kSkeletonHeight = 1.5f;
constexpr float kTextMeshSize = 0.4f;
// The lit disc around a material's point.
constexpr float kMaterialPointRadius = 1.6f;

}  // namespace engine::gfx
