/*
 * Merges solid renderers that have stopped moving into shared world-space buffers, so that a batch
 * can be drawn as one. Update, meant to run once a frame, follows each drawable renderer in
 * tracks_, calls Join once it has kept still long enough and Leave when it moves or changes, then
 * rebuilds the batches marked dirty. Batches are grouped by material and by the grid cell of the
 * renderer's position. Tracks refer to batches by index, so emptied batches stay in batches_ and
 * are reused through free_. Whatever is not merged is returned for the caller to draw singly.
 */
#include "engine/render/StaticBatches.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// The fields feed attribute locations 0 to 7 in Rebuild; a change here has to be made there and in
// the BATCHED mesh vertex shader too.
struct BatchVertex {
  Vector3 position;  // world
  Vector3 normal;    // world, as the normal matrix gives it
  Vector2 uv;
  Vector3 obj;        // mesh position times the object's scale
  Vector3 objNormal;  // mesh normal
  Vector3 axes[3];    // the object's unit axes in the world
};

// floor keeps the cells equal in size around the origin: half a cell below zero gives -1 and half
// a cell above gives 0, where a plain cast would give 0 for both.
std::tuple<int, int, int> CellOf(const Vector3& p) {
  return {static_cast<int>(std::floor(p.x / StaticBatches::kCellSize)),
          static_cast<int>(std::floor(p.y / StaticBatches::kCellSize)),
          static_cast<int>(std::floor(p.z / StaticBatches::kCellSize))};
}

}  // namespace

StaticBatches::~StaticBatches() = default;

// Needs the GL context current. The primitive meshes in meshes_ stay, as they are plain CPU data
// that Rebuild can use again.
void StaticBatches::Clear() {
  for (auto& batch : batches_) {
    if (batch->vao) glDeleteVertexArrays(1, &batch->vao);
    if (batch->vbo) glDeleteBuffers(1, &batch->vbo);
    if (batch->ebo) glDeleteBuffers(1, &batch->ebo);
  }
  batches_.clear();
  free_.clear();
  byCell_.clear();
  tracks_.clear();
  live_.clear();
  batchedObjects_ = 0;
}

const MeshData& StaticBatches::Mesh(PrimitiveType type) {
  auto found = meshes_.find(type);
  if (found == meshes_.end()) found = meshes_.emplace(type, BuildPrimitive(type)).first;
  return found->second;
}

std::vector<MeshRenderer*> StaticBatches::Update(const std::vector<MeshRenderer*>& drawable) {
  ++frame_;
  std::vector<MeshRenderer*> singles;
  singles.reserve(drawable.size() / 4 + 8);
  for (MeshRenderer* r : drawable) {
    Track& t = tracks_[r];
    if (!t.anchor || t.anchor->object != r) {
      // New, or a new renderer where a destroyed one was.
      if (t.batch >= 0) Leave(r, t);
      t = Track{};
      t.anchor = r->GetAnchor();
      t.version = r->transform.Version();
    }
    t.seen = frame_;
    const unsigned long long version = r->transform.Version();
    const bool moved = version != t.version;
    t.version = version;
    t.still = moved ? 0 : t.still + 1;
    // The materials must not be empty, and only the first one counts for batching.
    const Material& m = r->materials.front();
    const bool solid = m.color.a >= 0.999f;
    if (t.batch >= 0 && (moved || !solid || r->mesh != t.mesh || !(m == batches_[t.batch]->material))) {
      Leave(r, t);
      // The wait doubles with each such departure, for example from 10 frames to 20 to 40, up to
      // kMaxSettleFrames, so a renderer that moves now and then forces fewer rebuilds.
      t.settle = std::min(t.settle * 2, kMaxSettleFrames);
      t.still = 0;
    }
    if (t.batch < 0 && solid && t.still >= t.settle) Join(*r, t);
    if (t.batch < 0) singles.push_back(r);
  }
  // Renderers not drawable this frame (disabled, inactive, destroyed) leave.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (it->second.seen == frame_) {
      ++it;
      continue;
    }
    // The renderer may be destroyed by now: Leave only compares the pointer and never reads
    // through it.
    if (it->second.batch >= 0) Leave(const_cast<MeshRenderer*>(it->first), it->second);
    it = tracks_.erase(it);
  }
  live_.clear();
  batchedObjects_ = 0;
  for (std::size_t i = 0; i < batches_.size(); ++i) {
    StaticBatch& b = *batches_[i];
    if (b.dirty) Rebuild(b);
    if (b.members.empty()) continue;
    if (b.members.size() == 1) {
      // Alone, it is drawn as it would be without a batch: nothing to merge.
      singles.push_back(b.members.front());
      continue;
    }
    live_.push_back(&b);
    batchedObjects_ += static_cast<int>(b.members.size());
  }
  return singles;
}

