// Everything game code needs from the engine's core, in one include.
#pragma once

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/content/Event.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"
