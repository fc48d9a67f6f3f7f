/*
 * Bakes the level's mesh on scene load, runs a Detour crowd on it and copies the crowd's results
 * to the agents' transforms each frame. Agents register through Add and get a crowd slot from
 * Place, which runs again after each bake, warp or outside move of the transform. An agent keeps
 * its own destination and stop state, so a new slot can take up where the old one left off. A
 * crowdIndex_ of -1 means the agent is known but not simulated. The crowd points into the mesh, so
 * the two are dropped together, crowd first.
 */
#include "engine/nav/NavSystem.h"

#include <DetourCrowd.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/Content.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshInternal.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

NavSystem* active = nullptr;
// Each agent costs the crowd a few kilobytes up front, whether it comes or not.
constexpr int kMostAgents = 4096;

struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

Vector3 FromArray(const float* p) {
  return {p[0], p[1], p[2]};
}

}  // namespace

struct NavSystem::Impl {
  NavMesh navMesh;
  // Declared after navMesh so that it is destroyed before the mesh it points into.
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  // Not owned; Remove must run before an agent dies.
  std::vector<NavMeshAgent*> agents;
  // Between a scene's unloading and its bake, agents joining have no mesh yet for a reason.
  bool awaitingBake = true;

  NavMesh::Impl& Mesh() const { return navMesh.Internals(); }
  const NavSettings& Settings() const { return navMesh.Settings(); }

  // The floors keep the crowd's numbers usable when fields are changed at run time: a radius of
  // 0.01 becomes 0.05, which gives query ranges of 0.4.
  dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 8;
    p.pathOptimizationRange = p.radius * 8;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  // Logs once per agent until a successful Place or a new Bake clears the flag, so repeated calls
  // don't flood the log.
  void Complain(NavMeshAgent& a, const char* why) {
    if (a.loggedProblem_) return;
    a.loggedProblem_ = true;
    Log(fmt::format("NavMeshAgent on \"{}\" {}; it stands still", a.gameObject.Path(), why));
  }