void StaticBatches::Join(MeshRenderer& renderer, Track& track) {
  const Material& m = renderer.materials.front();
  const auto cell = CellOf(renderer.transform.Position());
  std::vector<int>& inCell = byCell_[cell];
  int index = -1;
  for (int i : inCell)
    if (batches_[i]->members.size() < kMaxMembers && batches_[i]->material == m) {
      index = i;
      break;
    }
  if (index < 0) {
    // A reused slot keeps its GL buffers, which Rebuild then refills.
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<int>(batches_.size());
      batches_.push_back(std::make_unique<StaticBatch>());
    }
    StaticBatch& b = *batches_[index];
    b.material = m;
    b.cell[0] = std::get<0>(cell);
    b.cell[1] = std::get<1>(cell);
    b.cell[2] = std::get<2>(cell);
    inCell.push_back(index);
  }
  StaticBatch& b = *batches_[index];
  b.members.push_back(&renderer);
  b.dirty = true;
  track.batch = index;
  track.mesh = renderer.mesh;
}

void StaticBatches::Leave(MeshRenderer* renderer, Track& track) {
  StaticBatch& b = *batches_[track.batch];
  std::erase(b.members, renderer);
  b.dirty = true;
  if (b.members.empty()) {
    // Looks up the cell stored in the batch, as the renderer may have moved to another or be gone.
    auto cell = byCell_.find({b.cell[0], b.cell[1], b.cell[2]});
    if (cell != byCell_.end()) {
      std::erase(cell->second, track.batch);
      if (cell->second.empty()) byCell_.erase(cell);
    }
    free_.push_back(track.batch);
  }
  track.batch = -1;
}

void StaticBatches::Rebuild(StaticBatch& b) {
  b.dirty = false;
  if (b.members.empty()) {
    b.indexCount = 0;
    return;
  }
  std::vector<BatchVertex> vertices;
  std::vector<std::uint32_t> indices;
  Vector3 lo(1e30f), hi(-1e30f);
  b.memberBoxes.clear();
  for (MeshRenderer* r : b.members) {
    Vector3 memberLo(1e30f), memberHi(-1e30f);
    const MeshData& mesh = Mesh(r->mesh);
    const Matrix4 model = r->transform.LocalToWorld();
    // The inverse transpose keeps normals square to their surface under uneven scale: with scale
    // (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0). Its length is left alone, since the
    // fragment shader normalises.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    const Vector3 scale{glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                        glm::length(Vector3(model[2]))};
    const Vector3 axes[3] = {Vector3(model[0]) / std::max(scale.x, 1e-6f),
                             Vector3(model[1]) / std::max(scale.y, 1e-6f),
                             Vector3(model[2]) / std::max(scale.z, 1e-6f)};
    // Indices are shifted per member: after a first mesh of 24 vertices, index 0 of the second
    // becomes 24.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
      BatchVertex out;
      out.position = Vector3(model * Vector4(v.position, 1));
      out.normal = normalMat * v.normal;
      out.uv = v.uv;
      out.obj = v.position * scale;
      out.objNormal = v.normal;
      std::copy(std::begin(axes), std::end(axes), out.axes);
      memberLo = glm::min(memberLo, out.position);
      memberHi = glm::max(memberHi, out.position);
      vertices.push_back(out);
    }
    lo = glm::min(lo, memberLo);
    hi = glm::max(hi, memberHi);
    // Member i has its box at entries 2i and 2i + 1, in the order of members.
    b.memberBoxes.push_back(memberLo);
    b.memberBoxes.push_back(memberHi);
    for (std::uint32_t i : mesh.indices) indices.push_back(first + i);
  }
  b.lo = lo;
  b.hi = hi;
  b.centre = (lo + hi) * 0.5f;
  // Half the box's diagonal: a box of 2 x 4 x 4 gives 6 * 0.5 = 3.
  b.radius = glm::length(hi - lo) * 0.5f;
  b.indexCount = static_cast<GLsizei>(indices.size());
  if (!b.vao) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ebo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
    auto attribute = [](GLuint index, GLint size, std::size_t offset) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                            reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(BatchVertex, position));
    attribute(1, 3, offsetof(BatchVertex, normal));
    attribute(2, 2, offsetof(BatchVertex, uv));
    attribute(3, 3, offsetof(BatchVertex, obj));
    attribute(4, 3, offsetof(BatchVertex, objNormal));
    for (GLuint a = 0; a < 3; ++a) attribute(5 + a, 3, offsetof(BatchVertex, axes) + a * sizeof(Vector3));
  } else {
    // The vertex array remembers its element buffer but not the GL_ARRAY_BUFFER binding, so only
    // the latter is bound again.
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  // Unbound so that a later element buffer binding does not land in this vertex array.
  glBindVertexArray(0);
}

}  // namespace engine
