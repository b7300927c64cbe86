#pragma once
// A feature on the shared folder below it (allowed) and on the hub above it (refused).
#include "Scripts/Common/Shared.h"
#include "Scripts/Main/Hub.h"
#include "engine/core/Object.h"