  // Gives the agent a fresh crowd slot at the mesh point within reach of its transform. The old
  // slot is released first, so on any failure the agent is left out of the crowd with no velocity.
  void Place(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && crowd) crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.velocity_ = {0, 0, 0};
    if (!crowd) {
      if (!awaitingBake) Complain(a, "has no navigation mesh to walk on");
      return;
    }
    dtPolyRef ref;
    Vector3 at;
    if (!Mesh().NearestReach(a.transform.Position(), ref, at))
      return Complain(a, "is not on the navigation mesh");
    dtCrowdAgentParams params = ParamsOf(a);
    float p[3] = {at.x, at.y, at.z};
    a.crowdIndex_ = crowd->addAgent(p, &params);
    if (a.crowdIndex_ < 0) return Complain(a, "cannot join the crowd (too many agents)");
    a.loggedProblem_ = false;
    a.transform.SetPosition(at);
    // Taken after SetPosition, so this write isn't mistaken for a move by other code.
    a.writtenVersion_ = a.transform.Version();
    // The new slot knows nothing of a stop; clearing this makes UpdateAgents apply isStopped to it
    // again.
    a.appliedStopped_ = false;
    if (a.hasDestination_ && !a.arrived_) RequestTarget(a);
  }

  void RequestTarget(NavMeshAgent& a) {
    if (!crowd || a.crowdIndex_ < 0) return;
    dtPolyRef ref;
    Vector3 at;
    if (!Mesh().NearestWide(a.destination_, ref, at)) return;
    float p[3] = {at.x, at.y, at.z};
    crowd->requestMoveTarget(a.crowdIndex_, ref, p);
  }

  // Null when the agent has no live slot; OnMesh, PathPending and Remaining build on that.
  const dtCrowdAgent* AgentOf(const NavMeshAgent& a) const {
    if (!crowd || a.crowdIndex_ < 0) return nullptr;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    return ag && ag->active ? ag : nullptr;
  }

  // Sums the crowd's upcoming corners from the agent's position. From (0,0,0) over corners (3,0,0)
  // and (3,0,4) that is 3 + 4 = 7.
  float Remaining(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0;
    const dtCrowdAgent* ag = AgentOf(a);
    Vector3 pos = ag ? FromArray(ag->npos) : a.transform.Position();
    // Arrived: what is left to where the path ended (short of an unreachable destination).
    if (a.arrived_) return glm::length(a.pathEnd_ - pos);
    // Until a path is valid and has corners, the straight line stands in for it.
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
      return glm::length(a.destination_ - pos);
    float total = 0;
    Vector3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
      Vector3 c = FromArray(&ag->cornerVerts[i * 3]);
      total += glm::length(c - prev);
      prev = c;
    }
    // The crowd keeps only the next few corners. If the last one isn't the path's end, the rest is
    // estimated as a straight line: with the destination at (3,0,10), the 7 above becomes 13.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
      total += glm::length(a.destination_ - prev);
    return total;
  }

  // Shortens the velocities but keeps their direction: (3,0,4) has length 5, so a limit of 2
  // scales it to (1.2,0,1.6). Needs a live crowd slot.
  void ClampSpeed(NavMeshAgent& a, float maxSpeed) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    for (float* v : {ag->vel, ag->nvel, ag->dvel}) {
      float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      if (length <= maxSpeed || length <= 0) continue;
      for (int i = 0; i < 3; ++i) v[i] *= maxSpeed / length;
    }
  }

  // Must run after the crowd's update, which may have moved the agent, and before its position is
  // read.
  void Hold(NavMeshAgent& a) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    for (int i = 0; i < 3; ++i) {
      ag->npos[i] = a.heldPosition_[i];
      ag->vel[i] = ag->dvel[i] = ag->nvel[i] = 0;
    }
  }

  void ResetAll() {
    for (NavMeshAgent* a : agents) {
      if (a->crowdIndex_ >= 0 && crowd) crowd->removeAgent(a->crowdIndex_);
      a->crowdIndex_ = -1;
    }
    crowd.reset();
    navMesh.Clear();
  }

  // Needs a baked mesh. On failure the crowd may be left allocated but unusable, so Bake then
  // resets everything.
  bool StartCrowd() {
    const NavSettings& s = Settings();
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(s.maxAgents, std::max(2.0f, s.agentRadius * 2), Mesh().mesh.get()))
      return false;
    // Slot 0 is the one ParamsOf selects through obstacleAvoidanceType.
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &oa);
    return true;
  }
};

// Writes each valid key into `s` as it goes, and stops at the first bad one without undoing
// earlier keys. Keys that are absent keep the value `s` came with, which is what lets one section
// be laid over another.
bool ReadNavSettings(const nlohmann::json& section, NavSettings& s, std::string* error, std::string* badKey) {
  if (!section.is_object()) {
    if (error) *error = "\"navigation\" must be an object of numbers";
    return false;
  }
  struct Key {
    const char* name;
    float NavSettings::*field;
    float min, max;
  };
  static const Key keys[] = {{"agentRadius", &NavSettings::agentRadius, 0.01f, 100},
                             {"agentHeight", &NavSettings::agentHeight, 0.01f, 100},
                             {"agentClimb", &NavSettings::agentClimb, 0, 100},
                             {"agentSlope", &NavSettings::agentSlope, 0, 90},
                             {"cellSize", &NavSettings::cellSize, 0.02f, 10},
                             {"cellHeight", &NavSettings::cellHeight, 0.01f, 10}};
  for (auto it = section.begin(); it != section.end(); ++it) {
    // Set before the checks, so after a failure it names the key at fault.
    if (badKey) *badKey = it.key();
    if (it.key() == "maxAgents") {
      const nlohmann::json& v = it.value();
      // The type test comes first because get would throw on a non-number, and the range is tested
      // as long long before narrowing to int. 512.0 is refused, as it is stored as a float.
      if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > kMostAgents) {
        if (error)
          *error = fmt::format("navigation setting \"maxAgents\" must be a whole number from 1 to {}",
                               kMostAgents);
        return false;
      }
      s.maxAgents = v.get<int>();
      continue;
    }
    const Key* key = nullptr;
    for (const Key& k : keys)
      if (it.key() == k.name) key = &k;
    if (!key) {
      if (error) {
        std::vector<std::string> names;
        for (const Key& k : keys) names.push_back(k.name);
        names.push_back("maxAgents");
        std::string hint = ClosestName(it.key(), names);
        *error = "unknown navigation setting \"" + it.key() + "\"" +
                 (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)");
      }
      return false;
    }
    if (!it.value().is_number() || it.value().get<double>() < key->min ||
        it.value().get<double>() > key->max) {
      if (error)
        *error = fmt::format("navigation setting \"{}\" must be a number from {} to {}", key->name, key->min,
                             key->max);
      return false;
    }
    s.*(key->field) = it.value().get<float>();
  }
  return true;
}

