/*
 * Forwards an agent's calls to the active NavSystem, which owns the crowd and does the planning
 * and moving. Enabling an agent adds it there, and disabling or destroying it takes it out, so the
 * system's list of raw pointers keeps no dead agent. With no system running, the calls fall back
 * on the agent's own fields and transform.
 */
#include "engine/nav/NavMeshAgent.h"

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/nav/NavSystem.h"

namespace engine {

// A system that shuts down first clears registered_, so an agent that outlives it makes no call
// here.
NavMeshAgent::~NavMeshAgent() {
  if (registered_)
    if (NavSystem* nav = NavSystem::Active()) nav->Remove(*this);
}

void NavMeshAgent::Register(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Field("updateRotation", &NavMeshAgent::updateRotation);
  t.Validate([](const NavMeshAgent& a, ValidationReport& r) {
    if (a.speed < 0 || a.acceleration < 0 || a.angularSpeed < 0 || a.stoppingDistance < 0)
      r.Error(a, "speed, acceleration, angularSpeed and stoppingDistance must not be negative");
    // Written as !(x > 0) so that NaN, for which x > 0 is false, is refused along with 0 and
    // negatives.
    if (!(a.radius > 0) || !(a.height > 0)) r.Error(a, "radius and height must be greater than 0");
  });
}

void NavMeshAgent::OnEnable() {
  if (NavSystem* nav = NavSystem::Active()) nav->Add(*this);
}

void NavMeshAgent::OnDisable() {
  if (NavSystem* nav = NavSystem::Active()) nav->Remove(*this);
}

// Harmless after an earlier OnDisable, since Remove returns early once registered_ is false.
void NavMeshAgent::OnDestroy() {
  OnDisable();
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  NavSystem* nav = NavSystem::Active();
  if (!nav) {
    // Kept although the call fails: a system started later adds the agent, and Place requests a
    // destination not yet reached.
    destination_ = target;
    hasDestination_ = true;
    if (!loggedProblem_) {
      loggedProblem_ = true;
      Log(fmt::format("NavMeshAgent on \"{}\" has no navigation mesh to walk on; it stands still",
                      gameObject.Path()));
    }
    return false;
  }
  return nav->SetDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  if (NavSystem* nav = NavSystem::Active())
    nav->ResetPath(*this);
  else
    hasDestination_ = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
  if (NavSystem* nav = NavSystem::Active()) return nav->Warp(*this, position);
  transform.SetPosition(position);
  return false;
}

bool NavMeshAgent::PathPending() const {
  NavSystem* nav = NavSystem::Active();
  return nav && nav->PathPending(*this);
}

float NavMeshAgent::RemainingDistance() const {
  NavSystem* nav = NavSystem::Active();
  // Straight-line distance, as there is no path to measure along.
  if (!nav) return hasDestination_ ? glm::length(destination_ - transform.Position()) : 0.0f;
  return nav->RemainingDistance(*this);
}

bool NavMeshAgent::IsOnNavMesh() const {
  NavSystem* nav = NavSystem::Active();
  return nav && nav->OnMesh(*this);
}

}  // namespace engine
