#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

// A streak behind a moving object: the positions of the last `time` seconds, drawn as a
// line that thins and fades towards its tail.
class TrailRenderer : public Renderer {
 public:
  struct Point {
    Vec3 position;
    float time = 0;
  };
  float time = 0.3f;  // seconds a point lives
  float width = 0.1f;
  Color color{1, 1, 1, 0.8f};
  int sortingOrder = 0;

  // Forgets every point (a pooled object moved far away).
  void Clear() {
    points_.clear();
    ++clears_;
  }
  const std::vector<Point>& points() const { return points_; }
  int clearCount() const { return clears_; }

  void LateUpdate() override;

 private:
  std::vector<Point> points_;
  int clears_ = 0;
};

// A polyline through given points, `width` units wide, tinted by its material's
// "_Color". Points are in the world, or in the object's own space (turning and
// scaling with it) when `useWorldSpace` is off; `loop` joins the last to the first.
class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  float width = 0.1f;
  Color color{1, 1, 1, 1};
  bool useWorldSpace = true;
  bool loop = false;
  int sortingOrder = 0;
};

}  // namespace engine
