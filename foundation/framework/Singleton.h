#pragma once
// The game's names for the engine's single-instance components.
#include "engine/core/singleton.h"

using engine::MonoSingleton;
using engine::Singleton;
