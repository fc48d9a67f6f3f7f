// StaticBatches: the renderer's merged meshes of opaque objects that stand still, so that a
// room's walls, floors and furniture cost a few draw calls instead of one each. Part of
// GlRenderer (needs its GL context); not for use outside the renderer.
//
// - What "stands still" means is seen, not declared: an opaque renderer joins a batch once its
//   transform has not changed for kSettleFrames frames drawn. Anything the game moves (a door
//   swinging, a box carried, the player's hands) leaves its batch on the frame it moves and is
//   drawn on its own; each time it leaves, it must stand still twice as long before it joins
//   again (up to kMaxSettleFrames), so a thing that moves now and then does not rebuild its
//   batch over and over.
// - A batch holds renderers with equal materials whose centres lie in one cell of kCellSize
//   metres: small enough that the lights reaching a batch are about those reaching each of its
//   objects, large enough that a room is a handful of batches.
// - A member that is moved, disabled, deactivated, destroyed, made transparent or given another
//   material or mesh leaves its batch on the next frame drawn; the batch is rebuilt from the
//   members left, before anything is drawn.
// - Vertices are stored in world space with what the mesh shader needs per object (its scaled
//   coordinates and unit axes for laying textures), so a batch draws exactly as its objects would
//   one by one.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Object.h"

namespace engine {

struct StaticBatch {
  Material material;
  std::vector<MeshRenderer*> members;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  Vector3 lo{0}, hi{0};  // the bounding box
  // Each member's own box, low and high corners in turn: a light that reaches none of them
  // lights no pixel of the batch, however far its whole box stretches.
  std::vector<Vector3> memberBoxes;
  Vector3 centre{0};     // of the bounding box
  float radius = 0;      // of the sphere around the bounding box
  bool dirty = false;
  int cell[3] = {0, 0, 0};
};

class StaticBatches {
 public:
  static constexpr int kSettleFrames = 3;
  static constexpr int kMaxSettleFrames = 960;
  static constexpr float kCellSize = 12;
  static constexpr std::size_t kMaxMembers = 512;

  StaticBatches() = default;
  StaticBatches(const StaticBatches&) = delete;
  StaticBatches& operator=(const StaticBatches&) = delete;
  ~StaticBatches();
  // Frees the GL objects (the context must be current).
  void Clear();

  // Sorts this frame's drawable mesh renderers: those batched are drawn through Batches(), the
  // rest are returned to be drawn one by one. Batches changed since the last frame are rebuilt.
  std::vector<MeshRenderer*> Update(const std::vector<MeshRenderer*>& drawable);
  // Every batch with at least two members (one alone is returned by Update to be drawn singly).
  const std::vector<const StaticBatch*>& Batches() const { return live_; }
  int BatchedObjects() const { return batchedObjects_; }

 private:
  struct Track {
    std::shared_ptr<Anchor> anchor;  // tells a destroyed renderer from a new one at its address
    unsigned long long version = 0;
    PrimitiveType mesh = PrimitiveType::Cube;
    int still = 0;
    int settle = kSettleFrames;
    int batch = -1;
    std::uint64_t seen = 0;
  };
  void Join(MeshRenderer& renderer, Track& track);
  void Leave(MeshRenderer* renderer, Track& track);
  void Rebuild(StaticBatch& batch);
  const MeshData& Mesh(PrimitiveType type);

  std::unordered_map<const MeshRenderer*, Track> tracks_;
  std::vector<std::unique_ptr<StaticBatch>> batches_;
  std::vector<int> free_;
  std::map<std::tuple<int, int, int>, std::vector<int>> byCell_;
  std::map<PrimitiveType, MeshData> meshes_;
  std::vector<const StaticBatch*> live_;
  std::uint64_t frame_ = 0;
  int batchedObjects_ = 0;
};

}  // namespace engine