// Agents enabled before the system existed found no active one to join, so they are gathered here.
// No mesh is baked yet, and awaitingBake keeps Place quiet about it.
NavSystem::NavSystem() : impl_(std::make_unique<Impl>()) {
  ENGINE_ASSERT(active == nullptr, "only one navigation system may run at a time");
  active = this;
  if (Runtime* rt = Runtime::TryCurrent())
    for (NavMeshAgent* a : rt->world.FindObjectsOfType<NavMeshAgent>()) Add(*a);
}

// Clearing registered_ stops surviving agents from calling Remove on a later system that never
// added them.
NavSystem::~NavSystem() {
  impl_->ResetAll();
  for (NavMeshAgent* a : impl_->agents) a->registered_ = false;
  if (active == this) active = nullptr;
}

NavSystem* NavSystem::Active() {
  return active;
}

// Layers the settings: defaults, then build.json, then the scene. A cellSize of 0.3 from
// build.json survives a scene that sets only agentRadius. The bake runs whether or not the
// sections were valid.
void NavSystem::OnSceneLoaded(const BuiltScene& scene) {
  NavSettings s;
  std::string error;
  if (Runtime* rt = Runtime::TryCurrent(); rt && rt->content) {
    const auto& raw = rt->content->Build().raw;
    if (raw.is_object() && raw.contains("navigation") && !ReadNavSettings(raw["navigation"], s, &error))
      Log("build.json: " + error);
  }
  if (scene.sections.is_object() && scene.sections.contains("navigation"))
    ReadNavSettings(scene.sections["navigation"], s, &error);
  Bake(s);
}

// Agents stay listed until they remove themselves; those joining before the next bake wait without
// a complaint.
void NavSystem::OnSceneUnloading() {
  impl_->ResetAll();
  impl_->awaitingBake = true;
}

void NavSystem::OnTweens() {
  UpdateAgents(Time::DeltaTime());
}

bool NavSystem::Bake() {
  return Bake(impl_->Settings());
}

// Replaces mesh and crowd, then places every registered agent anew, which also requests their
// unreached destinations again.
bool NavSystem::Bake(const NavSettings& settings) {
  impl_->ResetAll();
  impl_->awaitingBake = false;
  bool ok = impl_->navMesh.Bake(settings) && impl_->StartCrowd();
  // Drops a mesh whose crowd failed to start, so HasMesh can go by the crowd alone.
  if (!ok) impl_->ResetAll();
  for (NavMeshAgent* a : impl_->agents) {
    // Lets an agent report again if it has no place on the new mesh either.
    a->loggedProblem_ = false;
    impl_->Place(*a);
  }
  return ok;
}

bool NavSystem::HasMesh() const {
  return impl_->crowd != nullptr;
}
int NavSystem::PolygonCount() const {
  return impl_->navMesh.PolygonCount();
}

