#pragma once
// The top folder may use every folder below it.
#include "Scripts/Common/Shared.h"
#include "Scripts/Editor/Thing.h"
