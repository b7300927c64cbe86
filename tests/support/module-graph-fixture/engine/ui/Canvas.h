#pragma once
// A UI header on the modules below it (allowed) and on the desktop backends above it (refused).
#include "engine/core/Object.h"
#include "engine/graphics/Color.h"
#include "engine/desktop/TestAdArt.h"