const NavMesh& NavSystem::Mesh() const {
  return impl_->navMesh;
}

// searchRadius is the half size of a cube, not a sphere: with 1, an offset of (0.9,0.9,0.9) is
// inside the box though about 1.56 away.
bool NavSystem::NearestPoint(const Vector3& point, float searchRadius, Vector3& nearest) const {
  return impl_->navMesh.NearestPoint(point, Vector3(searchRadius), nearest);
}

NavPath NavSystem::FindPath(const Vector3& from, const Vector3& to) const {
  return impl_->navMesh.FindPath(from, to);
}

// Works in three stages: bring agent fields into the crowd, step the crowd once, then write the
// results back. Field changes must come first to count in this step.
void NavSystem::UpdateAgents(float dt) {
  Impl& m = *impl_;
  if (!m.crowd) return;
  for (NavMeshAgent* a : m.agents) {
    if (a->crowdIndex_ < 0) continue;
    // Moved by code since the last update: start again from there.
    if (a->transform.Version() != a->writtenVersion_) m.Place(*a);
    // Place may have failed and left the agent without a slot.
    if (a->crowdIndex_ < 0) continue;
    dtCrowdAgentParams params = m.ParamsOf(*a);
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
    // Refers to the live crowd agent, so it must be compared before updateAgentParameters
    // overwrites it.
    const dtCrowdAgentParams& old = ag->params;
    if (old.maxSpeed != params.maxSpeed || old.maxAcceleration != params.maxAcceleration ||
        old.radius != params.radius || old.height != params.height) {
      // The crowd would brake at the agent's acceleration; a lower speed holds at once.
      if (params.maxSpeed < old.maxSpeed) m.ClampSpeed(*a, params.maxSpeed);
      m.crowd->updateAgentParameters(a->crowdIndex_, &params);
    }
    if (a->isStopped != a->appliedStopped_) {
      a->appliedStopped_ = a->isStopped;
      if (a->isStopped) {
        float zero[3] = {0, 0, 0};
        m.crowd->requestMoveVelocity(a->crowdIndex_, zero);
        // Recorded once, when the stop is applied; Hold returns the agent here after each step.
        a->heldPosition_ = FromArray(ag->npos);
      } else if (a->hasDestination_ && !a->arrived_) {
        m.RequestTarget(*a);
      }
    }
  }
  // With a zero frame time the crowd stands still, but the stages around it still run.
  if (dt > 0) m.crowd->update(dt, nullptr);
  for (NavMeshAgent* a : m.agents) {
    const dtCrowdAgent* ag = m.AgentOf(*a);
    if (!ag) continue;
    // The crowd still slows a stopped agent down and lets others push it; it must stand.
    if (a->isStopped && a->appliedStopped_) m.Hold(*a);
    Vector3 pos = FromArray(ag->npos);
    a->velocity_ = FromArray(ag->vel);
    if (a->hasDestination_ && !a->arrived_ && !a->isStopped &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        m.Remaining(*a) <= std::max(a->stoppingDistance, 0.05f)) {
      // The 0.05 floor above lets an agent with stoppingDistance 0 arrive without hitting the
      // point exactly. From here on Remaining measures to pathEnd_, which for an unreachable
      // destination is the corner where the path ended.
      a->arrived_ = true;
      const int last = ag->ncorners - 1;
      const bool endsHere = last >= 0 && (ag->cornerFlags[last] & DT_STRAIGHTPATH_END);
      a->pathEnd_ = endsHere ? FromArray(&ag->cornerVerts[last * 3]) : a->destination_;
      m.crowd->resetMoveTarget(a->crowdIndex_);
      a->velocity_ = {0, 0, 0};
    }
    a->transform.SetPosition(pos);
    Vector3 flat{a->velocity_.x, 0, a->velocity_.z};
    if (a->updateRotation && glm::length(flat) > 0.1f && dt > 0) {
      float want = glm::degrees(std::atan2(flat.x, flat.z));
      float have = a->transform.EulerAngles().y;
      // Takes the shorter way round: from 170 to -170 the difference of -340 becomes 20. At 120
      // degrees per second and a dt of 0.02 the step is at most 2.4, giving 172.4.
      float delta = std::remainder(want - have, 360.0f);
      float stepMax = a->angularSpeed * dt;
      a->transform.SetEulerAngles({0, have + std::clamp(delta, -stepMax, stepMax), 0});
    }
    // Read after both transform writes; otherwise the next update would see them as an outside
    // move and place the agent again.
    a->writtenVersion_ = a->transform.Version();
  }
}

void NavSystem::Add(NavMeshAgent& agent) {
  if (agent.registered_) return;
  agent.registered_ = true;
  impl_->agents.push_back(&agent);
  impl_->Place(agent);
}

// The destination is kept, so an agent added again resumes an unreached one through Place.
void NavSystem::Remove(NavMeshAgent& agent) {
  if (!agent.registered_) return;
  agent.registered_ = false;
  if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.velocity_ = {0, 0, 0};
  std::erase(impl_->agents, &agent);
}

// Stores the mesh point nearest the target, not the target itself. If none is found the earlier
// destination stays; if the agent is off the mesh the new one is stored for a later Place, though
// the call returns false.
bool NavSystem::SetDestination(NavMeshAgent& agent, const Vector3& target) {
  if (!impl_->crowd) {
    impl_->Complain(agent, "has no navigation mesh to walk on");
    return false;
  }
  dtPolyRef ref;
  Vector3 at;
  if (!impl_->Mesh().NearestWide(target, ref, at)) return false;
  agent.destination_ = at;
  agent.hasDestination_ = true;
  agent.arrived_ = false;
  if (agent.crowdIndex_ < 0) {
    impl_->Complain(agent, "is not on the navigation mesh");
    return false;
  }
  // A stopped agent's request is left to the resume step in UpdateAgents.
  if (!agent.isStopped) impl_->RequestTarget(agent);
  return true;
}

void NavSystem::ResetPath(NavMeshAgent& agent) {
  agent.hasDestination_ = false;
  agent.arrived_ = false;
  if (impl_->crowd && agent.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
}

// An unregistered agent only has its transform moved; Add places it from there later.
bool NavSystem::Warp(NavMeshAgent& agent, const Vector3& position) {
  agent.transform.SetPosition(position);
  if (!agent.registered_) return false;
  impl_->Place(agent);
  return agent.crowdIndex_ >= 0;
}

// Arrived and stopped agents wait for no path. A failed request isn't pending either, and
// Remaining then gives the straight line.
bool NavSystem::PathPending(const NavMeshAgent& agent) const {
  const dtCrowdAgent* ag = impl_->AgentOf(agent);
  if (!ag || !agent.hasDestination_ || agent.arrived_ || agent.isStopped) return false;
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavSystem::RemainingDistance(const NavMeshAgent& agent) const {
  return impl_->Remaining(agent);
}

bool NavSystem::OnMesh(const NavMeshAgent& agent) const {
  return impl_->AgentOf(agent) != nullptr;
}

void RegisterNavTypes() {
  TypeRegistry::Global().Add<NavMeshAgent>("NavMeshAgent");
  Content::RegisterSection("navigation", [](const nlohmann::json& section, LoadContext& ctx) {
    // Scratch settings: the handler only checks the section and reports errors, while
    // OnSceneLoaded reads the values.
    NavSettings s;
    std::string error, key;
    if (ReadNavSettings(section, s, &error, &key)) return;
    // A section that isn't an object fails before any key is read, so there is no key to attach
    // the error to.
    if (!section.is_object()) return ctx.Error(error);
    LoadContext::Segment at(ctx, key);
    ctx.Error(error);
  });
}

void InstallNavigation(Runtime& runtime) {
  runtime.AddSystem<NavSystem>();
}

}  // namespace engine
